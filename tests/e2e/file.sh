#!/usr/bin/env bash
# A half-solved puzzle named on the command line opens as it was saved; the save command,
# driven through its dialog, writes the same bytes; one step back continues across the read.
. "$(dirname "$0")/lib.sh"
fixture="$(cd "$(dirname "$0")/data" && pwd)/half-solved-9x9.blg"
e2e_start "$fixture"
W=9

expect_cell 1 1 $(atlas_done_island 3)
expect_cell 4 1 $(atlas_done_island 2)
expect_cell 2 1 $ATLAS_H2
expect_cell 3 1 $ATLAS_H2
expect_cell 1 3 $ATLAS_V1
expect_cell 1 5 $(atlas_island 1)
expect_cell 5 5 $ATLAS_EMPTY_SOLVE
expect_panel $W "$ATLAS_BACK_ONE" "$ATLAS_BACK_TO_START" "$ATLAS_LABEL_SOLVE"

focus_main
window_key ctrl+s
focus_dialog '^名前を付けて保存$'
type_text "$E2E_OUT/saved"    # no extension: the dialog adds .blg
window_key Return
for _ in $(seq 50); do [ -s "$E2E_OUT/saved.blg" ] && break; sleep 0.1; done
cmp "$fixture" "$E2E_OUT/saved.blg" || fail "the saved file differs from the one read"
e2e_settle

click_upper $W          # "1つ戻る": the last move before the save was marking (4, 1) done
expect_cell 4 1 $(atlas_island 2)
expect_cell 1 1 $(atlas_done_island 3)
click_upper $W          # then marking (1, 1)
expect_cell 1 1 $(atlas_island 3)

# A pipe whose writer stays open and silent: the window reads regular files only, so it comes up
# at once with the cannot-read message instead of waiting for the writer to close.
mkfifo "$E2E_OUT/silent.blg"
exec 7<>"$E2E_OUT/silent.blg"
restart "$E2E_OUT/silent.blg"
e2e_expect_running "the window given a silent pipe"
exec 7>&-

e2e_finish
