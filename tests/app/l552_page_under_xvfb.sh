#!/bin/sh
# Run by hand (not by CTest): starts the real program under Xvfb, connects it
# through the pipe to a simulated board with two KXL40552 daughter boards,
# opens the first KXL40552 applet by a click on its board, sets channel 1 to
# SYNC and channel 2 to SYNC REV and takes a screenshot.
#   tests/app/l552_page_under_xvfb.sh [build-directory] [screenshot.png]
set -e
BUILD=$(readlink -f "${1:-build}")
SHOT=$(readlink -f "${2:-/tmp/l552-page.png}")
. "$(dirname "$(readlink -f "$0")")/xvfb_session.sh"
start_session 1920x1200 --board kxl40552:2 --board kxl40552:9
open_board
# A click on the first daughter board's picture opens its applet.
click 340 175 2
# Channel 1 to "2. SYNC", channel 2 to "3. SYNC REV": focus each mode box
# (a click opens its list, Escape closes it) and step down.
xdotool mousemove 530 325 click 1 sleep 1 key Escape sleep 0.5 key Down Down
xdotool mousemove 530 619 click 1 sleep 1 key Escape sleep 0.5 key Down Down Down
sleep 1
import -window root "$SHOT"
echo "screenshot in $SHOT"
