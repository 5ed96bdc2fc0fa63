#!/usr/bin/env bash
# The export from docs/window.md on a machine with no display: a sheet of two puzzles as a PDF. Then
# the PNG of a puzzle against a screenshot of the real window opened with the same file.
. "$(dirname "$0")/lib.sh"
data="$(cd "$(dirname "$0")/data" && pwd)"
cp "$data/half-solved-9x9.blg" "$E2E_OUT/a.blg"
cp "$data/inconsistent-9x9.blg" "$E2E_OUT/b.blg"
cd "$E2E_OUT"

status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$E2E_KOVRA" --export sheet.pdf a.blg b.blg || status=$?
[ "$status" = 0 ] || fail "the export exited $status"
[ -s sheet.pdf ] || { fail "no sheet.pdf"; e2e_finish; }
pages=$(pdfinfo sheet.pdf | awk '/^Pages:/ {print $2}')
[ "$pages" = 2 ] || fail "sheet.pdf has $pages pages"

# At 254 dots per inch a pixel is 0.1 mm; the printable area starts 10 points (35 px) in. Both
# puzzles have an island in cell (1, 1): left 200, top 400, a circle 100 across.
pdftoppm -r 254 -W 700 -H 700 -png sheet.pdf page
ink() {  # ink PAGE X Y: whether the page has ink within a pixel of page unit (X, Y)
    [ "$(convert "page-$1.png" -crop "3x3+$(($2 + 34))+$(($3 + 34))" -colorspace gray -format '%[fx:minima<0.5]' info:)" = 1 ]
}
for page in 1 2; do
    ink $page 250 400 || fail "page $page: no circle top at (250, 400)"
    ink $page 250 500 || fail "page $page: no circle bottom at (250, 500)"
    ink $page 200 450 || fail "page $page: no circle left at (200, 450)"
    if ink $page 210 410; then fail "page $page: ink outside the circle at (210, 410)"; fi
done

# The picture of the board is what the window shows, pixel for pixel (status text included).
env -u DISPLAY "$E2E_KOVRA" --export b.png b.blg || fail "the PNG export failed"
e2e_start b.blg
convert "$E2E_SHOT" -crop "463x363+$E2E_VIEW_X+$E2E_VIEW_Y" +repage shown.png
differing=$(compare -metric AE b.png shown.png null: 2>&1 || true)
[ "$differing" = 0 ] || fail "the PNG differs from the window in $differing pixels"

e2e_finish
