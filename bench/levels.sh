#!/usr/bin/env bash
# Kovra's puzzles of each level beside the desktop peer's of each difficulty (Debian's
# sgt-puzzles, its Bridges at its presets' defaults, `sgt-bridges --generate N WxHi30e10m2dD`),
# at 7 x 7, 10 x 10, 15 x 15, 20 x 20 and 30 x 40. The peer is installed here when missing, for
# this comparison only; nothing else in Kovra needs it.
#
#   bench/levels.sh BUILD [N]   BUILD: a release build holding bench/level_bench; N: puzzles a
#                               size and level (default 200, 101 at least)
#
# Prints level_bench's tables: the figures of each size and level, Kovra above the peer, which
# targets each row misses, and the peer's puzzles by Kovra's levels. Takes about half an hour on
# one core (the peer's 30 x 40 puzzles take most of it).
set -euo pipefail
build=${1:?usage: bench/levels.sh BUILD [N]}
count=${2:-200}
peer=/usr/games/sgt-bridges
bench=$build/bench/level_bench
[ -x "$bench" ] || { echo "levels.sh: no $bench; build the target level_bench first" >&2; exit 66; }
[ "$count" -ge 101 ] || { echo "levels.sh: N is 101 at least, not $count" >&2; exit 64; }

if [ ! -x "$peer" ]; then
    as_root=()
    [ "$(id -u)" -eq 0 ] || as_root=(sudo)
    "${as_root[@]}" apt-get install -y sgt-puzzles || {
        "${as_root[@]}" apt-get update && "${as_root[@]}" apt-get install -y sgt-puzzles
    }
fi

"$bench" --count "$count" --peer "$peer"
