// The running program end to end: MainApp::init and start as main() runs
// them, the simulated board on a pseudo-terminal, a real QLocalSocket client
// on the pipe, and the shut-down at the end. One program per process, so the
// test functions run in order and build on each other.
#include <QtTest>
#include <QAccessible>

#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QFileDialog>
#include <QLineEdit>
#include <QLocalSocket>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolButton>
#include <sys/stat.h>

#include "app/DialogCheckBoxes.h"
#include "app/MainApp.h"
#include "applet/ApplicationFont.h"
#include "app/MainWindow.h"
#include "app/MdiArea.h"
#include "applet/AppletRegistry.h"
#include "applet/Logs.h"
#include "applet/ChipApplets.h"
#include "tools/SpiRaw.h"
#include "board/ControlBoard.h"
#include "controls/AccessibleToggle.h"
#include "controls/HtmlListBox.h"
#include "controls/MySwitch.h"
#include "model/Register.h"
#include "model/Variable.h"
#include "tests/support/FormCheck.h"
#include "tests/support/SimulatedBoard.h"
#include "tests/support/BoxDriving.h"
#include "tests/support/PipeRequest.h"

namespace {

// A window is made when it is first shown: none yet is a shut one.
bool windowOpen(const Applet *applet)
{
    const QWidget *box = applet->container();
    return box && box->isVisible();
}

// A chip applet as the board page makes them: the device key on it, the two
// channel fields, a register and a variable; it counts its board syncs. Its
// title names no chip family: chip applets are known by their key.
class TestChip : public Applet
{
    Q_OBJECT
public:
    TestChip(const QString &name, const QString &spiChannel, const QString &eepromChannel)
    {
        setObjectName(name);
        setWindowTitle(name + QStringLiteral(" L999"));
        ChipApplets::setKey(this, QStringLiteral("KXL40999"), 0);
        auto *spi = new QLineEdit(spiChannel, this);
        spi->setObjectName(QStringLiteral("leSPIChannel"));
        auto *eeprom = new QLineEdit(eepromChannel, this);
        eeprom->setObjectName(QStringLiteral("leEEPROMChannel"));
    }
    bool init() override
    {
        addRegister(&reg, 16);
        addVariable(&freq);
        return true;
    }
    QVariant run(const QString &, QVariant &) override { return true; }
    bool sync(int, const QString &) override
    {
        ++syncs;
        return true;
    }
    // The item named here shows "-" (none by default).
    bool withholds(const QString &key) const override { return key == withheld; }

    Register reg{QStringLiteral("LOW[8]#Low byte;HIGH[8]#High byte"), QStringLiteral("REG01L999")};
    Variable freq{1000.0, QStringLiteral("FREQ1L999"), QStringLiteral("Frequency"), 1, 60000};
    int syncs = 0;
    QString withheld;
};

// Closes every modal box that opens while it lives and keeps their texts.
class BoxCloser : public QObject
{
public:
    BoxCloser()
    {
        connect(&timer, &QTimer::timeout, this, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                texts.append(box->text());
                box->done(QMessageBox::Ok);
            }
        });
        timer.start(20);
    }
    QStringList texts;
    QTimer timer;
};

QStringList logLines()
{
    QStringList lines;
    if (Logs *logs = MainApp::instance()->logs()) {
        for (int i = 0; i < logs->list()->count(); ++i)
            lines.append(logs->list()->itemText(i));
    }
    return lines;
}

bool logged(const QString &text)
{
    for (const QString &line : logLines()) {
        if (line.contains(text))
            return true;
    }
    return false;
}

} // namespace

class TestShell : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void startUpOrder();
    void mainWindowAtStart();
    void mainWindowTextsFit();
    void logBeforeConnecting();
    void activityLedGoesDark();
    void ctrlDigitWhileDisconnected();
    void connectFromPortBox();
    void ctrlDigitOpensApplet();
    void restoreLast();
    void pipeWhileConnected();
    void inactiveChipAppletRefused();
    void logBoxShowsTraffic();
    void workspaceRoundTrip();
    void workspaceWhatNoWindowTakesIsTold_data();
    void workspaceWhatNoWindowTakesIsTold();
    void workspaceForAnUnboundChipWindow();
    void workspaceBlockWithoutItsClosingBrace_data();
    void workspaceBlockWithoutItsClosingBrace();
    void workspaceSaveAsksAgainAfterNo();
    void disconnectFromButton();
    void pipeOpenAndClose();
    void screenReaderConnectsAndDisconnects();
    void mockupFromPortBox();
    void shutdownThroughPipe();

private:
    MainApp *app = nullptr;
    MainWindow *window = nullptr;
    QTemporaryDir temp;
    QString work;
    QString files;
    SimulatedBoard board;
    TestChip *bound = nullptr;
    TestChip *unbound = nullptr;
};

void TestShell::initTestCase()
{
    QVERIFY(temp.isValid());
    // The pipe's socket, the program's files and the workspaces all stay in
    // the test's own directory.
    const QString sockets = temp.filePath(QStringLiteral("sockets"));
    files = temp.filePath(QStringLiteral("files"));
    work = temp.filePath(QStringLiteral("work"));
    QVERIFY(QDir().mkpath(sockets) && QDir().mkpath(files) && QDir().mkpath(work));
    qputenv("TMPDIR", QFile::encodeName(sockets));
    QVERIFY(QDir::setCurrent(work));
    QFile bench(work + QStringLiteral("/lab.bench"));
    QVERIFY(bench.open(QIODevice::WriteOnly));
    bench.close();

    QVERIFY(board.start());
    ApplicationFont::install();
    CustomControls::installAccessibleToggles();
    app = MainApp::instance();
    app->setFileDirectory(files);
    QVERIFY(app->init());
    app->start();
    window = app->mainWindow();
    QVERIFY(window);

    // Chip applets come from the board page; two stand-ins here, one bound
    // to a position (SPI 3, EEPROM 1) and one bound to none.
    bound = new TestChip(QStringLiteral("ChipBound"), QStringLiteral("3"), QStringLiteral("1"));
    unbound = new TestChip(QStringLiteral("ChipUnbound"), QStringLiteral("0"), QStringLiteral("0x1"));
    int number = 6;
    for (TestChip *chip : {bound, unbound}) {
        appletRegistry.append(chip);
        QVERIFY(chip->setup());
        chip->assignShortcut(number++);
        window->addApplet(MainWindow::MenuApplication, chip, true);
    }
}

