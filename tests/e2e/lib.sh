# End-to-end harness: the real program in its own Xvfb, driven with xdotool, checked on
# screenshots. A case script sources this file, calls e2e_start, then drives and checks.
# Coordinates given to view_* helpers are view pixels (scrolled to 0, 0).
set -eu

E2E_KOVRA=${E2E_KOVRA:?path of the kovra binary}
E2E_OUT=${E2E_OUT:-$(mktemp -d)}
E2E_FAILS=0
E2E_SHOT="$E2E_OUT/shot.png"
# Where the view is scrolled to (view_scroll_corner sets it).
E2E_SCROLL_X=0
E2E_SCROLL_Y=0
# How long a wait for what the program or the X server does may take: long enough for a machine
# so busy that a paint takes seconds. Every wait ends as soon as what it waits for is there.
E2E_PATIENCE=${E2E_PATIENCE:-60}

# e2e_poll CMD...: runs CMD every tenth of a second until it succeeds; fails after E2E_PATIENCE.
e2e_poll() {
    local deadline=$((SECONDS + E2E_PATIENCE))
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

e2e_cleanup() {
    local pid
    for pid in "${E2E_APP_PID:-}" "${E2E_XEV_PID:-}" "${E2E_WM_PID:-}" "${E2E_XVFB_PID:-}"; do
        [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
}
trap e2e_cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    E2E_FAILS=$((E2E_FAILS + 1))
}

# Starts a private X server and the program (extra arguments go to the program).
e2e_start() {
    e2e_start_x
    e2e_start_program "$@"
}

# A private X server, without a window manager.
e2e_start_x() {
    local fifo="$E2E_OUT/displayfd"
    rm -f "$fifo" && mkfifo "$fifo"
    # -noreset: by default the server resets when its last client leaves, and a client that
    # connects during the reset (the program right after the xprop below) is turned away.
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$fifo" >"$E2E_OUT/xvfb.log" 2>&1 &
    E2E_XVFB_PID=$!
    local number
    read -r number <"$fifo"
    export DISPLAY=":$number"
    export QT_QPA_PLATFORM=xcb
    # Other X servers may come and go on this machine: make sure this one answers.
    e2e_poll eval 'xprop -root >/dev/null 2>&1' && return 0
    echo "the X server on $DISPLAY does not answer" >&2
    cat "$E2E_OUT/xvfb.log" >&2
    exit 1
}

# A window manager on it (frames with borders, a close box, Alt+F4, maximising); returns once
# it has taken over the screen.
e2e_start_wm() {
    HOME="$E2E_OUT" openbox >"$E2E_OUT/wm.log" 2>&1 &
    E2E_WM_PID=$!
    e2e_poll eval "xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'" && return 0
    echo "the window manager never started" >&2
    cat "$E2E_OUT/wm.log" >&2
    exit 1
}

# Records from now on what the X server does with top-level windows (created, mapped, resized);
# e2e_mapped_sizes reads it without a window manager, e2e_framed_sizes under one.
e2e_watch_windows() {
    xev -root -event substructure -event property >"$E2E_OUT/xev.log" 2>&1 &
    E2E_XEV_PID=$!
    # Listening once it reports a change made after it started.
    local mark="_KOVRA_E2E_$RANDOM"
    e2e_poll eval "xprop -root -f $mark 8s -set $mark 1; grep -q '$mark' '$E2E_OUT/xev.log'" ||
        { echo "xev never started listening" >&2; exit 1; }
}

# Sizes from the event log, one a line: the size it was mapped with, then every size it was
# given after that; of the main window itself, or ("frame") of the frame a window manager put
# around it.
e2e_sizes_in_log() {
    awk -v id="$(printf '0x%x' "$E2E_WINDOW")" -v of="$1" '
        BEGIN { if (of != "frame") watched = id }
        /^[A-Za-z]+ event,/ { kind = $1; next }
        of == "frame" && kind == "ReparentNotify" && index($0, "window " id ",") && match($0, /parent 0x[0-9a-f]+/) {
            watched = substr($0, RSTART + 7, RLENGTH - 7); mapped = 0; next
        }
        watched != "" && index($0, "window " watched ",") {
            if (match($0, /width [0-9]+, height [0-9]+/)) {
                split(substr($0, RSTART, RLENGTH), f, /[ ,]+/)
                size = f[2] "x" f[4]
            }
            if (kind == "MapNotify") mapped = 1
            if (mapped && (kind == "MapNotify" || kind == "ConfigureNotify")) print size
        }' "$E2E_OUT/xev.log"
}

# The main window's sizes on the screen.
e2e_mapped_sizes() { e2e_sizes_in_log window; }

# Under a window manager: the outer sizes of the frame around the main window.
e2e_framed_sizes() { e2e_sizes_in_log frame; }

# The program on the running X server (extra arguments go to the program); returns once its
# main window shows.
e2e_start_program() {
    local attempt
    for attempt in 1 2; do
        # Files the program or its dialogs write by default (print.pdf), and what it remembers,
        # land in the case's folder.
        HOME="$E2E_OUT" XDG_CONFIG_HOME="$E2E_OUT/.config" "$E2E_KOVRA" "$@" >"$E2E_OUT/kovra.log" 2>&1 &
        E2E_APP_PID=$!
        E2E_WINDOW=""
        e2e_main_window_or_end() {
            E2E_WINDOW=$(xdotool search --name ' - 解答ツール$' 2>/dev/null | head -n 1) || true
            [ -n "$E2E_WINDOW" ] || ! kill -0 "$E2E_APP_PID" 2>/dev/null
        }
        e2e_poll e2e_main_window_or_end || true
        [ -n "$E2E_WINDOW" ] && break
        # A refused connection is the X server's passing state, not the program's fault: once more.
        grep -q 'could not connect to display' "$E2E_OUT/kovra.log" || break
        wait "$E2E_APP_PID" 2>/dev/null || true
        sleep 0.5
    done
    if [ -z "$E2E_WINDOW" ]; then
        echo "the main window never appeared" >&2
        cat "$E2E_OUT/kovra.log" >&2
        [ -n "${E2E_XVFB_PID:-}" ] && { echo "the X server's log:" >&2; cat "$E2E_OUT/xvfb.log" >&2; }
        exit 1
    fi
    e2e_settle
}

# Waits until two screenshots in a row agree, so paints and resizes have landed. (A check that
# then finds the screen other than it wants looks again, up to E2E_PATIENCE: a paint that has not
# come yet on a busy machine is waited for, not taken for a fault.)
e2e_settle() {
    local previous="" current deadline=$((SECONDS + E2E_PATIENCE))
    while [ "$SECONDS" -lt "$deadline" ]; do
        sleep 0.1
        import -window root "$E2E_SHOT"
        current=$(md5sum <"$E2E_SHOT")
        [ "$current" = "$previous" ] && break
        previous=$current
    done
    # Scrolled, the view's corner need not be teal; it stays where it was on the screen.
    [ "$E2E_SCROLL_X,$E2E_SCROLL_Y" = 0,0 ] && e2e_locate_view
    return 0
}

# Waits for the program to end; fails when it is still running after E2E_PATIENCE.
e2e_expect_exit() {
    e2e_program_ended() {
        case "$(ps -o stat= -p "$E2E_APP_PID" 2>/dev/null || true)" in "" | Z*) return 0 ;; esac
        return 1
    }
    if e2e_poll e2e_program_ended; then
        wait "$E2E_APP_PID" 2>/dev/null || true
        E2E_APP_PID=""
        return 0
    fi
    fail "${1:-the program} is still running"
}

