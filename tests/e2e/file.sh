#!/usr/bin/env bash
# A half-solved puzzle named on the command line opens as it was saved; the save command,
# driven through its dialog, writes the same bytes; one step back continues across the read.
# A .blg file that is no puzzle (another tool's text log) shows message 3 over the puzzle as it
# was, as a file that cannot be opened does.
. "$(dirname "$0")/lib.sh"
fixture="$(cd "$(dirname "$0")/data" && pwd)/half-solved-9x9.blg"
e2e_start "$fixture"
W=9
# strip NAME: the status text's strip, above the board, kept as NAME.
strip() { convert "$E2E_SHOT" -crop "200x20+$E2E_VIEW_X+$((E2E_VIEW_Y + 30))" +repage "$E2E_OUT/$1"; }

expect_cell 1 1 $(atlas_done_island 3)
expect_cell 4 1 $(atlas_done_island 2)
expect_cell 2 1 $ATLAS_H2
expect_cell 3 1 $ATLAS_H2
expect_cell 1 3 $ATLAS_V1
expect_cell 1 5 $(atlas_island 1)
expect_cell 5 5 $ATLAS_EMPTY_SOLVE
expect_panel $W "$ATLAS_BACK_ONE" "$ATLAS_BACK_TO_START" "$ATLAS_LABEL_SOLVE"
strip start.png

focus_main
window_key ctrl+s
focus_dialog '^名前を付けて保存$'
type_text "$E2E_OUT/saved"    # no extension: the dialog adds .blg
window_key Return
e2e_poll test -s "$E2E_OUT/saved.blg" || true
cmp "$fixture" "$E2E_OUT/saved.blg" || fail "the saved file differs from the one read"
e2e_settle

click_upper $W          # "1つ戻る": the last move before the save was marking (4, 1) done
expect_cell 4 1 $(atlas_island 2)
expect_cell 1 1 $(atlas_done_island 3)
click_upper $W          # then marking (1, 1)
expect_cell 1 1 $(atlas_island 3)

# The log's first byte, "T", is no mode: the read ends there. The status strip then shows
# exactly what a file that cannot be opened shows.
restart "$fixture"
printf 'This is a log of another tool.\nNothing here is a puzzle.\n' >"$E2E_OUT/log.blg"
focus_main
window_key ctrl+o
focus_dialog '開く'
type_text "$E2E_OUT/log.blg"
window_key Return
e2e_settle
expect_cell 1 1 $(atlas_done_island 3)
expect_cell 2 1 $ATLAS_H2
expect_cell 5 5 $ATLAS_EMPTY_SOLVE
expect_panel $W "$ATLAS_BACK_ONE" "$ATLAS_BACK_TO_START" "$ATLAS_LABEL_SOLVE"
strip after-log.png
restart "$E2E_OUT/missing.blg"
strip unreadable.png
[ "$(compare -metric AE "$E2E_OUT/after-log.png" "$E2E_OUT/unreadable.png" null: 2>&1 || true)" = 0 ] ||
    fail "the status strip after reading the log is not message 3's"
[ "$(compare -metric AE "$E2E_OUT/after-log.png" "$E2E_OUT/start.png" null: 2>&1 || true)" != 0 ] ||
    fail "the status strip did not change"

# A pipe whose writer stays open and silent: the window reads regular files only, so it comes up
# at once with the cannot-read message instead of waiting for the writer to close.
mkfifo "$E2E_OUT/silent.blg"
exec 7<>"$E2E_OUT/silent.blg"
restart "$E2E_OUT/silent.blg"
e2e_expect_running "the window given a silent pipe"
exec 7>&-

e2e_finish
