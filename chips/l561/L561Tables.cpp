#include "chips/l561/L561Tables.h"

#include "chips/common/Buck32Tables.h"

#include <QMap>

namespace {

// Per address, its fields from data bit 0 upward ("NAME[high:low];" or
// "NAME;" for one bit); the widths of every address add up to 21.
// Addresses not listed hold one reserved field "NA<address>[20:0]".
const QMap<int, const char *> &mapRows()
{
    static const QMap<int, const char *> rows = {
        { 0, "NOP[20:0];" },
        { 14, "BST1_VLIM_THR[7:0];BST1_COMP_DIV[10:8];BST1_SLP_CTRL[13:11];NA14[20:14];" },
        { 15, "BST2_VLIM_THR[7:0];BST2_COMP_DIV[10:8];BST2_SLP_CTRL[13:11];NA15[20:14];" },
        { 17, "BST_SRC[1:0];BST_SRC_INV;BST_SRC_DIV;BST_SRC_FREQ[8:4];BST_MIN_TOFF[11:9];BST_MIN_TON[13:12];"
              "BST_OTA_GAIN[15:14];VDRV_UV_THR[18:16];VDRV_UV_RCVR;BST_ILIM_FMASK;" },
        { 18, "BST1_EN;BST2_EN;NA18;BST_VSETPOINT[9:3];BST_OV_SD[12:10];BST_OV_REACT[14:13];"
              "BST_SOFTSTART[17:15];BST_SOFTSTART_UV;BST_SKCL_THR[20:19];" },
        { 19, "BST_FBFAIL_MASK[2:0];NA19[20:3];" },
        { 26, "THERMAL_WARNING_THR[8:0];OSC_CAL[13:9];NA26[20:14];" },
        { 27, "EEPROM_DATA_WRITE[19:0];NA27;" },
        { 28, "EEPROM_CTRL[3:0];EEPROM_ADDRESS[7:4];NA28[20:8];" },
        { 29, "SWRESET;FSO_ENTER;FSO_EXIT;FSO_WDG_ENA[4:3];FSO_WDG_CFG[6:5];NA291;NA292;BST_FAIL_OUT;NA293[20:10];" },
        { 32, "HWR;FSO;TW;TSD;FRAME_CNT[7:4];CMD_REJECT;SPIERR;EEPROMERR;TRIMERR;NA32[20:12];" },
        { 54, "BST1_RUNNING;BST1_REGSTATUS[2:1];BST2_RUNNING;BST2_REGSTATUS[5:4];NA541[8:6];VDRV_UV;BST_OSCFAIL;"
              "BST_FBFAIL;BST_SYNCFAIL;BST_OV;BST_SKCL;NA542[20:15];" },
        { 55, "VBST[8:0];NA55[20:9];" },
        // The chip's own notation gives this reserved pair low bit first.
        { 59, "VINT[8:0];NA591;VCC[18:10];NA592[0:1];" },
        { 60, "VTEMP[8:0];NA601;VDRV[18:10];NA602[20:19];" },
        { 61, "CSB_DUR[19:0];NA61;" },
        { 62, "EEPROM_DATA_READ[19:0];NA62;" },
        { 63, "REVID[12:0];EEPROM_BUSY;EEPROM_READFAIL;EEPROM_WRITEFAIL;EEPROM_LOCK_CUST;NA63[20:17];" },
    };
    return rows;
}

QString numbered(const char *pattern, int n)
{
    return QString::fromLatin1(pattern).arg(n);
}

QString rowAt(quint32 address)
{
    const int key = int(address);
    return mapRows().contains(key) ? QString::fromLatin1(mapRows().value(key)) : numbered("NA%1[20:0];", key);
}

} // namespace