# Fails when the program has ended or its main window is gone.
e2e_expect_running() {
    local state
    state=$(ps -o stat= -p "$E2E_APP_PID" 2>/dev/null || true)
    case "$state" in "" | Z*) fail "${1:-the program} has ended"; return ;; esac
    xdotool search --onlyvisible --name ' - 解答ツール$' >/dev/null 2>&1 || fail "${1:-the main window} is gone"
}

# Keyboard input goes to the focused window; without a window manager, we focus it ourselves.
focus_main() { xdotool windowfocus --sync "$E2E_WINDOW" 2>/dev/null || true; }
# focus_dialog NAME: waits for a top-level window whose caption matches NAME and focuses it.
# (Keys sent after the focus came reach the window after it: the X server keeps their order.)
focus_dialog() {
    local id=""
    e2e_dialog_shown() {
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | grep -v "^$E2E_WINDOW\$" | head -n 1) || true
        [ -n "$id" ]
    }
    e2e_poll e2e_dialog_shown "$1" || { fail "no window '$1' appeared"; return 1; }
    xdotool windowfocus --sync "$id" 2>/dev/null || true
}

# The windows of the program on the screen, menus included, one id a line.
e2e_program_windows() { xdotool search --onlyvisible --pid "$E2E_APP_PID" 2>/dev/null || true; }

