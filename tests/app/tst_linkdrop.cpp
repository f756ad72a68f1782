// The running program when its link goes down under load: MainApp::init and
// start as main() runs them, the simulated board on a pseudo-terminal with a
// KXL40552 daughter board at position 4, a real QLocalSocket client on the
// pipe. One program per process, so the test functions run in order.
#include <QtTest>

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include "app/MainApp.h"
#include "app/MainWindow.h"
#include "applet/Applet.h"
#include "applet/AppletRegistry.h"
#include "applet/Logs.h"
#include "board/Bootloader.h"
#include "board/ControlBoard.h"
#include "chips/l552/SpiL552.h"
#include "controls/HtmlListBox.h"
#include "tests/support/ProgramBench.h"
#include "tests/support/SimL552Chip.h"
#include "tests/support/BoxDriving.h"
#include "tests/support/Watchdog.h"
#include "chips/common/PeriodicRegisterReader.h"

#include <functional>
#include <memory>

using namespace std::chrono_literals;

namespace {

constexpr int BoardPosition = 4; // its chip answers on SPI channel 3

// Waits with the GUI thread's events held back: signals of other threads
// stay queued meanwhile.
bool waitWithoutEvents(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QThread::msleep(5);
    }
    return true;
}

bool logged(const QString &text)
{
    Logs *logs = MainApp::instance()->logs();
    for (int i = 0; logs && i < logs->list()->count(); ++i) {
        if (logs->list()->itemText(i).contains(text))
            return true;
    }
    return false;
}

// Calls back for every widget shown while it lives.
class ShowWatcher : public QObject
{
public:
    explicit ShowWatcher(std::function<void(QWidget *)> onShow) : shown(std::move(onShow))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType())
            shown(static_cast<QWidget *>(watched));
        return false;
    }

private:
    std::function<void(QWidget *)> shown;
};

} // namespace

class TestLinkDrop : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void staleDropAfterQuickReconnect();
    void waitingForTheLinkAgain();
    void reconnectionIdentifiesTheBoard();
    void updateAfterReconnectionComesFirst();
    void updateAfterConnectByHandComesFirst();
    void secondDropClosesTheStaleQuestion();
    void cancelWithThePeriodicReaderOn();
    void notConnectedLookUntilResumed();
    void cleanupTestCase();

private:
    // What reached the board around the compatibility question.
    struct Reconnection
    {
        QString question; // its informative text
        QList<QByteArray> linesWhileAsked;
        QList<QByteArray> linesWhenUpdateShown;
        QList<QByteArray> linesAfter; // once the applets are back
    };
    void reconnectToIncompatibleBoard(QMessageBox::StandardButton answer, Reconnection *seen);
    // What the program did while the firmware window stood open.
    // With the firmware window open after "Yes": the board saw only its
    // identification, no chip word went out, the pipe's board request was
    // refused and its other request answered, and the window stays usable.
    // Tells whether the applet was enabled meanwhile.
    void verifyHeldWhileUpdating(bool *appletEnabled = nullptr);
    // Answers the compatibility question with the button once it has been
    // open for half a second.
    void answerTheQuestion(QTimer *answerer, QMessageBox::StandardButton answer, Reconnection *seen, int *questions);
    // The firmware window's line that the board waits for it is shown.
    bool boardWaitsLineShown() const;

    MainApp *app = nullptr;
    ProgramBench bench;
    SimulatedBoard &board = bench.board;
    std::shared_ptr<SimL552Chip> chip = std::make_shared<SimL552Chip>();
    std::shared_ptr<SimL552Chip> readerChip = std::make_shared<SimL552Chip>();
    SpiL552 *applet = nullptr;
};

void TestLinkDrop::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.*.debug=false\nlumatrix.*.warning=false"));
    bench.placeBoard(BoardPosition, boardDescriptor(1, 2, 1), chip); // a KXL40552 buck board
    bench.attachChip(PeriodicRegisterReader::Channel, readerChip);
    const QString failure = bench.start();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    app = bench.app;
    applet = qobject_cast<SpiL552 *>(MainApp::findApplet(QStringLiteral("SpiBuck552_0"), MainApp::ByName));
    QVERIFY(applet);
    QVERIFY(applet->isActive());
}