void TestShell::startUpOrder()
{
    const QStringList names = {"Logs", "EEPROMConfig", "SpiRaw", "SpiRaw4B", "SpiEEPROM",
                               "DevicesDlg", "MainForm"};
    const QStringList titles = {"Logs",
                                "(Ctrl+0) External EEPROM Device configuration",
                                "(Ctrl+1) SPI Raw",
                                "(Ctrl+2) SPI Raw 4B",
                                "(Ctrl+3) External SPI EEPROM",
                                "(Ctrl+4) Add custom device",
                                "(Ctrl+5) SPI Lumatrix EVK Board"};
    for (int i = 0; i < names.size(); ++i) {
        Applet *applet = appletRegistry.at(i);
        QVERIFY(applet);
        QCOMPARE(applet->objectName(), names.at(i));
        QCOMPARE(applet->windowTitle(), titles.at(i));
        QCOMPARE(applet->shortcut(), i == 0 ? 0 : '0' + i - 1);
        QVERIFY(!applet->isActive());
        QCOMPARE(applet->windowMode(), i == 0 ? int(Applet::DockWidget) : int(Applet::SubWindow));
    }
    QCOMPARE(logsApplet.data(), appletRegistry.at(0));
    QCOMPARE(static_cast<Applet *>(spiRawApplet.data()), appletRegistry.at(2));
    // Nothing is written before shut-down.
    QVERIFY(!QFile::exists(app->optionsFile()));
    QCOMPARE(app->option(QStringLiteral("python_path")).toString(), QStringLiteral("python3"));
    QCOMPARE(app->option(QStringLiteral("updater_path")).toString(), QString());
}

void TestShell::mainWindowAtStart()
{
    QVERIFY(window->isVisible());
    // Without a window-state file read, the window opens maximised: all of
    // the screen's available area is the window's (the small test screen is
    // narrower than the window's least width).
    QVERIFY(window->isMaximized());
    QVERIFY(window->frameGeometry().contains(window->screen()->availableGeometry()));
    QVERIFY(window->windowTitle().startsWith(QStringLiteral("Corvane Lumatrix EVK <<< Lumatrix >>> ")));
    QStringList menus;
    for (QAction *action : window->menuBar()->actions())
        menus.append(action->text());
    QCOMPARE(menus, QStringList({"&Service", "&Application", "&Project", "&Config"}));
    QVERIFY(!window->getMenuApp()->isEnabled());

    // "&Application": every sub-window applet in registry order.
    QStringList entries;
    for (QAction *action : window->getMenuApp()->actions())
        entries.append(action->text());
    QCOMPARE(entries.size(), appletRegistry.count() - 1);
    QCOMPARE(entries.first(), QStringLiteral("(Ctrl+0) External EEPROM Device configuration"));
    QCOMPARE(entries.at(5), QStringLiteral("(Ctrl+5) SPI Lumatrix EVK Board"));
    // The log is a dock on the right with its entry in "&Project".
    auto *dock = qobject_cast<QDockWidget *>(logsApplet->container());
    QVERIFY(dock);
    QCOMPARE(window->dockWidgetArea(dock), Qt::RightDockWidgetArea);
    QVERIFY(window->menu(MainWindow::MenuProject)->actions().contains(logsApplet->action()));
    // "&Config": save, load, separator, then the workspaces of the directory.
    const QList<QAction *> config = window->configMenu()->actions();
    QCOMPARE(config.size(), 4);
    QCOMPARE(config.at(3)->text(), QStringLiteral("lab"));

    QCOMPARE(window->connectButton()->text(), QStringLiteral("Connect"));
    QVERIFY(!window->connectButton()->isChecked());
    QVERIFY(window->portBox()->isEnabled() && window->portBox()->isEditable());
    // The ports are looked at while the program already runs.
    QTRY_VERIFY(window->portBox()->count() >= 2);
    const int ports = window->portBox()->count();
    QCOMPARE(window->portBox()->itemText(ports - 2), QStringLiteral("mockup"));
    QCOMPARE(window->portBox()->itemText(ports - 1), QStringLiteral("script"));
    QCOMPARE(window->connectionLed()->currentState(), 0);
    QCOMPARE(window->rxLed()->currentState(), 0);
    QCOMPARE(window->txLed()->currentState(), 0);
    QVERIFY(!window->logBox()->isChecked());
}

