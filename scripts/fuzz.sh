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
RUNS=${1:-2000000}
ROOT=$(cd "$(dirname "$0")/.." && pwd)
OUT=${FUZZ_DIR:-$ROOT/build-fuzz}
JOBS=${JOBS:-2}
mkdir -p "$OUT/obj"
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

status=0
total=0
for target in $(find "$ROOT/src" -name '*_fuzz.cpp' | sort); do
  name=$(basename "$target" .cpp)
  if [ -n "${FUZZ_ONLY:-}" ] && ! echo " $FUZZ_ONLY " | grep -q " $name "; then continue; fi
  clang++ $FLAGS -fsanitize=fuzzer "$target" $OBJS -o "$OUT/$name"
  corpus="$OUT/corpus/$name"
  mkdir -p "$corpus" "$OUT/crashes/$name"
  cp "$ROOT/tests/fuzz/seeds/$name"/* "$corpus"/ 2>/dev/null || true
  log="$OUT/$name.log"
  start=$(date +%s)
  if (cd "$OUT/crashes/$name" && ASAN_OPTIONS=detect_leaks=1 "$OUT/$name" -runs="$RUNS" -max_len=4096 \
        -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=1024 -print_final_stats=1 "$corpus" >"$log" 2>&1); then
    result=ok
  else
    status=1
    result=$(grep -m1 -o 'ERROR: [A-Za-z]*Sanitizer: [a-z-]*\|ERROR: libFuzzer: [a-z-]*\|runtime error: .*' "$log" || echo "failed")
    result="$result (see $log)"
  fi
  seconds=$(( $(date +%s) - start ))
  runs=$(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo 0)
  total=$((total + ${runs:-0}))
  printf '%-20s %10s inputs %6s s  corpus %5s  %s\n' "$name" "${runs:-0}" "$seconds" "$(ls "$corpus" | wc -l)" "$result"
done
printf '%-20s %10s inputs\n' "fuzz total" "$total"
exit $status
