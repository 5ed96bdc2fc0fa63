#!/usr/bin/env bash
# man.sh VERSION MANDIR KOVRA-CLI [KOVRA]: the manual pages against the programs they describe.
# Every option that a --help prints is in the page (a command's own options in the subsection
# of that command), every command of kovra-cli has its subsection, every exit status a help
# names is listed, both pages carry the version, and they render without a warning.
# Commands and options are read from the programs themselves, so a new one fails here until
# the page describes it.
set -uo pipefail
version=$1 mandir=$2 cli=$3 gui=${4:-}
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

# The page's source as plain text: escapes for hyphens and fonts taken out.
plain() { sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' -e 's/\\f(..//g' -e 's/\\[c&]//g' "$1"; }
# Lines of one section (.SH) or subsection (.SS) of the plain source.
section() { awk -v want="$2" -v level="$1" '
    $1 == ".SH" || ($1 == ".SS" && level == ".SS") { inside = ($1 == level && substr($0, 5) == want); next }
    inside' ; }
# Option words in a help text: a dash or two and a letter, after a space, bracket, comma or bar.
options() { grep -oE '(^|[][[:space:](,|])--?[A-Za-z][A-Za-z0-9-]*' | sed -E 's/^[][[:space:](,|]//' | sort -u; }
has_word() { grep -qE -- "(^|[^A-Za-z0-9-])$1([^A-Za-z0-9-]|\$)"; }
# The numbers an "Exit status" paragraph names.
statuses() { awk 'BEGIN { RS = "" } /Exit status/ { sub(/.*Exit status/, ""); print }' |
    tr '\n' ' ' | grep -oE '[ ,:(][0-9]{1,3}[ ,]' | tr -dc '0-9\n' | sort -un; }

check_options() {  # page-text help-text what
    local option
    for option in $(options <<<"$2"); do
        has_word "$option" <<<"$1" || fail "$3: $option is not described"
    done
}

check_page() {  # page
    local page=$1 locale output
    [ -f "$page" ] || { fail "no page $page"; return; }
    for locale in C.UTF-8 C; do
        output=$(LC_ALL=$locale MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
        [ -z "$output" ] || fail "$(basename "$page") in $locale: $output"
    done
    grep -q "^\.TH .*\"Kovra $version\"" "$page" || fail "$(basename "$page"): not the version $version"
}

page="$mandir/kovra-cli.1"
check_page "$page"
text=$(plain "$page")
help=$("$cli" --help) || fail "kovra-cli --help failed"
check_options "$text" "$help" "kovra-cli"
exits=$(section .SH "EXIT STATUS" <<<"$text" | awk '$1 == ".B" { print $2 }')
commands=$(awk '/^Commands:/ { on = 1; next } on && NF == 0 { exit } on { print $1 }' <<<"$help")
[ -n "$commands" ] || fail "kovra-cli --help lists no commands"
allhelp=$help
for command in $commands; do
    commandhelp=$("$cli" "$command" --help) || fail "kovra-cli $command --help failed"
    allhelp+=$'\n\n'$commandhelp
    subsection=$(section .SS "$command" <<<"$text")
    if [ -z "$subsection" ]; then
        fail "kovra-cli.1 has no subsection for the command $command"
        continue
    fi
    check_options "$subsection" "$commandhelp" "kovra-cli $command"
done
for status in $(statuses <<<"$allhelp"); do
    grep -qx "$status" <<<"$exits" || fail "kovra-cli.1: exit status $status is not listed"
done

if [ -n "$gui" ]; then
    page="$mandir/kovra.1"
    check_page "$page"
    help=$(QT_QPA_PLATFORM=offscreen "$gui" --help 2>/dev/null) || fail "kovra --help failed"
    [ -n "$help" ] || fail "kovra --help printed nothing"
    check_options "$(plain "$page")" "$help" "kovra"
fi

[ "$failed" -eq 0 ] && echo "manual pages match the programs"
exit "$failed"
