#!/bin/sh
# Run by hand (not by CTest): starts the real program under Xvfb against a
# simulated board with a KXL40589 board at position 3, connects through the
# pipe, seeds a few registers of the chip (map set and Write), reads every
# register page back with its "Read all" and takes a screenshot of the
# KXL40589 window on each register page (needs Xvfb, xdotool and
# imagemagick's import).
#   tests/app/l589_register_pages_under_xvfb.sh [build-directory] [output-directory]
set -e
BUILD=$(readlink -f "${1:-build}")
OUT=$(readlink -f "${2:-/tmp/l589-pages}")
mkdir -p "$OUT"
. "$(dirname "$(readlink -f "$0")")/xvfb_session.sh"
start_session 1920x1300 --board kxl40589:3
sleep 1
open_board
# The simulated chip keeps whatever is written, status addresses too.
MAP=SpiBuckBoost589_0.SPI_MAPL589
set_map "$MAP" BUCK1_IAVG=255 BUCK1_IRNG=2 BUCK2_TOFF=77 BUCK1_FREQ=5 VLED1_RNG=1 LEDCTRL2_MD=2 BST1_VLIM_THR=54 \
    BST_SRC=2 BST_VSETPOINT=49 BUCK1_EN=1 BUCK1_OPENLED_FMASK=1 \
    BST1_RUNNING=1 BST2_REGSTATUS=2 VBST=300 VINT=16 VCC=415 VTEMP=273 VDRV=415 CSB_DUR=12345 REVID=4660 \
    EEPROM_LOCK_CUST=1 VLED1=200 VIN1=300
pipe 'run\tSpiBuckBoost589_0.Write\ts1;2;4;5;7;13;14;17;18;35;54;55;59;60;61;63\n'
read_lists SpiBuckBoost589_0 '1;2;3;5;6;7;13;14;15;17;18' '26;27;28;29;31' \
    '32;33;34;35;36;37;38;39;40;41;42;43;44;45;46' '54;55;59;60;61;62;63'

main_window_over_screen
# The "Application" menu's last entry opens the KXL40589 window.
click 76 8
click 150 148 2
import -window root "$OUT/l589-application.png"
# A click on each register page's tab (places of the tabs in the KXL40589
# window at this screen size; x=60 is the Control Panel's own tab).
for tab in control1:483 control2:653 status1:805 status2:941; do
    click "${tab#*:}" "${TAB_Y:-64}"
    import -window root "$OUT/l589-${tab%%:*}.png"
done
echo "screenshots in $OUT"
