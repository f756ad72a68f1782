#!/bin/sh
# Run by hand (not by CTest): the program as a user sees it under Xvfb with a
# window manager (openbox), against a simulated board carrying five daughter
# boards. Takes, at the given screen size: the board page, chip windows
# opened one after another from the Application menu, and the board page in
# mock-up mode.
#   tests/app/user_views_under_xvfb.sh [build-directory] [WIDTHxHEIGHT] [output-prefix]
# writes PREFIX-boardpage.png, PREFIX-windows.png and PREFIX-mockup.png.
set -e
BUILD=$(readlink -f "${1:-build}")
SIZE=${2:-1366x768}
PREFIX=${3:-/tmp/user-$SIZE}
. "$(dirname "$(readlink -f "$0")")/xvfb_session.sh"

with_window_manager() {
    openbox >/dev/null 2>&1 &
    WMPID=$!
    trap 'kill $WMPID $APID $SPID $XPID 2>/dev/null; rm -rf "$WORK"' EXIT
    sleep 1
}

start_session "$SIZE" --board kxl40552:1 --board kxl40517:2 --board kxl40573:5 \
    --board kxl40561sepic:6 --board kxl40537:9
with_window_manager
open_board 4
main_window_over_screen
sleep 2
import -window root "$PREFIX-boardpage.png"

# The last entries of the Application menu are the bound chip applets:
# open three of them, one after another.
for up in 0 1 2; do
    xdotool key alt+a sleep 0.5 key End
    [ "$up" -gt 0 ] && xdotool key --repeat "$up" Up
    xdotool key Return
    sleep 2
done
import -window root "$PREFIX-windows.png"

pipe "run\tclose\n"
sleep 1
# Mock-up mode; its notice box is closed with Return.
pipe "run\topen\tsmockup\n" >/dev/null &
sleep 3
xdotool key Return 2>/dev/null || true
sleep 3
import -window root "$PREFIX-mockup.png"
echo "screenshots in $PREFIX-*.png"
