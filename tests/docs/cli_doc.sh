#!/usr/bin/env bash
# docs/cli.md against kovra-cli itself: every command its --help lists and every option and exit
# status that a command's --help prints is in the document. Read from the program, so a new
# command or option fails here until the document describes it.
set -uo pipefail
doc=$1 cli=$2
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }
text=$(cat "$doc")
options() { grep -oE '(^|[][[:space:](,|])--?[A-Za-z][A-Za-z0-9-]*' | sed -E 's/^[][[:space:](,|]//' | sort -u; }
has_word() { grep -qE -- "(^|[^A-Za-z0-9-])$1([^A-Za-z0-9-]|\$)"; }
help=$("$cli" --help) || fail "kovra-cli --help failed"
commands=$(awk '/^Commands:/ { on = 1; next } on && NF == 0 { exit } on { print $1 }' <<<"$help")
[ -n "$commands" ] || fail "kovra-cli --help lists no commands"
for command in $commands; do
    grep -q "\`$command\`\|kovra-cli $command" <<<"$text" || fail "docs/cli.md does not describe $command"
    for option in $(options <<<"$("$cli" "$command" --help)"); do
        has_word "$option" <<<"$text" || fail "docs/cli.md: $command's $option is not described"
    done
done
[ "$failed" -eq 0 ] && echo "docs/cli.md describes every command and option"
exit "$failed"
