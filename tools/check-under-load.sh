#!/usr/bin/env bash
# Runs tests while four busy processes keep every core loaded, as on a shared build machine: a
# test that reads what a window system delivers by events (a window shown, active, focused or
# painted) without waiting for it fails here. The busy processes are this script's own children,
# stopped however the run ends.
#
#   tools/check-under-load.sh [BUILD_DIR] [CTEST_ARGS...]
#
# BUILD_DIR (default build) must be built already. Without CTEST_ARGS the widget tests (the
# cases of ui_tests) and the end-to-end cases (label e2e) run; with them, ctest gets them as they
# are, for example -j 2 for the whole suite. The exit status is ctest's.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
shift || true
[ -f "$build/CTestTestfile.cmake" ] || { echo "check-under-load: $build is not a built tree" >&2; exit 64; }

busy=()
tests=""
stop_busy() {
    local pid
    [ -n "$tests" ] && kill "$tests" 2>/dev/null
    for pid in "${busy[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${busy[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    busy=()
}
trap stop_busy EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

for _ in 1 2 3 4; do
    # A shell spinning on its own: no output, no files. The trap above ends it; should this
    # script be killed outright, it ends by itself once it sees its parent gone.
    bash -c 'parent=$PPID; while kill -0 "$parent" 2>/dev/null; do for ((i = 0; i < 200000; i++)); do :; done; done' &
    busy+=("$!")
done
echo "check-under-load: ${#busy[@]} busy processes (${busy[*]}); load $(cut -d' ' -f1 /proc/loadavg)" >&2

# ctest in the background and waited for, so that a signal to this script is acted on at once
# (a shell runs its traps only between foreground commands).
run_ctest() {
    ctest --test-dir "$build" --output-on-failure "$@" &
    tests=$!
    local code=0
    wait "$tests" || code=$?
    tests=""
    return "$code"
}

status=0
if [ "$#" -gt 0 ]; then
    run_ctest "$@" || status=$?
else
    # ctest knows the widget tests by their own names, Suite.Case, as ui_tests lists them.
    widget_tests=$(QT_QPA_PLATFORM=offscreen "$build/tests/ui/ui_tests" --gtest_list_tests |
        awk '/^[^ ]/ {suite = $1} /^  / {print suite $1}' | sed 's/[].[*+?^$(){}|\\]/\\&/g' | paste -sd'|')
    run_ctest -R "^(${widget_tests})\$" || status=$?
    run_ctest -L e2e || status=$?
fi
echo "check-under-load: load $(cut -d' ' -f1 /proc/loadavg) at the end; ctest status $status" >&2
exit "$status"
