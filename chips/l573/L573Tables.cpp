/*
 * Builds the lookup data that the KXL40573 applet is driven by; nothing here talks to the chip.
 * Field lists written from the top bit down are turned into description strings, which
 * buildChipTable joins with names and variables into the one shared model table. The remaining
 * functions return fresh values: address lists, commands and their groups, ADC recipes, output
 * rows, board defaults and the periodic check. These parts are tied together by strings, since
 * registers, variables and commands are found by name, so a changed name has to change wherever it
 * is spelled. Channels count from 1 to 3 here, while L573Panel counts them from 0.
 */
#include "chips/l573/L573Tables.h"

#include "chips/common/Map32Applet.h"

namespace L573Tables {

namespace {

// One bit field of a register. Its position is not stored: it follows from the widths of the
// fields listed after it, so the widths of a register's list must add up to 21, with gaps entered
// as RESERVED.
struct Field
{
    const char *name;
    int width;
    const char *text;
};

// A register's description from its fields listed from the top bit down, as
// the chip's register map lists them; a channel's register of channel 2 or 3
// has the channel's digit in place of the 1 in every name and text.
QString describe(const QList<Field> &topDown, int channel = 1)
{
    // Works for one-digit channels, as the character is computed from '0'.
    const QChar digit = QChar(u'0' + channel);
    QString description;
    // Walked backwards, so the description starts with the lowest field: currentFields gives
    // BUCK1_IAVG[8:0] first and BUCK1_ISENS_THR[2:0] last.
    for (auto it = topDown.crbegin(); it != topDown.crend(); ++it) {
        QString name = QString::fromLatin1(it->name);
        QString text = QString::fromLatin1(it->text);
        // Each '1' in the name and text is replaced, so a channel list must not use that digit for
        // anything but the channel. The bit range is added afterwards and keeps its digits.
        if (channel != 1) {
            name.replace(u'1', digit);
            text.replace(u'1', digit);
        }
        // A field of one bit gets no range: "BUCK1_EN#text;" against "VIN1[8:0]#text;" for nine
        // bits.
        if (it->width > 1)
            description += QStringLiteral("%1[%2:0]#%3;").arg(name).arg(it->width - 1).arg(text);
        else
            description += name + u'#' + text + u';';
    }
    return description;
}

const QList<Field> reservedFields = { { "RESERVED", 21, "0x00" } };

// By the widths: BUCK1_IAVG is bits 8..0, BUCK1_IRIP_MAN bits 17..9 and BUCK1_ISENS_THR bits
// 20..18.
const QList<Field> currentFields = {
    { "BUCK1_ISENS_THR", 3, "Peak Current Selection of the Range" },
    { "BUCK1_IRIP_MAN", 9, "Ripple Current Selection of the Range" },
    { "BUCK1_IAVG", 9, "Average Current Selection of the Range" },
};

// ADC_VLED1_RNG_SEL lands on bits 12..11, above the 11 bits of the five fields after it.
// ledVoltage() reads the range with that shift written out, so a changed width below it must be
// followed there.
const QList<Field> settingFields = {
    { "RESERVED", 5, "0x00" },
    { "BUCK1_SHORT_THR", 2, "" },
    { "BUCK1_VLEDLOW_THR_HALF", 1, "" },
    { "ADC_VLED1_RNG_SEL", 2, "Range Select for VLED ADC, Channel 1" },
    { "BUCK1_ZCDDIS", 1, "Zero cross detection - disable, Channel 1" },
    { "BUCK1_ISW_SEL", 1, "" },
    { "BUCK1_TSD_AUT_RCVR_EN", 1, "Buck 1 Automatic Recovery after TSD" },
    { "BUCK1_AVGREG_MAN", 1, "Manual mode, Channel 1" },
    { "BUCK1_TOFF", 7, "Buck 1 TOFF VLED Constant Settings" },
};

const QList<Field> regulationFields = {
    { "ODD_PARITY", 1, "" },
    { "RESERVED", 3, "0x00" },
    { "BUCK1_ZCDMODE", 1, "" },
    { "BUCK1_LEDVAL", 1, "Actual Status of LEDCTRL1 pin" },
    { "BUCK1_TON_UPD", 1, "" },
    { "BUCK1_IRIP_UPD", 1, "" },
    { "BUCK1_REGSTATUS", 3, "" },
    { "BUCK1_STATUS", 1, "Actual Status of Buck 1 Regulator" },
    { "BUCK1_IRIP", 9, "" },
};

// VLED1OFF is bits 8..0 and VLED1ON bits 17..9; ledVoltage() and periodicWatch() shift by 9 to
// reach the latter.
const QList<Field> ledVoltageFields = {
    { "ODD_PARITY", 1, "" },
    { "RESERVED", 2, "" },
    { "VLED1ON", 9, "Output of VLED 1 ADC" },
    { "VLED1OFF", 9, "Output of VLED 1 ADC" },
};

// The measured voltage fills bits 8..0, and the flags run from BUCK1_MIN_TON at bit 9 up to
// BUCK1_POR_CBT at bit 18.
const QList<Field> faultFields = {
    { "ODD_PARITY", 1, "" },
    { "RESERVED", 1, "" },
    { "BUCK1_POR_CBT", 1, "" },
    { "BUCK1_CBTFAIL", 1, "" },
    { "BUCK1_LSFAIL", 1, "" },
    { "BUCK1_LSFAIL_OFF", 1, "" },
    { "BUCK1_DRVFAIL", 1, "" },
    { "BUCK1_OPENLED", 1, "Buck 1 Open LED Flag" },
    { "BUCK1_SHORTLED", 1, "Buck 1 Short LED Flag" },
    { "BUCK1_OCLED", 1, "Buck 1 Overcurrent Flag" },
    { "BUCK1_SHORTBCK", 1, "" },
    { "BUCK1_MIN_TON", 1, "Minimal TON Detected on Buck 1" },
    { "VLED1", 9, "Output of VLED 1 ADC" },
};

const QList<Field> inputVoltageFields = {
    { "ODD_PARITY", 1, "" },
    { "RESERVED", 11, "" },
    { "VIN1", 9, "" },
};

// Two ten-bit counts: BUCK1_TOFF_DUR in bits 9..0, BUCK1_TON_DUR in bits 19..10.
const QList<Field> durationFields = {
    { "ODD_PARITY", 1, "" },
    { "BUCK1_TON_DUR", 10, "" },
    { "BUCK1_TOFF_DUR", 10, "" },
};

// The description of the register at the address.
QString description(quint32 address)
{
    // Channel registers: control 0x02/0x03 + 4 per channel, status
    // 0x21 to 0x25 + 5 per channel.
    if (address >= 0x02 && address <= 0x0B && (address & 3) >= 2)
        return describe((address & 3) == 2 ? currentFields : settingFields, int(address / 4) + 1);
    // Three blocks of five registers. 0x2C is 11 above 0x21: 11 % 5 = 1 picks ledVoltageFields and
    // 11 / 5 + 1 = 3 is the channel.
    if (address >= 0x21 && address <= 0x2F) {
        // The order is the register's offset within a channel's block. Pointers avoid copying the
        // lists, which live as long as the program.
        static const QList<const QList<Field> *> kinds = { &regulationFields, &ledVoltageFields, &faultFields,
                                                           &inputVoltageFields, &durationFields };
        return describe(*kinds.at(int((address - 0x21) % 5)), int((address - 0x21) / 5) + 1);
    }
    switch (address) {
    case 0x00:
        return describe({ { "NOP", 21, "NOP Register (Read/Write Operation Ignored)" } });
    case 0x01:
        return describe({ { "RESERVED", 18, "0x00" },
                          { "BUCK3_EN", 1, "Buck Regulator Channel 3 Enable Bit" },
                          { "BUCK2_EN", 1, "Buck Regulator Channel 2 Enable Bit" },
                          { "BUCK1_EN", 1, "Buck Regulator Channel 1 Enable Bit" } });
    case 0x1B:
        return describe({ { "RESERVED", 12, "0x00" }, { "THERMAL_WARNING_THR", 9, "Thermal Warning Threshold Settings" } });
    case 0x1C:
        return describe({ { "RESERVED", 20, "0x00" }, { "SW_RESET", 1, "" } });
    case 0x1D:
        return describe({ { "RESERVED", 15, "0x00" },
                          { "BUCK3_RNGBOOST", 2, "" },
                          { "BUCK2_RNGBOOST", 2, "" },
                          { "BUCK1_RNGBOOST", 2, "" } });
    case 0x1F:
        return describe({ { "RESERVED", 11, "" }, { "EEPROM_ADDRESS", 6, "" }, { "EEPROM_CTRL", 4, "" } });
    case 0x20:
        return describe({ { "ODD_PARITY", 1, "" },
                          { "RESERVED", 9, "0x00" },
                          { "EEPROMERR", 1, "" },
                          { "HWR", 1, "" },
                          { "SPIERR", 1, "" },
                          { "TSD", 1, "" },
                          { "TW", 1, "" },
                          { "OSCFAIL", 1, "" },
                          { "GNDLOSS", 1, "" },
                          { "FRAME_CNT", 4, "" } });
    case 0x39:
        return describe({ { "ODD_PARITY", 1, "" }, { "RESERVED", 2, "" }, { "VCC", 9, "" }, { "VINT", 9, "" } });
    case 0x3A:
        return describe({ { "ODD_PARITY", 1, "" }, { "RESERVED", 2, "" }, { "VDRV", 9, "" }, { "VTEMP", 9, "" } });
    case 0x3B:
        return describe({ { "ODD_PARITY", 1, "" }, { "CSB_DUR", 20, "" } });
    case 0x3D:
        return describe({ { "ODD_PARITY", 1, "" }, { "RESERVED", 4, "0x00" }, { "CRC_EEPROM", 16, "" } });
    case 0x3E:
        return describe({ { "ODD_PARITY", 1, "" }, { "EEPROM_DATA_READ", 20, "" } });
    case 0x3F:
        return describe({ { "ODD_PARITY", 1, "" },
                          { "RESERVED", 5, "" },
                          { "EEPROM_READFAIL", 1, "" },
                          { "EEPROM_BUSY", 1, "" },
                          { "REVID", 13, "" } });
    // Addresses between the known ones, such as 0x04 or 0x1E, still get a description, because the
    // model holds all 64.
    default:
        return describe(reservedFields);
    }
}

QString hexDigits(quint32 address)
{
    // Padded to two digits, so 0x3 gives "03" and 0x1F gives "1F"; the register names depend on
    // this form.
    return QString::number(address, 16).rightJustified(2, u'0').toUpper();
}

// Joins the verb and the register name, as in "ReadREG21L573". The groups refer to their members
// by these strings.
QStringList commandNames(const char *verb, const QList<quint32> &addresses)
{
    QStringList names;
    for (const quint32 address : addresses)
        names << QLatin1String(verb) + registerName(address);
    return names;
}

} // namespace

// The key by which the applet finds a register. SpiL573::init also takes the "REG" prefix as the
// sign of a 21-bit register, so the prefix must stay, and the reply registers must not start with
// it.
QString registerName(quint32 address)
{
    return QStringLiteral("REG") + hexDigits(address) + QStringLiteral("L573");
}

QString topName(quint32 address)
{
    return QStringLiteral("REG") + hexDigits(address) + QStringLiteral("TOPL573");
}

QStringList flagRegisters()
{
    // SpiL573::spiRead pairs this list by position with its own list of bit numbers; a name added,
    // removed or moved here needs the same change there.
    return { QStringLiteral("SPIERRL573"),  QStringLiteral("HWRL573"),     QStringLiteral("THERML573"),
             QStringLiteral("BCK1ERRL573"), QStringLiteral("BCK2ERRL573"), QStringLiteral("BCK3ERRL573") };
}

QString crcRegister()
{
    return QStringLiteral("CRCERRL573");
}

QString dataRegister()
{
    return QStringLiteral("DATAL573");
}

static ChipTable buildChipTable()
{
    ChipTable table;
    const QList<quint32> tops = topAddresses();
    // A TOP copy goes right after its own register and shares its description. With seven copies
    // this makes 71 entries before the reply registers.
    for (quint32 address = 0; address < 64; ++address) {
        table.registers.append({ registerName(address), description(address) });
        if (tops.contains(address))
            table.registers.append({ topName(address), description(address) });
    }
    const QStringList bits = flagRegisters() << crcRegister();
    for (const QString &flag : bits)
        table.registers.append({ flag, flag });
    table.registers.append({ dataRegister(), QStringLiteral("DATAL573[20:0]") });

    // A whole number (a switch, an output's setting) or a figure.
    enum class Number { Whole, Real };
    // Appends one variable in the textual form that SpiL573::init parses back to get its name.
    // VIN1 becomes "@variable=VIN1L573@value=24.0@min=0.0 @max=99.0".
    const auto add = [&table](const QString &name, const char *value, const char *min, const char *max, Number number) {
        const QString text = QStringLiteral("@variable=%1L573@value=%2@min=%3 @max=%4")
                                 .arg(name, QLatin1String(value), QLatin1String(min), QLatin1String(max));
        table.variables << (number == Number::Whole ? ChipTable::wholeNumber(text) : text);
    };
    // The name carries a %1 for the channel; add() then appends the L573 suffix. The three
    // channels of one kind stay next to each other in the table.
    const auto perChannel = [&add](const char *name, const char *value, const char *min, const char *max, Number number) {
        for (int channel = 1; channel <= 3; ++channel)
            add(QString::fromLatin1(name).arg(channel), value, min, max, number);
    };
    const auto single = [&add](const char *name, const char *value, const char *min, const char *max, Number number) {
        add(QLatin1String(name), value, min, max, number);
    };
    perChannel("CLKFreq%1", "1000", "1", "60000", Number::Whole);
    perChannel("DUTY%1", "50", "0", "100", Number::Whole);
    single("RSTB", "1", "0", "1", Number::Whole);
    perChannel("LEDCTRL%1", "0", "0", "1", Number::Whole);
    perChannel("PWM%1", "0", "0", "1", Number::Whole);
    perChannel("IPEAK%1", "29", "0", "3800", Number::Real);
    perChannel("IRIPPLE%1", "29", "0", "3800", Number::Real);
    // The lower limit is below 0, unlike that of the peak and ripple, so this item can hold a
    // negative average.
    perChannel("IAVERAGE%1", "14", "-1000", "3800", Number::Real);
    perChannel("VLED%1", "12.0", "0.0", "99.0", Number::Real);
    perChannel("VIN%1", "24.0", "0.0", "99.0", Number::Real);
    single("PERIODICALLY", "0", "0", "1", Number::Whole);
    perChannel("BUCKEN%1", "0", "0", "1", Number::Whole);
    // The enable boxes stand for the channels' enable bits in 0x01.
    for (int channel = 1; channel <= 3; ++channel)
        table.standsFor(QStringLiteral("BUCKEN%1L573").arg(channel),
                        registerName(0x01) + QStringLiteral("[BUCK%1_EN]").arg(channel));
    return table;
}

// Built at the first call and kept until the program ends, so the reference stays valid. That call
// must come after static initialisation, since description() reads the field lists above, which
// are themselves objects set up at start-up.
const ChipTable &chipTable()
{
    static const ChipTable table = buildChipTable();
    return table;
}

QList<quint32> controlAddresses()
{
    // The order is also the layout of the EEPROM copy. After reading a copy of fewer registers,
    // SpiL573 sets the rest of this list to 0: with a count of 10, those are 0x1D and 0x1F. An
    // address inserted in the middle would shift the ones after it.
    return { 0x00, 0x01, 0x02, 0x03, 0x06, 0x07, 0x0A, 0x0B, 0x1B, 0x1C, 0x1D, 0x1F };
}

QList<quint32> statusAddresses()
{
    return { 0x20, 0x21, 0x22, 0x23, 0x24, 0x26, 0x27, 0x28, 0x29, 0x2B, 0x2C, 0x2D, 0x2E, 0x39, 0x3A };
}

QList<quint32> trimmingAddresses()
{
    return { 0x25, 0x2A, 0x2F, 0x3B, 0x3D, 0x3E, 0x3F };
}

QList<quint32> topAddresses()
{
    // The general status register 0x20 and, for each channel, its regulation and fault registers
    // (offsets 0 and 2 in the block of five).
    return { 0x20, 0x21, 0x23, 0x26, 0x28, 0x2B, 0x2D };
}

RegisterTable registerTable()
{
    RegisterTable table;
    table.suffix = QStringLiteral("L573");
    // The three lists share no address, so no register is entered twice. Writing is offered for
    // the control registers alone.
    table.readAddresses = controlAddresses() + statusAddresses() + trimmingAddresses();
    table.writeAddresses = controlAddresses();
    table.commandHelp = [](bool write, quint32 address) {
        return (write ? QStringLiteral("Write REG") : QStringLiteral("Read REG")) + hexDigits(address);
    };
    table.defaultReadMask = DataMask;
    for (const quint32 address : topAddresses())
        table.topCopies.insert(address, { topName(address) });

    // The trimming group reads channel 3's durations before channel 2's.
    const QList<quint32> trimmingGroup = { 0x25, 0x2F, 0x2A, 0x3B, 0x3D, 0x3E, 0x3F };
    // These names must match the commands that SpiL573::buildCommands adds under "adcVIN1",
    // "adcVLED1" and so on.
    QStringList adcCommands;
    for (const char *kind : { "adcVIN%1", "adcVLED%1" })
        for (int channel = 1; channel <= 3; ++channel)
            adcCommands << QString::fromLatin1(kind).arg(channel);
    adcCommands << QStringLiteral("adcJunction");
    // Each group has a name, a help text and its members in running order. ReadREGTOP lists the
    // plain read commands of the registers that have a TOP copy, not commands of their own.
    table.groups = {
        { QStringLiteral("ReadCRALL"), QStringLiteral("Read all control registers"), commandNames("Read", controlAddresses()) },
        { QStringLiteral("ReadSRALL"), QStringLiteral("Read all status registers"), commandNames("Read", statusAddresses()) },
        { QStringLiteral("ReadTCALL"), QStringLiteral("Read all trimming registers"), commandNames("Read", trimmingGroup) },
        { QStringLiteral("WriteCRALL"), QStringLiteral("Write all control registers"), commandNames("Write", controlAddresses()) },
        { QStringLiteral("adcAll"), QStringLiteral("Read all ADCs"), adcCommands },
        { QStringLiteral("ReadREGTOP"), QStringLiteral("Read all application registers"), commandNames("Read", topAddresses()) },
    };
    return table;
}

WordAdc::Reading inputVoltage(int channel)
{
    WordAdc::Reading reading;
    // The channel must be 1 to 3: channel 2 gives 0x29, while 0 would land on the control register
    // 0x1F.
    reading.address = 0x24 + 5 * quint32(channel - 1);
    reading.item = registerName(reading.address) + QStringLiteral("[]");
    // The register keeps the 9 bits of the reading only.
    reading.storeMask = 0x1FF;
    reading.countMask = 0x1FF;
    // Factor, offset and divisor: a code of 175 gives 175 * 0.137 = 23.975 V.
    reading.conversions = { { 0.137, 0, 1 } };
    reading.variable = QStringLiteral("VIN%1L573").arg(channel);
    return reading;
}

WordAdc::Reading ledVoltage(int channel)
{
    WordAdc::Reading reading;
    reading.address = 0x22 + 5 * quint32(channel - 1);
    reading.item = registerName(reading.address) + QStringLiteral("[]");
    // All 21 bits are kept, so the model's register also holds VLEDnOFF, although the conversion
    // uses VLEDnON.
    reading.storeMask = DataMask;
    // VLEDnON, bits 17..9.
    reading.countShift = 9;
    reading.countMask = 0x1FF;
    // Range fields 0 to 3: 70, 50, 40 and 30 V over 511 codes.
    reading.conversions = { { 0.137, 0, 1 }, { 0.09785, 0, 1 }, { 0.07828, 0, 1 }, { 0.05871, 0, 1 } };
    // The range the chip measures with: ADC_VLEDn_RNG_SEL, bits 12..11 of
    // the channel's setting register.
    reading.rangeAddress = 0x03 + 4 * quint32(channel - 1);
    // The two bits choose among the four conversions above. A setting register of 0x1000 gives 2,
    // hence 0.07828 V per code, and a code of 200 reads as 15.656 V.
    reading.rangeShift = 11;
    reading.rangeMask = 3;
    reading.variable = QStringLiteral("VLED%1L573").arg(channel);
    return reading;
}

WordAdc::Reading junction()
{
    WordAdc::Reading reading;
    reading.address = 0x3A;
    reading.item = registerName(reading.address) + QStringLiteral("[]");
    reading.storeMask = DataMask;
    // VTEMP, bits 8..0: (VTEMP - 208) / 0.82 degrees Celsius.
    reading.countMask = 0x1FF;
    // A code of 249 gives (249 - 208) / 0.82 = 50 degrees.
    reading.conversions = { { 1, 208, 0.82 } };
    // The chip table has no variable for this temperature, so the result is directed to a named
    // display instead.
    reading.display = QStringLiteral("leJunctionL573");
    return reading;
}

ChipApplet::OperationField eepromOperation()
{
    // The chip's internal-EEPROM control takes the codes of the map chips'
    // window: open and pre-write are states it keeps, reading and
    // programming act. Nothing the program reads tells a programming's
    // work, so its outcome is told as not known.
    const Map32Applet::InternalEepromWindow codes;
    ChipApplet::OperationField operation;
    operation.registerName = registerName(0x1F);
    // Must equal the field's name in description() for 0x1F.
    operation.field = QStringLiteral("[EEPROM_CTRL]");
    operation.idle = codes.closeCode;
    operation.acting = codes.acting();
    operation.states = codes.states();
    operation.programming = { codes.programCode };
    // The codes are captured by value, because the local object is gone when the operation is
    // used.
    operation.describe = [codes](uint code) { return codes.codeText(code); };
    return operation;
}

QList<ChipApplet::OutputChannel> outputChannels()
{
    QList<ChipApplet::OutputChannel> rows;
    for (int channel = 1; channel <= 3; ++channel) {
        ChipApplet::OutputChannel row;
        // Outputs run against the channels: channel 1 has output 2 and set-up item PWM0, channel 2
        // output 1 and PWM2, channel 3 output 0 and PWM1.
        row.output = quint8(3 - channel);
        // Set-up items PWM0, PWM1, PWM2 name outputs 2, 0, 1.
        row.setupItem = QStringLiteral("PWM%1").arg((row.output + 1) % 3);
        row.levelVariable = QStringLiteral("LEDCTRL%1L573").arg(channel);
        // The variable's digit is the channel, counted from 1; it is not the digit of the set-up
        // item above.
        row.pwmVariable = QStringLiteral("PWM%1L573").arg(channel);
        row.frequencyVariable = QStringLiteral("CLKFreq%1L573").arg(channel);
        row.dutyVariable = QStringLiteral("DUTY%1L573").arg(channel);
        row.indicator = QStringLiteral("lblCLK%1").arg(channel);
        row.pwmWidgets = { QStringLiteral("leCLKFreq%1L573").arg(channel), QStringLiteral("leDUTY%1L573").arg(channel),
                           QStringLiteral("pbSpiL573_setCLKFreq%1").arg(channel),
                           QStringLiteral("pbSpiL573_setDuty%1").arg(channel) };
        // Turning one switch on unticks only the other's box; PWM on sends
        // the duty line alone.
        row.partner = ChipApplet::OutputChannel::Partner::ClearBox;
        row.levelBox = QStringLiteral("cbLEDCTRL%1L573").arg(channel);
        row.pwmBox = QStringLiteral("cbPWM%1L573").arg(channel);
        rows << row;
    }
    return rows;
}

BoardPartsSource boardParts()
{
    BoardPartsSource source;
    source.layout = DeviceParams::BuckLayout::L573;
    source.channels = 3;
    BoardParts defaults;
    defaults.inductors = { 47, 47, 47 };
    // Must stay set: the applet's MockupDefaults step dereferences it without a check.
    source.defaults = defaults;
    source.configProblem = QStringLiteral("BUCK 573: EEPROM is not connected or config data are not valid!");
    source.blockProblem = QStringLiteral("BUCK 573: EEPROM is not connected or data are not valid!");
    return source;
}

WordAdc::Watch periodicWatch()
{
    WordAdc::Watch watch;
    watch.makesSetting = false;
    // VIN1 (bits 8..0), VLED1ON (bits 17..9), VTEMP (bits 8..0).
    watch.addresses = { 0x24, 0x22, 0x3A };
    // Addresses, shifts and bands belong together by position, so an entry added to one list needs
    // its partner in the others.
    watch.countShifts = { 0, 9, 0 };
    watch.countMask = 0x1FF;
    watch.bands = { 4, 7, 7 };
    // Not measured yet: the first baseline 0, or the other two both 0.
    watch.zeroRule = [](const QList<quint32> &previous) {
        // A missing entry reads as 0, so an empty list counts as not measured. {175, 0, 300}
        // counts as measured, {175, 0, 0} and {0, 90, 300} do not.
        return previous.value(0) == 0 || (previous.value(1) == 0 && previous.value(2) == 0);
    };
    watch.fromRule = WordAdc::aboveOne;
    // Names the group from registerTable(), so it reads all channels although the watch looks at
    // channel 1 and the temperature.
    watch.commands = { QStringLiteral("adcAll") };
    return watch;
}

} // namespace L573Tables
