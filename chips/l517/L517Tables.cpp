/*
 * Supplies the chip's descriptions, command lists, OTP layout and board defaults as plain data,
 * with small conversions for reply words, voltages and thresholds. table() and boardParts() build
 * their object once and hand out a shared constant, while registerTable(), otp() and clockOutput()
 * return a fresh value per call. The parts are tied together by strings and bit positions:
 * decodeReply() names registers that table() declares, and otp() uses fields of REG09L517 and the
 * write group from registerTable(). A register name, field order or width changed in one place
 * must be changed in the others too.
 */
#include "chips/l517/L517Tables.h"

#include "chips/common/Word16Tables.h"

#include <QCoreApplication>

#include <cmath>

namespace L517Tables {

namespace {

// Fields are listed from bit 0 upward, so their order fixes their bit positions. In REG05L517 the
// three enables take bits 0 to 2, FSO_MD bits 5..3, ADC_TEMP_THR bits 8..6 and TSD_AUT_RCVR_EN bit
// 9. The field sizes of a register add up to its entry in widths, here 3 + 3 + 3 + 1 = 10.
const QList<ChipTable::Entry> &chipRegisters()
{
    static const QList<ChipTable::Entry> texts = {
        { "REG00L517", "NOP[9:0]#NOP Register (Read/Write Operation Ignored);" },
        { "REG01L517", "BOOST_SKCL[1:0]#Booster Skip Cycle Settings;BOOST_OTA_GAIN[1:0]#Error Amplifier Gain;"
                       "VDRIVE_VSETPOINT[3:0]#VDRIVE Voltage;"
                       "VBOOST_VGATE_THR#Adjustment of Gate Threshold Voltage for Booster Transistor;"
                       "BOOST_DIV3/DIV2#Two(0) or Three(1) Phases Selection;" },
        { "REG02L517", "BOOST_VLIMTH1[1:0]#Booster phase Current Limitation;"
                       "BOOST_VLIMTH2[1:0]#Booster phase Current Limitation;"
                       "BOOST_VLIMTH3[1:0]#Booster phase Current Limitation;BOOST_SLPCTRL[2:0]#Booster Slope Control;" },
        { "REG03L517", "BOOST_OVERVOLTSD_THR[6:0]#Booster Overvoltage Threshold;BOOST_SRCINV#Booster Clock Inversion;"
                       "BOOST_MULTI_PHASE_MD[1:0]#Stand Alone /Master/Slave Selection;" },
        { "REG04L517", "BOOST_VSETPOINT[6:0]#Booster Voltage Setpoint;FSO_BST_FREQ[2:0]#Booster Frequency;" },
        { "REG05L517", "BOOST1_EN#Booster Phase 1 Enable;BOOST2_EN#Booster Phase 2 Enable;"
                       "BOOST3_EN#Booster Phase 3 Enable;FSO_MD[2:0]#Fail Safe Operation Mode Selection;"
                       "ADC_TEMP_THR[2:0]#Temperature Output Threshold;"
                       "TSD_AUT_RCVR_EN#Thermal Shutdown Automatic Recovery;" },
        { "REG06L517", "VDD_ENA#VDD Active without Enable Pin;FSO_ENABLE_SEL#Function of FSO/ENABLE2 Pin;"
                       "VBOOST_TOFF_SET[2:0]#Booster Minimal TOFF;VBOOST_TON_SET[2:0]#Booster Minimal TON;"
                       "BOOST_OV_REACT[1:0]#Booster Overvoltage Reaction;" },
        { "REG07L517", "P_DISTRIBUTION1[4:0]#Power Distribution phase 1;"
                       "P_DISTRIBUTION2[4:0]#Power Distribution phase 2;" },
        { "REG08L517", "P_DISTRIBUTION3[4:0]#Power Distribution phase 3;"
                       "VDRIVE_UV_THR[2:0]#VDRIVE Undervoltage Threshold;" },
        { "REG09L517", "OTP_OPERATION[1:0]#OTP Operation;OTP_ADDR[2:0]#OTP Address;OTP_BIAS_L#OTP bias low;"
                       "OTP_BIAS_H#OTP bias high;" },
        { "REG0AL517", "TW#Thermal Warning;TSD#Thermal Shutdown;SPIERR#SPI Error;TEMP_OUT#Temperature Output;"
                       "BOOST_OV#Booster Overvoltage Flag;BOOST1_STATUS#Booster Phase 1 Status;"
                       "BOOST2_STATUS#Booster Phase 2 Status;BOOST3_STATUS#Booster Phase 3 STATUS;"
                       "ODD PARITY#Odd Parity over Data;HWR#Hardware Reset Flag;" },
        { "REG0BL517", "FSO#Fail Safe Operation Mode Active Flag;OTP_FAIL#OTP Fail Flag;OTP_ACTIVE#OTP Active Flag;"
                       "VBSTDIV_UV#VBOOST Divider Undervoltage Flag;VDRIVE_NOK#VDRIVE Voltage Not OK;"
                       "ENABLE1_STATUS#Enable Pin 1 Status;ENABLE2_STATUS#Enable Pin 2 Status;"
                       "ENABLE3_STATUS#Enable Pin 3 Status;ODD PARITY#Odd Parity over Data;" },
        { "REG0CL517", "OTP_DATA[9:0]#OTP Data Register;" },
        { "REG0DL517", "REVID[7:0]#Revision ID;" },
    };
    return texts;
}

// The reply registers in binding order.
const QStringList &replyRegisters()
{
    // These names appear again, with "[]" appended, in decodeReply(); a name changed here alone
    // would leave a reply item without its register.
    static const QStringList names = {
        QStringLiteral("SPIERRL517"), QStringLiteral("VBSTDIVUVL517"), QStringLiteral("OTPFAILL517"),
        QStringLiteral("FSOL517"),    QStringLiteral("TEMPOUTL517"),   QStringLiteral("BOOSTOVL517"),
        QStringLiteral("TSDL517"),    QStringLiteral("TWL517"),
    };
    return names;
}

const QStringList &variableTexts()
{
    // The boost voltage is appended after wholeNumbers() has run, because it has a decimal place
    // and the five before it do not. Its start value and limits are results of boostVoltage():
    // code 39 gives 20.3, code 22 gives 11.5 and code 125 gives 64.8.
    static const QStringList texts = ChipTable::wholeNumbers({
        QStringLiteral("@variable=BOOSTEN1L517@value=1@min=0 @max=1"),
        QStringLiteral("@variable=BOOSTEN2L517@value=1@min=0 @max=1"),
        QStringLiteral("@variable=BOOSTEN3L517@value=1@min=0 @max=1"),
        QStringLiteral("@variable=PWML517@value=1@min=0 @max=1"),
        QStringLiteral("@variable=CLKFreqL517@value=300000@min=1000 @max=600000"),
    }) << QStringLiteral("@variable=BoostVoltageL517@value=20.3@min=11.5 @max=64.8");
    return texts;
}

// Register widths (bits a read keeps), by address.
constexpr int widths[ChipRegisterCount] = { 10, 10, 9, 10, 10, 10, 10, 10, 8, 7, 10, 9, 10, 8 };

} // namespace

const ChipTable &table()
{
    // The lambda runs on the first call only; later calls return the same object, so references to
    // it stay valid until the program ends.
    static const ChipTable chip = [] {
        ChipTable t;
        t.registers = chipRegisters();
        // The append order is the binding order: chip registers first, then the reply flags, then
        // the data register.
        for (const QString &name : replyRegisters())
            t.registers.append({ name, name });
        t.registers.append({ QStringLiteral("DATAL517"), QStringLiteral("DATAL517[15:0]") });
        t.variables = variableTexts();
        return t;
    }();
    return chip;
}

Word16Applet::RegisterTable registerTable()
{
    Word16Applet::RegisterTable table;
    table.suffix = QStringLiteral("L517");
    table.helpTexts = false;
    table.readCount = ChipRegisterCount;
    table.writeCount = ControlRegisterCount;
    // The mask keeps the low bits of a reply: a width of 9 gives (1 << 9) - 1 = 0x1FF. widths
    // needs one entry per chip register, in address order.
    for (quint32 a = 0; a < quint32(ChipRegisterCount); ++a)
        table.readMasks.insert(a, (1u << widths[a]) - 1);
    const auto names = [&table](const QString &verb, const QList<quint32> &addresses) {
        return Word16Tables::commandNames(table, verb, addresses);
    };
    const QString read = QStringLiteral("Read");
    // The order of the addresses matters to the lists: WriteCRALL names 0x03 before 0x01 and 0x02,
    // so it must not be sorted without checking the chip's needs.
    table.groups = {
        { QStringLiteral("ReadCRALL"), QString(), names(read, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 }) },
        { QStringLiteral("ReadSRALL"), QString(), names(read, { 0x0A, 0x0B, 0x0C, 0x0D }) },
        // The OTP control register (0x09) is no part of it.
        { QStringLiteral("WriteCRALL"), QString(), names(QStringLiteral("Write"), { 0, 3, 1, 2, 4, 5, 6, 7, 8 }) },
    };
    return table;
}

