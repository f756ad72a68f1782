#!/bin/sh
# Run by hand (not by CTest): starts the real program under Xvfb against a
# simulated board with one boost board at position 4 (its chip on SPI 5),
# connects through the pipe (the board's applet resumes: parts read, booster
# started) and takes a screenshot of the applet's "Application" page (needs
# Xvfb, xdotool and imagemagick's import).
#   tests/app/l517_application_under_xvfb.sh [build-directory] [kxl40517|kxl40516] [screenshot.png]
set -e
BUILD=$(readlink -f "${1:-build}")
BOARD=${2:-kxl40517}
SHOT=$(readlink -f "${3:-/tmp/$BOARD-application.png}")
. "$(dirname "$(readlink -f "$0")")/xvfb_session.sh"
start_session 1920x1200 --board "$BOARD:4"
echo "open: $(pipe "run\topen\ts$PTY\n")"
sleep 3
WIN=$(xdotool search --name "Corvane Lumatrix" | head -1)
xdotool windowmove --sync "$WIN" 0 0 windowsize --sync "$WIN" 1920 1200
xdotool windowactivate --sync "$WIN" 2>/dev/null || true
sleep 1
# A click on the daughter board's picture opens its applet.
xdotool mousemove 690 190 click 1
sleep 2
import -window root "$SHOT"
echo "screenshot in $SHOT"
