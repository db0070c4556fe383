#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The package as a newcomer gets it: installed with apt-get on a fresh Debian root (debootstrap minbase, made
# once and kept), started under Xvfb as a learner of that machine up to the user manager, closed there, and
# removed again with apt-get remove, leaving none of its files behind.
# Usage: check-package.sh <harunami .deb> <folder for the roots>    (as root, or through sudo)
set -euo pipefail

if [ "$(id -u)" -ne 0 ]; then
    exec sudo "$0" "$@"
fi
deb=$(realpath "$1")
roots=$(mkdir -p "$2" && cd "$2" && pwd)
base=$roots/base
run=$roots/run
for tool in debootstrap Xvfb xdotool; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "package-test: $tool is missing; scripts/install-deps.sh installs it" >&2
        exit 1
    fi
done

failed=0
expect() {
    if ! "$@"; then
        echo "package-test: failed: $*" >&2
        failed=1
    fi
}
say() { echo "package-test: $*"; }

sources=/etc/apt/sources.list.d/debian.sources
if [ ! -f "$base/.complete" ]; then
    mirror=$(awk '/^URIs:/{print $2; exit}' "$sources" 2>/dev/null || true)
    say "making a fresh Debian root in $base"
    rm -rf "$base"
    mkdir -p "$base"
    debootstrap --variant=minbase bookworm "$base" "${mirror:-http://deb.debian.org/debian}" \
        >"$roots/debootstrap.log" 2>&1 || { echo "package-test: debootstrap failed, see $roots/debootstrap.log" >&2; exit 1; }
    touch "$base/.complete"
fi

rm -rf "$run"
cp -a "$base" "$run"
cp /etc/resolv.conf "$run/etc/resolv.conf"
if [ -f "$sources" ]; then
    cp "$sources" "$run/etc/apt/sources.list.d/"
    rm -f "$run/etc/apt/sources.list"
fi
mkdir -p "$run/tmp/.X11-unix"
xvfb=
cleanup() {
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    for m in tmp/.X11-unix dev/pts dev sys proc; do
        umount "$run/$m" 2>/dev/null || true
    done
}
trap cleanup EXIT
for m in proc sys dev dev/pts; do
    mount --bind "/$m" "$run/$m"
done

# A display of our own, open to the learner of the root; Xvfb tells its number once it is ready.
rm -f "$roots/display"
Xvfb -displayfd 3 -ac -screen 0 1280x1024x24 -nolisten tcp 3>"$roots/display" 2>"$roots/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do
    [ -s "$roots/display" ] && break
    sleep 0.1
done
[ -s "$roots/display" ] || { echo "package-test: Xvfb did not start" >&2; exit 1; }
display=":$(head -n1 "$roots/display")"
mount --bind /tmp/.X11-unix "$run/tmp/.X11-unix"

in_root() {
    chroot "$run" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive LANG=C.UTF-8 "$@"
}

name=$(basename "$deb")
cp "$deb" "$run/root/$name"
say "apt-get install ./$name"
in_root apt-get update -q >"$roots/apt.log" 2>&1
if ! in_root sh -c "cd /root && apt-get install -y -q ./$name" >>"$roots/apt.log" 2>&1; then
    echo "package-test: apt-get install failed, see $roots/apt.log" >&2
    exit 1
fi
installed=$(in_root dpkg-query -L harunami)
for file in /usr/bin/harunami /usr/share/harunami/database /usr/share/harunami/details.sqlite \
    /usr/share/harunami/config.xml \
    /usr/share/harunami/help/index.html /usr/share/harunami/help/popups.txt \
    /usr/share/applications/example.velmora.Harunami.desktop \
    /usr/share/icons/hicolor/256x256/apps/example.velmora.Harunami.png \
    /usr/share/metainfo/example.velmora.Harunami.metainfo.xml /usr/share/doc/harunami/copyright; do
    expect grep -qx "$file" <<<"$installed"
    expect test -s "$run$file"
done

# A learner of that machine starts it from the menu: on the first start, the user manager asks for a learner.
echo "learner:x:1000:1000::/home/learner:/bin/sh" >>"$run/etc/passwd"
echo "learner:x:1000:" >>"$run/etc/group"
mkdir -p "$run/home/learner" "$run/tmp/runtime-learner"
chown 1000:1000 "$run/home/learner" "$run/tmp/runtime-learner"
chmod 700 "$run/tmp/runtime-learner"
say "starting harunami on $display"
in_root setpriv --reuid=1000 --regid=1000 --clear-groups env HOME=/home/learner DISPLAY="$display" \
    XDG_RUNTIME_DIR=/tmp/runtime-learner HARUNAMI_CRASH_ANSWER=no harunami >"$roots/harunami.log" 2>&1 &
program=$!
window=
for _ in $(seq 300); do
    window=$(DISPLAY=$display xdotool search --onlyvisible --name '^User Manager$' 2>/dev/null | head -n1 || true)
    [ -n "$window" ] && break
    kill -0 "$program" 2>/dev/null || break
    sleep 0.2
done
expect test -n "$window"
expect test -L "$run/home/learner/.local/share/Harunami/database"
if [ -n "$window" ]; then
    # Leaving the user manager without opening anyone ends the program, which is no failure. There is no
    # window manager: the keys go to the window under the mouse.
    sleep 1
    eval "$(DISPLAY=$display xdotool getwindowgeometry --shell "$window")"
    DISPLAY=$display xdotool mousemove $((X + WIDTH / 2)) $((Y + 8)) sleep 0.3 key Escape || true
fi
status=0
for _ in $(seq 150); do
    kill -0 "$program" 2>/dev/null || break
    sleep 0.2
done
if kill -0 "$program" 2>/dev/null; then
    kill "$program"
    echo "package-test: the program did not end when its user manager closed" >&2
    failed=1
fi
wait "$program" || status=$?
expect test "$status" -eq 0

say "apt-get remove harunami"
if ! in_root apt-get remove -y -q harunami >>"$roots/apt.log" 2>&1; then
    echo "package-test: apt-get remove failed, see $roots/apt.log" >&2
    exit 1
fi
expect test "$(in_root dpkg-query -W -f='${db:Status-Status}' harunami 2>/dev/null || echo not-installed)" != installed
while read -r file; do
    # Folders such as /usr/share may stay; none of the package's own files and folders may.
    case "$file" in
    /usr/bin/* | /usr/share/harunami* | /usr/share/doc/harunami* | *example.velmora.Harunami*)
        expect test ! -e "$run$file"
        ;;
    esac
done <<<"$installed"

if [ "$failed" -ne 0 ]; then
    echo "package-test: logs in $roots" >&2
    exit 1
fi
cleanup
trap - EXIT
rm -rf "$run"
say "installed, started to the user manager and removed cleanly"