namespace L561Tables {

QString mapDescription()
{
    QString text = QStringLiteral("@register=SPI_MAPL561;");
    for (int address = 0; address < 64; ++address) {
        for (const QString &field : rowAt(quint32(address)).split(u';', Qt::SkipEmptyParts)) {
            const QString name = field.section(u'[', 0, 0);
            const bool reserved = name.startsWith(QLatin1String("NA")) && name != QLatin1String("NA61")
                                  && name != QLatin1String("NA62");
            const bool limit = name == QLatin1String("BST1_VLIM_THR") || name == QLatin1String("BST2_VLIM_THR");
            text += QStringLiteral("@field=%1 @value=%2 @ADD=%3 @DATA=%4;")
                        .arg(field)
                        .arg(limit ? 50 : 0)
                        .arg(address)
                        .arg(reserved ? 0 : 1);
        }
    }
    return text;
}

QStringList variableDescriptions()
{
    return ChipTable::wholeNumbers({ QStringLiteral("@variable=BSTFREQL561@value=600000@min=100000 @max=5999999"),
                                     QStringLiteral("@variable=BSTDUTYL561@value=50@min=1 @max=99"),
                                     QStringLiteral("@variable=BSTSYNCL561@value=1@min=0 @max=1"),
                                     QStringLiteral("@variable=BSTSRCL561 @value=0 @min=0 @max=3"),
                                     QStringLiteral("@variable=Var_BSTSRC_1L561 @value=0 @min=0 @max=1"),
                                     QStringLiteral("@variable=Var_BSTSRC_2L561 @value=0 @min=0 @max=2") });
}

static ChipTable buildChipTable()
{
    ChipTable table;
    const QString suffix = QStringLiteral("L561");
    // The booster's read reply has no buck flags: two dummy bits stand there.
    const QStringList readFlags { QStringLiteral("BSTERR"), QStringLiteral("dummy2"), QStringLiteral("dummy1"),
                                  QStringLiteral("FSO"),    QStringLiteral("TW"),     QStringLiteral("HWR"),
                                  QStringLiteral("SPIERR") };
    // The reply-check input registers before the read reply here.
    table.registers = { { QStringLiteral("SPI_IN_WR_TL561"), Buck32Tables::requestDescription(suffix) },
                        { QStringLiteral("SPI_OUT_WR_TL561"), Buck32Tables::writeReplyDescription(suffix) },
                        { QStringLiteral("SPI_CRC_EXT_TL561"), Buck32Tables::crcExtDescription(suffix) },
                        { QStringLiteral("SPI_OUT_RD_TL561"), Buck32Tables::readReplyDescription(suffix, readFlags) },
                        { QStringLiteral("SPI_MAPL561"), mapDescription() } };
    table.variables = variableDescriptions();
    table.reports = Buck32Tables::reportFieldsOfMap(QStringLiteral("SPI_MAPL561"), rowAt);
    return table;
}

const ChipTable &chipTable()
{
    static const ChipTable table = buildChipTable();
    return table;
}

QList<quint32> controlRegisterAddresses()
{
    return { 1, 2, 3, 5, 6, 7, 14, 15, 17, 18, 26, 27, 28, 29, 31 };
}

QList<quint32> savedRegisterAddresses()
{
    return { 14, 15, 17, 18, 26, 27, 28 };
}

// Output 0 carries the booster's sync clock, which set-up leaves running;
// outputs 1 and 2 are only set up and turned off.
QList<ChipApplet::OutputChannel> outputChannels()
{
    QList<ChipApplet::OutputChannel> rows {
        Buck32Tables::boosterSync(QStringLiteral("KXL40561"), QStringLiteral("L561"))
    };
    for (quint8 output : { 1, 2 }) {
        ChipApplet::OutputChannel spare;
        spare.output = output;
        spare.setupItem = QStringLiteral("SETUPPWM");
        rows << spare;
    }
    return rows;
}

// A switched-off phase gets its limit, slope and divider; with both phases
// off the clock, the set-point and the soft start follow. No enable is
// written.
Map32Applet::DefaultSetup defaultSetup()
{
    Map32Applet::DefaultSetup setup;
    setup.logLine = QStringLiteral("KXL40561 default config");
    setup.reads = { 14, 15, 17, 18 };
    setup.groups = Buck32Tables::boosterDefaults(QStringLiteral("L561"));
    return setup;
}

QList<QPair<QString, QString>> sourceMirror()
{
    return { { QStringLiteral("BST_SRC"), QStringLiteral("BSTSRCL561") } };
}

Map32Applet::InternalEepromWindow internalEepromWindow()
{
    Map32Applet::InternalEepromWindow window;
    window.cellCount = 16;
    window.addressBits = 4;
    return window;
}

BoardPartsSource boardParts(int deviceCode)
{
    // No defaults and no problem texts: a board without a valid block keeps
    // the parts its page shows, unreported.
    const DeviceParams::BoostLayout layout =
        deviceCode == SepicDeviceCode ? DeviceParams::BoostLayout::L517 : DeviceParams::BoostLayout::L561;
    return BoardPartsSource { layout, 2, std::nullopt, {}, {} };
}

} // namespace L561Tables
