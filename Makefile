# SPDX-License-Identifier: MIT
# User commands. Each one installs what is missing first.

BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 600
SOAK_EVENTS ?= 2000000
SOAK_SECONDS ?= 3600
SOAK_KILLS ?= 5000
SOAK_SEEDS ?= 20240611 1 777 4242 31337
JOBS       ?= $(shell nproc)
# Warnings stop the build only where asked (CI sets WERROR=ON): a newer compiler than ours may warn more.
WERROR     ?= OFF
CMAKE_ARGS ?=

.PHONY: all deps configure build database run install test test-plain test-fast test-asan test-fuzz format-check fuzz \
    fuzz-build soak bench clean

all: build

deps:
	@scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHARUNAMI_WERROR=$(WERROR) $(CMAKE_ARGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The character database from KanjiVG and KANJIDIC2 is built with the program, at $(BUILD)/database.
database: build

# Installs the program into $(STAGE) and starts it there; like an installed copy it runs in the learner's
# data folder ($$XDG_DATA_HOME/Harunami, usually ~/.local/share/Harunami), which gets the database and, only
# when it has none, the initial config.xml.
STAGE ?= $(BUILD)/stage
run: build
	cmake --install $(BUILD) --prefix $(abspath $(STAGE)) >/dev/null
	$(STAGE)/bin/harunami

# Installs the program, its data, desktop entry, icon and AppStream metadata under PREFIX (/usr/local).
PREFIX ?= /usr/local
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

test-plain: database
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	$(BUILD)/tools/harunami-build-database --check --output $(BUILD)/database

# Every test but the long runs (kill loop, random run), the end-to-end test and the install check.
test-fast: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) -LE 'slow|e2e|install'

# Tracked C++ sources as clang-format lays them out (.clang-format); `clang-format -i FILE` mends one.
format-check: deps
	scripts/check-format.sh

# The same suite again under AddressSanitizer and UndefinedBehaviorSanitizer;
# any report aborts the test that caused it.
test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DHARUNAMI_SANITIZE=ON -DHARUNAMI_BUILD_BENCH=OFF \
	    -DHARUNAMI_WERROR=$(WERROR) $(CMAKE_ARGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1 \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

# libFuzzer targets, built with clang under both sanitizers in a folder of their own. `make fuzz` runs each
# for FUZZ_SECONDS; `make test` for 30 seconds. Either fails on any finding.
fuzz-build: deps
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	    -DHARUNAMI_FUZZ=ON -DHARUNAMI_BUILD_APP=OFF -DHARUNAMI_BUILD_TOOLS=OFF -DHARUNAMI_BUILD_BENCH=OFF \
	    -DBUILD_TESTING=OFF -DHARUNAMI_WERROR=$(WERROR) $(CMAKE_ARGS)
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

fuzz: database fuzz-build
	scripts/fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(BUILD)/database $(JOBS)

test-fuzz: database fuzz-build
	scripts/fuzz.sh $(FUZZ_BUILD) 30 $(BUILD)/database $(JOBS)

test: format-check test-plain test-asan test-fuzz

# The long runs, under both sanitizers: the whole program under SOAK_EVENTS random events (at most
# SOAK_SECONDS) for each of SOAK_SEEDS, and SOAK_KILLS saves killed with SIGKILL. Each run prints the
# command that repeats it.
soak: test-asan
	scripts/soak.sh $(ASAN_BUILD) $(SOAK_EVENTS) $(SOAK_SECONDS) $(SOAK_KILLS) $(SOAK_SEEDS)

bench: build
	@for b in $(BUILD)/bench/harunami_bench_*; do echo "== $$b"; $$b; done

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
