/*
 * Describes the chip as data for the shared 16-bit toolkit: register texts, ADC readings, OTP
 * layout, command groups, output channels and the buck page. SpiL552 fetches these descriptions
 * while it builds its model, sync steps, commands and window, and the toolkit acts on them.
 * Nothing here talks to the chip. The parts are tied together by names and positions: command
 * names in the groups must match registered commands, and the order of the register list gives
 * each register its address.
 */
#include "chips/l552/L552Tables.h"

#include "chips/common/Word16Tables.h"
#include "chips/l552/L552Controls.h"
#include "chips/l552/L552Graph.h"
#include "chips/l552/L552Losses.h"

#include <QCoreApplication>

namespace L552Tables {

namespace {

const QString suffix = QStringLiteral("L552");

const QList<ChipTable::Entry> &chipRegisters()
{
    // An entry is a register name and its fields, with '#' between a field and its description.
    // Fields are listed from bit 0 upwards: in REG04L552 the first, BUCK2_TOFF, is bits 4..0 and
    // the second, BUCK1_TOFF, bits 9..5, as buckPage() addresses them. Entry n must describe
    // address n, because SpiL552 picks registers by list position.
    static const QList<ChipTable::Entry> texts = {
        { "REG00L552", "NOP[9:0]#NOP Register (Read/Write Operation Ignored);" },
        { "REG01L552", "BUCK1_VTHR[8:0]#Peak Current Comparator Threshold Value;" },
        { "REG02L552", "BUCK2_VTHR[8:0]#Peak Current Comparator Threshold Value;" },
        { "REG03L552", "BUCK2_ISENS_THR[2:0]#Updated with Peak Current Comparator Threshold Value;BUCK1_ISENS_THR[2:0]#Updated with Peak Current Comparator Threshold Value;LS2_VLEDLOW_ENA#Buck 2 Low Side Pre-driver Enable Bit for Low VLED;LS1_VLEDLOW_ENA#Buck 1 Low Side Pre-driver Enable Bit for Low VLED;" },
        { "REG04L552", "BUCK2_TOFF[4:0]#Buck 2 TOFF VLED Constant Settings;BUCK1_TOFF[4:0]#Buck 1 TOFF VLED Constant Settings;" },
        { "REG05L552", "BUCK2_EN#Buck Regulator Channel 2 Enable Bit;BUCK1_EN#Buck Regulator Channel 1 Enable Bit;FSO_MD[2:0]#FSO Mode Selection;BUCKx_OC_OCCMP_THR[1:0]#Overcurrent Detection Settings;DRV_SLOW_EN#Slow Driver Slope enable;BUCK2_OFF_CMP_DIS#Buck 2 Offset Cancellation Disable;BUCK1_OFF_CMP_DIS#Buck 1 Offset Cancellation Disable;" },
        { "REG06L552", "x_BANK_SEL#Buck Selector for ISENS_RNG and ISENS_D(1-4) Values;LS2_IREV_NOCTRL#Buck 2 Low Side Zero Current Disable;LS1_IREV_NOCTRL#Buck 1 Low Side Zero Current Disable;LS2_DRV_ENA#Buck 2 Low Side Pre-driver Enable Bit;LS1_DRV_ENA#Buck 1 Low Side Pre-driver Enable Bit;LS2_NO_MD[1:0]#Buck 2 Low Side Pre-driver Non-overlap time;LS1_NO_MD[1:0]#Buck 1 Low Side Pre-driver Non-overlap time;BUCK_SYNC#Activate master-slave mode of the buck channels;" },
        { "REG07L552", "THERMAL_WARNING_THR[7:0]#Thermal Warning Threshold Settings;BUCK2_TSD_AUT_RCVR_EN#Buck 2 Automatic Recovery after TSD;BUCK1_TSD_AUT_RCVR_EN#Buck 1 Automatic Recovery after TSD;" },
        { "REG08L552", "LED_SEL_DUR[8:0]#VLED Measurement Settings;VTEMP_OFF_COMP ODD PAR.#ADC VTEMP Trimming Parity Bit;" },
        { "REG09L552", "BUCK1_ISENS_TRIM[6:0]#Compensation of the Buck 1 Peak Current;VTEMP_OFF_COMP[2:0]#ADC VTEMP Trimming" },
        { "REG0AL552", "BUCK2_ISENS_TRIM[6:0]#Compensation of the Buck 2 Peak Current;VTEMP_OFF_COMP[5:3]#ADC VTEMP Trimming;" },
        { "REG0BL552", "OTP_OPERATION[1:0]#Minimum current measured during either period;OTP_ADDR[1:0]#OTP Address;OTP_BIAS_L#OTP Bias Low;OTP_BIAS_H#OTP Bias High;ADC_VLED2_RNG_SEL[1:0]#Range Select for VLED ADC, Channel 2;ADC_VLED1_RNG_SEL[1:0]#Range Select for VLED ADC, Channel 1;" },
        { "REG0CL552", "VLED1ON[7:0]#Output of VLED 1 ADC;" },
        { "REG0DL552", "VLED2ON[7:0]#Output of VLED 2 ADC;" },
        { "REG0EL552", "VLED1[7:0]#Output of VLED 1 ADC;" },
        { "REG0FL552", "VLED2[7:0]#Output of VLED 2 ADC;" },
        { "REG10L552", "VTEMP[7:0]#Output of VTEMP ADC;" },
        { "REG11L552", "VBOOST[7:0]#Output of VBOOST ADC;" },
        { "REG12L552", "VDD[7:0]#Output of VDD ADC;" },
        { "REG13L552", "BUCK1_TON_DUR[7:0]#Buck 1 TON duration;" },
        { "REG14L552", "BUCK2_TON_DUR[7:0]#Buck 2 TON duration;" },
        { "REG15L552", "OCLED2#Buck 2 Overcurrent Flag, Latched;SHORTLED2#Buck 2 Short LED Flag, Non-latched;OPENLED2#Buck 2 Open LED Flag, Latched;OCLED1#Buck 1 Overcurrent Flag, Latched;SHORTLED1#Buck 1 Short LED Flag, Non-latched;OPENLED1#Buck 1 Open LED Flag, Latched;" },
        { "REG16L552", "TW#Thermal Warning Flag, Latched;TSD#Thermal Shutdown Flag, Latched;SPIERR#SPI Error Flag, Latched;LED2VAL#Actual Status of LEDCTRL2 pin, Non-latched;LED1VAL#Actual Status of LEDCTRL1 pin, Non-latched;HWR#Hardware Reset Flag, Latched;FSO#Chip being in FSO Mode Flag, Non-latched;OTP_FAIL#OTP Failure Flag, Latched;" },
        { "REG17L552", "BUCK2_STATUS#Actual Status of Buck 2 Regulator, Non-latched;BUCK1_STATUS#Actual Status of Buck 1 Regulator, Non-latched;BUCK2_MIN_TON#Minimal TON Detected on Buck 2, Latched;BUCK1_MIN_TON#Minimal TON Detected on Buck 1, Latched;OTP_ACTIVE#OTP Active Flag, Non-latched;ODD PARITY#Odd Parity over Data;" },
        { "REG18L552", "BUCKx_ISENS_RNG[6:0]#Trimming Constant for Highest Range on Hot for Buck x Peak Current;" },
        { "REG19L552", "BUCKx_ISENS_D1[3:0]#Delta trimming constant for Buck x Peak Current;BUCKx_ISENS_D2[3:0]#Delta trimming constant for Buck x Peak Current;" },
        { "REG1AL552", "BUCKx_ISENS_D3[3:0]#Delta Trimming Constant for Buck x Peak Current;BUCKx_ISENS_D4[3:0]#Delta Trimming Constant for Buck x Peak Current;" },
        { "REG1BL552", "BUCK_ISENS_TC0[3:0]#Temperature Coefficient Trimming Constant for Buck Peak Current of the Range 1;BUCK_ISENS_TC1[3:0]#Temperature Coefficient Trimming Constant for Buck Peak Current of the Range 2;" },
        { "REG1CL552", "BUCK_ISENS_TC2[3:0]#Temperature Coefficient Trimming Constant for Buck Peak Current of the Range 3;BUCK_ISENS_TC3[3:0]#Temperature Coefficient Trimming Constant for Buck Peak Current of the Range 4;" },
        { "REG1DL552", "BUCK_ISENS_TC4[3:0]#Temperature Coefficient Trimming Constant for Buck Peak Current of the Range 5;" },
        { "REG1EL552", "OTP_DATA[9:0]#OTP Data;" },
        { "REG1FL552", "SPI_REVID[8:0]#Revision ID;" },
    };
    return texts;
}

const QStringList &variableTexts()
{
    // The page opens at 29 mA, its code-0 peak (29.297 mA) whole: the
    // figures it is checked against start there.
    static const QStringList texts = Word16Tables::pwmVariables(suffix)
        + QStringList { ChipTable::wholeNumber(QStringLiteral("@variable=RSTBL552@value=1@min=0 @max=1")) }
        + Word16Tables::ledControlVariables(suffix) + Word16Tables::buckCurrentVariables(suffix, 29)
        + QStringList { ChipTable::wholeNumber(QStringLiteral("@variable=PERIODICALLYL552@value=0@min=0 @max=1")) };
    // The reset line starts high (RSTB at 1) and the periodic ADC poll starts off.
    return texts;
}

} // namespace

const ChipTable &table()
{
    // Assembled once, on the first call, and shared by every applet instance through the returned
    // reference.
    static const ChipTable chip = [] {
        ChipTable t;
        // The reply registers must follow the chip registers directly:
        // SpiL552::replyRegisterNames() looks for them from position 32 on.
        t.registers = chipRegisters() + Word16Tables::replyRegisters(suffix);
        // The same two addresses get their copies filled in registerTable(); a change to one list
        // needs the other.
        Word16Tables::appendTopCopies(t, suffix, { 0x15, 0x16 });
        t.variables = variableTexts();
        return t;
    }();
    return chip;
}

uint readMask(quint32 address)
{
    // The fields of 0x03 add up to eight bits: two 3-bit ranges and two single bits.
    if (address == 0x03)
        return 0xFF;
    // Ten-bit registers, those whose top bit belongs to the data. Masking them with 0x1FF would
    // drop bit 9, for example the top bit of channel 1's TOFF code in 0x04.
    if (address == 0x00 || (address >= 0x04 && address <= 0x0B) || address == 0x1E)
        return 0x3FF;
    // The remaining addresses, 0x01, 0x02, 0x0C to 0x1D and 0x1F, keep nine bits: a reply of 0x3FF
    // is stored as 0x1FF.
    return 0x1FF;
}

WordAdc::Reading vboostReading()
{
    // Has a single conversion and, unlike the VLED readings, neither a measurement setting nor a
    // range field.
    WordAdc::Reading r;
    r.address = 0x11;
    r.item = QStringLiteral("REG11L552[]");
    r.display = QStringLiteral("leVBOOST");
    r.conversions = { { 0.274, 0, 1 } };
    return r;
}

WordAdc::Reading vledReading(int channel)
{
    WordAdc::Reading r;
    // A channel other than 1 is treated as channel 2, here and in the choices below.
    r.address = channel == 1 ? 0x0E : 0x0F;
    r.item = channel == 1 ? QStringLiteral("REG0EL552[]") : QStringLiteral("REG0FL552[]");
    r.display = channel == 1 ? QStringLiteral("leVLED1") : QStringLiteral("leVLED2");
    // ADC_VLED1_RNG_SEL in bits 9..8 of 0x0B, ADC_VLED2_RNG_SEL in 7..6.
    r.conversions = { { 0.274, 0, 1 }, { 0.196, 0, 1 }, { 0.157, 0, 1 }, { 0.118, 0, 1 } };
    // The VLED readings depend on the measurement time in 0x08, so they carry the same setting as
    // adcWatch().
    r.prepare = measurementSetting();
    r.rangeAddress = 0x0B;
    // The two-bit range field has four codes, matching the four conversions above. With 0x240 in
    // register 0x0B, a shift of 8 gives code 2 for channel 1 and a shift of 6, cut to two bits,
    // gives code 1 for channel 2.
    r.rangeShift = channel == 1 ? 8 : 6;
    return r;
}

WordAdc::Reading junctionReading()
{
    WordAdc::Reading r;
    r.address = 0x10;
    r.item = QStringLiteral("REG10L552[]");
    r.display = QStringLiteral("leJunction");
    // The only reading here with an offset in its conversion; the voltage readings have 0 in that
    // place.
    r.conversions = { { 1, 50.5, 0.805 } };
    return r;
}

WordAdc::Setting measurementSetting()
{
    // The mask 0x1FF covers the nine bits of LED_SEL_DUR in 0x08 and leaves out bit 9, the parity
    // bit that shares the register.
    return { 0x08, 0x1FF, 0x7F };
}

WordAdc::Watch adcWatch()
{
    WordAdc::Watch w;
    w.setting = measurementSetting();
    // Must be spelled like the per-address read command of register 0x08, since it is found by
    // name.
    w.settingRead = QStringLiteral("ReadREG08L552");
    // The order VBOOST, VLED1, VLED2 is a contract: the bands below pair with it by position, and
    // SpiL552::adcMoved() passes its three readings in the same order.
    w.addresses = { 0x11, 0x0E, 0x0F };
    // VBOOST has the narrower band, 4 against 7 for the two VLED readings.
    w.bands = { 4, 7, 7 };
    // Any reading still 0 counts as a move; a move from a reading of 1 does not.
    w.zeroRule = WordAdc::anyZero;
    w.fromRule = WordAdc::notOne;
    // The junction temperature is in the command list although its register 0x10 is not among the
    // watched addresses. registerTable() reuses this list as the "adcALL" group, so a change here
    // changes that group too.
    w.commands = { QStringLiteral("adcVBOOST"), QStringLiteral("adcVLED1"), QStringLiteral("adcVLED2"),
                   QStringLiteral("adcJunction") };
    return w;
}

WordOtp otp()
{
    // Free functions have no tr() of their own. The context is the applet's class name, so these
    // texts are looked up together with those of SpiL552.
    const auto tr = [](const char *text) { return QCoreApplication::translate("SpiL552", text); };
    WordOtp o;
    Word16Tables::setZapTexts(o, "SpiL552");
    o.confirmation = tr("Is the VBOOST voltage between 15 V and 20 V with current capability at least 50 mA?\n"
                        "Have you checked the control register values?");
    // Names the group from registerTable() that writes 0x00 to 0x0B, so the chip holds the model's
    // control registers before the zap.
    o.prepareCommand = QStringLiteral("WriteCRALL");
    o.controlAddress = 0x0B;
    // The four fields below fill bits 0 to 5 of the control register 0x0B. Its bits 6 to 9 hold
    // the VLED ADC ranges, which do not belong to the OTP operation.
    o.operationField = QStringLiteral("REG0BL552[1:0]");
    o.wordField = QStringLiteral("REG0BL552[3:2]");
    o.biasLowField = QStringLiteral("REG0BL552[4]");
    o.biasHighField = QStringLiteral("REG0BL552[5]");
    o.idleCode = 0;
    o.refreshCode = 1;
    o.zapCode = 2;
    o.dataAddress = 0x1E;
    // Four words of ten bits make the 40-bit image, bits 0 to 39.
    o.wordBits = 10;
    o.words = 4;
    // Word 3, bit 9 is image bit 3 * 10 + 9 = 39, the last one.
    o.lockWord = 3;
    o.lockBit = 9;
    o.failAddress = 0x16;
    // OTP_FAIL is the eighth flag of 0x16, counted from bit 0.
    o.failBit = 7;
    // Each entry gives a register, its high bit, its low bit and the image position of the low
    // bit. The first puts bits 8..1 of 0x01 at positions 0 to 7, so a threshold goes in without
    // its bit 0: 301 is stored as 150. The entries follow on without gap or overlap up to position
    // 38; a changed width moves the positions after it.
    o.image = { { 0x01, 8, 1, 0 },  { 0x03, 4, 3, 8 },  { 0x02, 8, 1, 10 }, { 0x03, 1, 0, 18 },
                { 0x04, 9, 5, 20 }, { 0x04, 4, 0, 25 }, { 0x05, 1, 1, 30 }, { 0x05, 0, 0, 31 },
                { 0x05, 4, 2, 32 }, { 0x07, 9, 9, 35 }, { 0x07, 8, 8, 36 }, { 0x05, 6, 5, 37 } };
    // Sets image bit 39, the lock bit named by lockWord and lockBit, which no register entry
    // covers.
    o.fixedBits = quint64(1) << 39;
    o.successText = tr("The OTP zapping has been successful");
    return o;
}

BoardPartsSource boardParts()
{
    BoardPartsSource source;
    source.layout = DeviceParams::BuckLayout::L552;
    source.channels = 2;
    BoardParts defaults;
    // The lists hold one value per channel, in channel order, and need as many entries as
    // source.channels says.
    defaults.inductors = { 47, 47 };
    defaults.dcr = { L552Losses::defaultDcr, L552Losses::defaultDcr };
    defaults.rdson = { L552Losses::defaultRdson, L552Losses::defaultRdson };
    defaults.diodeVoltage = L552Losses::defaultDiodeVoltage;
    // Must stay set: the mock-up step in SpiL552 dereferences these defaults without a check.
    source.defaults = defaults;
    source.configProblem = QCoreApplication::translate("SpiL552", "BUCK: EEPROM is not connected or config data are not valid!");
    source.blockProblem = QCoreApplication::translate("SpiL552", "BUCK: EEPROM is not connected or data are not valid!");
    return source;
}

Word16Applet::RegisterTable registerTable()
{
    const auto tr = [](const char *text) { return QCoreApplication::translate("SpiL552", text); };
    Word16Applet::RegisterTable table;
    table.suffix = suffix;
    // Holds the table by reference, so a call works with what has been filled in by then; the
    // suffix is therefore set first.
    const auto names = [&table](const QString &verb, const QList<quint32> &addresses) {
        return Word16Tables::commandNames(table, verb, addresses);
    };
    // The end address is exclusive: range(0, 0x0C) covers 0x00 to 0x0B.
    const auto range = Word16Tables::addressRange;
    table.readCount = 0x20;
    // Just the first twelve registers, 0x00 to 0x0B, get a write command.
    // SpiL552::eepromRegisters() covers the same twelve.
    table.writeCount = 0x0C;
    // Gives each of the 32 readable addresses its mask, so a plain read stores only the bits the
    // register has.
    for (quint32 a = 0; a < 0x20; ++a)
        table.readMasks.insert(a, readMask(a));
    for (const quint32 a : { 0x15, 0x16 })
        table.topCopies.insert(a, { Word16Tables::topCopyName(a, suffix) });
    // A group is a name, a help text and the commands it consists of. The members "ReadVTEMPCOMP"
    // and the "adc..." commands are not made from this table; SpiL552::buildCommands() registers
    // them under exactly these names.
    table.groups = {
        { QStringLiteral("ReadCRALL"), tr("Reads the control registers 0x00 to 0x0B"), names(QStringLiteral("Read"), range(0, 0x0C)) },
        { QStringLiteral("ReadSRALL"), tr("Reads the status registers 0x0C to 0x17"), names(QStringLiteral("Read"), range(0x0C, 0x18)) },
        { QStringLiteral("ReadTCALL"), tr("Reads the trimming constants 0x18 to 0x1F and the VTEMP trimming"),
          names(QStringLiteral("Read"), range(0x18, 0x20)) << QStringLiteral("ReadVTEMPCOMP") },
        { QStringLiteral("ReadREGTOP"), tr("Reads the flag registers 0x15 and 0x16"), names(QStringLiteral("Read"), { 0x15, 0x16 }) },
        // The range (0x03) before the thresholds it counts in.
        { QStringLiteral("WriteCRALL"), tr("Writes the control registers to the chip (0x03 before 0x01 and 0x02)"),
          names(QStringLiteral("Write"), { 0x00, 0x03, 0x01, 0x02, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B }) },
        { QStringLiteral("adcALL"), tr("Reads every ADC"), adcWatch().commands },
    };
    return table;
}

QList<ChipApplet::OutputChannel> outputChannels()
{
    QList<ChipApplet::OutputChannel> rows;
    for (int c = 0; c < 2; ++c) {
        const QString n = QString::number(c + 1);
        ChipApplet::OutputChannel row = Word16Tables::ledOutputChannel(suffix, c + 1);
        // Counted from 0, while item and widget names count from 1. SpiL552::boardOutput() may
        // swap the two outputs for the board at hand.
        row.output = quint8(c);
        row.setupItem = QStringLiteral("PWM%1L552").arg(n);
        row.offAfterSetup = false;
        // Form widgets are referred to by object name, so renaming one in the form needs the same
        // change here.
        row.pwmWidgets = { QStringLiteral("leCLKFreq%1L552").arg(n), QStringLiteral("pbSpiL552_setCLKFreq%1L552").arg(n),
                           QStringLiteral("leDUTY%1L552").arg(n), QStringLiteral("pbSpiL552_setDuty%1L552").arg(n) };
        row.partner = ChipApplet::OutputChannel::Partner::ClearBox;
        row.levelBox = QStringLiteral("cbLEDCTRL%1L552").arg(n);
        row.pwmBox = QStringLiteral("cbPWM%1L552").arg(n);
        rows.append(row);
    }
    return rows;
}

QStringList displayOnlyBoxes()
{
    QStringList names;
    // Both ends are included: bits("REG15L552", 0, 5) yields six names, "cbREG15L552_0" to
    // "cbREG15L552_5".
    const auto bits = [&names](const char *reg, int first, int last) {
        for (int b = first; b <= last; ++b)
            names << QStringLiteral("cb%1_%2").arg(QLatin1String(reg)).arg(b);
    };
    bits("REG15L552", 0, 5);
    bits("REG16L552", 0, 7);
    // Stops at bit 4; the parity bit of 0x17, bit 5, is not in the list.
    bits("REG17L552", 0, 4);
    bits("REG15TOPL552", 0, 5);
    bits("REG1EL552", 0, 9);
    // From the copy of 0x16 just bits 3 and 4 are listed, the actual levels of the two LEDCTRL
    // pins.
    bits("REG16TOPL552", 3, 4);
    return names;
}

PeakBuckPage::Layout buckPage()
{
    PeakBuckPage::Layout page;
    PeakBuckPage::ChannelItems one = PeakBuckPage::channelItems(suffix, 1);
    one.thresholdField = QStringLiteral("REG01L552[8:0]");
    // The channels share 0x03, 0x04, 0x05 and 0x06, with channel 1 in the higher bits. A value of
    // 0x1A in 0x03 means range 3 for channel 1 and range 2 for channel 2; 0x145 in 0x04 means TOFF
    // code 10 for channel 1 and 5 for channel 2.
    one.rangeField = QStringLiteral("REG03L552[5:3]");
    one.offField = QStringLiteral("REG04L552[9:5]");
    one.lowSideField = QStringLiteral("REG06L552[4]");
    one.noZeroCurrentField = QStringLiteral("REG06L552[2]");
    one.enableField = QStringLiteral("REG05L552[1]");
    // Only channel 1's mode sets the shared overcurrent field.
    one.sharedEnableField = QStringLiteral("REG05L552[6:5]");
    // Both bits of the two-bit field set.
    one.sharedEnableValue = 3;
    one.fixedDiodeVoltage = L552Losses::channel1DiodeVoltage;
    PeakBuckPage::ChannelItems two = PeakBuckPage::channelItems(suffix, 2);
    two.thresholdField = QStringLiteral("REG02L552[8:0]");
    two.rangeField = QStringLiteral("REG03L552[2:0]");
    two.offField = QStringLiteral("REG04L552[4:0]");
    two.lowSideField = QStringLiteral("REG06L552[3]");
    two.noZeroCurrentField = QStringLiteral("REG06L552[1]");
    two.enableField = QStringLiteral("REG05L552[0]");
    // Position in this list is the channel index, so channel 1 has to come first.
    page.channels = { one, two };
    // These names are patterns for both channels, with %1 in place of the channel number.
    page.widgets.peakEdit = QStringLiteral("leIPEAK%1L552");
    page.widgets.rippleCurrentEdit = QStringLiteral("leIRIPPLE%1L552");
    page.widgets.averageEdit = QStringLiteral("leIAVERAGE%1L552");
    // These addresses must name the same registers as the field strings above: 0x03 for the
    // ranges, 0x04 for TOFF, 0x06 for the low side bits and 0x05 for the enables.
    page.rangeAddress = 0x03;
    page.offAddress = 0x04;
    page.modeAddress = 0x06;
    page.enableAddress = 0x05;
    // Five bits allow codes 0 to 31, which agrees with L552Controls::offCodeMax.
    page.offCodeBits = 5;
    page.thresholdMax = L552Controls::thresholdMax;
    page.rangeMax = L552Controls::rangeMax;
    // The page gets its chip-specific calculations as pointers to static functions, so they can be
    // called without an object of this chip.
    page.peakCurrent = &L552Controls::peakCurrent;
    page.offConstantText = &L552Controls::offConstantText;
    page.wave = &L552Graph::wave;
    page.schematicStyle = &L552Graph::schematicStyle;
    // Stored as a pointer, which is sound because constants() returns a static object.
    page.losses = &L552Losses::constants();
    page.lossDefaults = L552Losses::channelInputs();
    return page;
}

} // namespace L552Tables
