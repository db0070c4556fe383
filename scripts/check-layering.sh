#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fails when a source file includes what its layer must not see: common/ is plain C++ (nothing from app/,
# tools/ or Qt), app/ does not depend on the database builder (tools/). The build already refuses most of
# these; this also catches a path that climbs out of its folder ("../app/X.h") and a Qt header that happens
# to be on the include path.
# usage: scripts/check-layering.sh [SOURCE_ROOT]
set -euo pipefail

root=$(cd "${1:-$(dirname "$0")/..}" && pwd)

# folder, then what its files may not include: a folder of the tree ("app/") or Qt.
rules=(
    "common app/ tools/ Qt"
    "app tools/"
)

failures=0

# check <file> <line number> <included name> <delimiter> <forbidden...>
check() {
    local file=$1 number=$2 name=$3 delimiter=$4
    shift 4
    local target=$name
    if [[ $delimiter == '"' && $name == .* ]]; then
        # A relative path is checked where it lands.
        target=$(realpath -m --relative-to="$root" "$root/$(dirname "$file")/$name")
    fi
    local forbidden
    for forbidden in "$@"; do
        if [[ $forbidden == Qt ]]; then
            [[ $delimiter == '<' && $name == Q* ]] || continue
        else
            [[ $target == "$forbidden"* ]] || continue
        fi
        local closing='"'
        [[ $delimiter == '<' ]] && closing='>'
        echo "$file:$number: includes ${delimiter}${name}${closing}: ${file%%/*}/ may not include ${forbidden}"
        failures=$((failures + 1))
    done
}

include_line='^[[:space:]]*#[[:space:]]*include[[:space:]]*([<"])([^>"]+)[>"]'
for rule in "${rules[@]}"; do
    read -r folder forbidden <<<"$rule"
    [ -d "$root/$folder" ] || continue
    while IFS= read -r found; do
        file=${found%%:*}
        rest=${found#*:}
        number=${rest%%:*}
        if [[ ${rest#*:} =~ $include_line ]]; then
            # shellcheck disable=SC2086 # the forbidden names are words
            check "$file" "$number" "${BASH_REMATCH[2]}" "${BASH_REMATCH[1]}" $forbidden
        fi
    done < <(cd "$root" && grep -rnE --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.cc' \
        '^[[:space:]]*#[[:space:]]*include' "$folder" | sort -t: -k1,1 -k2,2n)
done

if [ "$failures" -gt 0 ]; then
    echo "layering: $failures include(s) across layers"
    exit 1
fi
echo "layering: common/ and app/ include only what their layer may"
