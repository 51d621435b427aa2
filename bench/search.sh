#!/bin/sh
# The fast search, the field search and COUNT on a generated table of
# RECORDS records (default 1,000,000, about 107 MB), warm cache, side by side
# with their peers in one run: `rg -c -i -F`, GDAL's ogrinfo and
# python3-dbfread (each skipped when not installed). Goals: the fast search
# for a text in the last record within 2 x rg; a field search and COUNT
# within 2 x the fast search; peak memory flat and under 8 MB whatever the
# size; opening a table and showing a record as quick for 10 records as for
# 10 million.
set -e
RECORDS=${1:-1000000}
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${BUILD:-$ROOT/build}
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" --target search_bench -j 2 >/dev/null
TOOL=$BUILD/search_bench
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"

seconds() { # the wall time of a command, in seconds
  s=$(date +%s.%N); "$@" >/dev/null 2>&1 || true; e=$(date +%s.%N)
  echo "$s $e" | awk '{ printf "%.3f", $2 - $1 }'
}
best() { # the best of three runs of the bench tool: "seconds result peak-kB"
  a=$("$@"); b=$("$@"); c=$("$@")
  printf '%s\n%s\n%s\n' "$a" "$b" "$c" | sort -n | head -1
}

"$TOOL" generate BENCH.DBF "$RECORDS"
cat BENCH.DBF >/dev/null
echo "table: $RECORDS records, $(stat -c %s BENCH.DBF) bytes (warm cache)"
echo

printf '%-44s %8s  %s\n' "what" "seconds" "result / peak memory"
set -- $(best "$TOOL" find BENCH.DBF "ZEBEDIAH QUUX")
fast=$1
printf '%-44s %8s  record %s, %s kB\n' "fast search, text in the last record" "$1" "$2" "$3"
if command -v rg >/dev/null; then
  rg_a=$(seconds rg -c -i -F "zebediah quux" BENCH.DBF); rg_b=$(seconds rg -c -i -F "zebediah quux" BENCH.DBF)
  rg_t=$(printf '%s\n%s\n' "$rg_a" "$rg_b" | sort -n | head -1)
  printf '%-44s %8s\n' "  rg -c -i -F (goal: fast search <= 2 x)" "$rg_t"
fi
set -- $(best "$TOOL" field BENCH.DBF 1 2 "ZEBEDIAH QUUX")
printf '%-44s %8s  record %s, %s kB\n' "field search NAME = (goal <= 2 x fast)" "$1" "$2" "$3"
set -- $(best "$TOOL" field BENCH.DBF 1 1 "QUUX")
printf '%-44s %8s  record %s, %s kB\n' "field search NAME contains" "$1" "$2" "$3"
set -- $(best "$TOOL" count BENCH.DBF 2 2 "SPRINGFIELD")
count_time=$1
printf '%-44s %8s  count %s, %s kB\n' "COUNT CITY = SPRINGFIELD (goal <= 2 x fast)" "$1" "$2" "$3"
if command -v ogrinfo >/dev/null; then
  printf '%-44s %8s\n' "  ogrinfo find NAME = 'Zebediah Quux'" \
    "$(seconds ogrinfo -ro -q BENCH.DBF -sql "SELECT * FROM BENCH WHERE NAME = 'Zebediah Quux'")"
  printf '%-44s %8s\n' "  ogrinfo COUNT CITY = 'Springfield'" \
    "$(seconds ogrinfo -ro -q BENCH.DBF -sql "SELECT COUNT(*) FROM BENCH WHERE CITY = 'Springfield'")"
fi
if /usr/bin/python3 -c 'import dbfread' 2>/dev/null; then
  cat > find.py <<'PY'
import dbfread
for r in dbfread.DBF('BENCH.DBF', lowernames=False):
    if r['NAME'] == 'Zebediah Quux':
        break
PY
  printf '%-44s %8s\n' "  python3-dbfread find NAME" "$(seconds /usr/bin/python3 find.py)"
fi

echo
# SUM of AMOUNT (N10.2): time against COUNT, and the total against the exact
# decimal total and what the peers print.
set -- $(best "$TOOL" sum BENCH.DBF 3)
printf '%-44s %8s  total %s, %s kB (COUNT took %s)\n' "SUM AMOUNT (goal <= 2 x COUNT)" "$1" "$2" "$3" "$count_time"
cat > exact.py <<'PY'
import mmap, decimal
with open('BENCH.DBF', 'rb') as f, mmap.mmap(f.fileno(), 0, access=mmap.ACCESS_READ) as m:
    count = int.from_bytes(m[4:8], 'little')
    header = int.from_bytes(m[8:10], 'little')
    length = int.from_bytes(m[10:12], 'little')
    total = live = decimal.Decimal(0)
    for r in range(count):
        at = header + r * length
        value = decimal.Decimal(m[at + 51:at + 61].decode().strip() or '0')
        total += value
        if m[at] != 0x2A:
            live += value
    print(total, live)
PY
set -- $(/usr/bin/python3 exact.py)
printf '%-44s %8s  total %s\n' "  exact decimal total (python Decimal)" "" "$1"
echo "  (the peers below leave out deleted records; their exact total is $2)"
if command -v ogrinfo >/dev/null; then
  printf '%-44s %8s  total %s\n' "  ogrinfo SUM(AMOUNT)" \
    "$(seconds ogrinfo -ro -q BENCH.DBF -sql "SELECT SUM(AMOUNT) FROM BENCH")" \
    "$(ogrinfo -ro -q BENCH.DBF -sql "SELECT SUM(AMOUNT) FROM BENCH" | sed -n 's/.*= //p' | head -1)"
fi
if /usr/bin/python3 -c 'import dbfread' 2>/dev/null; then
  cat > sum.py <<'PY'
import dbfread
print(sum(r['AMOUNT'] or 0 for r in dbfread.DBF('BENCH.DBF', lowernames=False)))
PY
  s=$(date +%s.%N); dbf_total=$(/usr/bin/python3 sum.py); e=$(date +%s.%N)
  printf '%-44s %8s  total %s\n' "  python3-dbfread sum" "$(echo "$s $e" | awk '{ printf "%.3f", $2 - $1 }')" "$dbf_total"
fi

echo
"$TOOL" generate SMALL.DBF 10
"$TOOL" generate HUGE.DBF 10000000 sparse
set -- $(best "$TOOL" open SMALL.DBF)
printf '%-44s %8s  %s records, %s kB\n' "open and show the last record" "$1" "$2" "$3"
set -- $(best "$TOOL" open HUGE.DBF)
printf '%-44s %8s  %s records, %s kB\n' "open and show the last record" "$1" "$2" "$3"