# open_menu KEY: a menu of the main window by its key; returns once the menu shows.
open_menu() {
    local before
    before=$(e2e_program_windows | wc -l)
    window_key "$1"
    e2e_poll eval '[ "$(e2e_program_windows | wc -l)" -gt "'"$before"'" ]' || fail "no menu came for $1"
}
window_key() { xdotool key --delay 30 "$@"; }
type_text() { xdotool type --delay 30 "$1"; }

window_name() { xdotool getwindowname "$E2E_WINDOW"; }
window_size() { xdotool getwindowgeometry "$E2E_WINDOW" | awk '/Geometry:/ {print $2}'; }
# The client area's top-left corner on the screen (xdotool counts a window manager's frame twice).
window_origin() {
    xwininfo -id "$E2E_WINDOW" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4} END {print x "," y}'
}
# The decorations a window manager puts around the main window: "left,right,top,bottom".
frame_extents() {
    xprop -id "$E2E_WINDOW" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ' '
}
# The outer size of the main window, decorations included, as "WxH".
frame_size() {
    local size extents l r t b
    size=$(window_size)
    extents=$(frame_extents)
    IFS=, read -r l r t b <<<"${extents:-0,0,0,0}"
    echo "$((${size%x*} + l + r))x$((${size#*x} + t + b))"
}

# Screen pixel as "r,g,b".
# (Read from the screenshot's raw pixels, converted once per screenshot: 1024 x 768, 3 bytes each.)
screen_pixel() {
    local raw="$E2E_OUT/shot.rgb"
    [ "$raw" -nt "$E2E_SHOT" ] || convert "$E2E_SHOT" -depth 8 "rgb:$raw"
    od -An -tu1 -N3 -j $((($2 * 1024 + $1) * 3)) "$raw" | awk '{print $1 "," $2 "," $3}'
}

