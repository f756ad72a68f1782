// What a figure is worked out from, and when it is worked out again.
//
// FigureInputs alone over a small model: a named input told again as it was
// reworks nothing, an item's write reworks what the changed bits feed, only
// a register's Write reworks all it feeds, and a work reads only inputs it
// declared. Then every family on the simulated board, active and suspended,
// with its window built or not: every declared input told again with the
// value it holds leaves every given figure; every named input moved leaves
// every figure it does not feed; and the roads the bench measured (the
// board's parts read again, an ADC read again, an enable box, the enable
// register's Write, the KXL40574's status panel).
#include "applet/ChipApplets.h"
#include "chips/ChipFamilies.h"
#include "chips/common/ChipApplet.h"
#include "chips/common/FigureInputs.h"
#include "chips/l531/SpiL531.h"
#include "model/Register.h"
#include "model/Variable.h"
#include "tests/chips/ChipBench.h"
#include "tests/support/SimBoardFamilies.h"
#include "tests/support/SimWordChip.h"
#include "tests/support/Watchdog.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QtTest>

#include <cmath>
#include <memory>

#include <qcustomplot.h>

using namespace std::chrono_literals;

namespace {

using FamilyBench = ChipBench<ChipApplet, SimSpiDevice>;

// The board's position; its EEPROM answers there, its chip beside it.
constexpr int Position = 6;

QString appletName(const QString &key)
{
    for (const ChipApplets::Variant &variant : ChipApplets::variants()) {
        if (key == QLatin1String(variant.key))
            return ChipApplets::objectName(variant, 0);
    }
    return {};
}

// The bench of the family: its board image in the EEPROM, its chip on the
// family's channel, its applet bound; resumed when active, its window built
// when asked.
std::unique_ptr<FamilyBench> startBench(const QString &key, bool active, bool window)
{
    const SimBoardFamily *board = SimBoardFamilies::find(key);
    if (!board)
        return nullptr;
    auto bench = std::make_unique<FamilyBench>(FamilyBench::Options { board->chipChannel(Position), Position },
                                               board->makeChip());
    board->fill(*bench->eeprom);
    const bool started = bench->start(appletName(key), [key](ChipLink *link) {
        const ChipApplets::Factory factory = ChipApplets::factory(key);
        return factory ? qobject_cast<ChipApplet *>(factory(link)) : nullptr;
    });
    if (!started || !bench->applet)
        return nullptr;
    if (active)
        bench->applet->resume();
    if (window)
        bench->applet->ensureWindow();
    return bench;
}

// What the pipe answers for the item: "err" while it is withheld.
QString answer(ChipApplet &applet, const QString &item)
{
    const Applet::AutomationScope automation(&applet);
    const QVariant value = applet.get(item);
    if (!value.isValid())
        return QStringLiteral("err");
    return value.typeId() == QMetaType::Double ? QString::number(value.toDouble(), 'f', 6) : value.toString();
}

QMap<QString, QString> answers(ChipApplet &applet, const QStringList &items)
{
    QMap<QString, QString> all;
    for (const QString &item : items)
        all.insert(item, answer(applet, item));
    return all;
}

// A figure from outside: a point within the variable's limits that no
// work gives by chance.
void give(ChipApplet &applet, const QStringList &items)
{
    const Applet::AutomationScope automation(&applet);
    for (const QString &item : items) {
        const Variable *variable = applet.variable(item);
        const double low = variable->minimum();
        const double high = variable->maximum();
        double value = low + (high - low) * 0.37;
        value = variable->type() == Variable::Integer || high - low < 20 ? std::round(value) : std::round(value) + 0.37;
        if (value == variable->value())
            value = value == high ? low : value + 1;
        applet.setFromOutside(item, value);
    }
}

// The items answering otherwise than before, with both answers.
QStringList moved(const QMap<QString, QString> &before, const QMap<QString, QString> &now)
{
    QStringList wrong;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (now.value(it.key()) != it.value())
            wrong << QStringLiteral("%1 %2, not %3").arg(it.key(), now.value(it.key()), it.value());
    }
    return wrong;
}

bool runCommand(ChipApplet &applet, const QString &command)
{
    QVariant none = QString();
    return applet.run(command, none).toBool();
}

bool click(ChipApplet &applet, const QString &box)
{
    auto *button = applet.findChild<QAbstractButton *>(box);
    if (!button)
        return false;
    button->click();
    return true;
}

// The figures (variables) the declaration gives, in the order declared, and
// its inputs that are no item of the model.
QStringList declaredFigures(ChipApplet &applet)
{
    QStringList figures;
    for (const FigureInputs::Figure &f : applet.figureInputs().declared()) {
        for (const QString &name : f.figures) {
            if (applet.variable(name) && !figures.contains(name))
                figures << name;
        }
    }
    return figures;
}

bool isItem(ChipApplet &applet, const QString &input)
{
    return applet.register_(FigureInputs::itemOf(input)) || applet.variable(input);
}

QStringList namedInputs(ChipApplet &applet)
{
    QStringList named;
    for (const FigureInputs::Figure &f : applet.figureInputs().declared()) {
        for (const QString &input : f.inputs) {
            if (!isItem(applet, input) && !named.contains(input))
                named << input;
        }
    }
    return named;
}

// Every figure worked out, directly or through others, from the input, in
// the branch each takes as the model stands; an item input reaches what
// reads any field of its register.
QSet<QString> downstream(ChipApplet &applet, const QString &input)
{
    QSet<QString> reached { input };
    QSet<QString> follow;
    const auto reaches = [&applet, &reached](const QString &in) {
        if (reached.contains(in))
            return true;
        return applet.register_(FigureInputs::itemOf(in))
            && std::any_of(reached.cbegin(), reached.cend(), [&in](const QString &r) {
                   return FigureInputs::itemOf(r) == FigureInputs::itemOf(in);
               });
    };
    for (bool grew = true; grew;) {
        grew = false;
        for (const FigureInputs::Figure &f : applet.figureInputs().declared()) {
            const QStringList read = FigureInputs::reads(f);
            const bool fed = std::any_of(read.cbegin(), read.cend(), reaches);
            for (const QString &name : f.figures) {
                if (fed && !reached.contains(name)) {
                    reached.insert(name);
                    follow.insert(name);
                    grew = true;
                }
            }
        }
    }
    return follow;
}

QStringList itemInputs(ChipApplet &applet)
{
    QStringList items;
    for (const FigureInputs::Figure &f : applet.figureInputs().declared()) {
        for (const QString &input : f.inputs) {
            if (isItem(applet, input) && !items.contains(input))
                items << input;
        }
    }
    return items;
}

// Moves an item input through the pipe: a register field to another code
// within it, a variable to another value within its limits. False where it
// has no other value to take.
bool moveItem(ChipApplet &applet, const QString &input)
{
    const Applet::AutomationScope automation(&applet);
    if (Variable *variable = applet.variable(input)) {
        const double now = variable->value();
        const double other = now + 1 <= variable->maximum() ? now + 1 : now - 1;
        return other >= variable->minimum() && applet.setFromOutside(input, other);
    }
    const QString field = FigureInputs::itemOf(input) == input ? input + QStringLiteral("[]") : input;
    Register *reg = applet.register_(FigureInputs::itemOf(input));
    const uint now = reg->value(field);
    return applet.setFromOutside(field, now == 0 ? 1u : now - 1);
}

// One step of a road on the bench: "set ITEM VALUE" through the pipe's
// road, "run COMMAND", "type EDIT TEXT", "chip ADDRESS WORD" (the simulated
// chip's register), "look KXL40519" (the one-channel look).
bool takeStep(FamilyBench &bench, const QString &step)
{
    ChipApplet &applet = *bench.applet;
    const QString what = step.section(u' ', 1, 1);
    const QString value = step.section(u' ', 2);
    if (step.startsWith(QLatin1String("set "))) {
        const Applet::AutomationScope automation(&applet);
        return applet.setFromOutside(what, value.toDouble());
    }
    if (step.startsWith(QLatin1String("run ")))
        return runCommand(applet, what);
    if (step.startsWith(QLatin1String("type "))) {
        auto *edit = applet.findChild<QLineEdit *>(what);
        if (!edit)
            return false;
        edit->setText(value);
        return true;
    }
    if (step.startsWith(QLatin1String("chip "))) {
        auto *chip = dynamic_cast<SimWordChip *>(bench.chip.get());
        if (!chip)
            return false;
        chip->setRegister(what.toInt(), quint16(value.toUInt()));
        return true;
    }
    if (step == QLatin1String("look KXL40519")) {
        auto *l531 = qobject_cast<SpiL531 *>(&applet);
        if (!l531)
            return false;
        l531->setSingleChannelLayout();
        return true;
    }
    return false;
}

