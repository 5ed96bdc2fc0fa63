#!/usr/bin/env bash
# Under a process limit an ordinary user reaches, the ﾂｰﾙ menu's jobs get no worker thread: the
# window says so in Japanese and stays responsive, and 続ける runs the job on the window's own
# thread. Needs root (to run the program as nobody with runuser); skipped otherwise.
. "$(dirname "$0")/lib.sh"

if [ "$(id -u)" != 0 ] || ! command -v runuser >/dev/null || ! command -v prlimit >/dev/null ||
    ! runuser -u nobody -- test -x "$E2E_KOVRA"; then
    echo "skipped: needs root, runuser, prlimit and a program nobody may run"
    exit 0
fi
chmod 755 "$E2E_OUT"

e2e_start_x
# The main thread and Qt's own two are all nobody may have.
runuser -u nobody -- env HOME="$E2E_OUT" prlimit --nproc=3 "$E2E_KOVRA" >"$E2E_OUT/kovra.log" 2>&1 &
E2E_APP_PID=$!
E2E_WINDOW=""
for _ in $(seq 100); do
    E2E_WINDOW=$(xdotool search --name ' - 解答ツール$' 2>/dev/null | head -n 1) || true
    [ -n "$E2E_WINDOW" ] && break
    sleep 0.1
done
[ -n "$E2E_WINDOW" ] || { cat "$E2E_OUT/kovra.log" >&2; echo "the main window never appeared" >&2; exit 1; }
e2e_settle

# 解を調べる on the empty board: the refusal, then 続ける: the check's own answer.
tools_item c
focus_dialog '^kovra$' || true
e2e_settle
cp "$E2E_SHOT" "$E2E_OUT/refusal.png"
grep -q 'Thread creation error' "$E2E_OUT/kovra.log" && fail "Qt was asked for a thread it could not make"
window_key Return
sleep 0.5
focus_dialog '^kovra$' || fail "no answer after 続ける"
window_key Return
e2e_settle
# The window still takes the keyboard: the version dialog opens and closes.
focus_main
window_key alt+h
sleep 0.3
window_key v
focus_dialog '^ﾊﾞｰｼﾞｮﾝ情報$' || fail "the window does not answer after the job"
window_key Return
e2e_expect_running

e2e_finish
