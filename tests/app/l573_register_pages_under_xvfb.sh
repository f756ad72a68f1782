#!/bin/sh
# Run by hand (not by CTest): starts the real program under Xvfb against a
# simulated board with a KXL40573 board at position 5 (its chip on SPI
# channel 4), connects through the pipe, seeds a few chip registers with raw
# frames of the SPI Raw 4B tool (the window does not know them yet), opens
# the KXL40573 window, presses the read-all button of the "Control
# registers", "Status registers" and "Trimming constants" pages and takes a
# screenshot of each
# (needs Xvfb, xdotool and imagemagick's import).
#   tests/app/l573_register_pages_under_xvfb.sh [build-directory] [output-directory]
set -e
BUILD=$(readlink -f "${1:-build}")
OUT=$(readlink -f "${2:-/tmp/l573-pages}")
mkdir -p "$OUT"
. "$(dirname "$(readlink -f "$0")")/xvfb_session.sh"
start_session 1920x1200 --board kxl40573:5
open_board

# The write frame of ADDRESS=VALUE pairs (32 bits with their CRC-4), one
# raw transfer each.
seed() {
    _batch="set\tSpiRaw4B.SPIChannel4B\ti4\n"
    for _frame in $("$PYTHON" - "$@" <<'PY'
import sys
def crc4(value, count):
    work = (0xF << count) ^ ((value & ((1 << count) - 1)) << 4)
    for bit in range(count + 3, 3, -1):
        if work & (1 << bit):
            work ^= 0x13 << (bit - 4)
    return work & 0xF
for pair in sys.argv[1:]:
    address, value = (int(x, 0) for x in pair.split('='))
    word = (1 << 31) | (address << 25) | ((value & 0x1FFFFF) << 4)
    print(word | crc4(word >> 4, 28))
PY
    ); do
        _batch="${_batch}set\tSpiRaw4B.SpiIn4B[]\ti$_frame\nrun\tSpiRaw4B.Transfer\n"
    done
    pipe "$_batch"
}
# Control: NOP 1234, BUCK1_EN and BUCK3_EN, channel 1 IAVG 311 / IRIP_MAN 40 /
# ISENS_THR 3, channel 2 TOFF 50 with ADC_VLED2_RNG_SEL 2 and SHORT_THR 1,
# THERMAL_WARNING_THR 300, BUCK3_RNGBOOST 3, EEPROM_CTRL 12 / ADDRESS 42.
# Status: FRAME_CNT 9 with TW and EEPROMERR, channel 1 regulating (STATUS,
# IRIP 120, REGSTATUS 6, LEDVAL) with VLED1 250, an open LED on channel 2
# with VLED2 310, LED voltages of channel 1 (200 off, 300 on), VIN1 to VIN3,
# VINT/VCC and VTEMP/VDRV. Trimming: channel 2's TOFF_DUR 10 / TON_DUR 500,
# REVID 0x1234 with EEPROM_BUSY set.
echo "seed: $(seed 0x00=1234 0x01=5 0x02=0xC5137 0x07=0x5032 0x1B=300 0x1D=0x30 0x1F=0x2AC \
    0x20=0x449 0x21=0x9A78 0x23=0xFA 0x28=0x2136 0x22=0x258C8 0x24=380 0x29=381 0x2E=379 \
    0x39=0x33E10 0x3A=0x33EF6 0x2A=0x7D00A 0x3F=0x3234)"

main_window_over_screen
# The "Application" menu's seventh entry opens the KXL40573 window.
click 76 8
click 150 148 2
import -window root "$OUT/l573-window.png"
# The tabs of the register pages and the place of each page's read-all
# button at this screen size, where the window opens.
click ${CONTROL_TAB:-449 86}
click ${CONTROL_READ_ALL:-866 867} 2
import -window root "$OUT/l573-control.png"
click ${STATUS_TAB:-539 86}
click ${STATUS_READ_ALL:-1031 730} 2
import -window root "$OUT/l573-status.png"
click ${TRIMMING_TAB:-633 86}
click ${TRIMMING_READ_ALL:-391 515} 2
import -window root "$OUT/l573-trimming.png"
echo "screenshots in $OUT"
