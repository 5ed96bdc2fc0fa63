#!/usr/bin/env bash
# The generator beside the desktop peer's: Debian's sgt-puzzles, its Bridges asked for hard
# puzzles (`sgt-bridges --generate N WxHm2d2`, game ids that kovra-cli import reads). The peer is
# installed here when missing, for this comparison only; nothing else in Kovra needs it.
#
#   bench/peer.sh BUILD [N]   BUILD: a release build holding bench/generate_bench; N: puzzles a
#                             size and grade for the quality tables (default 1000, 200 at least)
#
# Prints the README's tables: generate_bench --table (Kovra's times), --versus (Kovra and the peer
# side by side on one core) and --quality with the peer's puzzles next to Kovra's.
set -euo pipefail
build=${1:?usage: bench/peer.sh BUILD [N]}
count=${2:-1000}
peer=/usr/games/sgt-bridges
bench=$build/bench/generate_bench
[ -x "$bench" ] || { echo "peer.sh: no $bench; build the target generate_bench first" >&2; exit 66; }
[ "$count" -ge 200 ] || { echo "peer.sh: N is 200 at least, not $count" >&2; exit 64; }

if [ ! -x "$peer" ]; then
    as_root=()
    [ "$(id -u)" -eq 0 ] || as_root=(sudo)
    "${as_root[@]}" apt-get install -y sgt-puzzles || {
        "${as_root[@]}" apt-get update && "${as_root[@]}" apt-get install -y sgt-puzzles
    }
fi

# One core for the timings, the same for both programs (the peer runs as generate_bench's child).
one_core=()
command -v taskset >/dev/null && one_core=(taskset -c 0)

puzzles=$(mktemp -d)
trap 'rm -rf "$puzzles"' EXIT
for size in 10x10 15x15 20x20 30x40; do
    "$peer" --generate "$count" "${size}m2d2#2024" 2>/dev/null >"$puzzles/$size.txt"
done

echo "## Kovra: one puzzle, seeds 1..101"
"${one_core[@]}" "$bench" --table 101
echo
echo "## Side by side, one core: medians of 101 puzzles, the fastest of three rounds"
"${one_core[@]}" "$bench" --versus 101 "$peer"
echo
echo "## Quality: $count puzzles a size and grade, the peer's hard ones beside them"
"$bench" --quality "$count" 2 --peer "$puzzles"
