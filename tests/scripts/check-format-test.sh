#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The format check on small trees with the project's .clang-format: a tree laid out as clang-format does
# passes, a drifted file fails and is named; in a git checkout only tracked files count.
# usage: check-format-test.sh SCRIPTS_DIR
set -uo pipefail

check=$1/check-format.sh
style=$1/../.clang-format
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

tidy=$'// SPDX-License-Identifier: MIT\nint Twice(int value)\n{\n    return value * 2;\n}\n'
drifted=$'// SPDX-License-Identifier: MIT\nint Twice(int value) {   return value*2; }\n'

# tree <name> <file=text...>: a fresh tree with the project's style and the given files.
tree() {
    local dir=$work/$1 entry
    shift
    rm -rf "$dir"
    mkdir -p "$dir"
    cp "$style" "$dir/.clang-format"
    for entry in "$@"; do
        mkdir -p "$dir/$(dirname "${entry%%=*}")"
        printf '%s' "${entry#*=}" >"$dir/${entry%%=*}"
    done
}

# expect <name> <status> [text the output must hold]
expect() {
    local output status
    output=$(bash "$check" "$work/$1" 2>&1)
    status=$?
    if [ "$status" -ne "$2" ] || ! grep -qF -- "${3:-}" <<<"$output"; then
        echo "FAIL: tree $1: expected status $2${3:+ and '$3'}; the check said (status $status):"
        echo "$output"
        failures=$((failures + 1))
    fi
}

tree tidy "common/Twice.cpp=$tidy" "app/Twice.h=$tidy"
expect tidy 0 "2 files"

tree drifted "common/Twice.cpp=$tidy" "app/views/Twice.h=$drifted"
expect drifted 1 "app/views/Twice.h:2:"

# Build folders are the compiler's, not ours.
tree built "common/Twice.cpp=$tidy" "build/Generated.cpp=$drifted" "build-asan/Generated.cpp=$drifted"
expect built 0 "1 files"

if command -v git >/dev/null 2>&1; then
    tree checkout "common/Twice.cpp=$tidy" "common/Scratch.cpp=$drifted"
    git -C "$work/checkout" init -q
    git -C "$work/checkout" add common/Twice.cpp
    expect checkout 0 "1 files"
    git -C "$work/checkout" add common/Scratch.cpp
    expect checkout 1 "common/Scratch.cpp:2:"
fi

echo "$failures failed"
[ $failures -eq 0 ]
