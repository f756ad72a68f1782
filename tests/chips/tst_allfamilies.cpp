// Every chip family the program registers, checked alike: its applet, made by
// the family's factory, sets up on a chip link of its own beside its
// simulated board (the family's row of the board table); its model is built
// from its tables for each instance; its command names are its own; unbound,
// it sends nothing and answers false to every request; a full sync talks to
// its own chip and board EEPROM only; its form passes the form checks. A new family is
// checked here once it is registered and has its board row.
#include "applet/ApplicationFont.h"
#include "applet/ChipApplets.h"
#include "chips/ChipFamilies.h"
#include "chips/common/ChipApplet.h"
#include "model/Register.h"
#include "tests/chips/ChipBench.h"
#include "tests/support/FormCheck.h"
#include "tests/support/SimBoardFamilies.h"
#include "tests/support/Watchdog.h"

#include <QRegularExpression>
#include <QtTest>

#include <memory>

using namespace std::chrono_literals;

namespace {

using FamilyBench = ChipBench<ChipApplet, SimSpiDevice>;

// The board's position; its EEPROM answers there, its chip beside it.
constexpr int Position = 6;

QString appletName(const QString &key, int instance)
{
    for (const ChipApplets::Variant &variant : ChipApplets::variants()) {
        if (key == QLatin1String(variant.key))
            return ChipApplets::objectName(variant, instance);
    }
    return {};
}

ChipApplet *make(const QString &key, ChipLink *link)
{
    const ChipApplets::Factory factory = ChipApplets::factory(key);
    return factory ? qobject_cast<ChipApplet *>(factory(link)) : nullptr;
}

// The channels of every frame the board saw ("SPILEDCS<n>DATA").
QSet<int> channelsOf(const QList<QByteArray> &lines)
{
    static const QRegularExpression frame(QStringLiteral("SPILEDCS(\\d+)DATA"));
    QSet<int> channels;
    for (const QByteArray &line : lines) {
        const QRegularExpressionMatch match = frame.match(QString::fromLatin1(line));
        if (match.hasMatch())
            channels.insert(match.captured(1).toInt());
    }
    return channels;
}

} // namespace

class TestAllFamilies : public QObject
{
    Q_OBJECT

    std::unique_ptr<FamilyBench> bench;
    const SimBoardFamily *board = nullptr;

    // The bench of the row's family: its board image in the EEPROM at the
    // position, its chip on the family's channel, its applet set up and bound.
    void startBench()
    {
        QFETCH(QString, key);
        board = SimBoardFamilies::find(key);
        QVERIFY2(board, qPrintable(key + QStringLiteral(" has no row in the board table")));
        bench = std::make_unique<FamilyBench>(FamilyBench::Options{ board->chipChannel(Position), Position },
                                              board->makeChip());
        board->fill(*bench->eeprom);
        QVERIFY(bench->start(appletName(key, 0), [key](ChipLink *link) { return make(key, link); }));
        bench->link.sim->clearReceived();
    }

    static void families()
    {
        QTest::addColumn<QString>("key");
        for (const QString &key : ChipApplets::registeredKeys())
            QTest::newRow(qPrintable(key)) << key;
    }

    QVariant run(const QString &command)
    {
        QVariant none = QString();
        return bench->applet->run(command, none);
    }

private slots:
    void initTestCase()
    {
        SpiBench::quietLogs();
        QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.*.debug=false\nlumatrix.*.warning=false"));
        ApplicationFont::install();
        // With the start-up switches on: the KXL40561 SEPIC boards get their
        // own class.
        registerChipFamilies({ .sepicApplet = true });
        const QStringList keys = ChipApplets::registeredKeys();
        QVERIFY2(keys.contains(QStringLiteral("KXL40552")) && keys.contains(QStringLiteral("KXL40574")),
                 qPrintable(keys.join(u' ')));
    }

    void cleanupTestCase() { ChipApplets::clearFactories(); }

    void init() { startBench(); }
    void cleanup() { bench.reset(); }

    // Set up on the bench's link, bound to the board's channels.
    void setsUpOnItsOwnLink_data() { families(); }
    void setsUpOnItsOwnLink()
    {
        QCOMPARE(bench->applet->link(), bench->link.chipLink.get());
        QCOMPARE(ChipApplets::channel(bench->applet, "leEEPROMChannel"), uint(Position));
        QCOMPARE(ChipApplets::channel(bench->applet, "leSPIChannel"), uint(board->chipChannel(Position)));
        QVERIFY(!bench->applet->parameterNames().isEmpty());
        QVERIFY(!bench->applet->functions().isEmpty());
    }