// Returned by value and not cached, so the translated texts are looked up anew on each call and
// follow the language installed then.
WordOtp otp()
{
    const auto tr = [](const char *text) { return QCoreApplication::translate("SpiL517", text); };
    WordOtp o;
    // The shared texts are filled in first, so that the confirmation and success texts assigned
    // below are the ones that remain.
    Word16Tables::setZapTexts(o, "SpiL517");
    o.confirmation = tr("Is the VBB voltage higher than 15 V with current capability at least 50 mA?\n"
                        "Have you checked the control register values?");
    // This group leaves out 0x09, so writing the settings before a zap does not touch the register
    // that controls the OTP.
    o.prepareCommand = QStringLiteral("WriteCRALL");
    o.controlAddress = 0x09;
    // These bit ranges follow the field order of REG09L517 in chipRegisters(): operation, word
    // address, bias low, bias high.
    o.operationField = QStringLiteral("REG09L517[1:0]");
    o.wordField = QStringLiteral("REG09L517[4:2]");
    o.biasLowField = QStringLiteral("REG09L517[5]");
    o.biasHighField = QStringLiteral("REG09L517[6]");
    o.idleCode = 0;
    o.refreshCode = 1;
    o.zapCode = 2;
    o.dataAddress = 0x0C;
    o.wordBits = 10;
    // Eight words fill the range of the three-bit address field. Seven words of 10 bits and one of
    // 5 make 75 image bits, and the lock, word 7 bit 4, is image bit 7 * 10 + 4 = 74.
    o.words = 8;
    o.lastWordBits = 5;
    o.lockWord = 7;
    o.lockBit = 4;
    // Bit 1 of this register is OTP_FAIL, the second field of REG0BL517.
    o.failAddress = 0x0B;
    o.failBit = 1;
    // Image bit: register bits high..low from that bit upward. REG05L517's
    // ADC_TEMP_THR (bits 8..6), REG00L517 and REG09L517 have no place.
    o.image = {
        { 0x01, 9, 0, 0 },  { 0x02, 5, 0, 10 }, { 0x06, 9, 8, 16 }, { 0x02, 8, 6, 18 },
        { 0x03, 9, 0, 21 }, { 0x04, 9, 0, 31 }, { 0x05, 5, 0, 41 }, { 0x05, 9, 9, 47 },
        { 0x06, 7, 0, 48 }, { 0x07, 9, 0, 56 }, { 0x08, 7, 0, 66 },
    };
    // The entries above fill image bits 0 to 73 without a gap or overlap; for example REG02L517
    // bits 5..0 land on 10 to 15, REG06L517 bits 9..8 on 16 and 17, and REG02L517 bits 8..6 on 18
    // to 20. The lock comes from no register, so it is listed separately.
    o.fixedImageBits = { 74 }; // the lock
    o.progressImage = QStringLiteral(":/board/images/corvane_logo.png");
    o.successText = tr("The OTP zapping has been successful");
    return o;
}

