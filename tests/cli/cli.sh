#!/usr/bin/env bash
# The real kovra-cli binary, one case a run: cli.sh CASE KOVRA_CLI
set -euo pipefail
case_name=$1
cli=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

fail() { echo "FAIL ($case_name): $*" >&2; exit 1; }

# expect STATUS COMMAND...: runs it, keeps its output in out/err, checks the exit status.
expect() {
    local want=$1; shift
    local got=0
    "$@" >out 2>err || got=$?
    [ "$got" -eq "$want" ] || fail "'$*' exited $got, expected $want; stderr: $(cat err)"
}

picture() {  # picture NAME ROW...: a typed puzzle
    local name=$1; shift
    printf '%s\n' "$@" >"$name"
}

picture solvable.txt 1.5..2 ...... ..3..1 ...... 2.4..2 ......
picture inconsistent.txt 3....1 ...... ...... ...... ...... ......
picture two-solutions.txt 3....3 ...... ...... ...... ...... 3....3
for p in solvable inconsistent two-solutions; do
    "$cli" import "$p.txt" -o "$p.blg" || fail "import $p"
done

case $case_name in
exit_statuses)
    expect 0 "$cli" solve solvable.blg
    expect 1 "$cli" solve inconsistent.blg
    grep -qx 'この問題は成立していません' out || fail "inconsistent: $(cat out)"
    expect 2 "$cli" solve two-solutions.blg
    grep -qx 'このプログラムでは解けません' out || fail "unsolved: $(cat out)"
    expect 3 "$cli" solve missing.blg
    grep -q 'missing.blg' err || fail "unreadable: no file name in $(cat err)"
    head -c 100 solvable.blg >short.blg
    expect 3 "$cli" solve short.blg
    expect 64 "$cli" solve
    expect 64 "$cli" frobnicate
    expect 64 "$cli" solve solvable.blg --bogus
    expect 1 "$cli" check solvable.blg
    expect 0 "$cli" --help
    expect 0 "$cli" analyze solvable.blg
    expect 2 "$cli" analyze two-solutions.blg
    expect 1 "$cli" analyze inconsistent.blg
    printf '2 1 2\n1 1\n' >pair.has
    expect 0 "$cli" analyze pair.has
    [ "$(cat out)" = 'pair.has: unique (deduction)' ] || fail "analyze .has: $(cat out)"
    expect 64 "$cli" analyze pair.has -o pair.blg
    expect 64 "$cli" analyze solvable.blg two-solutions.blg -o x.blg
    for command in solve show check import export analyze generate; do
        expect 0 "$cli" "$command" --help
        grep -q "^Usage: kovra-cli $command" out || fail "$command --help"
    done
    ;;
batch)
    expect 2 "$cli" solve solvable.blg two-solutions.blg inconsistent.blg
    printf '%s\n' 'solvable.blg: solved' 'two-solutions.blg: unsolved' 'inconsistent.blg: inconsistent' \
        | diff - out || fail "batch lines"
    expect 3 "$cli" solve missing.blg solvable.blg
    printf '%s\n' 'missing.blg: unreadable' 'solvable.blg: solved' | diff - out || fail "batch with unreadable"
    expect 0 "$cli" solve solvable.blg solvable.blg
    ;;
