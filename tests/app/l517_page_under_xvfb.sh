#!/bin/sh
# Run by hand (not by CTest): starts the real program under Xvfb against a
# simulated board with a KXL40517 board at position 4 (its chip on SPI 5),
# connects through the pipe, writes a few control registers, reads all of
# them back and takes a screenshot of the KXL40517 window's "Control
# registers" page (needs Xvfb, xdotool and imagemagick's import).
#   tests/app/l517_page_under_xvfb.sh [build-directory] [screenshot.png]
set -e
BUILD=$(readlink -f "${1:-build}")
SHOT=$(readlink -f "${2:-/tmp/l517-control-registers.png}")
. "$(dirname "$(readlink -f "$0")")/xvfb_session.sh"
start_session 1920x1200 --board kxl40517:4
open_board
# Recognisable values: two phases' current limits, the setpoint code 39,
# all three phases on, power distributions 3 and 16.
pipe 'set\tSpiBoost517_0.REG02L517[]\ti21\nset\tSpiBoost517_0.REG04L517[6:0]\ti39\nset\tSpiBoost517_0.REG05L517[]\ti7\nset\tSpiBoost517_0.REG07L517[]\ti515\n'
echo "write all: $(pipe 'run\tSpiBoost517_0.WriteCRALL\ts\n')"
pipe 'set\tSpiBoost517_0.REG02L517[]\ti0\nset\tSpiBoost517_0.REG05L517[]\ti0\n'
echo "read all: $(pipe 'run\tSpiBoost517_0.ReadCRALL\ts\n')"
echo "read status: $(pipe 'run\tSpiBoost517_0.ReadSRALL\ts\n')"
main_window_over_screen
sleep 1
# A click on the daughter board's picture opens its applet.
click 690 190 2
import -window root "${SHOT%.png}-application.png"
# The "Control registers" tab (its place at this screen size).
click 380 86
import -window root "$SHOT"
echo "screenshots in $SHOT and ${SHOT%.png}-application.png"
