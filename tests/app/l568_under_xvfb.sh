#!/bin/sh
# Run by hand (not by CTest): starts the real program under Xvfb against a
# simulated board with a KXL40568 board at position 5, connects through the
# pipe, seeds a few registers of the chip, reads them back and takes
# screenshots of the KXL40568 window's Application page and its page
# "Status registers #1" (needs Xvfb, xdotool and imagemagick's import).
#   tests/app/l568_under_xvfb.sh [build-directory] [output-directory]
set -e
BUILD=$(readlink -f "${1:-build}")
OUT=$(readlink -f "${2:-/tmp/l568-pages}")
mkdir -p "$OUT"
. "$(dirname "$(readlink -f "$0")")/xvfb_session.sh"
start_session 1920x1300 --board kxl40568:5
sleep 1

open_board
# The simulated chip keeps whatever is written, status addresses too: a few
# fields are set in the map, written, and read back with "Read all".
MAP=SpiBuck568_0.SPI_MAPL568
set_map "$MAP" BUCK1_IAVG=200 BUCK2_IAVG=120 BUCK2_IRNG=1 BUCK1_FREQ=20 LEDCTRL2_MD=1 \
    FRAME_CNT=5 TW=1 BUCK1_RUNNING=1 BUCK2_RUNNING=1 BUCK2_REGSTATUS=2 BUCK1_IRIP=180 \
    VLED1=256 VIN1=300 VLED2=400 VIN2=310 VLED1ON=200 BUCK2_TON_DUR=512 BUCK2_ICOIL=99 BUCK1_IAVG_DAC=140
pipe 'run\tSpiBuck568_0.Write\ts1;2;3;5;7;32;33;34;35;36;40;42;44;45;39\n'
read_lists SpiBuck568_0 '1;2;3;4;5;6;7;8;13' '32;33;34;35;36;37;38;39;40;41;42;43;44;45;46'

# The main window over the whole screen; the KXL40568 window opens from the
# "Application" menu, which lists the bound applets only.
main_window_over_screen
click 77 8
# Its last entry, under the six tool windows.
click 140 148 2
# Its window maximised inside the main window: a double click on its title.
xdotool mousemove 870 61 sleep 0.3 click --repeat 2 --delay 80 1
sleep 2
import -window root "$OUT/l568-application.png"
# A click on the tab "Status registers #1" (its place at this screen size).
click 786 95
import -window root "$OUT/l568-status1.png"
echo "screenshots in $OUT"
