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

    // The look follows the descriptor last read, both ways, on every road
    // that reads it: a two-phase descriptor gives back the KXL40531's title,
    // its two-channel form and channel 1, which works its figures out and
    // takes them from outside while it runs; a single-phase one read with
    // its parameter block makes it the KXL40519's again (EEPROMParam reads
    // the block by the descriptor last read). Going back to two
    // channels writes nothing to the chip.
    void lookFollowsTheDescriptorRead_data()
    {
        QTest::addColumn<QByteArray>("twoPhaseRead");
        QTest::newRow("EEPROMConfig") << QByteArray("run\tSpiBuck531_0.EEPROMConfig\n");
        QTest::newRow("EEPROMConfig and EEPROMParam")
            << QByteArray("run\tSpiBuck531_0.EEPROMConfig\nrun\tSpiBuck531_0.EEPROMParam\n");
        QTest::newRow("suspend and resume") << QByteArray();
    }
    void lookFollowsTheDescriptorRead()
    {
        QFETCH(QByteArray, twoPhaseRead);
        const Watchdog watchdog(60s, "the look after a descriptor read");
        Ui::SpiL531 &form = *applet->ui;
        const QString oneChannelTitle = QStringLiteral("(Ctrl+27) SPI Controller KXL40519 - BUCK");
        QCOMPARE(applet->windowTitle(), oneChannelTitle);
        QVERIFY(form.leIAVERAGE1L531->isHidden());
        const QString channel2Label = form.cbBUCKEN2L531->text();

        BoardImage::place(*eeprom, l531Descriptor(4, 1), l531Params());
        chip->clearFrames();
        if (twoPhaseRead.isEmpty()) {
            applet->suspend();
            applet->resume();
        } else {
            QCOMPARE(pipeRequest(twoPhaseRead), QByteArray("i1").repeated(twoPhaseRead.count('\n')));
        }
        QCOMPARE(applet->windowTitle(), QStringLiteral("(Ctrl+27) KXL40531 - BUCK"));
        QVERIFY(!form.leIAVERAGE1L531->isHidden());
        QVERIFY(!form.gbREG01L531->isHidden());
        QVERIFY(!form.cbBUCKEN1L531->isHidden());
        QVERIFY(form.cbBUCKEN2L531->text() != channel2Label);
        QVERIFY(!form.background->styleSheet().contains(QLatin1String("buckDOne.png")));
        if (!twoPhaseRead.isEmpty())
            QVERIFY(chip->words().isEmpty());
        // Channel 1 is the board's: switched on with a peak it shows an
        // average, and a set of it is taken.
        QCOMPARE(pipeRequest("set\tSpiBuck531_0.REG04L531[1]\ti1\n"
                             "set\tSpiBuck531_0.IPEAK1L531\tf1900\n"
                             "set\tSpiBuck531_0.IAVERAGE1L531\tf500\n"
                             "get\tSpiBuck531_0.IAVERAGE1L531\n"),
                 QByteArray("ok\nok\nok\nf500"));
        QCOMPARE(form.leIAVERAGE1L531->text(), QStringLiteral("500"));

        // The single-phase descriptor and its block: the KXL40519 again.
        BoardImage::place(*eeprom, l531Descriptor(4, 0), l531Params());
        QCOMPARE(pipeRequest("run\tSpiBuck531_0.EEPROMConfig\nrun\tSpiBuck531_0.EEPROMParam\n"), QByteArray("i1i1"));
        QCOMPARE(applet->windowTitle(), oneChannelTitle);
        QVERIFY(form.leIAVERAGE1L531->isHidden());
        QCOMPARE(form.cbBUCKEN2L531->text(), channel2Label);
        QCOMPARE(pipeRequest("get\tSpiBuck531_0.IAVERAGE1L531\n"), QByteArray("err\n"));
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
