# Quick start: `make run` and `make test`. Both install what is missing first.
# `make run ORVANE_ARGS=--remote`: the panel with the room's remote (see the README).
# `make run` installs and builds only what running needs (the panel and the simulated unit);
# `make test` adds what testing needs and builds everything, the tests included.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# The programs `make run` and `make sim` need; orvane-panel brings the remote's plugin along.
RUN_TARGETS = orvane-panel orvane-sim

.PHONY: all deps deps-run configure build build-run run sim test soak test-asan fuzz bench \
	package format format-check tidy clean

all: build

deps:
	@bash scripts/install-deps.sh test

deps-run:
	@bash scripts/install-deps.sh run

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

# Configured again before a whole build: a build folder first configured by `make run`, before
# the test packages were there, has no tests until CMake looks for GoogleTest again.
configure: $(BUILD)/CMakeCache.txt
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

build: deps configure
	cmake --build $(BUILD) -j $(JOBS)

build-run: deps-run $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target $(RUN_TARGETS)

run: build-run
	@bash scripts/run.sh $(BUILD)

# The simulated unit alone, in the foreground, until Ctrl+C: a unit that outlives the panel, for
# the panel (make run ORVANE_NO_SIM=1) and orvane-ctl to take turns on. SIM_ARGS as for run.
sim: build-run
	$(BUILD)/orvane-sim $(SIM_ARGS)

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The attacks of tests/attack for SOAK_SECONDS each (`make test` runs them for one second), then
# the in-memory soak for SOAK_TICKS ticks: minutes in all. Each attack prints the resident memory
# and the CPU time of the process it attacks at its start and end, and fails when the memory grew.
SOAK_SECONDS ?= 40
SOAK_TICKS ?= 2000000
soak: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ORVANE_ATTACK_SECONDS=$(SOAK_SECONDS) ./tests/test_attack
	cd $(BUILD) && ORVANE_SOAK_TICKS=$(SOAK_TICKS) ./tests/test_sim --gtest_filter='Soak.*'

# The whole test suite again, built with the address and undefined-behaviour sanitizers.
test-asan: deps
	cmake -S . -B $(BUILD)-asan -DCMAKE_BUILD_TYPE=Debug -DORVANE_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD)-asan -j $(JOBS)
	cd $(BUILD)-asan && QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
	  ctest --output-on-failure -j $(JOBS)

# Every libFuzzer target (tests/fuzz/fuzz_*.cpp) for FUZZ_SECONDS each, three at once, built
# with clang in $(BUILD)-fuzz; prints each one's runs, rate, crashes and corpus size, and fails
# on a crash. FUZZ_JOBS, FUZZ_FORK and FUZZ_ONLY as scripts/fuzz.sh tells.
FUZZ_SECONDS ?= 600
fuzz: deps
	FUZZ_BUILD=$(BUILD)-fuzz JOBS=$(JOBS) bash scripts/fuzz.sh $(FUZZ_SECONDS)

bench: deps
	cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DORVANE_BENCH=ON
	cmake --build $(BUILD)-bench -j $(JOBS)
	@bash scripts/bench.sh $(BUILD)-bench

package: build
	cd $(BUILD) && cpack -G DEB

# Every C++ file of the tree as .clang-format wants it: format-check changes nothing.
format:
	git ls-files -co --exclude-standard '*.h' '*.cpp' | xargs clang-format -i

format-check: deps
	git ls-files -co --exclude-standard '*.h' '*.cpp' | xargs clang-format --dry-run --Werror

# clang-tidy with .clang-tidy over every source, test and benchmark of ours, on the built tree
# (the benchmarks' commands from $(BUILD)-bench, configured as make bench does, not built): any
# warning fails it. Minutes, most of them the static analyser's.
tidy: build
	cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DORVANE_BENCH=ON >/dev/null
	JOBS=$(JOBS) bash scripts/tidy.sh $(BUILD) $(BUILD)-bench

clean:
	rm -rf $(BUILD) $(BUILD)-bench $(BUILD)-asan $(BUILD)-fuzz
