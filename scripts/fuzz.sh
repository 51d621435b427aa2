#!/bin/sh
# Builds every libFuzzer target (src/**/*_fuzz.cpp) with Debian's clang,
# AddressSanitizer and UndefinedBehaviorSanitizer, and runs each for a
# fixed number of inputs from its seed corpus in tests/fuzz/seeds/<target>.
#   scripts/fuzz.sh [inputs per target]   (default 2000000)
#   FUZZ_ONLY="table_fuzz door_info_fuzz" scripts/fuzz.sh ...   (some targets only)
# Prints one line per target: inputs run, seconds, corpus size, and "ok" or
# what went wrong (crash, leak, time-out, memory). Exits 1 on any failure.
# The tree's seeds are never written: each run grows a copy under build-fuzz.
set -e
if [ "${1:-}" = "--one" ]; then
  ONE=$2 RUNS=$3  # one target's run, started by this script itself
else
  ONE="" RUNS=${1:-2000000}
fi
ROOT=$(cd "$(dirname "$0")/.." && pwd)
OUT=${FUZZ_DIR:-$ROOT/build-fuzz}
JOBS=${JOBS:-2}
mkdir -p "$OUT/obj"
# One target's run; leaves its result line in $OUT/<target>.result.
run_target() {
  name=$1
  corpus="$OUT/corpus/$name"
  mkdir -p "$corpus" "$OUT/crashes/$name"
  cp "$ROOT/tests/fuzz/seeds/$name"/* "$corpus"/ 2>/dev/null || true
  log="$OUT/$name.log"
  start=$(date +%s)
  if (cd "$OUT/crashes/$name" && ASAN_OPTIONS=detect_leaks=1 "$OUT/$name" -runs="$RUNS" -max_len=4096 \
        -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=1024 -print_final_stats=1 "$corpus" >"$log" 2>&1); then
    result=ok
  else
    result=$(grep -m1 -o 'ERROR: [A-Za-z]*Sanitizer: [a-z-]*\|ERROR: libFuzzer: [a-z-]*\|runtime error: .*' "$log" || echo "failed")
    result="FAILED: $result (see $log)"
  fi
  seconds=$(( $(date +%s) - start ))
  runs=$(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo 0)
  printf '%s %s %s %s\n' "${runs:-0}" "$seconds" "$(ls "$corpus" | wc -l)" "$result" >"$OUT/$name.result"
}

if [ -n "$ONE" ]; then run_target "$ONE"; exit 0; fi

command -v clang++ >/dev/null || { echo "fuzz: clang++ is missing (apt-get install clang)"; exit 1; }
FLAGS="-std=c++20 -g -O1 -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -I$ROOT/src"

# The program's sources, without its entry, tests and fuzz targets, built
# two at a time and only when changed.
SOURCES=$(find "$ROOT/src" -name '*.cpp' ! -name '*_test.cpp' ! -name '*_fuzz.cpp' ! -path '*/startup/main.cpp' | sort)
object() { echo "$OUT/obj/$(echo "${1#$ROOT/src/}" | tr / _).o"; }
OBJS=""
for src in $SOURCES; do OBJS="$OBJS $(object "$src")"; done
for src in $SOURCES; do
  obj=$(object "$src")
  if [ ! -f "$obj" ] || [ "$src" -nt "$obj" ] || [ -n "$(find "$ROOT/src" -name '*.h' -newer "$obj" | head -1)" ]; then
    echo "$src $obj"
  fi
done | xargs -r -P "$JOBS" -n 2 sh -c 'clang++ '"$FLAGS"' -c "$0" -o "$1"'

# Every target is linked first, then run JOBS at a time (each run is one
# process on one core); the result lines come out in the targets' order.
NAMES=""
for target in $(find "$ROOT/src" -name '*_fuzz.cpp' | sort); do
  name=$(basename "$target" .cpp)
  if [ -n "${FUZZ_ONLY:-}" ] && ! echo " $FUZZ_ONLY " | grep -q " $name "; then continue; fi
  clang++ $FLAGS -fsanitize=fuzzer "$target" $OBJS -o "$OUT/$name"
  NAMES="$NAMES $name"
done

rm -f "$OUT"/*.result
printf '%s\n' $NAMES | xargs -r -P "$JOBS" -I{} "$0" --one {} "$RUNS" || true  # a run that left no result is reported below

status=0
total=0
for name in $NAMES; do
  if [ -f "$OUT/$name.result" ]; then
    read -r runs seconds corpus result <"$OUT/$name.result"
  else
    runs=0 seconds=0 corpus=0 result="FAILED: no result"
  fi
  case $result in ok) ;; *) status=1 ;; esac
  total=$((total + runs))
  printf '%-20s %10s inputs %6s s  corpus %5s  %s\n' "$name" "$runs" "$seconds" "$corpus" "$result"
done
printf '%-20s %10s inputs\n' "fuzz total" "$total"
exit $status
