#!/usr/bin/env bash
# Runs every example command line of the README and of docs/: each ```sh block, in a folder of
# its own that holds the files the examples name, with kovra and kovra-cli from the build on the
# PATH. A block whose fence says `sh norun` is not run (it installs, builds, runs the test suite
# itself or takes minutes); in a block that shows a session, only the lines after `$ ` run.
# A command that fails names its document and line.
#
#   tests/docs/examples.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
src=$(cd "${1:?usage: examples.sh SOURCE_DIR BUILD_DIR}" && pwd)
build=$(cd "${2:?usage: examples.sh SOURCE_DIR BUILD_DIR}" && pwd)
export PATH="$build/cli:$build/ui:$PATH" QT_QPA_PLATFORM=offscreen
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The files the examples name: a typed puzzle, puzzle files of it (solved and not), the web
# editor's file with its answer, and the build and source folders the way the examples reach them.
fixtures="$work/fixtures"
mkdir -p "$fixtures"
printf '1.5..2\n......\n..3..1\n......\n2.4..2\n......\n' >"$fixtures/puzzle.txt"
kovra-cli import "$fixtures/puzzle.txt" -o "$fixtures/puzzle.blg" >/dev/null
kovra-cli solve "$fixtures/puzzle.blg" -o "$fixtures/solved.blg" >/dev/null
for name in a b c p; do cp "$fixtures/puzzle.blg" "$fixtures/$name.blg"; done
kovra-cli export "$fixtures/solved.blg" --to pzprv3 >"$fixtures/solved.pzprv3"
ln -s "$build" "$fixtures/build"
for name in tests tools bench; do ln -s "$src/$name" "$fixtures/$name"; done

failures=0 blocks=0 commands=0
for doc in "$src/README.md" "$src"/docs/*.md; do
    # Each runnable block as "LINE<TAB>COMMAND" lines, blocks separated by a line "--".
    awk '
        /^```/ {
            if (!inside) { inside = 1; run = ($0 ~ /^```sh[ \t]*$/); session = 0; n = 0; next }
            inside = 0
            if (run && n > 0) {
                for (i = 1; i <= n; i++) if (!session || text[i] ~ /^\$ /) {
                    line = text[i]; sub(/^\$ /, "", line); print at[i] "\t" line
                }
                print "--"
            }
            next
        }
        inside { n++; text[n] = $0; at[n] = NR; if ($0 ~ /^\$ /) session = 1 }
    ' "$doc" >"$work/blocks"
    block="$work/block"
    : >"$block"
    while IFS= read -r entry; do
        if [ "$entry" = "--" ]; then
            blocks=$((blocks + 1))
            dir="$work/run$blocks"
            cp -a "$fixtures" "$dir"
            while IFS=$'\t' read -r line command; do
                commands=$((commands + 1))
                if ! (cd "$dir" && bash -c "$command") >"$work/out" 2>&1; then
                    echo "FAIL ${doc#"$src"/}:$line: $command" >&2
                    sed 's/^/    /' "$work/out" >&2
                    failures=$((failures + 1))
                fi
            done <"$block"
            : >"$block"
        else
            printf '%s\n' "$entry" >>"$block"
        fi
    done <"$work/blocks"
done
echo "$commands example commands in $blocks blocks, $failures failed"
[ "$failures" -eq 0 ] && [ "$commands" -gt 0 ]
