// The running program while boxes are open: start-up as main() runs it, a
// simulated board with a KXL40574 board that the board page's scan binds,
// and real pipe clients. Whoever opened a box (a control's command, a
// control's menu, the link's mock-up notice) is still on the stack while it
// is up: pipe batches wait until it has closed, automation entries never
// run as the user's action, and a shut-down asked meanwhile runs afterwards.
// Also: outside text in the log's rows and its file.
//
// One program per process, so the functions run in order; the shut-down
// comes last.
#include <QtTest>

#include <QComboBox>
#include <QLineEdit>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

#include <functional>

#include "app/MainApp.h"
#include "app/MainWindow.h"
#include "applet/AppletRegistry.h"
#include "applet/Logs.h"
#include "chips/l574/SpiL574.h"
#include "controls/HtmlListBox.h"
#include "controls/UniversalControl.h"
#include "tests/support/BoxDriving.h"
#include "tests/support/ProgramBench.h"
#include "tests/support/SimL574Chip.h"
#include "tests/support/Watchdog.h"
#include "ui_SpiL574.h"

using CustomControls::UniversalControl;
using namespace std::chrono_literals;

namespace {

// The KXL40574 board sits at this position; its chip answers one channel below.
constexpr int Position = 3;
const QString AppletName = QStringLiteral("SpiBuck574_0");
// A pipe batch that is not answered in this time while a box is up waits for it.
constexpr int WhileOpenMs = 500;

} // namespace

class TestProgramBoxes : public QObject
{
    Q_OBJECT

    ProgramBench bench;
    std::shared_ptr<SimL574Chip> chip;
    MainApp *app = nullptr;
    MainWindow *window = nullptr;
    SpiL574 *applet = nullptr;

    // The applet's push button that runs the command with this argument.
    QPushButton *button(const QString &command, const QString &argument) const
    {
        for (auto *candidate : applet->findChildren<QPushButton *>()) {
            auto *control = dynamic_cast<UniversalControl *>(candidate);
            if (control && control->bindingName(UniversalControl::NamePart) == command
                && control->bindingName(UniversalControl::RangePart) == argument)
                return candidate;
        }
        return nullptr;
    }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void automationEntryIsNeverTheUsersAction();
    void batchWaitsUntilTheBoxHasClosed_data();
    void batchWaitsUntilTheBoxHasClosed();
    void outsideTextInLogRowsAndFile_data();
    void outsideTextInLogRowsAndFile();
    void shutDownAskedWhileTheMockupNoticeIsOpen();
};

void TestProgramBoxes::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.*.debug=false\nlumatrix.*.warning=false"));
    chip = std::make_shared<SimL574Chip>();
    // A KXL40574 buck board (device 14, three phases).
    bench.placeBoard(Position, boardDescriptor(1, 14, 2), chip);
    const QString failure = bench.start();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    app = bench.app;
    window = app->mainWindow();
    applet = qobject_cast<SpiL574 *>(MainApp::findApplet(AppletName, MainApp::ByName));
    QVERIFY(applet);
    QVERIFY(applet->isActive());
    // The user works in the applet's window.
    applet->showWindow();
}

void TestProgramBoxes::cleanupTestCase()
{
    bench.stop();
}

void TestProgramBoxes::init()
{
    chip->setErrorAddress(-1);
    chip->clearRequests();
}

// A control's Read fails and waits on its box; a request that reaches the
// automation entry meanwhile runs as automation: its own address only, and
// no window of its own.
void TestProgramBoxes::automationEntryIsNeverTheUsersAction()
{
    Watchdog watchdog(60s, "automationEntryIsNeverTheUsersAction");
    QPushButton *read9 = button(QStringLiteral("Read"), QStringLiteral("9"));
    QVERIFY(read9);
    chip->setErrorAddress(9);

    QPointer<QMessageBox> commandBox;
    bool ok = false;
    QVariant result;
    QString frames;
    QStringList windows;
    Ticker ask([&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || commandBox)
            return;
        commandBox = box;
        chip->clearRequests();
        WindowRecorder recorder;
        QVariant argument(QByteArray("5"));     // as the pipe passes "s5"
        ok = app->run(AppletName + QStringLiteral(".MemoryRead"), argument, &result);
        windows = recorder.shown;
        frames = chip->requestsText();
        box->done(QMessageBox::Ok);
    });
    // A box of the request itself would wait here for ever.
    Ticker closeOthers([&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (box && commandBox && box != commandBox)
            box->done(QMessageBox::Ok);
    });
    QTest::mouseClick(read9, Qt::LeftButton);

    QVERIFY(ok);
    QCOMPARE(result, QVariant(true));
    QCOMPARE(frames, QStringLiteral("R 5"));
    QCOMPARE(windows, QStringList());
}