// The main window, its status bar and the log dock beside the work area.
void TestShell::mainWindowTextsFit()
{
    if (const QString missing = FormCheck::fontMissing(); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    QCOMPARE(FormCheck::clippedTexts(*window), QStringList());
    window->setStatusText(QStringLiteral("FW: Lumatrix CVmcu v2.10 (Dec 3 2024)"));
    QCOMPARE(FormCheck::clippedTexts(*window), QStringList());
    window->setStatusText(QString());
}

// "Project > Logs" works before any board is connected, and the dock opens
// wide enough for a typical line.
void TestShell::logBeforeConnecting()
{
    QVERIFY(!app->isConnected());
    QAction *entry = logsApplet->action();
    QVERIFY(entry->isEnabled());
    auto *dock = qobject_cast<QDockWidget *>(logsApplet->container());
    QVERIFY(!dock->isVisible());
    entry->trigger();
    QTRY_VERIFY(dock->isVisible());
    const QString typical = QStringLiteral("C(-1) [15.12.2026 08:25:34] Error SET:SpiBuck552_0.REG01L552");
    QVERIFY2(logsApplet->list()->viewport()->width() >= logsApplet->fontMetrics().horizontalAdvance(typical),
             qPrintable(QString::number(logsApplet->list()->viewport()->width())));
    entry->trigger();
    QTRY_VERIFY(!dock->isVisible());
}

void TestShell::activityLedGoesDark()
{
    emit app->board()->signal_rx();
    emit app->board()->signal_tx();
    QCOMPARE(window->rxLed()->currentState(), 1);
    QCOMPARE(window->txLed()->currentState(), 1);
    QElapsedTimer clock;
    clock.start();
    QTRY_COMPARE_WITH_TIMEOUT(window->rxLed()->currentState() + window->txLed()->currentState(), 0, 1000);
    QVERIFY(clock.elapsed() <= 350);
}

// Ctrl+digit while disconnected: one box per key press, however far the
// press travels up the parents of the focus widget.
void TestShell::ctrlDigitWhileDisconnected()
{
    window->activateWindow();
    window->portBox()->setFocus();
    QTRY_VERIFY(QApplication::focusWidget());
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus != window);
    BoxCloser closer;
    QTest::keyClick(focus, Qt::Key_3, Qt::ControlModifier);
    QTest::qWait(100);
    QCOMPARE(closer.texts, QStringList{QStringLiteral("Connect board before window open.")});
    QVERIFY(!windowOpen(appletRegistry.at(4)));
}

void TestShell::connectFromPortBox()
{
    window->portBox()->setEditText(board.devicePath());
    QTest::mouseClick(window->connectButton(), Qt::LeftButton);

    QVERIFY(app->isConnected());
    QCOMPARE(window->connectButton()->text(), QStringLiteral("Disconnect"));
    QVERIFY(window->connectButton()->isChecked());
    QCOMPARE(window->connectionLed()->currentState(), 1);
    QVERIFY(!window->portBox()->isEnabled());
    QVERIFY(window->getMenuApp()->isEnabled());
    QCOMPARE(window->statusText(), QStringLiteral("FW GENERIC: v     1044c from 26.08.2024 10:00"));

    for (int i = 0; i < 7; ++i)
        QVERIFY2(appletRegistry.at(i)->isActive(), qPrintable(appletRegistry.at(i)->objectName()));
    QVERIFY(logged(QStringLiteral("(Ctrl+1) SPI Raw has been resumed")));
    QVERIFY(bound->isActive());
    QVERIFY(bound->action()->isVisible());
    // "0" and "0x1": neither is a channel, so the chip applet stays out.
    QVERIFY(!unbound->isActive());
    QVERIFY(!unbound->action()->isVisible());
    // The board page is opened, and only it.
    Applet *page = MainApp::findApplet(QStringLiteral("MainForm"), MainApp::ByName);
    QVERIFY(windowOpen(page));
    QVERIFY(page->action()->isChecked());
    QVERIFY(!windowOpen(MainApp::findApplet(QStringLiteral("SpiRaw"), MainApp::ByName)));
}