    // Every item of the parameter table names a register with bits or a
    // variable, and a second instance builds a model of its own.
    void modelBuildsFromItsTables_data() { families(); }
    void modelBuildsFromItsTables()
    {
        QFETCH(QString, key);
        ChipApplet *other = make(key, bench->link.chipLink.get());
        QVERIFY(other);
        other->setName(appletName(key, 1));
        appletRegistry.append(other);
        QVERIFY(other->setup());
        QCOMPARE(other->parameterNames(), bench->applet->parameterNames());
        for (const QString &name : bench->applet->parameterNames()) {
            const ParameterEntry *entry = bench->applet->parameter(name);
            const ParameterEntry *twin = other->parameter(name);
            QVERIFY2(entry && twin, qPrintable(name));
            QVERIFY2(entry->reg ? entry->reg->size() > 0 : entry->var != nullptr, qPrintable(name));
            QVERIFY2(entry->reg != twin->reg || entry->var != twin->var, qPrintable(name + " is shared"));
        }
    }

    // No two parts of the applet claim one command name.
    void commandNamesAreUnique_data() { families(); }
    void commandNamesAreUnique()
    {
        QCOMPARE(bench->applet->repeatedCommands(), QStringList());
        const QStringList names = bench->applet->functions();
        QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
    }

    // Unbound as the board page leaves it (both channels 0), no command
    // reaches the board, and each that would talk to it answers false: a
    // command may answer true only when it does not talk to the board even
    // when bound.
    void unboundRequestsSendNothing_data() { families(); }
    void unboundRequestsSendNothing()
    {
        Watchdog watchdog(60s, "the commands of an unbound applet");
        QVERIFY(ChipApplets::setChannels(bench->applet, 0, 0));
        QVERIFY(!ChipApplets::isBound(bench->applet));
        QStringList answeredTrue;
        for (const QString &command : bench->applet->functions()) {
            bench->link.sim->clearReceived();
            if (run(command).toBool())
                answeredTrue << command;
            QVERIFY2(bench->link.lines().isEmpty(),
                     qPrintable(command + QStringLiteral(": ") + QString::fromLatin1(bench->link.lines().join(' '))));
        }
        QVERIFY(ChipApplets::setChannels(bench->applet, Position, board->chipChannel(Position)));
        for (const QString &command : std::as_const(answeredTrue)) {
            bench->link.sim->clearReceived();
            run(command);
            QVERIFY2(bench->link.lines().isEmpty(), qPrintable(command + QStringLiteral(" answered true unbound")));
        }
    }

    // A full sync exchanges SPI frames with its chip and its board's EEPROM
    // only (board outputs are driven by the board's own lines).
    void fullSyncStaysOnItsChannels_data() { families(); }
    void fullSyncStaysOnItsChannels()
    {
        Watchdog watchdog(60s, "a full sync");
        bench->applet->sync(0, QStringLiteral("*"));
        const QSet<int> channels = channelsOf(bench->link.lines());
        QVERIFY(!channels.isEmpty());
        const QSet<int> own = { board->chipChannel(Position), Position };
        QCOMPARE(channels - own, QSet<int>());
    }

    // The form: every handler met its signal, every explicit binding names
    // an item or a command (a read-out bound by its object name alone may
    // have nothing behind it: the applet fills it), every text fits.
    void formPassesTheFormChecks_data() { families(); }
    void formPassesTheFormChecks()
    {
        QCOMPARE(FormCheck::unmatchedSlots(*bench->applet), QStringList());
        QStringList explicitUnresolved;
        for (const QString &entry : FormCheck::unresolvedBindings(*bench->applet)) {
            const QString object = entry.section(QStringLiteral(": "), 0, 0);
            const auto *widget = bench->applet->findChild<QWidget *>(object);
            if (!widget || !widget->accessibleName().isEmpty())
                explicitUnresolved << entry;
        }
        QCOMPARE(explicitUnresolved, QStringList());
        if (const QString missing = FormCheck::fontMissing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        QCOMPARE(FormCheck::clippedTexts(*bench->applet), QStringList());
    }
};

QTEST_MAIN(TestAllFamilies)
#include "tst_allfamilies.moc"
