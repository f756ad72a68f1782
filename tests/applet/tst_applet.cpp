#include <QtTest>

#include <QAction>
#include <QDockWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPushButton>
#include <QScopeGuard>
#include <QThread>

#include "applet/AppletRegistry.h"
#include "controls/LineEdit.h"
#include "controls/PushButton.h"
#include "tests/applet/TestApplet.h"
#include "tests/applet/TestEdit.h"
#include "ui_TestApplet.h"

using CustomControls::TestEdit;

namespace {

int countSyncs(const TestApplet &applet, int direction, const QString &name)
{
    int n = 0;
    for (const auto &call : applet.syncCalls)
        n += call.direction == direction && call.name == name;
    return n;
}

// The item a reference names: "REGA[HIGH]" -> "REGA".
QString keyOfName(const QString &name)
{
    return name.section(u'[', 0, 0);
}

} // namespace

class TestAppletFramework : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // One edit, end to end
    void editWritesFieldRefreshesAndSyncsOnce();
    void syncIsNotReenteredForTheSameName();
    void activeEditWritesOnceAfterTheControlsShowIt();
    void oneChangeOneSync_data();
    void oneChangeOneSync();
    void changeInOneThreadTakesNoRequestOfAnother();
    void nestedSyncOfAnotherNameRuns();
    void controlValueThatDoesNotFitIsRefused_data();
    void controlValueThatDoesNotFitIsRefused();
    void textThatIsNotANumberWritesNothing();
    void pushButtonRunsItsCommand();
    void unknownBindingIsIgnored();
    void bindingSetsToolTipsRangeAndReadOnly();
    void formSlotsConnectedOnce();
    void modelRequestsDroppedWhileInactive();

    // Parameter table
    void duplicateIsRefused();
    void widthCheck();
    void removeUnbindsControls();
    void destroyedRegisterLeavesTable();

    // set / get
    void setAndGet_data();
    void setAndGet();
    void setRefusesWhatDoesNotParse_data();
    void setRefusesWhatDoesNotParse();
    void outsideSetRefusesWhatDoesNotFit_data();
    void outsideSetRefusesWhatDoesNotFit();
    void outsideFractionForAWholeNumberIsRefused_data();
    void outsideFractionForAWholeNumberIsRefused();
    void restoredLinesOfVariablesAreToldWhenSkipped_data();
    void restoredLinesOfVariablesAreToldWhenSkipped();
    void refusedLineTellsWhatTheWindowShows_data();
    void refusedLineTellsWhatTheWindowShows();
    void refusedLineGivesTheValueAsItsFieldShowsIt();
    void ownSetKeepsLowBits();
    void getOfWhatNamesNothingReadsNothing_data();
    void getOfWhatNamesNothingReadsNothing();
    void setFromWorkerRefreshesInGuiThread();

    // Bulk transfers
    void readAllAndWriteAll();

    // Text state
    void saveStateFormat();
    void stateRoundTrip();
    void restoreStateReads_data();
    void restoreStateReads();
    void restoreChangesEachItemLikeASet();
    void withheldItemsAreStoredWithheld();
    void registerFileLineIsAWrite();

    // Window, life cycle, help, script
    void subWindowContainerAndAction();
    void deferredSubWindow();
    void dockContainerActionFollowsVisibility();
    void shortcutAndName();
    void resumeAndSuspend();
    void f1OpensHelp_data();
    void f1OpensHelp();
    void f1InItsWindowOpensHelp();
    void functionsInCodeOrder();
    void vbScriptSnippets();

    // Registry
    void registryGrowsAndRefusesNull();

private:
    TestApplet *applet = nullptr;
    Ui::TestApplet *ui = nullptr;
};

void TestAppletFramework::init()
{
    applet = new TestApplet;
    ui = applet->ui;
    QVERIFY(applet->setup());
    applet->syncCalls.clear();
}

void TestAppletFramework::cleanup()
{
    delete applet;
    applet = nullptr;
    Applet::setHelpPanelProvider({});
}

void TestAppletFramework::editWritesFieldRefreshesAndSyncsOnce()
{
    QSignalSpy changed(applet, qOverload<>(&Applet::signal_RegisterChanged));
    ui->leREGA_7_0->edit(QStringLiteral("165"));    // 0xA5

    QCOMPARE(applet->rega.toUInt(), 0xA5u);
    // Every control bound to REGA shows the model again.
    QCOMPARE(ui->leLowNibble->shown(), QStringLiteral("5"));
    QCOMPARE(ui->leREGA_7_0->shown(), QStringLiteral("165"));
    QCOMPARE(applet->syncCalls.size(), 1);
    QCOMPARE(applet->syncCalls.first().direction, 0);
    QCOMPARE(applet->syncCalls.first().name, QStringLiteral("REGA"));
    QCOMPARE(changed.count(), 1);

    // A field binding writes only its bits.
    ui->leLowNibble->edit(QStringLiteral("3"));
    QCOMPARE(applet->rega.toUInt(), 0xA3u);
    QCOMPARE(ui->leREGA_7_0->shown(), QStringLiteral("163"));
}

void TestAppletFramework::syncIsNotReenteredForTheSameName()
{
    // The sync stores a reply into the same register, which asks to be
    // written again: the request counts as done.
    applet->resume();
    applet->rega.setUpdateMode(Register::UpdateAlways);
    applet->syncCalls.clear();
    applet->echoReply = true;
    applet->echoValue = 0x11;
    ui->leREGA_7_0->edit(QStringLiteral("7"));

    QCOMPARE(applet->maxDepth, 1);
    for (const auto &call : applet->syncCalls)
        QCOMPARE(call.depth, 1);
    QCOMPARE(applet->rega.toUInt(), 0x11u);
}

void TestAppletFramework::activeEditWritesOnceAfterTheControlsShowIt()
{
    // The register asks for a write while the edit's value goes in; that
    // request is the edit's, which writes once, when every control of the
    // item shows the new value.
    applet->resume();
    applet->syncCalls.clear();
    QStringList shownAtSync;
    applet->duringSync = [&] { shownAtSync << ui->leLowNibble->shown(); };
    QSignalSpy named(applet, qOverload<QString>(&Applet::signal_RegisterChanged));
    ui->leREGA_7_0->edit(QStringLiteral("9"));
    QCOMPARE(countSyncs(*applet, 0, QStringLiteral("REGA")), 1);
    QCOMPARE(shownAtSync, QStringList({QStringLiteral("9")}));
    QCOMPARE(applet->maxDepth, 1);
    QCOMPARE(named.count(), 1);
    QCOMPARE(named.first().first().toString(), QStringLiteral("REGA"));
}

// One change of an item, by each road it can take, reaches sync() once when
// the item's update mode calls for a write and never otherwise. While the
// applet is inactive a set or an edit still goes to sync() (the applet's own
// sync decides), a restored state and the model's own requests do not.
// REGA starts at 0x12 (LOW 2, bit 2 clear), FREQ at 1000.
void TestAppletFramework::oneChangeOneSync_data()
{
    QTest::addColumn<QString>("road");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("differs");
    QTest::addColumn<bool>("active");
    QTest::addColumn<int>("syncs");

    struct Mode
    {
        const char *mode;
        bool differs;
        int syncs;
    };
    const Mode modes[] = {
        {"always", true, 1}, {"always", false, 1}, {"on change", true, 1},
        {"on change", false, 0}, {"never", true, 0}, {"never", false, 0},
    };
    // A set or an edit syncs once whatever the update mode; a restored line
    // once while active. The model road is the register's or variable's own
    // request, judged by the update mode: a single bit written straight into
    // the model asks for nothing, and restored lines hold whole items.
    const QList<QPair<QString, QStringList>> roads = {
        {QStringLiteral("set"), {"REGA", "REGA[LOW]", "REGA[2]", "FREQ"}},
        {QStringLiteral("outside set"), {"REGA", "REGA[LOW]", "REGA[2]", "FREQ"}},
        {QStringLiteral("edit"), {"REGA", "REGA[LOW]", "REGA[2]", "FREQ"}},
        {QStringLiteral("restore"), {"REGA", "REGA bits", "FREQ"}},
        {QStringLiteral("model"), {"REGA", "REGA[LOW]", "FREQ"}},
    };
    for (const auto &[road, items] : roads) {
        for (const QString &item : items) {
            for (const bool active : {true, false}) {
                for (const Mode &m : modes) {
                    const QString row = QStringLiteral("%1, %2, %3, %4%5")
                                            .arg(road, item, QLatin1String(m.mode),
                                                 m.differs ? QStringLiteral("new value")
                                                           : QStringLiteral("same value"),
                                                 active ? QString() : QStringLiteral(", inactive"));
                    QTest::newRow(qPrintable(row))
                        << road << item << QString::fromLatin1(m.mode) << m.differs << active
                        << (road == QLatin1String("model") ? (active ? m.syncs : 0)
                            : road == QLatin1String("restore") ? (active ? 1 : 0)
                                                               : 1);
                }
            }
        }
    }
}

