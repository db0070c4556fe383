#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the build into a fresh prefix and checks what lands there: the program, its data where the
# installed program looks for it, and a desktop entry, icon and AppStream metadata that the desktop's own
# validators accept and that name each other.
# Usage: check-install.sh <build folder>
set -euo pipefail

build=$(cd "$1" && pwd)
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

id=example.velmora.Harunami
failed=0
expect() {
    if ! "$@"; then
        echo "check-install: failed: $*" >&2
        failed=1
    fi
}

expect test -x "$prefix/bin/harunami"
expect test -s "$prefix/share/harunami/database"
expect test -s "$prefix/share/harunami/details.sqlite"
expect test -s "$prefix/share/harunami/config.xml"
expect test -s "$prefix/share/harunami/help/index.html"
expect test -s "$prefix/share/harunami/help/popups.txt"
expect test -s "$prefix/share/icons/hicolor/256x256/apps/$id.png"
desktop=$prefix/share/applications/$id.desktop
metainfo=$prefix/share/metainfo/$id.metainfo.xml
expect test -s "$desktop"
expect test -s "$metainfo"

expect desktop-file-validate "$desktop"
expect appstreamcli validate --no-net "$metainfo"
# The entry starts the installed program and shows the installed icon; the metadata points at the entry.
expect grep -qx "Exec=harunami" "$desktop"
expect grep -qx "Icon=$id" "$desktop"
expect grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo"
expect grep -q "<binary>harunami</binary>" "$metainfo"
# The shipped config.xml is the empty one: an installation brings no learners of its own.
expect grep -q "<Users/>" "$prefix/share/harunami/config.xml"

if [ "$failed" -ne 0 ]; then
    exit 1
fi
echo "check-install: everything in place"
