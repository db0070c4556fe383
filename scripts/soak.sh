#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The long runs, under both sanitizers: the whole program under random input once per seed, then saves
# killed with SIGKILL. Each run prints the command that repeats it exactly; a failing seed does not stop
# the others, and the end lists the commands of every run that failed.
# usage: scripts/soak.sh ASAN_BUILD EVENTS SECONDS KILLS SEED...
set -uo pipefail

build=$1
events=$2
seconds=$3
kills=$4
shift 4
seeds=("$@")

sanitizers="ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1"
failed=()

run() {
    local command=$1
    echo "soak: $command"
    if env $command; then
        echo "soak: passed"
    else
        echo "soak: FAILED"
        failed+=("$command")
    fi
}

echo "soak: seeds ${seeds[*]}, $events events each (at most $seconds s), then $kills killed saves"
for seed in "${seeds[@]}"; do
    run "$sanitizers QT_QPA_PLATFORM=offscreen $build/tests/reliability/harunami_random_run --events $events --seconds $seconds --seed $seed"
done
run "$sanitizers HARUNAMI_KILL_LOOP_KILLS=$kills $build/tests/reliability/harunami_tests_save_kill_loop"

if [ ${#failed[@]} -gt 0 ]; then
    echo "soak: ${#failed[@]} run(s) failed; to repeat one:"
    for command in "${failed[@]}"; do
        echo "  $command"
    done
    exit 1
fi
echo "soak: every run passed"
