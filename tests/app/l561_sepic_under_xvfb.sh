#!/bin/sh
# Run by hand (not by CTest): starts the real program under Xvfb with
# sepic_applet=true against a simulated board with a KXL40561 SEPIC board at
# position 2 (its chip on channel 3), connects through the pipe, seeds the
# booster voltage and a few fields, opens the SEPIC applet's window, clicks
# "Read" of VBOOST and takes a screenshot of the Application page (needs
# Xvfb, xdotool and imagemagick's import).
#   tests/app/l561_sepic_under_xvfb.sh [build-directory] [output-directory]
set -e
BUILD=$(readlink -f "${1:-build}")
OUT=$(readlink -f "${2:-/tmp/l561-sepic-pages}")
mkdir -p "$OUT"
OPTIONS_INI='[General]\nsepic_applet=true'
. "$(dirname "$(readlink -f "$0")")/xvfb_session.sh"
start_session 1920x1300 --board kxl40561sepic:2
sleep 1

open_board
# The simulated chip keeps whatever is written, status addresses too: the
# booster voltage (219: 29.9 V) and both phases on are written; the monitor
# goes back to 0 in the model so that "Read" shows it.
MAP=SpiBoost561_SEPIC_0.SPI_MAPL561
set_map "$MAP" VBST=219 BST1_EN=1 BST2_EN=1 BST_VSETPOINT=50
pipe 'run\tSpiBoost561_SEPIC_0.Write\ts18;55\n'
set_map "$MAP" VBST=0

# The main window over the whole screen; the SEPIC window opens from the
# "Application" menu, which lists the bound applets only: its last entry,
# under the six tool windows.
main_window_over_screen
click 77 8
click 140 148 2
# "Read" of VBOOST (the settings group stands lower on this page than on
# the booster's): the voltage, then the loss figures.
click 1133 447 2
import -window root "$OUT/l561-sepic-application.png"
echo "screenshots in $OUT"
