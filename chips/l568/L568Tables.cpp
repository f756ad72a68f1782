/*
 * Supplies what sets this two-channel buck chip apart from its relatives: the map of its 64
 * addresses, its reply flags, two address lists and the layout of its board's parts. The map and
 * the family record go together into the shared 32-bit buck code, which turns them into one chip
 * table, built once and then shared. The address lists and the board parts are plain values made
 * afresh on each call. The lists repeat map addresses as bare numbers, so moving a field in the
 * map means checking both by hand.
 */
#include "chips/l568/L568Tables.h"

#include "chips/common/Buck32Tables.h"

namespace {

// Per address, its fields from data bit 0 upward ("NAME[7:0];NAME;": a
// bracket gives the width, none a single bit). The widths of every address
// add up to 21.
const char *const mapRows[64] = {
    /* 0 */ "NOP[20:0];",
    /* 1 */ "BUCK1_IAVG[7:0];BUCK1_IRNG;NA1;BUCK1_TOFF[6:0];BUCK1_ZCD_DIS;BUCK1_DCM_CORR[2:0];",
    /* 2 */ "BUCK1_FREQ[5:0];BUCK1_FREQ_ABOVE;BUCK1_FREQ_FAST_RCVR;BUCK1_FREQ_RSP[1:0];BUCK1_FREQ_RATE[1:0];"
            "BUCK1_FREQ_PAUSE;BUCK1_IREG_PAUSE;VLED1_RNG;BUCK1_SHORTLED_MASK[1:0];BUCK1_RCVR[1:0];BUCK1_TSD_RCVR;NA2;",
    /* 3 */ "LEDCTRL1_MD[1:0];BUCK1_DIM_DUTY[7:0];BUCK1_DIM_FADEIN[2:0];BUCK1_DIM_FADEOUT[2:0];BUCK1_DIM_SHIFT;NA3[3:0];",
    /* 4 */ "BUCK1_SHORTLED_FMASK;BUCK1_OPENLED_FMASK;BUCK1_REGFAIL_FMASK;NA4[17:0];",
    /* 5 */ "BUCK2_IAVG[7:0];BUCK2_IRNG;NA5;BUCK2_TOFF[6:0];BUCK2_ZCD_DIS;BUCK2_DCM_CORR[2:0];",
    /* 6 */ "BUCK2_FREQ[5:0];BUCK2_FREQ_ABOVE;BUCK2_FREQ_FAST_RCVR;BUCK2_FREQ_RSP[1:0];BUCK2_FREQ_RATE[1:0];"
            "BUCK2_FREQ_PAUSE;BUCK2_IREG_PAUSE;VLED2_RNG;BUCK2_SHORTLED_MASK[1:0];BUCK2_RCVR[1:0];BUCK2_TSD_RCVR;NA6;",
    /* 7 */ "LEDCTRL2_MD[1:0];BUCK2_DIM_DUTY[7:0];BUCK2_DIM_FADEIN[2:0];BUCK2_DIM_FADEOUT[2:0];BUCK2_DIM_SHIFT;NA7[3:0];",
    /* 8 */ "BUCK2_SHORTLED_FMASK;BUCK2_OPENLED_FMASK;BUCK2_REGFAIL_FMASK;NA8[17:0];",
    /* 9 */ "NA9[20:0];",
    /* 10 */ "NA10[20:0];",
    /* 11 */ "NA11[20:0];",
    /* 12 */ "NA12[20:0];",
    /* 13 */ "BUCK1_EN;BUCK2_EN;NA131;BUCK_DIM_FREQ[1:0];NA132[15:0];",
    /* 14 */ "NA14[20:0];",
    /* 15 */ "NA15[20:0];",
    /* 16 */ "NA16[20:0];",
    /* 17 */ "NA17[20:0];",
    /* 18 */ "NA18[20:0];",
    /* 19 */ "NA19[20:0];",
    /* 20 */ "NA20[20:0];",
    /* 21 */ "NA21[20:0];",
    /* 22 */ "NA22[20:0];",
    /* 23 */ "NA23[20:0];",
    /* 24 */ "NA24[20:0];",
    /* 25 */ "NA25[20:0];",
    /* 26 */ "THERMAL_WARNING_THR[8:0];OSC_CAL[4:0];NA26[6:0];",
    /* 27 */ "EEPROM_DATA_WRITE[19:0];NA27;",
    /* 28 */ "EEPROM_CTRL[3:0];EEPROM_ADDRESS[4:0];NA28[11:0];",
    /* 29 */ "SWRESET;FSO_ENTER;FSO_EXIT;FSO_WDG_ENA[1:0];FSO_WDG_CFG[1:0];BUCK1_FAIL_OUT;BUCK2_FAIL_OUT;NA29[11:0];",
    /* 30 */ "NA30[20:0];",
    /* 31 */ "BUCK1_BD_DIS;BUCK2_BD_DIS;NA31[18:0];",
    /* 32 */ "HWR;FSO;TW;TSD;FRAME_CNT[3:0];CMD_REJECT;SPIERR;EEPROMERR;TRIMERR;NA32[8:0];",
    /* 33 */ "BUCK1_RUNNING;BUCK1_REGSTATUS[1:0];BUCK1_DIM_FADE;LEDCTRL1_MON[1:0];BUCK1_ZCDMODE;BUCK1_MIN_TON;"
             "BUCK1_OVLD;BUCK1_SHORTLED;BUCK1_OPENLED;BUCK1_CBT_UV;BUCK1_CBT_OV;BUCK1_TSD;BUCK1_CBT_UVS;NA33[5:0];",
    /* 34 */ "BUCK1_IRIP[8:0];BUCK1_IRIP_UPD;BUCK1_TOFF_MON[6:0];BUCK1_TOFF_UPD;NA34[2:0];",
    /* 35 */ "VLED1[8:0];NA351;VIN1[8:0];NA352[1:0];",
    /* 36 */ "VLED1OFF[8:0];NA361;VLED1ON[8:0];NA362[1:0];",
    /* 37 */ "BUCK1_TON_DUR[9:0];BUCK1_TOFF_DUR[9:0];BUCK1_T_UPD;",
    /* 38 */ "BUCK1_ICOIL[7:0];BUCK1_ICOIL_UPD;NA38[11:0];",
    /* 39 */ "BUCK1_IRIP_DAC[8:0];NA391;BUCK1_IAVG_DAC[8:0];NA392[1:0];",
    /* 40 */ "BUCK2_RUNNING;BUCK2_REGSTATUS[1:0];BUCK2_DIM_FADE;LEDCTRL2_MON[1:0];BUCK2_ZCDMODE;BUCK2_MIN_TON;"
             "BUCK2_OVLD;BUCK2_SHORTLED;BUCK2_OPENLED;BUCK2_CBT_UV;BUCK2_CBT_OV;BUCK2_TSD;BUCK2_CBT_UVS;NA40[5:0];",
    /* 41 */ "BUCK2_IRIP[8:0];BUCK2_IRIP_UPD;BUCK2_TOFF_MON[6:0];BUCK2_TOFF_UPD;NA41[2:0];",
    /* 42 */ "VLED2[8:0];NA421;VIN2[8:0];NA422[1:0];",
    /* 43 */ "VLED2OFF[8:0];NA431;VLED2ON[8:0];NA432[1:0];",
    /* 44 */ "BUCK2_TON_DUR[9:0];BUCK2_TOFF_DUR[9:0];BUCK2_T_UPD;",
    /* 45 */ "BUCK2_ICOIL[7:0];BUCK2_ICOIL_UPD;NA45[11:0];",
    /* 46 */ "BUCK2_IRIP_DAC[8:0];NA461;BUCK2_IAVG_DAC[8:0];NA462[1:0];",
    /* 47 */ "NA47[20:0];",
    /* 48 */ "NA48[20:0];",
    /* 49 */ "NA49[20:0];",
    /* 50 */ "NA50[20:0];",
    /* 51 */ "NA51[20:0];",
    /* 52 */ "NA52[20:0];",
    /* 53 */ "NA53[20:0];",
    /* 54 */ "NA54[20:0];",
    /* 55 */ "NA55[20:0];",
    /* 56 */ "NA56[20:0];",
    /* 57 */ "NA57[20:0];",
    /* 58 */ "NA58[20:0];",
    /* 59 */ "VINT[8:0];NA591;VCC[8:0];NA592[1:0];",
    /* 60 */ "VTEMP[8:0];NA601;VDRV[8:0];NA602[1:0];",
    /* 61 */ "CSB_DUR[19:0];NA61;",
    /* 62 */ "EEPROM_DATA_READ[19:0];NA62;",
    /* 63 */ "REVID[12:0];EEPROM_BUSY;EEPROM_READFAIL;EEPROM_WRITEFAIL;EEPROM_LOCK_CUST;NA63[3:0];",
};

} // namespace

