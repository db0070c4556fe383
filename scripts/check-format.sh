#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fails when a C++ source differs from what clang-format makes of it with the tree's .clang-format. Checks
# the tracked files of a git checkout, else every C++ file under the root. CLANG_FORMAT names another binary.
# The tree is laid out by clang-format 14; another major version lays some code out otherwise, so without
# version 14 the check says so and passes rather than fail on files nobody changed.
# usage: scripts/check-format.sh [SOURCE_ROOT]
set -euo pipefail

root=$(cd "${1:-$(dirname "$0")/..}" && pwd -P)
layout_version=14
if [ -n "${CLANG_FORMAT:-}" ]; then
    clang_format=$CLANG_FORMAT
elif command -v "clang-format-$layout_version" >/dev/null 2>&1; then
    clang_format=clang-format-$layout_version
else
    clang_format=clang-format
    version=$("$clang_format" --version 2>/dev/null | sed -n 's/.*clang-format version \([0-9]*\).*/\1/p')
    if [ "$version" != "$layout_version" ]; then
        echo "format: skipped: the tree is laid out by clang-format $layout_version, found ${version:-none}"
        exit 0
    fi
fi
cd "$root"

files=()
if [ "$(git rev-parse --show-toplevel 2>/dev/null)" = "$root" ]; then
    while IFS= read -r -d '' file; do
        [ -f "$file" ] && files+=("$file")
    done < <(git ls-files -z -- '*.h' '*.hpp' '*.cpp' '*.cc')
else
    while IFS= read -r -d '' file; do
        files+=("${file#./}")
    done < <(find . \( -name 'build*' -o -name node_modules -o -name '.?*' \) -prune -o -type f \
        \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' \) -print0 | sort -z)
fi

if [ ${#files[@]} -eq 0 ]; then
    echo "format: no C++ sources under $root"
    exit 1
fi

if ! "$clang_format" --dry-run -Werror "${files[@]}"; then
    echo "format: the files above differ from clang-format's layout; fix with: $clang_format -i FILE..."
    exit 1
fi
echo "format: ${#files[@]} files as clang-format lays them out"