void TestAppletFramework::oneChangeOneSync()
{
    QFETCH(QString, road);
    QFETCH(QString, item);
    QFETCH(QString, mode);
    QFETCH(bool, differs);
    QFETCH(bool, active);
    QFETCH(int, syncs);

    applet->rega.setUInt(0x12, true);
    if (active)
        applet->resume();
    const bool always = mode == QLatin1String("always");
    const bool never = mode == QLatin1String("never");
    applet->rega.setUpdateMode(always ? Register::UpdateAlways
                                      : never ? Register::UpdateNever : Register::UpdateOnChange);
    applet->freq.setUpdateMode(always ? Variable::UpdateAlways
                                      : never ? Variable::UpdateNever : Variable::UpdateOnChange);
    // A check box bound to one bit, as forms have them.
    auto *bitEdit = new TestEdit(applet);
    bitEdit->setAccessibleName(QStringLiteral("REGA[2]"));
    applet->connectControls();
    applet->syncCalls.clear();

    const bool variable = item == QLatin1String("FREQ");
    const QString key = variable ? QStringLiteral("FREQ") : QStringLiteral("REGA");
    // The value the change writes, and what REGA or FREQ holds afterwards.
    struct Change
    {
        QString reference;
        uint value;
        uint rega;
    };
    const QMap<QString, Change> changes = {
        {"REGA", {"REGA", differs ? 0x34u : 0x12u, differs ? 0x34u : 0x12u}},
        {"REGA[LOW]", {"REGA[LOW]", differs ? 5u : 2u, differs ? 0x15u : 0x12u}},
        {"REGA[2]", {"REGA[2]", differs ? 1u : 0u, differs ? 0x16u : 0x12u}},
        {"REGA bits", {"REGA", differs ? 0x13u : 0x12u, differs ? 0x13u : 0x12u}},
        {"FREQ", {"FREQ", differs ? 2000u : 1000u, 0x12u}},
    };
    const Change change = changes.value(item);
    const QString text = QString::number(change.value);
    QSignalSpy changed(applet, qOverload<>(&Applet::signal_RegisterChanged));

    if (road == QLatin1String("set")) {
        QVERIFY(applet->set(change.reference, change.value));
    } else if (road == QLatin1String("outside set")) {
        QVERIFY(applet->setFromOutside(change.reference, change.value));
    } else if (road == QLatin1String("edit")) {
        TestEdit *edit = variable ? ui->leFREQ
                         : item == QLatin1String("REGA[LOW]") ? ui->leLowNibble
                         : item == QLatin1String("REGA[2]")   ? bitEdit
                                                              : ui->leREGA_7_0;
        edit->edit(text);
        QCOMPARE(edit->refusals, 0);
    } else if (road == QLatin1String("restore")) {
        QByteArray line = key.toLatin1() + ':';
        if (item == QLatin1String("REGA bits")) {
            // Bit 0 first.
            line += "0b";
            for (int bit = 0; bit < 8; ++bit)
                line += (change.value >> bit) & 1 ? '1' : '0';
        } else {
            line += text.toLatin1();
        }
        QVERIFY(applet->restoreState(line));
    } else if (variable) {
        applet->freq.setValue(double(change.value));
    } else {
        QVERIFY(applet->rega.setValue(change.reference, change.value));
    }

    QCOMPARE(applet->rega.toUInt(), change.rega);
    QCOMPARE(applet->freq.value(), variable ? double(change.value) : 1000.0);
    QCOMPARE(countSyncs(*applet, 0, key), syncs);
    QCOMPARE(applet->syncCalls.size(), syncs);
    QCOMPARE(applet->maxDepth, syncs);
    // Every road but the model's own request tells of the change once, and
    // the item's controls show it, written or not.
    if (road != QLatin1String("model")) {
        QCOMPARE(changed.count(), 1);
        if (variable)
            QCOMPARE(ui->leFREQ->shown(), text);
        else
            QCOMPARE(ui->leREGA_7_0->shown(), QString::number(change.rega));
    }
}

// A worker's own write request for an item is served in the worker, also
// while the GUI thread is changing that item: only a change in the same
// thread takes an item's request.
void TestAppletFramework::changeInOneThreadTakesNoRequestOfAnother()
{
    applet->resume();
    applet->syncCalls.clear();
    QThread *worker = nullptr;
    bool started = false;
    QObject::connect(
        &applet->rega, &Register::changed, applet,
        [&] {
            if (started)
                return;
            started = true;
            worker = QThread::create([&] { applet->rega.setUInt(0x77, true); });
            worker->start();
            QVERIFY(worker->wait(5000));
        },
        Qt::DirectConnection);
    QVERIFY(applet->set(QStringLiteral("REGA"), 0x21));
    QVERIFY(worker);
    QCOMPARE(countSyncs(*applet, 0, QStringLiteral("REGA")), 2);
    QCOMPARE(applet->syncCalls.at(0).thread, worker);
    QCOMPARE(applet->syncCalls.at(1).thread, QThread::currentThread());
    delete worker;
}

void TestAppletFramework::nestedSyncOfAnotherNameRuns()
{
    // REGA's sync writes FREQ (a different name): that sync runs nested.
    applet->resume();
    applet->syncCalls.clear();
    QObject::connect(&applet->rega, &Register::changed, applet,
                     [this] { applet->freq.setValue(2000.0); });
    applet->echoReply = true;
    applet->echoValue = 0x42;
    QVERIFY(applet->syncItem(0, QStringLiteral("REGA")));
    QCOMPARE(countSyncs(*applet, 0, QStringLiteral("FREQ")), 1);
    QCOMPARE(applet->maxDepth, 2);
}

// A value that does not fit its item writes nothing and goes nowhere; the
// field keeps it (with its error look) for the user to fix. Values at the
// ends of each range are taken.
void TestAppletFramework::controlValueThatDoesNotFitIsRefused_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<uint>("rega");         // REGA afterwards; it starts at 0x12
    QTest::addColumn<double>("freq");       // FREQ afterwards; it starts at 1000

    QTest::newRow("8 bits, top") << "leREGA_7_0" << "255" << true << 255u << 1000.0;
    QTest::newRow("8 bits, one above") << "leREGA_7_0" << "256" << false << 0x12u << 1000.0;
    QTest::newRow("8 bits, negative") << "leREGA_7_0" << "-1" << false << 0x12u << 1000.0;
    QTest::newRow("8 bits, fraction cut") << "leREGA_7_0" << "255.9" << true << 255u << 1000.0;
    QTest::newRow("nibble field, top") << "leLowNibble" << "15" << true << 0x1Fu << 1000.0;
    QTest::newRow("nibble field, one above") << "leLowNibble" << "16" << false << 0x12u << 1000.0;
    QTest::newRow("variable, minimum") << "leFREQ" << "1" << true << 0x12u << 1.0;
    QTest::newRow("variable, maximum") << "leFREQ" << "60000" << true << 0x12u << 60000.0;
    QTest::newRow("variable, below") << "leFREQ" << "0.5" << false << 0x12u << 1000.0;
    QTest::newRow("variable, above") << "leFREQ" << "70000" << false << 0x12u << 1000.0;
}

void TestAppletFramework::controlValueThatDoesNotFitIsRefused()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(bool, taken);
    QFETCH(uint, rega);
    QFETCH(double, freq);
    applet->rega.setUInt(0x12, true);
    applet->syncCalls.clear();
    auto *edit = applet->findChild<TestEdit *>(field);
    QVERIFY(edit);
    QSignalSpy changed(applet, qOverload<>(&Applet::signal_RegisterChanged));

    edit->edit(typed);
    QCOMPARE(applet->rega.toUInt(), rega);
    QCOMPARE(applet->freq.value(), freq);
    QCOMPARE(edit->refusals, taken ? 0 : 1);
    // Every value taken here is a change.
    QCOMPARE(applet->syncCalls.size(), taken ? 1 : 0);
    QCOMPARE(changed.count(), taken ? 1 : 0);
    if (!taken)
        QCOMPARE(edit->shown(), typed);
}

void TestAppletFramework::textThatIsNotANumberWritesNothing()
{
    applet->rega.setUInt(0x12, true);
    QSignalSpy changed(applet, qOverload<>(&Applet::signal_RegisterChanged));
    ui->leREGA_7_0->edit(QStringLiteral("twelve"));
    ui->leFREQ->edit(QStringLiteral("fast"));
    QCOMPARE(applet->rega.toUInt(), 0x12u);
    QCOMPARE(applet->freq.value(), 1000.0);
    QVERIFY(applet->syncCalls.isEmpty());
    QCOMPARE(changed.count(), 0);
    // The text stays for the user to fix.
    QCOMPARE(ui->leFREQ->shown(), QStringLiteral("fast"));
}