// The port thread drops the link and has it back before the GUI thread has
// seen the drop: the drop reaches the GUI thread after the new link is up,
// and changes nothing there. The applets stay active, their windows open,
// the board page among them.
void TestLinkDrop::staleDropAfterQuickReconnect()
{
    Watchdog watchdog(60s, "the quick reconnection");
    ControlBoard *link = app->board();
    Applet *raw = MainApp::findApplet(QStringLiteral("SpiRaw"), MainApp::ByName);
    Applet *page = MainApp::findApplet(QStringLiteral("MainForm"), MainApp::ByName);
    QVERIFY(page);
    applet->showWindow();
    raw->showWindow();
    page->showWindow();
    ControlBoard::Timing timing;
    timing.reconnectDelayMs = 20;
    link->setTiming(timing);
    const int before = link->linkNumber();

    board.setAnswerPing(false);
    QVERIFY(waitWithoutEvents([link] { return !link->isConnected(); }, 5000));
    board.setAnswerPing(true);
    QVERIFY(waitWithoutEvents([link] { return link->isConnected(); }, 5000));
    QCOMPARE(link->linkNumber(), before + 1);
    QTest::qWait(300); // the queued drop, then the queued connection

    for (Applet *open : { static_cast<Applet *>(applet), raw, page }) {
        QVERIFY2(open->isActive(), qPrintable(open->objectName()));
        QVERIFY2(open->container()->isVisible(), qPrintable(open->objectName()));
    }
    QVERIFY(!logged(QStringLiteral("has been suspended")));
    QCOMPARE(app->mainWindow()->connectButton()->text(), QStringLiteral("Disconnect"));
    QVERIFY(applet->isEnabled() && raw->isEnabled());
    QVERIFY(app->mainWindow()->statusText().startsWith(QStringLiteral("FW ")));
    QCOMPARE(pipeRequest("get\tversion\n"), QByteArray("i1"));
    applet->hideWindow();
    raw->hideWindow();
    page->hideWindow();
}

// While the port thread makes the link again the applets stay active, but
// their forms and the status bar show that no board is behind them; the new
// link brings both back.
void TestLinkDrop::waitingForTheLinkAgain()
{
    Watchdog watchdog(60s, "the wait for the link");
    ControlBoard *link = app->board();
    ControlBoard::Timing timing;
    timing.reconnectDelayMs = 200;
    link->setTiming(timing);

    board.setAnswerPing(false);
    QTRY_VERIFY_WITH_TIMEOUT(!applet->isEnabled(), 5000);
    QVERIFY(applet->isActive());
    QCOMPARE(app->mainWindow()->statusText(), QString());
    board.setAnswerPing(true);
    QTRY_VERIFY_WITH_TIMEOUT(applet->isEnabled(), 5000);
    QVERIFY(app->isConnected());
    QVERIFY(app->mainWindow()->statusText().startsWith(QStringLiteral("FW ")));
}

// The board stops answering for 3 s and comes back by itself with another
// build: the program identifies it as a connect by hand does. "*IDN?" goes
// out, the compatibility question comes up, and the status bar names the
// new build as not compatible. While the question is open nothing else
// goes to the board, no chip word and no output of an applet; after "No"
// the board page scans and the applets resume.
void TestLinkDrop::reconnectionIdentifiesTheBoard()
{
    Watchdog watchdog(60s, "the identification after a reconnection");
    QCOMPARE(app->mainWindow()->statusText(), MainApp::statusLine(QStringLiteral("GENERIC"), 0x1044C,
                                                                  QStringLiteral("26.08.2024 10:00"), true, false));
    Reconnection seen;
    reconnectToIncompatibleBoard(QMessageBox::No, &seen);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(seen.question.contains(QStringLiteral("0x0001044c\t\t0x0001044a")));
    QCOMPARE(seen.linesWhileAsked, (QList<QByteArray> { "*IDN?", "*IDN?" }));
    QVERIFY2(seen.linesAfter.contains("get DIO12"), "no scan after the answer");
    QVERIFY2(seen.linesAfter.contains("set DIO2=1"), "no resume after the answer");
    QCOMPARE(app->mainWindow()->statusText(), MainApp::statusLine(QStringLiteral("GENERIC"), 0x1044A,
                                                                  QStringLiteral("26.08.2024 10:00"), false, false));
    QVERIFY(logged(QStringLiteral("Incompatible version of CVMCU FW detected")));
}

