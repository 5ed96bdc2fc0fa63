#!/bin/sh
# Draws docs/pictures/technique-*.png: for each technique of the step-by-step solver, its fixture
# board before the first step of that technique and after it (for a step that only rules bridges
# out, after the next step that lays one), side by side, as the window shows it.
#
#   tools/technique-pictures.sh BUILD_DIR [OUT_DIR]     (OUT_DIR defaults to docs/pictures)
#
# Uses BUILD_DIR/cli/kovra-cli (explain --after N -o) and BUILD_DIR/ui/kovra (--export), and
# ImageMagick's convert to join the two pictures. The boards are the fixtures of tests/human.
set -eu
build=${1:?usage: tools/technique-pictures.sh BUILD_DIR}
cli=$build/cli/kovra-cli
kovra=$build/ui/kovra
here=$(cd "$(dirname "$0")/.." && pwd)
out=${2:-$here/docs/pictures}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

# name, technique as explain prints it, board rows
draw() {
    name=$1 technique=$2
    shift 2
    printf '%s\n' "$@" > "$work/$name.txt"
    step=$("$cli" explain "$work/$name.txt" | sed -n "s/^\([0-9]*\)\. $technique: .*/\1/p" | head -n 1)
    [ -n "$step" ] || { echo "technique-pictures: $name: no $technique step" >&2; exit 1; }
    # A step that only rules bridges out shows nothing new: the picture after it goes on to the
    # first step that lays a bridge.
    steps=$("$cli" explain "$work/$name.txt" | grep -c '^[0-9]*\. ')
    "$cli" explain "$work/$name.txt" --after $((step - 1)) -o "$work/$name-before.blg" > /dev/null
    shown=$step
    while :; do
        "$cli" explain "$work/$name.txt" --after "$shown" -o "$work/$name-after.blg" > /dev/null
        cmp -s "$work/$name-before.blg" "$work/$name-after.blg" && [ "$shown" -lt "$steps" ] || break
        shown=$((shown + 1))
    done
    QT_QPA_PLATFORM=offscreen "$kovra" --export "$work/$name-before.png" "$work/$name-before.blg"
    QT_QPA_PLATFORM=offscreen "$kovra" --export "$work/$name-after.png" "$work/$name-after.blg"
    convert "$work/$name-before.png" -size 24x1 xc:white "$work/$name-after.png" +append -strip \
        "$out/technique-$name.png"
    echo "$out/technique-$name.png: before step $step, after step $shown"
}

draw full-capacity 'full capacity' '......' '.4.3..' '......' '.2....' '......' '...1..'
draw only-way-left 'only way left' '....2.' '......' '......' '.3..3.' '......' '.2....'
draw few-left 'few left' '.3..2.' '......' '.3....' '......' '.2..2.' '......'
draw no-short-circuit 'no short circuit' '......' '.2..2.' '......' '......' '.2..2.' '......'
draw must-reach-out 'must reach out' '........' '.3.4.32.' '........' '.2...2..' '2..4..5.' '........' '2.....3.'
draw lookahead 'lookahead' '......' '2.4.2.' '......' '1.....' '......' '2.3.2.'
draw nested-lookahead 'nested lookahead' '1.1....2.3' '..........' '3.2....1.3' '..........' '..........' \
    '3....1.3.4' '..........' '2.2....2.3' '..........' '1.2..2.3.2'
