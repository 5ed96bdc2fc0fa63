#!/usr/bin/env bash
# Makes the documents' pictures from the real program, so they stay true:
#   window.png  the window under a window manager, a generated 10 x 10 puzzle half solved by
#               presses on the board;
#   sheet.png   the printed page of the same puzzle, as `kovra --export` draws it;
#   technique-*.png  each technique of the step-by-step solver on its board, before and after
#               (tools/technique-pictures.sh).
#
#   tools/pictures.sh BUILD_DIR [OUT_DIR]     (OUT_DIR defaults to docs/pictures)
# Needs Xvfb, openbox, xdotool, x11-utils and ImageMagick (tools/install-deps.sh installs them).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: tools/pictures.sh BUILD_DIR [OUT_DIR]}" && pwd)
out=${2:-$root/docs/pictures}
mkdir -p "$out"
out=$(cd "$out" && pwd)
cli="$build/cli/kovra-cli"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The puzzle and its solution, whose runs the presses below lay.
"$cli" generate 10x10 --seed 4 -o "$work/puzzle.blg" >/dev/null
"$cli" analyze "$work/puzzle.blg" -o "$work/solved.blg" >/dev/null
"$cli" show "$work/solved.blg" | tail -n 10 >"$work/solved.txt"

# Each run of the solution as "X Y COUNT", X Y its first cell (from 1), in visiting order.
runs=$(awk '
    { for (x = 1; x <= length($0); x++) cell[x, NR] = substr($0, x, 1); width = length($0) }
    END {
        for (x = 1; x <= width; x++) for (y = 1; y <= NR; y++) {
            c = cell[x, y]
            if ((c == "-" || c == "=") && cell[x - 1, y] ~ /[1-8]/) print x, y, (c == "=" ? 2 : 1)
            if ((c == "|" || c == "\"") && cell[x, y - 1] ~ /[1-8]/) print x, y, (c == "|" ? 1 : 2)
        }
    }' "$work/solved.txt")

export E2E_KOVRA="$build/ui/kovra" E2E_OUT="$work/e2e"
mkdir -p "$E2E_OUT"
# shellcheck source=../tests/e2e/lib.sh
source "$root/tests/e2e/lib.sh"
e2e_start_x
e2e_start_wm
e2e_start_program "$work/puzzle.blg"
total=$(echo "$runs" | wc -l)
echo "$runs" | head -n $((total / 2)) | while read -r x y count; do
    for _ in $(seq "$count"); do click_cell "$x" "$y"; done
done
xdotool mousemove 0 0
e2e_settle
# The frame's outer rectangle on the screen.
frame=$(xwininfo -id "$E2E_WINDOW" -frame 2>/dev/null | awk '
    /Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
    /Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h "+" x "+" y}')
extents=$(frame_extents)
IFS=, read -r left right top bottom <<<"${extents:-0,0,0,0}"
read -r w h x y <<<"$(echo "$frame" | tr 'x+' '  ')"
convert "$E2E_SHOT" -crop "$((w + left + right))x$((h + top + bottom))+$((x - left))+$((y - top))" +repage \
    -strip "$out/window.png"
e2e_cleanup

"$build/ui/kovra" --export "$work/sheet.pdf" "$work/puzzle.blg"
pdftoppm -png -r 50 -singlefile "$work/sheet.pdf" "$work/sheet"
convert "$work/sheet.png" -strip "$out/sheet.png"
"$root/tools/technique-pictures.sh" "$build" "$out"
echo "pictures written to $out"