void TestShell::ctrlDigitOpensApplet()
{
    Applet *raw4b = MainApp::findApplet(QStringLiteral("SpiRaw4B"), MainApp::ByName);
    QVERIFY(!windowOpen(raw4b));
    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : window;
    QTest::keyClick(target, Qt::Key_2, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_VERIFY(windowOpen(raw4b));
    QCOMPARE(window->mdiArea()->activeSubWindow(), raw4b->container());
    QCOMPARE(window->activeApplet(), static_cast<QWidget *>(raw4b));
    raw4b->hideWindow();
}

void TestShell::restoreLast()
{
    Applet *raw = bound;
    const QRect before = raw->ensureContainer()->geometry();
    const QByteArray geometry = window->saveGeometry().toHex();
    auto writeState = [this](const QByteArray &text) {
        QFile file(app->stateFile());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    };

    writeState(geometry + "\r\nChipBound,10,20,300,200,1\r\n");
    QTest::mouseClick(window->restoreButton(), Qt::LeftButton);
    QCOMPARE(raw->container()->geometry(), QRect(10, 20, 300, 200));
    QVERIFY(raw->isVisible());
    QVERIFY(raw->action()->isChecked());

    // Seven fields, or a name that is no applet: nothing changes.
    writeState(geometry + "\nChipBound,1,2,3,4,0,9\nNoSuchApplet,1,2,3,4,0\n");
    QVERIFY(app->restoreStateFile());
    QVERIFY(raw->isVisible());
    QCOMPARE(raw->container()->geometry(), QRect(10, 20, 300, 200));

    writeState(geometry + "\nChipBound,30,40,310,210,0\n");
    QVERIFY(app->restoreStateFile());
    QVERIFY(!windowOpen(raw));
    QCOMPARE(raw->container()->geometry(), QRect(30, 40, 310, 210));

    // A named pipe in the state file's place is refused with its reason,
    // without waiting for a writer.
    QVERIFY(QFile::remove(app->stateFile()));
    QVERIFY(::mkfifo(QFile::encodeName(app->stateFile()).constData(), 0600) == 0);
    QSignalSpy told(app, &MainApp::signal_log);
    QVERIFY(!app->restoreStateFile());
    QVERIFY(QFile::remove(app->stateFile()));
    QCOMPARE(told.size(), 1);
    QCOMPARE(told.first().at(1).toString(),
             QStringLiteral("Error LOAD: state file %1: cannot be read (a named pipe, not a regular file); nothing "
                            "loaded")
                 .arg(QFileInfo(app->stateFile()).fileName()));
    QCOMPARE(raw->container()->geometry(), QRect(30, 40, 310, 210));
    raw->container()->setGeometry(before);
}

void TestShell::pipeWhileConnected()
{
    QCOMPARE(pipeRequest("get\tversion\n"), QByteArray("i1"));
    QCOMPARE(pipeRequest("set\tSpiRaw.SPIChannel\ti3\n"), QByteArray("ok\n"));
    QCOMPARE(pipeRequest("get\tSpiRaw.SPIChannel\n"), QByteArray("f3"));
    // Out of the channel range, and not a number: refused, value unchanged.
    QCOMPARE(pipeRequest("set\tSpiRaw.SPIChannel\ti16\r\nset\tSpiRaw.SPIChannel\tfthree\n"),
             QByteArray("err\nerr\n"));
    QCOMPARE(pipeRequest("get\tSpiRaw.SPIChannel\n"), QByteArray("f3"));
    QCOMPARE(pipeRequest("set\tChipBound.FREQ1L999\tf2500\nget\tChipBound.FREQ1L999\n"),
             QByteArray("ok\nf2500"));

    // Good lines, a blank line, a wrong verb, a wrong field count and an
    // unknown applet, each answered in order.
    QCOMPARE(pipeRequest("get\tversion\n\n \t\nGET\tversion\nset\tSpiRaw.SPIChannel\nget\tNoSuch.X\n"
                 "set\tSpiRaw.SPIChannel\ti4\n"),
             QByteArray("i1err\nerr\nerr\nok\n"));
    QVERIFY(logged(QStringLiteral("Error GET NoSuch.X")));
    QCOMPARE(pipeRequest("get\tSpiRaw.SPIChannel\n"), QByteArray("f4"));

    // A withheld item answers err, as its read-out shows "-": the request
    // was good, so no error line and no alarm. A reference that names
    // nothing of that item, or a name that names no item, still logs.
    Logs *logs = app->logs();
    QMetaObject::invokeMethod(logs, "slot_ButtonClicked");
    QVERIFY(!logs->isVisible());
    const int rows = logs->list()->count();
    bound->withheld = QStringLiteral("FREQ1L999");
    QCOMPARE(pipeRequest("get\tChipBound.FREQ1L999\nget\tChipBound.REG01L999[7:0]\n"), QByteArray("err\ni0"));
    QCOMPARE(logs->list()->count(), rows);
    QVERIFY(logs->status()->styleSheet().isEmpty());
    QCOMPARE(pipeRequest("get\tChipBound.FREQ1L999[3:0]\nget\tNoSuch.Y\n"), QByteArray("err\nerr\n"));
    QCOMPARE(logLines().mid(rows).size(), 2);
    QVERIFY(logged(QStringLiteral("Error GET ChipBound.FREQ1L999[3:0]: no bit, range or field of the item of that "
                                  "name")));
    // The row is rich text: its quotes are escaped.
    QVERIFY(logged(QStringLiteral("Error GET NoSuch.Y: no window \"NoSuch\" in this program").toHtmlEscaped()));
    QCOMPARE(pipeRequest("get\tChipBound.NOITEM\n"), QByteArray("err\n"));
    QVERIFY(logged(QStringLiteral("Error GET ChipBound.NOITEM: no item of that name")));
    QVERIFY(!logs->status()->styleSheet().isEmpty());
    bound->withheld.clear();
    QCOMPARE(pipeRequest("get\tChipBound.FREQ1L999\n"), QByteArray("f2500"));
}

// A chip applet left suspended (bound to no position) refuses automation,
// so nothing goes out on a channel that belongs to another position.
void TestShell::inactiveChipAppletRefused()
{
    const int syncs = unbound->syncs;
    const double freq = unbound->freq.value();
    QCOMPARE(pipeRequest("set\tChipUnbound.FREQ1L999\tf5\nget\tChipUnbound.FREQ1L999\n"
                 "run\tChipUnbound.ReadAll\n"),
             QByteArray("err\nerr\nerr\n"));
    QCOMPARE(unbound->syncs, syncs);
    QCOMPARE(unbound->freq.value(), freq);
    const QString unboundWhy = QStringLiteral(": the window is bound to no board position; nothing goes to a chip");
    QVERIFY(logged(QStringLiteral("Error SET:ChipUnbound.FREQ1L999") + unboundWhy));
    QVERIFY(logged(QStringLiteral("Error RUN:ChipUnbound.ReadAll") + unboundWhy));
    QCOMPARE(pipeRequest("run\tChipBound.ReadAll\n"), QByteArray("i1"));
}

// The "Log" box shows the log and logs the pipe's traffic, tabs as blanks.
void TestShell::logBoxShowsTraffic()
{
    QVERIFY(!logsApplet->container()->isVisible());
    QTest::mouseClick(window->logBox(), Qt::LeftButton);
    QVERIFY(window->logBox()->isChecked());
    QVERIFY(app->logComm());
    QVERIFY(logsApplet->container()->isVisible());
    QCOMPARE(pipeRequest("get\tChipBound.FREQ1L999\n"), QByteArray("f2500"));
    QVERIFY(logged(QStringLiteral("get ChipBound.FREQ1L999")));
    QTest::mouseClick(window->logBox(), Qt::LeftButton);
    QVERIFY(!app->logComm());
    QVERIFY(!logsApplet->container()->isVisible());
    const int rows = logLines().size();
    QCOMPARE(pipeRequest("get\tversion\n"), QByteArray("i1"));
    QCOMPARE(logLines().size(), rows);
}

void TestShell::workspaceRoundTrip()
{
    QCOMPARE(app->workspaceCandidates(), QStringList{QStringLiteral("ChipBound")});

    bound->reg.setUInt(0xA55A, true);
    bound->freq.setValue(1234.5);
    unbound->reg.setUInt(0x0102, true);
    const QByteArray boundState = bound->saveState();
    const QByteArray unboundState = unbound->saveState();
    const QString file = work + QStringLiteral("/bench one.bench");
    QVERIFY(app->writeWorkspace(file, {QStringLiteral("ChipUnbound"), QStringLiteral("ChipBound")}));

    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray text = written.readAll();
    written.close();
    QCOMPARE(text, "ChipBound\n{\n" + boundState + "\n}\nChipUnbound\n{\n" + unboundState + "\n}\n");

    bound->reg.setUInt(0, true);
    bound->freq.setValue(1);
    unbound->reg.setUInt(0, true);
    const int boundSyncs = bound->syncs;
    const int unboundSyncs = unbound->syncs;
    app->loadWorkspace(file);
    QCOMPARE(bound->saveState(), boundState);
    QCOMPARE(unbound->saveState(), unboundState);
    // Each restored item of the active applet goes to the board, the
    // register as well as the variable; the inactive one only takes the
    // values.
    QVERIFY(bound->syncs >= boundSyncs + 2);
    QCOMPARE(unbound->syncs, unboundSyncs);

    // The same file with CR LF line ends.
    QByteArray crlf = text;
    crlf.replace("\n", "\r\n");
    const QString dosFile = work + QStringLiteral("/dos.bench");
    QFile dos(dosFile);
    QVERIFY(dos.open(QIODevice::WriteOnly));
    dos.write(crlf);
    dos.close();
    bound->reg.setUInt(0, true);
    bound->freq.setValue(1);
    app->loadWorkspace(dosFile);
    QCOMPARE(bound->saveState(), boundState);

    // The new files are listed in "&Config" after the next refresh.
    QVERIFY(QMetaObject::invokeMethod(window, "slot_UpdateConfigBenchList"));
    QStringList entries;
    for (QAction *entry : window->workspaceEntries())
        entries.append(entry->text());
    QCOMPARE(entries, QStringList({"bench one", "dos", "lab"}));
}

// Every line or block of a workspace that no window takes is told with its
// reason, one "Error LOAD" row each, and loads nothing; braces and names with
// blanks around them are read as the user meant them. A block for a chip
// window bound to no board position does not promise a resume at Connect.
void TestShell::workspaceWhatNoWindowTakesIsTold_data()
{
    QTest::addColumn<QByteArray>("text");      // the file's text; "missing" for a file removed since listed
    QTest::addColumn<double>("freq");          // ChipBound's FREQ1L999 afterwards; it starts at 1
    QTest::addColumn<QStringList>("rows");     // the program's rows, after "Error LOAD: workspace t.bench: "

    const QByteArray good = "ChipBound\n{\nFREQ1L999:5\n}\n";
    QTest::newRow("a whole block") << good << 5.0 << QStringList();
    QTest::newRow("braces and name with blanks") << QByteArray("  ChipBound \r\n { \r\nFREQ1L999:5\r\n\t}\r\n") << 5.0
                                                 << QStringList();
    QTest::newRow("a window this program lacks")
        << "NoSuchWindow\n{\nFREQ1L999:7\n}\n" + good << 5.0
        << QStringList{"no window \"NoSuchWindow\" in this program; its block (lines 2 to 4) not loaded"};
    QTest::newRow("a block without its window name")
        << QByteArray("{\nFREQ1L999:7\n}\n") << 1.0
        << QStringList{"the block of lines 1 to 3 has no window name before it; not loaded"};
    QTest::newRow("a block without its closing brace")
        << QByteArray("ChipBound\n{\nFREQ1L999:7\n\n") << 7.0
        << QStringList{"the block of ChipBound from line 2 has no closing \"}\"; its lines up to line 3 loaded"};
    QTest::newRow("a name and its brace on one line") << QByteArray("ChipBound {\nFREQ1L999:5\n}\n") << 5.0
                                                      << QStringList();
    QTest::newRow("a block of a window this program lacks, without its closing brace")
        << "NoSuchWindow {\nFREQ1L999:7\n" + good << 5.0
        << QStringList{"no window \"NoSuchWindow\" in this program; its block (lines 1 to 2) not loaded"};
    QTest::newRow("a stray line before any name")
        << "my notes\n" + good << 5.0
        << QStringList{"line 1: \"my notes\" stands outside every block and names no window here; skipped"};
    QTest::newRow("a stray line between name and brace")
        << QByteArray("ChipBound\nmy notes\n{\nFREQ1L999:5\n}\n") << 5.0
        << QStringList{"line 2: \"my notes\" between the window name ChipBound and its \"{\"; skipped"};
    QTest::newRow("a name without a block")
        << "ChipBound\n" + good << 5.0
        << QStringList{"line 1: \"ChipBound\" is followed by no \"{\"; no block read for it"};
    QTest::newRow("a brace alone inside a block")
        << QByteArray("ChipBound\n{\nFREQ1L999:3\n{\nFREQ1L999:5\n}\n") << 5.0
        << QStringList{"line 4: a \"{\" inside the block of ChipBound, with no window name before it; skipped"};
    QTest::newRow("a word of no window before a brace inside a block")
        << QByteArray("ChipBound\n{\nFREQ1L999:3\nmy notes\n{\nFREQ1L999:5\n}\n") << 5.0
        << QStringList{"lines 4 and 5: \"my notes\" inside the block of ChipBound names no window here, so the "
                       "\"{\" after it opens no block; both skipped"};
    QTest::newRow("a word of no window and its brace on one line inside a block")
        << QByteArray("ChipBound\n{\nFREQ1L999:3\n  my notes {\nFREQ1L999:5\n}\n") << 5.0
        << QStringList{"line 4: \"my notes\" inside the block of ChipBound names no window here, so its \"{\" "
                       "opens no block; skipped"};
    QTest::newRow("a word of no window before a brace inside a block without its window name")
        << QByteArray("{\nFREQ1L999:7\nmy notes\n{\n}\n") << 1.0
        << QStringList{"lines 3 and 4: \"my notes\" inside the block from line 1 names no window here, so the "
                       "\"{\" after it opens no block; both skipped",
                       "the block of lines 1 to 5 has no window name before it; not loaded"};
    QTest::newRow("a brace alone inside a block without its window name")
        << QByteArray("{\nFREQ1L999:7\n{\n}\n") << 1.0
        << QStringList{"line 3: a \"{\" inside the block from line 1, with no window name before it; skipped",
                       "the block of lines 1 to 4 has no window name before it; not loaded"};
    QTest::newRow("a closing brace of no block") << "}\n" + good << 5.0
                                                 << QStringList{"line 1: a \"}\" that closes no block; skipped"};
    QTest::newRow("an empty file") << QByteArray(" \n\n") << 1.0
                                   << QStringList{"the file is empty; nothing loaded"};
    QTest::newRow("a named pipe in the file's place")
        << QByteArray("fifo") << 1.0
        << QStringList{"cannot be read (a named pipe, not a regular file); nothing loaded"};
    QTest::newRow("a folder in the file's place")
        << QByteArray("folder") << 1.0 << QStringList{"cannot be read (a folder); nothing loaded"};
    QTest::newRow("a listed file removed since")
        << QByteArray("missing") << 1.0
        << QStringList{"cannot be read (No such file or directory); nothing loaded"};
}

void TestShell::workspaceWhatNoWindowTakesIsTold()
{
    QFETCH(QByteArray, text);
    QFETCH(double, freq);
    QFETCH(QStringList, rows);
    QVERIFY(bound->isActive());
    bound->freq.setValue(1);
    const QString file = work + QStringLiteral("/t.bench");
    QFile written(file);
    QVERIFY(written.open(QIODevice::WriteOnly));
    written.write(text);
    written.close();
    QSignalSpy told(app, &MainApp::signal_log);
    if (text == "missing") {
        // The Config menu lists the file; it is gone when its entry is used.
        QVERIFY(QMetaObject::invokeMethod(window, "slot_UpdateConfigBenchList"));
        QVERIFY(QFile::remove(file));
        QAction *entry = nullptr;
        for (QAction *listed : window->workspaceEntries()) {
            if (listed->text() == QLatin1String("t"))
                entry = listed;
        }
        QVERIFY(entry);
        entry->trigger();
    } else if (text == "fifo" || text == "folder") {
        // Nothing writes to the pipe: the load must not wait for a writer.
        QVERIFY(QFile::remove(file));
        QVERIFY(text == "fifo" ? ::mkfifo(QFile::encodeName(file).constData(), 0600) == 0 : QDir().mkdir(file));
        app->loadWorkspace(file);
        QVERIFY(text == "fifo" ? QFile::remove(file) : QDir().rmdir(file));
    } else {
        app->loadWorkspace(file);
        QVERIFY(QFile::remove(file));
    }
    QStringList shown;
    for (const QList<QVariant> &row : std::as_const(told)) {
        QCOMPARE(row.at(0).toInt(), -1);
        shown << row.at(1).toString().remove(QStringLiteral("Error LOAD: workspace t.bench: "));
    }
    QCOMPARE(shown, rows);
    QCOMPARE(bound->freq.value(), freq);
}

// A block for a chip window bound to no board position goes into the
// window and nothing goes to a chip; its row promises no resume at Connect.
void TestShell::workspaceForAnUnboundChipWindow()
{
    QVERIFY(!ChipApplets::isBound(unbound));
    unbound->freq.setValue(1);
    const int syncs = unbound->syncs;
    const QString file = work + QStringLiteral("/away.bench");
    QFile written(file);
    QVERIFY(written.open(QIODevice::WriteOnly));
    written.write("ChipUnbound\n{\nFREQ1L999:5\n}\n");
    written.close();
    QSignalSpy told(app, &MainApp::signal_log);
    app->loadWorkspace(file);
    QVERIFY(QFile::remove(file));
    QCOMPARE(unbound->freq.value(), 5.0);
    QCOMPARE(unbound->syncs, syncs);
    QCOMPARE(told.size(), 1);
    QCOMPARE(told.first().at(0).toInt(), 0);
    QCOMPARE(told.first().at(1).toString(),
             QStringLiteral("Workspace away.bench loaded into %1, bound to no board position: nothing "
                            "went to a chip; a window resumes only once the scan at a Connect finds its chip")
                 .arg(unbound->windowTitle()));
}

// A block ends at its "}", or, where that is missing, where the next
// window's name and "{" begin or at the end of the file: its lines are
// taken, one row tells the missing "}", and every whole block loads. A "{"
// alone inside a block ends nothing: one row tells it, and the block's
// later lines load.
void TestShell::workspaceBlockWithoutItsClosingBrace_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("rows"); // the error rows, after "Error LOAD: workspace t.bench: "

    const QStringList boundUnclosed{
        "the block of ChipBound from line 2 has no closing \"}\"; its lines up to line 3 loaded"};
    QTest::newRow("before the next window's name and brace")
        << QByteArray("ChipBound\n{\nFREQ1L999:7\nChipUnbound\n{\nFREQ1L999:5\n}\n") << boundUnclosed;
    QTest::newRow("before the next window's name and brace on one line")
        << QByteArray("ChipBound\n{\nFREQ1L999:7\n\n  ChipUnbound {\nFREQ1L999:5\n}\n") << boundUnclosed;
    QTest::newRow("at the end of the file")
        << QByteArray("ChipUnbound\n{\nFREQ1L999:5\n}\nChipBound {\nFREQ1L999:7\n")
        << QStringList{"the block of ChipBound from line 5 has no closing \"}\"; its lines up to line 6 loaded"};
    QTest::newRow("a brace alone inside the first block")
        << QByteArray("ChipBound\n{\n{\nFREQ1L999:7\n}\nChipUnbound\n{\nFREQ1L999:5\n}\n")
        << QStringList{"line 3: a \"{\" inside the block of ChipBound, with no window name before it; skipped"};
    QTest::newRow("a brace alone inside a block without its closing brace")
        << QByteArray("ChipBound\n{\nFREQ1L999:1\n  {\nFREQ1L999:7\nChipUnbound {\nFREQ1L999:5\n}\n")
        << QStringList{"line 4: a \"{\" inside the block of ChipBound, with no window name before it; skipped",
                       "the block of ChipBound from line 2 has no closing \"}\"; its lines up to line 5 loaded"};
    QTest::newRow("a brace alone inside the last block")
        << QByteArray("ChipUnbound\n{\nFREQ1L999:5\n}\nChipBound\n{\nFREQ1L999:2\n{\nFREQ1L999:7\n}\n")
        << QStringList{"line 8: a \"{\" inside the block of ChipBound, with no window name before it; skipped"};
    QTest::newRow("whole blocks, names and braces on one line")
        << QByteArray("ChipBound {\nFREQ1L999:7\n}\nChipUnbound{\nFREQ1L999:5\n}\n") << QStringList();
}

