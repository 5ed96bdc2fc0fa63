#!/usr/bin/env bash
# The real kovra binary exporting with no display: export.sh KOVRA KOVRA_CLI
# Exit statuses, refusals that write nothing, paper sizes, and outputs replaced in one step.
set -euo pipefail
kovra=$1
cli=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

fail() { echo "FAIL: $*" >&2; exit 1; }

# expect STATUS ARGUMENTS...: runs kovra without a display, keeps stderr in err; a run that
# does not end is a failure, not a hang.
expect() {
    local want=$1; shift
    local got=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 60 "$kovra" "$@" >out 2>err || got=$?
    [ "$got" -eq "$want" ] || fail "'kovra $*' exited $got, expected $want; stderr: $(cat err)"
}

printf '%s\n' 1.5..2 ...... ..3..1 ...... 2.4..2 ...... >a.txt
"$cli" import a.txt -o a.blg >/dev/null
cp a.blg b.blg
head -c 100 a.blg >short.blg

# --help-all is answered as --help, not by an invisible window that never ends.
expect 0 --help-all
cp out help-all
expect 0 --help
cmp -s out help-all || fail "--help-all does not print the help"
rm help-all
for option in --export --page-size --scale --version; do
    grep -q -- "$option" out || fail "--help does not list $option"
done
# English throughout, as kovra-cli's help, though the window is Japanese.
! LC_ALL=C grep -n $'[\x80-\xff]' out || fail "--help is not all English"
expect 64 --export out.pdf --bogus a.blg
! LC_ALL=C grep -n $'[\x80-\xff]' err || fail "a usage error is not all English"

# Standard output is checked, as kovra-cli checks it.
for option in --help --version; do
    got=0
    env -u DISPLAY -u QT_QPA_PLATFORM "$kovra" $option >/dev/full 2>err || got=$?
    [ "$got" -eq 73 ] || fail "kovra $option >/dev/full exited $got, expected 73"
    grep -q '^kovra: cannot write to standard output: ' err || fail "kovra $option >/dev/full: $(cat err)"
done

# A normal export says nothing, even from a plain root shell that has no runtime folder.
env -u DISPLAY -u QT_QPA_PLATFORM -u XDG_RUNTIME_DIR "$kovra" --export quiet.png a.blg >out 2>err ||
    fail "the quiet export failed: $(cat err)"
[ ! -s out ] && [ ! -s err ] || fail "a normal export printed: $(cat out err)"

# Paper, in points: A4 by default; B5 is the JIS size.
for row in ":595 x 842" "A4:595 x 842" "letter:612 x 792" "B5:516 x 729" "A3:842 x 1191"; do
    size=${row%%:*}
    expect 0 --export sheet.pdf ${size:+--page-size "$size"} a.blg b.blg a.blg
    info=$(pdfinfo sheet.pdf)
    grep -q "^Pages: *3$" <<<"$info" || fail "$size: $(grep Pages <<<"$info")"
    grep -q "^Page size: *${row#*:} pts" <<<"$info" || fail "$size: $(grep 'Page size' <<<"$info")"
done
expect 0 --export a.svg a.blg
grep -q '<svg width="210mm" height="297mm"' a.svg || fail "svg paper"
expect 0 --export A.PNG --scale 2 a.blg
[ "$(head -c 8 A.PNG | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] || fail "not a PNG"

# Refusals write nothing: usage (64), unreadable inputs (3), unwritable outputs (73).
rm -f out.*
refusals=(
    "64|--export out.txt a.blg"
    "64|--export out a.blg"
    "64|--export out.png a.blg b.blg"
    "64|--export out.svg a.blg b.blg"
    "64|--export out.pdf"
    "64|--export out.pdf --page-size A5 a.blg"
    "64|--export out.png --page-size A4 a.blg"
    "64|--export out.png --scale 0 a.blg"
    "64|--export out.png --scale 5 a.blg"
    "64|--export out.png --scale 1.5 a.blg"
    "64|--export out.pdf --scale 2 a.blg"
    "64|--export out.pdf --bogus a.blg"
    "64|--scale 2 a.blg"
    "3|--export out.pdf a.blg missing.blg"
    "3|--export out.png short.blg"
)
for row in "${refusals[@]}"; do
    # shellcheck disable=SC2086
    expect "${row%%|*}" ${row#*|}
    [ -s err ] || fail "'${row#*|}' said nothing"
    [ -z "$(ls out* 2>/dev/null | grep -v '^out$')" ] || fail "'${row#*|}' wrote $(ls out*)"
done
expect 3 --export out.pdf a.blg missing.blg short.blg
# the reason is the system's, in the program's language
grep -q '^kovra: missing.blg: 問題が正常に読み込めません (.*)$' err || fail "unreadable: $(cat err)"
grep -q '^kovra: short.blg: 問題が正常に読み込めません' err || fail "unreadable: $(cat err)"

echo old >kept.pdf
expect 3 --export kept.pdf missing.blg
[ "$(cat kept.pdf)" = old ] || fail "a failed export touched the old output"
expect 0 --export kept.pdf a.blg
[ "$(head -c 5 kept.pdf)" = %PDF- ] || fail "the old output was not replaced"

expect 73 --export no/such/folder/out.pdf a.blg
grep -q '^kovra: cannot write no/such/folder/out.pdf: ' err || fail "unwritable: $(cat err)"
mkdir folder.pdf
expect 73 --export folder.pdf a.blg
mkfifo pipe.png
expect 73 --export pipe.png a.blg
[ -p pipe.png ] || fail "the pipe was replaced"
ln -s pipe.png link.png
expect 73 --export link.png a.blg
[ -p pipe.png ] && [ -L link.png ] || fail "the link or the pipe was replaced"

leftovers=$(ls -A | grep -v -x -e a.txt -e a.blg -e b.blg -e short.blg -e sheet.pdf -e a.svg -e A.PNG \
    -e kept.pdf -e quiet.png -e folder.pdf -e pipe.png -e link.png -e out -e err || true)
[ -z "$leftovers" ] || fail "files left behind: $leftovers"
echo ok