void TestAppletFramework::pushButtonRunsItsCommand()
{
    QSignalSpy changed(applet, qOverload<>(&Applet::signal_RegisterChanged));
    ui->pbRun->click();
    QCOMPARE(applet->runCalls.size(), 1);
    QCOMPARE(applet->runCalls.first().command, QStringLiteral("DoThing"));
    QCOMPARE(applet->runCalls.first().argument.toByteArray(), QByteArray("5"));
    QVERIFY(applet->runCalls.first().interactive);
    QVERIFY(!applet->isInteractive());
    QVERIFY(applet->syncCalls.isEmpty());
    QCOMPARE(changed.count(), 0);
    QCOMPARE(ui->pbRun->toolTip(), QStringLiteral("<font color=#0000ff>DoThing (5)</font><br>"));
}

void TestAppletFramework::unknownBindingIsIgnored()
{
    QVERIFY(!static_cast<CustomControls::UniversalControl *>(ui->leNOPE)->isSignalConnected());
    QVERIFY(ui->leNOPE->toolTip().isEmpty());
    QCOMPARE(ui->leNOPE->setupCalls, 1);
    QSignalSpy changed(applet, qOverload<>(&Applet::signal_RegisterChanged));
    ui->leNOPE->edit(QStringLiteral("5"));
    QVERIFY(applet->syncCalls.isEmpty());
    QCOMPARE(changed.count(), 0);
    QVERIFY(!applet->parameter(QStringLiteral("NOPE")));
}

void TestAppletFramework::bindingSetsToolTipsRangeAndReadOnly()
{
    QCOMPARE(ui->leLowNibble->toolTip(),
             QStringLiteral("Low nibble <font color=#0000ff><br>REGA[LOW]</font><br>"));
    QCOMPARE(ui->leLowNibble->text(), QStringLiteral("LOW"));    // the field name as caption
    QCOMPARE(ui->leFREQ->toolTip(),
             QStringLiteral("Clock frequency <font color=#0000ff><br>FREQ</font><br>"));
    QCOMPARE(ui->leFREQ->m_minimum, 1.0);
    QCOMPARE(ui->leFREQ->m_maximum, 60000.0);
    QCOMPARE(applet->parameter(QStringLiteral("REGA"))->controls.size(), 2);
    // Found at any depth (the variables sit in a group box).
    QCOMPARE(applet->customControls().size(), 6);
    QCOMPARE(ui->leFREQ->shown(), QStringLiteral("1000"));   // refreshed at set-up
}

void TestAppletFramework::formSlotsConnectedOnce()
{
    // setupUi connected on_pbPlain_clicked already; set-up must not add a
    // second connection.
    ui->pbPlain->click();
    QCOMPARE(applet->plainClicks, 1);
}

void TestAppletFramework::modelRequestsDroppedWhileInactive()
{
    QVERIFY(!applet->isActive());
    applet->rega.setUpdateMode(Register::UpdateAlways);
    applet->rega.setUInt(3, true);
    applet->freq.setValue(5.0);
    QVERIFY(applet->syncCalls.isEmpty());

    applet->resume();
    applet->syncCalls.clear();
    applet->rega.setUInt(4, true);
    applet->freq.setValue(6.0);
    QCOMPARE(countSyncs(*applet, 0, QStringLiteral("REGA")), 1);
    QCOMPARE(countSyncs(*applet, 0, QStringLiteral("FREQ")), 1);
}

void TestAppletFramework::duplicateIsRefused()
{
    Register other(8, QStringLiteral("REGA"), 5);
    QTest::ignoreMessage(QtWarningMsg, "\"Applet TestApplet already contains REGA\"");
    QVERIFY(!applet->addRegister(&other, 8));
    QCOMPARE(applet->parameter(QStringLiteral("REGA"))->reg, &applet->rega);
    QCOMPARE(applet->parameter(QStringLiteral("REGA"))->controls.size(), 2);

    Variable again(1, QStringLiteral("FREQ"), QString(), 0, 10);
    QTest::ignoreMessage(QtWarningMsg, "\"Applet TestApplet already contains FREQ\"");
    QVERIFY(!applet->addVariable(&again));
    QVERIFY(!applet->addRegister(nullptr, 0));
    QVERIFY(!applet->addVariable(nullptr));
}

void TestAppletFramework::widthCheck()
{
    Register narrow(10, QStringLiteral("NARROW"), 5);
    QTest::ignoreMessage(QtWarningMsg, "Register size control fail : NARROW .size 10 != 16");
    QVERIFY(!applet->addRegister(&narrow, 16));
    QVERIFY(!applet->parameter(QStringLiteral("NARROW")));
    QVERIFY(applet->addRegister(&narrow, 0));
    QVERIFY(applet->parameter(QStringLiteral("NARROW")));
    applet->removeRegister(&narrow);
}

void TestAppletFramework::removeUnbindsControls()
{
    applet->removeParameter(QStringLiteral("FREQ"));
    QVERIFY(!applet->parameter(QStringLiteral("FREQ")));
    ui->leFREQ->edit(QStringLiteral("50"));
    QCOMPARE(applet->freq.value(), 1000.0);
    QVERIFY(applet->syncCalls.isEmpty());
    applet->removeParameter(QStringLiteral("NOT_THERE"));   // no effect
}

void TestAppletFramework::destroyedRegisterLeavesTable()
{
    auto *temporary = new Register(4, QStringLiteral("TEMP"), 5);
    QVERIFY(applet->addRegister(temporary, 4));
    delete temporary;
    QVERIFY(!applet->parameter(QStringLiteral("TEMP")));
    QVERIFY(!applet->saveState().contains("TEMP"));
}

void TestAppletFramework::setAndGet_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("expected");
    QTest::addColumn<QString>("key");

    QTest::newRow("register whole") << "REGA" << QVariant(0x5A) << QVariant(0x5Au) << "REGA";
    QTest::newRow("register range") << "REGA[7:4]" << QVariant(0xC) << QVariant(0xCu) << "REGA";
    QTest::newRow("register field") << "REGA[HIGH]" << QVariant(3) << QVariant(3u) << "REGA";
    QTest::newRow("register bit") << "REGA[2]" << QVariant(1) << QVariant(1u) << "REGA";
    QTest::newRow("register from text") << "REGA" << QVariant(QStringLiteral("17"))
                                        << QVariant(17u) << "REGA";
    QTest::newRow("real") << "FREQ" << QVariant(2500.5) << QVariant(2500.5) << "FREQ";
    QTest::newRow("real from int") << "FREQ" << QVariant(42) << QVariant(42.0) << "FREQ";
    QTest::newRow("real from text") << "FREQ" << QVariant(QStringLiteral("12.25"))
                                    << QVariant(12.25) << "FREQ";
    QTest::newRow("text") << "LABEL" << QVariant(QByteArray("board A"))
                          << QVariant(QStringLiteral("board A")) << "LABEL";
}

void TestAppletFramework::setAndGet()
{
    QFETCH(QString, name);
    QFETCH(QVariant, value);
    QFETCH(QVariant, expected);
    QFETCH(QString, key);

    QSignalSpy changed(applet, qOverload<>(&Applet::signal_RegisterChanged));
    QVERIFY(applet->set(name, value, 1000));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(countSyncs(*applet, 0, key), 1);

    applet->syncCalls.clear();
    const QVariant read = applet->get(name, 1000);
    QCOMPARE(countSyncs(*applet, 1, key), 1);
    QCOMPARE(read.metaType(), expected.metaType());
    QCOMPARE(read, expected);
}

void TestAppletFramework::setRefusesWhatDoesNotParse_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("value");

    QTest::newRow("register, word") << "REGA" << QVariant(QStringLiteral("abc"));
    QTest::newRow("register, empty text") << "REGA" << QVariant(QString(""));
    QTest::newRow("register range, word") << "REGA[3:0]" << QVariant(QByteArray("x1"));
    QTest::newRow("real, word") << "FREQ" << QVariant(QStringLiteral("fast"));
    QTest::newRow("real, NaN") << "FREQ" << QVariant(qQNaN());
    QTest::newRow("null") << "FREQ" << QVariant();
    QTest::newRow("unknown") << "NOPE" << QVariant(1);
    QTest::newRow("empty name") << "" << QVariant(1);
}

