#!/bin/sh
# Run by hand (not by CTest): starts the real program under Xvfb twice and
# takes screenshots of the KXL40531 window (needs Xvfb, xdotool and
# imagemagick's import).
#  1. A KXL40531 board at position 2: through the pipe the control registers
#     get values of their own and are written ("Write All"), then each page's
#     "Read All" reads the chip back; shots of the "Control registers" and
#     "Status registers" pages.
#  2. The same board as a single-phase board (the one-channel KXL40519's):
#     the scan binds the applet to it as to the two-channel board, and its
#     resume reads the single-phase descriptor and turns the window into the
#     KXL40519's; shots of its "Application" and "Control registers" pages.
#   tests/app/l531_register_pages_under_xvfb.sh [build-directory] [output-directory]
set -e
BUILD=$(readlink -f "${1:-build}")
OUT=$(readlink -f "${2:-/tmp/l531-pages}")
mkdir -p "$OUT"
HERE=$(dirname "$(readlink -f "$0")")
. "$HERE/xvfb_session.sh"

# Places in the KXL40531 window at this screen size: its tabs.
CONTROL_TAB="449 87"
STATUS_TAB="539 87"

start_session 1920x1200 --board kxl40531:2
open_board
# A click on the daughter board's picture opens its applet.
click 340 175 2
A=SpiBuck531_0
echo "write: $(pipe "set\t$A.REG00L531[]\ti0\nset\t$A.REG01L531[]\ti712\nset\t$A.REG02L531[]\ti389\nset\t$A.REG03L531[]\ti389\nset\t$A.REG04L531[]\ti43\nset\t$A.REG05L531[]\ti875\nset\t$A.REG06L531[]\ti300\nset\t$A.REG07L531[]\ti645\nset\t$A.REG08L531[]\ti263\nset\t$A.REG09L531[]\ti400\nrun\t$A.WriteCRALL\ts\n")"
# Forget the values in the model, so that what the pages show is what was read.
echo "clear: $(pipe "set\t$A.REG01L531[]\ti0\nset\t$A.REG05L531[]\ti0\nset\t$A.REG09L531[]\ti0\n")"
echo "read all: $(pipe "run\t$A.ReadCRALL\ts\nrun\t$A.ReadSRALL\ts\n")"
click $CONTROL_TAB
import -window root "$OUT/l531-control-registers.png"
click $STATUS_TAB
import -window root "$OUT/l531-status-registers.png"
# The second session replaces the first (its EXIT trap stops the first).
kill $APID $SPID $XPID 2>/dev/null || true
sleep 1

start_session 1920x1200 --board kxl40531single:2
open_board
click 340 175 2
import -window root "$OUT/l531-one-channel-application.png"
click $CONTROL_TAB
import -window root "$OUT/l531-one-channel-control-registers.png"
echo "screenshots in $OUT"
