#!/usr/bin/env bash
# Create two islands, switch to solve mode, lay a bridge, cycle it and step back, checking each
# step on the screen.
. "$(dirname "$0")/lib.sh"
e2e_start
W=9

click_palette 2 $W
expect_picture $((27 * W + 58)) 77 56 27 27 27 "highlight on tile 2"
click_cell 1 1
click_cell 4 1
expect_cell 1 1 $(atlas_island 2)
expect_cell 4 1 $(atlas_island 2)
expect_cell 2 1 $ATLAS_EMPTY_CREATE
expect_panel $W "$ATLAS_CLEAR_ALL" "$ATLAS_TO_SOLVE" "$ATLAS_LABEL_CREATE"

click_lower $W   # "解答モードへ"
expect_panel $W "$ATLAS_AUTO_SOLVE" "$ATLAS_TO_CREATE" "$ATLAS_LABEL_SOLVE"
expect_cell 2 1 $ATLAS_EMPTY_SOLVE
expect_picture $((27 * W + 58)) 50 0 189 27 28 "covered palette"

click_cell 2 1   # between the islands: one horizontal bridge
expect_cell 2 1 $ATLAS_H1
expect_cell 3 1 $ATLAS_H1
expect_panel $W "$ATLAS_BACK_ONE" "$ATLAS_BACK_TO_START" "$ATLAS_LABEL_SOLVE"

click_cell 3 1   # the same run again: two bridges
expect_cell 2 1 $ATLAS_H2
expect_cell 3 1 $ATLAS_H2

click_upper $W   # "1つ戻る": back to one bridge
expect_cell 2 1 $ATLAS_H1
expect_cell 3 1 $ATLAS_H1

click_upper $W   # and back to no bridge, mode 1 again
expect_cell 2 1 $ATLAS_EMPTY_SOLVE
expect_cell 3 1 $ATLAS_EMPTY_SOLVE
expect_panel $W "$ATLAS_AUTO_SOLVE" "$ATLAS_TO_CREATE" "$ATLAS_LABEL_SOLVE"

e2e_finish
