#!/usr/bin/env bash
# The boxes of the hint and the check point at the board: what they name is outlined while the
# box is open, the box stands clear of it, and the outline goes with the box. Without a window
# manager, or under one with E2E_POINTER_WM=1 (pointer_wm.sh).
. "$(dirname "$0")/lib.sh"
CLI=${E2E_KOVRA_CLI:?path of the kovra-cli binary}

OUTLINE="255,120,0"

# outline_rect X1 Y1 X2 Y2: the view rectangle "left top right bottom" the outline of cells
# (X1, Y1) to (X2, Y2) takes: the cells and five pixels around them.
outline_rect() {
    echo "$(($(cell_x "$1") - 5)) $(($(cell_y "$2") - 5)) $(($(cell_x "$3") + 32)) $(($(cell_y "$4") + 32))"
}

# expect_outline X1 Y1 X2 Y2 [absent]: the middle of the outline's line on its four sides.
expect_outline() {
    local left top right bottom x y want=$OUTLINE side
    read -r left top right bottom <<<"$(outline_rect "$1" "$2" "$3" "$4")"
    x=$(((left + right) / 2))
    y=$(((top + bottom) / 2))
    for side in "$((left + 1)) $y" "$((right - 1)) $y" "$x $((top + 1))" "$x $((bottom - 1))"; do
        # shellcheck disable=SC2086
        if [ "${5:-}" = absent ]; then
            [ "$(view_pixel $side)" != "$want" ] || fail "an outline at view ($side) after the box closed"
        else
            expect_view_pixel $side "$want" "outline of ($1, $2)-($3, $4)"
        fi
    done
}

# expect_clear ID X1 Y1 X2 Y2: window ID, with its frame, does not cover the outline.
expect_clear() {
    local info wx wy ww wh extents l=0 r=0 t=0 b=0 left top right bottom
    info=$(xwininfo -id "$1")
    wx=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
    wy=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
    ww=$(awk '/Width:/ {print $2}' <<<"$info")
    wh=$(awk '/Height:/ {print $2}' <<<"$info")
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ' ')
    [ -n "$extents" ] && IFS=, read -r l r t b <<<"$extents"
    read -r left top right bottom <<<"$(outline_rect "$2" "$3" "$4" "$5")"
    left=$((E2E_VIEW_X + left)); right=$((E2E_VIEW_X + right))
    top=$((E2E_VIEW_Y + top)); bottom=$((E2E_VIEW_Y + bottom))
    if [ $((wx - l)) -le "$right" ] && [ $((wx + ww + r - 1)) -ge "$left" ] &&
        [ $((wy - t)) -le "$bottom" ] && [ $((wy + wh + b - 1)) -ge "$top" ]; then
        fail "the box at $((wx - l)),$((wy - t)) ($((ww + l + r))x$((wh + t + b))) covers ($2, $3)-($4, $5), screen $left,$top-$right,$bottom"
    fi
}

# box_id: the box the program opened, once it shows.
box_id() {
    local id=""
    for _ in $(seq 50); do
        id=$(xdotool search --onlyvisible --name '^kovra$' 2>/dev/null | grep -v "^$E2E_WINDOW\$" | head -n 1) || true
        [ -n "$id" ] && break
        sleep 0.1
    done
    echo "$id"
}

# A 7 x 7 puzzle with one solution, and a 6 x 6 one with two.
printf '%s\n' ...2..2 ....... ....... 2..5..2 ....... ....... ...1... >"$E2E_OUT/p.txt"
"$CLI" import "$E2E_OUT/p.txt" -o "$E2E_OUT/p.blg"
printf '%s\n' 3.3... ...... 3.3... ...... ...... ...... >"$E2E_OUT/two.txt"
"$CLI" import "$E2E_OUT/two.txt" -o "$E2E_OUT/two.blg"

one_pass() {
    e2e_start_program "$E2E_OUT/p.blg"
    # A double down the right side, one bridge too many: the hint outlines the run and its islands.
    click_cell 7 2
    click_cell 7 2
    tools_item h
    box=$(box_id)
    [ -n "$box" ] || fail "$1: no hint box"
    e2e_settle
    cp "$E2E_SHOT" "$E2E_OUT/hint-$1.png"
    expect_outline 7 1 7 4
    [ -n "$box" ] && expect_clear "$box" 7 1 7 4
    focus_dialog '^kovra$'
    window_key Escape
    e2e_settle
    expect_outline 7 1 7 4 absent

    # Two solutions: the check outlines the first cell where they differ.
    restart "$E2E_OUT/two.blg"
    tools_item c
    box=$(box_id)
    [ -n "$box" ] || fail "$1: no check box"
    e2e_settle
    cp "$E2E_SHOT" "$E2E_OUT/check-$1.png"
    expect_outline 1 2 1 2
    [ -n "$box" ] && expect_clear "$box" 1 2 1 2
    focus_dialog '^kovra$'
    window_key Return
    e2e_settle
    expect_outline 1 2 1 2 absent
    kill "$E2E_APP_PID" 2>/dev/null || true
    wait "$E2E_APP_PID" 2>/dev/null || true
}

e2e_start_x
if [ "${E2E_POINTER_WM:-}" = 1 ]; then
    e2e_start_wm
    one_pass framed
else
    one_pass bare
fi

e2e_finish