// "Yes" to the same question: the firmware-update window opens before
// anything but the identification has gone to the board. While it is open
// the board page does not scan and no chip word goes out; a pipe request
// that needs the board is refused as while no board is connected, another
// one is answered, and the window stays usable. Once it is closed the link
// is announced: the board page scans and the applets resume.
void TestLinkDrop::updateAfterReconnectionComesFirst()
{
    Watchdog watchdog(60s, "the update answer after a reconnection");
    const auto closeUpdate = qScopeGuard([this] {
        if (app->bootloader())
            app->bootloader()->hide();
    });
    Reconnection seen;
    reconnectToIncompatibleBoard(QMessageBox::Yes, &seen);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(seen.linesWhileAsked, (QList<QByteArray> { "*IDN?", "*IDN?" }));
    QCOMPARE(seen.linesWhenUpdateShown, (QList<QByteArray> { "*IDN?", "*IDN?" }));
    QVERIFY2(seen.linesAfter.contains("get DIO12"), "no scan once the update window closed");
    QVERIFY2(seen.linesAfter.contains("set DIO2=1"), "no resume once the update window closed");
}

// The same with a connect by hand: the applets were suspended by the
// disconnect, and the connection completes once the window closes.
void TestLinkDrop::updateAfterConnectByHandComesFirst()
{
    Watchdog watchdog(60s, "the update answer after a connect by hand");
    const QByteArray compatible = "Corvane Devices,GENERIC,0x1044C,Mon Aug 26 10:00:00 2024";
    const auto restore = qScopeGuard([this, compatible] {
        board.setIdentification(compatible);
        if (app->bootloader())
            app->bootloader()->hide();
    });
    fromEventLoop([this] { app->closeConnection(); });
    QVERIFY(!app->isConnected());
    QVERIFY(!applet->isActive());

    Reconnection seen;
    int questions = 0;
    QTimer answerer;
    answerTheQuestion(&answerer, QMessageBox::Yes, &seen, &questions);
    board.clearReceived();
    board.setIdentification("Corvane Devices,GENERIC,0x1044A,Mon Aug 26 10:00:00 2024");
    bool opened = false;
    fromEventLoop([&] { opened = app->openPort(board.devicePath()); });
    QVERIFY(opened);
    QCOMPARE(questions, 1);
    QVERIFY(app->bootloader() && app->bootloader()->isVisible());
    QCOMPARE(seen.linesWhileAsked, (QList<QByteArray> { "*IDN?", "*IDN?" }));

    verifyHeldWhileUpdating();
    if (QTest::currentTestFailed())
        return;
    QVERIFY(!applet->isActive());

    app->bootloader()->close();
    QTRY_VERIFY_WITH_TIMEOUT(applet->isActive() && applet->isEnabled(), 5000);
    QVERIFY(app->isConnected());
    QVERIFY2(board.receivedLines().contains("get DIO12"), "no scan once the update window closed");
    QVERIFY2(board.receivedLines().contains("set DIO2=1"), "no resume once the update window closed");

    // Opened again from the menu, the window holds nothing and says nothing of a wait.
    app->updateFirmware();
    QVERIFY(app->bootloader()->isVisible());
    QVERIFY(!boardWaitsLineShown());
    QVERIFY(!app->bootloader()->holdsBoard());
}

// The board drops while the compatibility question about it is open, and
// comes back, again with an older build. The stale question closes by
// itself (its answer would act on nothing; the log says so), and the
// question about the link that is up is asked after it: never two at once.
// Answered No, the link is announced; the firmware window never opened.
void TestLinkDrop::secondDropClosesTheStaleQuestion()
{
    Watchdog watchdog(60s, "a second drop while the question is open");
    const QByteArray compatible = "Corvane Devices,GENERIC,0x1044C,Mon Aug 26 10:00:00 2024";
    const auto restore = qScopeGuard([this, compatible] { board.setIdentification(compatible); });
    const auto visibleQuestions = [] {
        QList<QMessageBox *> boxes;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(window);
            if (box && box->isVisible() && box->text() == QLatin1String("CVMCU FW version not compatible!"))
                boxes.append(box);
        }
        return boxes;
    };
    ControlBoard *link = app->board();
    ControlBoard::Timing timing;
    timing.reconnectDelayMs = 200;
    link->setTiming(timing);

    QPointer<QMessageBox> first;
    QPointer<QMessageBox> second;
    int mostOpen = 0;
    int boxesSeen = 0;
    bool answeredFirst = false;
    bool silent = false;
    QElapsedTimer secondOpen;
    QTimer watcher;
    connect(&watcher, &QTimer::timeout, this, [&] {
        const QList<QMessageBox *> open = visibleQuestions();
        mostOpen = qMax(mostOpen, int(open.size()));
        for (QMessageBox *box : open) {
            if (!first && boxesSeen == 0) {
                first = box;
                ++boxesSeen;
                // The board drops again while this box is open.
                board.setAnswerPing(false);
                silent = true;
            } else if (box != first && !second) {
                second = box;
                ++boxesSeen;
                secondOpen.start();
            }
        }
        if (silent && !link->isConnected()) {
            board.setAnswerPing(true);
            silent = false;
        }
        if (second && second->isVisible() && secondOpen.elapsed() > 300) {
            answeredFirst = first && first->isVisible();
            second->button(QMessageBox::No)->click();
        }
    });
    watcher.start(20);
    bool updateShown = false;
    ShowWatcher update([&](QWidget *widget) { updateShown = updateShown || qobject_cast<Bootloader *>(widget); });

    board.setIdentification("Corvane Devices,GENERIC,0x1044A,Mon Aug 26 10:00:00 2024");
    board.setAnswerLines(false);
    board.setAnswerPing(false);
    QTRY_VERIFY_WITH_TIMEOUT(!applet->isEnabled(), 5000);
    board.setAnswerLines(true);
    board.setAnswerPing(true);
    QTRY_VERIFY_WITH_TIMEOUT(boxesSeen == 2, 15000);
    QTRY_VERIFY_WITH_TIMEOUT(applet->isEnabled(), 10000);
    QVERIFY(app->isConnected());
    QCOMPARE(mostOpen, 1);
    QVERIFY(!first); // closed by itself, not by an answer
    QVERIFY(!answeredFirst);
    QVERIFY(!updateShown);
    QVERIFY(!app->logComm());
    QVERIFY2(logged(QStringLiteral("Firmware question withdrawn: its link went down")),
             "the withdrawn question left no line in the log");
}

