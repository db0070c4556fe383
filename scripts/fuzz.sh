#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs every fuzz target for a while, after replaying the inputs kept in fuzz/regressions, and reports
# executions, coverage and findings; fails when a target found anything.
# usage: scripts/fuzz.sh FUZZ_BUILD SECONDS [REAL_DATABASE] [PARALLEL]
set -uo pipefail

build=$1
seconds=$2
real=${3:-}
parallel=${4:-3}
root=$(cd "$(dirname "$0")/.." && pwd)

targets=(database element_payload config_store)
declare -A max_len=([database]=16384 [element_payload]=16384 [config_store]=16384)
declare -A dict=([config_store]="$root/fuzz/config_store.dict")

seeds="$build/fuzz-seeds"
rm -rf "$seeds"
if [ -n "$real" ] && [ -f "$real" ]; then
    "$build/fuzz/harunami_fuzz_seeds" "$seeds" "$real" >/dev/null || exit 1
else
    echo "fuzz: no real database at '$real'; seeding from generated files only"
    "$build/fuzz/harunami_fuzz_seeds" "$seeds" >/dev/null || exit 1
fi

export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

run_target() {
    local t=$1
    local bin="$build/fuzz/harunami_fuzz_$t"
    local corpus="$build/fuzz-corpus/$t"
    local findings="$build/fuzz-findings/$t"
    local log="$build/fuzz-logs/$t.log"
    mkdir -p "$corpus" "$build/fuzz-logs"
    rm -rf "$findings"
    mkdir -p "$findings"
    local regressions=("$root/fuzz/regressions/$t"/*)
    : >"$log"
    if [ -e "${regressions[0]}" ]; then
        if ! "$bin" -artifact_prefix="$findings/" "${regressions[@]}" >>"$log" 2>&1; then
            echo "regression" >"$findings/status"
            return
        fi
    fi
    local options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="${max_len[$t]}"
        -artifact_prefix="$findings/" -print_final_stats=1 -report_slow_units=5)
    [ -n "${dict[$t]:-}" ] && options+=(-dict="${dict[$t]}")
    "$bin" "${options[@]}" "$corpus" "$seeds/$t" >>"$log" 2>&1
    echo $? >"$findings/status"
}

running=0
for t in "${targets[@]}"; do
    run_target "$t" &
    running=$((running + 1))
    if [ "$running" -ge "$parallel" ]; then
        wait -n
        running=$((running - 1))
    fi
done
wait

failed=0
printf '%-16s %12s %8s %8s %8s  %s\n' target executions cov ft corpus findings
for t in "${targets[@]}"; do
    log="$build/fuzz-logs/$t.log"
    findings="$build/fuzz-findings/$t"
    status=$(cat "$findings/status" 2>/dev/null || echo missing)
    executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    coverage=$(grep -oE 'cov: [0-9]+ ft: [0-9]+' "$log" | tail -n 1)
    cov=$(echo "$coverage" | awk '{print $2}')
    ft=$(echo "$coverage" | awk '{print $4}')
    corpus=$(find "$build/fuzz-corpus/$t" -type f | wc -l)
    found=$(find "$findings" -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) |
        sort)
    slow=$(find "$findings" -type f -name 'slow-unit-*' | wc -l)
    summary="none"
    if [ "$status" = regression ]; then
        summary="a kept regression input fails (see $log)"
    elif [ -n "$found" ]; then
        summary=$(echo "$found" | xargs -n 1 basename | tr '\n' ' ')
    elif [ "$status" != 0 ]; then
        summary="exit status $status (see $log)"
    fi
    [ "$slow" -gt 0 ] && summary="$summary; $slow slow inputs"
    printf '%-16s %12s %8s %8s %8s  %s\n' "$t" "${executions:-?}" "${cov:-?}" "${ft:-?}" "$corpus" "$summary"
    if [ "$status" != 0 ] || [ -n "$found" ]; then
        failed=1
        echo "---- $t: end of $log"
        tail -n 40 "$log"
    fi
done
exit $failed
