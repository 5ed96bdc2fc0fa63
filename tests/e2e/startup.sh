#!/usr/bin/env bash
# The program starts with its caption, a 483 x 413 window and the 9 x 9 create-mode board; the
# window comes up at that size and keeps it (no jump from a default size), also when a puzzle
# named on the command line wants another size.
. "$(dirname "$0")/lib.sh"
e2e_start_x
e2e_watch_windows
e2e_start_program

[ "$(window_name)" = "Kovra - 解答ツール" ] || fail "caption is '$(window_name)'"
[ "$(window_size)" = "483x413" ] || fail "window size is $(window_size)"
sizes=$(e2e_mapped_sizes | uniq | tr '\n' ' ')
[ "$sizes" = "483x413 " ] || fail "sizes on the screen from the mapping on: $sizes"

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

# Started with a 15 x 15 puzzle, the window comes up at the size that board takes.
kill "$E2E_APP_PID" "$E2E_XEV_PID"
wait "$E2E_APP_PID" "$E2E_XEV_PID" 2>/dev/null || true
e2e_watch_windows
e2e_start_program "$(cd "$(dirname "$0")/data" && pwd)/wide-15x15.blg"
sizes=$(e2e_mapped_sizes | uniq | tr '\n' ' ')
[ "$sizes" = "639x479 " ] || fail "sizes on the screen from the mapping on, 15 x 15: $sizes"
expect_cell 15 1 $(atlas_island 1)

e2e_finish
