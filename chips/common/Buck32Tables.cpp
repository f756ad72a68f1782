/*
 * Builds the model text, output rows, resume settings and page layout of a buck chip family from
 * its Family record and the row strings of its map. chipTable gathers the register descriptions,
 * the variables and the list of report fields; the other public functions each return one table
 * for the applet or the buck page. The address helpers at the top keep the resume settings and the
 * page layout on the same map addresses. Nothing is kept between calls, so the functions can be
 * called in any order.
 */
#include "chips/common/Buck32Tables.h"

namespace {

// Map addresses of a channel's fields (channels from 1).
quint32 currentAddress(int channel) { return quint32(4 * (channel - 1) + 1); }   // BUCKn_IAVG, BUCKn_IRNG
// The three configuration addresses step by 4 a channel: channel 2 has 5, 6 and 7. A fourth
// channel's current address would be 13, which is EnableAddress, so these formulas fit at most
// three channels.
quint32 frequencyAddress(int channel) { return quint32(4 * (channel - 1) + 2); } // BUCKn_FREQ, VLEDn_RNG
quint32 dimmingAddress(int channel) { return quint32(4 * (channel - 1) + 3); }   // LEDCTRLn_MD, BUCKn_DIM_DUTY
// Monitors step by 7 instead: channel 1 is at 35 and channel 2 at 42, both inside the read-only
// block that starts at FirstStatusAddress.
quint32 monitorAddress(int channel) { return quint32(7 * (channel - 1) + 35); }  // VLEDn, VINn

// The pattern holds a single %1 and no suffix; callers append the suffix afterwards, so its text
// is never searched for place markers.
QString numbered(const char *pattern, int channel)
{
    return QString::fromLatin1(pattern).arg(channel);
}

} // namespace

