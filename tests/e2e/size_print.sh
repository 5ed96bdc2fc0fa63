#!/usr/bin/env bash
# Enter on the size dialog's focused ｷｬﾝｾﾙ cancels; the size dialog changes the board to 12 x 12
# and the window follows; printing through the real print dialog to a PDF file gives one page
# with the circles in their places.
. "$(dirname "$0")/lib.sh"
e2e_start

click_cell 2 2
focus_main
window_key alt+s
focus_dialog '^サイズ変更$'
type_text 12
window_key Tab Tab Tab  # height, OK, ｷｬﾝｾﾙ
window_key Return
e2e_settle
xdotool search --onlyvisible --name '^サイズ変更$' >/dev/null 2>&1 && fail "Enter on ｷｬﾝｾﾙ left the dialog open"
[ "$(window_size)" = "483x413" ] || fail "window size after Enter on ｷｬﾝｾﾙ is $(window_size)"
expect_cell 2 2 $(atlas_island 1)

focus_main
window_key alt+s        # "ｻｲｽﾞ変更(&S)"
focus_dialog '^サイズ変更$'
type_text 12            # the width box has the focus and its text selected
window_key Tab
type_text 12
window_key Return
e2e_settle

W=12
[ "$(window_size)" = "564x479" ] || fail "window size after 12 x 12 is $(window_size)"
expect_cell 12 12 $ATLAS_EMPTY_CREATE
expect_panel $W "$ATLAS_CLEAR_ALL" "$ATLAS_TO_SOLVE" "$ATLAS_LABEL_CREATE"
expect_picture $((27 * W + 58)) 77 28 27 28 190 "palette strip below the highlight"

click_cell 1 1
click_cell 3 1
expect_cell 3 1 $(atlas_island 1)

focus_main
window_key ctrl+p
focus_dialog '印刷'
window_key Return       # the dialog offers a PDF file in the home folder
pdf="$E2E_OUT/print.pdf"
# Written in place, the file is whole once its trailer reads.
e2e_poll eval 'pdfinfo "$pdf" >/dev/null 2>&1' || { fail "no PDF was printed"; e2e_finish; }
pages=$(pdfinfo "$pdf" | awk '/^Pages:/ {print $2}')
[ "$pages" = 1 ] || fail "the PDF has $pages pages"

# At 254 dots per inch a pixel is 0.1 mm. Cell (x, 1) spans x 100 + 100x .. 200 + 100x and
# y 400 .. 500 of the printable area; the PDF's printable area starts 10 points (35 px) in.
pdftoppm -r 254 -png -singlefile "$pdf" "$E2E_OUT/page"
ink_box() {  # ink bounding box "WxH+X+Y" of a region, in page pixels
    convert "$E2E_OUT/page.png" -crop "$1" +repage -colorspace gray -threshold 50% -negate -trim \
        -format '%wx%h%X%Y' info: 2>/dev/null
}
for x in 1 3; do
    left=$((100 + 100 * x + 35))
    box=$(ink_box "160x160+$((left - 30))+$((400 + 35 - 30))")
    case "$box" in
        10[0-3]x10[0-3]+2[8-9]+2[8-9] | 10[0-3]x10[0-3]+3[0-2]+3[0-2] | 10[0-3]x10[0-3]+2[8-9]+3[0-2] | 10[0-3]x10[0-3]+3[0-2]+2[8-9]) ;;
        *) fail "circle of cell ($x, 1): ink box $box, want about 101x101+30+30" ;;
    esac
done
# Nothing printed where no island is: cell (2, 1) between them.
box=$(ink_box "90x90+$((300 + 35 + 5))+$((400 + 35 + 5))")
case "$box" in "" | 0x0* | 1x1-1-1) ;; *) fail "ink in empty cell (2, 1): $box" ;; esac

e2e_finish
