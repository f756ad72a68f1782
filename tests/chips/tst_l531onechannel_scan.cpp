// The one-channel KXL40519 board in the running program on the simulated
// board: a single-phase KXL40531 board at position 4, its chip on SPI 3. The
// scan binds SpiBuck531_0 to the board's EEPROM and to its chip on their own
// channels, as for the two-channel board; the resume reads the single-phase
// descriptor and turns the applet into the KXL40519's (title, one-channel
// form, Info panel), the board page draws the board, and every chip word
// goes to channel 3. Wherever the program names the board (board page,
// menu entry, window title, Info panel) it says KXL40519, while scripts
// still reach the applet as SpiBuck531_0. When the next connection finds a board that names no
// device in its place, the retitled applet stays a chip applet, told by its
// key: unbound, neither resumed (nothing on SPI channel 0 or position 0's
// reset line) nor offered in the menu or the workspace list.
#include "app/MainApp.h"
#include "app/MainWindow.h"
#include "applet/Applet.h"
#include "chips/common/Word16Applet.h"
#include "chips/l531/SpiL531.h"
#include "tests/chips/BoardInstances.h"
#include "tests/support/L531Board.h"
#include "tests/support/SimL531Chip.h"
#include "tests/support/Watchdog.h"
#include "tools/ClickableLabel.h"
#include "ui_SpiL531.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QMenu>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

// The lines of the SPI frames the board was asked to clock on the channel:
// "set SPILEDCS<n>DATA=<count><hex>".
QList<QByteArray> framesOn(const QList<QByteArray> &lines, int channel)
{
    const QByteArray head = "set SPILEDCS" + QByteArray::number(channel) + "DATA=";
    QList<QByteArray> found;
    for (const QByteArray &line : lines) {
        if (line.startsWith(head))
            found.append(line.mid(head.size()));
    }
    return found;
}

} // namespace

class TestL531OneChannelScan : public QObject
{
    Q_OBJECT

    ProgramBench bench;
    std::shared_ptr<SimEeprom25xx> eeprom = std::make_shared<SimEeprom25xx>();
    std::shared_ptr<SimL531Chip> chip = std::make_shared<SimL531Chip>();
    SpiL531 *applet = nullptr;

private slots:
    void initTestCase()
    {
        BoardImage::place(*eeprom, l531Descriptor(4, 0), l531Params());
        bench.attachChip(4, eeprom);
        bench.attachChip(3, chip);
        BoardInstances::startQuiet(bench);
        applet = qobject_cast<SpiL531 *>(MainApp::findApplet(QStringLiteral("SpiBuck531_0"), MainApp::ByName));
        QVERIFY(applet);
    }

    void cleanupTestCase() { bench.stop(); }

    void scanBindsChipAndEeprom()
    {
        BoardInstances::checkChannels(QStringLiteral("SpiBuck531_0"), 3, 4);
        QVERIFY(applet->isActive());
        QVERIFY(applet->action() && applet->action()->isVisible());
        // The other instances stay free.
        BoardInstances::checkChannels(QStringLiteral("SpiBuck531_1"), 0, 0);

        // The resume's chip words (channel 1 cleared, the daisy chain left)
        // went to the chip and nowhere else: a chip word is a 2-byte frame,
        // the EEPROM reads (the scan's at every position among them) are
        // longer.
        QVERIFY(!chip->words().isEmpty());
        const QList<QByteArray> lines = bench.board.receivedLines();
        for (int channel = 0; channel < 16; ++channel) {
            int words = 0;
            for (const QByteArray &frame : framesOn(lines, channel))
                words += frame.startsWith("02");
            QCOMPARE(words > 0, channel == 3);
        }
    }

    // The window: titled for the KXL40519 behind the key start-up gave the
    // applet, the one-channel form, and an Info panel that names the chip
    // although the descriptor's device code is the KXL40531's.
    void oneChannelWindow()
    {
        QCOMPARE(applet->windowTitle(), QStringLiteral("(Ctrl+27) SPI Controller KXL40519 - BUCK"));
        QCOMPARE(applet->shortcut(), '0' + 27);
        Ui::SpiL531 &form = *applet->ui;
        QVERIFY(form.background->styleSheet().contains(QLatin1String("buckDOne.png")));
        QCOMPARE(form.lbPhase->text(), QStringLiteral("Phase: single"));
        QCOMPARE(form.lbBoard->text(), QStringLiteral("Board: buck"));
        QCOMPARE(form.lbDevice->text(), QStringLiteral("Device: KXL40519"));
        applet->showWindow();
        QVERIFY(applet->container());
        QCOMPARE(applet->container()->windowTitle(), applet->windowTitle());
        applet->hideWindow();
    }

