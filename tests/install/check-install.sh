#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the build into a fresh prefix and checks what lands there: the program, its data where the
# installed program looks for it, and a desktop entry, icon and AppStream metadata that the desktop's own
# validators accept and that name each other; and that the installed program reports a crash where a learner
# can write.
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
expect grep -q "KanjiVG" "$prefix/share/doc/harunami/copyright"
expect grep -q "KANJIDIC2" "$prefix/share/doc/harunami/copyright"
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

# The installed program, started as a learner starts it, reports a crash in the learner's state folder,
# made for the learner alone, and not beside the program.
run=$(mktemp -d)
trap 'rm -rf "$prefix" "$run"' EXIT
mkdir -p "$run/runtime" && chmod 700 "$run/runtime"
QT_QPA_PLATFORM=offscreen XDG_DATA_HOME=$run/data XDG_CONFIG_HOME=$run/config XDG_STATE_HOME=$run/state \
    XDG_RUNTIME_DIR=$run/runtime HARUNAMI_CRASH_ANSWER=yes "$prefix/bin/harunami" 2>"$run/errors" &
program=$!
# The data folder is prepared once the crash handler is in place; the user manager then waits for the learner.
for _ in $(seq 200); do
    [ -s "$run/data/Harunami/config.xml" ] && break
    sleep 0.1
done
kill -SEGV "$program"
status=0
wait "$program" || status=$?
expect test "$status" -eq $((128 + 11))
reports=$run/state/Harunami/crashes
dump=$(ls "$reports"/Harunami-*.dmp 2>/dev/null | head -n1 || true)
expect test -n "$dump"
expect grep -q "Signal: 11 (SIGSEGV)" "${dump:-/nonexistent}"
expect grep -q "Program: $prefix/bin/harunami" "${dump:-/nonexistent}"
expect test "$(stat -c %a "$reports")" = 700
expect grep -q "Minidump successfuly created in $reports." "$run/errors"
expect test -z "$(ls "$prefix/bin" | grep -v '^harunami$' || true)"

if [ "$failed" -ne 0 ]; then
    exit 1
fi
echo "check-install: everything in place"
