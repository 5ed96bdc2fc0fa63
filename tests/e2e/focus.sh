#!/usr/bin/env bash
# Without a window manager, closing a dialog with the keyboard leaves the keyboard with the main
# window (or with the dialog below a nested one): the next key acts there at once, without a
# click. Each dialog is opened by a key the main window must have received, so every close is
# checked by the key that follows it; the pointer stays off the window throughout.
. "$(dirname "$0")/lib.sh"
e2e_start
focus_main
xdotool mousemove 1000 740

# The window with the keyboard focus shows and its caption matches NAME (NAME "!PATTERN": does
# not match PATTERN).
focus_on() {
    local id name
    id=$(xdotool getwindowfocus 2>/dev/null) || return 1
    xdotool search --onlyvisible --name '.' 2>/dev/null | grep -qx "$id" || return 1
    name=$(xdotool getwindowname "$id" 2>/dev/null) || return 1
    case "$1" in
        !*) ! printf '%s' "$name" | grep -q -- "${1#!}" ;;
        *) printf '%s' "$name" | grep -q -- "$1" ;;
    esac
}
# opens NAME WHAT: a window NAME shows and the program gives it the keyboard. closes NAME WHAT:
# it is gone and the program has given the keyboard to a window still there. Each waits up to
# E2E_PATIENCE; on a failure the main window is focused by hand, so one fault fails one case.
opens() {
    e2e_poll focus_on "$1" && return 0
    fail "$2: no '$1' came with the keyboard focus"
    focus_main
    return 1
}
gone() { ! xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
closes() {
    e2e_poll gone "$1" && e2e_poll focus_on "!$1" && return 0
    fail "$2: '$1' stayed open, or no window took the keyboard after it"
    window_key Escape
    focus_main
    return 1
}

# The size dialog, checked after every other dialog: Alt+S reaches the main window.
size_dialog_after() {
    window_key alt+s
    opens '^サイズ変更$' "Alt+S after $1" || return 0
    window_key Escape
    closes '^サイズ変更$' "Escape on the size dialog after $1" || true
}

# open keys | caption | close keys
while IFS='|' read -r keys caption close; do
    [ -n "$keys" ] || continue
    # shellcheck disable=SC2086
    window_key $keys
    opens "$caption" "$keys" || continue
    # shellcheck disable=SC2086
    window_key $close
    closes "$caption" "$close on '$caption'" || continue
    size_dialog_after "$close on '$caption'"
done <<'CASES'
alt+h v|^ﾊﾞｰｼﾞｮﾝ情報$|Return
ctrl+o|^開く$|Escape
ctrl+p|^印刷$|Escape
alt+f v|^印刷のプレビュー$|Escape
alt+t n|^新しい問題$|Escape
alt+s|^サイズ変更$|Escape
CASES

# A nested one: the size dialog's report on a width out of range closes back to the size dialog,
# which takes Escape, and then the main window takes Alt+S.
window_key alt+s
if opens '^サイズ変更$' "Alt+S"; then
    type_text 5
    window_key Return
    opens '^kovra$' "a width of 5" && window_key Return && { closes '^kovra$' "Return on the report" || true; }
    window_key Escape
    closes '^サイズ変更$' "Escape on the size dialog after its report" || true
    size_dialog_after "the size dialog's report"
fi

# A question: Exit over a placed island asks; キャンセル (Escape) keeps the window, which takes the
# next key.
xdotool mousemove --sync "$((E2E_VIEW_X + $(cell_x 2) + 13))" "$((E2E_VIEW_Y + $(cell_y 2) + 13))" click 1
xdotool mousemove 1000 740
e2e_settle
open_menu alt+f
window_key x
if opens '^kovra$' "Exit over a placed island"; then
    window_key Escape
    closes '^kovra$' "Escape on the question" || true
    size_dialog_after "Escape on the question"
fi
e2e_expect_running "the program after キャンセル"

e2e_finish
