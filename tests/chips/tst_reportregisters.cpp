// The registers only the chip fills (status, flag, monitor and trimming
// registers, the copies a read keeps of them and the registers a reply word
// is spread over), and the flags and states of the map chips' status block,
// over every family that has them, against the family's simulated chip:
// each shows "-" and answers "err" on the pipe until a Read brings the
// chip's word; no pipe set, saved state (a value or "-"), register file or
// control puts a value into it or takes it away, a load tells its lines in
// one row, a copy holds what the window shows, and no Write command sends
// a register of them.
// Every control bound to a register, whatever its kind, shows "not known"
// to the eye and to assistive tools exactly when the pipe answers "err".
#include "applet/AppletHelper.h"
#include "applet/AppletHelperDialogs.h"
#include "applet/ChipApplets.h"
#include "chips/ChipFamilies.h"
#include "chips/common/ChipApplet.h"
#include "chips/common/FigureFields.h"
#include "chips/common/Map32Applet.h"
#include "chips/l531/SpiL531.h"
#include "controls/AccessibleToggle.h"
#include "controls/NotKnown.h"
#include "controls/UniversalControl.h"
#include "model/Register.h"
#include "tests/chips/AppletPipeTarget.h"
#include "tests/chips/ChipBench.h"
#include "tests/support/SeenApart.h"
#include "tests/support/SimBoardFamilies.h"
#include "tests/support/SimFrameChip.h"
#include "tests/support/SimWordChip.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

using FamilyBench = ChipBench<ChipApplet, SimSpiDevice>;

constexpr int Position = 6;

// The KXL40519 look: the KXL40531 applet on the single-phase board.
const QString OneChannel = QStringLiteral("KXL40519");

QString appletName(const QString &key)
{
    for (const ChipApplets::Variant &variant : ChipApplets::variants()) {
        if (key == QLatin1String(variant.key))
            return ChipApplets::objectName(variant, 0);
    }
    return {};
}

// The registers of the applet that are read-only as a whole, by name.
QStringList reportsOf(ChipApplet &applet)
{
    QStringList names;
    for (const QString &name : applet.parameterNames()) {
        const ParameterEntry *entry = applet.parameter(name);
        if (entry->kind == ParameterEntry::RegisterItem && entry->reg->isReadOnly())
            names << name;
    }
    return names;
}

// The chip address of a register "REG2AL573" or its copy "REG2ATOPL573";
// -1 for a register of no address (a reply part).
int addressOf(const QString &name)
{
    bool ok = false;
    const int address = name.startsWith(QLatin1String("REG")) ? name.mid(3, 2).toInt(&ok, 16) : -1;
    return ok ? address : -1;
}

// The map register of a map chip applet ("SPI_MAPL589"); empty for others.
QString mapOf(ChipApplet &applet)
{
    for (const QString &name : applet.parameterNames()) {
        if (name.startsWith(QLatin1String("SPI_MAP")))
            return name;
    }
    return {};
}

// The Export's questions answered: every register ticked, the file saved in
// the folder under the name given.
class ExportAnswers : public AppletHelperDialogs
{
public:
    std::optional<QStringList> chooseItems(const QString &, const QStringList &names) override { return names; }
    bool saveFileName(const QString &, const QString &, QString *directory, QString *name) override
    {
        *directory = folder;
        *name = QStringLiteral("reports.101");
        return true;
    }
    bool askReplace(const QString &, const QString &) override { return true; }
    QString folder;
};

ExportAnswers *exportAnswers = nullptr;
// How a bound control shows its item: as not known to the eye (its kind's
// look: "-", a partly ticked box or lamp, a box with no item) and to a
// screen reader (the description; a box neither ticked nor clear).
struct Shown
{
    bool seen = false;
    bool heard = false;
};

// The pages of tab and stacked widgets that hold the widget are shown.
void bringIntoView(QWidget *widget)
{
    for (QWidget *page = widget; page && page->parentWidget(); page = page->parentWidget()) {
        auto *stack = qobject_cast<QStackedWidget *>(page->parentWidget());
        if (!stack)
            continue;
        if (auto *tabs = qobject_cast<QTabWidget *>(stack->parentWidget()))
            tabs->setCurrentWidget(page);
        else
            stack->setCurrentWidget(page);
    }
}

Shown shownNotKnown(CustomControls::UniversalControl *control)
{
    auto *widget = dynamic_cast<QWidget *>(control);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
    Shown shown;
    shown.heard = accessible && accessible->text(QAccessible::Description).startsWith(CustomControls::NotKnown::text());
    if (auto *box = qobject_cast<QCheckBox *>(widget)) {
        shown.seen = box->checkState() == Qt::PartiallyChecked;
        shown.heard = shown.heard && accessible->state().checkStateMixed && !accessible->state().checked;
    } else if (auto *choice = qobject_cast<QComboBox *>(widget)) {
        shown.seen = choice->currentIndex() < 0 && choice->placeholderText() == QLatin1String("-");
    } else if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
        shown.seen = edit->text() == QLatin1String("-");
    } else {
        shown.seen = CustomControls::NotKnown::isMarked(*widget);
    }
    return shown;
}

} // namespace

class TstReportRegisters : public QObject
{
    Q_OBJECT

    std::unique_ptr<FamilyBench> bench;
    std::unique_ptr<AppletPipe> pipe;