# The view starts at the first teal row below the menu bar (its top band is teal).
e2e_locate_view() {
    local origin x y
    origin=$(window_origin)
    x=${origin%,*}
    y=${origin#*,}
    E2E_VIEW_X=$x
    E2E_VIEW_Y=""
    for dy in $(seq 0 80); do
        if [ "$(screen_pixel $((x + 3)) $((y + dy)))" = "0,128,128" ]; then
            E2E_VIEW_Y=$((y + dy))
            break
        fi
    done
    [ -n "$E2E_VIEW_Y" ] || { fail "no teal view below the menu bar"; E2E_VIEW_Y=$y; }
}

view_pixel() { screen_pixel $((E2E_VIEW_X + $1 - E2E_SCROLL_X)) $((E2E_VIEW_Y + $2 - E2E_SCROLL_Y)); }

# The size the view shows of itself (the window's client area less the menu bar and the scroll
# bars), from the teal bands at scroll position (0, 0): the top band reaches the view's right
# edge, the left margin its bottom edge. Sets E2E_VIEW_W and E2E_VIEW_H.
e2e_measure_view() {
    local size last
    size=$(window_size)
    last=$(convert "$E2E_SHOT" -crop "${size%x*}x1+$E2E_VIEW_X+$((E2E_VIEW_Y + 10))" -depth 8 txt:- |
        awk -F'[,:]' '/\(0,128,128/ {x = $1} END {print x}')
    E2E_VIEW_W=$((last + 1))
    last=$(convert "$E2E_SHOT" -crop "1x$((${size#*x} - E2E_VIEW_Y + $(window_origin | cut -d, -f2)))+$((E2E_VIEW_X + 3))+$E2E_VIEW_Y" \
        -depth 8 txt:- | awk -F'[,:]' '/\(0,128,128/ {y = $2} END {print y}')
    E2E_VIEW_H=$((last + 1))
}

# view_scroll_corner W H CORNER: scrolls a W x H board's view with the mouse wheel to a corner
# (tl, tr, bl or br) and sets E2E_SCROLL_X and E2E_SCROLL_Y to match (e2e_measure_view first).
view_scroll_corner() {
    local w=$1 h=$2 corner=$3 tall
    tall=$((27 * h + 120))
    [ "$tall" -gt 310 ] || tall=310
    pointer_to $((E2E_VIEW_X + E2E_VIEW_W / 2)) $((E2E_VIEW_Y + E2E_VIEW_H / 2))
    case "$corner" in
        t?) xdotool click --repeat 60 --delay 5 4; E2E_SCROLL_Y=0 ;;
        b?) xdotool click --repeat 60 --delay 5 5; E2E_SCROLL_Y=$((tall - E2E_VIEW_H)) ;;
    esac
    case "$corner" in
        ?l) xdotool click --repeat 60 --delay 5 6; E2E_SCROLL_X=0 ;;
        ?r) xdotool click --repeat 60 --delay 5 7; E2E_SCROLL_X=$((27 * w + 220 - E2E_VIEW_W)) ;;
    esac
    e2e_settle
}

# A fresh screenshot, for a check that looks again.
e2e_shoot_again() {
    sleep 0.1
    import -window root "$E2E_SHOT"
}

# expect_view_pixel X Y R,G,B [what]
expect_view_pixel() {
    local got deadline=$((SECONDS + E2E_PATIENCE))
    while got=$(view_pixel "$1" "$2") && [ "$got" != "$3" ] && [ "$SECONDS" -lt "$deadline" ]; do
        e2e_shoot_again
    done
    [ "$got" = "$3" ] || fail "${4:-pixel} at view ($1, $2): want $3, got $got"
}

