#!/bin/sh
# Builds the libFuzzer targets with clang and runs each for a while.
#   scripts/fuzz.sh [seconds per target]   (default 60)
# Needs Debian's clang and its libFuzzer runtime. Not part of `make test`.
set -e
SECONDS_EACH=${1:-60}
ROOT=$(cd "$(dirname "$0")/.." && pwd)
OUT=${FUZZ_DIR:-$ROOT/build-fuzz}
mkdir -p "$OUT/obj"
FLAGS="-std=c++20 -g -O1 -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -I$ROOT/src"

# The program's sources, without its entry, tests and fuzz targets.
OBJS=""
for src in $(find "$ROOT/src" -name '*.cpp' ! -name '*_test.cpp' ! -name '*_fuzz.cpp' ! -path '*/startup/main.cpp' | sort); do
  obj="$OUT/obj/$(echo "${src#$ROOT/src/}" | tr / _).o"
  if [ ! -f "$obj" ] || [ "$src" -nt "$obj" ]; then
    clang++ $FLAGS -c "$src" -o "$obj"
  fi
  OBJS="$OBJS $obj"
done

for target in $(find "$ROOT/src" -name '*_fuzz.cpp' | sort); do
  name=$(basename "$target" .cpp)
  clang++ $FLAGS -fsanitize=fuzzer "$target" $OBJS -o "$OUT/$name"
  corpus="$OUT/corpus-$name"
  mkdir -p "$corpus"
  # Seeds: the demo tables and templates.
  if [ "$name" = table_fuzz ]; then cp "$ROOT"/demo/*.DBF "$corpus"/ 2>/dev/null || true; fi
  if [ "$name" = template_fuzz ]; then cp "$ROOT"/demo/*.FRM "$corpus"/ 2>/dev/null || true; fi
  echo "== $name for $SECONDS_EACH s"
  (cd "$OUT" && "./$name" -max_total_time="$SECONDS_EACH" -max_len=4096 -timeout=10 -rss_limit_mb=1024 "$corpus" 2>&1 | tail -3)
done
