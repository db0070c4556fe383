#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The end-to-end test: the program installed from this build, started on a fresh data folder under a real X
# server (Xvfb) and driven with the real mouse and keyboard (xdotool). Screenshots of each screen are kept
# in <build>/e2e/screens.
# Usage: run-e2e.sh <driver> <build folder>
set -euo pipefail

driver=$1
build=$(cd "$2" && pwd)
out=$build/e2e

for tool in Xvfb xdotool; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "e2e: $tool is missing; scripts/install-deps.sh installs it" >&2
        exit 1
    fi
done

rm -rf "$out"
mkdir -p "$out/runtime" "$out/data" "$out/config"
chmod 700 "$out/runtime"
cmake --install "$build" --prefix "$out/stage" >"$out/install.log"

# A display of our own; Xvfb tells its number once it is ready.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$out/display" 2>"$out/xvfb.log" &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
for _ in $(seq 100); do
    [ -s "$out/display" ] && break
    sleep 0.1
done
[ -s "$out/display" ] || { echo "e2e: Xvfb did not start" >&2; exit 1; }

export DISPLAY=":$(head -n1 "$out/display")"
export QT_QPA_PLATFORM=xcb
export XDG_DATA_HOME=$out/data
export XDG_CONFIG_HOME=$out/config
export XDG_RUNTIME_DIR=$out/runtime
# A crash answers itself (no dump) instead of waiting for a click that never comes.
export HARUNAMI_CRASH_ANSWER=no
# Under the sanitizers, D-Bus (loaded by Qt's X11 platform) keeps memory until the process ends.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$(cd "$(dirname "$0")" && pwd)/lsan-suppressions.txt"

"$driver" "$out/stage/bin/harunami" "$out/stage/share/harunami/database" "$out"
