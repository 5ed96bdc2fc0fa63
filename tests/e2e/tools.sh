#!/usr/bin/env bash
# The ﾂｰﾙ menu driven with the keyboard in the real window: a new puzzle saved and analysed again,
# the hint removing a wrong run and laying a right one (each saved and compared with the bytes
# of the same presses made by hand), a URL read from the clipboard, the export of a PNG.
. "$(dirname "$0")/lib.sh"
CLI=${E2E_KOVRA_CLI:?path of the kovra-cli binary}
E2E_SAVES=0

# tools_item KEY: opens the ﾂｰﾙ menu and chooses the item with that mnemonic.
tools_item() {
    focus_main
    window_key alt+t
    sleep 0.3
    window_key "$1"
}

# save_as NAME: the save command through its dialog; waits for the file.
save_as() {
    focus_main
    window_key ctrl+s
    focus_dialog '^名前を付けて保存$'
    type_text "$E2E_OUT/$1"
    window_key Return
    for _ in $(seq 50); do [ -s "$E2E_OUT/$1" ] && break; sleep 0.1; done
    [ -s "$E2E_OUT/$1" ] || fail "$1 was not saved"
    e2e_settle
}

# restart FILE: the program once more, with FILE named on its command line.
restart() {
    kill "$E2E_APP_PID" 2>/dev/null || true
    wait "$E2E_APP_PID" 2>/dev/null || true
    e2e_start_program "$1"
}

e2e_start

# A new 10 x 10 puzzle of the middle grade: one solution, in solve mode with no move.
tools_item n
focus_dialog '^新しい問題$'
window_key ctrl+a
type_text 10
window_key Tab ctrl+a
type_text 10
window_key Return
e2e_settle
save_as new.blg
[ "$("$CLI" analyze "$E2E_OUT/new.blg")" = "$E2E_OUT/new.blg: unique (trial)" ] ||
    fail "the new puzzle: $("$CLI" analyze "$E2E_OUT/new.blg")"
"$CLI" show "$E2E_OUT/new.blg" | grep -qx 'mode: 1' || fail "the new puzzle is not in solve mode without a move"
"$CLI" show "$E2E_OUT/new.blg" | grep -qx 'boardWidth: 10' || fail "the new puzzle is not 10 wide"

# A 7 x 7 puzzle with one solution; (7, 2) lies between the 2s of the right column only.
printf '%s\n' ...2..2 ....... ....... 2..5..2 ....... ....... ...1... >"$E2E_OUT/p.txt"
"$CLI" import "$E2E_OUT/p.txt" -o "$E2E_OUT/p.blg"
restart "$E2E_OUT/p.blg"

# Two presses double the run down the right side, one bridge too many: the hint names it, and
# Return takes its default button, 外す.
click_cell 7 2
click_cell 7 2
expect_cell 7 2 $ATLAS_V2
tools_item h
focus_dialog '^kovra$'
window_key Return
e2e_settle
expect_cell 7 2 $ATLAS_EMPTY_SOLVE
save_as hint-removed.blg
restart "$E2E_OUT/p.blg"
click_cell 7 2
click_cell 7 2
click_cell 7 2 3
save_as hand-removed.blg
cmp "$E2E_OUT/hint-removed.blg" "$E2E_OUT/hand-removed.blg" || fail "removed by the hint differs from by hand"

# On the bare islands the hint lays one bridge of the double the lone 2 at the left forces.
restart "$E2E_OUT/p.blg"
tools_item h
e2e_settle
expect_cell 2 4 $ATLAS_H1
save_as hint-laid.blg
restart "$E2E_OUT/p.blg"
click_cell 2 4
save_as hand-laid.blg
cmp "$E2E_OUT/hint-laid.blg" "$E2E_OUT/hand-laid.blg" || fail "laid by the hint differs from by hand"

# A URL from the clipboard opens as the file import writes for it.
url='https://puzz.link/p?hashi/6/6/1g5h2n3h1l2g4h2l'
printf '%s' "$url" | xclip -selection clipboard
tools_item v
e2e_settle
expect_cell 3 1 $(atlas_island 5)
save_as pasted.blg
"$CLI" import "$url" -o "$E2E_OUT/imported.blg"
cmp "$E2E_OUT/pasted.blg" "$E2E_OUT/imported.blg" || fail "the pasted puzzle differs from import's file"

# The export of the window's picture is what kovra --export writes for the saved puzzle.
click_cell 1 1
tools_item e
focus_dialog '^名前を付けて保存$'
type_text "$E2E_OUT/window.png"
window_key Return
for _ in $(seq 50); do [ -s "$E2E_OUT/window.png" ] && break; sleep 0.1; done
save_as shown.blg
"$E2E_KOVRA" --export "$E2E_OUT/exported.png" "$E2E_OUT/shown.blg"
cmp "$E2E_OUT/window.png" "$E2E_OUT/exported.png" || fail "the menu's PNG differs from kovra --export"

e2e_finish
