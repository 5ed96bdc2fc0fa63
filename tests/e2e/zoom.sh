#!/usr/bin/env bash
# The 表示 menu's zoom: its keys step the window and the board through the zooms, the window held
# to the screen; an island's outline is sharp at 200 %; one game played at 100 % and at 200 %
# saves the same bytes; the zoom is remembered; 窓に合わせる follows the window's size.
# With "wm" as argument, under a window manager: the sizes, the remembered zoom and the fit (the
# pictures and presses inside the view are the same with or without one).
. "$(dirname "$0")/lib.sh"
WM=${1:-}
e2e_start_x
[ "$WM" = wm ] && e2e_start_wm
e2e_start_program

# Outer size at a zoom for the 9 x 9 board: the frame and menu bar (20 x 50) stay, the view
# (463 x 363) grows; no more than the screen (1024 x 768, nothing reserved on it).
outer_at() {
    local w=$((20 + 463 * $1 / 100)) h=$((50 + 363 * $1 / 100))
    echo "$((w < 1024 ? w : 1024))x$((h < 768 ? h : 768))"
}
# Where the board's first column starts on the view at a zoom: the teal margin of 25 grown.
margin_at() { echo $(((25 * $1 + 50) / 100)); }
# The first pixel across the view's row Y (inside the board at any zoom) that is not teal.
board_left() {
    convert "$E2E_SHOT" -crop "120x1+$E2E_VIEW_X+$((E2E_VIEW_Y + $1))" -depth 8 txt:- |
        awk -F'[,:]' '!/^#/ && !/\(0,128,128/ {print $1; found = 1; exit} END {if (!found) print "none"}'
}

# The keys, as keyboards type Ctrl++ (with the plus key, or the key under it shifted or not).
[ "$(frame_size)" = "$(outer_at 100)" ] || fail "outer size at the start is $(frame_size)"
while read -r keys zoom; do
    focus_main
    window_key "$keys"
    e2e_settle
    [ "$(frame_size)" = "$(outer_at "$zoom")" ] || fail "$keys: outer size $(frame_size), want $(outer_at "$zoom") for $zoom %"
    got=$(board_left 250)
    [ "$got" = "$(margin_at "$zoom")" ] || fail "$keys: the board starts at view x $got, want $(margin_at "$zoom") for $zoom %"
done <<'KEYS'
ctrl+plus 150
ctrl+equal 200
ctrl+shift+equal 250
ctrl+KP_Add 300
ctrl+minus 250
ctrl+0 100
ctrl+equal 150
ctrl+equal 200
KEYS
[ "$(frame_size)" = "$(outer_at 200)" ] || fail "outer size at 200 % is $(frame_size)"

kill "$E2E_APP_PID" && wait "$E2E_APP_PID" 2>/dev/null || true
e2e_start_program "$(cd "$(dirname "$0")/data" && pwd)/wide-15x15.blg"
[ "$(frame_size)" = "1024x768" ] || fail "15 x 15 at 200 % (remembered): outer size $(frame_size), want the screen's"

if [ "$WM" != wm ]; then
    # Islands at 200 %: the outline two pixels of black between white, no shade between.
    # Island (1, 1): its picture at view (52, 102), 52 x 52; its middle row and column from the
    # square's edge two pixels before it.
    for line in "row" "column"; do
        colours=""
        for i in $(seq -2 10); do
            if [ "$line" = row ]; then p=$(view_pixel $((52 + i)) 128); else p=$(view_pixel 78 $((102 + i))); fi
            case "$p" in
                255,255,255) c=w ;;
                0,0,0) c=b ;;
                *) c="?" ;;
            esac
            colours+=$c
        done
        # The square's white, the outline, then the white body short of the digit.
        [[ "$colours" =~ ^w+bbw+$ ]] || fail "island outline along its $line at 200 %: $colours (w white, b black, ? other)"
    done

    # One game at 100 % and at 200 %: presses at the same logical points save the same bytes.
    # play_game ZOOM: clicks at the last pixel of each logical pixel's block (a press rounding up
    # would leave it). The view is not scrolled: a zoom keeps its top-left corner.
    # The X server keeps the clicks in order: the screen is settled once, after the game. Two
    # clicks of a button in a row are never at the same place, which would make a double click.
    zclick() {
        local x=$((E2E_VIEW_X + $2 * ZOOM / 100 + ZOOM / 100 - 1)) y=$((E2E_VIEW_Y + $3 * ZOOM / 100 + ZOOM / 100 - 1))
        # (--sync waits for a move that never comes when the pointer is there already)
        if [ "$(xdotool getmouselocation | awk '{print $1, $2}')" = "x:$x y:$y" ]; then
            xdotool click "$1"
        else
            xdotool mousemove --sync "$x" "$y" click "$1"
        fi
    }
    zcell() { zclick "${3:-1}" $((25 + 27 * ($1 - 1) + 13)) $((50 + 27 * ($2 - 1) + 13)); }
    zpalette() { zclick 1 $((27 * 9 + 58 + 13)) $((50 + 27 * ($1 - 1) + 13)); }
    zlower() { zclick 1 $((27 * 9 + 113 + 50)) 227; }
    play_game() {
        ZOOM=$1
        kill "$E2E_APP_PID" && wait "$E2E_APP_PID" 2>/dev/null || true
        e2e_start_program
        focus_main
        window_key ctrl+0
        [ "$ZOOM" = 200 ] && window_key ctrl+equal ctrl+equal
        e2e_settle
        [ "$(frame_size)" = "$(outer_at "$ZOOM")" ] || fail "the game at $ZOOM %: outer size $(frame_size)"
        zpalette 2; zcell 1 1; zcell 4 1
        zpalette 3; zcell 9 9; zcell 4 9
        zpalette 1; zcell 1 9; zcell 1 9 3; zcell 1 9
        zlower
        zcell 2 1; zcell 3 1; zcell 4 5; zcell 6 9; zcell 6 9 3; zcell 6 9
        e2e_settle
        save_as "game-$ZOOM.blg"
    }
    play_game 100
    play_game 200
    cmp -s "$E2E_OUT/game-100.blg" "$E2E_OUT/game-200.blg" || fail "the game at 200 % saved other bytes than at 100 %"
fi

# 窓に合わせる: the zoom follows the window, the largest step at which the whole picture fits.
# The 9 x 9 board, whose picture is 463 x 363 at 100 %.
if [ "$WM" = wm ]; then
    kill "$E2E_APP_PID" && wait "$E2E_APP_PID" 2>/dev/null || true
    e2e_start_program
fi
focus_main
window_key alt+v
sleep 0.3
window_key f
e2e_settle
if [ "$WM" = wm ]; then
    wmctrl -i -r "$E2E_WINDOW" -b add,maximized_vert,maximized_horz
else
    xdotool windowsize "$E2E_WINDOW" 1000 700
fi
e2e_settle
e2e_measure_view
best=100
for zoom in 150 200 250 300 400; do
    [ $((463 * zoom)) -le $((E2E_VIEW_W * 100)) ] && [ $((363 * zoom)) -le $((E2E_VIEW_H * 100)) ] && best=$zoom
done
[ "$best" -gt 100 ] || fail "the view (${E2E_VIEW_W}x$E2E_VIEW_H) took no zoom above 100 %"
got=$(board_left 250)
[ "$got" = "$(margin_at "$best")" ] || fail "fitted to a ${E2E_VIEW_W}x$E2E_VIEW_H view: the board starts at $got, want $(margin_at "$best") for $best %"
e2e_finish
