#!/usr/bin/env bash
# The ﾂｰﾙ menu driven with the keyboard in the real window: a new puzzle saved and analysed again,
# a URL read from the clipboard, the export of a PNG (the hint: hint.sh).
. "$(dirname "$0")/lib.sh"
CLI=${E2E_KOVRA_CLI:?path of the kovra-cli binary}

e2e_start

# A new 10 x 10 puzzle of the middle level: one solution, in solve mode with no move.
tools_item n
focus_dialog '^新しい問題$'
window_key ctrl+a
type_text 10
window_key Tab ctrl+a
type_text 10
window_key Return
e2e_settle
save_as new.blg
"$CLI" analyze --level "$E2E_OUT/new.blg" | grep -q "^$E2E_OUT/new.blg: unique" ||
    fail "the new puzzle: $("$CLI" analyze "$E2E_OUT/new.blg")"
"$CLI" analyze --level "$E2E_OUT/new.blg" | grep -q '^  level: medium ' ||
    fail "the new puzzle's level: $("$CLI" analyze --level "$E2E_OUT/new.blg")"
"$CLI" show "$E2E_OUT/new.blg" | grep -qx 'mode: 1' || fail "the new puzzle is not in solve mode without a move"
"$CLI" show "$E2E_OUT/new.blg" | grep -qx 'boardWidth: 10' || fail "the new puzzle is not 10 wide"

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
focus_dialog '^書き出し$'
type_text "$E2E_OUT/window.png"
window_key Return
e2e_poll test -s "$E2E_OUT/window.png" || true
save_as shown.blg
"$E2E_KOVRA" --export "$E2E_OUT/exported.png" "$E2E_OUT/shown.blg"
cmp "$E2E_OUT/window.png" "$E2E_OUT/exported.png" || fail "the menu's PNG differs from kovra --export"

e2e_finish
