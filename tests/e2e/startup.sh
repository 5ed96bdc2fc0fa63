#!/usr/bin/env bash
# The program starts with its caption, a 483 x 413 window and the 9 x 9 create-mode board.
. "$(dirname "$0")/lib.sh"
e2e_start

[ "$(window_name)" = "Kovra - 解答ツール" ] || fail "caption is '$(window_name)'"
[ "$(window_size)" = "483x413" ] || fail "window size is $(window_size)"

teal=0,128,128
white=255,255,255
silver=192,192,192
# Bands and the title's teal background.
expect_view_pixel 2 2 $teal "top band"
expect_view_pixel 5 200 $teal "left margin"
expect_view_pixel 470 200 $teal "right of the panel"
# Empty create-mode squares: silver frame, white inside; cell (9, 9) at (241, 266).
expect_view_pixel 25 50 $silver "grid line at cell (1, 1)"
expect_view_pixel 38 63 $white "inside cell (1, 1)"
expect_view_pixel 241 266 $silver "grid line at cell (9, 9)"
expect_view_pixel 254 280 $white "inside cell (9, 9)"
expect_view_pixel 30 300 $teal "below the board"
# Palette at x 301: tile 1 highlighted in aqua, tile 2 a white disc.
expect_view_pixel 314 63 0,255,255 "highlight disc of tile 1"
expect_view_pixel 308 90 $white "disc of tile 2"
# Panel at x 356: "全クリア" red at y 150, "解答モードへ" blue at y 210.
expect_view_pixel 406 167 255,0,0 "clear-all button body"
expect_view_pixel 406 227 0,0,255 "to-solve-mode button body"

e2e_finish
