#!/bin/sh
# Run by hand (not by CTest): starts the real program under Xvfb with the
# pixel-bus tools switched on, connects it through the pipe to a simulated
# board with a chain of three pixel devices (addresses 1 to 3), and takes four
# screenshots: the Qvl frame control after "Read frame" of a bank that a
# "Write frame" filled, the Configuration frame after "Read All", the Otp
# registers after "Read frame" of a bank written before, and the
# auto-addressing tool with its preset table.
#   tests/app/pixelbus_tools_under_xvfb.sh [build-directory] [qvl.png] [configuration.png] [otp.png] [autoaddressing.png]
set -e
BUILD=$(readlink -f "${1:-build}")
QVL_SHOT=$(readlink -f "${2:-/tmp/qvl.png}")
CONF_SHOT=$(readlink -f "${3:-/tmp/configuration.png}")
OTP_SHOT=$(readlink -f "${4:-/tmp/otp.png}")
AA_SHOT=$(readlink -f "${5:-/tmp/autoaddressing.png}")
. "$(dirname "$(readlink -f "$0")")/xvfb_session.sh"
OPTIONS_INI='[General]\npixelbus_tools=true'
start_session 1600x1000 --pixelbus 3
open_board

# Bank registers 4 and 5 of device 2, written as a user fills the write panel.
echo "write: $(pipe "set\tQvl.W_BANK[SA]\ti2\nset\tQvl.W_BANK[RBA]\ti4\nset\tQvl.W_BANK[BC]\ti1\nset\tQvl.W_BANK[DATA1]\ti18\nset\tQvl.W_BANK[DATA2]\ti52\nset\tQvl.W_BANK[DATA3]\ti86\nset\tQvl.W_BANK[DATA4]\ti120\nset\tQvl.W_BANK[DATA5]\ti154\nset\tQvl.W_BANK[DATA6]\ti188\nrun\tQvl.Write_raw_data\n")"
echo "read setup: $(pipe "set\tQvl.R_BANK[SA]\ti2\nset\tQvl.R_BANK[RBA]\ti5\nset\tQvl.R_BANK[BC]\ti0\n")"
# The tools follow every other applet in the Application menu.
xdotool key alt+a
sleep 1
xdotool key Up Up Up Up Up Return
sleep 2
# "Read frame", where the read panel's button shows.
click "${QVL_READ_X:-646}" "${QVL_READ_Y:-646}" 2
import -window root "$QVL_SHOT"
echo "screenshot in $QVL_SHOT"

echo "configuration: $(pipe "set\tConfiguration.SACONF\ti2\nset\tConfiguration.I2C_EEPROM_RQ[EEEBA]\ti16\nrun\tConfiguration.Write_I2CEEPROM_Request\n")"
xdotool key alt+a
sleep 1
xdotool key Up Up Up Up Return
sleep 2
click "${CONF_READ_X:-226}" "${CONF_READ_Y:-83}" 3
import -window root "$CONF_SHOT"
echo "screenshot in $CONF_SHOT"

# Bank 2 of device 2 programmed through the pipe (the map with its checksum),
# then the map changed, so that "Read frame" visibly brings the bank back.
echo "otp: $(pipe "set\tOtp.RQ_OTP[SA]\ti2\nrun\tOtp.Request_OTP_QVL\nset\tOtp.OTP_REG[OTP_node_adr]\ti2\nset\tOtp.OTP_REG[Fail_safe_st_LED]\ti5\nset\tOtp.OTP_REG[mode]\ti1\nset\tOtp.OTP_REG[LVDS_OFF]\ti1\nrun\tOtp.OTP_CRC\nrun\tOtp.Write_OTP_QVL\nrun\tOtp.Default\n")"
xdotool key alt+a
sleep 1
xdotool key Up Up Up Return
sleep 2
click "${OTP_READ_X:-414}" "${OTP_READ_Y:-305}" 2
import -window root "$OTP_SHOT"
echo "screenshot in $OTP_SHOT"

xdotool key alt+a
sleep 1
xdotool key Up Up Return
sleep 2
import -window root "$AA_SHOT"
echo "screenshot in $AA_SHOT"