void TestAppletFramework::setRefusesWhatDoesNotParse()
{
    QFETCH(QString, name);
    QFETCH(QVariant, value);
    applet->rega.setUInt(0x33, true);
    applet->syncCalls.clear();
    QSignalSpy changed(applet, qOverload<>(&Applet::signal_RegisterChanged));

    QVERIFY(!applet->set(name, value, 0));
    QCOMPARE(applet->rega.toUInt(), 0x33u);
    QCOMPARE(applet->freq.value(), 1000.0);
    QVERIFY(applet->syncCalls.isEmpty());
    QCOMPARE(changed.count(), 0);
}

// Values from outside (the pipe, scripts, the help panel) must fit the bits
// their reference selects, or the variable's limits; a refused value writes
// nothing and asks for no board write.
void TestAppletFramework::outsideSetRefusesWhatDoesNotFit_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<uint>("rega");         // REGA afterwards; it starts at 0x33
    QTest::addColumn<double>("freq");       // FREQ afterwards; it starts at 1000

    QTest::newRow("whole, top") << "REGA" << QVariant(255) << true << 255u << 1000.0;
    QTest::newRow("whole, one above") << "REGA" << QVariant(256) << false << 0x33u << 1000.0;
    QTest::newRow("whole, negative") << "REGA" << QVariant(-1) << false << 0x33u << 1000.0;
    QTest::newRow("whole, real rounded up") << "REGA" << QVariant(255.6) << false << 0x33u << 1000.0;
    QTest::newRow("whole, beyond 32 bits") << "REGA[]" << QVariant(4294967552.0) << false << 0x33u
                                           << 1000.0;
    QTest::newRow("range, top") << "REGA[7:4]" << QVariant(15u) << true << 0xF3u << 1000.0;
    QTest::newRow("range, one above") << "REGA[4:7]" << QVariant(16u) << false << 0x33u << 1000.0;
    QTest::newRow("field, one above") << "REGA[HIGH]" << QVariant(16) << false << 0x33u << 1000.0;
    QTest::newRow("bit, 1") << "REGA[2]" << QVariant(1) << true << 0x37u << 1000.0;
    QTest::newRow("bit, 2") << "REGA[2]" << QVariant(2) << false << 0x33u << 1000.0;
    QTest::newRow("bit outside") << "REGA[8]" << QVariant(0) << false << 0x33u << 1000.0;
    QTest::newRow("unknown field") << "REGA[NOPE]" << QVariant(0) << false << 0x33u << 1000.0;
    QTest::newRow("variable, maximum") << "FREQ" << QVariant(60000) << true << 0x33u << 60000.0;
    QTest::newRow("variable, above") << "FREQ" << QVariant(60000.5) << false << 0x33u << 1000.0;
    QTest::newRow("variable, below") << "FREQ" << QVariant(0) << false << 0x33u << 1000.0;
    QTest::newRow("variable with a selector") << "FREQ[1]" << QVariant(5) << false << 0x33u << 1000.0;
}

void TestAppletFramework::outsideSetRefusesWhatDoesNotFit()
{
    QFETCH(QString, name);
    QFETCH(QVariant, value);
    QFETCH(bool, taken);
    QFETCH(uint, rega);
    QFETCH(double, freq);
    applet->rega.setUInt(0x33, true);
    // Every set asks for a board write, so a refused one that wrote would show.
    applet->rega.setUpdateMode(Register::UpdateAlways);
    applet->freq.setUpdateMode(Variable::UpdateAlways);
    applet->resume();
    applet->syncCalls.clear();

    QCOMPARE(applet->setFromOutside(name, value), taken);
    QCOMPARE(applet->rega.toUInt(), rega);
    QCOMPARE(applet->freq.value(), freq);
    if (taken)
        QVERIFY(!applet->syncCalls.isEmpty());
    else
        QVERIFY(applet->syncCalls.isEmpty());
}

// A register reference and an integer variable hold whole numbers: a value
// from outside with a fraction is refused, as their edits refuse "1.5",
// while a real with none (2.0, as the pipe's "f2" gives it) is that number.
// A real variable takes fractions.
void TestAppletFramework::outsideFractionForAWholeNumberIsRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<double>("after");      // the item afterwards; each starts at 1

    const struct
    {
        const char *what;
        const char *name;
    } items[] = { { "register", "REGA" },
                  { "field", "REGA[HIGH]" },
                  { "range", "REGA[3:0]" },
                  { "integer variable", "COUNT" } };
    for (const auto &item : items) {
        QTest::addRow("%s, 1.5", item.what) << item.name << QVariant(1.5) << false << 1.0;
        QTest::addRow("%s, -0.5", item.what) << item.name << QVariant(-0.5) << false << 1.0;
        QTest::addRow("%s, 2.0", item.what) << item.name << QVariant(2.0) << true << 2.0;
        QTest::addRow("%s, integer 2", item.what) << item.name << QVariant(2) << true << 2.0;
    }
    QTest::newRow("bit, 0.5") << "REGA[0]" << QVariant(0.5) << false << 1.0;
    QTest::newRow("bit, 0.0") << "REGA[0]" << QVariant(0.0) << true << 0.0;
    QTest::newRow("real variable, 1.5") << "FREQ" << QVariant(1.5) << true << 1.5;
}

void TestAppletFramework::outsideFractionForAWholeNumberIsRefused()
{
    QFETCH(QString, name);
    QFETCH(QVariant, value);
    QFETCH(bool, taken);
    QFETCH(double, after);
    Variable count { 1, QStringLiteral("COUNT"), QStringLiteral("Count"), -10, 10 };
    QVERIFY(applet->addVariable(&count));
    const auto unlist = qScopeGuard([this] { applet->removeParameter(QStringLiteral("COUNT")); });
    applet->rega.setUInt(name.startsWith(QLatin1String("REGA[HIGH]")) ? 0x10 : 0x01, true);
    applet->freq.setValue(1.0);
    // Every set asks for a board write, so a refused one that wrote would show.
    applet->rega.setUpdateMode(Register::UpdateAlways);
    count.setUpdateMode(Variable::UpdateAlways);
    applet->resume();
    applet->syncCalls.clear();

    QCOMPARE(applet->setFromOutside(name, value), taken);
    QCOMPARE(applet->get(name).toDouble(), after);
    QCOMPARE(countSyncs(*applet, 0, keyOfName(name)), taken ? 1 : 0);
}

// A state's line that a whole-number variable or a text variable does not
// take is skipped and told, with what the item keeps; the program's own
// texts of a whole number are taken. A line of "-" (withheld) for an item
// the window always shows a value of is refused and told too.
void TestAppletFramework::restoredLinesOfVariablesAreToldWhenSkipped_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<double>("count");      // COUNT afterwards; it starts at 1
    QTest::addColumn<QString>("error");     // the error line; empty when taken

    const QString head = QStringLiteral("Error LOAD: workspace line COUNT: ");
    const QString keeps = QStringLiteral("; skipped, the item keeps 1");
    QTest::newRow("fraction") << QByteArray("COUNT:2.500000") << 1.0
                              << head + "\"2.500000\" is not a whole number, and the item holds whole numbers only" + keeps;
    QTest::newRow("negative fraction") << QByteArray("COUNT:-0.370000") << 1.0
                                       << head + "\"-0.370000\" is not a whole number, and the item holds whole "
                                                 "numbers only" + keeps;
    QTest::newRow("above its limits") << QByteArray("COUNT:11.000000") << 1.0
                                      << head + "\"11.000000\" is outside the item's limits, -10 to 10" + keeps;
    QTest::newRow("negative, below its limits") << QByteArray("COUNT:-11") << 1.0
                                                << head + "\"-11\" is outside the item's limits, -10 to 10" + keeps;
    QTest::newRow("no number") << QByteArray("COUNT:on") << 1.0 << head + "\"on\" is no number" + keeps;
    QTest::newRow("empty") << QByteArray("COUNT:") << 1.0 << head + "\"\" is no number" + keeps;
    QTest::newRow("whole number") << QByteArray("COUNT:3.000000") << 3.0 << QString();
    QTest::newRow("negative whole number") << QByteArray("COUNT:-3.000000") << -3.0 << QString();
    QTest::newRow("negative zero") << QByteArray("COUNT:-0.000000") << 0.0 << QString();
    QTest::newRow("exponent") << QByteArray("COUNT:1e0") << 1.0 << QString();
    QTest::newRow("withheld, for an item never shown as \"-\"")
        << QByteArray("COUNT:-") << 1.0
        << head + "\"-\" (no value) for an item the window always shows a value of" + keeps;
    QTest::newRow("blanks around the name and the value") << QByteArray(" COUNT\t: 4 ") << 4.0 << QString();
    QTest::newRow("text without its mark")
        << QByteArray("LABEL:abc") << 1.0
        << QStringLiteral("Error LOAD: workspace line LABEL: \"abc\" is no text line, which starts with \"s\"; "
                          "skipped, the item keeps \"old\"");
}