namespace L568Tables {

// The reply to a read flags the booster, the two bucks, fail-safe operation,
// thermal warning and hardware reset beside SPIERR; channel 1's LEDCTRL input
// is fed by board output 1, channel 2's by output 0.
const Buck32Tables::Family &family()
{
    // The flag names count by position. The booster's list in L561Tables.cpp has the same seven
    // places and puts dummy2 and dummy1 where BCK2ERR and BCK1ERR stand here, so a flag that falls
    // away needs a placeholder, not a shorter list.
    static const Buck32Tables::Family two { QStringLiteral("KXL40568"), QStringLiteral("L568"), { 1, 0 },
                                            { "BSTERR", "BCK2ERR", "BCK1ERR", "FSO", "TW", "HWR", "SPIERR" } };
    return two;
}

// The first call builds the table and later calls return the same object, so a caller may keep the
// reference.
const ChipTable &chipTable()
{
    // The rows carry no address of their own: a row's place in the array is its address, so one
    // inserted or dropped shifts all that follow. Bit positions come from adding up widths. In row
    // 1, BUCK1_IAVG takes bits 0 to 7, BUCK1_IRNG bit 8, NA1 bit 9, BUCK1_TOFF bits 10 to 16,
    // BUCK1_ZCD_DIS bit 17 and BUCK1_DCM_CORR bits 18 to 20, which makes 21.
    static const ChipTable table = Buck32Tables::chipTable(family(), mapRows);
    return table;
}

QList<quint32> controlRegisterAddresses()
{
    // Address 13 is left out because it holds BUCK1_EN and BUCK2_EN; BUCK_DIM_FREQ shares that
    // address and so stays out with them.
    return { 1, 2, 3, 5, 6, 7, 26, 27, 28, 29, 31 };
}

// The copy keeps the enables and the unassigned 14, 15, 17 and 18, not the
// fail-safe controls of 29.
QList<quint32> savedRegisterAddresses()
{
    // Ten of these addresses are also control addresses; 13, 14, 15, 17 and 18 are only here.
    return { 1, 2, 3, 5, 6, 7, 13, 14, 15, 17, 18, 26, 27, 28, 31 };
}

// Takes no device code, unlike the booster's function of this name: one layout serves every board
// of this chip.
BoardPartsSource boardParts()
{
    // No defaults and no problem texts: a board without a valid block keeps
    // the coils it shows, unreported.
    return BoardPartsSource { DeviceParams::BuckLayout::L568, 2, std::nullopt, {}, {} };
}

} // namespace L568Tables
