/*
 * Builds the fixed tables that describe one chip, a two-phase booster feeding two buck channels,
 * to the shared 32-bit applet code. The register rows and the start-value rule go through the
 * Buck32Tables builders, which also take the family record for the names and outputs of the two
 * bucks. What the booster adds is then put on top: its variables, clock output, default set-up and
 * mode mirror. The tables refer to each other by plain strings, so a variable renamed in the
 * description list must be renamed in the output and mirror tables too. The chip table is built on
 * first use and then shared.
 */
#include "chips/l589/L589Tables.h"

#include "chips/common/Buck32Tables.h"
#include "chips/l589/L589Losses.h"

namespace {

// Phases count from 1: phase 1 gives 13 + 1 = 14 and phase 2 gives 15, the rows that begin with
// BST1_VLIM_THR and BST2_VLIM_THR. Phase 0 would land on 13, the address of the buck enables.
quint32 boosterPhaseAddress(int phase) { return quint32(13 + phase); }          // BSTn_VLIM_THR ...
using L589Tables::BoosterControlAddress;
using L589Tables::BoosterSourceAddress;

// Makes the per-channel names, so that one loop body serves both channels: "PWM%1L589" with 2
// gives "PWM2L589".
QString numbered(const char *pattern, int channel)
{
    // The pattern must not have a digit straight after "%1": arg() reads up to two digits, so
    // "%15" would be marker 15, not marker 1 followed by a 5.
    return QString::fromLatin1(pattern).arg(channel);
}

// Per address, its fields from data bit 0 upward in the register-row
// notation ("NAME[7:0];NAME;": a bracket gives the width, none a single
// bit). The widths of every address add up to 21.
const char *const mapRows[64] = {
    /* 0 */ "NOP[20:0];",
    /* 1 */ "BUCK1_IAVG[7:0];BUCK1_IRNG[1:0];BUCK1_TOFF[6:0];BUCK1_ZCD_DIS;BUCK1_DCM_CORR[2:0];",
    /* 2 */ "BUCK1_FREQ[5:0];BUCK1_FREQ_ABOVE;BUCK1_FREQ_FAST_RCVR;BUCK1_FREQ_RSP[1:0];BUCK1_FREQ_RATE[1:0];"
            "BUCK1_FREQ_PAUSE;BUCK1_IREG_PAUSE;VLED1_RNG;BUCK1_SHORTLED_MASK[1:0];BUCK1_RCVR[1:0];BUCK1_TSD_RCVR;NA2;",
    /* 3 */ "LEDCTRL1_MD[1:0];BUCK1_DIM_DUTY[7:0];BUCK1_DIM_FADEIN[2:0];BUCK1_DIM_FADEOUT[2:0];BUCK1_DIM_SHIFT;NA3[3:0];",
    /* 4 */ "BUCK1_SHORTLED_FMASK;BUCK1_OPENLED_FMASK;BUCK1_REGFAIL_FMASK;NA4[17:0];",
    /* 5 */ "BUCK2_IAVG[7:0];BUCK2_IRNG[1:0];BUCK2_TOFF[6:0];BUCK2_ZCD_DIS;BUCK2_DCM_CORR[2:0];",
    /* 6 */ "BUCK2_FREQ[5:0];BUCK2_FREQ_ABOVE;BUCK2_FREQ_FAST_RCVR;BUCK2_FREQ_RSP[1:0];BUCK2_FREQ_RATE[1:0];"
            "BUCK2_FREQ_PAUSE;BUCK2_IREG_PAUSE;VLED2_RNG;BUCK2_SHORTLED_MASK[1:0];BUCK2_RCVR[1:0];BUCK2_TSD_RCVR;NA6;",
    /* 7 */ "LEDCTRL2_MD[1:0];BUCK2_DIM_DUTY[7:0];BUCK2_DIM_FADEIN[2:0];BUCK2_DIM_FADEOUT[2:0];BUCK2_DIM_SHIFT;NA7[3:0];",
    /* 8 */ "BUCK2_SHORTLED_FMASK;BUCK2_OPENLED_FMASK;BUCK2_REGFAIL_FMASK;NA8[17:0];",
    /* 9 */ "NA9[20:0];",
    /* 10 */ "NA10[20:0];",
    /* 11 */ "NA11[20:0];",
    /* 12 */ "NA12[20:0];",
    /* 13 */ "BUCK1_EN;BUCK2_EN;NA131;BUCK_DIM_FREQ[1:0];NA132[15:0];",
    /* 14 */ "BST1_VLIM_THR[7:0];BST1_COMP_DIV[2:0];BST1_SLP_CTRL[2:0];NA14[6:0];",
    /* 15 */ "BST2_VLIM_THR[7:0];BST2_COMP_DIV[2:0];BST2_SLP_CTRL[2:0];NA15[6:0];",
    /* 16 */ "NA16[20:0];",
    /* 17 */ "BST_SRC[1:0];BST_SRC_INV;BST_SRC_DIV;BST_SRC_FREQ[4:0];BST_MIN_TOFF[2:0];BST_MIN_TON[1:0];"
             "BST_OTA_GAIN[1:0];VDRV_UV_THR[2:0];VDRV_UV_RCVR;BST_ILIM_FMASK;",
    /* 18 */ "BST1_EN;BST2_EN;NA187;BST_VSETPOINT[6:0];BST_OV_SD[2:0];BST_OV_REACT[1:0];BST_SOFTSTART[2:0];"
             "BST_SOFTSTART_UV;BST_SKCL_THR[1:0];",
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
             "BST_FAIL_OUT;NA29[10:0];",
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
    /* 54 */ "BST1_RUNNING;BST1_REGSTATUS[1:0];BST2_RUNNING;BST2_REGSTATUS[1:0];NA603;NA604;NA605;VDRV_UV;"
             "BST_OSCFAIL;BST_FBFAIL;BST_SYNCFAIL;BST_OV;BST_SKCL;NA54[5:0];",
    /* 55 */ "VBST[8:0];NA55[11:0];",
    /* 56 */ "NA56[20:0];",
    /* 57 */ "NA57[20:0];",
    /* 58 */ "NA58[20:0];",
    /* 59 */ "VINT[8:0];NA591;VCC[8:0];NA592[1:0];",
    /* 60 */ "VTEMP[8:0];NA601;VDRV[8:0];NA602[1:0];",
    /* 61 */ "CSB_DUR[19:0];NA61;",
    /* 62 */ "EEPROM_DATA_READ[19:0];NA62;",
    /* 63 */ "REVID[12:0];EEPROM_BUSY;EEPROM_READFAIL;EEPROM_WRITEFAIL;EEPROM_LOCK_CUST;NA63[3:0];",
};

// Fields whose start value is not 0.
int startValue(const QString &field)
{
    // The comparison is with the whole field name, without its bit range. Both the map text and
    // the chip table take their start values from here, so a change reaches the two together.
    return field == QLatin1String("BST1_VLIM_THR") || field == QLatin1String("BST2_VLIM_THR") ? 50 : 0;
}

// The buck half: two channels on outputs 1 and 2, which resume at a higher
// current in the upper range.
const Buck32Tables::Family &family()
{
    // A function-local static is made at the first call, so the other tables can use it whatever
    // the order in which they are asked for. The values are matched by position.
    static const Buck32Tables::Family two { QStringLiteral("KXL40589"), QStringLiteral("L589"), { 1, 2 },
                                            { "BSTERR", "BCK2ERR", "BCK1ERR", "FSO", "TW", "HWR", "SPIERR" },
                                            100, 1 };
    return two;
}

} // namespace

