#!/bin/sh
# Run by hand (not by CTest): the views a reviewer checks, taken under Xvfb at
# 1366 x 768 with openbox as the window manager (the main window maximised by
# it), each against a simulated board of its own:
#   otp-question.png    the KXL40552 control-register page with "2. OTP Zap"
#                       chosen in OTP_OPERATION and Write clicked: the question
#                       that comes up (it is then answered No with Escape;
#                       OTP is never programmed)
#   l552-open.png       the KXL40552 window at open, after the connect and scan
#   l552-after-adc.png  the same after a click on "Read ADC All"
#   l573-open.png       the KXL40573 window at open, after the connect and scan
#   l573-after-adc.png  the same after a click on "Read ADC All"
#   l574-right.png      the KXL40574 window over the work area, scrolled to its
#   l589-right.png      right and bottom ends; the same for the KXL40589
#   board-page-l519.png the board page with the one-channel KXL40519 board
#   otp-zap-button.png  the KXL40552 control-register page scrolled to its end
#                       and its "OTP ZAP" button clicked: the question that
#                       comes up (answered No with Escape as above)
#   l537-open.png       the KXL40537 window at open, after the connect and scan
#   l537-bottom.png     the same scrolled to its bottom end (Temp Junction)
#   l589-open.png       the KXL40589 window at open: its Application page (its
#                       losses are in l589-right.png)
#   l568-open.png       the KXL40568 window at open, after the connect and scan
#   l568-right.png      the same scrolled to its right end (the channels'
#   l568-right-bottom.png  frequency and losses), then to its bottom end
# No "SPI write failed!" box: the simulated board takes no argument that makes
# its chip refuse a write.
#   tests/app/review_views_under_xvfb.sh [build-directory] [output-directory]
# Needs Xvfb, openbox, xdotool, xprop, python3 and imagemagick's import.
set -e
BUILD=$(readlink -f "${1:-build}")
OUT=$(readlink -f "${2:-/tmp/review-views}")
SIZE=1366x768
mkdir -p "$OUT"
. "$(dirname "$(readlink -f "$0")")/xvfb_session.sh"