    ChipApplet &applet() const { return *bench->applet; }
    // One request's answer, without its line end.
    QByteArray request(const QByteArray &line) const
    {
        return pipe->request(line.left(line.indexOf('\t') + 1) + applet().objectName().toLatin1() + '.'
                             + line.mid(line.indexOf('\t') + 1) + '\n').trimmed();
    }
    QVariant run(const QString &command, const QString &argument = {})
    {
        QVariant given = argument;
        return applet().run(command, given);
    }
    // The chip's register at the address holds the word.
    void setChipWord(int address, quint32 word)
    {
        if (auto *words = dynamic_cast<SimWordChip *>(bench->chip.get()))
            words->setRegister(address, quint16(word));
        else if (auto *frames = dynamic_cast<SimFrameChip *>(bench->chip.get()))
            frames->setReg(address, word);
    }
    // Every item only the chip fills: the report registers, and the report
    // fields of a map ("SPI_MAPL589[TW]").
    QStringList reportItems() const
    {
        QStringList items = reportsOf(applet());
        const QString map = mapOf(applet());
        for (const QString &field : applet().figureFields().deviceFilledFields(map))
            items << map + u'[' + field + u']';
        return items;
    }
    // The map addresses that hold report fields.
    QStringList reportAddresses() const
    {
        QStringList addresses;
        const QString map = mapOf(applet());
        Register *reg = applet().register_(map);
        for (const QString &field : applet().figureFields().deviceFilledFields(map)) {
            const QString address = reg->bit(field)->attribute(QStringLiteral("ADD"));
            if (!addresses.contains(address))
                addresses << address;
        }
        return addresses;
    }
    // The chip reports a word at every address of a report, and a Read of
    // each brings it: each report register's Read, the map's Read of its
    // report addresses and a read of the map for the read reply.
    // The controls of what only the chip fills (a register read-only as a
    // whole, a report field); with readOuts, only those shown and not
    // edited: a monitor's own field, which takes a code the user types, is
    // an input.
    QList<CustomControls::UniversalControl *> reportControls(bool readOuts)
    {
        QList<CustomControls::UniversalControl *> controls;
        for (const QString &name : applet().parameterNames()) {
            const ParameterEntry *entry = applet().parameter(name);
            if (entry->kind != ParameterEntry::RegisterItem)
                continue;
            const bool whole = entry->reg->isReadOnly();
            const QStringList fields = applet().figureFields().deviceFilledFields(name);
            for (CustomControls::UniversalControl *control : entry->controls) {
                const QString field = control->bindingName(CustomControls::UniversalControl::RangePart);
                if (control->isCommand() || !(whole || fields.contains(field)))
                    continue;
                if (readOuts && !whole && applet().takesTypedCode(name + u'[' + field + u']'))
                    continue;
                controls.append(control);
            }
        }
        return controls;
    }

    void readEveryReport()
    {
        for (const QString &name : reportsOf(applet())) {
            const int address = addressOf(name);
            if (address < 0)
                continue;
            setChipWord(address, 0x55);
            QVERIFY2(run(QStringLiteral("Read") + name.left(5) + name.right(4)).toBool(), qPrintable(name));
        }
        const QStringList addresses = reportAddresses();
        for (const QString &address : addresses)
            setChipWord(address.toInt(), 0x1AAAAA);
        if (!addresses.isEmpty())
            QVERIFY(run(QStringLiteral("Read"), addresses.join(u';')).toBool());
        if (applet().functions().contains(QStringLiteral("MemoryRead")))
            QVERIFY(run(QStringLiteral("MemoryRead"), QStringLiteral("1")).toBool());
    }
    // What the pipe answers for each item.
    QMap<QString, QByteArray> answers(const QStringList &items) const
    {
        QMap<QString, QByteArray> told;
        for (const QString &item : items)
            told.insert(item, request("get\t" + item.toLatin1() + (item.contains(u'[') ? "" : "[]")));
        return told;
    }
    // The applet's rows of the spy that hold the text.
    static QStringList rowsWith(const QSignalSpy &log, const QString &text)
    {
        QStringList rows;
        for (const QList<QVariant> &row : log) {
            if (row.at(1).toString().contains(text))
                rows << row.at(1).toString();
        }
        return rows;
    }

private slots:
    void initTestCase()
    {
        SpiBench::quietLogs();
        QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.*.debug=false\nlumatrix.*.warning=false"));
        registerChipFamilies({ .sepicApplet = true });
        exportAnswers = new ExportAnswers;
        AppletHelper::install(std::unique_ptr<AppletHelperDialogs>(exportAnswers));
        // As the program has them: a box is read by its own state.
        CustomControls::installAccessibleToggles();
    }
    void cleanupTestCase() { ChipApplets::clearFactories(); }

    void init()
    {
        QFETCH(QString, key);
        const QString family = key == OneChannel ? QStringLiteral("KXL40531") : key;
        const SimBoardFamily *board = SimBoardFamilies::find(key == OneChannel ? QStringLiteral("kxl40531single") : key);
        QVERIFY2(board, qPrintable(key));
        bench = std::make_unique<FamilyBench>(FamilyBench::Options { board->chipChannel(Position), Position },
                                              board->makeChip());
        board->fill(*bench->eeprom);
        QVERIFY(bench->start(appletName(family), [family](ChipLink *link) {
            return qobject_cast<ChipApplet *>(ChipApplets::factory(family)(link));
        }));
        if (key == OneChannel)
            qobject_cast<SpiL531 *>(bench->applet)->setSingleChannelLayout();
        pipe = std::make_unique<AppletPipe>(QStringLiteral("LumatrixReports"));
        QVERIFY(pipe->start());
    }
    void cleanup()
    {
        pipe.reset();
        bench.reset();
    }

