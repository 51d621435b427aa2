#!/bin/sh
# PACK and SORT on a generated table of RECORDS records (default 1,000,000,
# about 107 MB), warm cache, side by side with what they are measured
# against: PACK with `cp` of the same file (goal: at most three times), SORT
# with `LC_ALL=C sort` of the same records as text lines (goal: at most as
# long).
set -e
RECORDS=${1:-1000000}
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${BUILD:-$ROOT/build}
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" --target pack_sort_bench -j 2 >/dev/null
TOOL=$BUILD/pack_sort_bench
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"

seconds() { # the wall time of a command, in seconds
  s=$(date +%s.%N); "$@" >/dev/null; e=$(date +%s.%N)
  echo "$s $e" | awk '{ printf "%.2f", $2 - $1 }'
}

"$TOOL" generate BENCH.DBF "$RECORDS"
cp BENCH.DBF ORIG.DBF
cat BENCH.DBF >/dev/null
echo "table: $RECORDS records, $(stat -c %s BENCH.DBF) bytes"

cp_time=$(seconds cp ORIG.DBF COPY.DBF)
pack_time=$("$TOOL" pack BENCH.DBF | cut -d" " -f1)
echo "PACK  $pack_time s   cp of the file $cp_time s   (goal: at most 3 x cp)"

cp ORIG.DBF BENCH.DBF
"$TOOL" lines BENCH.DBF LINES.TXT
cat LINES.TXT >/dev/null
sort_lines=$(seconds env LC_ALL=C sort -o SORTED.TXT LINES.TXT)
sort_time=$("$TOOL" sort BENCH.DBF 1 | cut -d" " -f1)
echo "SORT  $sort_time s   LC_ALL=C sort of the records as lines $sort_lines s   (goal: at most 1 x)"