// The word alone does not tell its kind, so the caller must pass the right flag. 0x1234 as a write
// reply sets VBSTDIVUV, OTPFAIL, FSO and BOOSTOV with data 0x12; as a read reply it sets TSD with
// data 0x234.
QList<Word16Applet::ReplyItem> decodeReply(bool write, quint16 word)
{
    const auto bit = [word](int b) { return uint((word >> b) & 1); };
    if (write) {
        return {
            { QStringLiteral("SPIERRL517[]"), bit(15) },   { QStringLiteral("VBSTDIVUVL517[]"), bit(4) },
            { QStringLiteral("OTPFAILL517[]"), bit(4) },   { QStringLiteral("FSOL517[]"), bit(4) },
            { QStringLiteral("TEMPOUTL517[]"), bit(3) },   { QStringLiteral("BOOSTOVL517[]"), bit(2) },
            { QStringLiteral("TSDL517[]"), bit(1) },       { QStringLiteral("TWL517[]"), bit(0) },
            { QStringLiteral("DATAL517[15:0]"), uint((word >> 8) & 0x7F) },
        };
    }
    return {
        { QStringLiteral("SPIERRL517[]"), bit(15) }, { QStringLiteral("TEMPOUTL517[]"), bit(14) },
        { QStringLiteral("BOOSTOVL517[]"), bit(13) }, { QStringLiteral("VBSTDIVUVL517[]"), bit(13) },
        { QStringLiteral("TSDL517[]"), bit(12) },     { QStringLiteral("TWL517[]"), bit(11) },
        { QStringLiteral("FSOL517[]"), bit(10) },     { QStringLiteral("DATAL517[15:0]"), uint(word & 0x3FF) },
    };
}