    // Each family declares what its chip alone fills: the registers the
    // fault report names, and on the KXL40531 and KXL40552 the 22 status,
    // monitor and trimming registers with the flag copies; none of them has
    // a Write command, and every register a Write sends stays a setting.
    void familiesDeclareTheirReports_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("named");
        QTest::addColumn<int>("chipRegisters");

        QTest::newRow("KXL40531") << "KXL40531" << QStringList { "REG13L531", "REG14TOPL531", "DATAL531", "TWL531" } << 22;
        QTest::newRow("KXL40552") << "KXL40552" << QStringList { "REG15L552", "REG16TOPL552", "DATAL552" } << 22;
        QTest::newRow("KXL40517") << "KXL40517" << QStringList { "REG0AL517", "REG0BL517", "REG0DL517", "DATAL517", "TWL517" } << 4;
        QTest::newRow("KXL40516") << "KXL40516" << QStringList { "REG0AL517", "DATAL517" } << 4;
        QTest::newRow("KXL40537") << "KXL40537" << QStringList { "REG17L537", "REG18L537", "REG1AL537", "DATAL537" } << 13;
        QTest::newRow("KXL40573") << "KXL40573" << QStringList { "REG23L573", "REG20TOPL573", "DATAL573", "CRCERRL573" } << -1;
        // The map chips' replies; a Read fills the read reply.
        for (const char *key : { "KXL40574", "KXL40589", "KXL40561", "KXL40568" }) {
            const QString suffix = QStringLiteral("L") + QLatin1String(key).right(3);
            QTest::newRow(key) << key << QStringList { "SPI_OUT_RD_T" + suffix } << 0;
        }
    }
    void familiesDeclareTheirReports()
    {
        QFETCH(QStringList, named);
        QFETCH(int, chipRegisters);
        const QStringList reports = reportsOf(applet());
        for (const QString &name : named)
            QVERIFY2(reports.contains(name), qPrintable(name));
        const qsizetype withAddress = std::count_if(reports.cbegin(), reports.cend(),
                                                    [](const QString &name) { return addressOf(name) >= 0; });
        if (chipRegisters >= 0)
            QCOMPARE(withAddress, qsizetype(chipRegisters));
        const QStringList commands = applet().functions();
        for (const QString &name : applet().parameterNames()) {
            const bool written = commands.contains(QStringLiteral("Write") + name);
            QVERIFY2(!(written && reports.contains(name)), qPrintable(name));
        }
    }

    // Before a read every report shows "-" and answers "err"; a pipe set, a
    // saved state's line and a register file's line leave
    // its word and its "-"; a Read of it against the simulated chip shows
    // the chip's word, which the pipe then answers and a state saves.
    void reportsHoldOnlyWhatTheChipReported_data() { familiesDeclareTheirReports_data(); }
    void reportsHoldOnlyWhatTheChipReported()
    {
        applet().ensureWindow();
        applet().slot_updateAllControls();
        const QStringList reports = reportsOf(applet());
        QVERIFY(!reports.isEmpty());

        QByteArray ones;
        QByteArray state;
        for (const QString &name : reports) {
            const int width = applet().register_(name)->size();
            ones += name.toLatin1() + "::" + QByteArray(width, '1') + '\n';
            state += name.toLatin1() + ":0b" + QByteArray(width, '1') + '\n';
        }
        QTemporaryDir dir;
        QSaveFile file(dir.filePath(QStringLiteral("ones.101")));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(ones) == ones.size() && file.commit());

        QMap<QString, uint> before;
        for (const QString &name : reports)
            before.insert(name, applet().register_(name)->toUInt(true));
        const auto unchangedAndWithheld = [&](const char *road) {
            for (const QString &name : reports) {
                const QString where = name + QStringLiteral(" after ") + QLatin1String(road);
                QVERIFY2(applet().register_(name)->toUInt(true) == before.value(name), qPrintable(where));
                QVERIFY2(applet().withholdsItem(name), qPrintable(where));
                QVERIFY2(request("get\t" + name.toLatin1() + "[]") == "err", qPrintable(where));
                QVERIFY2(('\n' + applet().saveState()).contains('\n' + name.toLatin1() + ":-\n"), qPrintable(where));
                for (CustomControls::UniversalControl *control : applet().parameter(name)->controls) {
                    if (auto *edit = dynamic_cast<QLineEdit *>(control))
                        QVERIFY2(edit->text() == QLatin1String("-"), qPrintable(where + u' ' + edit->objectName()));
                }
            }
        };
        unchangedAndWithheld("the window's build");

        for (const QString &name : reports)
            QVERIFY2(request("set\t" + name.toLatin1() + "[]\ti1") != "ok", qPrintable(name));
        unchangedAndWithheld("a pipe set");
        QVERIFY(applet().restoreState(state));
        unchangedAndWithheld("a restored state");
        AppletHelper panel(&applet(), QStringLiteral("HELP"));
        QVERIFY(panel.importFile(file.fileName()));
        unchangedAndWithheld("an Import");

        // A Read of each address against the chip; the reply parts follow
        // any read; a map's read of an address fills its read reply.
        for (const QString &name : reports) {
            const int address = addressOf(name);
            if (address < 0)
                continue;
            setChipWord(address, 0x55);
            QVERIFY2(run(QStringLiteral("Read") + name.left(5) + name.right(4)).toBool(), qPrintable(name));
            const uint word = 0x55u & ((1u << applet().register_(name)->size()) - 1);
            QCOMPARE(applet().register_(name)->toUInt(true), word);
            QCOMPARE(request("get\t" + name.toLatin1() + "[]"), "i" + QByteArray::number(word));
        }
        QFETCH(QStringList, named);
        if (applet().functions().contains(QStringLiteral("MemoryRead")))
            QVERIFY(run(QStringLiteral("MemoryRead"), QStringLiteral("1")).toBool());
        for (const QString &name : reports) {
            if (addressOf(name) < 0 && !named.contains(name))
                continue;
            QVERIFY2(!applet().withholdsItem(name), qPrintable(name));
            QVERIFY2(!('\n' + applet().saveState()).contains('\n' + name.toLatin1() + ":-\n"), qPrintable(name));
        }
    }

    // After a Read, a workspace saved before any read (every report "-")
    // and one that gives every report a value leave each as the chip
    // reported it, known, and tell their lines in one row; a map's word
    // keeps its report fields while its settings are taken.
    void loadsKeepWhatTheChipReported_data()
    {
        familiesDeclareTheirReports_data();
        QTest::newRow("KXL40561 SEPIC") << "KXL40561 SEPIC" << QStringList { "SPI_OUT_RD_TL561" } << 0;
    }
    void loadsKeepWhatTheChipReported()
    {
        const QStringList items = reportItems();
        const QByteArray early = applet().saveState();
        for (const QString &item : items)
            QVERIFY2(('\n' + early).contains('\n' + item.toLatin1() + ":-\n"), qPrintable(item));

        // What a Read fills: the words at their addresses, not the reply
        // parts, which every word the restore sends fills again.
        QStringList read;
        for (const QString &item : items) {
            if (addressOf(item) >= 0 || item.contains(u'['))
                read << item;
        }
        readEveryReport();
        const QMap<QString, QByteArray> shown = answers(read);
        QVERIFY(!shown.values().contains("err"));

        // A state that gives each a value; a map's word of zeros.
        QByteArray given;
        for (const QString &item : items)
            given += item.toLatin1() + (item.contains(u'[') ? ":1\n" : ":0b1\n");
        const QString map = mapOf(applet());
        if (!map.isEmpty())
            given += map.toLatin1() + ":0b" + QByteArray(applet().register_(map)->size(), '0') + '\n';

        for (const QByteArray &state : { early, given }) {
            QSignalSpy log(&applet(), &Applet::signal_log);
            QVERIFY(applet().restoreState(state));
            QCOMPARE(answers(read), shown);
            const QStringList told = rowsWith(log, QStringLiteral("passed over"));
            QCOMPARE(told, QStringList { QStringLiteral("Workspace block %1: %2 lines passed over: the chip's own reports")
                                             .arg(applet().objectName())
                                             .arg(items.size()) });
            QCOMPARE(rowsWith(log, QStringLiteral("Error LOAD")), QStringList());
        }
        // The map's settings were taken.
        if (!map.isEmpty())
            QCOMPARE(applet().register_(map)->value(QStringLiteral("[NOP]")), 0u);
    }

    // The Export and the workspace hold what the window shows: a report
    // not read is left out of the file (told in one row) and saved as "-";
    // once read, both hold its word, which the Import and the workspace
    // then pass over, leaving it as read.
    void copiesHoldWhatTheWindowShows_data() { familiesDeclareTheirReports_data(); }
    void copiesHoldWhatTheWindowShows()
    {
        QTemporaryDir dir;
        exportAnswers->folder = dir.path();
        const QString file = dir.filePath(QStringLiteral("reports.101.") + applet().objectName());
        const auto exported = [&] {
            QFile read(file);
            return read.open(QIODevice::ReadOnly) ? '\n' + read.readAll() : QByteArray();
        };
        AppletHelper panel(&applet(), QStringLiteral("HELP"));
        const QStringList reports = reportsOf(applet());

        QStringList unread;
        for (const QString &name : reports) {
            if (applet().withholdsItem(name))
                unread << name;
        }
        QVERIFY(!unread.isEmpty());
        QSignalSpy log(&applet(), &Applet::signal_log);
        panel.exportFile();
        for (const QString &name : reports) {
            const bool held = exported().contains('\n' + name.toLatin1() + "::");
            QVERIFY2(held != unread.contains(name), qPrintable(name));
        }
        QCOMPARE(rowsWith(log, QStringLiteral("left out")).size(), 1);

        readEveryReport();
        const QByteArray saved = '\n' + applet().saveState();
        panel.exportFile();
        for (const QString &name : reports) {
            if (applet().withholdsItem(name))
                continue;
            const QByteArray bits = applet().register_(name)->toBinary(true);
            QVERIFY2(saved.contains('\n' + name.toLatin1() + ":0b" + bits + '\n'), qPrintable(name));
            QVERIFY2(exported().contains('\n' + name.toLatin1() + "::" + bits + '\n'), qPrintable(name));
        }
        QStringList stable;
        for (const QString &item : reportItems()) {
            if (addressOf(item) >= 0 || item.contains(u'['))
                stable << item;
        }
        const QMap<QString, QByteArray> read = answers(stable);
        QVERIFY(panel.importFile(file));
        QCOMPARE(answers(stable), read);
        QVERIFY(applet().restoreState(saved));
        QCOMPARE(answers(stable), read);
    }

    // Every field of a map address the chip alone writes is the chip's
    // report, whatever its width: the flags and states, the frame count,
    // the monitors, durations and DAC codes, the data read and the
    // revision; declared from the tables (the status block, its reserved
    // fields aside), refused to a pipe set with the reason and to a
    // control but for the code a user types into a monitor, "err" until
    // read, then the chip's word, which no set, state or register file
    // changes. A Write of such an address sends nothing while the chip's
    // word is not known, and after a read the word the chip reported; the
    // record takes nothing from it.
    void mapReportFieldsHoldWhatTheChipReported_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("named");
        QTest::addColumn<QStringList>("settings");
        const QStringList chipWide { "HWR", "FSO", "TW", "TSD", "SPIERR", "EEPROM_BUSY", "EEPROM_WRITEFAIL",
                                     "FRAME_CNT", "VINT", "VCC", "VDRV", "VTEMP", "CSB_DUR", "EEPROM_DATA_READ", "REVID",
                                     "NA61", "NA62" };
        const QStringList buck { "BUCK1_OPENLED", "BUCK1_REGSTATUS", "BUCK2_RUNNING", "LEDCTRL1_MON", "BUCK1_IRIP",
                                 "BUCK2_TOFF_MON", "VLED1", "VIN2", "VLED1OFF", "BUCK2_TON_DUR", "BUCK1_ICOIL",
                                 "BUCK2_IAVG_DAC" };
        const QStringList buckSettings { "NOP", "BUCK1_EN", "BUCK1_IAVG", "THERMAL_WARNING_THR", "NA28" };
        const QStringList boostSettings { "NOP", "BST_SRC", "BST1_VLIM_THR", "EEPROM_CTRL", "NA28" };
        QTest::newRow("KXL40574") << "KXL40574" << chipWide + buck + QStringList { "BUCK3_OPENLED", "VLED3" } << buckSettings;
        QTest::newRow("KXL40589") << "KXL40589" << chipWide + buck + QStringList { "BST_OV", "BST1_REGSTATUS", "VBST" }
                                  << buckSettings + QStringList { "BST_SRC" };
        QTest::newRow("KXL40568") << "KXL40568" << chipWide + buck << buckSettings;
        QTest::newRow("KXL40561") << "KXL40561" << chipWide + QStringList { "BST_OV", "BST2_REGSTATUS", "VBST" } << boostSettings;
        QTest::newRow("KXL40561 SEPIC") << "KXL40561 SEPIC" << chipWide + QStringList { "BST_FBFAIL", "VBST" } << boostSettings;
    }
    void mapReportFieldsHoldWhatTheChipReported()
    {
        QFETCH(QStringList, named);
        QFETCH(QStringList, settings);
        const QString map = mapOf(applet());
        Register &reg = *applet().register_(map);
        const QStringList fields = applet().figureFields().deviceFilledFields(map);
        for (const QString &field : named)
            QVERIFY2(fields.contains(field), qPrintable(field));
        for (const QString &field : settings)
            QVERIFY2(!fields.contains(field), qPrintable(field));
        // From the tables: every field of the status block, whatever its
        // name (a reserved one included: only the chip fills it).
        for (const QString &field : reg.fieldNames()) {
            const bool status = reg.bit(field)->attribute(QStringLiteral("ADD")).toInt() >= 32;
            QVERIFY2(fields.contains(field) == status, qPrintable(field));
        }

        applet().ensureWindow();
        const QStringList items = reportItems().filter(map);
        const auto refused = [&](const char *when) {
            for (const QString &item : items) {
                const QString where = item + u' ' + QLatin1String(when);
                QString why;
                QVERIFY2(!applet().setFromOutside(item, 1, &why), qPrintable(where));
                QVERIFY2(why == QLatin1String("it holds what the chip reported; only a read of the chip fills it"),
                         qPrintable(where + u' ' + why));
                QVERIFY2(request("set\t" + item.toLatin1() + "\ti1") == "err", qPrintable(where));
            }
        };
        for (const QString &item : items) {
            QVERIFY2(request("get\t" + item.toLatin1()) == "err", qPrintable(item));
            // Shown, never edited; a monitor's field takes a code the user types.
            for (CustomControls::UniversalControl *control : applet().parameter(map)->controls) {
                if (control->bindingName(CustomControls::UniversalControl::FullText) == item)
                    QVERIFY2(control->isEditable() == applet().takesTypedCode(item), qPrintable(item));
            }
        }
        refused("before a read");

        // A Write of an address the chip alone writes sends nothing while
        // its word is not known, and says so.
        auto *chip = dynamic_cast<SimFrameChip *>(bench->chip.get());
        auto *maps = dynamic_cast<Map32Applet *>(&applet());
        QVERIFY(chip && maps);
        const int address = reg.bit(QStringLiteral("VTEMP"))->attribute(QStringLiteral("ADD")).toInt();
        chip->setReg(address, 0x2ABCD);
        chip->clearRequests();
        {
            QSignalSpy log(&applet(), &Applet::signal_log);
            QVERIFY(!run(QStringLiteral("Write"), QString::number(address)).toBool());
            QCOMPARE(chip->requestsText(), QString());
            QCOMPARE(rowsWith(log, QStringLiteral("not sent")),
                     QStringList { QStringLiteral("SPIMemoryWrite: address %1 not sent: the chip alone writes it, and "
                                                  "its word is not known until a Read")
                                       .arg(address) });
        }
        QCOMPARE(chip->reg(address), 0x2ABCDu);
        QVERIFY(!applet().chipRecord().held(quint32(address)));
        QCOMPARE(request("get\t" + map.toLatin1() + "[VTEMP]"), QByteArray("err"));

        readEveryReport();
        QMap<QString, uint> read;
        for (const QString &field : fields) {
            read.insert(field, reg.value(u'[' + field + u']'));
            QCOMPARE(request("get\t" + map.toLatin1() + '[' + field.toLatin1() + ']'),
                     "i" + QByteArray::number(read.value(field)));
        }
        QVERIFY(std::any_of(read.cbegin(), read.cend(), [](uint code) { return code != 0; }));
        const auto unchanged = [&](const char *road) {
            for (const QString &field : fields)
                QVERIFY2(reg.value(u'[' + field + u']') == read.value(field), qPrintable(field + u' ' + QLatin1String(road)));
        };
        refused("after a Read");
        // The whole map from the pipe takes its settings' bits only.
        QCOMPARE(request("set\t" + map.toLatin1() + "[]\ti0"), QByteArray("ok"));
        unchanged("a pipe set");
        QVERIFY(applet().restoreState(map.toLatin1() + ":0b" + QByteArray(reg.size(), '0') + '\n'));
        unchanged("a restored state");
        QTemporaryDir dir;
        QSaveFile file(dir.filePath(QStringLiteral("zeros.101")));
        const QByteArray zeros = map.toLatin1() + "::" + QByteArray(reg.size(), '0') + '\n';
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(zeros) == zeros.size() && file.commit());
        AppletHelper panel(&applet(), QStringLiteral("HELP"));
        QVERIFY(panel.importFile(file.fileName()));
        unchanged("an Import");

        // Once read, the Write sends the word the chip reported, and the
        // record keeps what the read brought.
        const std::optional<quint32> reported = applet().chipRecord().held(quint32(address));
        QVERIFY(reported);
        chip->setReg(address, 0);
        chip->clearRequests();
        const qint64 mark = applet().chipRecord().mark();
        QVERIFY(run(QStringLiteral("Write"), QString::number(address)).toBool());
        QCOMPARE(chip->requestsText(), QStringLiteral("W %1").arg(address));
        QCOMPARE(chip->requests().constFirst().data, *reported);
        QCOMPARE(applet().chipRecord().since(mark).size(), 0);
        unchanged("a Write");
    }

    // The window as the user has it, against the pipe: every control bound
    // to a register or a field of one (a line edit, a check box, a lamp, a
    // combo box, any other kind) shows "not known", to the eye and to a
    // screen reader, exactly when a get of its binding answers "err"; every
    // control of a report does before a read, and after a Read against the
    // simulated chip shows the chip's word.
    void controlsShowWhatThePipeAnswers_data()
    {
        QTest::addColumn<QString>("key");
        for (const SimBoardFamily &board : SimBoardFamilies::all()) {
            if (ChipApplets::factory(board.key))
                QTest::newRow(qPrintable(board.key)) << board.key;
        }
        QTest::newRow("KXL40519") << OneChannel;
    }
    void controlsShowWhatThePipeAnswers()
    {
        applet().ensureWindow();
        const QStringList reports = reportsOf(applet());
        QVERIFY(!reports.isEmpty());

        const auto mismatches = [&](const char *when) {
            QStringList faults;
            // What the window shows first: a get refreshes the controls.
            QList<std::tuple<CustomControls::UniversalControl *, QString, Shown>> controls;
            for (const QString &name : applet().parameterNames()) {
                const ParameterEntry *entry = applet().parameter(name);
                if (entry->kind != ParameterEntry::RegisterItem)
                    continue;
                for (CustomControls::UniversalControl *control : entry->controls) {
                    if (!control->isCommand())
                        controls.append({ control, name, shownNotKnown(control) });
                }
            }
            int reportControls = 0;
            for (const auto &[control, name, shown] : std::as_const(controls)) {
                const QString binding = control->bindingName(CustomControls::UniversalControl::FullText);
                const bool withheld = request("get\t" + binding.toLatin1()) == "err";
                const QString where = QStringLiteral("%1 %2 (%3) %4: ")
                                          .arg(QLatin1String(when), dynamic_cast<QWidget *>(control)->objectName(), binding,
                                               withheld ? QStringLiteral("answers err") : QStringLiteral("answers a value"));
                if (shown.seen != withheld)
                    faults << where + (shown.seen ? QStringLiteral("looks not known") : QStringLiteral("looks known"));
                if (shown.heard != withheld)
                    faults << where + (shown.heard ? QStringLiteral("is heard as not known") : QStringLiteral("is heard as known"));
                if (!reports.contains(name))
                    continue;
                ++reportControls;
                // A known report shows the word the model holds of the chip.
                const double word = double(applet().register_(name)->value(control->bindingName(CustomControls::UniversalControl::RangePart)));
                if (!withheld && control->value() != word)
                    faults << where + QStringLiteral("shows %1, the chip's word is %2").arg(control->value()).arg(word);
            }
            return std::pair { faults, reportControls };
        };

        const auto [before, reportControls] = mismatches("before a read");
        QVERIFY2(before.isEmpty(), qPrintable(before.join(u'\n')));
        QVERIFY(reportControls > 0);
        // The registers no read reached yet (a write's reply fills the
        // reply registers).
        for (const QString &name : reports)
            QVERIFY2(addressOf(name) < 0 || applet().withholdsItem(name), qPrintable(name));

        for (const QString &name : reports) {
            const int address = addressOf(name);
            if (address < 0)
                continue;
            setChipWord(address, 0x55);
            QVERIFY2(run(QStringLiteral("Read") + name.left(5) + name.right(4)).toBool(), qPrintable(name));
        }
        // A map's read of an address fills its read reply.
        if (applet().functions().contains(QStringLiteral("MemoryRead")))
            QVERIFY(run(QStringLiteral("MemoryRead"), QStringLiteral("1")).toBool());
        const auto [after, sameControls] = mismatches("after a Read");
        QVERIFY2(after.isEmpty(), qPrintable(after.join(u'\n')));
        QCOMPARE(sameControls, reportControls);
    }

    // "Not known" is seen on every page, whatever its style sheet gives its
    // boxes: a picture of each control of a report before a read differs
    // visibly from one of the same control showing the word 0 (many pixels,
    // each by a clear amount), in every kind of control.
    void notKnownIsSeen_data() { controlsShowWhatThePipeAnswers_data(); }
    void notKnownIsSeen()
    {
        applet().ensureWindow();
        applet().show();
        QVERIFY(QTest::qWaitForWindowExposed(&applet()));
        int looked = 0;
        QStringList faults;
        for (CustomControls::UniversalControl *control : reportControls(false)) {
            auto *widget = dynamic_cast<QWidget *>(control);
            if (!shownNotKnown(control).seen)
                continue;
            bringIntoView(widget);
            const QImage notKnown = widget->grab().toImage();
            {
                const QSignalBlocker quiet(widget);
                control->setValue(0);
            }
            const QImage zero = widget->grab().toImage();
            {
                const QSignalBlocker quiet(widget);
                control->showNotKnown();
            }
            ++looked;
            const int differing = SeenApart::clearlyDifferingPixels(notKnown, zero);
            if (differing < SeenApart::Pixels)
                faults << QStringLiteral("%1 (%2): %3 pixels differ clearly")
                              .arg(widget->objectName(), control->bindingName(CustomControls::UniversalControl::FullText))
                              .arg(differing);
        }
        QVERIFY(looked > 0);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // A read-out offers a screen reader no action: no box, field or
    // drop-down list of a report lists a Press or a Toggle (a list's Press
    // would open it, where nothing can be chosen), and neither changes what
    // it shows; after a Read its description is plain text, never the
    // markup of its tool tip, and it reads as read-only.
    void readOutsOfferNoAction_data() { controlsShowWhatThePipeAnswers_data(); }
    void readOutsOfferNoAction()
    {
        applet().ensureWindow();
        applet().show();
        QVERIFY(QTest::qWaitForWindowExposed(&applet()));
        readEveryReport();
        int looked = 0;
        QStringList faults;
        for (CustomControls::UniversalControl *control : reportControls(true)) {
            auto *widget = dynamic_cast<QWidget *>(control);
            bringIntoView(widget);
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
            QVERIFY(accessible);
            ++looked;
            const QString where = widget->objectName() + QStringLiteral(": ");
            const double shown = control->value();
            if (QAccessibleActionInterface *actions = accessible->actionInterface()) {
                for (const QString &action : { QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::toggleAction() }) {
                    if (actions->actionNames().contains(action))
                        faults << where + QStringLiteral("offers ") + action;
                    actions->doAction(action);
                }
                QCoreApplication::processEvents();
            }
            if (control->value() != shown)
                faults << where + QStringLiteral("changed by a screen reader's action");
            const QString description = accessible->text(QAccessible::Description);
            if (Qt::mightBeRichText(description))
                faults << where + QStringLiteral("is described as markup: ") + description;
            if (!accessible->state().readOnly)
                faults << where + QStringLiteral("does not read as read-only");
        }
        QVERIFY(looked > 0);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // Fields, read-outs and buttons named for a screen reader by what they
    // show or do (the flags by channel but on the one-channel look), bound
    // as before.
    void namedForScreenReaders_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("widget");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("binding");
        const auto row = [](const char *key, const char *widget, const char *name, const char *binding) {
            QTest::addRow("%s %s", key, widget) << key << widget << name << binding;
        };
        row("KXL40589", "leIAVERAGE1L589", "Iaverage of channel 1 in mA", "IAVERAGE1L589");
        row("KXL40589", "leIAVERAGE2L589", "Iaverage of channel 2 in mA", "IAVERAGE2L589");
        row("KXL40517", "leL3", "Coil L3 in μH", "");
        row("KXL40517", "leRSense2", "R_Sense 2 in mΩ", "");
        row("KXL40517", "leRD1", "Boost divider resistor RD1 in kΩ", "");
        row("KXL40517", "leBoostVoltageL517", "Boost Voltage in V", "BoostVoltageL517");
        row("KXL40517", "leIndLoss1", "Inductor loss of phase 1 in mW", "");
        row("KXL40517", "leMOSFETLoss3", "MOSFET loss of phase 3 in mW", "");
        row("KXL40517", "leEfficiency", "Booster stage efficiency in %", "Efficiency");
        row("KXL40531", "leVBOOSTL531", "VBOOST in V", "VBOOSTL531");
        row("KXL40531", "leJunctionL531", "Junction temperature in °C", "JunctionL531");
        row("KXL40531", "pbSpiL531_adcVLED2", "Read ADC: VLED2", "adcVLED2");
        row("KXL40531", "pbSpiL531_adcJunction", "Read ADC: junction temperature", "adcJunction");
        row("KXL40531", "pbSpiL531_ReadREGTOP", "Read status flags", "ReadREGTOP");
        row("KXL40531", "cbREG14TOPL531_4", "LEDVAL, channel 1", "REG14TOPL531[4]");
        row("KXL40531", "cbREG13TOPL531_2", "OPENLED, channel 2", "REG13TOPL531[2]");
        row("KXL40519", "cbREG13TOPL531_2", "OPENLED", "REG13TOPL531[2]");
        row("KXL40537", "cbSHORTLED1", "SHORTLED, channel 1", "REG17L537[4]");
        row("KXL40573", "cbOCLED3", "OCLED, channel 3", "REG2DTOPL573[BUCK3_OCLED]");
        // Labels drawn wider than their text, running under the field
        // they name, and one that does not.
        row("KXL40531", "leDevice", "IC Ploss, Limits", "Device");
        row("KXL40531", "leApplication", "Total Ploss, Limits", "Application");
        row("KXL40519", "leApplication", "Total Ploss, Limits", "Application");
        row("KXL40573", "leDevice", "IC Ploss, Limits", "Device");
    }
    void namedForScreenReaders()
    {
        QFETCH(QString, widget);
        QFETCH(QString, binding);
        applet().ensureWindow();
        auto *found = applet().findChild<QWidget *>(widget);
        QVERIFY(found);
        QTEST(QAccessible::queryAccessibleInterface(found)->text(QAccessible::Name), "name");
        if (auto *control = dynamic_cast<CustomControls::UniversalControl *>(found))
            QCOMPARE(control->bindingName(CustomControls::UniversalControl::FullText), binding);
    }

    // A report entered by field: the controls of that field of the map show
    // it as not known while it is withheld, those of the map's other fields
    // their values; the pipe answers alike; a taken write shows the field's
    // value at once, and withholding it again shows it not known again.
    void fieldReportsFollowTheirField_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("map");
        QTest::newRow("KXL40589") << "KXL40589" << "SPI_MAPL589";
        QTest::newRow("KXL40574") << "KXL40574" << "SPI_MAPL574";
    }
    void fieldReportsFollowTheirField()
    {
        QFETCH(QString, map);
        applet().ensureWindow();
        const QString item = map + QStringLiteral("[TW]");
        const auto controlsOf = [&](bool ofTheField) {
            QList<CustomControls::UniversalControl *> found;
            for (CustomControls::UniversalControl *control : applet().parameter(map)->controls) {
                if ((control->bindingName(CustomControls::UniversalControl::RangePart) == QLatin1String("TW")) == ofTheField)
                    found << control;
            }
            return found;
        };
        QVERIFY(!controlsOf(true).isEmpty());
        const auto showsNotKnown = [&](bool notKnown) {
            for (CustomControls::UniversalControl *control : controlsOf(true)) {
                const Shown shown = shownNotKnown(control);
                QVERIFY(shown.seen == notKnown && shown.heard == notKnown);
                if (!notKnown)
                    QCOMPARE(control->value(), double(applet().register_(map)->value(QStringLiteral("TW"))));
            }
            QCOMPARE(request("get\t" + item.toLatin1()) == "err", notKnown);
        };
        // The other fields (monitors not yet read among them) show as the
        // pipe answers them, whatever the field reported.
        const auto othersKnown = [&] {
            for (CustomControls::UniversalControl *control : controlsOf(false)) {
                const bool withheld = request("get\t" + control->bindingName(CustomControls::UniversalControl::FullText).toLatin1()) == "err";
                QVERIFY2(shownNotKnown(control).seen == withheld, qPrintable(dynamic_cast<QWidget *>(control)->objectName()));
            }
        };

        FigureFields &figures = applet().figureFields();
        figures.addReport(item);
        QVERIFY(figures.isWithheld(item));
        applet().slot_updateControls(map);
        showsNotKnown(true);
        othersKnown();
        QVERIFY(('\n' + applet().saveState()).contains('\n' + item.toLatin1() + ":-\n"));

        figures.written(item, false);
        showsNotKnown(true);
        figures.written(item, true);
        QVERIFY(!figures.isWithheld(item));
        showsNotKnown(false);
        othersKnown();
        figures.withhold(item);
        showsNotKnown(true);
        othersKnown();
    }
};

QTEST_MAIN(TstReportRegisters)
#include "tst_reportregisters.moc"
