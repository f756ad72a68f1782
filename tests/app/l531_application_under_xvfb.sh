#!/bin/sh
# Run by hand (not by CTest): starts the real program under Xvfb, connects it
# through the pipe to a simulated board with one KXL40531 daughter board at
# position 2, opens its applet by a click on its board, then through the pipe
# sets channel 1's peak register to range 2, threshold 200 and both off-time
# codes (channel 1: 12, channel 2: 5), writes them, and takes a screenshot of
# the Application page with the side panels.
#   tests/app/l531_application_under_xvfb.sh [build-directory] [screenshot.png]
set -e
BUILD=$(readlink -f "${1:-build}")
SHOT=$(readlink -f "${2:-/tmp/l531-application.png}")
. "$(dirname "$(readlink -f "$0")")/xvfb_session.sh"
start_session 1920x1200 --board kxl40531:2
open_board
# A click on the daughter board's picture opens its applet.
click 340 175 2
echo "peak: $(pipe "set\tSpiBuck531_0.REG01L531[]\ti712\nrun\tSpiBuck531_0.WriteREG01L531\ts\n")"
echo "ripple: $(pipe "set\tSpiBuck531_0.REG03L531[]\ti389\nrun\tSpiBuck531_0.WriteREG03L531\ts\n")"
echo "currents: $(pipe "get\tSpiBuck531_0.IPEAK1L531\nget\tSpiBuck531_0.IRIPPLE1L531\nget\tSpiBuck531_0.IAVERAGE1L531\n")"
sleep 1
import -window root "$SHOT"
echo "screenshot in $SHOT"