void TestShell::workspaceBlockWithoutItsClosingBrace()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, rows);
    bound->freq.setValue(1);
    unbound->freq.setValue(1);
    const QString file = work + QStringLiteral("/t.bench");
    QFile written(file);
    QVERIFY(written.open(QIODevice::WriteOnly));
    written.write(text);
    written.close();
    QSignalSpy told(app, &MainApp::signal_log);
    app->loadWorkspace(file);
    QVERIFY(QFile::remove(file));
    QCOMPARE(bound->freq.value(), 7.0);
    QCOMPARE(unbound->freq.value(), 5.0);
    QStringList shown;
    for (const QList<QVariant> &row : std::as_const(told)) {
        if (row.at(0).toInt() < 0)
            shown << row.at(1).toString().remove(QStringLiteral("Error LOAD: workspace t.bench: "));
    }
    QCOMPARE(shown, rows);
}

// After No or Escape at the question about a workspace that exists, the
// file dialog opens again where the user was saving, with the name chosen;
// a Cancel there leaves the file as it was.
void TestShell::workspaceSaveAsksAgainAfterNo()
{
    const QString saving = temp.filePath(QStringLiteral("saving"));
    QVERIFY(QDir().mkpath(saving));
    const QString file = saving + QStringLiteral("/lab.bench");
    QFile existing(file);
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.write("kept\n");
    existing.close();

    int fileDialogs = 0;
    QString question;
    QString againFolder;
    QString againName;
    const Ticker user([&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        if (auto *windows = qobject_cast<DialogCheckBoxes *>(modal)) {
            windows->setChecked(0, true);
            windows->accept();
        } else if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            if (!name)
                return;
            if (++fileDialogs == 1) {
                dialog->setDirectory(saving);
                name->setText(QStringLiteral("lab"));
                QTest::keyClick(name, Qt::Key_Return);
            } else {
                againFolder = dialog->directory().absolutePath();
                againName = name->text();
                dialog->reject();
            }
        } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            question = box->text();
            QTest::keyClick(box, Qt::Key_Escape);
        }
    });
    app->saveWorkspace();
    QCOMPARE(question, QStringLiteral("lab.bench already exists.\nDo you want to replace it?"));
    QCOMPARE(fileDialogs, 2);
    QCOMPARE(QFileInfo(againFolder).canonicalFilePath(), QFileInfo(saving).canonicalFilePath());
    QCOMPARE(againName, QStringLiteral("lab.bench"));
    QVERIFY(existing.open(QIODevice::ReadOnly));
    QCOMPARE(existing.readAll(), QByteArray("kept\n"));
}