E2E_ATLAS=${E2E_ATLAS:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../../res" && pwd)/atlas.bmp}

# expect_picture VX VY SX SY W H [what]: the view shows the atlas rectangle (SX, SY, W x H) at
# view (VX, VY), pixel for pixel.
expect_picture() {
    local differing deadline=$((SECONDS + E2E_PATIENCE))
    while :; do
        differing=$(picture_difference "$@")
        [ "$differing" != "0" ] && [ "$SECONDS" -lt "$deadline" ] || break
        e2e_shoot_again
    done
    [ "$differing" = "0" ] || fail "${7:-picture} at view ($1, $2): $differing pixels differ from atlas ($3, $4, $5 x $6)"
}
# picture_difference VX VY SX SY W H: how many pixels of the screenshot differ there from the atlas.
picture_difference() {
    convert "$E2E_SHOT" -crop "$5x$6+$((E2E_VIEW_X + $1 - E2E_SCROLL_X))+$((E2E_VIEW_Y + $2 - E2E_SCROLL_Y))" +repage \
        "$E2E_OUT/screen-part.png"
    convert "$E2E_ATLAS" -crop "$5x$6+$3+$4" +repage "$E2E_OUT/atlas-part.png"
    compare -metric AE "$E2E_OUT/screen-part.png" "$E2E_OUT/atlas-part.png" null: 2>&1 || true
}

# Atlas rectangles, as "SX SY W H".
ATLAS_EMPTY_CREATE="0 0 27 27"
ATLAS_EMPTY_SOLVE="0 28 27 27"
ATLAS_H1="0 56 27 27"
ATLAS_H2="0 84 27 27"
ATLAS_V1="0 112 27 27"
ATLAS_V2="0 140 27 27"
ATLAS_TO_SOLVE="84 0 101 35"
ATLAS_TO_CREATE="84 35 101 35"
ATLAS_BACK_TO_START="84 70 101 35"
ATLAS_CLEAR_ALL="84 105 101 35"
ATLAS_BACK_ONE="84 140 101 35"
ATLAS_AUTO_SOLVE="84 175 101 35"
ATLAS_LABEL_CREATE="84 211 101 22"
ATLAS_LABEL_SOLVE="84 234 101 22"
ATLAS_TITLE="0 257 150 21"
atlas_island() { echo "186 $((27 * $1 - 26)) 26 26"; }
atlas_done_island() { echo "214 $((27 * $1 - 26)) 26 26"; }

# Layout of a W-wide board: cell corners and the panel.
cell_x() { echo $((25 + 27 * ($1 - 1))); }
cell_y() { echo $((50 + 27 * ($1 - 1))); }
# expect_cell X Y PICTURE... : the square of cell (X, Y) shows a picture (islands sit one in).
expect_cell() {
    local x=$1 y=$2
    shift 2
    local sx sy
    sx=$(cell_x "$x")
    sy=$(cell_y "$y")
    if [ "$3" = 26 ]; then
        expect_picture $((sx + 1)) $((sy + 1)) "$@" "cell ($x, $y)"
    else
        expect_picture "$sx" "$sy" "$@" "cell ($x, $y)"
    fi
}
# expect_panel W UPPER LOWER LABEL
expect_panel() {
    local left=$((27 * $1 + 113))
    # shellcheck disable=SC2086
    expect_picture $left 150 $2 "upper button"
    # shellcheck disable=SC2086
    expect_picture $left 210 $3 "lower button"
    # shellcheck disable=SC2086
    expect_picture $left 90 $4 "mode label"
}
# click_cell X Y [BUTTON], click_palette N W, click_upper W, click_lower W
click_cell() { view_click "${3:-1}" $(($(cell_x "$1") + 13)) $(($(cell_y "$2") + 13)); }
click_palette() { view_click 1 $((27 * $2 + 58 + 13)) $((50 + 27 * ($1 - 1) + 13)); }
click_upper() { view_click 1 $((27 * $1 + 113 + 50)) 167; }
click_lower() { view_click 1 $((27 * $1 + 113 + 50)) 227; }

# pointer_to X Y: moves the pointer to a screen pixel and returns once it is there. (--sync waits
# for the pointer to move, which it never does when it is there already.)
pointer_to() {
    [ "$(xdotool getmouselocation | awk '{print $1, $2}')" = "x:$1 y:$2" ] || xdotool mousemove --sync "$1" "$2"
}

# view_click BUTTON X Y: press and release at a view pixel (1 left, 3 right).
view_click() {
    pointer_to $((E2E_VIEW_X + $2)) $((E2E_VIEW_Y + $3))
    xdotool click "$1"
    e2e_settle
}

# tools_item KEY: opens the ﾂｰﾙ menu and chooses the item with that mnemonic.
tools_item() {
    focus_main
    open_menu alt+t
    window_key "$1"
}

# save_as NAME: the save command through its dialog; waits for the file.
save_as() {
    focus_main
    window_key ctrl+s
    focus_dialog '^名前を付けて保存$'
    type_text "$E2E_OUT/$1"
    window_key Return
    e2e_poll test -s "$E2E_OUT/$1" || fail "$1 was not saved"
    e2e_settle
}

# restart FILE: the program once more, with FILE named on its command line.
restart() {
    kill "$E2E_APP_PID" 2>/dev/null || true
    wait "$E2E_APP_PID" 2>/dev/null || true
    e2e_start_program "$1"
}

# Ends the case: keeps the last screenshot for a look and reports.
e2e_finish() {
    local keep="${E2E_KEEP:-}"
    [ -n "$keep" ] && cp "$E2E_SHOT" "$keep"
    if [ "$E2E_FAILS" -gt 0 ]; then
        echo "$E2E_FAILS check(s) failed; screenshot: $E2E_SHOT" >&2
        exit 1
    fi
    echo "ok"
}