namespace Buck32Tables {

QString requestDescription(const QString &suffix)
{
    // Fields run from bit 0 upward and fill one 32-bit frame: 4 CRC bits, 21 data bits, 6 address
    // bits and 1 command bit.
    return QStringLiteral("@register=SPI_IN_WR_T%1;@field=CRC[3:0] @value=0;@field=WRITE_DATA[20:0] @value=0;"
                          "@field=WRITE_ADDR[5:0] @value=0;@field=CMD @value=0;")
        .arg(suffix);
}

QString writeReplyDescription(const QString &suffix)
{
    return QStringLiteral("@register=SPI_OUT_WR_T%1;@field=ECRC[3:0] @value=0;@field=LAST_DATA[20:0] @value=0;"
                          "@field=LAST_ADDR[5:0] @value=0;@field=SPIERR @value=0;")
        .arg(suffix);
}

QString readReplyDescription(const QString &suffix, const QStringList &flags)
{
    // The fixed fields take bits 0 to 24. Each flag then adds one bit, so the order of the list
    // sets the bit positions, and seven flags complete the 32 bits.
    QString text = QStringLiteral("@register=SPI_OUT_RD_T%1;@field=ECRC[3:0] @value=0;"
                                  "@field=READ_DATA[20:0] @value=0 @readonly;")
                       .arg(suffix);
    for (const QString &flag : flags)
        text += QStringLiteral("@field=%1 @value=0 @readonly;").arg(flag);
    return text;
}

QString crcExtDescription(const QString &suffix)
{
    return QStringLiteral("@register=SPI_CRC_EXT_T%1;@field=WRITE_DATA[6:0] @value=0;@field=CMD_0 @value=0;"
                          "@field=READ_DATA[27:0] @value=0;")
        .arg(suffix);
}

// The parameter decays to a pointer, so the compiler does not check the 64: a shorter array would
// be read past its end.
QString mapDescription(const QString &name, const char *const rows[64],
                       const std::function<int(const QString &)> &startValue)
{
    QString text = QStringLiteral("@register=%1;").arg(name);
    for (int address = 0; address < 64; ++address) {
        for (const ChipTable::RowField &field : ChipTable::rowFields(QString::fromLatin1(rows[address]))) {
            text += QStringLiteral("@field=") + field.name;
            // A field of width 8 becomes "NAME[7:0]"; a single bit keeps its bare name.
            if (field.width > 1)
                text += QStringLiteral("[%1:0]").arg(field.width - 1);
            // An empty startValue must not be called, since an empty std::function throws, hence
            // the fallback to 0. The test for reserved fields is on the prefix alone, so a working
            // field whose name began with "NA" would get DATA 0 too.
            text += QStringLiteral(" @value=%1 @ADD=%2 @DATA=%3;")
                        .arg(startValue ? startValue(field.name) : 0)
                        .arg(address)
                        .arg(field.name.startsWith(QLatin1String("NA")) ? 0 : 1);
        }
    }
    return text;
}

bool isReportField(quint32 address, const ChipTable::RowField &field)
{
    // A reserved field's name is no exception: the chip fills it as well.
    Q_UNUSED(field);
    return isReadOnlyAddress(address);
}

QStringList reportFieldsOfMap(const QString &mapName, const std::function<QString(quint32 address)> &rowAt)
{
    QStringList items;
    // Starting at the status block skips the rows that cannot hold report fields; isReportField
    // still decides, so the rule stays in one place.
    for (quint32 address = FirstStatusAddress; address < 64; ++address) {
        for (const ChipTable::RowField &field : ChipTable::rowFields(rowAt(address))) {
            if (isReportField(address, field))
                items << mapName + u'[' + field.name + u']';
        }
    }
    return items;
}

ChipTable chipTable(const Family &family, const char *const rows[64],
                    const std::function<int(const QString &)> &startValue)
{
    const QString &s = family.suffix;
    // The same string names the map register, heads its description and prefixes the report items,
    // so the three cannot drift apart.
    const QString map = QStringLiteral("SPI_MAP") + s;
    ChipTable table;
    table.registers = { { QStringLiteral("SPI_IN_WR_T") + s, requestDescription(s) },
                        { QStringLiteral("SPI_OUT_WR_T") + s, writeReplyDescription(s) },
                        { QStringLiteral("SPI_OUT_RD_T") + s, readReplyDescription(s, family.readFlags) },
                        { map, mapDescription(map, rows, startValue) },
                        { QStringLiteral("SPI_CRC_EXT_T") + s, crcExtDescription(s) } };
    table.variables = variableDescriptions(family);
    table.reports = reportFieldsOfMap(map, [rows](quint32 address) { return QString::fromLatin1(rows[address]); });
    return table;
}

QStringList variableDescriptions(const Family &family)
{
    // The first arg fills %1 with the channel and the second fills %2 with the suffix. Patterns
    // form the outer loop: two channels give FREQ1, FREQ2, DUTY1, DUTY2 and so on.
    const auto group = [&family](std::initializer_list<const char *> patterns) {
        QStringList texts;
        for (const char *pattern : patterns) {
            for (int channel = 1; channel <= family.channels(); ++channel)
                texts << QString::fromLatin1(pattern).arg(channel).arg(family.suffix);
        }
        return texts;
    };
    // The output rows' settings and switches, the mode switches; then the
    // figures the buck page works out.
    const QStringList texts = ChipTable::wholeNumbers(group({ "@variable=FREQ%1%2@value=1000@min=1 @max=60000",
                                                              "@variable=DUTY%1%2@value=50@min=0 @max=100",
                                                              "@variable=LEDCTRL%1%2@value=0@min=0 @max=1",
                                                              "@variable=PWM%1%2@value=0@min=0 @max=1",
                                                              "@variable=BCK%1MD%2 @value=0 @min=0 @max=3",
                                                              "@variable=Var_BCK%1MD_2%2 @value=0 @min=0 @max=2" }))
        + group({ "@variable=IAVERAGE%1%2@value=0@min=-1000 @max=3800", "@variable=VLED%1%2@value=0@min=0 @max=70" });
    return texts;
}

QList<ChipApplet::OutputChannel> outputChannels(const Family &family)
{
    QList<ChipApplet::OutputChannel> table;
    const QString &s = family.suffix;
    for (int n = 1; n <= family.channels(); ++n) {
        ChipApplet::OutputChannel channel;
        channel.output = family.outputs.at(n - 1);
        // Set-up items count from 0 while the variables count from 1: channel 1 pairs "PWM0" with
        // the variable "PWM1" plus suffix.
        channel.setupItem = numbered("PWM%1", n - 1);
        channel.levelVariable = numbered("LEDCTRL%1", n) + s;
        channel.pwmVariable = numbered("PWM%1", n) + s;
        channel.frequencyVariable = numbered("FREQ%1", n) + s;
        channel.dutyVariable = numbered("DUTY%1", n) + s;
        channel.indicator = numbered("lbCLK%1", n);
        channel.pwmWidgets = QStringList { numbered("leFREQ%1", n) + s, numbered("pbFREQ%1", n) + s,
                                           numbered("leDUTY%1", n) + s, numbered("pbDUTY%1", n) + s };
        channel.levelLog = family.chip + numbered(" LEDCTRL%1", n);
        channel.pwmLog = family.chip + numbered(" PWM%1", n);
        table << channel;
    }
    return table;
}

// Two channels give the reads 1, 2, 3, 5, 6, 7 and then 13. There is one group per channel, keyed
// on that channel's enable field, so each channel can be resumed by itself.
Map32Applet::DefaultSetup defaultSetup(const Family &family)
{
    Map32Applet::DefaultSetup setup;
    setup.logLine = family.chip + QStringLiteral(" default config");
    for (int n = 1; n <= family.channels(); ++n)
        setup.reads << currentAddress(n) << frequencyAddress(n) << dimmingAddress(n);
    setup.reads << EnableAddress;
    for (int n = 1; n <= family.channels(); ++n) {
        Map32Applet::DefaultGroup group;
        group.offFields = QStringList { numbered("BUCK%1_EN", n) };
        group.fields = { { numbered("BUCK%1_IAVG", n), family.resumeCurrentCode },
                         { numbered("BUCK%1_IRNG", n), family.resumeRangeCode },
                         { numbered("BUCK%1_FREQ", n), 20 },
                         { numbered("BUCK%1_DIM_DUTY", n), 255 },
                         { numbered("BUCK%1_EN", n), 1 } };
        // The group sets BUCKn_EN among its fields but leaves address 13 out here; that address
        // goes into enableAddress, apart from the channel's settings.
        group.addresses = { currentAddress(n), frequencyAddress(n), dimmingAddress(n) };
        setup.groups << group;
        setup.enableFields << numbered("BUCK%1_EN", n);
    }
    setup.enableAddress = EnableAddress;
    return setup;
}

QList<QPair<QString, QString>> modeMirrors(const Family &family)
{
    QList<QPair<QString, QString>> pairs;
    for (int n = 1; n <= family.channels(); ++n)
        pairs.append({ numbered("LEDCTRL%1_MD", n), numbered("BCK%1MD", n) + family.suffix });
    return pairs;
}

Buck32Page::Layout buckLayout(const Family &family)
{
    Buck32Page::Layout layout;
    // The braces fill BuckAddresses by position, and its members share one type, so a swapped pair
    // would still compile. Channel 2 gets 5, 6, 7 and 42.
    for (int n = 1; n <= family.channels(); ++n)
        layout.channels << Buck32Page::BuckAddresses { currentAddress(n), frequencyAddress(n), dimmingAddress(n),
                                                         monitorAddress(n) };
    layout.enableAddress = EnableAddress;
    layout.suffix = family.suffix;
    // currentFullScale, ownChoiceBoxes and voltageMode keep their defaults, which means the two
    // standard ranges and no voltage mode; a family that differs sets them on the returned layout.
    return layout;
}

// levelVariable and levelLog stay unset because this output has no static level.
ChipApplet::OutputChannel boosterSync(const QString &chip, const QString &suffix)
{
    ChipApplet::OutputChannel sync;
    sync.output = 0;
    sync.setupItem = QStringLiteral("SETUPPWM");
    sync.pwmVariable = QStringLiteral("BSTSYNC") + suffix;
    sync.frequencyVariable = QStringLiteral("BSTFREQ") + suffix;
    sync.dutyVariable = QStringLiteral("BSTDUTY") + suffix;
    sync.indicator = QStringLiteral("lbBSTCLK");
    // The line edits carry the suffix but the buttons do not, unlike the widgets in
    // outputChannels, where both do.
    sync.pwmWidgets = QStringList { QStringLiteral("leBSTFREQ") + suffix, QStringLiteral("pbBSTSYNCFREQ"),
                                    QStringLiteral("leBSTDUTY") + suffix, QStringLiteral("pbBSTSYNCDUTY") };
    sync.pwmLog = chip + QStringLiteral(" BOOST SYNC");
    sync.offAfterSetup = false;
    return sync;
}

QList<Map32Applet::DefaultGroup> boosterDefaults(const QString &suffix)
{
    QList<Map32Applet::DefaultGroup> groups;
    for (int n = 1; n <= 2; ++n) {
        Map32Applet::DefaultGroup phase;
        phase.offFields = QStringList { numbered("BST%1_EN", n) };
        phase.fields = { { numbered("BST%1_VLIM_THR", n), 21 },
                         { numbered("BST%1_SLP_CTRL", n), 4 },
                         { numbered("BST%1_COMP_DIV", n), 4 } };
        // Phase 1 is at address 14 and phase 2 at 15, directly after the enables at 13.
        phase.addresses = { quint32(13 + n) };
        groups << phase;
    }
    Map32Applet::DefaultGroup booster;
    // Both enables are listed because the phases share these settings: changing them while one
    // phase runs would disturb it.
    booster.offFields = QStringList { QStringLiteral("BST1_EN"), QStringLiteral("BST2_EN") };
    booster.fields = { { QStringLiteral("BST_SRC"), 1 },
                       { QStringLiteral("BST_SRC_FREQ"), 12 },
                       { QStringLiteral("BST_OTA_GAIN"), 2 },
                       { QStringLiteral("BST_VSETPOINT"), 50 },
                       { QStringLiteral("BST_SOFTSTART"), 4 } };
    // This variable is set along with the BST_SRC field, both to 1.
    booster.variables = { { QStringLiteral("Var_BSTSRC_1") + suffix, 1 } };
    booster.addresses = { 17, 18 };
    groups << booster;
    return groups;
}

} // namespace Buck32Tables
