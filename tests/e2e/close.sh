#!/usr/bin/env bash
# Closing is silent while the puzzle is the one started with or read, and asks about a changed
# one ("変更を保存しますか？": 保存, 破棄, キャンセル): through Exit without a window manager, and
# through Alt+F4 and the close box under one. キャンセル keeps the window and the puzzle, 破棄
# ends the program, 保存 saves through the save dialog and then ends it.
. "$(dirname "$0")/lib.sh"
fixture="$(cd "$(dirname "$0")/data" && pwd)/half-solved-9x9.blg"
W=9

exit_from_menu() {
    focus_main
    open_menu alt+f
    window_key x        # "終了(&X)"
}
# question: the question shows; it is focused for the keys that answer it.
question() {
    focus_dialog '^kovra$' || return 0
    e2e_settle
    cp "$E2E_SHOT" "$E2E_OUT/question-$1.png"
}
# no_question WHAT: the program ends without a question coming first.
question_or_end() {
    xdotool search --onlyvisible --name '^kovra$' >/dev/null 2>&1 && return 0
    case "$(ps -o stat= -p "$E2E_APP_PID" 2>/dev/null || true)" in "" | Z*) return 0 ;; esac
    return 1
}
no_question() {
    e2e_poll question_or_end || true
    xdotool search --onlyvisible --name '^kovra$' >/dev/null 2>&1 && fail "a question came: $1"
    return 0
}

# Without a window manager: Exit right after the start ends the program without a question.
e2e_start
exit_from_menu
no_question "exit right after the start"
e2e_expect_exit "the program after Exit"

# A placed island: Exit asks; Escape (キャンセル) keeps the window and the island.
e2e_start_program
click_cell 2 2
exit_from_menu
question escape
window_key Escape
e2e_settle
e2e_expect_running "the program after キャンセル"
expect_cell 2 2 $(atlas_island 1)
# Asked again, 破棄 (one Tab from 保存, which has the focus) ends it.
exit_from_menu
question discard
window_key Tab Return
e2e_expect_exit "the program after 破棄"

# Under a window manager: Alt+F4 on a puzzle just read ends the program without a question.
e2e_start_wm
e2e_start_program "$fixture"
focus_main
window_key alt+F4
no_question "Alt+F4 on a puzzle just read"
e2e_expect_exit "the program after Alt+F4"

# One step back, then the close box: 保存 (Enter) opens the save dialog, and once the file is
# saved the program ends. Read again, the file shows the puzzle one step back.
e2e_start_program "$fixture"
click_upper $W          # "1つ戻る"
expect_cell 4 1 $(atlas_island 2)
origin=$(window_origin)
size=$(window_size)
IFS=, read -r _ right top _ <<<"$(frame_extents)"
# The close box sits at the right end of the title bar.
xdotool mousemove $((${origin%,*} + ${size%x*} + right - 10)) $((${origin#*,} - top + 10)) click 1
question save
window_key Return
focus_dialog '^名前を付けて保存$'
type_text "$E2E_OUT/closed"
window_key Return
e2e_expect_exit "the program after 保存"
[ -s "$E2E_OUT/closed.blg" ] || fail "nothing was saved"
e2e_start_program "$E2E_OUT/closed.blg"
expect_cell 4 1 $(atlas_island 2)
expect_cell 1 1 $(atlas_done_island 3)

e2e_finish
