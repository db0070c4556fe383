#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fails when a GoogleTest program lists a test whose parameter prints as raw bytes ("40-byte object <...>"):
# such bytes hold addresses, so the name changes from run to run. Give the parameter type a PrintTo.
# usage: scripts/check-test-listings.sh PROGRAM...
set -uo pipefail

failures=0
for program in "$@"; do
    if ! listing=$("$program" --gtest_list_tests 2>&1); then
        echo "$program: --gtest_list_tests failed:"
        echo "$listing"
        failures=$((failures + 1))
        continue
    fi
    suite=
    while IFS= read -r line; do
        if [[ $line != " "* ]]; then
            suite=${line%%.*}
        elif [[ $line == *"byte object"* ]]; then
            read -r test _ <<<"$line"
            echo "$(basename "$program"): $suite.$test prints its parameter as bytes"
            failures=$((failures + 1))
        fi
    done <<<"$listing"
done

if [ "$failures" -gt 0 ]; then
    echo "test listings: $failures failure(s)"
    exit 1
fi
echo "test listings: every parameter readable in $# program(s)"
