/*
 * Holds the fixed data of the L537 chip and hands it out through free functions: the register and
 * variable model, the command table, the ADC readings, the output rows, the start-up sequence and
 * two code conversions. SpiL537 builds its model, commands and sync steps from these on
 * construction and asks again for single tables later. Nothing here talks to the board or keeps
 * changing state; table() builds its model once, while the other functions return fresh values.
 * Much of the link to the applet is by position or by text: register order equals address, output
 * rows have fixed indexes, and item and widget names must match the names the applet and its form
 * use.
 */
#include "chips/l537/L537Tables.h"

#include "chips/common/Word16Tables.h"
#include "link/DeviceParams.h"

#include <QCoreApplication>

#include <cmath>

namespace L537Tables {

namespace {

const QString suffix = QStringLiteral("L537");

// These are free functions without a QObject, so the translation context is named by hand. The
// text is translated when the function runs, so it follows the translators installed at that
// moment.
QString tr(const char *text)
{
    return QCoreApplication::translate("L537Tables", text);
}

} // namespace

const ChipTable &table()
{
    // A function-local static: the lambda runs on the first call, and later calls return a
    // reference to the same object.
    static const ChipTable model = [] {
        ChipTable t;
        // The position in this list is the address: SpiL537 picks a register with
        // chipRegisters.at(address), so an inserted or moved entry would shift the ones after it.
        // Inside an entry the fields run from bit 0 upward. In 0x06, BUCK2_EN is bit 0, BUCK1_EN
        // bit 1, BUCK2_TOFF_SET bits 5:2 and BUCK1_TOFF_SET bits 9:6, which is how the applet
        // addresses them.
        t.registers = {
            { "REG00L537", "NOP[9:0]#NOP Register (Read/Write Operation Ignored);" },
            { "REG01L537", "BOOST_SRC#Booster clock selection;BOOST_SLPCTRL[1:0]#Booster slope compensation selection;BOOST_FREQ[4:0]#Booster frequency programming with internal generation;BOOST_OTA_GAIN[1:0]#Booster error amplifier gain;" },
            { "REG02L537", "BOOST_OV_SD[2:0]#Booster phase Current Limitation;BOOST_OV_REACT[1:0]#Booster overvoltage reactivation;BOOST_EN#Booster enable;BOOST_SRC_INV#Booster clock inversion;BOOST_VGATE_THR#Booster gate voltage threshold;VBOOST_TOFF_SET[1:0]#Booster minimum off-time setting;" },
            { "REG03L537", "BOOST_VSETPOINT[6:0]#Booster regulation setpoint voltage;BOOST_VLIMTH[1:0]#Booster current limitation peak value;VDRIVE_BST_EN#Controls the activation of the VBOOST_AUX_SUPPLY;" },
            { "REG04L537", "BUCK1_VTHR[7:0]#buck regulator channel 1 comparator threshold voltage setting;BUCK2_OFF_CMP_EN#the offset compensation for buck 2;BUCK1_OFF_CMP_EN#The offset compensation for buck 1;" },
            { "REG05L537", "BUCK2_VTHR[7:0]#Buck regulator channel 2 comparator threshold voltage setting;BOOST_TON_SET[1:0]#Booster minimum on time setting;" },
            { "REG06L537", "BUCK2_EN#Buck regulator channel 2 enable bit;BUCK1_EN#Buck regulator channel 1 enable bit;BUCK2_TOFF_SET[3:0]#Tunes the Toff x VLED value for channel 2;BUCK1_TOFF_SET[3:0]#Tunes the Toff x VLED value for channel 1;" },
            { "REG07L537", "THERMAL_WARNING_THR[7:0]#Thermal warning threshold setting;BOOST_SKCL[1:0]#Booster skip clock cycles setting;" },
            { "REG08L537", "PWM_FREQ[1:0]#Frequency selection for internal LED dimming generation;DIM_SRC[1:0]#Dimming external vs. internal generation selection;BUCK_ZCD_VLEDH_ENA[1:0]#;VDRIVE_SETPOINT[3:0]#Setpoint voltage for VDRIVE regulator;" },
            { "REG09L537", "PWM_DUTY_01[9:0]#PWM duty cycle programming for channel 1;" },
            { "REG0AL537", "PWM_DUTY_02[9:0]#PWM duty cycle programming for channel 2;" },
            { "REG0BL537", "BUCK1_OC_ISENSCMP_COUNT[6:0]#Overcurrent via the ISENSE 1 comparator - counter settings;BUCK1_OC_OCCMP_COUNT[2:0]#Overcurrent via internal switch 1 comparator - counter settings;" },
            { "REG0CL537", "BUCK2_OC_ISENSCMP_COUNT[6:0]#overcurrent via the ISENSE 2 comparator - counter settings;BUCK2_OC_OCCMP_COUNT[2:0]#overcurrent via internal switch 2 comparator - counter settings;" },
            { "REG0DL537", "LED_SEL_DUR[8:0]#LED sampling duration selection;BUCK_DRV_SLOW#;" },
            { "REG0EL537", "VLED1ON[7:0]#LED channel 1 on measurement - byte value;VLED1ON#LED channel 1 on measurement - parity bit;" },
            { "REG0FL537", "VLED2ON[7:0]#LED channel 2 on measurement - byte value;VLED2ON#LED channel 2 on measurement - parity bit;" },
            { "REG10L537", "VLED1[7:0]#LED channel 1 on measurement - byte value;VLED1PAR#LED channel 1 on measurement - parity bit;" },
            { "REG11L537", "VLED2[7:0]#LED channel 2 on measurement - byte value.;VLED2PAR#LED channel 2 on measurement - parity bit;" },
            { "REG12L537", "VTEMP[7:0]#On chip temperature measurement - byte value;VTEMPPAR#On chip temperature - parity bit;" },
            { "REG13L537", "VBOOST[7:0]#Boost voltage measurement - byte value;VBOOSTPAR#Boost voltage measurement - parity bit;" },
            { "REG14L537", "VBAT[7:0]#Battery voltage measurement - byte value;VBATPAR#Battery voltage measurement - parity bit;" },
            { "REG15L537", "BUCK1_TON_DUR[7:0]#Buck 01 on-time measurement - byte value;BUCK1_TON_DURPAR#Buck 01 on-time measurement - parity bit;" },
            { "REG16L537", "BUCK2_TON_DUR[7:0]#Buck 02 on-time measurement - byte value;BUCK2_TON_DURPAR#Buck 02 on-time measurement - parity bit;" },
            { "REG17L537", "OCLED2#Buck 2 Overcurrent Flag, Latched;SHORTLED2#Buck 2 Short LED Flag, Non-latched;OPENLED2#Buck 2 Open LED Flag, Latched;OCLED1#Buck 1 Overcurrent Flag, Latched;SHORTLED1#Buck 1 Short LED Flag, Non-latched;OPENLED1#Buck 1 Open LED Flag, Latched;BUCKACTIVE2#Buck 2 Active channel;BUCKACTIVE1#Buck 1 Active channel;ODD_PARITY#Odd parity over Data;" },
            { "REG18L537", "TW#Thermal Warning;TSD#Thermal Shutdown;SPIERR#SPI Error;LED2VAL#LEDCTRL2 input pin logic value;LED1VAL#LEDCTRL1 input pin logic value;TEST1_FAIL#reserved bit;BOOST_OV#Boost overvoltage flag;BOOST_STATUS#Booster activation physical status;ODD_PARITY#Odd Parity over Data;" },
            { "REG19L537", "VBOOST_OFF_COMP[4:0]#Fail Safe Operation Mode Active Flag;HWR#OTP Fail Flag;ODD_PARITY#Odd Parity over Data;" },
            { "REG1AL537", "REVID[7:0]#Revision ID;" },
        };
        // These must follow directly on the chip's registers: the applet takes its reply names by
        // count, starting at index ChipRegisterCount.
        t.registers += Word16Tables::replyRegisters(suffix);
        t.variables = Word16Tables::pwmVariables(suffix);
        // The limits decide more than the input range: a worked-out figure outside them is refused
        // and the variable keeps its value. BoostVoltageL537 therefore takes the 64.1 V of
        // setpoint code 126, but neither the 64.5 V of code 127 nor the 11.0 V of code 0.
        t.variables += QStringList {
            ChipTable::wholeNumber(QStringLiteral("@variable=BOOSTPWML537@value=1@min=0 @max=1")),
            ChipTable::wholeNumber(QStringLiteral("@variable=BOOSTCLKFreqL537@value=300000@min=1000 @max=600000")),
            QStringLiteral("@variable=BoostVoltageL537@value=22.8@min=15 @max=64.1"),
            QStringLiteral("@variable=IPEAK1L537@value=680@min=0 @max=3800"),
            QStringLiteral("@variable=IPEAK2L537@value=680@min=0 @max=3800"),
            QStringLiteral("@variable=IRIPPLE1L537@value=500@min=0 @max=4200"),
            QStringLiteral("@variable=IRIPPLE2L537@value=500@min=0 @max=4200"),
            QStringLiteral("@variable=IAVERAGE1L537@value=430@min=-3000 @max=3800"),
            QStringLiteral("@variable=IAVERAGE2L537@value=430@min=-3000 @max=3800"),
        };
        t.variables += Word16Tables::ledControlVariables(suffix);
        return t;
    }();
    return model;
}

RegisterTable registerTable()
{
    RegisterTable t;
    t.suffix = suffix;
    t.readCount = ChipRegisterCount;
    // Addresses 0x00 to 0x0D get a Write; the registers from 0x0E on are read.
    t.writeCount = ControlRegisterCount;
    t.helpTexts = false;
    t.defaultReadMask = 0x3FF;
    // The measurement bytes without their parity bit; the flag registers
    // with it.
    for (const quint32 a : { 0x0E, 0x0F, 0x10, 0x11, 0x15, 0x16 })
        t.readMasks.insert(a, 0xFF);
    // 0x12 to 0x14 are measurement bytes too, yet they keep bit 8 like the flag registers, the
    // same nine bits byteReading stores for them.
    for (const quint32 a : { 0x12, 0x13, 0x14, 0x17, 0x18, 0x19, 0x1A })
        t.readMasks.insert(a, 0x1FF);
    // The range excludes its end: 0x00 to 0x0E names the 14 control registers up to 0x0D, and 0x17
    // to 0x19 names just 0x17 and 0x18. The helper receives the table as filled so far, so the
    // suffix and counts are set before it is used.
    const auto names = [&t](const QString &verb, quint32 first, quint32 end) {
        return Word16Tables::commandNames(t, verb, Word16Tables::addressRange(first, end));
    };
    t.groups = {
        { QStringLiteral("ReadCRALL"), QString(), names(QStringLiteral("Read"), 0x00, 0x0E) },
        { QStringLiteral("ReadSRALL"), QString(), names(QStringLiteral("Read"), 0x0E, 0x1B) },
        { QStringLiteral("WriteCRALL"), QString(), names(QStringLiteral("Write"), 0x00, 0x0E) },
        { QStringLiteral("ReadREGTOP"), QString(), names(QStringLiteral("Read"), 0x17, 0x19) },
        { QStringLiteral("adcALL"), QString(),
          { QStringLiteral("adcVBOOST"), QStringLiteral("adcVLED1"), QStringLiteral("adcVLED2"),
            QStringLiteral("adcVBAT"), QStringLiteral("adcJunction") } },
    };
    return t;
}

namespace {

// Common form of the byte measurements. The register's item name is built from the address, so
// 0x13 gives "REG13L537[]". The display name has to be the form's field: after a reading,
// SpiL537::readAdc takes the number back from that field's text to feed the figures.
WordAdc::Reading byteReading(quint32 address, const char *display, WordAdc::Conversion conversion)
{
    WordAdc::Reading r;
    r.address = address;
    r.item = QStringLiteral("REG%1L537[]").arg(address, 2, 16, QLatin1Char('0')).toUpper();
    // The parity bit is stored with the byte but kept out of the count. A raw 0x100 is stored as
    // it is and counts as 0, which readAdc shows as no value.
    r.storeMask = 0x1FF;
    r.countMask = 0xFF;
    r.display = QLatin1String(display);
    r.conversions = { conversion };
    return r;
}

} // namespace

WordAdc::Reading vboostReading()
{
    return byteReading(0x13, "leVBOOSTL537", { 0.274, 0, 1 });
}

WordAdc::Reading vbatReading()
{
    return byteReading(0x14, "leVBATL537", { 0.157, 0, 1 });
}

WordAdc::Reading junctionReading()
{
    return byteReading(0x12, "leJunction", { 1, 20, 1 });
}

// The channel is 1 or 2 here, and anything other than 1 is taken as channel 2. The applet's own
// loops count from 0, so handing over such an index unchanged would read the wrong LED.
WordAdc::Reading vledReading(int channel)
{
    WordAdc::Reading r = byteReading(channel == 1 ? 0x10 : 0x11, channel == 1 ? "leVLED1L537" : "leVLED2L537",
                                     { 0.274, 0, 1 });
    // The LED sampling duration (LED_SEL_DUR of 0x0D) must not be 0;
    // BUCK_DRV_SLOW keeps what the chip holds.
    r.prepare = WordAdc::Setting { 0x0D, 0x1FF, 0x7F, 0x3FF };
    r.fallbackAddress = channel == 1 ? 0x0E : 0x0F;
    r.fallbackItem = channel == 1 ? QStringLiteral("REG0EL537[]") : QStringLiteral("REG0FL537[]");
    return r;
}

// The row order is fixed by BoostClockRow and channelRow() in the header: booster clock at 0,
// channel 2 at 1, channel 1 at 2. The set-up item names must equal the sync steps the applet
// registers.
QList<ChipApplet::OutputChannel> outputChannels()
{
    QList<ChipApplet::OutputChannel> rows;
    ChipApplet::OutputChannel boost;
    boost.position = 3;
    boost.output = 0;
    boost.setupItem = QStringLiteral("SetupBOOSTPWML537");
    boost.offAfterSetup = false; // the chip's clock runs from set-up on
    boost.frequencyVariable = QStringLiteral("BOOSTCLKFreqL537");
    boost.indicator = QStringLiteral("lbBOOSTPWML537");
    boost.pwmWidgets = { QStringLiteral("leBOOSTCLKFreqL537"), QStringLiteral("pbSpiL537_setBoostCLKFreqL537") };
    rows.append(boost);
    // Channel 2 goes first so that it lands in row 1, where channelRow(2) looks for it. Swapping
    // the two would make the frequency and duty commands drive the other LED.
    for (const int c : { 2, 1 }) {
        const QString n = QString::number(c);
        ChipApplet::OutputChannel row = Word16Tables::ledOutputChannel(suffix, c);
        row.output = quint8(c == 1 ? 1 : 0);
        // Named after the output, not the channel: channel 1 is set up by "PWM1", channel 2 by
        // "PWM0".
        row.setupItem = QStringLiteral("PWM%1").arg(row.output);
        row.offAfterSetup = false;
        row.pwmWidgets = { QStringLiteral("leCLKFreq%1L537").arg(n), QStringLiteral("pbSpiL537_setCLKFreq%1L537").arg(n),
                           QStringLiteral("leDUTY%1L537").arg(n), QStringLiteral("pbSpiL537_setDuty%1L537").arg(n) };
        row.levelLog = QStringLiteral("LEDCTRL%1 set").arg(n);
        row.pwmLog = QStringLiteral("PWM%1 set").arg(n);
        row.partner = ChipApplet::OutputChannel::Partner::ClearItem;
        rows.append(row);
    }
    return rows;
}

BoardPartsSource boardParts()
{
    BoardPartsSource source;
    source.layout = DeviceParams::BuckBoostLayout::L537;
    source.channels = 2;
    BoardParts defaults;
    defaults.inductors = { 100, 100 };
    defaults.dcr = { 110, 110 };
    defaults.rsense = { 200, 200 };
    defaults.diodeVoltage = 0.55;
    // Must stay set: the applet dereferences the defaults without a check, in its constructor and
    // for the mock-up link.
    source.defaults = defaults;
    source.configProblem = tr("BUCK-BOOST: EEPROM is not connected or config data are not valid!");
    source.blockProblem = tr("BUCK-BOOST: EEPROM is not connected or data are not valid!");
    return source;
}

// SpiL537::runBoost first sets these in the model and then sends whole registers, so bits not
// listed go out as the model holds them, such as the off-time codes in 0x06. A field in a register
// that startWrites() lacks would change the model without reaching the chip. As figures, setpoint
// 64 is 40.0 V and threshold code 24 is about 40.1 mV.
QList<QPair<QString, uint>> startFields()
{
    return {
        { QStringLiteral("REG01L537[0]"), 1 },     { QStringLiteral("REG01L537[2:1]"), 2 },
        { QStringLiteral("REG01L537[9:8]"), 1 },   { QStringLiteral("REG01L537[7:3]"), 18 },
        { QStringLiteral("REG02L537[2:0]"), 3 },   { QStringLiteral("REG02L537[4:3]"), 1 },
        { QStringLiteral("REG02L537[5]"), 1 },     { QStringLiteral("REG03L537[6:0]"), 64 },
        { QStringLiteral("REG03L537[8:7]"), 3 },   { QStringLiteral("REG04L537[7:0]"), 24 },
        { QStringLiteral("REG05L537[7:0]"), 24 },  { QStringLiteral("REG06L537[1:0]"), 3 },
        { QStringLiteral("REG07L537[7:0]"), 179 }, { QStringLiteral("REG07L537[9:8]"), 1 },
        { QStringLiteral("REG09L537[9:0]"), 1023 }, { QStringLiteral("REG0AL537[9:0]"), 1023 },
    };
}

QList<quint32> startWrites()
{
    // Setpoints, thresholds and duties before the booster clock and enable
    // (0x01, 0x02) and the buck enables (0x06).
    return { 0x03, 0x04, 0x05, 0x07, 0x09, 0x0A, 0x01, 0x02, 0x06 };
}

// The field text and the high and low bits describe the same bits twice and must agree: a user's
// change is stored through the text, while the control is refreshed from the bit numbers. A combo
// box's index is the field value itself. Addresses have to stay within 0x01 to 0x03, the registers
// whose Write has the follow-up that sends these fields again.
QList<PageControl> rewritingControls()
{
    return {
        { QStringLiteral("cmBoostOtaGain"), QStringLiteral("REG01L537[9:8]"), 0x01, 9, 8 },
        { QStringLiteral("cbBOOSTEN"), QStringLiteral("REG02L537[5]"), 0x02, 5, 5 },
        { QStringLiteral("cmBoostOvSd"), QStringLiteral("REG02L537[2:0]"), 0x02, 2, 0 },
        { QStringLiteral("cmBoostOvReact"), QStringLiteral("REG02L537[4:3]"), 0x02, 4, 3 },
        { QStringLiteral("cmBoostVLIMIT"), QStringLiteral("REG03L537[8:7]"), 0x03, 8, 7 },
    };
}

QStringList displayOnlyBoxes()
{
    QStringList boxes;
    for (int b = 0; b <= 7; ++b)
        boxes << QStringLiteral("cbREG17L537_%1").arg(b);
    // Bit 5 is left out as the reserved bit, and bit 8 is the parity.
    for (const int b : { 0, 1, 2, 3, 4, 6, 7 })
        boxes << QStringLiteral("cbREG18L537_%1").arg(b);
    boxes << QStringLiteral("cbREG19L537_5");
    // Gives one box per channel for each flag, such as cbOCLED1 and cbOCLED2. The applet skips a
    // name it finds no widget for, so a misspelt one leaves its box clickable without any message.
    for (const char *flag : { "LEDVAL", "OCLED", "OPENLED", "SHORTLED" }) {
        boxes << QStringLiteral("cb%1%2").arg(QLatin1String(flag)).arg(1);
        boxes << QStringLiteral("cb%1%2").arg(QLatin1String(flag)).arg(2);
    }
    return boxes;
}

double boostVoltageFromCode(int code)
{
    if (code == 0)
        return 11.0;
    if (code == 1)
        return 15.0;
    return std::round((code * 0.39 + 15.0) * 10) / 10;
}

// Each code lies about 1.01 % above the one before, from 31.5 mV at code 0. The result is not
// rounded; callers round it for display.
double expCodeValue(int code)
{
    return 31.5 * std::pow(1.010133493, code);
}

std::optional<int> thresholdCode(double millivolts)
{
    // Each code's threshold to a tenth, as the page shows it.
    const auto shown = [](int code) { return std::round(expCodeValue(code) * 10) / 10; };
    // Written as a negated range test so that NaN, for which both comparisons are false, is turned
    // away as well. The limits are the rounded figures, so the end values the page displays can be
    // typed back in.
    if (!(millivolts >= shown(0) && millivolts <= shown(ThresholdCodeMax)))
        return std::nullopt;
    int nearest = 0;
    // On a tie the lower code stays, as the comparison is strict. Typing 40.0 mV gives code 24
    // (40.12 mV) rather than 23 (39.72 mV), and the page then shows 40.1. Neighbouring codes are
    // at least 0.3 mV apart, so a figure shown to a tenth leads back to its own code.
    for (int code = 1; code <= ThresholdCodeMax; ++code) {
        if (std::abs(expCodeValue(code) - millivolts) < std::abs(expCodeValue(nearest) - millivolts))
            nearest = code;
    }
    return nearest;
}

} // namespace L537Tables