files)
    # import, export and solve through real files and pipes
    "$cli" import - <solvable.txt >piped.blg || fail "import from a pipe"
    cmp -s piped.blg solvable.blg || fail "import to standard output differs from -o"
    "$cli" export solvable.blg | diff solvable.txt - || fail "export"
    expect 0 "$cli" solve solvable.blg -o solved.blg
    expect 0 "$cli" check solved.blg
    [ "$(cat out)" = ok ] || fail "check: $(cat out)"
    expect 0 "$cli" solve solved.blg -o again.blg
    cmp -s solved.blg again.blg || fail "solving a solved file changed it"
    [ "$(head -c 2 solved.blg | od -An -tu1 | tr -s ' ')" = " 3 2" ] || fail "mode 3, initState 2"
    # a bad picture writes nothing and names the place
    printf '1....1\n1...x1\n' >bad.txt
    expect 65 "$cli" import bad.txt -o bad.blg
    grep -q 'line 2, column 5' err || fail "bad import: $(cat err)"
    [ ! -e bad.blg ] || fail "bad import wrote a file"
    # an output that cannot be written
    expect 2 "$cli" analyze two-solutions.blg -o answer.blg
    expect 0 "$cli" check answer.blg
    expect 73 "$cli" analyze solvable.blg -o no/such/folder/out.blg
    expect 73 "$cli" solve solvable.blg -o no/such/folder/out.blg
    grep -q 'cannot write no/such/folder/out.blg' err || fail "write failure: $(cat err)"
    [ -z "$(ls -A | grep '^\.')" ] || fail "temporary files left behind: $(ls -A)"
    ;;
threads)
    # The system refuses threads past a process limit; root is exempt from it, so the limit is
    # set for a user of its own, with a copy of the program it may run. A limit of 1 leaves the
    # calling thread alone, 2 one worker; the puzzles are the same either way.
    setpriv --reuid=0 true 2>/dev/null || { echo "needs root to run as another user: skipped"; exit 77; }
    cp "$cli" ./kovra-cli
    chmod 755 . kovra-cli
    uid=$((200000 + $$ % 100000))
    # The leak checker of a sanitized build stops the world with a thread of its own, which
    # the limit refuses too.
    limited() {
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
            setpriv --reuid=$uid --regid=$uid --clear-groups prlimit --nproc="$@"
    }
    expect 0 "$cli" generate 8x8 --seed 7 --count 3 --jobs 1
    mv out alone.txt
    for n in 1 2; do
        expect 0 limited $n ./kovra-cli generate 8x8 --seed 7 --count 3 --jobs 4
        cmp -s out alone.txt || fail "with a limit of $n the puzzles differ"
        cp err err$n
    done
    # With a limit of 2 the one worker may finish the batch and leave before the next thread is
    # asked for, which the system then allows; a limit of 1 never allows one.
    grep -q "allowed 0 of 3 threads" err1 || fail "limit 1: $(cat err1)"
    ;;
faults)
    # standard output that takes nothing, a pipe without a writer, a link as the output
    for args in "show solvable.blg" "solve solvable.blg" "check solvable.blg" "export solvable.blg" \
        "import solvable.txt" "--help"; do
        got=0
        # shellcheck disable=SC2086
        "$cli" $args >/dev/full 2>err || got=$?
        [ "$got" -eq 73 ] || fail "'$args >/dev/full' exited $got"
        grep -qx 'kovra-cli: cannot write to standard output: No space left on device' err \
            || fail "'$args >/dev/full': $(cat err)"
    done
    mkfifo fifo
    for command in show solve check export; do
        expect 3 timeout 1 "$cli" "$command" fifo
    done
    expect 65 timeout 1 "$cli" import fifo -o never.blg
    ln -s solvable.blg link.blg
    expect 0 "$cli" solve link.blg -o link.blg
    [ -L link.blg ] || fail "the link was replaced"
    expect 0 "$cli" check solvable.blg    # the file it names holds the solution now
    ;;