// Lets the board fall silent for 3 s and come back with an incompatible
// build, answers the compatibility question with the button once it has
// been open for half a second, and notes what reached the board meanwhile.
// After Yes it watches the firmware window for a while, then closes it.
void TestLinkDrop::reconnectToIncompatibleBoard(QMessageBox::StandardButton answer, Reconnection *seen)
{
    const QByteArray compatible = "Corvane Devices,GENERIC,0x1044C,Mon Aug 26 10:00:00 2024";
    const auto restore = qScopeGuard([this, compatible] { board.setIdentification(compatible); });
    ControlBoard *link = app->board();
    ControlBoard::Timing timing;
    timing.reconnectDelayMs = 500; // ten tries outlast the silence
    link->setTiming(timing);

    int questions = 0;
    QTimer answerer;
    answerTheQuestion(&answerer, answer, seen, &questions);
    bool updateShown = false;
    ShowWatcher update([&](QWidget *widget) {
        if (updateShown || !qobject_cast<Bootloader *>(widget))
            return;
        updateShown = true;
        seen->linesWhenUpdateShown = board.receivedLines();
    });

    board.clearReceived();
    board.setIdentification("Corvane Devices,GENERIC,0x1044A,Mon Aug 26 10:00:00 2024");
    board.setAnswerLines(false);
    board.setAnswerPing(false);
    QElapsedTimer silence;
    silence.start();
    QTRY_VERIFY_WITH_TIMEOUT(!applet->isEnabled(), 5000);
    QTest::qWait(int(qMax<qint64>(0, 3000 - silence.elapsed())));
    board.setAnswerPing(true);
    board.setAnswerLines(true);
    if (answer == QMessageBox::Yes) {
        QTRY_VERIFY_WITH_TIMEOUT(updateShown, 10000);
        bool appletEnabled = true;
        verifyHeldWhileUpdating(&appletEnabled);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!appletEnabled);
        app->bootloader()->close();
    }
    QTRY_VERIFY_WITH_TIMEOUT(applet->isEnabled(), 10000);
    QVERIFY(app->isConnected());
    QCOMPARE(questions, 1);
    QCOMPARE(updateShown, answer == QMessageBox::Yes);
    QCOMPARE(board.receivedLines().count("*IDN?"), 2);
    seen->linesAfter = board.receivedLines();
}

void TestLinkDrop::answerTheQuestion(QTimer *answerer, QMessageBox::StandardButton answer, Reconnection *seen,
                                     int *questions)
{
    auto open = std::make_shared<QElapsedTimer>();
    connect(answerer, &QTimer::timeout, this, [this, answer, seen, questions, open] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || box->text() != QLatin1String("CVMCU FW version not compatible!"))
            return;
        if (!open->isValid()) {
            ++*questions;
            open->start();
            seen->question = box->informativeText();
        }
        if (open->elapsed() < 500)
            return;
        seen->linesWhileAsked = board.receivedLines();
        open->invalidate();
        box->button(answer)->click();
    });
    answerer->start(20);
}

