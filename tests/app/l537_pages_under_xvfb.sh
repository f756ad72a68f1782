#!/bin/sh
# Run by hand (not by CTest): starts the real program under Xvfb against a
# simulated board with a KXL40537 board at position 8, connects through the
# pipe, seeds a few control registers (set, Write All, Read All), opens the
# applet by a click on its board, types boost and LED voltages that give
# finite losses and takes a screenshot of the Application page and of both
# register pages (needs Xvfb, xdotool and imagemagick's import).
#   tests/app/l537_pages_under_xvfb.sh [build-directory] [output-directory]
set -e
BUILD=$(readlink -f "${1:-build}")
OUT=$(readlink -f "${2:-/tmp/l537-pages}")
mkdir -p "$OUT"
. "$(dirname "$(readlink -f "$0")")/xvfb_session.sh"
start_session 1920x1200 --board kxl40537:8
open_board 3
A=SpiBuckBoost537_0
pipe "set\t$A.REG07L537[]\ti690\nset\t$A.REG08L537[]\ti421\nset\t$A.REG0BL537[]\ti300\nset\t$A.REG0DL537[]\ti600\n"
echo "write all: $(pipe "run\t$A.WriteCRALL\ts\n")"
echo "read all: $(pipe "run\t$A.ReadCRALL\ts\n")"
echo "read status: $(pipe "run\t$A.ReadSRALL\ts\n")"
main_window_over_screen
sleep 1
import -window root "$OUT/l537-board.png"
# A click on the daughter board's picture opens its applet.
click "${BOARD_X:-690}" "${BOARD_Y:-460}" 2
# The simulated chip measures 0 V: type VBOOST, then VLED1 and VLED2 (the
# fields' places at this screen size, given by VBOOST_AT, VLED1_AT, VLED2_AT).
type_at() {
    xdotool mousemove $1 $2 click --repeat 3 1 sleep 0.2 type "$3"
    xdotool key Tab
    sleep 0.5
}
[ -n "$VBOOST_AT" ] && type_at $VBOOST_AT 22.8
[ -n "$VLED1_AT" ] && type_at $VLED1_AT 12
[ -n "$VLED2_AT" ] && type_at $VLED2_AT 9.5
sleep 1
import -window root "$OUT/l537-application.png"
if [ -n "$TABS_AT" ]; then
    set -- $TABS_AT
    click $1 $2
    import -window root "$OUT/l537-control-registers.png"
    click $3 $4
    import -window root "$OUT/l537-status-registers.png"
fi
echo "screenshots in $OUT"