void TestAppletFramework::restoredLinesOfVariablesAreToldWhenSkipped()
{
    QFETCH(QByteArray, line);
    QFETCH(double, count);
    QFETCH(QString, error);
    Variable countVariable { 1, QStringLiteral("COUNT"), QStringLiteral("Count"), -10, 10 };
    QVERIFY(applet->addVariable(&countVariable));
    const auto unlist = qScopeGuard([this] { applet->removeParameter(QStringLiteral("COUNT")); });
    applet->label.setValue(QByteArray("old"));
    QSignalSpy log(applet, &Applet::signal_log);

    QVERIFY(applet->restoreState(line + '\n'));
    QStringList told;
    for (const QList<QVariant> &entry : std::as_const(log))
        told << entry.at(1).toString();
    QCOMPARE(told, error.isEmpty() ? QStringList() : QStringList{error});
    QCOMPARE(countVariable.value(), count);
    QCOMPARE(applet->label.text(), QByteArray("old"));
}

// A refused line's row says of its item only what the window shows: no
// value for an item or a field shown as "-", no number for a register wider
// than 32 bits, a number as its field shows it (not cut to 6 digits). A
// register line that would start an operation is taken with the operation
// idle, and told.
void TestAppletFramework::refusedLineTellsWhatTheWindowShows_data()
{
    QTest::addColumn<QStringList>("withheld");      // withheld items, or REGA's fields as "REGA[field]"
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("told");
    QTest::addColumn<QByteArray>("wide");           // WIDE afterwards, bits from bit 0

    const QByteArray wideBefore = QByteArray(40, '0').replace(0, 2, "11");
    QTest::newRow("withheld variable")
        << QStringList{"FREQ"} << QByteArray("FREQ:abc")
        << "Error LOAD: workspace line FREQ: \"abc\" is no number; skipped, the item keeps no value (it shows \"-\")"
        << wideBefore;
    QTest::newRow("withheld register")
        << QStringList{"REGA"} << QByteArray("REGA:0x100")
        << "Error LOAD: workspace line REGA: 0x100 is too large for the register's 8 bits; skipped, the register "
           "keeps no value (it shows \"-\")"
        << wideBefore;
    QTest::newRow("register with a withheld field")
        << QStringList{"REGA[HIGH]"} << QByteArray("REGA:zz")
        << "Error LOAD: workspace line REGA: \"zz\" is no number; skipped, the register keeps what it held "
           "(HIGH shows \"-\")"
        << wideBefore;
    QTest::newRow("register wider than 32 bits")
        << QStringList() << QByteArray("WIDE:0b12")
        << "Error LOAD: workspace line WIDE: \"0b12\" holds digits other than 0 and 1; skipped, the register "
           "keeps what it held (its 40 bits unchanged)"
        << wideBefore;
    QTest::newRow("every digit of a number")
        << QStringList() << QByteArray("FREQ:fast")
        << "Error LOAD: workspace line FREQ: \"fast\" is no number; skipped, the item keeps 1234.5678"
        << wideBefore;
    QTest::newRow("\"-\" for a field the item does not have")
        << QStringList() << QByteArray("REGA[NONE]:-")
        << "Error LOAD: workspace line REGA[NONE]: \"-\" for a field the item does not have; skipped" << wideBefore;
    QTest::newRow("\"-\" for no item") << QStringList() << QByteArray("OTHER:-")
                                        << "Error LOAD: workspace line OTHER: no item of that name; skipped"
                                        << wideBefore;
    QTest::newRow("\"-\" for a field never shown as \"-\"")
        << QStringList() << QByteArray("REGA[HIGH]:-")
        << "Error LOAD: workspace line REGA[HIGH]: \"-\" (no value) for an item the window always shows a value "
           "of; skipped, the register keeps 0x21"
        << wideBefore;
    QTest::newRow("blanks around an unknown name") << QStringList() << QByteArray("  NOPE  :1")
                                                   << "Error LOAD: workspace line NOPE: no item of that name; skipped"
                                                   << wideBefore;
    QByteArray idled = QByteArray(40, '1');
    idled[32] = '0';
    QTest::newRow("operation bit idled and told")
        << QStringList() << "WIDE:0b" + QByteArray(40, '1')
        << "Error LOAD: workspace line WIDE: OP 1 would start an operation of the chip, which a stored line never "
           "does; taken with it idle"
        << idled;
    QTest::newRow("operation bit idle: nothing told") << QStringList() << "WIDE:0b" + idled << QString() << idled;
}

void TestAppletFramework::refusedLineTellsWhatTheWindowShows()
{
    QFETCH(QStringList, withheld);
    QFETCH(QByteArray, line);
    QFETCH(QString, told);
    QFETCH(QByteArray, wide);
    Register wideRegister { QStringLiteral("LOWBITS[32];OP[1];TOP[7]"), QStringLiteral("WIDE") };
    QVERIFY(applet->addRegister(&wideRegister, 40));
    const auto unlist = qScopeGuard([this] {
        applet->removeParameter(QStringLiteral("WIDE"));
        applet->operationFields.clear();
    });
    wideRegister.setValue(QStringLiteral("LOWBITS"), 3);
    applet->operationFields = { QStringLiteral("OP") };
    applet->rega.setUInt(0x21, true);
    applet->freq.setValue(1234.5678);
    applet->slot_updateControls(QStringLiteral("FREQ"));
    for (const QString &name : std::as_const(withheld)) {
        if (name.startsWith(QLatin1String("REGA[")))
            applet->withheldRegaFields << name.mid(5).chopped(1);
        else
            applet->withheldItems << name;
    }
    QSignalSpy log(applet, &Applet::signal_log);

    QVERIFY(applet->restoreState(line + '\n'));
    QStringList rows;
    for (const QList<QVariant> &entry : std::as_const(log))
        rows << entry.at(1).toString();
    QCOMPARE(rows, told.isEmpty() ? QStringList() : QStringList{told});
    QCOMPARE(wideRegister.toBinary(true), wide);
    QCOMPARE(applet->rega.toUInt(), 0x21u);
    QCOMPARE(applet->freq.value(), 1234.5678);
}

// A refused line's row gives what the item keeps as its field shows it (a
// whole-number field shows 267 of 267.333...); where no field shows the
// model (no window built, or the user typing into the field) six
// significant digits of it, never every digit of the real number, and a
// whole-number item its whole number.
void TestAppletFramework::refusedLineGivesTheValueAsItsFieldShowsIt()
{
    Variable level { 267.33333333333337, QStringLiteral("LEVEL"), QStringLiteral("Level"), 0, 1000 };
    QVERIFY(applet->addVariable(&level));
    Variable count { 7, QStringLiteral("COUNT"), QStringLiteral("Count"), -10, 10 };
    QVERIFY(applet->addVariable(&count));
    auto *field = new CustomControls::LineEdit(applet);
    const auto unlist = qScopeGuard([this, &field] {
        delete field;
        applet->removeParameter(QStringLiteral("LEVEL"));
        applet->removeParameter(QStringLiteral("COUNT"));
    });
    const auto toldFor = [this](const QByteArray &line) {
        QSignalSpy log(applet, &Applet::signal_log);
        applet->restoreState(line + '\n');
        QStringList rows;
        for (const QList<QVariant> &entry : std::as_const(log))
            rows << entry.at(1).toString();
        return rows;
    };
    const QString head = QStringLiteral("Error LOAD: workspace line LEVEL: \"fast\" is no number; skipped, ");
    QCOMPARE(toldFor("LEVEL:fast"), QStringList{head + "the item keeps 267.333"});
    QCOMPARE(toldFor("COUNT:fast"),
             QStringList{"Error LOAD: workspace line COUNT: \"fast\" is no number; skipped, the item keeps 7"});

    field->setObjectName(QStringLiteral("leLEVEL"));
    applet->connectControl(field);
    applet->slot_updateControls(QStringLiteral("LEVEL"));
    QCOMPARE(field->text(), QStringLiteral("267"));
    QCOMPARE(toldFor("LEVEL:fast"), QStringList{head + "the item keeps 267"});
    QCOMPARE(toldFor("LEVEL:2000"),
             QStringList{"Error LOAD: workspace line LEVEL: \"2000\" is outside the item's limits, 0 to 1000; "
                         "skipped, the item keeps 267"});

    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("5"));
    QVERIFY(field->isModified());
    QCOMPARE(toldFor("LEVEL:fast"), QStringList{head + "the item keeps 267.333"});
    QCOMPARE(level.value(), 267.33333333333337);
}

// The applet's own code stores computed words as the register model does.
void TestAppletFramework::ownSetKeepsLowBits()
{
    applet->rega.setUInt(0, true);
    QVERIFY(applet->set(QStringLiteral("REGA[HIGH]"), 0x1Fu));
    QCOMPARE(applet->rega.toUInt(), 0xF0u);
}

