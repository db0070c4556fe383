# SPDX-License-Identifier: MIT
# User commands. Each one installs what is missing first.

BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=

.PHONY: all deps configure build database run install test test-plain test-asan bench clean

all: build

deps:
	@scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS)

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

# The same suite again under AddressSanitizer and UndefinedBehaviorSanitizer;
# any report aborts the test that caused it.
test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DHARUNAMI_SANITIZE=ON -DHARUNAMI_BUILD_BENCH=OFF $(CMAKE_ARGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1 \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

test: test-plain test-asan

bench: build
	@for b in $(BUILD)/bench/harunami_bench_*; do echo "== $$b"; $$b; done

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
