#!/bin/sh
# Run by hand (not by CTest): starts the real program under Xvfb, connects it
# through the pipe to a simulated board with one KXL40574 daughter board at
# position 3, opens the KXL40574 applet from the Application menu (found by
# its title) and takes a screenshot of its Application page.
#   tests/app/l574_application_under_xvfb.sh [build-directory] [screenshot.png]
set -e
BUILD=$(readlink -f "${1:-build}")
SHOT=$(readlink -f "${2:-/tmp/l574-application.png}")
. "$(dirname "$(readlink -f "$0")")/xvfb_session.sh"
start_session 1920x1200 --board kxl40574:3
open_board
open_applet KXL40574
sleep 1
import -window root "$SHOT"
echo "screenshot in $SHOT"