namespace L589Tables {

QString mapDescription()
{
    // The index in mapRows is the address, so rows must not be moved or left out; a reserved
    // address keeps its NA row. Fields fill a row from bit 0: at address 1 BUCK1_IAVG takes bits 0
    // to 7, BUCK1_IRNG 8 and 9, BUCK1_TOFF 10 to 16, BUCK1_ZCD_DIS 17 and BUCK1_DCM_CORR 18 to 20,
    // which makes 8 + 2 + 7 + 1 + 3 = 21.
    return Buck32Tables::mapDescription(QStringLiteral("SPI_MAPL589"), mapRows, startValue);
}

// Lists the 21 control variables first and the four page figures after them. Only the first group
// passes through ChipTable::wholeNumber; a new variable has to go into the loop that treats it
// rightly.
QStringList variableDescriptions()
{
    QStringList texts;
    // The limits of the mode variables follow their register fields: BSTSRCL589, BCK1MDL589 and
    // BCK2MDL589 mirror two-bit fields, hence 0 to 3.
    for (const char *text : {
             "@variable=FREQL589@value=1000@min=25 @max=10000",
             "@variable=FREQ1L589@value=1000@min=25 @max=10000",
             "@variable=FREQ2L589@value=1000@min=25 @max=10000",
             "@variable=DUTY1L589@value=50@min=0 @max=100",
             "@variable=DUTY2L589@value=50@min=0 @max=100",
             "@variable=BSTFREQL589@value=600000@min=100000 @max=5999999",
             "@variable=BSTDUTYL589@value=50@min=1 @max=99",
             "@variable=LEDCTRL1L589@value=0@min=0 @max=1",
             "@variable=LEDCTRL2L589@value=0@min=0 @max=1",
             "@variable=PWM1L589@value=0@min=0 @max=1",
             "@variable=PWM2L589@value=0@min=0 @max=1",
             "@variable=BSTSYNCL589@value=1@min=0 @max=1",
             "@variable=BSTSRCL589 @value=0 @min=0 @max=3",
             "@variable=Var_BSTSRC_1L589 @value=0 @min=0 @max=1",
             "@variable=Var_BSTSRC_2L589 @value=0 @min=0 @max=2",
             "@variable=BCK1MDL589 @value=0 @min=0 @max=3",
             "@variable=BCK2MDL589 @value=0 @min=0 @max=3",
             "@variable=Var_BCK1MD_1L589 @value=0 @min=0 @max=1",
             "@variable=Var_BCK1MD_2L589 @value=0 @min=0 @max=2",
             "@variable=Var_BCK2MD_1L589 @value=0 @min=0 @max=1",
             "@variable=Var_BCK2MD_2L589 @value=0 @min=0 @max=2",
         })
        texts << ChipTable::wholeNumber(QString::fromLatin1(text));
    // The figures the buck page works out.
    for (const char *text : {
             "@variable=IAVERAGE1L589@value=0@min=-1000 @max=3800",
             "@variable=IAVERAGE2L589@value=0@min=-1000 @max=3800",
             "@variable=VLED1L589@value=0@min=0 @max=70",
             "@variable=VLED2L589@value=0@min=0 @max=70",
         })
        texts << QString::fromLatin1(text);
    return texts;
}

static ChipTable buildChipTable()
{
    // The shared builder gets the same rows and start values as mapDescription(), so the two agree
    // on the registers.
    ChipTable table = Buck32Tables::chipTable(family(), mapRows, startValue);
    // The booster's variables stand among the buck channels'.
    table.variables = variableDescriptions();
    // The list was assigned, not appended, so it replaces whatever variables the shared builder
    // supplied and has to be complete in itself.
    return table;
}

const ChipTable &chipTable()
{
    // Built at the first call and kept until the program ends, so callers may hold the reference.
    static const ChipTable table = buildChipTable();
    return table;
}

QList<quint32> controlRegisterAddresses()
{
    // Differs from the saved list in one address each way: 29, with SWRESET and the FSO fields, is
    // here, while 13, with the buck enables, is not.
    return { 1, 2, 3, 5, 6, 7, 14, 15, 17, 18, 26, 27, 28, 29, 31 };
}

QList<quint32> savedRegisterAddresses()
{
    // Has the buck enables at 13 but leaves out 29, so the SWRESET, FSO_ENTER and FSO_EXIT bits do
    // not become part of the saved set.
    return { 1, 2, 3, 5, 6, 7, 13, 14, 15, 17, 18, 26, 27, 28, 31 };
}

// Output 0 is the booster clock, a PWM-only output left running after
// set-up; outputs 1 and 2 feed LEDCTRL1 and LEDCTRL2, whose static levels
// go out on the position's pins 0 and 1 and whose PWM runs at the common
// frequency. The last two rows carry each line's own frequency for its
// "Set Freq" command; their edits stay disabled, as no PWM item turns them on.
QList<ChipApplet::OutputChannel> outputChannels()
{
    // The finished table has five rows: the booster clock, the two LEDCTRL lines, then the two
    // own-frequency rows. Outputs 1 and 2 therefore occur twice, and an output number alone does
    // not identify a row.
    QList<ChipApplet::OutputChannel> table { Buck32Tables::boosterSync(family().chip, family().suffix) };
    for (int n = 1; n <= 2; ++n) {
        ChipApplet::OutputChannel channel;
        channel.output = quint8(n);
        channel.setupItem = QStringLiteral("SETUPPWM");
        channel.levelVariable = numbered("LEDCTRL%1L589", n);
        channel.pwmVariable = numbered("PWM%1L589", n);
        // Both lines name the same frequency variable, so a change of FREQL589 concerns the two of
        // them; only the duty is separate.
        channel.frequencyVariable = QStringLiteral("FREQL589");
        channel.dutyVariable = numbered("DUTY%1L589", n);
        channel.indicator = numbered("lbCLK%1", n);
        channel.pwmWidgets = QStringList { numbered("leDUTY%1L589", n), numbered("pbDUTY%1L589", n) };
        channel.levelLog = numbered("KXL40589 LEDCTRL%1", n);
        channel.pwmLog = numbered("KXL40589 PWM%1", n);
        // Pins count from 0 and channels from 1.
        channel.levelPin = n - 1;
        table << channel;
    }
    // These rows name no set-up item, level variable or PWM variable; those members keep their
    // defaults.
    for (int n = 1; n <= 2; ++n) {
        ChipApplet::OutputChannel own;
        own.output = quint8(n);
        own.frequencyVariable = numbered("FREQ%1L589", n);
        // The same duty variable as in the channel's first row, so the line's duty has one source
        // whichever frequency is used.
        own.dutyVariable = numbered("DUTY%1L589", n);
        own.pwmWidgets = QStringList { numbered("leFREQ%1L589", n), numbered("pbFREQ%1L589", n) };
        table << own;
    }
    return table;
}

// What a switched-off buck channel or booster phase gets on resume. The
// bucks are switched on (their enables last, at address 13); the booster
// phases stay off, and both off also sets the booster's common settings.
Map32Applet::DefaultSetup defaultSetup()
{
    Map32Applet::DefaultSetup setup = Buck32Tables::defaultSetup(family());
    // Added to the buck reads, not put in their place: phases 1 and 2 give addresses 14 and 15,
    // followed by the booster's two common registers.
    setup.reads << boosterPhaseAddress(1) << boosterPhaseAddress(2) << BoosterSourceAddress << BoosterControlAddress;
    // The booster's group is appended, so it stands after the buck groups.
    setup.groups << Buck32Tables::boosterDefaults(family().suffix);
    return setup;
}

QList<QPair<QString, QString>> modeMirrors()
{
    // Each pair is the register field first, then the variable that follows it. The field names
    // must match mapRows and the variable names variableDescriptions().
    return { { "BST_SRC", "BSTSRCL589" }, { "LEDCTRL1_MD", "BCK1MDL589" }, { "LEDCTRL2_MD", "BCK2MDL589" } };
}

Buck32Page::Layout buckLayout()
{
    Buck32Page::Layout layout = Buck32Tables::buckLayout(family());
    // Copies the full scales the loss estimates are declared with, so page and estimates cannot
    // drift apart. The index is the two-bit range code: code 0 stands for 200 mA, code 2 for 800
    // mA.
    layout.currentFullScale.assign(L589Losses::buckCurrentFullScale.cbegin(), L589Losses::buckCurrentFullScale.cend());
    layout.ownChoiceBoxes = QStringList { QStringLiteral("cmLEDCTRL1_MD"), QStringLiteral("cmLEDCTRL2_MD") };
    layout.voltageMode = true;
    return layout;
}

BoardPartsSource boardParts()
{
    // No defaults and no problem texts: a board without a valid block keeps
    // the parts it shows, unreported.
    return BoardPartsSource { DeviceParams::BuckBoostLayout::L589, 2, std::nullopt, {}, {} };
}

} // namespace L589Tables
