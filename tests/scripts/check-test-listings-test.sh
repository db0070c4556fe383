#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The test-listing check on stand-in programs that print a GoogleTest listing: readable parameters pass; a
# parameter printed as bytes, or a program that cannot list its tests, fails and is named.
# usage: check-test-listings-test.sh SCRIPTS_DIR
set -uo pipefail

check=$1/check-test-listings.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# program <name> <exit status> <listing lines...>: a stand-in that prints the listing when asked for it.
program() {
    local name=$1 status=$2
    shift 2
    {
        echo '#!/usr/bin/env bash'
        echo '[ "$1" = --gtest_list_tests ] || exit 3'
        printf 'echo %q\n' "$@"
        echo "exit $status"
    } >"$work/$name"
    chmod +x "$work/$name"
}

program readable 0 'Running main() from gtest_main.cc' 'PlainTest.' '  Works' 'Cases/RowTest.' \
    '  Reads/Plain  # GetParam() = Plain' '  Reads/Empty  # GetParam() = Empty'
program bytes 0 'PlainTest.' '  Works' 'Rows/RowTest.' '  Reads/Plain  # GetParam() = Plain' \
    '  Reads/Raw  # GetParam() = 40-byte object <A1-CB A2-8D 72-55 00-00>'
program broken 1 'Segmentation fault'

# programs | expected status | lines the output must hold
expect() {
    local programs=$1 status=$2
    shift 2
    local args=() p
    for p in $programs; do
        args+=("$work/$p")
    done
    local output actual
    output=$(bash "$check" "${args[@]}" 2>&1)
    actual=$?
    local line missing=
    for line in "$@"; do
        grep -qF -- "$line" <<<"$output" || missing+="  $line"$'\n'
    done
    if [ "$actual" -ne "$status" ] || [ -n "$missing" ]; then
        echo "FAIL: $programs: expected status $status and:"
        printf '%s' "$missing"
        echo "the check said (status $actual):"
        echo "$output"
        failures=$((failures + 1))
    fi
}

expect "readable" 0 "every parameter readable in 1 program(s)"
expect "readable bytes" 1 "bytes: Rows/RowTest.Reads/Raw prints its parameter as bytes" "1 failure(s)"
expect "broken readable" 1 "broken: --gtest_list_tests failed" "Segmentation fault"

echo "$failures failed"
[ $failures -eq 0 ]