void TestProgramBoxes::batchWaitsUntilTheBoxHasClosed_data()
{
    QTest::addColumn<bool>("menu");
    QTest::newRow("a command's message box") << false;
    QTest::newRow("a control's menu") << true;
}

// While the box is up the batch is not served (no frame, no answer); once
// it has closed the batch runs and is answered.
void TestProgramBoxes::batchWaitsUntilTheBoxHasClosed()
{
    QFETCH(bool, menu);
    Watchdog watchdog(60s, "batchWaitsUntilTheBoxHasClosed");
    chip->setErrorAddress(9);

    PipeClient client;
    QString framesWhileOpen = QStringLiteral("<box never seen>");
    QByteArray replyWhileOpen;
    bool sent = false;
    QElapsedTimer sinceSent;
    Ticker ticker([&] {
        QWidget *box = menu ? QApplication::activePopupWidget() : QApplication::activeModalWidget();
        if (!box || replyWhileOpen.size() > 0)
            return;
        if (!sent) {
            sent = true;
            chip->clearRequests();
            QVERIFY(client.send("run\t" + AppletName.toLatin1() + ".Read\ts5\n"));
            sinceSent.start();
        } else if (sinceSent.elapsed() > WhileOpenMs) {
            framesWhileOpen = chip->requestsText();
            replyWhileOpen = client.reply.isEmpty() ? QByteArray("none") : client.reply;
            if (auto *message = qobject_cast<QMessageBox *>(box))
                message->done(QMessageBox::Ok);
            else
                box->close();
        }
    });
    fromEventLoop([&] {
        if (menu) {
            QLineEdit *edit = applet->ui->leFREQ1L574;
            QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), edit->mapToGlobal(QPoint(2, 2)));
            QApplication::sendEvent(edit, &event);
        } else {
            QPushButton *read9 = button(QStringLiteral("Read"), QStringLiteral("9"));
            if (read9)
                QTest::mouseClick(read9, Qt::LeftButton);
        }
    });

    QCOMPARE(framesWhileOpen, QString());
    QCOMPARE(replyWhileOpen, QByteArray("none"));
    QTRY_VERIFY_WITH_TIMEOUT(client.closed(), 5000);
    QCOMPARE(client.reply, QByteArray("i1"));
    QCOMPARE(chip->requestsText(), QStringLiteral("R 5"));
}

void TestProgramBoxes::outsideTextInLogRowsAndFile_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("text");

    // No ";": the commands take lists of addresses.
    const QString outside = QStringLiteral("<i>&lt\"x'");
    const QByteArray sent = outside.toLatin1();
    QTest::newRow("pipe traffic") << QByteArray("get\tNo" + sent + ".y\n") << 110
                                  << QStringLiteral("get No%1.y").arg(outside);
    QTest::newRow("refused automation name") << QByteArray("get\tNo" + sent + ".y\n") << -1
                                             << QStringLiteral("Error GET No%1.y: no window \"No%1\" in this program")
                                                    .arg(outside);
    QTest::newRow("chip applet: no SPI map address")
        << QByteArray("run\t" + AppletName.toLatin1() + ".Read\ts" + sent + '\n') << -1
        << QStringLiteral("SPIMemoryRead: \"%1\" is no SPI map address (0 to 63)").arg(outside);
    QTest::newRow("internal EEPROM page: no such cell")
        << QByteArray("run\t" + AppletName.toLatin1() + ".IntEEPROM_Read\ts" + sent + '\n') << -1
        << QStringLiteral("IntEEPROM_Read: no internal EEPROM cell \"%1\"").arg(outside);
    // The editor's channel field holds the text (typed, or restored from a file).
    QTest::newRow("EEPROM editor: no channel") << QByteArray("run\tEEPROMConfig.readEEPROM\n") << -1
                                               << QStringLiteral("SPI channel \"%1\" is not a channel "
                                                                 "from 0 to 15").arg(outside);
}

