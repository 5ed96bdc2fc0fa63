#!/usr/bin/env bash
# Under a window manager the outer size, frame included, is the fitted one: at the start, from
# the first map on, and when the board changes while the window is maximised (it is restored,
# then fitted).
. "$(dirname "$0")/lib.sh"
e2e_start_x
e2e_start_wm
e2e_watch_windows
e2e_start_program
[ "$(frame_size)" = "483x413" ] || fail "outer size at the start is $(frame_size)"
# It maps at that size, frame included, and keeps it: no first map at the outer size as the
# client's, shrunk by the frame a moment later.
sizes=$(e2e_framed_sizes | uniq | tr '\n' ' ')
[ "$sizes" = "483x413 " ] || fail "outer sizes from the map on: $sizes"
place=$(window_origin)

# The fixed-size dialogs ask for neither minimising nor maximising: no such function or button
# in their Motif hints, a minimum size equal to the maximum, and so no maximise nor resize among
# the actions the window manager allows. (Openbox keeps minimise for every dialog: it does not let
# Motif hints take buttons away.)
while IFS='|' read -r keys caption close; do
    focus_main
    # shellcheck disable=SC2086
    window_key $keys
    focus_dialog "$caption" || continue
    id=$(xdotool getwindowfocus)
    read -r functions decorations < <(xprop -id "$id" _MOTIF_WM_HINTS | sed -n 's/.*= *//p' | awk -F', *' '{print $2, $3}')
    [ -n "$decorations" ] && [ $((functions & 0x18)) = 0 ] && [ $((decorations & 0x60)) = 0 ] ||
        fail "'$caption' asks for minimise or maximise: Motif functions $functions, decorations $decorations"
    hints=$(xprop -id "$id" WM_NORMAL_HINTS)
    min=$(sed -n 's/.*minimum size: //p' <<<"$hints")
    max=$(sed -n 's/.*maximum size: //p' <<<"$hints")
    [ -n "$min" ] && [ "$min" = "$max" ] || fail "'$caption' is not of a fixed size: minimum $min, maximum $max"
    actions=$(xprop -id "$id" _NET_WM_ALLOWED_ACTIONS)
    case "$actions" in *MAXIMIZE* | *RESIZE*) fail "'$caption' may be maximised or resized: $actions" ;; esac
    # shellcheck disable=SC2086
    window_key $close
    e2e_settle
done <<'CASES'
alt+s|^サイズ変更$|Escape
alt+h v|^ﾊﾞｰｼﾞｮﾝ情報$|Return
alt+t n|^新しい問題$|Escape
CASES

maximise() {
    wmctrl -i -r "$E2E_WINDOW" -b add,maximized_vert,maximized_horz
    e2e_settle
    [ "$(window_size)" != "$1" ] || fail "the window did not maximise"
}

maximise 481x388
focus_main
window_key alt+s
focus_dialog '^サイズ変更$'
type_text 6
window_key Tab
type_text 6
window_key Return
e2e_settle
[ "$(frame_size)" = "402x390" ] || fail "outer size after 6 x 6 from maximised is $(frame_size)"
[ "$(window_origin)" = "$place" ] || fail "the window moved from $place to $(window_origin)"

maximise 400x365
focus_main
window_key ctrl+o
focus_dialog '開く'
type_text "$(cd "$(dirname "$0")/data" && pwd)/wide-15x15.blg"
window_key Return
# The size change made the puzzle differ from the one started with: once the file is chosen,
# reading asks first; 破棄 is one Tab from 保存.
focus_dialog '^kovra$' || fail "reading over a changed puzzle did not ask first"
window_key Tab Return
e2e_settle
[ "$(frame_size)" = "639x479" ] || fail "outer size after reading 15 x 15 from maximised is $(frame_size)"
expect_cell 15 1 $(atlas_island 1)

e2e_finish
