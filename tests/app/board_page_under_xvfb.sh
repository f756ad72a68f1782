#!/bin/sh
# Run by hand (not by CTest): starts the real program under Xvfb, connects it
# through the pipe to a simulated board with two KXL40552 daughter boards and
# takes a screenshot of the board page.
#   tests/app/board_page_under_xvfb.sh [build-directory] [screenshot.png]
set -e
BUILD=$(readlink -f "${1:-build}")
SHOT=$(readlink -f "${2:-/tmp/board-page.png}")
. "$(dirname "$(readlink -f "$0")")/xvfb_session.sh"
start_session 1600x1000 --board kxl40552:2 --board kxl40552:9
open_board 3
import -window root "$SHOT"
echo "screenshot in $SHOT"
