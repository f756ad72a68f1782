#!/bin/sh
# Run by hand (not by CTest): starts the real program under Xvfb against a
# simulated board with a KXL40574 board at position 3, connects through the
# pipe, fills the chip's registers with "Read all" of each register page and
# takes a screenshot of every register page of the KXL40574 window (needs
# Xvfb, xdotool and imagemagick's import).
#   tests/app/l574_register_pages_under_xvfb.sh [build-directory] [output-directory]
set -e
BUILD=$(readlink -f "${1:-build}")
OUT=$(readlink -f "${2:-/tmp/l574-pages}")
mkdir -p "$OUT"
. "$(dirname "$(readlink -f "$0")")/xvfb_session.sh"
start_session 1920x1300 --board kxl40574:3
sleep 1

open_board
# The simulated chip starts with all registers 0: put a recognisable word
# into a few of them through the map and Write, then read every page back.
# The simulated chip keeps whatever is written, status addresses too, so a
# few status fields are seeded the same way.
MAP=SpiBuck574_0.SPI_MAPL574
set_map "$MAP" BUCK1_IAVG=200 BUCK2_TOFF=77 BUCK3_EN=1 LEDCTRL2_MD=2 THERMAL_WARNING_THR=300 EEPROM_DATA_READ=4660 \
    FRAME_CNT=5 TW=1 BUCK1_RUNNING=1 BUCK2_RUNNING=1 BUCK2_REGSTATUS=2 BUCK3_OPENLED=1 BUCK1_IRIP=180 \
    VLED1=256 VIN1=300 VLED2ON=200 BUCK3_TON_DUR=512 BUCK2_ICOIL=99 BUCK1_IAVG_DAC=140 \
    VINT=350 VCC=420 VTEMP=300 VDRV=410 REVID=4660 EEPROM_LOCK_CUST=1
pipe 'run\tSpiBuck574_0.Write\ts1;5;7;13;26;62;32;33;34;35;40;43;45;47;51;39;59;60;63\n'
read_lists SpiBuck574_0 '1;2;3;4;5;6;7;8;9;10;11;12;13' '26;27;28;29;31' \
    '32;33;34;35;36;37;38;39;40;41;42;43;44;45;46;47;48;49;50;51;52;53' '59;60;61;62;63'

# The main window over the whole screen and the KXL40574 window, found by
# its title in the Application menu.
open_applet KXL40574
import -window root "$OUT/l574-application.png"
# A click on each register page's tab (places of the tabs at this screen size).
for tab in control1:471 control2:619 status1:754 status2:854; do
    click "${tab#*:}" 64
    import -window root "$OUT/l574-${tab%%:*}.png"
done
echo "screenshots in $OUT"