formats)
    # the community's formats: the puzzle itself as the argument, files, pipes, refusals
    expect 0 "$cli" import 'https://puzz.link/p?hashi/6/6/1g5h2n3h1l2g4h2l' -o url.blg
    cmp -s url.blg solvable.blg || fail "a URL argument"
    expect 0 "$cli" import 6x6m2:1a5b2h3b1f2a4b2f -o id.blg
    cmp -s id.blg solvable.blg || fail "a game id argument"
    for to in text url pzprv3 gameid; do
        expect 0 "$cli" export solvable.blg --to "$to"
        mv out "solvable.$to"
        expect 0 "$cli" import "solvable.$to" -o back.blg
        cmp -s back.blg solvable.blg || fail "export --to $to, then import"
        "$cli" import - <"solvable.$to" >piped.blg || fail "import $to from a pipe"
        cmp -s piped.blg solvable.blg || fail "import $to from a pipe"
    done
    # the solver's bridges go through a pzprv3 file and come back laid, in mode 2
    expect 0 "$cli" solve solvable.blg -o solved.blg
    expect 0 "$cli" export solved.blg --to pzprv3
    mv out solved.pzprv3
    expect 0 "$cli" import - -o laid.blg <solved.pzprv3
    expect 0 "$cli" check laid.blg
    [ "$(head -c 2 laid.blg | od -An -tu1 | tr -s ' ')" = " 2 2" ] || fail "mode 2, initState 2"
    # what Kovra's board cannot hold: the place named, nothing written
    expect 65 "$cli" import 7x7m3:3e2g6a3c2i1b3h4d4a -o bad.blg
    grep -q '^kovra-cli: the argument: character 4: m3' err || fail "m3: $(cat err)"
    [ ! -e bad.blg ] || fail "a refused import wrote a file"
    ;;
generate)
    # pictures on standard output, files, a folder of them, refusals, the limit, the progress line
    expect 0 "$cli" generate 10x10 --seed 4
    [ ! -s err ] || fail "generate with a seed said: $(cat err)"
    mv out typed.txt
    expect 0 "$cli" import typed.txt -o typed.blg
    expect 0 "$cli" generate 10x10 --seed 4 -o made.blg
    cmp -s typed.blg made.blg || fail "generate -o differs from import of its picture"
    expect 0 "$cli" analyze made.blg
    [ "$(cat out)" = 'made.blg: unique (trial)' ] || fail "analyze: $(cat out)"
    expect 0 "$cli" generate 12x12 --grade search --seed 4 --count 2 -o sheet/new
    [ ! -s err ] || fail "a batch off a terminal showed progress: $(cat err)"
    [ "$(ls sheet/new)" = "$(printf '%s
' 12x12-search-4-0001.blg 12x12-search-4-0002.blg)" ]         || fail "file names: $(ls sheet/new)"
    expect 0 "$cli" analyze sheet/new/*
    [ "$(grep -c 'unique (search)$' out)" = 2 ] || fail "analyze the batch: $(cat out)"
    # a terminal gets the progress line
    script -qec "\"$cli\" generate 12x12 --seed 4 --count 3 -o tty" /dev/null >tty.log
    grep -q 'generate: 3/3' tty.log || fail "no progress line on a terminal: $(od -c tty.log | head)"
    expect 64 "$cli" generate 5x10
    grep -q '6 to 30 columns and 6 to 40 rows' err || fail "size: $(cat err)"
    expect 64 "$cli" generate 10x10 --count 0
    expect 64 "$cli" generate 10x10 --grade hard
    expect 0 "$cli" generate 10x10 --level hard --seed 4 -o hard.blg
    "$cli" explain hard.blg | head -1 | grep -q '^hard.blg: unique, level hard (' || fail "generate --level hard: $("$cli" explain hard.blg | head -1)"
    expect 64 "$cli" generate 9x9 --level expert
    grep -q 'expert level is not offered on 9x9' err || fail "expert on 9x9: $(cat err)"
    expect 2 "$cli" generate 30x40 --grade search --limit 0.001
    grep -q 'no 30x40 puzzle of the search grade found within 0.001 s' err || fail "limit: $(cat err)"
    got=0
    "$cli" generate 10x10 --seed 4 >/dev/full 2>err || got=$?
    [ "$got" -eq 73 ] || fail "generate >/dev/full exited $got"
    : >blocked
    expect 73 "$cli" generate 10x10 --count 2 -o blocked
    expect 0 "$cli" generate --help
    ;;
*)
    fail "no such case"
    ;;
esac