WIDTH=${SIZE%x*}
HEIGHT=${SIZE#*x}
# start_session makes its scratch directory the temporary directory: each
# session starts again from the one this script was given.
OWN_TMPDIR=${TMPDIR:-/tmp}

# An applet window opened by open_applet (which hides the board page on its
# way through the Application menu) is the only one shown: it takes the work
# area's top-left corner, and a form larger than the work area gets a window
# as large as the area. Its form then starts at FORM_X, FORM_Y on the screen.
FORM_X=4
FORM_Y=61
# Such a window's scroll bars, along the right and bottom edges of the work
# area (the status bar takes the screen's last 27 rows).
VBAR_X=$((WIDTH - 10))
HBAR_Y=$((HEIGHT - 39))
# The KXL40552's window is narrower than the work area: its vertical scroll
# bar runs along its own right edge.
L552_VBAR_X=1139
# So is the KXL40537's.
L537_VBAR_X=1023

session() {
    export TMPDIR="$OWN_TMPDIR"
    start_session "$SIZE" "$@"
    # A window manager takes over the windows already shown when it starts.
    openbox >/dev/null 2>&1 &
    WMPID=$!
    trap end_session EXIT
    sleep 2
    main_window_maximised
    open_board 4
}

end_session() {
    kill $WMPID $APID $SPID $XPID 2>/dev/null || true
    wait $WMPID $APID $SPID $XPID 2>/dev/null || true
    WMPID= APID= SPID= XPID=
    rm -rf "$WORK"
}

# The program shows its main window maximised; should the window manager not
# have taken that over, a double click on the title bar maximises it.
main_window_maximised() {
    WIN=$(xdotool search --name "Corvane Lumatrix" | head -1)
    if ! xprop -id "$WIN" _NET_WM_STATE | grep -q MAXIMIZED_HORZ; then
        xdotool windowmove --sync "$WIN" 0 0
        xdotool mousemove $((WIDTH / 2)) 8 click --repeat 2 --delay 100 1
        sleep 1
    fi
    xprop -id "$WIN" _NET_WM_STATE | grep -q MAXIMIZED_HORZ ||
        echo "warning: the main window is not maximised" >&2
}

shot() {
    import -window root "$OUT/$1"
    echo "$1"
}

# A checksum of the screen's pixels, to see whether a step changed anything.
screen_sum() {
    import -window root -depth 8 rgb:- | md5sum
}

click_form() {
    click $((FORM_X + $1)) $((FORM_Y + $2)) "${3:-1}"
}

# Clicks the form's "Read ADC All" button (its place in the form given) and
# waits for the read-outs.
read_adc_all() {
    _before=$(screen_sum)
    click_form "$1" "$2" 4
    [ "$(screen_sum)" != "$_before" ] || echo "warning: nothing changed after Read ADC All" >&2
}

# Whether a scroll bar runs through X,Y: along it (vertical or horizontal,
# the first argument) every pixel is a light grey, in at least two shades
# (groove and handle). A form's controls or a plain background do not pass.
is_scroll_bar() {
    import -window root -depth 8 rgb:- | "$PYTHON" -c '
import sys
along, x, y, w, h = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
data = sys.stdin.buffer.read()
points = [(x, v) for v in range(90, h - 90)] if along == "v" else [(v, y) for v in range(40, w - 40)]
shades = {}
for px, py in points:
    r, g, b = data[3 * (py * w + px):3 * (py * w + px) + 3]
    if not (r == g == b and r >= 0xb0):
        sys.exit(1)
    shades[r] = shades.get(r, 0) + 1
sys.exit(0 if sum(1 for n in shades.values() if n >= 20) >= 2 else 1)
' "$1" "$2" "$3" "$WIDTH" "$HEIGHT"
}

# Turns the mouse wheel over the scroll bar at X,Y until the view stops
# moving: its end, wherever that is. The wheel is never turned over anything
# but a scroll bar, where it could change a control's value instead.
scroll_to_end() {
    if ! is_scroll_bar "$1" "$2" "$3"; then
        echo "warning: no scroll bar at $2,$3: not scrolled" >&2
        return 0
    fi
    _last=
    for _ in $(seq 40); do
        xdotool mousemove "$2" "$3" click --repeat 10 --delay 30 5
        sleep 0.5
        _now=$(screen_sum)
        [ "$_now" = "$_last" ] && return 0
        _last=$_now
    done
    echo "warning: the view still moved after 400 wheel steps" >&2
}

visible_windows() {
    xdotool search --onlyvisible --name '.' 2>/dev/null | sort
}

# Clicks at X,Y, takes the question box that comes up as NAME and answers it
# No: Escape, or the No button's key should Escape not close it. Nothing here
# ever answers Yes. Stops the script when no box comes up or none closes.
answered_no() {
    _windows=$(visible_windows)
    click "$2" "$3" 0
    BOX=
    for _ in $(seq 20); do
        sleep 0.5
        BOX=$(visible_windows | grep -vxF "$_windows" | tail -1) || true
        [ -n "$BOX" ] && break
    done
    if [ -z "$BOX" ]; then
        shot "no-question-for-$1"
        echo "no question came up for $1: see no-question-for-$1" >&2
        exit 1
    fi
    sleep 1
    echo "question: $(xdotool getwindowname "$BOX")"
    shot "$1"
    xdotool windowfocus "$BOX" 2>/dev/null || true
    sleep 0.3
    xdotool key Escape
    sleep 1
    if visible_windows | grep -qxF "$BOX"; then
        xdotool key alt+n
        sleep 1
    fi
    if visible_windows | grep -qxF "$BOX"; then
        echo "the question of $1 did not close on Escape or Alt+N: stopped unanswered" >&2
        exit 1
    fi
}

# --- The KXL40552: at open, after Read ADC All, and the OTP zap question.
session --board kxl40552:2
open_applet KXL40552
sleep 2
shot l552-open.png
read_adc_all 150 545
shot l552-after-adc.png

# The "Control registers" tab, then OTP_OPERATION (register 0x0B) to
# "2. OTP Zap": a click opens the box's list at "0. No operation".
click 418 74 2
click 885 553
xdotool key Down Down Return
sleep 1
# The register's Write button.
answered_no otp-question.png 982 527
end_session

# --- The KXL40552's "OTP ZAP" button, at the end of the control-register
# page: the window's own scroll bar (the window is narrower than the work
# area) taken to its end.
session --board kxl40552:2
open_applet KXL40552
sleep 2
click 418 74 2
scroll_to_end v "$L552_VBAR_X" $((HEIGHT / 2))
answered_no otp-zap-button.png 681 627
end_session

# --- The KXL40573: at open and after Read ADC All.
session --board kxl40573:5
open_applet KXL40573
sleep 2
shot l573-open.png
read_adc_all 150 455
shot l573-after-adc.png
end_session

# --- The KXL40574 and KXL40589 windows over the work area, scrolled to the
# end of their right and bottom sides.
for family in l574 l589; do
    session --board kxl40${family#l}:3
    open_applet KXL40${family#l}
    sleep 2
    scroll_to_end v "$VBAR_X" $((HEIGHT / 2))
    scroll_to_end h $((WIDTH / 2)) "$HBAR_Y"
    sleep 1
    shot "$family-right.png"
    end_session
done

# --- The board page with the one-channel KXL40519 board (a single-phase
# KXL40531 board) at position 2.
session --board kxl40531single:2
sleep 1
shot board-page-l519.png
end_session

# --- The KXL40537, KXL40589 and KXL40568 windows at open, after the connect
# and scan (the KXL40589's at its Application page, where it opens).
for family in l537 l589 l568; do
    session --board kxl40${family#l}:3
    open_applet KXL40${family#l}
    sleep 2
    shot "$family-open.png"
    case $family in
    l537)
        scroll_to_end v "$L537_VBAR_X" $((HEIGHT / 2))
        shot l537-bottom.png
        ;;
    l568)
        scroll_to_end h $((WIDTH / 2)) "$HBAR_Y"
        shot l568-right.png
        scroll_to_end v "$VBAR_X" $((HEIGHT / 2))
        shot l568-right-bottom.png
        ;;
    esac
    end_session
done

echo "screenshots in $OUT"