// Outside text is escaped exactly once, in the row; the file has it as it came.
void TestProgramBoxes::outsideTextInLogRowsAndFile()
{
    QFETCH(QByteArray, request);
    QFETCH(int, level);
    QFETCH(QString, text);

    Logs *logs = app->logs();
    QVERIFY(logs);
    logs->saveBox()->setChecked(true);
    window->logBox()->setChecked(true);
    Applet *editor = MainApp::findApplet(QStringLiteral("EEPROMConfig"), MainApp::ByName);
    QVERIFY(editor);
    auto *channel = editor->findChild<QLineEdit *>(QStringLiteral("leEEPROMChannel"));
    QVERIFY(channel);
    channel->setText(QStringLiteral("<i>&lt\"x'"));
    logs->list()->clear();

    pipeRequest(request);
    window->logBox()->setChecked(false);
    channel->setText(QStringLiteral("0"));

    const QString row = QStringLiteral("<font color=\"%1\"> %2</font>")
                            .arg(Logs::levelColour(level), text.toHtmlEscaped());
    QStringList rows;
    for (int i = 0; i < logs->list()->count(); ++i)
        rows.append(logs->list()->itemText(i));
    QVERIFY2(rows.filter(row).size() == 1, qPrintable(rows.join(QLatin1Char('\n'))));

    QFile file(logs->fileName());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray lines = file.readAll();
    QVERIFY2(lines.contains(Logs::fileLine(level, text)), lines.constData());
}

// The pipe asks for the shut-down while the link's mock-up notice waits for
// its answer inside the connect: nothing is deleted under it. Once the
// notice is answered the shut-down runs and is answered; closing the main
// window then ends the program's event loop as usual.
void TestProgramBoxes::shutDownAskedWhileTheMockupNoticeIsOpen()
{
    Watchdog watchdog(60s, "shutDownAskedWhileTheMockupNoticeIsOpen");
    PipeClient client;
    QString whileOpen = QStringLiteral("<notice never seen>");
    bool sent = false;
    QElapsedTimer sinceSent;
    Ticker ticker([&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->text().contains(QLatin1String("Mock-up")))
            return;
        if (!sent) {
            sent = true;
            QVERIFY(client.send("run\tshutdown\n"));
            sinceSent.start();
        } else if (sinceSent.elapsed() > WhileOpenMs) {
            whileOpen = QStringLiteral("shut down %1, answer \"%2\"")
                            .arg(app->isShutDown())
                            .arg(QString::fromLatin1(client.reply));
            box->done(QMessageBox::Ok);
        }
    });

    QString afterNotice;
    QTimer::singleShot(0, this, [&] {
        // Off the simulated board, then "mockup" from the port box.
        QTest::mouseClick(window->connectButton(), Qt::LeftButton);
        const bool wasDisconnected = !app->isConnected();
        window->portBox()->setCurrentIndex(window->portBox()->findText(QStringLiteral("mockup")));
        QTest::mouseClick(window->connectButton(), Qt::LeftButton);
        // The connect has unwound; the waiting batch runs from the loop.
        QElapsedTimer clock;
        clock.start();
        while (!client.closed() && clock.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        afterNotice = QStringLiteral("disconnected first %1, shut down %2, answer \"%3\", applets %4, link %5")
                          .arg(wasDisconnected)
                          .arg(app->isShutDown())
                          .arg(QString::fromLatin1(client.reply))
                          .arg(app->appletCount())
                          .arg(app->board() ? "kept" : "gone");
        window->close();
    });
    const int code = QApplication::exec();

    QCOMPARE(code, 0);
    QCOMPARE(whileOpen, QStringLiteral("shut down 0, answer \"\""));
    QCOMPARE(afterNotice, QStringLiteral("disconnected first 1, shut down 1, answer \"i1\", applets 0, "
                                         "link gone"));
    app->shutdown();    // as main() does after its loop: nothing more to do
    QVERIFY(app->isShutDown());
}

QTEST_MAIN(TestProgramBoxes)
#include "tst_program_boxes.moc"
