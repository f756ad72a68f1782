#!/bin/sh
# Run by hand (not by CTest): starts the real program under Xvfb against a
# simulated board with a KXL40561 board at position 4, connects through the
# pipe, seeds the booster voltage and a few fields, opens the KXL40561
# window, moves the set-point dial and the power slider, clicks "Read" of
# VBOOST and takes screenshots of the Application page and of the page
# "Control registers" (needs Xvfb, xdotool and imagemagick's import).
#   tests/app/l561_under_xvfb.sh [build-directory] [output-directory]
set -e
BUILD=$(readlink -f "${1:-build}")
OUT=$(readlink -f "${2:-/tmp/l561-pages}")
mkdir -p "$OUT"
. "$(dirname "$(readlink -f "$0")")/xvfb_session.sh"
start_session 1920x1300 --board kxl40561:4
sleep 1

open_board
# The simulated chip keeps whatever is written, status addresses too: the
# booster voltage (300: 41.0 V) and a few fields are set in the map and
# written; the monitor goes back to 0 in the model so that "Read" shows it.
MAP=SpiBoost561_0.SPI_MAPL561
set_map "$MAP" VBST=300 VINT=320 VCC=420 VDRV=410 VTEMP=300 BST1_VLIM_THR=50 BST2_VLIM_THR=60 BST1_EN=1 BST2_EN=1
pipe 'run\tSpiBoost561_0.Write\ts18;26;27;28;55\n'
set_map "$MAP" VBST=0

# The main window over the whole screen; the KXL40561 window opens from the
# "Application" menu, which lists the bound applets only.
main_window_over_screen
click 77 8
# Its last entry, under the six tool windows.
click 140 148 2
# Places at this screen size. The set-point dial: a click on its right
# side turns it there (the field follows, the release writes it).
click 1165 240
# The power slider: its handle dragged to the right (the power edit follows
# a drag, as on the KXL40589; keyboard steps leave it).
xdotool mousemove 1057 606 sleep 0.3 mousedown 1 sleep 0.3 mousemove 1080 606 sleep 0.2 mousemove 1110 606 sleep 0.3 mouseup 1
sleep 1
# "Read" of VBOOST: the voltage, then the loss figures.
click 1133 367 2
import -window root "$OUT/l561-application.png"
# The tab "Control registers".
click 474 96
import -window root "$OUT/l561-control-registers.png"
echo "screenshots in $OUT"