    // The board page draws and captions the KXL40519's board, and its
    // Application menu entry names the KXL40519; the other instances keep
    // their entries.
    void boardPageAndMenuName()
    {
        Applet *page = MainApp::findApplet(QStringLiteral("MainForm"), MainApp::ByName);
        QVERIFY(page);
        const QList<ClickableLabel *> pictures = page->findChildren<ClickableLabel *>();
        QCOMPARE(pictures.size(), 1);
        QVERIFY(pictures.first()->styleSheet().contains(QLatin1String("DB_KXL40519.png")));
        QLabel *caption = pictures.first()->findChild<QLabel *>(QStringLiteral("lbCaption"));
        QVERIFY(caption);
        QCOMPARE(caption->text(), QStringLiteral("POS 4  KXL40519"));

        QMenu *menu = bench.app->mainWindow()->menu(MainWindow::MenuApplication);
        QVERIFY(menu->actions().contains(applet->action()));
        QCOMPARE(applet->action()->text(), QStringLiteral("(Ctrl+27) 0. SpiBuck (KXL40519)"));
        Applet *second = MainApp::findApplet(QStringLiteral("SpiBuck531_1"), MainApp::ByName);
        QVERIFY(second && second->action());
        QCOMPARE(second->action()->text(), QStringLiteral("(Ctrl+32) 1. SpiBuck (KXL40531)"));
    }

    // A register write through the pipe reaches the chip on SPI 3.
    void chipOnItsOwnChannel()
    {
        const Watchdog watchdog(60s, "a register write");
        chip->clearFrames();
        QCOMPARE(pipeRequest("set\tSpiBuck531_0.REG05L531[]\ti677\n"
                             "run\tSpiBuck531_0.WriteREG05L531\n"),
                 QByteArray("ok\ni1"));
        QCOMPARE(chip->words(), QList<quint16>({ Word16Applet::writeRequest(5, 677) }));
        QCOMPARE(chip->registerValue(5), quint16(677));
    }

    // The board has no channel 1: with its enable bit set through the pipe
    // and a peak given, channel 1 works out no average (get answers err),
    // frequency or losses, and a set of its average is refused.
    void channelTheBoardLacksShowsNoFigure()
    {
        const Watchdog watchdog(60s, "channel 1 of the one-channel board");
        QCOMPARE(pipeRequest("set\tSpiBuck531_0.REG04L531[1]\ti1\n"
                             "set\tSpiBuck531_0.IPEAK1L531\tf1900\n"
                             "get\tSpiBuck531_0.REG04L531[1]\n"
                             "get\tSpiBuck531_0.IAVERAGE1L531\n"
                             "set\tSpiBuck531_0.IAVERAGE1L531\tf500\n"),
                 QByteArray("ok\nok\ni1err\nerr\n"));
        Ui::SpiL531 *form = &*applet->ui;
        QCOMPARE(form->leIFREQ1L531->text(), QStringLiteral("-"));
        QCOMPARE(form->leConduction1->text(), QStringLiteral("-"));
        QCOMPARE(form->leIAVERAGE1L531->text(), QStringLiteral("-"));
        QCOMPARE(pipeRequest("set\tSpiBuck531_0.REG04L531[1]\ti0\n"), QByteArray("ok\n"));
    }

    void unboundWhenTheBoardNamesNoDevice()
    {
        const Watchdog watchdog(60s, "a new connection");
        // The LC variant's board has no one-channel form.
        BoardImage::place(*eeprom, l531Descriptor(7, 0), l531Params());
        chip->clearFrames();
        bench.board.clearReceived();
        QCOMPARE(pipeRequest("run\tclose\n"), QByteArray("i1"));
        QCOMPARE(pipeRequest("run\topen\ts" + bench.board.devicePath().toLatin1() + '\n'), QByteArray("i1"));

        BoardInstances::checkChannels(QStringLiteral("SpiBuck531_0"), 0, 0);
        QCOMPARE(applet->windowTitle(), QStringLiteral("(Ctrl+27) SPI Controller KXL40519 - BUCK"));
        QVERIFY(MainApp::isChipApplet(applet));
        QVERIFY(!applet->isActive());
        QVERIFY(chip->words().isEmpty());
        // The scan reads the descriptor at every position (4-byte EEPROM
        // frames, channel 0 too); a chip word is a 2-byte frame.
        for (const QByteArray &line : bench.board.receivedLines()) {
            QVERIFY2(!line.startsWith("set SPILEDCS0DATA=02"), line.constData());
            QVERIFY2(!line.startsWith("set DIO7="), line.constData());
        }
        QVERIFY(!applet->action()->isVisible());
        QVERIFY(!bench.app->workspaceCandidates().contains(QStringLiteral("SpiBuck531_0")));
        // Still unbound after the shell looked at its windows again.
        bench.app->mainWindow()->checkActivWindow();
        QVERIFY(!applet->action()->isVisible());
    }
};

QTEST_MAIN(TestL531OneChannelScan)
#include "tst_l531onechannel_scan.moc"
