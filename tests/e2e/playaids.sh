#!/usr/bin/env bash
# The player's aids in the real window: the sign of a hand solve coming and going, 1つ進む by
# Ctrl+Y and by the ﾂｰﾙ menu, a game by keys saving the bytes of the same game by the mouse, and
# the mistakes marked on request and cleared.
. "$(dirname "$0")/lib.sh"
# The choices live in the user's settings: a folder of the case's own.
export XDG_CONFIG_HOME="$E2E_OUT/config"
W=9

# keep NAME: the screenshot as it stands, for a look (E2E_SHOTS names a folder).
keep() { [ -n "${E2E_SHOTS:-}" ] && cp "$E2E_SHOT" "$E2E_SHOTS/$1.png"; return 0; }
# colour_count X Y W H RRGGBB: pixels of exactly that colour in a rectangle of the view.
colour_count() {
    convert "$E2E_SHOT" -crop "$3x$4+$((E2E_VIEW_X + $1))+$((E2E_VIEW_Y + $2))" +repage -depth 8 txt:- |
        grep -ci "#$5" || true
}
view_colour_count() { colour_count 0 0 $((27 * W + 214)) $((27 * W + 52)) "$1"; }
SIGN=006E3C CURSOR=FF8C00 MISTAKE=E6146E
# save NAME: the save command through its dialog, on once the dialog has left the screen.
save() {
    focus_main
    window_key ctrl+s
    focus_dialog '^名前を付けて保存$'
    type_text "$E2E_OUT/$1"
    window_key Return
    for _ in $(seq 50); do
        [ -s "$E2E_OUT/$1" ] && ! xdotool search --onlyvisible --name '^名前を付けて保存$' >/dev/null 2>&1 && break
        sleep 0.1
    done
    [ -s "$E2E_OUT/$1" ] || fail "$1 was not saved"
    e2e_settle
}
# The sign stands over the middle of the board; (40, 172) lies on its body, clear of its text.
sign_shown() { [ "$(view_pixel 40 172)" = "0,110,60" ]; }

# Mistakes are marked: the choice as the settings file holds it. The islands 1, 3, 3, 1 at the
# corners of a square, in solve mode.
mkdir -p "$XDG_CONFIG_HOME/kovra"
printf '[view]\nshowMistakes=true\n' >"$XDG_CONFIG_HOME/kovra/kovra.conf"
CLI=${E2E_KOVRA_CLI:?path of the kovra-cli binary}
printf '%s\n' 1..3..... ......... ......... 1..3..... ......... ......... ......... ......... ......... >"$E2E_OUT/p.txt"
"$CLI" import "$E2E_OUT/p.txt" -o "$E2E_OUT/p.blg"
e2e_start_x
e2e_start_program "$E2E_OUT/p.blg"
[ "$(view_colour_count $CURSOR)" = 0 ] || fail "a cursor shows before any key"
[ "$(view_colour_count $MISTAKE)" = 0 ] || fail "a fresh puzzle shows mistakes"

# The last bridge of the solution: the sign comes with the move and goes by itself after 2 s.
click_cell 2 1
click_cell 4 2
click_cell 4 2
sign_shown && fail "a sign before the puzzle is solved"
started=$(date +%s%N)
click_cell 3 4
sign_shown || fail "no sign with the move that solves"
keep solved-sign
for _ in $(seq 100); do sign_shown || break; sleep 0.1; import -window root "$E2E_SHOT"; done
gone=$((($(date +%s%N) - started) / 1000000))
sign_shown && fail "the sign is still there"
[ "$gone" -ge 2000 ] || fail "the sign went after $gone ms"
echo "the sign stood about $gone ms"
keep sign-gone
expect_cell 3 4 $ATLAS_H1
[ "$(view_colour_count $SIGN)" = 0 ] || fail "the sign left pixels behind"

# 一つ戻る, then Ctrl+Y lays the bridge again: solved once more, with its sign, which the next
# press takes away.
click_upper $W
expect_cell 3 4 $ATLAS_EMPTY_SOLVE
focus_main
window_key ctrl+y
e2e_settle
sign_shown || fail "no sign when 1つ進む solves"
view_click 1 5 5
sign_shown && fail "the sign stayed after a press"
expect_cell 3 4 $ATLAS_H1

# Two steps back, two forward: by the menu, then by Ctrl+Y.
click_upper $W
click_upper $W
expect_cell 4 2 $ATLAS_V1
tools_item y
e2e_settle
expect_cell 4 2 $ATLAS_V2
expect_cell 3 4 $ATLAS_EMPTY_SOLVE
window_key ctrl+y
e2e_settle
view_click 1 5 5
expect_cell 3 4 $ATLAS_H1
click_cell 1 1   # marks the 1 done
save by-mouse.blg

# The same game by keys: the cursor shows with the first key, and the file is the same.
restart "$E2E_OUT/p.blg"
focus_main
window_key Up Up shift+Right Right shift+Down shift+Down Down shift+Left
e2e_settle
sign_shown || fail "no sign when keys solve"
[ "$(colour_count "$(cell_x 4)" "$(cell_y 4)" 28 28 $CURSOR)" -gt 40 ] || fail "no cursor on the island at (4, 4)"
keep keys-solved
click_upper $W
focus_main
window_key ctrl+y
e2e_settle
view_click 1 5 5
[ "$(view_colour_count $CURSOR)" = 0 ] || fail "the cursor stayed after a click"
focus_main
window_key Left Left Up Return
save by-keys.blg
cmp "$E2E_OUT/by-mouse.blg" "$E2E_OUT/by-keys.blg" || fail "the game by keys saved other bytes than by the mouse"

# Mistakes: a double run on the 1 rings it and the 3 it makes carry 4; 一つ戻る clears the rings.
[ "$(view_colour_count $MISTAKE)" = 0 ] || fail "a solved board shows mistakes"
click_cell 1 1 3  # un-marks the 1
click_cell 2 1    # a double run on the 1, and 4 on the 3
[ "$(colour_count "$(cell_x 1)" "$(cell_y 1)" 28 28 $MISTAKE)" -gt 10 ] || fail "the over-full 1 is not marked"
[ "$(colour_count "$(cell_x 4)" "$(cell_y 1)" 28 28 $MISTAKE)" -gt 10 ] || fail "the over-full 3 is not marked"
[ "$(colour_count "$(cell_x 1)" "$(cell_y 4)" 28 28 $MISTAKE)" = 0 ] || fail "the 1 below is marked"
keep mistakes
click_upper $W
[ "$(view_colour_count $MISTAKE)" = 0 ] || fail "the mark stayed after 一つ戻る"

e2e_finish
