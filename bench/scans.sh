#!/bin/sh
# Every scan of a table beside what it is measured against, for tables of
# 1,000,000 and 10,000,000 records (107 and 1070 MB) side by side in one run,
# with a warm cache and, where the machine lets the page cache be dropped,
# a cold one:
#
#   FIND (fast search)              beside rg -c -i -F
#   field search, COUNT by each of
#   the seven comparisons on a C,
#   N, D and L field, SUM            beside the fast search (goal: within 1.5 x)
#                                    and GDAL's ogrinfo
#   PACK                             beside dd bs=1M conv=fsync (goal: within 1.5 x),
#                                    timed by turns with it
#   SORT                             beside LC_ALL=C sort of the records as
#                                    lines (goal: within 0.5 x)
#
# and the peak resident memory of each command (goal: under 8 MB for FIND,
# COUNT, SUM, BROWSE and PACK; SORT bounded by 64 MB). BROWSE steps through
# every match as NEXT does, the rows not shown. ogrinfo, which takes tens
# of seconds on 10M records, runs once warm and once cold. Warm figures are
# the best of SCAN_RUNS runs (default 15) for the scans and of RUNS
# (default 5) for PACK, SORT and their peers, cold ones the best of
# COLD_RUNS (default 2), each after dropping the cache: on a shared or
# virtual machine a single run can take several times its usual time.
# Tables go to TMPDIR (default /tmp) and are deleted at the end; the 10M
# tables need about 7 GB there. `scripts/deps.sh bench` installs rg and
# ogrinfo; a peer that is missing is left out with a note.
#
#   bench/scans.sh                  both sizes
#   SIZES="100000" bench/scans.sh   other sizes
set -e
SIZES=${SIZES:-"1000000 10000000"}
RUNS=${RUNS:-5}
SCAN_RUNS=${SCAN_RUNS:-15}
COLD_RUNS=${COLD_RUNS:-2}
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${BUILD:-$ROOT/build}
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" --target search_bench pack_sort_bench -j 2 >/dev/null
SEARCH=$BUILD/search_bench
PACKSORT=$BUILD/pack_sort_bench
WORK=$(mktemp -d "${TMPDIR:-/tmp}/zevodez-scans.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"

drop_cache() { sync && echo 3 > /proc/sys/vm/drop_caches; }
# The first cold read of a file just written is slow on some virtual
# disks, whoever reads it: a throwaway one before anything cold is timed.
settle() { [ $COLD = 1 ] || return 0; drop_cache; cat "$@" >/dev/null; drop_cache; }
COLD=1
if ! (drop_cache) 2>/dev/null; then
  COLD=0
  echo "cold cache: skipped (dropping the page cache needs root: echo 3 > /proc/sys/vm/drop_caches)"
fi
HAVE_RG=0; command -v rg >/dev/null && HAVE_RG=1
HAVE_OGR=0; command -v ogrinfo >/dev/null && HAVE_OGR=1
[ $HAVE_RG = 1 ] || echo "rg: not installed (scripts/deps.sh bench installs ripgrep); left out"
[ $HAVE_OGR = 1 ] || echo "ogrinfo: not installed (scripts/deps.sh bench installs gdal-bin); left out"

now() { date +%s.%N; }
elapsed() { echo "$1 $2" | awk '{ printf "%.3f", $2 - $1 }'; }
least() { printf '%s\n' "$@" | sort -g | head -1; }
warm() { cat "$@" >/dev/null; }

# Results: one line per row and size, "id|label|ref|warm|cold|peak", and
# for a row timed by turns with its reference, "|refwarm|refcold".
record() { echo "$1|$2|$3|$4|$5|$6|${7:--}|${8:--}" >> "$WORK/results.$SIZE"; }

# A command of ours printing "seconds result peak-kB": best of SCAN_RUNS
# warm, best of COLD_RUNS cold. A scan measured against FIND runs by turns
# with FIND (`find_ref`), and its ratio is to the best of those FIND runs
# and of FIND's own row: a slow spell of the machine, which can last
# seconds, then slows both, and the reference is never taken slower than
# it was seen.
ours() {
  id=$1 label=$2 ref=$3 table=$4; shift 4
  paired=0; [ "$ref" = find ] && [ "$id" != find ] && paired=1
  warm "$table"
  times="" refs="" peak=0
  i=0
  while [ $i -lt "$SCAN_RUNS" ]; do
    [ $paired = 1 ] && refs="$refs $(find_ref | cut -d' ' -f1)"
    out=$("$@")
    times="$times $(echo "$out" | cut -d' ' -f1)"
    p=$(echo "$out" | cut -d' ' -f3)
    [ "$p" -gt "$peak" ] && peak=$p
    i=$((i + 1))
  done
  cold=- refcold=-
  if [ $COLD = 1 ]; then
    colds="" refcolds="" j=0
    while [ $j -lt "$COLD_RUNS" ]; do
      [ $paired = 1 ] && { drop_cache; refcolds="$refcolds $(find_ref | cut -d' ' -f1)"; }
      drop_cache; colds="$colds $("$@" | cut -d' ' -f1)"; j=$((j + 1))
    done
    cold=$(least $colds)
    [ $paired = 1 ] && refcold=$(least $refcolds)
  fi
  refwarm=-; [ $paired = 1 ] && refwarm=$(least $refs)
  record "$id" "$label" "$ref" "$(least $times)" "$cold" "$peak" "$refwarm" "$refcold"
}

# A peer's command, timed from outside: best of SCAN_RUNS warm (PEER_RUNS, for
# the slow ones), best of COLD_RUNS (PEER_RUNS) cold.
peer() {
  id=$1 label=$2 ref=$3 table=$4; shift 4
  warm "$table"
  times=""
  i=0
  while [ $i -lt "${PEER_RUNS:-$SCAN_RUNS}" ]; do
    s=$(now); "$@" >/dev/null 2>&1 || true; e=$(now)
    times="$times $(elapsed "$s" "$e")"
    i=$((i + 1))
  done
  cold=-
  if [ $COLD = 1 ]; then
    colds="" j=0
    while [ $j -lt "${PEER_RUNS:-$COLD_RUNS}" ]; do
      drop_cache; s=$(now); "$@" >/dev/null 2>&1 || true; e=$(now)
      colds="$colds $(elapsed "$s" "$e")"; j=$((j + 1))
    done
    cold=$(least $colds)
  fi
  record "$id" "$label" "$ref" "$(least $times)" "$cold" "-"
}

# dd's copy of the table, for PACK to be timed by turns with it: seconds.
dd_ref() {
  rm -f DD.DBF
  s=$(now); dd if=ORIG.DBF of=DD.DBF bs=1M conv=fsync 2>/dev/null; e=$(now)
  rm -f DD.DBF
  elapsed "$s" "$e"
}

# A rewrite of ours (PACK, SORT) on a fresh copy of the table each time;
# `cold` drops the cache after the copy. With PAIR set to a command like
# dd_ref, each run of ours follows a run of that command, with the cache
# as warm or cold, and the ratio is to the best of those runs and of the
# command's own row: what the disk and the machine's host do meanwhile (on
# a virtual disk, a write into blocks just freed can cost several times a
# write elsewhere) then falls on both.
rewrite() {
  id=$1 label=$2 ref=$3; shift 3
  times="" colds="" peak=0 refs="" refcolds=""
  i=0
  while [ $i -lt $((RUNS + COLD_RUNS)) ]; do
    if [ -n "${PAIR:-}" ]; then
      if [ $i -ge "$RUNS" ]; then
        [ $COLD = 1 ] && { settle ORIG.DBF; refcolds="$refcolds $($PAIR)"; }
      else
        sync; warm ORIG.DBF; refs="$refs $($PAIR)"
      fi
    fi
    rm -f W.DBF W.BAK W.PK\$ W.SO\$
    cp ORIG.DBF W.DBF
    if [ $i -ge "$RUNS" ]; then
      [ $COLD = 1 ] || break
      settle W.DBF
    else
      sync; warm W.DBF
    fi
    out=$("$PACKSORT" "$@")
    p=$(echo "$out" | cut -d' ' -f2)
    [ "$p" -gt "$peak" ] && peak=$p
    if [ $i -ge "$RUNS" ]; then colds="$colds $(echo "$out" | cut -d' ' -f1)"; else times="$times $(echo "$out" | cut -d' ' -f1)"; fi
    i=$((i + 1))
  done
  rm -f W.DBF W.BAK
  cold=-; [ -n "$colds" ] && cold=$(least $colds)
  refwarm=- refcold=-
  [ -n "$refs" ] && refwarm=$(least $refs)
  [ -n "$refcolds" ] && refcold=$(least $refcolds)
  record "$id" "$label" "$ref" "$(least $times)" "$cold" "$peak" "$refwarm" "$refcold"
}

# A peer that writes `made` each time (removed before each run).
writer() {
  id=$1 label=$2 ref=$3 source=$4 made=$5; shift 5
  times="" colds=""
  i=0
  while [ $i -lt $((RUNS + COLD_RUNS)) ]; do
    rm -f "$made"
    if [ $i -ge "$RUNS" ]; then
      [ $COLD = 1 ] || break
      settle "$source"
    else
      sync; warm "$source"
    fi
    s=$(now); "$@" >/dev/null 2>&1; e=$(now)
    if [ $i -ge "$RUNS" ]; then colds="$colds $(elapsed "$s" "$e")"; else times="$times $(elapsed "$s" "$e")"; fi
    i=$((i + 1))
  done
  rm -f "$made"
  cold=-; [ -n "$colds" ] && cold=$(least $colds)
  record "$id" "$label" "$ref" "$(least $times)" "$cold" "-"
}

OPS="CONTAINS = < > <= >= <>"
for SIZE in $SIZES; do
  echo "measuring $SIZE records..." >&2
  : > "$WORK/results.$SIZE"
  "$SEARCH" generate BENCH.DBF "$SIZE"
  sync  # the new table's pages written back before anything is timed
  settle BENCH.DBF
  find_ref() { "$SEARCH" find BENCH.DBF "ZEBEDIAH QUUX"; }
  ours find "FIND fast search, text in the last record" find BENCH.DBF find_ref
  [ $HAVE_RG = 1 ] && peer rg "  rg -c -i -F" find BENCH.DBF rg -c -i -F "zebediah quux" BENCH.DBF
  ours fs_eq "FIND NAME = ZEBEDIAH QUUX (field search)" find BENCH.DBF "$SEARCH" field BENCH.DBF 1 2 "ZEBEDIAH QUUX"
  ours fs_ct "FIND NAME CONTAINS QUUX (field search)" find BENCH.DBF "$SEARCH" field BENCH.DBF 1 1 "QUUX"
  for probe in "1 C NAME EVE_5" "3 N AMOUNT 5000" "4 D BORN 03/15/94" "5 L MEMBER T"; do
    set -- $probe
    field=$1 type=$2 name=$3 text=$(echo "$4" | tr _ ' ')
    k=1
    for op in $OPS; do
      ours "c_${type}_$k" "COUNT $name $op $text" find BENCH.DBF "$SEARCH" count BENCH.DBF "$field" "$k" "$text"
      k=$((k + 1))
    done
  done
  ours c_Dpart "COUNT BORN CONTAINS 03/15 (display form)" find BENCH.DBF "$SEARCH" count BENCH.DBF 4 1 "03/15"
  if [ $HAVE_OGR = 1 ]; then
    PEER_RUNS=1; peer ogr_c "  ogrinfo COUNT(*) WHERE NAME LIKE '%QUUX%'" find BENCH.DBF \
      ogrinfo -ro -q BENCH.DBF -sql "SELECT COUNT(*) FROM BENCH WHERE NAME LIKE '%QUUX%'"
    PEER_RUNS=
  fi
  ours br_f "BROWSE NAME CONTAINS EVE 5 (every match)" find BENCH.DBF "$SEARCH" browse BENCH.DBF 1 1 "EVE 5"
  ours br_0 "BROWSE EVE 5 (fast search, every match)" find BENCH.DBF "$SEARCH" browse BENCH.DBF 0 1 "EVE 5"
  ours sum_N "SUM AMOUNT" find BENCH.DBF "$SEARCH" sum BENCH.DBF 3
  ours sum_D "SUM BORN" find BENCH.DBF "$SEARCH" sum BENCH.DBF 4
  if [ $HAVE_OGR = 1 ]; then
    PEER_RUNS=1; peer ogr_s "  ogrinfo SUM(AMOUNT)" find BENCH.DBF ogrinfo -ro -q BENCH.DBF -sql "SELECT SUM(AMOUNT) FROM BENCH"
    PEER_RUNS=
  fi
  rm -f BENCH.DBF

  "$PACKSORT" generate ORIG.DBF "$SIZE"
  sync
  PAIR=dd_ref
  rewrite pack "PACK" dd pack W.DBF
  PAIR=
  writer dd "  dd bs=1M conv=fsync" dd ORIG.DBF DD.DBF dd if=ORIG.DBF of=DD.DBF bs=1M conv=fsync
  rewrite sort "SORT on NAME" lsort sort W.DBF 1
  "$PACKSORT" lines ORIG.DBF LINES.TXT
  rm -f ORIG.DBF
  sync
  writer lsort "  LC_ALL=C sort of the records as lines" lsort LINES.TXT SORTED.TXT \
    env LC_ALL=C sort -o SORTED.TXT LINES.TXT
  rm -f LINES.TXT
done

# The table: per size the warm and cold seconds, each with its ratio to
# the row it is measured against (x), and the peak memory.
echo
for SIZE in $SIZES; do printf '%s ' "$SIZE"; done | awk '{
  printf "%-46s", "";
  for (i = 1; i <= NF; i++) printf "| %-40s", sprintf("%'"'"'d records", $i);
  printf "\n%-46s", "what";
  for (i = 1; i <= NF; i++) printf "| %7s %6s %7s %6s %9s ", "warm s", "x", "cold s", "x", "peak kB";
  printf "\n" }'
first=$(echo "$SIZES" | cut -d' ' -f1)
cut -d'|' -f1,2 "$WORK/results.$first" | while IFS='|' read -r id label; do
  printf '%-46s' "$label"
  for SIZE in $SIZES; do
    awk -F'|' -v id="$id" '
      { warm[$1] = $4; cold[$1] = $5; ref[$1] = $3; peak[$1] = $6; refwarm[$1] = $7; refcold[$1] = $8 }
      function ratio(a, b) { return (a == "-" || b == "-" || b + 0 == 0) ? "-" : sprintf("%.2f", a / b) }
      # The best time of the reference in this run, by turns or in its own row.
      function best(a, b) { return a == "-" ? b : (b == "-" || a + 0 < b + 0) ? a : b }
      END {
        r = ref[id];
        rw = best(refwarm[id], warm[r]);
        rc = best(refcold[id], cold[r]);
        printf "| %7s %6s %7s %6s %9s ", warm[id], ratio(warm[id], rw), cold[id], ratio(cold[id], rc), peak[id]
      }' "$WORK/results.$SIZE"
  done
  echo
done
echo
echo "x: FIND and COUNT rows against FIND (goal <= 1.5), PACK against dd (goal <= 1.5),"
echo "SORT against LC_ALL=C sort (goal <= 0.5). A row timed by turns with its reference is"
echo "measured against the best of those runs and of the reference's own row."
if findmnt -no OPTIONS --target . 2>/dev/null | tr , '\n' | grep -qx discard; then
  echo "This file system discards the blocks of deleted files (mount option discard): on a"
  echo "virtual disk the next write into them can pay the host's allocation, so write times"
  echo "(PACK, SORT, dd, sort) vary widely between runs."
fi
echo "Figures are noisy on a shared machine: repeat."
