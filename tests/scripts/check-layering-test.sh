#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The layering check on small trees of one file each: what each layer may include passes, every kind of
# crossing fails and names the file, its line and the rule.
# usage: check-layering-test.sh SCRIPTS_DIR
set -uo pipefail

check=$1/check-layering.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# file | its second line | expected output ("" when the tree passes)
cases=(
    'common/Store.cpp|#include "common/Store.h"|'
    'common/Store.cpp|#include <vector>|'
    'common/Store.cpp|#include <pugixml.hpp>|'
    'common/Store.cpp|#include "Local.h"|'
    'app/views/View.cpp|#include "common/Store.h"|'
    'app/views/View.cpp|#include <QWidget>|'
    'app/views/View.cpp|#include "app/shell/Services.h"|'
    'tests/common/StoreTest.cpp|#include "app/views/View.h"|'
    'common/Store.cpp|#include "app/views/View.h"|common/Store.cpp:2: includes "app/views/View.h": common/ may not include app/'
    'common/Store.h|#include "tools/KanaTable.h"|common/Store.h:2: includes "tools/KanaTable.h": common/ may not include tools/'
    'common/Store.cpp|#include <QString>|common/Store.cpp:2: includes <QString>: common/ may not include Qt'
    'common/Store.cpp|  #  include <QtCore/QObject>|common/Store.cpp:2: includes <QtCore/QObject>: common/ may not include Qt'
    'common/Store.cpp|#include <app/views/View.h>|common/Store.cpp:2: includes <app/views/View.h>: common/ may not include app/'
    'common/deep/Store.cpp|#include "../../app/views/View.h"|common/deep/Store.cpp:2: includes "../../app/views/View.h": common/ may not include app/'
    'app/shell/Shell.cpp|#include "tools/BuildTool.h"|app/shell/Shell.cpp:2: includes "tools/BuildTool.h": app/ may not include tools/'
    'app/shell/Shell.h|#include "../../tools/BuildTool.h"|app/shell/Shell.h:2: includes "../../tools/BuildTool.h": app/ may not include tools/'
)

for row in "${cases[@]}"; do
    IFS='|' read -r file line expected <<<"$row"
    tree=$work/tree
    rm -rf "$tree"
    mkdir -p "$tree/common" "$tree/app" "$(dirname "$tree/$file")"
    printf '// SPDX-License-Identifier: MIT\n%s\n' "$line" >"$tree/$file"
    output=$(bash "$check" "$tree" 2>&1)
    status=$?
    if [ -z "$expected" ]; then
        if [ $status -ne 0 ]; then
            echo "FAIL: $file with '$line' should pass; the check said:"
            echo "$output"
            failures=$((failures + 1))
        fi
    elif [ $status -eq 0 ] || ! grep -qxF "$expected" <<<"$output"; then
        echo "FAIL: $file with '$line' should fail with: $expected"
        echo "the check said (status $status):"
        echo "$output"
        failures=$((failures + 1))
    fi
done

echo "${#cases[@]} trees, $failures failed"
[ $failures -eq 0 ]
