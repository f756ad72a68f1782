#!/bin/sh
# Run by hand (not by CTest): starts the real program under Xvfb, with openbox
# as the window manager, connects it through the pipe to a simulated board
# carrying the one-channel KXL40519's board (a single-phase KXL40531 board) at
# position 2, and takes a screenshot of the board page; then opens the applet
# the scan bound to the board by a click on the board's picture and takes a
# screenshot of its window.
#   tests/app/l519_under_xvfb.sh [build-directory] [output-directory]
set -e
BUILD=$(readlink -f "${1:-build}")
OUT=$(readlink -f "${2:-/tmp/l519}")
mkdir -p "$OUT"
. "$(dirname "$(readlink -f "$0")")/xvfb_session.sh"
start_session 1600x1000 --board kxl40531single:2
# A window manager takes over the windows already shown when it starts.
openbox >/dev/null 2>&1 &
WMPID=$!
trap 'kill $WMPID $APID $SPID $XPID 2>/dev/null; rm -rf "$WORK"' EXIT
sleep 2
main_window_over_screen
open_board 3
import -window root "$OUT/l519-board-page.png"
# The daughter board's picture, at position 2 of the Lumatrix EVK board.
click 343 214 3
import -window root "$OUT/l519-window.png"
echo "screenshots in $OUT"