// A reference that names no bit, range or field of the register (or a
// variable with a selector) reads nothing from the board and answers no
// value, not a 0 the item does not hold.
void TestAppletFramework::getOfWhatNamesNothingReadsNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("unknown item") << "NOPE";
    QTest::newRow("empty") << "";
    QTest::newRow("unknown field") << "REGA[NOPE]";
    QTest::newRow("bit outside") << "REGA[8]";
    QTest::newRow("range outside") << "REGA[9:0]";
    QTest::newRow("range, one number") << "REGA[3:]";
    QTest::newRow("negative bit") << "REGA[-1]";
    QTest::newRow("unclosed bracket") << "REGA[3";
    QTest::newRow("variable with a selector") << "FREQ[0]";
}

void TestAppletFramework::getOfWhatNamesNothingReadsNothing()
{
    QFETCH(QString, name);
    QVERIFY(!applet->get(name).isValid());
    QVERIFY(applet->syncCalls.isEmpty());
}

void TestAppletFramework::setFromWorkerRefreshesInGuiThread()
{
    // The raw SPI tool is driven from worker threads while the GUI waits.
    applet->resume();
    applet->syncCalls.clear();
    bool taken = false;
    QThread *worker = QThread::create([&] {
        taken = applet->set(QStringLiteral("FREQ"), 321.0)
                && applet->set(QStringLiteral("REGA"), 0x3C);
    });
    worker->start();
    QVERIFY(worker->wait(5000));
    QVERIFY(taken);
    // The control follows once the GUI thread runs its queue.
    QTRY_COMPARE(ui->leFREQ->shown(), QStringLiteral("321"));
    QTRY_COMPARE(ui->leREGA_7_0->shown(), QStringLiteral("60"));
    // Every write ran inside set(), in the worker, once a change: none comes
    // late from the GUI.
    QCOMPARE(countSyncs(*applet, 0, QStringLiteral("FREQ")), 1);
    QCOMPARE(countSyncs(*applet, 0, QStringLiteral("REGA")), 1);
    for (const auto &call : applet->syncCalls)
        QCOMPARE(call.thread, worker);
    delete worker;
}

void TestAppletFramework::readAllAndWriteAll()
{
    QSignalSpy log(applet, &Applet::signal_log);

    QVERIFY(applet->readAll(QStringLiteral("all")));
    QCOMPARE(applet->syncCalls.size(), 4);     // one by one, not "*"
    for (const auto &call : applet->syncCalls)
        QVERIFY(call.direction == 1 && call.name != QLatin1String("*"));

    // Read-only items are skipped; unknown names still go to sync.
    applet->syncCalls.clear();
    QVERIFY(applet->writeAll(QStringLiteral("STATUS;FREQ;NOPE")));
    QCOMPARE(applet->syncCalls.size(), 2);
    QCOMPARE(countSyncs(*applet, 0, QStringLiteral("NOPE")), 1);

    // A failure outside a user's action is logged, not boxed.
    applet->failing = {QStringLiteral("FREQ")};
    QVERIFY(!applet->writeAll(QStringLiteral("FREQ;REGA")));
    QCOMPARE(log.count(), 1);
    QCOMPARE(log.first().at(0).toInt(), -1);
    QCOMPARE(log.first().at(1).toString(), QStringLiteral("TestApplet Parameter FREQ fail to write"));

    // "all" inside a list runs everything again; only the first item counts.
    applet->syncCalls.clear();
    QVERIFY(applet->readAll(QStringLiteral("REGA;all")));
    QCOMPARE(applet->syncCalls.size(), 5);
}

void TestAppletFramework::saveStateFormat()
{
    applet->rega.setUInt(3, true);
    applet->freq.setValue(1000.0);
    applet->label.setValue(QByteArray("a:b"));
    const QByteArray state = applet->saveState();
    const QList<QByteArray> lines = state.split('\n');
    QVERIFY(state.endsWith('\n'));
    QVERIFY(lines.contains("REGA:0b11000000"));
    QVERIFY(lines.contains("FREQ:1000.000000"));
    // Read-only as a whole: stored as the window shows it, a load passes
    // it over.
    QVERIFY(lines.contains("STATUS:0b" + applet->status.toBinary(true)));
    QVERIFY(lines.contains("LABEL:sa%3Ab"));
}

void TestAppletFramework::stateRoundTrip()
{
    applet->rega.setUInt(0x96, true);
    applet->freq.setValue(12.345678);
    applet->status.setUInt(0x5, true);
    applet->label.setValue(QByteArray("line one\nkey: value %"));
    const QByteArray state = applet->saveState();

    TestApplet other;
    QVERIFY(other.setup());
    QVERIFY(other.restoreState(state));
    QCOMPARE(other.rega.toUInt(), 0x96u);
    QCOMPARE(other.freq.value(), 12.345678);
    QCOMPARE(other.label.text(), QByteArray("line one\nkey: value %"));
    // A read-only register's empty value is no value: left alone.
    QCOMPARE(other.status.toUInt(), 0u);
    // Every control shows the restored state.
    QCOMPARE(other.ui->leREGA_7_0->shown(), QStringLiteral("150"));
    QCOMPARE(other.ui->leFREQ->shown(), QStringLiteral("12.345678"));
}

void TestAppletFramework::restoreStateReads_data()
{
    QTest::addColumn<QByteArray>("state");
    QTest::addColumn<uint>("rega");
    QTest::addColumn<double>("freq");
    // The log's error lines, one for each line the restore did not take.
    QTest::addColumn<QStringList>("errors");

    // REGA (8 bits) starts at 0xF0, FREQ (1 to 60000) at 1000.
    const QString skipped = QStringLiteral("; skipped");
    const QString regaKeeps = QStringLiteral("; skipped, the register keeps 0xf0");
    const QString freqKeeps = QStringLiteral("; skipped, the item keeps 1000");
    const auto refused = [](const char *line, const char *why, const QString &keeps) {
        return QStringList{QStringLiteral("Error LOAD: workspace line %1: %2").arg(QLatin1String(line), QLatin1String(why))
                           + keeps};
    };
    QTest::newRow("0b sets bit 0 only") << QByteArray("REGA:0b1") << 0xF1u << 1000.0 << QStringList();
    QTest::newRow("0b first digit is bit 0") << QByteArray("REGA:0b0011") << 0xFCu << 1000.0 << QStringList();
    QTest::newRow("0x whole register") << QByteArray("REGA:0x1") << 0x01u << 1000.0 << QStringList();
    QTest::newRow("decimal") << QByteArray("REGA:1") << 0x01u << 1000.0 << QStringList();
    QTest::newRow("decimal with an exponent") << QByteArray("REGA:1e1") << 0x0Au << 1000.0 << QStringList();
    QTest::newRow("negative zero") << QByteArray("REGA:-0") << 0x00u << 1000.0 << QStringList();
    QTest::newRow("CR LF lines") << QByteArray("REGA:0x2a\r\nFREQ:7.5\r\n") << 0x2Au << 7.5 << QStringList();
    QTest::newRow("variable real") << QByteArray("FREQ:250.125000") << 0xF0u << 250.125 << QStringList();
    QTest::newRow("blank lines pass") << QByteArray("\n  \nFREQ:5\n\n") << 0xF0u << 5.0 << QStringList();
    QTest::newRow("no colon skipped") << QByteArray("REGA 0x1\nFREQ:5") << 0xF0u << 5.0
                                      << refused("REGA 0x1", "no \"name:value\" line", skipped);
    QTest::newRow("two colons skipped") << QByteArray("REGA:0x1:2") << 0xF0u << 1000.0
                                        << refused("REGA:0x1:2", "no \"name:value\" line", skipped);
    QTest::newRow("unknown name skipped") << QByteArray("OTHER:0x1") << 0xF0u << 1000.0
                                          << refused("OTHER", "no item of that name", skipped);
    QTest::newRow("not a number skipped")
        << QByteArray("REGA:zz\nFREQ:fast") << 0xF0u << 1000.0
        << refused("REGA", "\"zz\" is no number", regaKeeps) + refused("FREQ", "\"fast\" is no number", freqKeeps);
    QTest::newRow("negative decimal is a number outside")
        << QByteArray("REGA:-5\nFREQ:-5") << 0xF0u << 1000.0
        << refused("REGA", "\"-5\" is outside the register's limits, 0 to 0xff", regaKeeps)
               + refused("FREQ", "\"-5\" is outside the item's limits, 1 to 60000", freqKeeps);
    QTest::newRow("fraction for a register") << QByteArray("REGA:1.5") << 0xF0u << 1000.0
                                             << refused("REGA", "\"1.5\" is not a whole number, and the register "
                                                                "holds whole numbers only", regaKeeps);
    QTest::newRow("bad bits skipped") << QByteArray("REGA:0b12") << 0xF0u << 1000.0
                                      << refused("REGA", "\"0b12\" holds digits other than 0 and 1", regaKeeps);
    QTest::newRow("0x too wide skipped") << QByteArray("REGA:0x100") << 0xF0u << 1000.0
                                         << refused("REGA", "0x100 is too large for the register's 8 bits", regaKeeps);
    QTest::newRow("decimal too wide skipped")
        << QByteArray("REGA:4294967297") << 0xF0u << 1000.0
        << refused("REGA", "4294967297 is too large for the register's 8 bits", regaKeeps);
    QTest::newRow("bits beyond the width skipped") << QByteArray("REGA:0b000000001") << 0xF0u << 1000.0
                                                   << refused("REGA", "9 bits where the register has 8", regaKeeps);
    QTest::newRow("variable out of range skipped")
        << QByteArray("FREQ:70000") << 0xF0u << 1000.0
        << refused("FREQ", "\"70000\" is outside the item's limits, 1 to 60000", freqKeeps);
    QTest::newRow("text for a number variable") << QByteArray("FREQ:s12") << 0xF0u << 1000.0
                                                << refused("FREQ", "\"s12\" is no number", freqKeeps);
    // A read-only register's empty line holds nothing to take.
    QTest::newRow("read-only register passes") << QByteArray("STATUS:\nSTATUS:0x3") << 0xF0u << 1000.0 << QStringList();
    QTest::newRow("empty text") << QByteArray() << 0xF0u << 1000.0 << QStringList();
}

