#!/bin/sh
# Run by hand (not by CTest): starts the real program under Xvfb, connects it
# through the pipe to a simulated board with one KXL40589 daughter board at
# position 3, opens the bound KXL40589 applet from the "Application" menu
# (its last entry, "0. SpiBuckBoost (KXL40589)") and takes a screenshot of
# its Application page and control panel.
#   tests/app/l589_application_under_xvfb.sh [build-directory] [screenshot.png]
set -e
BUILD=$(readlink -f "${1:-build}")
SHOT=$(readlink -f "${2:-/tmp/l589-application.png}")
. "$(dirname "$(readlink -f "$0")")/xvfb_session.sh"
start_session 1920x1200 --board kxl40589:3
open_board
# The menu bar's "Application" menu, then its seventh entry.
click 76 8
click 150 148 2
import -window root "$SHOT"
echo "screenshot in $SHOT"
