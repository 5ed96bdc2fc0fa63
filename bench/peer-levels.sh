#!/bin/sh
# The desktop peer's own puzzles by Kovra's levels: N puzzles (default 50) of each of its
# difficulties d0, d1, d2 at 7 x 7, 10 x 10 and 15 x 15 (its presets), read by kovra-cli explain.
#
#   bench/peer-levels.sh BUILD_DIR [N]
#
# Needs sgt-bridges (Debian's sgt-puzzles); prints one line a cell: "10x10 d2: medium 49, hard 1".
set -eu
cli=${1:?usage: bench/peer-levels.sh BUILD_DIR [N]}/cli/kovra-cli
n=${2:-50}
peer=$(command -v sgt-bridges || echo /usr/games/sgt-bridges)
[ -x "$peer" ] || { echo "peer-levels: sgt-bridges not found (apt-get install sgt-puzzles)" >&2; exit 69; }
for size in 7 10 15; do
    for d in 0 1 2; do
        "$peer" --generate "$n" "${size}x${size}i30e10m2d$d" 2>/dev/null |
            while read -r id; do
                "$cli" explain --limit 20 "$id" | head -n 1 |
                    sed -e 's/.*: unique, level \([a-z]*\) (.*/\1/' -e 's/^[0-9]*x[0-9]*m2:[^:]*: //'
            done | sort | uniq -c |
            awk -v cell="${size}x${size} d$d" '{ line = line (line ? ", " : "") $2 " " $1 } END { print cell ": " line }'
    done
done