// For a second nothing may reach the board or its chip; then a pipe client
// asks for a chip register read, which needs the board, and for the
// program's version, which does not.
void TestLinkDrop::verifyHeldWhileUpdating(bool *appletEnabled)
{
    Bootloader *window = app->bootloader();
    QVERIFY(window && window->isVisible());
    const qsizetype wordsBefore = chip->words().size();
    QTest::qWait(1000);
    const QByteArray pipeReply = pipeRequest("run\tSpiBuck552_0.ReadREG01L552\nget\tversion\n");
    if (appletEnabled)
        *appletEnabled = applet->isEnabled();
    QCOMPARE(board.receivedLines(), (QList<QByteArray> { "*IDN?", "*IDN?" }));
    QCOMPARE(chip->words().size() - wordsBefore, 0);
    QCOMPARE(pipeReply, QByteArray("err\ni1"));
    QVERIFY(window->isVisible() && window->isEnabled()
            && window->findChild<QPushButton *>(QStringLiteral("pbLoadHex"))->isEnabled());
    QVERIFY2(boardWaitsLineShown(), "the window does not say that the board waits for it");
}

bool TestLinkDrop::boardWaitsLineShown() const
{
    Bootloader *window = app->bootloader();
    auto *line = window ? window->findChild<QLabel *>(QStringLiteral("lbBoardWaits")) : nullptr;
    return line && line->isVisible()
           && line->text() == QLatin1String("The board waits for this update. Closing the window uses the board as it is.");
}

// The periodic reader runs; transfers of the GUI thread fail until the
// 13th asks "Communication errors detected", and the question stays open
// while the reader wants the link. Cancel drops the link and suspends the
// applet: its reader stops, and the program answers the pipe at once.
void TestLinkDrop::cancelWithThePeriodicReaderOn()
{
    Watchdog watchdog(60s, "Cancel on the communication-error question with the periodic reader on");
    QCOMPARE(pipeRequest("set\tSpiBuck552_0.PERIODICALLYL552\ti1\n"), QByteArray("ok\n"));
    QVERIFY(applet->readerRunning());
    QTRY_VERIFY_WITH_TIMEOUT(!readerChip->words().isEmpty(), 3000);

    // The read request of register 0x01 (0x0400) is refused by the chip.
    chip->setRefusedFirstByte(0x04);
    int questions = 0;
    qsizetype readsWhileOpen = 0;
    QElapsedTimer open;
    QTimer answerer;
    connect(&answerer, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || box->text() != QLatin1String("Communication errors detected"))
            return;
        if (!open.isValid()) {
            ++questions;
            open.start();
            readsWhileOpen = readerChip->words().size();
        }
        // Cancel once the reader has wanted the link while the box is open.
        if (open.elapsed() > PeriodicRegisterReader::Period + 300) {
            readsWhileOpen = readerChip->words().size() - readsWhileOpen;
            box->button(QMessageBox::Cancel)->click();
            open.invalidate();
        }
    });
    answerer.start(20);
    for (int i = 0; i < 13 && questions == 0; ++i)
        QCOMPARE(pipeRequest("run\tSpiBuck552_0.ReadREG01L552\n"), QByteArray("i0"));
    QTRY_VERIFY_WITH_TIMEOUT(!app->isConnected(), 5000);
    QCOMPARE(questions, 1);
    QVERIFY(readsWhileOpen >= 1); // the link was free while the box was open

    QElapsedTimer clock;
    clock.start();
    QCOMPARE(pipeRequest("get\tversion\n"), QByteArray("i1"));
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!applet->readerRunning());
    QVERIFY(!applet->isActive());
    QVERIFY(logged(QStringLiteral("has been suspended")));
}

// After the drop the status bar no longer names the firmware of the board
// that went away, and the suspended applet's form is disabled until a new
// connection resumes it.
void TestLinkDrop::notConnectedLookUntilResumed()
{
    Watchdog watchdog(60s, "the look after a drop");
    QVERIFY(!app->isConnected());
    QCOMPARE(app->mainWindow()->statusText(), QString());
    QVERIFY(!applet->isEnabled());
    QVERIFY(logsApplet->isEnabled());

    chip->setRefusedFirstByte(-1);
    QCOMPARE(pipeRequest("run\topen\ts" + board.devicePath().toLatin1() + '\n'), QByteArray("i1"));
    QVERIFY(applet->isActive());
    QVERIFY(applet->isEnabled());
    QVERIFY(app->mainWindow()->statusText().startsWith(QStringLiteral("FW ")));
}

void TestLinkDrop::cleanupTestCase()
{
    Watchdog watchdog(60s, "the shut-down");
    bench.stop();
}

QTEST_MAIN(TestLinkDrop)
#include "tst_linkdrop.moc"
