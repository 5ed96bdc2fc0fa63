#!/usr/bin/env bash
# Small comforts in the real window: a refusal of the clipboard read in a box no wider than the
# main window (its Japanese text: ui_tests), and the read dialog narrowed to 420 pixels still
# showing file names (the columns' widths: ui_tests; the screenshot is kept for a look).
. "$(dirname "$0")/lib.sh"

e2e_start

# width_of ID: a window's width on the screen.
width_of() { xwininfo -id "$1" | awk '/Width:/ {print $2}'; }

printf '%s' 'https://puzz.link/p?sudoku/9/9/abc' | xclip -selection clipboard
tools_item v
box=""
for _ in $(seq 50); do
    box=$(xdotool search --onlyvisible --name '^kovra$' 2>/dev/null | grep -v "^$E2E_WINDOW\$" | head -n 1) || true
    [ -n "$box" ] && break
    sleep 0.1
done
if [ -z "$box" ]; then
    fail "no refusal box"
else
    e2e_settle
    cp "$E2E_SHOT" "$E2E_OUT/refusal.png"
    [ "$(width_of "$box")" -le "$(width_of "$E2E_WINDOW")" ] ||
        fail "the refusal box is $(width_of "$box") wide, the window $(width_of "$E2E_WINDOW")"
    xdotool windowfocus --sync "$box" 2>/dev/null || true
    window_key Return
fi

# The read dialog at 420 pixels, in the detail view, over a folder of puzzle files.
mkdir -p "$E2E_OUT/puzzles"
for name in first-puzzle-of-the-week second-puzzle-of-the-week; do
    printf 'x' >"$E2E_OUT/puzzles/$name.blg"
done
focus_main
window_key ctrl+o
focus_dialog '開く'
dialog=$(xdotool search --onlyvisible --name '開く' | head -n 1)
type_text "$E2E_OUT/puzzles/"
window_key Return
xdotool windowsize --sync "$dialog" 420 360 2>/dev/null || xdotool windowsize "$dialog" 420 360
# (the dialog covers the view's corner, which e2e_settle looks for: not this once)
E2E_SCROLL_X=1
e2e_settle
E2E_SCROLL_X=0
cp "$E2E_SHOT" "$E2E_OUT/dialog-420.png"
[ "$(width_of "$dialog")" -le 440 ] || fail "the read dialog did not narrow to 420: $(width_of "$dialog")"
window_key Escape

e2e_finish
