#!/bin/bash
# ui_rooms.sh on small trees that break its rules: each must fail and name the fault; the tree
# without faults must pass.
#   faults.sh CHECK    CHECK: ui_rooms.sh
set -u
check=${1:?usage: faults.sh CHECK}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# tree NAME FILE:INCLUDE... makes $work/NAME with each FILE holding one include line (or none).
tree() {
    local root=$work/$1
    shift
    local pair
    for pair in "$@"; do
        mkdir -p "$root/$(dirname "${pair%%:*}")"
        [[ $pair == *:?* ]] && echo "#include \"${pair#*:}\"" >>"$root/${pair%%:*}"
        touch "$root/${pair%%:*}"
    done
}

# expect NAME STATUS LINE... runs the check on NAME; its status and every LINE (a pattern for
# grep -E) must show.
expect() {
    local name=$1 status=$2
    shift 2
    local out rc line
    out=$("$check" "$work/$name")
    rc=$?
    if [[ $rc != "$status" ]]; then
        echo "FAIL $name: status $rc, wanted $status"$'\n'"$out"
        failed=1
    fi
    for line in "$@"; do
        if ! grep -qE -- "$line" <<<"$out"; then
            echo "FAIL $name: no line matching '$line' in:"$'\n'"$out"
            failed=1
        fi
    done
}

# Rooms in order, a room including its own files and the libraries: no fault.
tree layered ui/a/one.h:board/board.h ui/a/one.cpp:ui/a/one.h ui/b/two.cpp:ui/a/one.h \
    ui/c/three.cpp:ui/b/two.h ui/c/four.cpp:ui/a/one.h ui/c/local.cpp:local.h ui/CMakeLists.txt:
expect layered 0

# A circle through three rooms; a fourth room hanging off it is not part of it.
tree circle ui/a/one.h:ui/b/two.h ui/b/two.cpp:ui/c/three.h ui/c/three.h:ui/a/one.h \
    ui/d/four.cpp:ui/a/one.h ui/a/five.cpp:ui/a/one.h
expect circle 1 '^include circle between the rooms [abc] [abc] [abc]:$' \
    '^  ui/a/one.h:1 includes ui/b/two.h$' '^  ui/b/two.cpp:1 includes ui/c/three.h$' \
    '^  ui/c/three.h:1 includes ui/a/one.h$'
if grep -q 'ui/d/' <<<"$("$check" "$work/circle")"; then
    echo "FAIL circle: a room outside the circle named"
    failed=1
fi

# Two rooms including each other, however deep the files lie.
tree pair ui/a/deep/one.cpp:ui/b/two.h ui/b/two.h:ui/a/deep/one.h
expect pair 1 '^include circle between the rooms [ab] [ab]:$'

# A file left in ui/ itself, a room including it, and a room reaching another by ../.
tree above ui/loose.h: ui/a/one.cpp:ui/loose.h ui/b/two.cpp:../a/one.h
expect above 1 '^ui/loose.h lies in no room' '^ui/a/one.cpp:1 includes ui/loose.h, a file in ui/ above the rooms$' \
    '^ui/b/two.cpp:1 includes "../a/one.h"'

exit $failed