void TestAppletFramework::restoreStateReads()
{
    QFETCH(QByteArray, state);
    QFETCH(uint, rega);
    QFETCH(double, freq);
    QFETCH(QStringList, errors);
    applet->rega.setUInt(0xF0, true);
    ui->leREGA_7_0->QLineEdit::setText(QStringLiteral("stale"));
    QSignalSpy log(applet, &Applet::signal_log);
    QVERIFY(applet->restoreState(state));
    QStringList told;
    for (const QList<QVariant> &line : std::as_const(log)) {
        if (line.at(0).toInt() < 0)
            told << line.at(1).toString();
    }
    // Each line keeps the "Error LOAD" head the log and scripts look for.
    QCOMPARE(told, errors);
    QCOMPARE(applet->rega.toUInt(), rega);
    QCOMPARE(applet->freq.value(), freq);
    QCOMPARE(ui->leREGA_7_0->shown(), QString::number(rega));
}

// Each restored line is a change of its item, as a set is: while the applet
// is active it reaches the board; a line that is skipped reaches nothing.
// While inactive only the model and the controls change.
void TestAppletFramework::restoreChangesEachItemLikeASet()
{
    const QByteArray state = "REGA:0b1010\nFREQ:5\nLABEL:sx\nSTATUS:\nREGA:0x100\n";
    QSignalSpy changed(applet, qOverload<>(&Applet::signal_RegisterChanged));
    QVERIFY(applet->restoreState(state));
    QCOMPARE(applet->rega.toUInt(), 0x5u);
    QVERIFY(applet->syncCalls.isEmpty());
    QCOMPARE(changed.count(), 3);

    applet->rega.setUInt(0, true);
    applet->freq.setValue(1000.0);
    applet->label.setValue(QByteArray());
    applet->resume();
    applet->syncCalls.clear();
    QVERIFY(applet->restoreState(state));
    QCOMPARE(applet->rega.toUInt(), 0x5u);
    QCOMPARE(applet->freq.value(), 5.0);
    QCOMPARE(applet->label.text(), QByteArray("x"));
    // One write a restored line.
    QStringList synced;
    for (const auto &call : applet->syncCalls) {
        QCOMPARE(call.direction, 0);
        synced.append(call.name);
    }
    QCOMPARE(synced, QStringList({QStringLiteral("REGA"), QStringLiteral("FREQ"), QStringLiteral("LABEL")}));
    QCOMPARE(ui->leREGA_7_0->shown(), QStringLiteral("5"));
}

// What the window withholds is stored with no value: an item as "name:-",
// a register's withheld field right after the register's line as
// "name[field]:-". Restored, such a line writes nothing and reaches no
// board; once every value is in, the applet is told the item is withheld,
// and its controls follow.
// A value line is taken and told as given, also for an item withheld now
// (a state saved before items were stored as withheld holds a value for
// each); a "-" of a name or field of nothing is skipped and told.
void TestAppletFramework::withheldItemsAreStoredWithheld()
{
    applet->rega.setUInt(3, true);
    applet->freq.setValue(1234.0);
    applet->withheldItems = { QStringLiteral("FREQ") };
    applet->withheldRegaFields = { QStringLiteral("HIGH") };
    const QByteArray state = applet->saveState();
    const QList<QByteArray> lines = state.split('\n');
    QVERIFY(lines.contains("FREQ:-"));
    QVERIFY(!state.contains("1234"));
    const qsizetype rega = lines.indexOf("REGA:0b11000000");
    QVERIFY(rega >= 0);
    QCOMPARE(lines.value(rega + 1), QByteArray("REGA[HIGH]:-"));

    applet->freq.setValue(5.0);
    applet->resume();
    applet->syncCalls.clear();
    QSignalSpy changed(applet, qOverload<>(&Applet::signal_RegisterChanged));
    QSignalSpy log(applet, &Applet::signal_log);
    QVERIFY(applet->restoreState("FREQ:-\nREGA:0x12\nREGA[HIGH]:-\nREGA[NONE]:-\nOTHER:-\n"));
    QCOMPARE(log.size(), 2);
    QCOMPARE(applet->freq.value(), 5.0);
    QCOMPARE(applet->rega.toUInt(), 0x12u);
    using Told = QList<QPair<QString, bool>>;
    QCOMPARE(applet->restoredItems, (Told { { "REGA", false }, { "FREQ", true }, { "REGA[HIGH]", true } }));
    QCOMPARE(applet->syncCalls.size(), 1);
    QCOMPARE(applet->syncCalls.first().name, QStringLiteral("REGA"));
    QCOMPARE(changed.count(), 3);

    applet->restoredItems.clear();
    QVERIFY(applet->restoreState("FREQ:250.000000\n"));
    QCOMPARE(applet->freq.value(), 250.0);
    QCOMPARE(applet->restoredItems, (Told { { "FREQ", false } }));
}

// A register file's line is a write of its register item, as a restored
// state's is: the bits go in, bit 0 first, the write is told once and the
// control shows it, and nothing is synced to the board. A name of no
// register item loads nothing.
void TestAppletFramework::registerFileLineIsAWrite()
{
    applet->rega.setUInt(0x80, true);
    applet->resume();
    applet->syncCalls.clear();
    applet->writtenItems.clear();
    const QString file = QStringLiteral("t.101");
    QCOMPARE(applet->loadRegisterLine({ QStringLiteral("REGA"), "10100001" }, file), Applet::FileLine::Taken);
    QCOMPARE(applet->rega.toUInt(), 0x85u);
    QCOMPARE(applet->writtenItems, QStringList { QStringLiteral("REGA") });
    QCOMPARE(applet->ui->leREGA_7_0->shown(), QStringLiteral("133"));
    QVERIFY(applet->syncCalls.isEmpty());
    QCOMPARE(applet->loadRegisterLine({ QStringLiteral("FREQ"), "1" }, file), Applet::FileLine::Refused);
    QCOMPARE(applet->loadRegisterLine({ QStringLiteral("NOSUCH"), "1" }, file), Applet::FileLine::Refused);
    QCOMPARE(applet->writtenItems, QStringList { QStringLiteral("REGA") });
}

// A sub-window made when first shown: until then the applet has its menu
// action and no container; the first show makes it once and hands it to be
// placed, and from then on it is the applet's one window.
void TestAppletFramework::deferredSubWindow()
{
    QMdiArea area;
    const auto keepApplet = qScopeGuard([this] { applet->setParent(nullptr); });
    int placed = 0;
    applet->deferSubWindow([&](QMdiSubWindow *sub) {
        ++placed;
        area.addSubWindow(sub);
    });
    QCOMPARE(applet->windowMode(), int(Applet::SubWindow));
    QVERIFY(!applet->container());
    QAction *act = applet->action();
    QVERIFY(act && act->isCheckable());
    QCOMPARE(act->text(), QStringLiteral("Test Board"));
    applet->hideWindow();
    QVERIFY(!applet->container() && !act->isChecked());
    const QRect willBe = applet->windowPlace();
    QVERIFY(!willBe.isEmpty());

    act->setEnabled(true);
    act->trigger();
    auto *box = qobject_cast<QMdiSubWindow *>(applet->container());
    QVERIFY(box);
    QCOMPARE(placed, 1);
    QCOMPARE(box->mdiArea(), &area);
    QVERIFY(!box->isHidden());
    QCOMPARE(box->geometry(), willBe);
    QCOMPARE(applet->windowPlace(), box->geometry());

    act->trigger();
    QVERIFY(box->isHidden());
    QVERIFY(!box->close());
    applet->showWindow();
    QCOMPARE(applet->ensureContainer(), box);
    QCOMPARE(placed, 1);
    QVERIFY(!box->isHidden() && act->isChecked());
    QVERIFY(!box->close());
    QVERIFY(box->isHidden() && !act->isChecked());
}

