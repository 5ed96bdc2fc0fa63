#!/usr/bin/env bash
# The ﾂｰﾙ menu's hint driven with the keyboard in the real window: removing a wrong run and laying
# a right one, each saved and compared with the bytes of the same presses made by hand.
. "$(dirname "$0")/lib.sh"
CLI=${E2E_KOVRA_CLI:?path of the kovra-cli binary}

e2e_start_x

# A 7 x 7 puzzle with one solution; (7, 2) lies between the 2s of the right column only.
printf '%s\n' ...2..2 ....... ....... 2..5..2 ....... ....... ...1... >"$E2E_OUT/p.txt"
"$CLI" import "$E2E_OUT/p.txt" -o "$E2E_OUT/p.blg"
e2e_start_program "$E2E_OUT/p.blg"

# Two presses double the run down the right side, one bridge too many: the hint names it, and
# Return takes its default button, 1本外す, which leaves the single as a third press there would.
click_cell 7 2
click_cell 7 2
expect_cell 7 2 $ATLAS_V2
tools_item h
focus_dialog '^kovra$'
window_key Return
e2e_settle
expect_cell 7 2 $ATLAS_V1
save_as hint-lessened.blg
restart "$E2E_OUT/p.blg"
click_cell 7 2
click_cell 7 2
click_cell 7 2
save_as hand-lessened.blg
cmp "$E2E_OUT/hint-lessened.blg" "$E2E_OUT/hand-lessened.blg" || fail "lessened by the hint differs from by hand"

# On the bare islands the hint names a person's step, the double the lone 2 at the left needs, and
# Return takes its default button, 置く, which lays one bridge of it.
restart "$E2E_OUT/p.blg"
tools_item h
focus_dialog '^kovra$'
window_key Return
e2e_settle
expect_cell 2 4 $ATLAS_H1
save_as hint-laid.blg
restart "$E2E_OUT/p.blg"
click_cell 2 4
save_as hand-laid.blg
cmp "$E2E_OUT/hint-laid.blg" "$E2E_OUT/hand-laid.blg" || fail "laid by the hint differs from by hand"

e2e_finish