// The enable field of the channel a running figure belongs to; empty for
// a figure this table does not know.
QString enableOf(const QString &figure)
{
    static const QRegularExpression named(QStringLiteral("^I(?:AVERAGE|PEAK|RIPPLE)(\\d)(L\\d{3})$"));
    const QRegularExpressionMatch match = named.match(figure);
    if (!match.hasMatch())
        return {};
    const int n = match.captured(1).toInt();
    const QString suffix = match.captured(2);
    // The word chips' channel 1 is bit 1 of the enable register, channel 2
    // bit 0.
    const QMap<QString, QString> wordEnables { { "L531", "REG04L531" }, { "L552", "REG05L552" },
                                               { "L537", "REG06L537" } };
    if (wordEnables.contains(suffix) && (n == 1 || n == 2))
        return QStringLiteral("%1[%2]").arg(wordEnables.value(suffix)).arg(n == 1 ? 1 : 0);
    if (suffix == QLatin1String("L573"))
        return QStringLiteral("REG01L573[BUCK%1_EN]").arg(n);
    if (suffix == QLatin1String("L568") || suffix == QLatin1String("L574") || suffix == QLatin1String("L589"))
        return QStringLiteral("SPI_MAP%1[BUCK%2_EN]").arg(suffix).arg(n);
    return {};
}

// A workspace line of the register the field lies in, the field at the
// code given and every other bit as the model holds it.
QByteArray registerLine(ChipApplet &applet, const QString &field, uint code)
{
    const QString name = FigureInputs::itemOf(field);
    Register word(*applet.register_(name));
    word.setValue(field, code);
    return name.toLatin1() + ":0b" + word.toBinary(true) + '\n';
}

// The rows a restore of the state told.
QStringList restoreRows(ChipApplet &applet, const QByteArray &state)
{
    QStringList rows;
    const QMetaObject::Connection told =
        QObject::connect(&applet, &Applet::signal_log, &applet, [&rows](int, const QString &text) { rows << text; });
    applet.restoreState(state);
    QObject::disconnect(told);
    return rows;
}

} // namespace