double boostVoltage(uint code)
{
    if (code < SetpointMin || code > SetpointMax)
        return -1;
    // Scaling by 10 around the rounding keeps one decimal: code 39 gives 20.298, returned as 20.3.
    return std::round((code * 0.5175 + 0.1155) * 10) / 10;
}

uint overvoltageThreshold(uint code)
{
    // The limit is tested before the addition, so a huge code cannot wrap around. Code 39 gives
    // 44, 122 gives 127, and 125 also gives 127, the largest value of the seven-bit threshold
    // field.
    return code > 122 ? 127 : code + 5;
}

QString enableVariable(int phase)
{
    // The phase counts from 0 and the name from 1; the range is not checked, and the result must
    // match a name in variableTexts().
    return QStringLiteral("BOOSTEN%1L517").arg(phase + 1);
}

ChipApplet::OutputChannel clockOutput()
{
    ChipApplet::OutputChannel clock;
    clock.output = 0;
    clock.setupItem = ClockSetupItem;
    clock.indicator = QStringLiteral("lbPWML517");
    clock.pwmWidgets = { QStringLiteral("leCLKFreqL517"), QStringLiteral("pbSpiL517_setCLKFreqL517") };
    clock.offAfterSetup = false;
    return clock;
}

const BoardPartsSource &boardParts()
{
    static const BoardPartsSource source = [] {
        BoardPartsSource s;
        s.layout = DeviceParams::BoostLayout::L517;
        // The default lists below hold one value per channel, so they change together with this
        // count.
        s.channels = 3;
        BoardParts defaults;
        defaults.inductors = { 10, 10, 10 };
        defaults.dcr = { 20, 20, 20 };
        defaults.rsense = { 10, 10, 10 };
        s.defaults = defaults;
        s.configProblem = QStringLiteral("BOOST: EEPROM is not connected or config data are not valid!");
        s.blockProblem = QStringLiteral("BOOST: EEPROM is not connected or data are not valid!");
        return s;
    }();
    return source;
}

QStringList thirdPhaseWidgets()
{
    // The register widgets show the third phase's bits, such as REG02L517 bits 5..4 for its
    // current limit and bit 7 of REG0AL517 and REG0BL517 for its status; REG01L517 bit 9 is the
    // phase-count choice. The names are plain strings, so renaming a widget on the form gives no
    // compile error here.
    return { QStringLiteral("lbL3"),           QStringLiteral("lbuH_3"),          QStringLiteral("leL3"),
             QStringLiteral("lbPDISTRIBUTION3"), QStringLiteral("cmPDISTRIBUTION3"), QStringLiteral("lbRSense3"),
             QStringLiteral("leRSense3"),      QStringLiteral("lbmOhm_3"),        QStringLiteral("lbVLIMITH3"),
             QStringLiteral("cmBoostVLIMIT3"), QStringLiteral("gbLosses3"),       QStringLiteral("cbBoostDiv"),
             QStringLiteral("lbDIR_3"),        QStringLiteral("lbBOOSTEN3L517"),  QStringLiteral("cbBOOSTEN3L517"),
             QStringLiteral("lbREG02_3"),      QStringLiteral("leREG02L517_5_4"), QStringLiteral("lbREG08_2"),
             QStringLiteral("leREG08L517_4_0"), QStringLiteral("cbREG05L517_2"),  QStringLiteral("cbREG01L517_9"),
             QStringLiteral("cbREG0AL517_7"),  QStringLiteral("cbREG0BL517_7"),   QStringLiteral("cbBOOSTEN3") };
}

} // namespace L517Tables