void TestShell::disconnectFromButton()
{
    Applet *raw = MainApp::findApplet(QStringLiteral("SpiRaw"), MainApp::ByName);
    raw->showWindow();
    QFile::remove(app->stateFile());
    QTest::mouseClick(window->connectButton(), Qt::LeftButton);

    QVERIFY(!app->isConnected());
    QCOMPARE(window->connectButton()->text(), QStringLiteral("Connect"));
    QCOMPARE(window->connectionLed()->currentState(), 0);
    QVERIFY(window->portBox()->isEnabled());
    for (int i = 1; i < appletRegistry.count(); ++i) {
        Applet *applet = appletRegistry.at(i);
        QVERIFY2(!applet->isActive(), qPrintable(applet->objectName()));
        QVERIFY(!windowOpen(applet));
        QVERIFY(!applet->action()->isEnabled());
    }
    QVERIFY(logsApplet->isActive());
    QVERIFY(logged(QStringLiteral("(Ctrl+1) SPI Raw has been suspended")));

    // The state file was written while the link was still up: SpiRaw shown.
    QFile state(app->stateFile());
    QVERIFY(state.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = state.readAll().split('\n');
    QCOMPARE(lines.size(), appletRegistry.count() + 2);
    QCOMPARE(lines.first(), window->saveGeometry().toHex());
    QVERIFY(lines.at(1).startsWith("Logs,"));
    QVERIFY(lines.at(3).startsWith("SpiRaw,"));
    QVERIFY(lines.at(3).endsWith(",1"));
    QVERIFY(lines.at(4).endsWith(",0"));
    QVERIFY(lines.last().isEmpty());
    QVERIFY(!QFile::exists(app->optionsFile()));

    // "Restore last" while disconnected: the warning, and nothing restored.
    BoxCloser closer;
    QTest::mouseClick(window->restoreButton(), Qt::LeftButton);
    QCOMPARE(closer.texts, QStringList{QStringLiteral("Board is not connected")});
    QVERIFY(!windowOpen(raw));
}

void TestShell::pipeOpenAndClose()
{
    QCOMPARE(pipeRequest("run\topen\ts" + board.devicePath().toLatin1() + "\n"), QByteArray("i1"));
    QVERIFY(app->isConnected());
    QVERIFY(MainApp::findApplet(QStringLiteral("SpiRaw"), MainApp::ByName)->isActive());
    QCOMPARE(pipeRequest("get\tversion\nget\tSpiRaw.SPIChannel\n"), QByteArray("i1f4"));
    QCOMPARE(pipeRequest("run\tclose\n"), QByteArray("i1"));
    QVERIFY(!app->isConnected());
    QCOMPARE(window->connectButton()->text(), QStringLiteral("Connect"));

    QCOMPARE(pipeRequest("get\tSpiRaw.SPIChannel\n"), QByteArray("err\n"));
    QVERIFY(logged(QStringLiteral("Error GET SpiRaw.SPIChannel")));
    QCOMPARE(pipeRequest("set\tSpiRaw.SPIChannel\ti2\n"), QByteArray("err\n"));
    QVERIFY(logged(QStringLiteral("Error SET:SpiRaw.SPIChannel: not connected to a board")));
    // A name that names nothing is told so, connected or not.
    QCOMPARE(pipeRequest("get\tSpiRaw.NoSuchItem\n"), QByteArray("err\n"));
    QVERIFY(logged(QStringLiteral("Error GET SpiRaw.NoSuchItem: no item of that name")));
    QCOMPARE(pipeRequest("get\tSpiRaw.SPIChannel[NOFIELD]\n"), QByteArray("err\n"));
    QVERIFY(logged(QStringLiteral("Error GET SpiRaw.SPIChannel[NOFIELD]: no bit, range or field of the item of that name")));

    // "open" answers what really happened.
    QCOMPARE(pipeRequest("run\topen\ts" + temp.filePath(QStringLiteral("no-such-tty")).toLatin1() + "\n"),
             QByteArray("i0"));
    QVERIFY(!app->isConnected());
}

// A screen reader's Toggle or Press of the status bar's checkable connect
// button does what a click does: the link goes up, and down again, and the
// button reads as the link stands.
void TestShell::screenReaderConnectsAndDisconnects()
{
    QPushButton *button = window->connectButton();
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(button);
    QVERIFY(accessible);
    QAccessibleActionInterface *actions = accessible->actionInterface();
    QVERIFY(actions);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    window->portBox()->setEditText(board.devicePath());

    for (const QString &action : {QAccessibleActionInterface::toggleAction(), QAccessibleActionInterface::pressAction()}) {
        actions->doAction(action);
        QTRY_VERIFY2(app->isConnected(), qPrintable(action));
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Disconnect"));
        QVERIFY(accessible->state().checked);

        actions->doAction(action);
        QTRY_VERIFY2(!app->isConnected(), qPrintable(action));
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Connect"));
        QVERIFY(!accessible->state().checked);
        QVERIFY(window->portBox()->isEnabled());
    }
}

// "mockup" from the port box: the link's notice box, then the red line.
void TestShell::mockupFromPortBox()
{
    window->portBox()->setCurrentIndex(window->portBox()->findText(QStringLiteral("mockup")));
    BoxCloser closer;
    QTest::mouseClick(window->connectButton(), Qt::LeftButton);
    QTRY_COMPARE(closer.texts,
                 QStringList{QStringLiteral("Software is in Mock-up mode. \n Communication is simulated!")});
    QVERIFY(app->isConnected());
    QCOMPARE(window->statusText(),
             QStringLiteral("<span style=\"background-color:#FF0000;\">!!! SIMULATION !!!</span>"));
    QTest::mouseClick(window->connectButton(), Qt::LeftButton);
    QVERIFY(!app->isConnected());
}

void TestShell::shutdownThroughPipe()
{
    // The port box still shows "mockup" from the previous case; the status
    // line follows the link that was really opened.
    window->portBox()->setCurrentIndex(window->portBox()->findText(QStringLiteral("mockup")));
    QCOMPARE(pipeRequest("run\topen\ts" + board.devicePath().toLatin1() + "\n"), QByteArray("i1"));
    QVERIFY(app->isConnected());
    QCOMPARE(window->statusText(), QStringLiteral("FW GENERIC: v     1044c from 26.08.2024 10:00"));
    // So does the port box: it names the port the link uses.
    QCOMPARE(window->currentPort(), board.devicePath());
    QFile::remove(app->stateFile());

    QStringList order;
    for (int i = 0; i < appletRegistry.count(); ++i) {
        connect(appletRegistry.at(i), &QObject::destroyed, this,
                [&order, name = appletRegistry.at(i)->objectName()] { order.append(name); });
    }
    connect(app->board(), &QObject::destroyed, this, [&order] { order.append(QStringLiteral("board")); });
    bound = unbound = nullptr;

    QCOMPARE(pipeRequest("run\tShutdown\n"), QByteArray("i1"));
    // Registry order (the tools, the board page's chip applets, ours), then
    // the link last.
    QCOMPARE(order.mid(0, 7), QStringList({"Logs", "EEPROMConfig", "SpiRaw", "SpiRaw4B",
                                           "SpiEEPROM", "DevicesDlg", "MainForm"}));
    QCOMPARE(order.mid(order.size() - 3), QStringList({"ChipBound", "ChipUnbound", "board"}));
    QVERIFY(app->isShutDown());
    QCOMPARE(app->appletCount(), 0);
    QVERIFY(!app->board());
    QVERIFY(!app->isConnected());
    // The link was up: the state file was written on the way down.
    QVERIFY(QFile::exists(app->stateFile()));

    QSettings options(app->optionsFile(), QSettings::IniFormat);
    QCOMPARE(options.value(QStringLiteral("python_path")).toString(), QStringLiteral("python3"));
    QCOMPARE(options.value(QStringLiteral("updater_path")).toString(), QString());
    QCOMPARE(options.value(QStringLiteral("ignore_version")).toString(), QStringLiteral("false"));
    QCOMPARE(options.value(QStringLiteral("comm_timeout")).toInt(), 50);

    // The program keeps answering without touching what is gone.
    QCOMPARE(pipeRequest("get\tSpiRaw.SPIChannel\nget\tversion\nrun\tclose\nrun\topen\tsmockup\n"),
             QByteArray("err\ni1i1i0"));
    QTest::mouseClick(window->connectButton(), Qt::LeftButton);
    QVERIFY(!window->connectButton()->isChecked());
    QTest::mouseClick(window->rescanButton(), Qt::LeftButton);
    QCOMPARE(window->portBox()->count(), 0);

    // A second shut-down (the one after the event loop) does nothing.
    QVERIFY(QFile::remove(app->optionsFile()));
    app->shutdown();
    QVERIFY(!QFile::exists(app->optionsFile()));
    board.stop();
}

QTEST_MAIN(TestShell)
#include "tst_shell.moc"