class TestFigureInputs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        SpiBench::quietLogs();
        QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.*.debug=false\nlumatrix.*.warning=false"));
        registerChipFamilies({ .sepicApplet = true });
    }
    void cleanupTestCase() { ChipApplets::clearFactories(); }

    // One road on a small model: which figures are worked out again.
    void roads_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<QStringList>("worked");
        QTest::newRow("named input told again as it was") << QStringLiteral("tell coil 10") << QStringList {};
        QTest::newRow("named input moved") << QStringLiteral("tell coil 22") << QStringList { "F1" };
        QTest::newRow("named input that was none told none") << QStringLiteral("tell reading none") << QStringList {};
        QTest::newRow("named input no number, twice") << QStringLiteral("tell reading nan") << QStringList {};
        QTest::newRow("named input read at last") << QStringLiteral("tell reading 3") << QStringList { "F1" };
        QTest::newRow("item written as it was") << QStringLiteral("write A 1") << QStringList {};
        QTest::newRow("item moved") << QStringLiteral("write A 2") << QStringList { "F1" };
        QTest::newRow("one bit of a register moved") << QStringLiteral("write R 1") << QStringList { "F2" };
        QTest::newRow("the other bit moved") << QStringLiteral("write R 2") << QStringList { "F3" };
        QTest::newRow("register written as it was") << QStringLiteral("write R 0") << QStringList {};
        QTest::newRow("the register's Write") << QStringLiteral("sent R") << QStringList { "F2", "F3", "F4" };
    }
    void roads()
    {
        QFETCH(QString, road);
        QFETCH(QStringList, worked);
        QHash<QString, double> model { { "A", 1 }, { "B", 5 }, { "R", 0 } };
        FigureInputs inputs([&model](const QString &input) -> FigureInputs::ItemValue {
            const QString item = FigureInputs::itemOf(input);
            if (!model.contains(item))
                return {};
            if (item == input)
                return { true, model.value(item) };
            const int bit = input.mid(item.size() + 1).chopped(1).toInt();
            return { true, double((int(model.value(item)) >> bit) & 1) };
        });
        inputs.tell(QStringLiteral("coil"), 10);
        inputs.tell(QStringLiteral("reading"), std::nullopt);
        QStringList ran;
        const auto count = [&ran](const char *name) { return [&ran, name] { ran << QLatin1String(name); }; };
        inputs.declare({ { "F1" }, { "A", "coil", "reading" }, {}, count("F1") });
        inputs.declare({ { "F2" }, { "R[0]" }, {}, count("F2") });
        inputs.declare({ { "F3" }, { "R[1]" }, {}, count("F3") });
        inputs.declare({ { "F4" }, { "B" }, { "R" }, count("F4") });

        const QStringList words = road.split(u' ');
        if (words.at(0) == QLatin1String("tell")) {
            const QString &value = words.at(2);
            const FigureInputs::Value told = value == QLatin1String("none") ? FigureInputs::Value()
                : value == QLatin1String("nan")                         ? std::nan("")
                                                                         : value.toDouble();
            inputs.tell(words.at(1), told);
            if (value == QLatin1String("nan"))
                inputs.tell(words.at(1), told);
        } else if (words.at(0) == QLatin1String("write")) {
            model.insert(words.at(1), words.at(2).toDouble());
            inputs.itemWritten(words.at(1));
        } else {
            inputs.registerSent(words.at(1));
        }
        QCOMPARE(ran, worked);
    }

    // A work reads only what it declared, and learns which of its inputs
    // moved.
    void workReadsItsDeclaration()
    {
        FigureInputs inputs([](const QString &) { return FigureInputs::ItemValue {}; });
        inputs.tell(QStringLiteral("coil"), 10);
        inputs.tell(QStringLiteral("sense"), 2);
        std::optional<double> coil, sense;
        bool coilMoved = false, senseMoved = false;
        inputs.declare({ { "F" }, { "coil", "VLED" }, {}, [&] {
                            coil = inputs.input(QStringLiteral("coil"));
                            sense = inputs.input(QStringLiteral("sense"));
                            coilMoved = inputs.changed(QStringLiteral("coil"));
                            senseMoved = inputs.changed(QStringLiteral("VLED"));
                        } });
        inputs.tell(QStringLiteral("coil"), 22);
        QCOMPARE(coil, std::optional(22.0));
        QCOMPARE(sense, std::nullopt);
        QVERIFY(coilMoved);
        QVERIFY(!senseMoved);
        QCOMPARE(inputs.undeclaredReads(), QStringList { "sense" });
        // Outside a work every named input answers.
        QCOMPARE(inputs.input(QStringLiteral("sense")), std::optional(2.0));
    }

    // A figure whose branch reads part of its inputs follows only those:
    // another input's move waits until the branch reads it, and the work
    // reads nothing outside its branch.
    void branchReadsPartOfItsInputs()
    {
        FigureInputs inputs([](const QString &) { return FigureInputs::ItemValue {}; });
        inputs.tell(QStringLiteral("peak"), 100);
        inputs.tell(QStringLiteral("coil"), 10);
        bool stops = false;
        int worked = 0;
        std::optional<double> coil;
        inputs.declare({ { "average" }, { "peak", "coil" }, {},
                         [&] {
                             ++worked;
                             coil = inputs.input(QStringLiteral("coil"));
                         },
                         [&stops] { return stops ? QStringList { "peak", "coil" } : QStringList { "peak" }; } });
        inputs.tell(QStringLiteral("coil"), 22);
        QCOMPARE(worked, 0);
        inputs.tell(QStringLiteral("peak"), 120);
        QCOMPARE(worked, 1);
        QCOMPARE(coil, std::nullopt);
        QCOMPARE(inputs.undeclaredReads(), QStringList { "coil" });
        stops = true;
        inputs.tell(QStringLiteral("coil"), 33);
        QCOMPARE(worked, 2);
        QCOMPARE(coil, std::optional(33.0));
    }

    // A branch decides from any input its figure declared, also when it is
    // taken inside another figure's work; the work then reads only the
    // branch's inputs.
    void branchDecidesFromItsDeclaredInputs()
    {
        FigureInputs inputs([](const QString &) { return FigureInputs::ItemValue {}; });
        inputs.tell(QStringLiteral("threshold"), 100);
        inputs.tell(QStringLiteral("coil"), 22);
        std::optional<double> coil;
        // The peak, told from its own work, takes the average's branch
        // inside that work.
        inputs.declare({ { "peak" }, { "threshold" }, {}, [&inputs] {
                            inputs.tell(QStringLiteral("peak"), inputs.input(QStringLiteral("threshold")));
                        } });
        inputs.declare({ { "average" }, { "peak", "coil" }, {}, [&] { coil = inputs.input(QStringLiteral("coil")); },
                         [&inputs] {
                             const bool stops = inputs.input(QStringLiteral("coil")).value_or(0) > 15;
                             return stops ? QStringList { "peak", "coil" } : QStringList { "peak" };
                         } });
        inputs.tell(QStringLiteral("threshold"), 200);
        QCOMPARE(coil, std::optional(22.0));
        QVERIFY2(inputs.undeclaredReads().isEmpty(), qPrintable(inputs.undeclaredReads().join(u' ')));
    }

    // While held nothing is worked out; the release works out the
    // read-outs whose inputs moved meanwhile, and leaves the figures that
    // give an item to the road that built the window.
    void releaseWorksOutMovedReadouts()
    {
        FigureInputs inputs([](const QString &name) {
            return FigureInputs::ItemValue { name == QLatin1String("IAVG"), 1.0 };
        });
        inputs.tell(QStringLiteral("coil"), 10);
        QStringList ran;
        inputs.declare({ { "losses" }, { "coil" }, {}, [&ran] { ran << QStringLiteral("losses"); } });
        inputs.declare({ { "IAVG" }, { "coil" }, {}, [&ran] { ran << QStringLiteral("IAVG"); } });
        inputs.declare({ { "totals" }, { "sense" }, {}, [&ran] { ran << QStringLiteral("totals"); } });
        inputs.hold(true);
        inputs.tell(QStringLiteral("coil"), 22);
        QVERIFY(ran.isEmpty());
        inputs.hold(false);
        QCOMPARE(ran, QStringList { "losses" });
    }

    // The roads the bench measured: each given figure the road does not
    // feed stands.
    void measuredRoads_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("road");
        QTest::addColumn<bool>("twice");
        QTest::addColumn<bool>("active");
        QTest::addColumn<QStringList>("stand");
        // Given figures the road feeds: worked out again.
        QTest::addColumn<QStringList>("follow");
        // Steps taken before the figures are given (a channel switched on).
        QTest::addColumn<QStringList>("setUp");
        const QStringList l573 { "IPEAK1L573", "IPEAK2L573", "IPEAK3L573", "IRIPPLE1L573", "IRIPPLE2L573", "IRIPPLE3L573" };
        for (const bool active : { true, false }) {
            const char *mode = active ? "active" : "suspended";
            QTest::addRow("KXL40573 cbBUCKEN1L573 %s", mode)
                << "KXL40573" << "click cbBUCKEN1L573" << false << active
                << QStringList { "IPEAK2L573", "IPEAK3L573", "IRIPPLE2L573", "IRIPPLE3L573" } << QStringList {} << QStringList {};
            QTest::addRow("KXL40573 cbBUCKEN2L573 %s", mode)
                << "KXL40573" << "click cbBUCKEN2L573" << false << active
                << QStringList { "IPEAK1L573", "IPEAK3L573", "IRIPPLE1L573", "IRIPPLE3L573" } << QStringList {} << QStringList {};
            QTest::addRow("KXL40531 BUCKEN1 box %s", mode)
                << "KXL40531" << "click cbBUCKEN1L531" << false << active << QStringList { "IAVERAGE2L531" }
                << QStringList {} << QStringList {};
            QTest::addRow("KXL40531 BUCKEN2 box %s", mode)
                << "KXL40531" << "click cbBUCKEN2L531" << false << active << QStringList { "IAVERAGE1L531" }
                << QStringList {} << QStringList {};
            QTest::addRow("KXL40537 BUCKEN1 box %s", mode)
                << "KXL40537" << "click cbBUCKEN1" << false << active
                << QStringList { "IPEAK2L537", "IRIPPLE2L537", "IAVERAGE2L537" } << QStringList {} << QStringList {};
            QTest::addRow("KXL40537 BUCKEN2 box %s", mode)
                << "KXL40537" << "click cbBUCKEN2" << false << active
                << QStringList { "IPEAK1L537", "IRIPPLE1L537", "IAVERAGE1L537" } << QStringList {} << QStringList {};
        }
        // The board's parts and the ADC read again: what they read is what
        // the inputs hold.
        QTest::newRow("KXL40573 EEPROMParam twice") << "KXL40573" << "run EEPROMParam" << true << true << l573
                                                    << QStringList {} << QStringList {};
        QTest::newRow("KXL40531 EEPROMParam twice")
            << "KXL40531" << "run EEPROMParam" << true << true
            << QStringList { "IRIPPLE1L531", "IRIPPLE2L531", "IAVERAGE1L531", "IAVERAGE2L531" } << QStringList {} << QStringList {};
        QTest::newRow("KXL40552 EEPROMParam twice")
            << "KXL40552" << "run EEPROMParam" << true << true << QStringList { "IRIPPLE1L552", "IRIPPLE2L552" }
            << QStringList {} << QStringList {};
        QTest::newRow("KXL40537 EEPROMParam twice")
            << "KXL40537" << "run EEPROMParam" << true << true
            << QStringList { "IPEAK1L537", "IPEAK2L537", "IRIPPLE1L537", "IRIPPLE2L537" } << QStringList {} << QStringList {};
        QTest::newRow("KXL40537 adcVLED1 twice")
            << "KXL40537" << "run adcVLED1" << true << true << QStringList { "IAVERAGE1L537", "IAVERAGE2L537" }
            << QStringList {} << QStringList {};
        // A named input moved by its own road: what it feeds follows, the
        // other channels' figures stand.
        QTest::newRow("KXL40573 coil typed")
            << "KXL40573" << "type leL1 22" << false << true
            << QStringList { "IPEAK2L573", "IRIPPLE2L573", "IPEAK3L573", "IRIPPLE3L573" }
            << QStringList { "IPEAK1L573", "IRIPPLE1L573" }
            << QStringList { "set REG01L573[BUCK1_EN] 1" };
        QTest::newRow("KXL40537 LED voltage typed")
            << "KXL40537" << "type leVLED1L537 7.5" << false << true << QStringList { "IAVERAGE2L537" }
            << QStringList { "IAVERAGE1L537" } << QStringList {};
        QTest::newRow("KXL40552 coil typed")
            << "KXL40552" << "type leL1 47" << false << false << QStringList { "IRIPPLE2L552" }
            << QStringList { "IRIPPLE1L552" } << QStringList {};
        QTest::newRow("KXL40537 adcVBOOST twice")
            << "KXL40537" << "run adcVBOOST" << true << true << QStringList { "IAVERAGE1L537", "IAVERAGE2L537" }
            << QStringList {} << QStringList {};
    }
    void measuredRoads()
    {
        QFETCH(QStringList, follow);
        QFETCH(QString, key);
        QFETCH(QString, road);
        QFETCH(bool, twice);
        QFETCH(bool, active);
        QFETCH(QStringList, stand);
        QFETCH(QStringList, setUp);
        Watchdog watchdog(120s, "a measured road");
        const std::unique_ptr<FamilyBench> bench = startBench(key, active, true);
        QVERIFY2(bench, qPrintable(key));
        ChipApplet &applet = *bench->applet;
        for (const QString &step : std::as_const(setUp))
            QVERIFY2(takeStep(*bench, step), qPrintable(step));
        QCOMPARE(applet.isActive(), active);
        const auto take = [&] {
            const QString what = road.section(u' ', 1);
            if (road.startsWith(QLatin1String("run"))) {
                QVERIFY2(runCommand(applet, what), qPrintable(road));
            } else if (road.startsWith(QLatin1String("type"))) {
                auto *edit = applet.findChild<QLineEdit *>(road.section(u' ', 1, 1));
                QVERIFY2(edit, qPrintable(road));
                edit->setText(road.section(u' ', 2));
            } else {
                QVERIFY2(click(applet, what), qPrintable(road));
            }
        };
        if (twice)
            take();
        give(applet, stand + follow);
        const QMap<QString, QString> given = answers(applet, stand);
        const QMap<QString, QString> givenFollowing = answers(applet, follow);
        take();
        QStringList wrong = moved(given, answers(applet, stand));
        for (const QString &figure : std::as_const(follow)) {
            if (answer(applet, figure) == givenFollowing.value(figure))
                wrong << figure + QStringLiteral(" stands at the given ") + givenFollowing.value(figure);
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
    }

    // The user's Write of the enable register works out as a whole what it
    // feeds, where the box left it: the other channel's average too (a
    // channel switched on, which takes a given average).
    void writeCommandReworksWhole()
    {
        const std::unique_ptr<FamilyBench> bench = startBench(QStringLiteral("KXL40531"), true, true);
        QVERIFY(bench);
        ChipApplet &applet = *bench->applet;
        QVERIFY(takeStep(*bench, QStringLiteral("set REG04L531[0] 1")));
        const QString average = QStringLiteral("IAVERAGE2L531");
        const QString worked = answer(applet, average);
        give(applet, { average });
        QVERIFY(answer(applet, average) != worked);
        QVERIFY(click(applet, QStringLiteral("cbBUCKEN1L531")));
        QVERIFY(answer(applet, average) != worked);
        QVERIFY(runCommand(applet, QStringLiteral("WriteREG04L531")));
        QCOMPARE(answer(applet, average), worked);
    }

    // The KXL40574's status panel: the frequency of the code the model
    // holds, whatever set it, and "-" for a channel switched off, its
    // average withheld.
    void statusPanelShowsTheModel()
    {
        const std::unique_ptr<FamilyBench> bench = startBench(QStringLiteral("KXL40574"), false, true);
        QVERIFY(bench);
        ChipApplet &applet = *bench->applet;
        const auto status = [&applet] {
            return applet.findChild<QLineEdit *>(QStringLiteral("leFREQ1L574_2"))->text();
        };
        const Applet::AutomationScope automation(&applet);
        QVERIFY(applet.setFromOutside(QStringLiteral("SPI_MAPL574[BUCK1_EN]"), 1));
        QVERIFY(applet.setFromOutside(QStringLiteral("SPI_MAPL574[BUCK1_FREQ]"), 5));
        const QString at5 = status();
        QVERIFY(at5 != QStringLiteral("-"));
        QVERIFY(applet.setFromOutside(QStringLiteral("SPI_MAPL574[BUCK1_FREQ]"), 11));
        QVERIFY(status() != at5);
        QVERIFY(answer(applet, QStringLiteral("IAVERAGE1L574")) != QStringLiteral("err"));
        QVERIFY(applet.setFromOutside(QStringLiteral("SPI_MAPL574[BUCK1_EN]"), 0));
        QCOMPARE(status(), QStringLiteral("-"));
        QCOMPARE(answer(applet, QStringLiteral("IAVERAGE1L574")), QStringLiteral("err"));
        QCOMPARE(applet.findChild<QLineEdit *>(QStringLiteral("leIAVERAGE1L574"))->text(), QStringLiteral("-"));
    }

    // A given average is worked out only from what its branch reads: on the
    // peak buck pages and the KXL40537 from its peak, its ripple and its
    // mode while the current stays above zero, on the KXL40573 and the map
    // chips from its code and range. A new junction, LED or input voltage
    // (read, typed or set), a coil typed, the board's parts read again or
    // another field of the channel leave it.
    void givenAverageStandsAgainstWhatItDoesNotRead_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("setUp");
        QTest::addColumn<QString>("average");
        QTest::addColumn<QStringList>("road");
        const QStringList parts { "run EEPROMParam", "run EEPROMParam" };
        struct PeakBuck
        {
            const char *key, *suffix, *junctionEdit, *vledEdit;
            int junction;
            const char *look;
        };
        for (const PeakBuck &f : { PeakBuck { "KXL40531", "L531", "leJunctionL531", "leVLED1L531", 0x0E, nullptr },
                                   PeakBuck { "KXL40531LC", "L531", "leJunctionL531", "leVLED1L531", 0x0E, nullptr },
                                   PeakBuck { "KXL40531", "L531", "leJunctionL531", "leVLED2L531", 0x0E, "KXL40519" },
                                   PeakBuck { "KXL40552", "L552", "leJunction", "leVLED1", 0x10, nullptr } }) {
            const QString s = QLatin1String(f.suffix);
            const QString enable = s == QLatin1String("L531") ? QStringLiteral("REG04L531") : QStringLiteral("REG05L552");
            QStringList setUp;
            if (f.look)
                setUp << QStringLiteral("look %1").arg(QLatin1String(f.look));
            else
                setUp << QStringLiteral("set %1[1] 1").arg(enable) << QStringLiteral("set IPEAK1%1 1800").arg(s);
            setUp << QStringLiteral("set %1[0] 1").arg(enable) << QStringLiteral("set IPEAK2%1 1900").arg(s);
            const QString junction = QString::number(f.junction);
            const QMap<QString, QStringList> roads {
                { "junction read", { "chip " + junction + " 80", "run adcJunction", "chip " + junction + " 120", "run adcJunction" } },
                { "junction typed", { QStringLiteral("type %1 77").arg(QLatin1String(f.junctionEdit)) } },
                { "LED voltage typed", { QStringLiteral("type %1 7.5").arg(QLatin1String(f.vledEdit)) } },
                { "parts read again", parts },
            };
            for (auto road = roads.cbegin(); road != roads.cend(); ++road)
                QTest::addRow("%s %s", f.look ? f.look : f.key, qPrintable(road.key()))
                    << f.key << setUp << "IAVERAGE2" + s << road.value();
        }
        // Channel 1 at peak threshold 255, ripple code 0: the current stays
        // above zero, and the average is the swing's mean.
        const QStringList l537 { "set REG06L537[1] 1", "set REG04L537[7:0] 255", "set REG06L537[9:6] 0" };
        const QMap<QString, QStringList> l537Roads {
            { "LED voltage read", { "chip 16 80", "run adcVLED1", "chip 16 120", "run adcVLED1" } },
            { "boost voltage read", { "chip 19 80", "run adcVBOOST", "chip 19 120", "run adcVBOOST" } },
            { "LED voltage typed", { "type leVLED1L537 7.5" } },
            { "parts read again", parts },
        };
        for (auto road = l537Roads.cbegin(); road != l537Roads.cend(); ++road)
            QTest::addRow("KXL40537 %s", qPrintable(road.key())) << "KXL40537" << l537 << "IAVERAGE1L537" << road.value();
        const QStringList l573 { "set REG01L573[BUCK1_EN] 1" };
        QTest::newRow("KXL40573 coil typed") << "KXL40573" << l573 << "IAVERAGE1L573" << QStringList { "type leL1 22" };
        QTest::newRow("KXL40573 input voltage set")
            << "KXL40573" << l573 << "IAVERAGE1L573" << QStringList { "set VIN1L573 24", "set VLED1L573 12" };
        for (const char *suffix : { "L568", "L574", "L589" }) {
            const QString map = QStringLiteral("SPI_MAP") + QLatin1String(suffix);
            const QStringList on { QStringLiteral("set %1[BUCK1_EN] 1").arg(map) };
            QTest::addRow("KXL40%s frequency set", suffix + 1)
                << QStringLiteral("KXL40%1").arg(QLatin1String(suffix + 1)) << on << "IAVERAGE1" + QLatin1String(suffix)
                << QStringList { QStringLiteral("set %1[BUCK1_FREQ] 7").arg(map) };
            QTest::addRow("KXL40%s LED voltage range set", suffix + 1)
                << QStringLiteral("KXL40%1").arg(QLatin1String(suffix + 1)) << on << "IAVERAGE1" + QLatin1String(suffix)
                << QStringList { QStringLiteral("set %1[VLED1_RNG] 1").arg(map) };
        }
    }
    void givenAverageStandsAgainstWhatItDoesNotRead()
    {
        QFETCH(QString, key);
        QFETCH(QStringList, setUp);
        QFETCH(QString, average);
        QFETCH(QStringList, road);
        const std::unique_ptr<FamilyBench> bench = startBench(key, true, true);
        QVERIFY(bench);
        for (const QString &step : std::as_const(setUp))
            QVERIFY2(takeStep(*bench, step), qPrintable(step));
        {
            const Applet::AutomationScope automation(bench->applet);
            QVERIFY(bench->applet->setFromOutside(average, 759.37));
        }
        QCOMPARE(answer(*bench->applet, average), QStringLiteral("759.370000"));
        for (const QString &step : std::as_const(road))
            QVERIFY2(takeStep(*bench, step), qPrintable(step));
        QCOMPARE(answer(*bench->applet, average), QStringLiteral("759.370000"));
    }

    // An LED's average current is never below zero: a synchronous channel
    // with reverse current whose ripple is deeper than twice its peak has
    // no average (no figure clamped to the variable's limit): its field
    // shows "-", the pipe answers err, and its plot is cleared.
    void negativeAverageIsNoResult_data()
    {
        QTest::addColumn<int>("channel");
        QTest::newRow("channel 1") << 1;
        QTest::newRow("channel 2") << 2;
    }
    void negativeAverageIsNoResult()
    {
        QFETCH(int, channel);
        const std::unique_ptr<FamilyBench> bench = startBench(QStringLiteral("KXL40552"), true, true);
        QVERIFY(bench);
        ChipApplet &applet = *bench->applet;
        const QString n = QString::number(channel);
        const QString average = QStringLiteral("IAVERAGE%1L552").arg(n);
        // Enable, low side, no zero-current detection.
        const QStringList fields = channel == 1 ? QStringList { "REG05L552[1]", "REG06L552[4]", "REG06L552[2]" }
                                                : QStringList { "REG05L552[0]", "REG06L552[3]", "REG06L552[1]" };
        const Applet::AutomationScope automation(&applet);
        for (const QString &field : fields)
            QVERIFY2(applet.setFromOutside(field, 1), qPrintable(field));
        QVERIFY(applet.setFromOutside(QStringLiteral("IPEAK%1L552").arg(n), 1900.0));
        QVERIFY(answer(applet, average) != QStringLiteral("err"));
        QVERIFY(applet.setFromOutside(QStringLiteral("IPEAK%1L552").arg(n), 400.0));
        const double ripple = applet.get(QStringLiteral("IRIPPLE%1L552").arg(n)).toDouble();
        QVERIFY2(400 - ripple / 2 < 0, qPrintable(QString::number(ripple)));
        QCOMPARE(answer(applet, average), QStringLiteral("err"));
        QCOMPARE(applet.findChild<QLineEdit *>("le" + average)->text(), QStringLiteral("-"));
        auto *plot = applet.findChild<QCustomPlot *>(QStringLiteral("plotCH") + n);
        QVERIFY(plot);
        for (int g = 0; g < plot->graphCount(); ++g)
            QCOMPARE(plot->graph(g)->dataCount(), 0);
    }

    // A negative average given from outside, down to the item's own limit
    // (-3000 mA on the KXL40537, -1000 on the others), is taken: the set
    // answers as taken, the model holds it, and it is withheld as a worked
    // out one is (its field shows "-", the pipe answers err); a workspace
    // line takes it alike. A value below the limit is refused with its
    // reason and leaves the figure as it was.
    void negativeAverageGivenIsTakenAndWithheld_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("average");
        QTest::addColumn<QString>("on"); // channel 1 switched on
        QTest::addColumn<double>("limit");
        const QMap<QString, QString> on { { "KXL40531", "set REG04L531[1] 1" },
                                          { "KXL40552", "set REG05L552[1] 1" },
                                          { "KXL40537", "set REG06L537[1] 1" },
                                          { "KXL40573", "set REG01L573[BUCK1_EN] 1" },
                                          { "KXL40568", "set SPI_MAPL568[BUCK1_EN] 1" },
                                          { "KXL40574", "set SPI_MAPL574[BUCK1_EN] 1" },
                                          { "KXL40589", "set SPI_MAPL589[BUCK1_EN] 1" } };
        for (auto it = on.cbegin(); it != on.cend(); ++it)
            QTest::addRow("%s", qPrintable(it.key()))
                << it.key() << QStringLiteral("IAVERAGE1L") + it.key().mid(5) << it.value()
                << (it.key() == QLatin1String("KXL40537") ? -3000.0 : -1000.0);
    }
    void negativeAverageGivenIsTakenAndWithheld()
    {
        QFETCH(QString, key);
        QFETCH(QString, average);
        QFETCH(QString, on);
        QFETCH(double, limit);
        const std::unique_ptr<FamilyBench> bench = startBench(key, true, true);
        QVERIFY(bench);
        ChipApplet &applet = *bench->applet;
        QVERIFY2(takeStep(*bench, on), qPrintable(on));
        const auto *field = applet.findChild<QLineEdit *>(QStringLiteral("le") + average);
        QVERIFY(field);
        const auto set = [&applet, &average](double value, QString *why) {
            const Applet::AutomationScope automation(&applet);
            return applet.setFromOutside(average, value, why);
        };
        QString why;
        QVERIFY2(set(limit, &why), qPrintable(why));
        QCOMPARE(applet.variable(average)->value(), limit);
        QCOMPARE(answer(applet, average), QStringLiteral("err"));
        QCOMPARE(field->text(), QStringLiteral("-"));

        // A figure given again shows; one below the limit leaves it.
        QVERIFY(set(500.0, &why));
        QCOMPARE(answer(applet, average), QStringLiteral("500.000000"));
        QVERIFY(field->text() != QStringLiteral("-"));
        QVERIFY(!set(limit - 1, &why));
        QVERIFY2(why.contains(QStringLiteral("is outside the item's limits, %1 to 3800").arg(limit)), qPrintable(why));
        QCOMPARE(answer(applet, average), QStringLiteral("500.000000"));

        QStringList rows;
        connect(&applet, &Applet::signal_log, this, [&rows](int, const QString &text) { rows << text; });
        QVERIFY(applet.restoreState(average.toLatin1() + ":-250\n"));
        QVERIFY2(rows.filter(QStringLiteral("Error LOAD")).isEmpty(), qPrintable(rows.join(u'\n')));
        QCOMPARE(applet.variable(average)->value(), -250.0);
        QCOMPARE(answer(applet, average), QStringLiteral("err"));
        QCOMPARE(field->text(), QStringLiteral("-"));
    }

    // A channel switched off, or one the board does not have, shows no
    // running figure and takes none from outside: a set is refused with
    // its reason, and so is a workspace line (told with it). A workspace
    // that switches the channel on in a later line gives it its figure.
    void runningFigureOfAStoppedChannelIsRefused_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("off");
        QTest::addColumn<QString>("figure");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("onLine");
        for (const char *key : { "KXL40531", "KXL40531LC" })
            QTest::addRow("%s", key) << key << QStringList { "set REG04L531[1] 0" } << "IAVERAGE1L531"
                                     << "channel 1 is switched off" << "REG04L531:3";
        QTest::newRow("KXL40519 look, its enable set")
            << "KXL40531" << QStringList { "look KXL40519", "set REG04L531[1] 1" } << "IAVERAGE1L531"
            << "the KXL40519 has no channel 1" << QString();
        QTest::newRow("KXL40552") << "KXL40552" << QStringList { "set REG05L552[0] 0" } << "IAVERAGE2L552"
                                  << "channel 2 is switched off" << QString();
        QTest::newRow("KXL40537") << "KXL40537" << QStringList { "set REG06L537[1] 0" } << "IAVERAGE1L537"
                                  << "channel 1 is switched off" << "REG06L537:2";
        for (const char *figure : { "IPEAK1L573", "IRIPPLE1L573" })
            QTest::addRow("KXL40573 %s", figure) << "KXL40573" << QStringList { "set REG01L573[BUCK1_EN] 0" } << figure
                                                 << "channel 1 is switched off" << QString();
        for (const char *suffix : { "L568", "L574", "L589" })
            QTest::addRow("KXL40%s", suffix + 1)
                << QStringLiteral("KXL40%1").arg(QLatin1String(suffix + 1))
                << QStringList { QStringLiteral("set SPI_MAP%1[BUCK1_EN] 0").arg(QLatin1String(suffix)) }
                << "IAVERAGE1" + QLatin1String(suffix) << "channel 1 is switched off" << QString();
    }
    void runningFigureOfAStoppedChannelIsRefused()
    {
        QFETCH(QString, key);
        QFETCH(QStringList, off);
        QFETCH(QString, figure);
        QFETCH(QString, reason);
        QFETCH(QString, onLine);
        const std::unique_ptr<FamilyBench> bench = startBench(key, true, true);
        QVERIFY(bench);
        ChipApplet &applet = *bench->applet;
        for (const QString &step : std::as_const(off))
            QVERIFY2(takeStep(*bench, step), qPrintable(step));
        QCOMPARE(answer(applet, figure), QStringLiteral("err"));
        QString why;
        {
            const Applet::AutomationScope automation(&applet);
            QVERIFY(!applet.setFromOutside(figure, 500.0, &why));
        }
        QVERIFY2(why.contains(reason), qPrintable(why));
        QCOMPARE(answer(applet, figure), QStringLiteral("err"));
        QCOMPARE(applet.findChild<QLineEdit *>("le" + figure)->text(), QStringLiteral("-"));

        QStringList rows;
        connect(&applet, &Applet::signal_log, this, [&rows](int, const QString &text) { rows << text; });
        QVERIFY(applet.restoreState(figure.toLatin1() + ":500\n"));
        QCOMPARE(answer(applet, figure), QStringLiteral("err"));
        const QStringList told = rows.filter(QStringLiteral("Error LOAD")).filter(figure);
        QVERIFY2(told.size() == 1 && told.constFirst().contains(reason), qPrintable(rows.join(u'\n')));
        if (onLine.isEmpty())
            return;
        rows.clear();
        QVERIFY(applet.restoreState(figure.toLatin1() + ":500\n" + onLine.toLatin1() + '\n'));
        QVERIFY2(rows.filter(QStringLiteral("Error LOAD")).isEmpty(), qPrintable(rows.join(u'\n')));
        QCOMPARE(answer(applet, figure), QStringLiteral("500.000000"));
    }

    // A channel switched off, by its box, its field or a range that sets
    // no current, shows no average: its field shows "-" and the pipe
    // answers err.
    void switchedOffChannelShowsNoAverage_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("on");
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("average");
        const QStringList l531 { "REG04L531[1]", "REG04L531[0]", "IPEAK2L531 1900" };
        QTest::newRow("KXL40531 box") << "KXL40531" << l531 << "click cbBUCKEN2L531" << "IAVERAGE2L531";
        QTest::newRow("KXL40531LC box") << "KXL40531LC" << l531 << "click cbBUCKEN2L531" << "IAVERAGE2L531";
        QTest::newRow("KXL40531 field") << "KXL40531" << l531 << "set REG04L531[0] 0" << "IAVERAGE2L531";
        QTest::newRow("KXL40552 field")
            << "KXL40552" << QStringList { "REG05L552[1]", "REG05L552[0]", "IPEAK2L552 1900", "IRIPPLE2L552 200" } << "set REG05L552[0] 0"
            << "IAVERAGE2L552";
        QTest::newRow("KXL40573 no range")
            << "KXL40573" << QStringList { "REG01L573[BUCK1_EN]", "REG02L573[BUCK1_IAVG] 300" }
            << "set REG02L573[BUCK1_ISENS_THR] 6" << "IAVERAGE1L573";
    }
    void switchedOffChannelShowsNoAverage()
    {
        QFETCH(QString, key);
        QFETCH(QStringList, on);
        QFETCH(QString, road);
        QFETCH(QString, average);
        const std::unique_ptr<FamilyBench> bench = startBench(key, true, true);
        QVERIFY(bench);
        ChipApplet &applet = *bench->applet;
        const auto set = [&applet](const QString &line) {
            const Applet::AutomationScope automation(&applet);
            const QString value = line.section(u' ', 1);
            return applet.setFromOutside(line.section(u' ', 0, 0), value.isEmpty() ? 1.0 : value.toDouble());
        };
        for (const QString &line : on)
            QVERIFY2(set(line), qPrintable(line));
        const auto *field = applet.findChild<QLineEdit *>(QStringLiteral("le") + average);
        QVERIFY(field);
        QVERIFY2(answer(applet, average) != QStringLiteral("err"), qPrintable(average));
        QVERIFY(field->text() != QStringLiteral("-"));
        if (road.startsWith(QLatin1String("click")))
            QVERIFY(click(applet, road.section(u' ', 1)));
        else
            QVERIFY(set(road.section(u' ', 1)));
        QCOMPARE(answer(applet, average), QStringLiteral("err"));
        QCOMPARE(field->text(), QStringLiteral("-"));
    }

    // The losses read-outs are worked out again only when one of their
    // inputs moved: a mark put in a loss field stays through a road that
    // moves none (a set of another field, a part typed again as it was, the
    // board read again) and goes with one that moves an input.
    void lossesFollowOnlyTheirInputs_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("readout");
        QTest::addColumn<QString>("road");
        QTest::addColumn<bool>("reworked");
        QTest::newRow("KXL40516 parameters read again") << "KXL40516" << "leTotalLoss" << "run EEPROMParam" << false;
        QTest::newRow("KXL40517 coil typed again") << "KXL40517" << "leTotalLoss" << "retype leL1" << false;
        QTest::newRow("KXL40517 coil typed") << "KXL40517" << "leTotalLoss" << "type leL1 33" << true;
        for (const char *key : { "KXL40561", "KXL40561 SEPIC" }) {
            QTest::addRow("%s set point", key) << key << "leTotalLossL561" << "set SPI_MAPL561[BST_VSETPOINT]" << false;
            QTest::addRow("%s phase enable set as it was", key)
                << key << "leTotalLossL561" << "same SPI_MAPL561[BST1_EN]" << false;
            QTest::addRow("%s sense typed again", key) << key << "leTotalLossL561" << "retype leR1" << false;
            QTest::addRow("%s sense typed", key) << key << "leTotalLossL561" << "type leR1 77" << true;
            QTest::addRow("%s phase enable", key) << key << "leTotalLossL561" << "set SPI_MAPL561[BST1_EN]" << true;
        }
        QTest::newRow("KXL40589 set point, boost") << "KXL40589" << "leBoostTotalLossL589"
                                                   << "set SPI_MAPL589[BST_VSETPOINT]" << false;
        QTest::newRow("KXL40589 set point, buck") << "KXL40589" << "leBuckTotalLossL589"
                                                  << "set SPI_MAPL589[BST_VSETPOINT]" << false;
        QTest::newRow("KXL40589 buck coil resistance, boost")
            << "KXL40589" << "leBoostTotalLossL589" << "type leRLBCK1 0.5" << false;
        QTest::newRow("KXL40589 buck coil resistance, buck")
            << "KXL40589" << "leBuckTotalLossL589" << "type leRLBCK1 0.5" << true;
        QTest::newRow("KXL40589 battery typed again") << "KXL40589" << "leBoostTotalLossL589" << "retype leVBATV" << false;
        QTest::newRow("KXL40589 battery, buck") << "KXL40589" << "leBuckTotalLossL589" << "type leVBATV 13" << false;
        QTest::newRow("KXL40589 battery, boost") << "KXL40589" << "leBoostTotalLossL589" << "type leVBATV 13" << true;
        QTest::newRow("KXL40589 buck enable, boost")
            << "KXL40589" << "leBoostTotalLossL589" << "set SPI_MAPL589[BUCK1_EN]" << false;
        QTest::newRow("KXL40589 buck enable, buck")
            << "KXL40589" << "leBuckTotalLossL589" << "set SPI_MAPL589[BUCK1_EN]" << true;
    }
    void lossesFollowOnlyTheirInputs()
    {
        QFETCH(QString, key);
        QFETCH(QString, readout);
        QFETCH(QString, road);
        QFETCH(bool, reworked);
        const std::unique_ptr<FamilyBench> bench = startBench(key, true, true);
        QVERIFY(bench);
        ChipApplet &applet = *bench->applet;
        const QString what = road.section(u' ', 1, 1);
        const auto take = [&] {
            const Applet::AutomationScope automation(&applet);
            if (road.startsWith(QLatin1String("run"))) {
                QVERIFY(runCommand(applet, what));
            } else if (road.startsWith(QLatin1String("set")) || road.startsWith(QLatin1String("same"))) {
                const uint now = applet.get(what).toUInt();
                const uint value = road.startsWith(QLatin1String("same")) ? now : now == 0 ? 1 : now - 1;
                QVERIFY(applet.setFromOutside(what, value));
            } else {
                auto *edit = applet.findChild<QLineEdit *>(what);
                QVERIFY2(edit, qPrintable(what));
                edit->setText(road.section(u' ', 2));
            }
        };
        // A road run once before: what it reads is what the inputs hold.
        if (road.startsWith(QLatin1String("run")))
            take();
        auto *field = applet.findChild<QLineEdit *>(readout);
        QVERIFY(field);
        const QString mark = QStringLiteral("mark");
        field->setText(mark);
        if (road.startsWith(QLatin1String("retype"))) {
            // Typed again with a blank after it: the value it held.
            auto *edit = applet.findChild<QLineEdit *>(what);
            QVERIFY(edit);
            edit->setText(edit->text() + QStringLiteral(" "));
        } else {
            take();
        }
        QCOMPARE(field->text() != mark, reworked);
    }

    // A board described with fewer phases, or no longer validly, shows no
    // losses of the phase it no longer has.
    void thirdPhaseGoneShowsNoLosses_data()
    {
        QTest::addColumn<double>("phases");
        QTest::addColumn<double>("valid");
        QTest::newRow("two phases") << 1.0 << 1.0;
        QTest::newRow("not valid") << 0.0 << 0.0;
    }
    void thirdPhaseGoneShowsNoLosses()
    {
        QFETCH(double, phases);
        QFETCH(double, valid);
        const std::unique_ptr<FamilyBench> bench = startBench(QStringLiteral("KXL40517"), true, true);
        QVERIFY(bench);
        ChipApplet &applet = *bench->applet;
        FigureInputs &inputs = applet.figureInputs();
        inputs.tell(QStringLiteral("phases"), 2);
        inputs.tell(QStringLiteral("board valid"), 1);
        const QStringList third { "leRSensLoss3", "leIndLoss3", "leDiodeLoss3", "leMOSFETLoss3" };
        for (const QString &name : third)
            QVERIFY2(applet.findChild<QLineEdit *>(name)->text() != QStringLiteral("-"), qPrintable(name));
        inputs.tell(QStringLiteral("phases"), phases);
        inputs.tell(QStringLiteral("board valid"), valid);
        for (const QString &name : third)
            QCOMPARE(applet.findChild<QLineEdit *>(name)->text(), QStringLiteral("-"));
    }

    // The KXL40531's totals count channel 2 alone on a valid single-phase
    // board: a board described again with one phase works them out again,
    // to what their own work gives. The KXL40519 look's board has no
    // channel 1 whatever it is described as: its totals are channel 2's
    // alone before and after.
    void totalsFollowTheBoardsDescription_data()
    {
        QTest::addColumn<QStringList>("setUp");
        QTest::addColumn<bool>("moved");
        QTest::newRow("KXL40531") << QStringList { "set REG04L531[1] 1", "set REG04L531[0] 1" } << true;
        QTest::newRow("KXL40519 look") << QStringList { "look KXL40519", "set REG04L531[1] 1", "set REG04L531[0] 1" }
                                       << false;
    }
    void totalsFollowTheBoardsDescription()
    {
        QFETCH(QStringList, setUp);
        QFETCH(bool, moved);
        const std::unique_ptr<FamilyBench> bench = startBench(QStringLiteral("KXL40531"), true, true);
        QVERIFY(bench);
        ChipApplet &applet = *bench->applet;
        const QStringList workingPoint { "type leVBOOSTL531 40", "type leVLED1L531 20", "type leVLED2L531 20",
                                         "type leJunctionL531 25" };
        for (const QString &step : setUp + workingPoint)
            QVERIFY2(takeStep(*bench, step), qPrintable(step));
        const auto totals = [&applet] {
            return QStringList { applet.findChild<QLineEdit *>(QStringLiteral("leApplication"))->text(),
                                 applet.findChild<QLineEdit *>(QStringLiteral("leEfficiency"))->text() };
        };
        const QStringList twoPhases = totals();
        QVERIFY2(!twoPhases.contains(QStringLiteral("-")), qPrintable(twoPhases.join(u' ')));

        SimBoardFamilies::find(QStringLiteral("kxl40531single"))->fill(*bench->eeprom);
        QVERIFY(runCommand(applet, QStringLiteral("EEPROMConfig")));
        const QStringList described = totals();
        QCOMPARE(described != twoPhases, moved);
        // Their own work, from every input as it stands.
        QVERIFY(takeStep(*bench, QStringLiteral("type leJunctionL531 26")));
        QVERIFY(takeStep(*bench, QStringLiteral("type leJunctionL531 25")));
        QCOMPARE(totals(), described);
    }

    // Over every family: every declared input told again with the value it
    // holds leaves every given figure; every named input moved leaves every
    // given figure it does not feed; no work reads a named input it did not
    // declare, and no figure goes undeclared.
    void everyFamily_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("window");
        for (const QString &key : ChipApplets::registeredKeys()) {
            for (const bool active : { false, true }) {
                for (const bool window : { false, true }) {
                    QTest::addRow("%s %s %s", qPrintable(key), active ? "active" : "suspended",
                                  window ? "window" : "no window")
                        << key << active << window;
                }
            }
        }
    }
    void everyFamily()
    {
        QFETCH(QString, key);
        QFETCH(bool, active);
        QFETCH(bool, window);
        Watchdog watchdog(120s, "every input of a family");
        const std::unique_ptr<FamilyBench> bench = startBench(key, active, window);
        if (!bench)
            QSKIP("no simulated board for this family");
        ChipApplet &applet = *bench->applet;
        FigureInputs &inputs = applet.figureInputs();
        const QStringList figures = declaredFigures(applet);
        QStringList wrong;

        // Told again as it holds: an item through the pipe, a named input
        // with the value FigureInputs holds; a variable withheld holds none.
        give(applet, figures);
        const QMap<QString, QString> given = answers(applet, figures);
        // A copy: a road may build the window, which declares again.
        const std::vector<FigureInputs::Figure> declared = inputs.declared();
        for (const FigureInputs::Figure &f : declared) {
            for (const QString &input : f.inputs) {
                const Applet::AutomationScope automation(&applet);
                if (Variable *variable = applet.variable(input)) {
                    if (answer(applet, input) != QStringLiteral("err"))
                        applet.setFromOutside(input, variable->value());
                }
                else if (Register *reg = applet.register_(FigureInputs::itemOf(input)))
                    applet.setFromOutside(FigureInputs::itemOf(input) == input ? input + QStringLiteral("[]") : input,
                                          reg->value(FigureInputs::itemOf(input) == input ? input + QStringLiteral("[]")
                                                                                          : input));
                else
                    inputs.tell(input, inputs.input(input));
            }
        }
        for (const QString &w : moved(given, answers(applet, figures)))
            wrong << QStringLiteral("told again: ") + w;

        // Each named input moved: only what it feeds may move.
        for (const QString &input : namedInputs(applet)) {
            give(applet, figures);
            const QMap<QString, QString> before = answers(applet, figures);
            const FigureInputs::Value now = inputs.input(input);
            inputs.tell(input, now ? *now * 1.1 + 1 : 1.0);
            const QSet<QString> fed = downstream(applet, input);
            const QMap<QString, QString> after = answers(applet, figures);
            for (const QString &figure : figures) {
                if (!fed.contains(figure) && after.value(figure) != before.value(figure))
                    wrong << QStringLiteral("%1 moved: %2 %3, not %4")
                                 .arg(input, figure, after.value(figure), before.value(figure));
            }
        }
        // Each item input moved by the pipe: only what it feeds, before or
        // after the move, may move.
        for (const QString &input : itemInputs(applet)) {
            give(applet, figures);
            const QMap<QString, QString> before = answers(applet, figures);
            QSet<QString> fed = downstream(applet, input);
            if (!moveItem(applet, input))
                continue;
            fed.unite(downstream(applet, input));
            const QMap<QString, QString> after = answers(applet, figures);
            for (const QString &figure : figures) {
                if (!fed.contains(figure) && figure != input && after.value(figure) != before.value(figure))
                    wrong << QStringLiteral("%1 moved: %2 %3, not %4")
                                 .arg(input, figure, after.value(figure), before.value(figure));
            }
        }
        if (!inputs.undeclaredReads().isEmpty())
            wrong << QStringLiteral("read undeclared: ") + inputs.undeclaredReads().join(u' ');
        if (!inputs.undeclared().isEmpty())
            wrong << QStringLiteral("figures without a declaration: ") + inputs.undeclared().join(u' ');
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
    }

    // A workspace block is judged whole, whatever the order of its lines:
    // a running figure whose line comes while its channel runs, and whose
    // channel a later line switches off, is dropped with its reason, as it
    // is refused with the lines the other way round (the same rows), and
    // as it is where a third line gives the figure again (one row, that
    // the item keeps no value, as the whole block left it). The
    // figure stays without a value: the pipe answers err, a save stores
    // "-", and a new peak or code brings no figure back while the channel
    // is off. Over every family's running figures, window or not.
    void figureThenOffBlockKeepsNoFigure_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("window");
        for (const QString &key : ChipApplets::registeredKeys()) {
            for (const bool window : { false, true })
                QTest::addRow("%s %s", qPrintable(key), window ? "window" : "no window") << key << window;
        }
    }
    void figureThenOffBlockKeepsNoFigure()
    {
        QFETCH(QString, key);
        QFETCH(bool, window);
        Watchdog watchdog(120s, "figure-then-off blocks of a family");
        const std::unique_ptr<FamilyBench> bench = startBench(key, true, window);
        if (!bench)
            QSKIP("no simulated board for this family");
        ChipApplet &applet = *bench->applet;
        QStringList figures = applet.figureFields().runningFigures();
        if (figures.isEmpty())
            QSKIP("the family has no running figure");
        figures.sort();
        QStringList wrong;
        for (const QString &figure : std::as_const(figures)) {
            const QString enable = enableOf(figure);
            if (enable.isEmpty()) {
                wrong << figure + QStringLiteral(": no enable field known");
                continue;
            }
            const auto switchOn = [&] {
                const Applet::AutomationScope automation(&applet);
                return applet.setFromOutside(enable, 1u) && applet.figureFields().whyNoValue(figure).isEmpty();
            };
            if (!switchOn()) {
                wrong << figure + QStringLiteral(": ") + enable + QStringLiteral(" does not switch it on");
                continue;
            }
            const Variable *variable = applet.variable(figure);
            const QByteArray given = figure.toLatin1() + ':' + QByteArray::number(std::floor(variable->maximum() / 3)) + '\n';
            const QByteArray off = registerLine(applet, enable, 0);
            const QStringList figureFirst = restoreRows(applet, given + off).filter(QStringLiteral("Error LOAD")).filter(figure);
            if (answer(applet, figure) != QStringLiteral("err"))
                wrong << figure + QStringLiteral(": figure then off keeps ") + answer(applet, figure);
            if (figureFirst.size() != 1 || !figureFirst.constFirst().contains(QLatin1String("is switched off")))
                wrong << figure + QStringLiteral(": figure then off told ") + figureFirst.join(QStringLiteral(" | "));
            if (!('\n' + applet.saveState()).contains('\n' + figure.toLatin1() + ":-\n"))
                wrong << figure + QStringLiteral(": saved with a value");
            if (!switchOn()) {
                wrong << figure + QStringLiteral(": not switched on again");
                continue;
            }
            const QStringList offFirst = restoreRows(applet, off + given).filter(QStringLiteral("Error LOAD")).filter(figure);
            if (offFirst != figureFirst)
                wrong << figure + QStringLiteral(": off then figure told ") + offFirst.join(QStringLiteral(" | "));
            if (answer(applet, figure) != QStringLiteral("err"))
                wrong << figure + QStringLiteral(": off then figure keeps ") + answer(applet, figure);
            // The figure, the channel off and another figure: the rows tell
            // what the whole block did, once.
            if (!switchOn()) {
                wrong << figure + QStringLiteral(": not switched on a third time");
                continue;
            }
            const QByteArray again = figure.toLatin1() + ':' + QByteArray::number(std::floor(variable->maximum() / 4)) + '\n';
            const QStringList between =
                restoreRows(applet, given + off + again).filter(QStringLiteral("Error LOAD")).filter(figure);
            if (between != figureFirst)
                wrong << figure + QStringLiteral(": figure, off, figure told ") + between.join(QStringLiteral(" | "));
            if (answer(applet, figure) != QStringLiteral("err"))
                wrong << figure + QStringLiteral(": figure, off, figure keeps ") + answer(applet, figure);
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
    }

    // A block that gives the figure, switches its channel off and on again
    // keeps the figure: what counts is the channel once every line is in.
    void blockThatEndsWithTheChannelOnKeepsItsFigure()
    {
        const std::unique_ptr<FamilyBench> bench = startBench(QStringLiteral("KXL40531"), true, false);
        QVERIFY(bench);
        ChipApplet &applet = *bench->applet;
        QVERIFY(takeStep(*bench, QStringLiteral("set REG04L531[1] 1")));
        const QStringList rows = restoreRows(applet, "IAVERAGE1L531:444\nREG04L531:0x0\nREG04L531:0x2\n");
        QVERIFY2(rows.filter(QStringLiteral("Error LOAD")).isEmpty(), qPrintable(rows.join(u'\n')));
        QCOMPARE(answer(applet, QStringLiteral("IAVERAGE1L531")), QStringLiteral("444.000000"));
    }

    // A refused line's row gives what an item with a field keeps as its
    // field shows it, whether the window was ever built or not: over every
    // family's items with a field of their own, each given a value with a
    // fraction its field does not show.
    void refusedLineGivesAFigureAsItsFieldShowsIt_data()
    {
        QTest::addColumn<QString>("key");
        for (const QString &key : ChipApplets::registeredKeys())
            QTest::addRow("%s", qPrintable(key)) << key;
    }
    void refusedLineGivesAFigureAsItsFieldShowsIt()
    {
        QFETCH(QString, key);
        Watchdog watchdog(120s, "the rows of a family's fields");
        const std::unique_ptr<FamilyBench> bench = startBench(key, true, false);
        if (!bench)
            QSKIP("no simulated board for this family");
        ChipApplet &applet = *bench->applet;
        const QStringList items = applet.figureFields().fieldItems();
        if (items.isEmpty())
            QSKIP("the family has no item with a field of its own");
        // Each item given a value its stage takes, then the row of a line
        // it refuses and what its field shows; false where it takes none.
        const auto giveAndTell = [&applet](const QString &item, QString *row, QString *shown) {
            {
                const Applet::AutomationScope automation(&applet);
                if (const QString enable = enableOf(item); !enable.isEmpty())
                    applet.setFromOutside(enable, 1u);
                const Variable *variable = applet.variable(item);
                const double low = std::max(0.0, variable->minimum());
                double value = std::round(low + (variable->maximum() - low) * 0.37);
                if (variable->type() != Variable::Integer)
                    value += 0.4245;
                if (!applet.setFromOutside(item, value))
                    return false;
            }
            *row = restoreRows(applet, item.toLatin1() + ":fast\n")
                       .filter(QStringLiteral("Error LOAD"))
                       .join(QStringLiteral(" | "))
                       .section(QStringLiteral("the item keeps "), 1);
            const auto *field = applet.findChild<QLineEdit *>(QStringLiteral("le") + item);
            *shown = field ? field->text() : QString();
            return true;
        };
        QMap<QString, QString> withoutWindow;
        for (const QString &item : items) {
            QString row;
            QString shown;
            if (giveAndTell(item, &row, &shown))
                withoutWindow.insert(item, row);
        }
        QVERIFY(!withoutWindow.isEmpty());
        applet.ensureWindow();
        QStringList wrong;
        for (auto it = withoutWindow.cbegin(); it != withoutWindow.cend(); ++it) {
            QString row;
            QString shown;
            if (!giveAndTell(it.key(), &row, &shown))
                wrong << it.key() + QStringLiteral(": takes no value with the window built");
            else if (it.value() != shown || row != shown)
                wrong << QStringLiteral("%1: field %2, rows %3 without the window, %4 with it")
                             .arg(it.key(), shown, it.value(), row);
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
    }

    // A negative average given to an item that cannot be below zero is
    // taken and withheld on every road and however often it is given: the
    // pipe once and twice, a workspace line of the value the item holds,
    // a value typed into its field (where the field takes one). Over every
    // family's averages, each of them entered in the one place that
    // decides it (FigureFields::addNeverNegative).
    void negativeAverageGivenAgainStaysWithheld_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("road");
        for (const QString &key : ChipApplets::registeredKeys()) {
            for (const char *road : { "pipe once", "pipe twice", "workspace line of the value held", "typed twice" })
                QTest::addRow("%s %s", qPrintable(key), road) << key << QString::fromLatin1(road);
        }
    }
    void negativeAverageGivenAgainStaysWithheld()
    {
        QFETCH(QString, key);
        QFETCH(QString, road);
        Watchdog watchdog(120s, "a negative average given again");
        const std::unique_ptr<FamilyBench> bench = startBench(key, true, true);
        if (!bench)
            QSKIP("no simulated board for this family");
        ChipApplet &applet = *bench->applet;
        QStringList averages = applet.parameterNames().filter(QRegularExpression(QStringLiteral("^IAVERAGE\\d")));
        if (averages.isEmpty())
            QSKIP("the family has no average");
        QStringList wrong;
        for (const QString &average : std::as_const(averages)) {
            const Applet::AutomationScope automation(&applet);
            if (!applet.figureFields().isNeverNegative(average))
                wrong << average + QStringLiteral(": not entered as a figure that is none below zero");
            if (const QString enable = enableOf(average); !enable.isEmpty())
                applet.setFromOutside(enable, 1u);
            if (!applet.setFromOutside(average, 100.0)) {
                wrong << average + QStringLiteral(": takes no figure with its channel on");
                continue;
            }
            auto *field = applet.findChild<QLineEdit *>(QStringLiteral("le") + average);
            if (road == QLatin1String("pipe once") || road == QLatin1String("pipe twice")) {
                for (int n = road == QLatin1String("pipe once") ? 1 : 2; n > 0; --n) {
                    if (!applet.setFromOutside(average, -5.0))
                        wrong << average + QStringLiteral(": -5 refused");
                }
            } else if (road == QLatin1String("workspace line of the value held")) {
                applet.setFromOutside(average, -5.0);
                const QStringList rows = restoreRows(applet, average.toLatin1() + ":-5.000000\n");
                if (!rows.filter(QStringLiteral("Error LOAD")).isEmpty())
                    wrong << average + QStringLiteral(": the line told ") + rows.join(QStringLiteral(" | "));
            } else {
                if (!field || field->isReadOnly())
                    continue;
                const Applet::ControlScope control(&applet);
                for (int n = 0; n < 2; ++n) {
                    field->setFocus();
                    field->selectAll();
                    QTest::keyClicks(field, QStringLiteral("-5"));
                    QTest::keyClick(field, Qt::Key_Return);
                }
            }
            if (applet.variable(average)->value() != -5.0)
                wrong << average + QStringLiteral(": holds %1, not -5").arg(applet.variable(average)->value());
            if (answer(applet, average) != QStringLiteral("err"))
                wrong << average + QStringLiteral(": get answers ") + answer(applet, average);
            if (field && field->text() != QStringLiteral("-"))
                wrong << average + QStringLiteral(": field shows ") + field->text();
            if (!('\n' + applet.saveState()).contains('\n' + average.toLatin1() + ":-\n"))
                wrong << average + QStringLiteral(": saved with a value");
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
    }

    // A channel the board does not have (the KXL40519 look's channel 1)
    // works out no running figure, whichever road sets its enable bit (the
    // pipe, a load, a Read): no average (the pipe answers err), frequency,
    // losses or plot, and the totals are the board's one channel's, also
    // after an invalid descriptor was read.
    void channelTheBoardLacksWorksOutNothing_data()
    {
        QTest::addColumn<QStringList>("road");
        QTest::newRow("pipe") << QStringList { "set REG04L531[1] 1" };
        QTest::newRow("load") << QStringList { "load REG04L531:0x3" };
        QTest::newRow("Read") << QStringList { "chip 4 3", "run ReadREG04L531" };
    }
    void channelTheBoardLacksWorksOutNothing()
    {
        QFETCH(QStringList, road);
        const std::unique_ptr<FamilyBench> bench = startBench(QStringLiteral("KXL40531"), true, true);
        QVERIFY(bench);
        ChipApplet &applet = *bench->applet;
        const QStringList setUp { "look KXL40519", "set REG04L531[0] 1", "set IPEAK2L531 1900", "set IPEAK1L531 1900",
                                  "type leVBOOSTL531 40", "type leVLED1L531 20", "type leVLED2L531 20",
                                  "type leJunctionL531 25" };
        for (const QString &step : setUp)
            QVERIFY2(takeStep(*bench, step), qPrintable(step));
        const QStringList channel1 { "leIFREQ1L531", "leConduction1", "leSwitching1", "leInductor1", "leMOSFET1",
                                     "leIAVERAGE1L531" };
        const QStringList totals { "leDevice", "leApplication", "leEfficiency" };
        const auto shown = [&applet](const QStringList &fields) {
            QStringList texts;
            for (const QString &name : fields)
                texts << applet.findChild<QLineEdit *>(name)->text();
            return texts;
        };
        const QStringList oneChannel = shown(totals);
        QVERIFY2(!oneChannel.contains(QStringLiteral("-")), qPrintable(oneChannel.join(u' ')));

        for (const QString &step : road) {
            if (step.startsWith(QLatin1String("load ")))
                restoreRows(applet, step.section(u' ', 1).toLatin1() + '\n');
            else
                QVERIFY2(takeStep(*bench, step), qPrintable(step));
        }
        QCOMPARE(applet.register_(QStringLiteral("REG04L531"))->value(QStringLiteral("REG04L531[1]")), 1u);
        QCOMPARE(answer(applet, QStringLiteral("IAVERAGE1L531")), QStringLiteral("err"));
        QCOMPARE(shown(channel1), QStringList(channel1.size(), QStringLiteral("-")));
        QCOMPARE(shown(totals), oneChannel);
        QVERIFY(applet.saveState().contains("\nIAVERAGE1L531:-\n"));
        QString why;
        {
            const Applet::AutomationScope automation(&applet);
            QVERIFY(!applet.setFromOutside(QStringLiteral("IAVERAGE1L531"), 500.0, &why));
        }
        QVERIFY2(why.contains(QLatin1String("the KXL40519 has no channel 1")), qPrintable(why));

        // An invalid descriptor: the board's one channel still counts alone.
        bench->eeprom->load(0, QByteArray(16, char(0xFF)));
        runCommand(applet, QStringLiteral("EEPROMConfig"));
        QCOMPARE(applet.figureInputs().input(QStringLiteral("board valid")), std::optional(0.0));
        QCOMPARE(shown(channel1), QStringList(channel1.size(), QStringLiteral("-")));
        QVERIFY(takeStep(*bench, QStringLiteral("set REG04L531[1] 0")));
        const QStringList channel1Off = shown(totals);
        QVERIFY(takeStep(*bench, QStringLiteral("set REG04L531[1] 1")));
        QCOMPARE(shown(totals), channel1Off);
    }
};

QTEST_MAIN(TestFigureInputs)
#include "tst_figureinputs.moc"
