# The two commands of the README: `make run` and `make test`.
BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc)
RUN_DIR    ?= run

.PHONY: all deps build run test test-sanitize fuzz hardening clean

all: build

deps:
	@./scripts/deps.sh

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

# Local mode in a working copy of the bundled demo directory, so the
# demo tables themselves stay as shipped.
run: build
	@mkdir -p $(RUN_DIR)
	@cp -n demo/* $(RUN_DIR)/ 2>/dev/null || true
	@cd $(RUN_DIR) && ../$(BUILD)/zevodez /L

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The same tests under AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize: deps
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DZEVODEZ_SANITIZE=ON >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j $(JOBS)

# Every fuzz target for a fixed number of inputs (FUZZ_RUNS per target).
FUZZ_RUNS ?= 2000000
fuzz:
	@./scripts/fuzz.sh $(FUZZ_RUNS)

# The hardening report at full figures (tens of minutes; not part of `make test`).
hardening: deps
	@./scripts/hardening.sh

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) build-fuzz
