#!/bin/sh
# The hardening report: fuzzing, hang-ups, racing nodes, crash safety and
# hostile callers at their full figures, printed as one report.
#   scripts/hardening.sh            (make hardening)
# FUZZ_TOTAL sets the fuzz inputs shared by all targets (default 10000000).
# The program and the tests are built with AddressSanitizer and
# UndefinedBehaviorSanitizer (in build-asan, as `make test-sanitize`), so a
# memory fault anywhere counts as a failure. Exits 1 when anything failed.
set -u
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${HARDENING_BUILD:-$ROOT/build-asan}
JOBS=${JOBS:-2}
FUZZ_TOTAL=${FUZZ_TOTAL:-10000000}
LOG=${HARDENING_LOG:-$ROOT/build-fuzz/hardening.log}
mkdir -p "$(dirname "$LOG")"
: >"$LOG"
failures=0

section() { printf '\n== %s\n' "$1"; }
verdict() {
  if [ "$1" -eq 0 ]; then echo "   result: passed"; else echo "   result: FAILED (details in $LOG)"; failures=$((failures + 1)); fi
}

echo "ZEVODEZ hardening report, $(date '+%Y-%m-%d %H:%M'), $(nproc) cores"
echo "build: $BUILD (AddressSanitizer + UndefinedBehaviorSanitizer)"
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Debug -DZEVODEZ_SANITIZE=ON >>"$LOG" 2>&1 &&
  cmake --build "$BUILD" -j "$JOBS" --target zevodez unit_tests e2e_tests >>"$LOG" 2>&1 ||
  { echo "build failed (see $LOG)"; exit 1; }

section "Fuzzing (libFuzzer, ASan + UBSan), $FUZZ_TOTAL inputs in all"
targets=$(find "$ROOT/src" -name '*_fuzz.cpp' | wc -l)
# Each target gets its share rounded up, so together they reach FUZZ_TOTAL.
"$ROOT/scripts/fuzz.sh" $(((FUZZ_TOTAL + targets - 1) / targets)) >"$LOG.fuzz" 2>&1
status=$?
sed 's/^/   /' "$LOG.fuzz"
cat "$LOG.fuzz" >>"$LOG"
verdict $status

# Runs a group of tests at full figures and prints their figure lines.
run_tests() {
  binary=$1
  filter=$2
  out=$(cd "$BUILD" && ZEVODEZ_HARDENING_FULL=1 ASAN_OPTIONS=detect_leaks=1 \
        "./$binary" --gtest_filter="$filter" 2>&1)
  status=$?
  printf '%s\n' "$out" >>"$LOG"
  printf '%s\n' "$out" | sed -n 's/^figure: /   /p'
  printf '%s\n' "$out" | grep -E '^\[ +(OK|FAILED) +\] [A-Za-z]' | sed 's/ ([0-9]* ms)$//; s/^/   /'
  verdict $status
}

section "Hang-up at every prompt"
run_tests e2e_tests 'HangUp.*'

section "Racing nodes on one table"
run_tests unit_tests 'RacingNodes.*'

section "Crash safety: PACK, SORT, ADD and EDIT killed part way"
run_tests unit_tests 'PackAndSort/Interruption.*:AddAndEdit/EntryInterruption.*'

section "Hostile callers"
run_tests e2e_tests 'HostileCaller.*'

printf '\n== Summary: '
if [ "$failures" -eq 0 ]; then echo "every section passed"; else echo "$failures section(s) FAILED"; fi
[ "$failures" -eq 0 ]
