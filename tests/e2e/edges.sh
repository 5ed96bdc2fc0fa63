#!/usr/bin/env bash
# Where no picture lies (the rims of islands on the board's edge) the view shows white, whatever
# it showed there before: on the first paint of a 30 x 40 board, after scrolling to each corner,
# and after a 7 x 7 board is read over it. Every screenshot is kept in the case's folder.
. "$(dirname "$0")/lib.sh"
data="$(cd "$(dirname "$0")/data" && pwd)"
e2e_start "$data/corners-30x40.blg"   # islands in the corners and the middles of the edges
white=255,255,255
keep() { cp "$E2E_SHOT" "$E2E_OUT/$1.png"; }

# rim N X Y SIDE...: island N of cell (X, Y) is in place and the rim of its square on each SIDE
# (left, top, right, bottom) is white.
rim() {
    local n=$1 x=$2 y=$3 sx sy side
    shift 3
    sx=$(cell_x "$x")
    sy=$(cell_y "$y")
    # shellcheck disable=SC2046
    expect_picture $((sx + 1)) $((sy + 1)) $(atlas_island "$n") "island ($x, $y)"
    for side in "$@"; do
        case "$side" in
            left) expect_view_pixel "$sx" $((sy + 13)) $white "left rim of ($x, $y)" ;;
            top) expect_view_pixel $((sx + 13)) "$sy" $white "top rim of ($x, $y)" ;;
            right) expect_view_pixel $((sx + 27)) $((sy + 13)) $white "right rim of ($x, $y)" ;;
            bottom) expect_view_pixel $((sx + 13)) $((sy + 27)) $white "bottom rim of ($x, $y)" ;;
        esac
    done
}

keep start
[ "$(window_size)" = "639x479" ] || fail "window size is $(window_size)"
e2e_measure_view
rim 2 1 1 left top
expect_view_pixel 25 50 $white "corner of (1, 1)"

view_scroll_corner 30 40 tr
keep top-right
rim 2 30 1 top right
expect_view_pixel 835 50 $white "corner of (30, 1)"

view_scroll_corner 30 40 br
keep bottom-right
rim 2 30 40 right bottom
expect_view_pixel 835 1130 $white "corner of (30, 40)"

view_scroll_corner 30 40 bl
keep bottom-left
rim 2 1 40 left bottom
expect_view_pixel 25 1130 $white "corner of (1, 40)"

view_scroll_corner 30 40 tl
keep top-left
rim 2 1 1 left top

# A 7 x 7 board read over the scrolled 30 x 40 one: islands on all four edges.
view_scroll_corner 30 40 br
focus_main
window_key ctrl+o
focus_dialog '開く'
type_text "$data/edges-7x7.blg"
window_key Return
E2E_SCROLL_X=0
E2E_SCROLL_Y=0
e2e_settle
keep read-7x7
[ "$(window_size)" = "429x390" ] || fail "window size after the 7 x 7 read is $(window_size)"
rim 2 1 1 left top
rim 1 7 1 top right
rim 2 1 7 left bottom
rim 1 7 7 right bottom
rim 3 3 1 top
rim 3 1 3 left
rim 2 7 3 right
rim 3 3 7 bottom

e2e_finish
