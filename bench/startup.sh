#!/usr/bin/env bash
# The window's start-up beside a bare Qt window's (bench/bare_window.cpp says what that is): each
# started under one private Xvfb without a window manager, in turn, many rounds, timed by
# bench/startup_timer from the start to the first window mapped and painted.
#
#   bench/startup.sh BUILD [ROUNDS]   BUILD: a build holding ui/kovra, bench/bare_window and
#                                     bench/startup_timer; ROUNDS: default 60
#
# Prints the machine's load before and after (figures taken on a busy machine say little), the
# medians with their spread, and the ratio of kovra's medians to the bare window's.
set -euo pipefail
if [ "${1:-}" = --help ]; then
    sed -n '2,10s/^# \{0,1\}//p' "$0"
    exit 0
fi
build=${1:?usage: bench/startup.sh BUILD [ROUNDS]}
rounds=${2:-60}
[[ "$rounds" =~ ^[1-9][0-9]*$ ]] || { echo "startup.sh: ROUNDS is a positive number, not $rounds" >&2; exit 64; }
for program in ui/kovra bench/bare_window bench/startup_timer; do
    [ -x "$build/$program" ] || { echo "startup.sh: no $build/$program; build the targets kovra, bare_window and startup_timer" >&2; exit 66; }
done
command -v Xvfb >/dev/null || { echo "startup.sh: Xvfb is missing" >&2; exit 69; }

work=$(mktemp -d)
xvfb=
cleanup() {
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
mkfifo "$work/displayfd"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/displayfd" >"$work/xvfb.log" 2>&1 &
xvfb=$!
read -r number <"$work/displayfd"
export DISPLAY=":$number" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

timer=("$build/bench/startup_timer")
programs=(-- "$build/ui/kovra" -- "$build/bench/bare_window")
# A round first to fill the page cache and fontconfig's, so neither program pays for it alone.
"${timer[@]}" --rounds 2 --settle 50 "${programs[@]}" >/dev/null
echo "$(nproc) cores; load before: $(cut -d' ' -f1-3 /proc/loadavg)"
"${timer[@]}" --rounds "$rounds" "${programs[@]}"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
