/*
 * Describes the chip as data for the shared 16-bit toolkit: the model, the register commands, the
 * ADC readings, the OTP layout and the board outputs. SpiL531 binds table() first and builds its
 * commands and sync steps from the rest. The parts meet through item and command names and bit
 * positions, so a field moved or renamed in chipRegisters() must be followed in the readings, the
 * OTP image and the enable variables. measurementSetting() is shared by the voltage readings and
 * the periodic watch, and the watch also supplies the "adcALL" group.
 */
#include "chips/l531/L531Tables.h"

#include "chips/common/Word16Tables.h"
#include "chips/l531/L531Page.h"

#include <QCoreApplication>

namespace L531Tables {

namespace {

// Set up during static initialisation, so another file's static initialiser must not call into
// this namespace: the suffix might still be empty.
const QString suffix = QStringLiteral("L531");

// The chip's registers by address; fields from bit 0 upward.
const QList<ChipTable::Entry> &chipRegisters()
{
    // Order and width alone place a field; the brackets give its own bit numbers, not its place in
    // the register. In 0x04 the two enables take bits 0 and 1, FSO_MD[2:0] bits 2 to 4 and the
    // overcurrent setting bits 5 and 6. VTEMP_OFF_COMP[5:3] likewise sits in bits 9 to 7 of 0x08.
    // A field without brackets takes one bit, and one inserted or widened shifts all those after
    // it.
    static const QList<ChipTable::Entry> texts = {
        { "REG00L531", "NOP[9:0]#NOP Register (Read/Write Operation Ignored);" },
        { "REG01L531", "BUCK1_VTHR[7:0]#Peak Current Comparator Threshold Value;BUCK1_ISENS_THR[1:0]#Peak Current Selection of the Range 1, 2, 3 or 4;" },
        { "REG02L531", "BUCK2_VTHR[7:0]#Peak Current Comparator Threshold Value;BUCK2_ISENS_THR[1:0]#Peak Current Selection of the Range 1, 2, 3 or 4;" },
        { "REG03L531", "BUCK2_TOFF[4:0]#Buck 2 TOFF·VLED Constant Settings;BUCK1_TOFF[4:0]#Buck 1 TOFF·VLED Constant Settings;" },
        { "REG04L531", "BUCK2_EN#Buck Regulator Channel 2 Enable Bit;BUCK1_EN#Buck Regulator Channel 1 Enable Bit;FSO_MD[2:0]#FSO Mode Selection;BUCKx_OC_OCCMP_THR[1:0]#Overcurrent Detection Settings;DRV_SLOW_EN#Slow Driver Slope enable;BUCK2_OFF_CMP_DIS#Buck 2 Offset Cancellation Disable;BUCK1_OFF_CMP_DIS#Buck 1 Offset Cancellation Disable;" },
        { "REG05L531", "THERMAL_WARNING_THR[7:0]#Thermal Warning Threshold Settings;BUCK2_TSD_AUT_RCVR_EN#Buck 2 Automatic Recovery after TSD;BUCK1_TSD_AUT_RCVR_EN#Buck 1 Automatic Recovery after TSD;" },
        { "REG06L531", "LED_SEL_DUR[8:0]#VLED Measurement Settings;VTEMP_OFF_COMP ODD PAR.#ADC VTEMP Trimming Parity Bit;" },
        { "REG07L531", "BUCK1_ISENS_TRIM[6:0]#Compensation of the Buck 1 Peak Current;VTEMP_OFF_COMP[2:0]#ADC VTEMP Trimming;" },
        { "REG08L531", "BUCK2_ISENS_TRIM[6:0]#Compensation of the Buck 2 Peak Current;VTEMP_OFF_COMP[5:3]#ADC VTEMP Trimming;" },
        { "REG09L531", "OTP_OPERATION[1:0]#OTP Operation;OTP_ADDR[1:0]#OTP Address;OTP_BIAS_L#OTP Bias Low;OTP_BIAS_H#OTP Bias High;ADC_VLED2_RNG_SEL[1:0]#Range Select for VLED ADC, Channel 2;ADC_VLED1_RNG_SEL[1:0]#Range Select for VLED ADC, Channel 1;" },
        { "REG0AL531", "VLED1ON[7:0]#Output of VLED 1 ADC;" },
        { "REG0BL531", "VLED2ON[7:0]#Output of VLED 2 ADC;" },
        { "REG0CL531", "VLED1[7:0]#Output of VLED 1 ADC;" },
        { "REG0DL531", "VLED2[7:0]#Output of VLED 2 ADC;" },
        { "REG0EL531", "VTEMP[7:0]#Output of VTEMP ADC;" },
        { "REG0FL531", "VBOOST[7:0]#Output of VBOOST ADC;" },
        { "REG10L531", "VDD[7:0]#Output of VDD ADC;" },
        { "REG11L531", "BUCK1_TON_DUR[7:0]#Buck 1 TON duration;" },
        { "REG12L531", "BUCK2_TON_DUR[7:0]#Buck 2 TON duration;" },
        { "REG13L531", "OCLED2#Buck 2 Overcurrent Flag, Latched;SHORTLED2#Buck 2 Short LED Flag, Non-latched;OPENLED2#Buck 2 Open LED Flag, Latched;OCLED1#Buck 1 Overcurrent Flag, Latched;SHORTLED1#Buck 1 Short LED Flag, Non-latched;OPENLED1#Buck 1 Open LED Flag, Latched;" },
        { "REG14L531", "TW#Thermal Warning Flag, Latched;TSD#Thermal Shutdown Flag, Latched;SPIERR#SPI Error Flag, Latched;LED2VAL#Actual Status of LEDCTRL2 pin, Non-latched;LED1VAL#Actual Status of LEDCTRL1 pin, Non-latched;HWR#Hardware Reset Flag, Latched;FSO#Chip being in FSO Mode Flag, Non-latched;OTP_FAIL#OTP Failure Flag, Latched;" },
        { "REG15L531", "BUCK2_STATUS#Actual Status of Buck 2 Regulator, Non-latched;BUCK1_STATUS#Actual Status of Buck 1 Regulator, Non-latched;BUCK2_MIN_TON#Minimal TON Detected on Buck 2, Latched;BUCK1_MIN_TON#Minimal TON Detected on Buck 1, Latched;OTP_ACTIVE#OTP Active Flag, Non-latched;ODD PARITY#Odd Parity over Data;" },
        { "REG16L531", "BUCK1_ISENS_RNG[6:0]#Trimming Constant for Highest Range on Hot for Buck x Peak Current;" },
        { "REG17L531", "BUCK2_ISENS_RNG[6:0]#Trimming Constant for Highest Range on Hot for Buck x Peak Current;" },
        { "REG18L531", "BUCK1_ISENS_D1[3:0]#Delta Trimming Constant for Buck x Peak Current;BUCK2_ISENS_D1[3:0]#Delta Trimming Constant for Buck x Peak Current;" },
        { "REG19L531", "BUCK1_ISENS_D2[3:0]#Delta Trimming Constant for Buck x Peak Current;BUCK2_ISENS_D2[3:0]#Delta Trimming Constant for Buck x Peak Current;" },
        { "REG1AL531", "BUCK1_ISENS_D3[3:0]#Delta Trimming Constant for Buck x Peak Current;BUCK2_ISENS_D3[3:0]#Delta Trimming Constant for Buck x Peak Current;" },
        { "REG1BL531", "BUCK_ISENS_TC0[3:0]#Temperature Coefficient Trimming Constant for Buck Peak Current of the Range 1;BUCK_ISENS_TC1[3:0]#Temperature Coefficient Trimming Constant for Buck Peak Current of the Range 2;" },
        { "REG1CL531", "BUCK_ISENS_TC2[3:0]#Temperature Coefficient Trimming Constant for Buck Peak Current of the Range 3;BUCK_ISENS_TC3[3:0]#Temperature Coefficient Trimming Constant for Buck Peak Current of the Range 4;" },
        { "REG1DL531", "TC_VERSION#Usage of BUCK_ISENS_TCx Constants;" },
        { "REG1EL531", "OTP_DATA[9:0]#OTP Data;" },
        { "REG1FL531", "SPI_REVID[8:0]#Revision ID;" },
    };
    return texts;
}

const QStringList &variableTexts()
{
    // The applet adds its variables in this order. peakCurrent(0, 0) can be dereferenced because
    // range 0 has a value: threshold 0 gives the offset alone, 28.125 mA.
    static const QStringList texts = Word16Tables::pwmVariables(suffix)
        + ChipTable::wholeNumbers({ QStringLiteral("@variable=RSTBL531@value=1@min=0 @max=1"),
                                    QStringLiteral("@variable=LEDCTRL1L531@value=0@min=0 @max=2"),
                                    QStringLiteral("@variable=LEDCTRL2L531@value=0@min=0 @max=2") })
        + Word16Tables::buckCurrentVariables(suffix, *L531Page::peakCurrent(0, 0))
        + ChipTable::wholeNumbers({ QStringLiteral("@variable=PERIODICALLYL531@value=0@min=0 @max=1"),
                                    QStringLiteral("@variable=BUCKEN1L531@value=0@min=0 @max=1"),
                                    QStringLiteral("@variable=BUCKEN2L531@value=0@min=0 @max=1") });
    return texts;
}

QString tr(const char *text)
{
    // These are free functions, so the applet's translation context is named here; without a
    // translation the text comes back as it is.
    return QCoreApplication::translate("SpiL531", text);
}

} // namespace

const ChipTable &table()
{
    static const ChipTable chip = [] {
        ChipTable t;
        // The reply registers must follow the 32 chip registers directly, since
        // SpiL531::replyRegisterNames() finds them by position. The flag copies are appended
        // afterwards, as this assignment replaces the whole list.
        t.registers = chipRegisters() + Word16Tables::replyRegisters(suffix);
        Word16Tables::appendTopCopies(t, suffix, { 0x13, 0x14 });
        t.variables = variableTexts();
        // The enable boxes stand for the channels' enable bits: BUCK1_EN is
        // bit 1 of 0x04, BUCK2_EN bit 0.
        t.standsFor(QStringLiteral("BUCKEN1L531"), QStringLiteral("REG04L531[1]"));
        t.standsFor(QStringLiteral("BUCKEN2L531"), QStringLiteral("REG04L531[0]"));
        return t;
    }();
    return chip;
}

// The first matching test decides. A reply of 0x3FF is stored whole for 0x05, as 0x1FF for 0x13
// and as 0xFF for 0x0A.
uint readMask(quint32 address)
{
    if (address <= 0x09 || address == 0x1E)
        return 0x3FF;
    if (address == 0x0C || address == 0x0D || address == 0x13 || address == 0x14)
        return 0x1FF;
    // The ADC outputs, trimming constants and the revision (its bit 8 is
    // not kept).
    return 0xFF;
}

RegisterTable registerTable()
{
    RegisterTable table;
    // Set before names() is first used, because that lambda hands this same table to
    // commandNames().
    table.suffix = suffix;
    table.helpTexts = false;
    // The end address is left out: 0x13 to 0x15 names the two flag registers 0x13 and 0x14, and
    // 0x20 is one past the last register.
    const auto names = [&table](const QString &verb, quint32 first, quint32 end) {
        return Word16Tables::commandNames(table, verb, Word16Tables::addressRange(first, end));
    };
    // A count, not a last address: the loop below gives 0x00 to 0x1F a mask each.
    table.readCount = 0x20;
    table.writeCount = 0x0C;
    for (quint32 a = 0; a < table.readCount; ++a)
        table.readMasks.insert(a, readMask(a));
    // These must stay the addresses that table() passes to appendTopCopies(), or the names would
    // point at copies the model does not hold.
    for (const quint32 a : { 0x13, 0x14 })
        table.topCopies.insert(a, { Word16Tables::topCopyName(a, suffix) });
    const QString read = QStringLiteral("Read");
    table.groups = {
        { QStringLiteral("ReadCRALL"), QString(), names(read, 0x00, 0x0A) },
        // 0x0E and 0x0F are read by their ADC commands.
        { QStringLiteral("ReadSRALL"), QString(), names(read, 0x0A, 0x16) },
        { QStringLiteral("ReadTCALL"), QString(), names(read, 0x16, 0x20) },
        { QStringLiteral("ReadREGTOP"), QString(), names(read, 0x13, 0x15) },
        { QStringLiteral("adcALL"), QString(), adcWatch().commands },
        // One address more than ReadCRALL reads.
        { QStringLiteral("WriteCRALL"), QString(), names(QStringLiteral("Write"), 0x00, 0x0B) },
    };
    return table;
}

// The mask 0x1FF picks the nine duration bits out of the ten-bit word. A register holding 0x200
// has a duration of 0 and becomes 0x27F.
WordAdc::Setting measurementSetting()
{
    // LED_SEL_DUR (bits 8..0 of 0x06) at 0 measures nothing: it becomes
    // 0x07F, the parity bit 9 kept.
    return { 0x06, 0x1FF, 0x7F, 0x3FF };
}

WordAdc::Reading vboostReading()
{
    WordAdc::Reading r;
    r.address = 0x0F;
    r.item = QStringLiteral("REG0FL531[]");
    r.display = QStringLiteral("leVBOOSTL531");
    // VBOOST has no range field, so one conversion is enough.
    r.conversions = { { 0.274, 0, 1 } };
    r.prepare = measurementSetting();
    return r;
}

// Any channel other than 1 is taken as channel 2.
WordAdc::Reading vledReading(int channel)
{
    WordAdc::Reading r;
    r.address = channel == 1 ? 0x0C : 0x0D;
    r.item = channel == 1 ? QStringLiteral("REG0CL531[]") : QStringLiteral("REG0DL531[]");
    r.display = channel == 1 ? QStringLiteral("leVLED1L531") : QStringLiteral("leVLED2L531");
    // ADC_VLED1_RNG_SEL in bits 9..8 of 0x09, ADC_VLED2_RNG_SEL in 7..6.
    r.conversions = { { 0.274, 0, 1 }, { 0.196, 0, 1 }, { 0.157, 0, 1 }, { 0.118, 0, 1 } };
    r.prepare = measurementSetting();
    r.rangeAddress = 0x09;
    // The two-bit code found at this shift chooses among the four conversions, so their order is
    // the order of the range codes. With 0x200 in 0x09, channel 1 has code 2 and the factor 0.157,
    // while channel 2 has code 0 and 0.274.
    r.rangeShift = channel == 1 ? 8 : 6;
    return r;
}

// Unlike the voltage readings it names no measurement setting, so it asks for no change of
// LED_SEL_DUR.
WordAdc::Reading junctionReading()
{
    WordAdc::Reading r;
    r.address = 0x0E;
    r.item = QStringLiteral("REG0EL531[]");
    r.display = QStringLiteral("leJunctionL531");
    r.conversions = { { 1, 50.5, 0.805 } };
    return r;
}

WordOtp otp()
{
    WordOtp o;
    Word16Tables::setZapTexts(o, "SpiL531");
    // Assigned after setZapTexts(), so that this chip's own question is the one that stands.
    o.confirmation = tr("Is the VBOOST voltage between 15 V and 20 V with current capability at least 50 mA?\n"
                        "Have you checked the control register values?");
    // The group covers 0x00 to 0x0A and so includes the registers the image below is taken from.
    o.prepareCommand = QStringLiteral("WriteCRALL");
    // The OTP fields fill bits 5 to 0 of this register. Bits 9 to 6 hold the two VLED ranges,
    // which go out with every write of it.
    o.controlAddress = 0x09;
    o.operationField = QStringLiteral("REG09L531[1:0]");
    o.wordField = QStringLiteral("REG09L531[3:2]");
    o.biasLowField = QStringLiteral("REG09L531[4]");
    o.biasHighField = QStringLiteral("REG09L531[5]");
    // The three codes are values of the two-bit operation field in bits 1 and 0 of 0x09.
    o.idleCode = 0;
    o.refreshCode = 1;
    o.zapCode = 2;
    o.dataAddress = 0x1E;
    o.wordBits = 10;
    o.words = 4;
    // Bit 9 of word 3 is bit 3 * 10 + 9 = 39 of the whole image, the last of its 40 bits.
    o.lockWord = 3;
    o.lockBit = 9;
    // OTP_FAIL is the eighth one-bit field of 0x14, hence bit 7. It is latched.
    o.failAddress = 0x14;
    o.failBit = 7;
    // Word 0 is REG01, word 1 REG02, word 2 the two off-time codes (channel
    // 1 first), word 3 the enables, the FSO mode, the recovery bits and the
    // overcurrent setting, under the lock bit.
    o.image = { { 0x01, 9, 0, 0 },  { 0x02, 9, 0, 10 }, { 0x03, 9, 5, 20 }, { 0x03, 4, 0, 25 },
                { 0x04, 1, 1, 30 }, { 0x04, 0, 0, 31 }, { 0x04, 4, 2, 32 }, { 0x05, 9, 9, 35 },
                { 0x05, 8, 8, 36 }, { 0x04, 6, 5, 37 } };
    // The lock bit comes from no register, so it is set here. The ten image entries, each an
    // address, high bit, low bit and position, fill bits 0 to 38 without gap or overlap: 0x03's
    // bits 9 to 5 go to 20 to 24, its bits 4 to 0 to 25 to 29. The cast is needed because a shift
    // by 39 does not fit a 32-bit integer.
    o.fixedBits = quint64(1) << 39;
    return o;
}

BoardPartsSource boardParts()
{
    BoardPartsSource source;
    // SpiL531::parameterBlockSize() names the same layout; the two must change together.
    source.layout = DeviceParams::BuckLayout::L552;
    source.channels = 2;
    BoardParts defaults;
    defaults.inductors = { 100, 100 };
    defaults.dcr = { 120, 120 };
    defaults.rdson = { 13, 13 };
    defaults.diodeVoltage = 0.6;
    // Must always be set: SpiL531's constructor and its "MockupDefaults" step dereference it
    // without a test. The lists hold one entry a channel, channel 1 first. The 120 and 0.6 repeat
    // L531Page's defaultDcr and channel1DiodeVoltage and should stay equal to them.
    source.defaults = defaults;
    source.configProblem = tr("BUCK: EEPROM is not connected or config data are not valid!");
    source.blockProblem = tr("BUCK: EEPROM is not connected or data are not valid!");
    return source;
}

WordAdc::Watch adcWatch()
{
    WordAdc::Watch w;
    w.setting = measurementSetting();
    w.settingRead = QStringLiteral("ReadREG06L531");
    // The order VBOOST, VLED1, VLED2 counts: the bands below and the indices in the zero rule go
    // by position.
    w.addresses = { 0x0F, 0x0C, 0x0D };
    w.bands = { 4, 7, 7 };
    // Not measured yet: VBOOST still 0, or both VLED readings 0.
    w.zeroRule = [](const QList<quint32> &previous) {
        // A missing entry reads as 0, so a list that is too short counts as not measured. Readings
        // of 40, 0 and 12 count as measured, since one VLED value is enough; 40, 0 and 0 do not.
        return previous.value(0) == 0 || (previous.value(1) == 0 && previous.value(2) == 0);
    };
    w.fromRule = WordAdc::aboveOne;
    // registerTable() uses this list for "adcALL" too, so a change here alters that group as well.
    // The names must match the commands SpiL531::buildCommands() adds.
    w.commands = { QStringLiteral("adcVBOOST"), QStringLiteral("adcVLED1"), QStringLiteral("adcVLED2"),
                   QStringLiteral("adcJunction") };
    return w;
}

QList<ChipApplet::OutputChannel> outputChannels()
{
    QList<ChipApplet::OutputChannel> rows;
    // Channel 1 must stay the first row: SpiL531 passes the same index, 0 for channel 1, with its
    // setCLKFreq and setDuty commands.
    for (int c = 0; c < 2; ++c) {
        const QString n = QString::number(c + 1);
        // The shared row comes first and the lines below override parts of it; the variable names
        // can only be cleared once it has filled them in.
        ChipApplet::OutputChannel row = Word16Tables::ledOutputChannel(suffix, c + 1);
        // The boxes alone are the pair's state: LEDCTRL1L531 and
        // LEDCTRL2L531 drive nothing (a script or a restored state never
        // switches a channel through them), and the chip has no PWM items.
        row.levelVariable.clear();
        row.pwmVariable.clear();
        // The outputs are crossed while the setup names are not: row 0 drives output 1 under
        // "PWM0", row 1 output 0 under "PWM1".
        row.output = quint8(1 - c);
        row.setupItem = QStringLiteral("PWM%1").arg(c);
        row.pwmWidgets = { QStringLiteral("leCLKFreq%1L531").arg(n), QStringLiteral("pbSpiL531_setCLKFreq%1").arg(n),
                           QStringLiteral("leDUTY%1L531").arg(n), QStringLiteral("pbSpiL531_setDuty%1").arg(n) };
        row.partner = ChipApplet::OutputChannel::Partner::ClearBox;
        row.levelBox = QStringLiteral("cbLEDCTRL%1L531").arg(n);
        row.pwmBox = QStringLiteral("cbPWM%1L531").arg(n);
        rows.append(row);
    }
    return rows;
}

} // namespace L531Tables
