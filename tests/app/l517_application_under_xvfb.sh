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
open_board 3
main_window_over_screen
sleep 1
# A click on the daughter board's picture opens its applet.
click 690 190 2
import -window root "$SHOT"
echo "screenshot in $SHOT"
