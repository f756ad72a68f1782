#!/bin/sh
# Run by hand (not by CTest): starts the real program under Xvfb with the
# pixel-bus tools switched on and the default matrix configuration in its
# folder, connects it through the pipe to a simulated board with a chain of
# two pixel devices (addresses 1 and 2), opens the matrix-controller window
# with its Ctrl number and takes four screenshots: the application page with
# the default map, "Control registers" after its "Read All", "Status
# registers" after its "Read All", and "Animation" with a step file loaded and
# a script list of two rows (needs Xvfb, xdotool and imagemagick's import).
#   tests/app/l507_under_xvfb.sh [build-directory] [output-directory]
# The places of the tabs and buttons below are those at this screen size;
# each can be overridden from the environment.
set -e
BUILD=$(readlink -f "${1:-build}")
OUT=$(readlink -f "${2:-/tmp/l507shots}")
HERE=$(dirname "$(readlink -f "$0")")
SOURCE=$(readlink -f "$HERE/../..")
mkdir -p "$OUT"
. "$HERE/xvfb_session.sh"
OPTIONS_INI='[General]\npixelbus_tools=true'
start_session 1600x1000 --pixelbus 2
# The applet reads its start-up layout from configuration/ below the working
# directory when its window opens.
cp -r "$SOURCE/configuration" "$WORK/"

# Two small step files for both devices and a script naming them.
step_file() {
    # name description delay: three steps of a light running over SW1 to SW3
    # of each device.
    {
        echo "Step file,"
        echo "DESCRIPTION,$2"
        echo "DELAY,$3"
        echo "DEVICES,2"
        echo "ADDRESSES,1,2"
        printf 'STEP'
        for n in $(seq 24); do printf ',SW%s' "$n"; done
        echo
        for step in 1 2 3; do
            printf '%s' "$step"
            for device in 1 2; do
                for sw in $(seq 12); do
                    if [ "$sw" -eq "$step" ]; then printf ',200'; else printf ',0'; fi
                done
            done
            echo
        done
        echo "END"
    } > "$WORK/$1"
}
step_file running.csv "Running light" 100
step_file slow.csv "Slow light" 200
printf 'file0=running.csv\nfile1=slow.csv\n' > "$WORK/two.script"

open_board
# Device 1 gets recognisable banks through the raw-frame tool, so that the
# "Read All" of each register page visibly brings them in: banks 1 and 2
# (ON1 100, OFF1 300, TR1 5; ON2 200, OFF2 600, TR2 9) and the measurement
# banks 17 and 18 (TEMP_RES 128, VDD_RES 209, ADCX_RES 64; VBB_RES 150,
# VLED_RES 200, TSD_CODE 100).
qvl_write() {
    echo "bank $1: $(pipe "set\tQvl.W_BANK[SA]\ti1\nset\tQvl.W_BANK[RBA]\ti$1\nset\tQvl.W_BANK[BC]\ti1\nset\tQvl.W_BANK[DATA1]\ti$2\nset\tQvl.W_BANK[DATA2]\ti$3\nset\tQvl.W_BANK[DATA3]\ti$4\nset\tQvl.W_BANK[DATA4]\ti$5\nset\tQvl.W_BANK[DATA5]\ti$6\nset\tQvl.W_BANK[DATA6]\ti$7\nrun\tQvl.Write_raw_data\n")"
}
qvl_write 1 197 18 25 137 37 50
qvl_write 17 128 209 64 150 200 100

# The main window over the whole screen. The matrix-controller window is the
# last applet, after the pixel-bus tools: its Ctrl number is 15 with the
# default boards, beyond the keys Ctrl+0 to Ctrl+9 open, so it is opened
# through its entry at the end of the Application menu (a number below 10
# in L507_KEY uses the key instead).
main_window_over_screen
if [ -n "$L507_KEY" ]; then
    xdotool key --window "$WIN" "ctrl+$L507_KEY"
else
    xdotool key alt+a
    sleep 1
    xdotool key Up Return
fi
sleep 2
import -window root "$OUT/l507-application.png"

# "Control registers", then its "Read All".
click "${CONTROL_TAB_X:-174}" "${TAB_Y:-63}"
click "${CONTROL_READ_X:-238}" "${CONTROL_READ_Y:-111}" 3
import -window root "$OUT/l507-control.png"

# "Status registers", then its "Read All".
click "${STATUS_TAB_X:-276}" "${TAB_Y:-63}"
click "${STATUS_READ_X:-166}" "${STATUS_READ_Y:-111}" 3
import -window root "$OUT/l507-status.png"

# "Animation": "Load CSV" with the path typed into the file dialog, then
# "LOAD SCRIPT" the same way.
click "${ANIMATION_TAB_X:-380}" "${TAB_Y:-63}"
click "${LOAD_CSV_X:-69}" "${LOAD_CSV_Y:-98}" 2
xdotool type --delay 20 "$WORK/running.csv"
xdotool key Return
sleep 2
click "${LOAD_SCRIPT_X:-850}" "${LOAD_SCRIPT_Y:-282}" 2
xdotool type --delay 20 "$WORK/two.script"
xdotool key Return
sleep 2
import -window root "$OUT/l507-animation.png"
echo "screenshots in $OUT"