void TestAppletFramework::subWindowContainerAndAction()
{
    QWidget *box = applet->createContainer(Applet::SubWindow, nullptr);
    QVERIFY(qobject_cast<QMdiSubWindow *>(box));
    QCOMPARE(applet->createContainer(Applet::SubWindow, nullptr), box);
    QCOMPARE(applet->container(), box);
    QVERIFY(!box->isVisible());

    QAction *act = applet->action();
    QVERIFY(act->isCheckable());
    QCOMPARE(act->text(), QStringLiteral("Test Board"));
    QCOMPARE(act->whatsThis(), QStringLiteral("TestApplet"));
    QVERIFY(!act->isEnabled());      // disabled by set-up until resumed

    act->setEnabled(true);
    act->trigger();                  // checks and shows
    QVERIFY(act->isChecked());
    QVERIFY(box->isVisible());

    // Closing only hides; the applet lives on.
    QVERIFY(!box->close());
    QVERIFY(!box->isVisible());
    QVERIFY(!act->isChecked());

    applet->showWindow();
    QVERIFY(box->isVisible() && act->isChecked());
    applet->hideWindow();
    QVERIFY(!box->isVisible() && !act->isChecked());

    QVERIFY(!applet->createContainer(2, nullptr));
    QCOMPARE(applet->windowMode(), 2);
    QVERIFY(!applet->container());
    applet->setParent(nullptr);
    delete box;
}

void TestAppletFramework::dockContainerActionFollowsVisibility()
{
    TestApplet docked;
    QWidget *box = docked.createContainer(Applet::DockWidget, nullptr);
    auto *dock = qobject_cast<QDockWidget *>(box);
    QVERIFY(dock);
    QCOMPARE(docked.action(), dock->toggleViewAction());
    dock->show();
    QVERIFY(docked.action()->isChecked());
    dock->hide();
    QVERIFY(!docked.action()->isChecked());
    docked.setParent(nullptr);
    delete dock;
}

void TestAppletFramework::shortcutAndName()
{
    applet->assignShortcut(3);
    QCOMPARE(applet->shortcut(), int('3'));
    QCOMPARE(applet->windowTitle(), QStringLiteral("(Ctrl+3) Test Board"));
    applet->assignShortcut(10);
    QCOMPARE(applet->shortcut(), int(':'));

    applet->setName(QStringLiteral("Buck 1"));
    QCOMPARE(applet->objectName(), QStringLiteral("Buck 1"));
    QCOMPARE(applet->windowTitle(), QStringLiteral("Buck 1"));
    QCOMPARE(applet->action()->text(), QStringLiteral("Buck 1"));
}

void TestAppletFramework::resumeAndSuspend()
{
    QSignalSpy log(applet, &Applet::signal_log);
    applet->resume();
    QVERIFY(applet->isActive());
    QVERIFY(applet->action()->isEnabled());
    QCOMPARE(applet->refreshCalls, 1);
    applet->suspend();
    QVERIFY(!applet->isActive());
    QVERIFY(!applet->action()->isEnabled());
    QCOMPARE(applet->closeCalls, 1);
    QCOMPARE(log.count(), 2);
    QCOMPARE(log.at(0).at(0).toInt(), 0);
    QCOMPARE(log.at(0).at(1).toString(), QStringLiteral("Test Board has been resumed"));
    QCOMPARE(log.at(1).at(1).toString(), QStringLiteral("Test Board has been suspended"));
}

// In its window the form sits in a scroll area: a click on a bare spot of
// the form, then F1, still reaches the applet.
void TestAppletFramework::f1InItsWindowOpensHelp()
{
    int made = 0;
    auto *panel = new QWidget;
    Applet::setHelpPanelProvider([&](Applet *owner, QWidget *) {
        made += owner == applet;
        return panel;
    });
    QMdiArea area;
    auto *sub = qobject_cast<QMdiSubWindow *>(applet->createContainer(Applet::SubWindow, nullptr));
    QVERIFY(sub);
    area.addSubWindow(sub);
    area.resize(900, 700);
    area.show();
    sub->show();
    QVERIFY(QTest::qWaitForWindowActive(&area));
    area.setActiveSubWindow(sub);
    QTest::mouseClick(applet, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    QWidget *focused = QApplication::focusWidget();
    QVERIFY(focused);
    QTest::keyClick(focused, Qt::Key_F1);
    QCOMPARE(made, 1);
    QVERIFY(panel->isVisible());
    delete applet;
    applet = nullptr;
}

void TestAppletFramework::f1OpensHelp_data()
{
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("calls");
    QTest::newRow("F1") << int(Qt::NoModifier) << 2;
    QTest::newRow("Shift+F1") << int(Qt::ShiftModifier) << 0;
    QTest::newRow("Ctrl+F1") << int(Qt::ControlModifier) << 0;
    QTest::newRow("Alt+F1") << int(Qt::AltModifier) << 0;
}

void TestAppletFramework::f1OpensHelp()
{
    QFETCH(int, modifiers);
    QFETCH(int, calls);
    int made = 0;
    QList<QWidget *> existing;
    auto *panel = new QWidget;
    QPointer<QWidget> panelGuard(panel);
    Applet::setHelpPanelProvider([&](Applet *owner, QWidget *old) {
        existing.append(old);
        made += owner == applet;
        return panel;
    });
    QTest::keyClick(applet, Qt::Key_F1, Qt::KeyboardModifiers(modifiers));
    QTest::keyClick(applet, Qt::Key_F1, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(made, calls);
    if (calls) {
        // The panel is made once and reused, and goes with its applet.
        QVERIFY(!existing.at(0));
        QCOMPARE(existing.at(1), panel);
        QVERIFY(panel->isVisible());
        QCOMPARE(applet->helpPanelWidget(), panel);
        delete applet;
        applet = nullptr;
        QVERIFY(!panelGuard);
    } else {
        delete panel;
    }
}

void TestAppletFramework::functionsInCodeOrder()
{
    QVariant none;
    applet->run(QStringLiteral("anything"), none);
    QCOMPARE(applet->functions(), QStringList({QStringLiteral("DoThing"), QStringLiteral("abort")}));
}

void TestAppletFramework::vbScriptSnippets()
{
    std::unique_ptr<QMimeData> mime(Applet::vbScriptMimeData("ReadCRALL", "1"));
    QCOMPARE(mime->data(QStringLiteral("VBScript Init Object")),
             QByteArray("Set @Lumatrix = GetObject(,\"Lumatrix.Rozud\") "));
    QCOMPARE(mime->data(QStringLiteral("VBScript Set Data")),
             QByteArray("call @Lumatrix.run(\"ReadCRALL\", \"1\" ) "));
    QCOMPARE(mime->data(QStringLiteral("VBScript Clean-up")), QByteArray("Set @Lumatrix = Nothing "));
    QCOMPARE(mime->text(), QStringLiteral("ReadCRALL #Lumatrix: run"));

    // A quote cannot end the script's string early.
    std::unique_ptr<QMimeData> quoted(Applet::vbScriptMimeData("Run", "a\"b"));
    QCOMPARE(quoted->data(QStringLiteral("VBScript Set Data")),
             QByteArray("call @Lumatrix.run(\"Run\", \"a\"\"b\" ) "));
}

void TestAppletFramework::registryGrowsAndRefusesNull()
{
    AppletRegistry registry;
    QList<TestApplet *> made;
    for (int i = 0; i < 120; ++i) {
        made.append(new TestApplet);
        QCOMPARE(registry.append(made.last()), i);
    }
    QCOMPARE(registry.count(), 120);
    QTest::ignoreMessage(QtWarningMsg, "appletRegistry: refused to register a null applet");
    QCOMPARE(registry.append(nullptr), -1);
    QCOMPARE(registry.count(), 120);
    QCOMPARE(registry.at(119), made.last());
    QVERIFY(!registry.at(120));
    QVERIFY(!registry.at(-1));

    // A deleted applet leaves an empty slot, never a dangling pointer.
    delete made.takeAt(5);
    QVERIFY(!registry.at(5));
    registry.deleteAll();
    QCOMPARE(registry.count(), 0);
}

QTEST_MAIN(TestAppletFramework)
#include "tst_applet.moc"
