#!/bin/sh
# Run by hand (not by CTest): starts the real program under Xvfb, connects it
# through the pipe to a simulated board with one KXL40573 daughter board at
# position 5, turns channel 1's PWM on through the pipe, opens the bound
# KXL40573 applet from the "Application" menu and takes a screenshot of its
# Application page and side panel.
#   tests/app/l573_application_under_xvfb.sh [build-directory] [screenshot.png]
set -e
BUILD=$(readlink -f "${1:-build}")
SHOT=$(readlink -f "${2:-/tmp/l573-application.png}")
. "$(dirname "$(readlink -f "$0")")/xvfb_session.sh"
start_session 1920x1200 --board kxl40573:5
open_board
echo "PWM1: $(pipe "set\tSpiBuck573_0.PWM1L573\ti1\n")"
# The menu bar's "Application" menu, then its seventh entry (the KXL40573).
click 76 8
click 150 148 2
import -window root "$SHOT"
echo "screenshot in $SHOT"
