/*
 * Holds what is particular to the KXL40574, its family record and the fields of its 64 registers,
 * and hands them to the shared builders of Buck32Tables. The map description and the ChipTable
 * come from the same rows, so a change to a row reaches both. The two address lists and the source
 * of the board parts are written out here and not derived, so they have to be kept in step with
 * the rows by hand. family() and chipTable() build their object once and return a reference to it;
 * the public functions other than chipTable() return a new value on each call.
 */
#include "chips/l574/L574Tables.h"

#include "chips/common/Buck32Tables.h"

namespace {

// Built on the first call and then kept, so the reference stays valid between calls. The values
// are given by position, so they must stay in the order in which Buck32Tables::Family takes them.
const Buck32Tables::Family &family()
{
    static const Buck32Tables::Family three { QStringLiteral("KXL40574"), QStringLiteral("L574"), { 1, 0, 2 },
                                              { "BCK3ERR", "BCK2ERR", "BCK1ERR", "FSO", "TW", "HWR", "SPIERR" } };
    return three;
}

// Per address, its fields from data bit 0 upward in the register-row
// notation the KXL40552's rows use ("NAME[7:0];NAME;": a bracket gives the
// width, none a single bit). The widths of every address add up to 21.
const char *const mapRows[64] = {
    /* 0 */ "NOP[20:0];",
    /* 1 */ "BUCK1_IAVG[7:0];BUCK1_IRNG;NA1;BUCK1_TOFF[6:0];BUCK1_ZCD_DIS;BUCK1_DCM_CORR[2:0];",
    /* 2 */ "BUCK1_FREQ[5:0];BUCK1_FREQ_ABOVE;BUCK1_FREQ_FAST_RCVR;BUCK1_FREQ_RSP[1:0];BUCK1_FREQ_RATE[1:0];"
            "BUCK1_FREQ_PAUSE;BUCK1_IREG_PAUSE;VLED1_RNG;BUCK1_SHORTLED_MASK[1:0];BUCK1_RCVR[1:0];BUCK1_TSD_RCVR;NA2;",
    /* 3 */ "LEDCTRL1_MD[1:0];BUCK1_DIM_DUTY[7:0];BUCK1_DIM_FADEIN[2:0];BUCK1_DIM_FADEOUT[2:0];BUCK1_DIM_SHIFT[1:0];NA3[2:0];",
    /* 4 */ "BUCK1_SHORTLED_FMASK;BUCK1_OPENLED_FMASK;BUCK1_REGFAIL_FMASK;NA4[17:0];",
    /* 5 */ "BUCK2_IAVG[7:0];BUCK2_IRNG;NA5;BUCK2_TOFF[6:0];BUCK2_ZCD_DIS;BUCK2_DCM_CORR[2:0];",
    /* 6 */ "BUCK2_FREQ[5:0];BUCK2_FREQ_ABOVE;BUCK2_FREQ_FAST_RCVR;BUCK2_FREQ_RSP[1:0];BUCK2_FREQ_RATE[1:0];"
            "BUCK2_FREQ_PAUSE;BUCK2_IREG_PAUSE;VLED2_RNG;BUCK2_SHORTLED_MASK[1:0];BUCK2_RCVR[1:0];BUCK2_TSD_RCVR;NA6;",
    /* 7 */ "LEDCTRL2_MD[1:0];BUCK2_DIM_DUTY[7:0];BUCK2_DIM_FADEIN[2:0];BUCK2_DIM_FADEOUT[2:0];BUCK2_DIM_SHIFT[1:0];NA7[2:0];",
    /* 8 */ "BUCK2_SHORTLED_FMASK;BUCK2_OPENLED_FMASK;BUCK2_REGFAIL_FMASK;NA8[17:0];",
    /* 9 */ "BUCK3_IAVG[7:0];BUCK3_IRNG;NA9;BUCK3_TOFF[6:0];BUCK3_ZCD_DIS;BUCK3_DCM_CORR[2:0];",
    /* 10 */ "BUCK3_FREQ[5:0];BUCK3_FREQ_ABOVE;BUCK3_FREQ_FAST_RCVR;BUCK3_FREQ_RSP[1:0];BUCK3_FREQ_RATE[1:0];"
             "BUCK3_FREQ_PAUSE;BUCK3_IREG_PAUSE;VLED3_RNG;BUCK3_SHORTLED_MASK[1:0];BUCK3_RCVR[1:0];BUCK3_TSD_RCVR;NA10;",
    /* 11 */ "LEDCTRL3_MD[1:0];BUCK3_DIM_DUTY[7:0];BUCK3_DIM_FADEIN[2:0];BUCK3_DIM_FADEOUT[2:0];BUCK3_DIM_SHIFT[1:0];NA11[2:0];",
    /* 12 */ "BUCK3_SHORTLED_FMASK;BUCK3_OPENLED_FMASK;BUCK3_REGFAIL_FMASK;NA12[17:0];",
    /* 13 */ "BUCK1_EN;BUCK2_EN;BUCK3_EN;BUCK_DIM_FREQ[1:0];NA13[15:0];",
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
    /* 29 */ "SWRESET;FSO_ENTER;FSO_EXIT;FSO_WDG_ENA[1:0];FSO_WDG_CFG[1:0];BUCK1_FAIL_OUT;BUCK2_FAIL_OUT;"
             "BUCK3_FAIL_OUT;NA29[10:0];",
    /* 30 */ "NA30[20:0];",
    /* 31 */ "BUCK1_BD_DIS;BUCK2_BD_DIS;BUCK3_BD_DIS;NA31[17:0];",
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
    /* 47 */ "BUCK3_RUNNING;BUCK3_REGSTATUS[1:0];BUCK3_DIM_FADE;LEDCTRL3_MON[1:0];BUCK3_ZCDMODE;BUCK3_MIN_TON;"
             "BUCK3_OVLD;BUCK3_SHORTLED;BUCK3_OPENLED;BUCK3_CBT_UV;BUCK3_CBT_OV;BUCK3_TSD;BUCK3_CBT_UVS;NA47[5:0];",
    /* 48 */ "BUCK3_IRIP[8:0];BUCK3_IRIP_UPD;BUCK3_TOFF_MON[6:0];BUCK3_TOFF_UPD;NA48[2:0];",
    /* 49 */ "VLED3[8:0];NA491;VIN3[8:0];NA492[1:0];",
    /* 50 */ "VLED3OFF[8:0];NA501;VLED3ON[8:0];NA502[1:0];",
    /* 51 */ "BUCK3_TON_DUR[9:0];BUCK3_TOFF_DUR[9:0];BUCK3_T_UPD;",
    /* 52 */ "BUCK3_ICOIL[7:0];BUCK3_ICOIL_UPD;NA52[11:0];",
    /* 53 */ "BUCK3_IRIP_DAC[8:0];NA531;BUCK3_IAVG_DAC[8:0];NA532[1:0];",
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

namespace L574Tables {

// Only the suffix goes in, so a change to a register row, to the output order or to the flag names
// does not alter the request text.
QString requestDescription()
{
    return Buck32Tables::requestDescription(family().suffix);
}

// The rows carry no bit positions: a field starts where the widths before it end. In row 1,
// BUCK1_IAVG takes bits 0 to 7, BUCK1_IRNG bit 8, NA1 bit 9, BUCK1_TOFF bits 10 to 16,
// BUCK1_ZCD_DIS bit 17 and BUCK1_DCM_CORR bits 18 to 20, which makes 21. Changing one width
// therefore moves the fields behind it, and an NA field cannot be dropped because it keeps its gap
// open.
QString mapDescription()
{
    return Buck32Tables::mapDescription(QStringLiteral("SPI_MAPL574"), mapRows);
}

// Works from the family record alone, as do outputChannels(), defaultSetup(), modeMirrors() and
// buckLayout(). mapRows is local to this file and not passed to them, so renaming a field in a row
// does not carry over to what they return.
QStringList variableDescriptions()
{
    return Buck32Tables::variableDescriptions(family());
}

// The rows are turned into the table once, on the first call, and later calls get the same object.
// The language guards this first build when two threads arrive at it together.
const ChipTable &chipTable()
{
    static const ChipTable table = Buck32Tables::chipTable(family(), mapRows);
    return table;
}

// The FMASK registers 4, 8 and 12 are left out, and so is 13 with the channel enables and
// BUCK_DIM_FREQ.
QList<quint32> controlRegisterAddresses()
{
    return { 1, 2, 3, 5, 6, 7, 9, 10, 11, 26, 27, 28, 29, 31 };
}

// Differs from controlRegisterAddresses() in two addresses: 13 is in, which brings the channel
// enables and BUCK_DIM_FREQ, and 29 is out, which keeps away SWRESET and the FSO fields. Both
// lists have 14 entries, so their length does not tell them apart.
QList<quint32> savedRegisterAddresses()
{
    return { 1, 2, 3, 5, 6, 7, 9, 10, 11, 13, 26, 27, 28, 31 };
}

// Each channel's LEDCTRL input is fed by one board output; channel 1 by
// output 1, not 0.
QList<ChipApplet::OutputChannel> outputChannels()
{
    // The order comes from the { 1, 0, 2 } in family(): channel 1 on output 1, channel 2 on output
    // 0 and channel 3 on output 2. No simple formula in the channel number gives it, so take the
    // output from this list.
    return Buck32Tables::outputChannels(family());
}

// What a switched-off channel gets on resume.
Map32Applet::DefaultSetup defaultSetup()
{
    return Buck32Tables::defaultSetup(family());
}

QList<QPair<QString, QString>> modeMirrors()
{
    return Buck32Tables::modeMirrors(family());
}

Buck32Page::Layout buckLayout()
{
    return Buck32Tables::buckLayout(family());
}

// The layout named here is BuckLayout::L568 and not one of this chip's own, so a change to that
// layout also reaches the KXL40574.
BoardPartsSource boardParts()
{
    // No defaults and no problem texts: a board without a valid block keeps
    // the coils it shows, unreported.
    return BoardPartsSource { DeviceParams::BuckLayout::L568, 3, std::nullopt, {}, {} };
}

} // namespace L574Tables
