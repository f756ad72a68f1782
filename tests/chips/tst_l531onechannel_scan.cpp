// A KXL40531 board that turns out to be the one-channel KXL40519's, in the
// running program on the simulated board: the scan binds SpiBuck531_0 to the
// board at position 4 (chip on SPI 3); its descriptor is then rewritten to
// single phase and "EEPROMConfig" and "EEPROMParam" through the pipe retitle
// the applet. It stays a chip applet, told by its key: the next connection's
// scan, which skips a single-phase board, leaves it unbound, and then it is
// neither resumed (nothing on SPI channel 0 or position 0's reset line) nor
// offered in the menu or the workspace list.
#include "app/MainApp.h"
#include "app/MainWindow.h"
#include "applet/Applet.h"
#include "tests/chips/BoardInstances.h"
#include "tests/support/L531Board.h"
#include "tests/support/SimL531Chip.h"
#include "tests/support/Watchdog.h"

#include <QAction>
#include <QtTest>

using namespace std::chrono_literals;

class TestL531OneChannelScan : public QObject
{
    Q_OBJECT

    ProgramBench bench;
    std::shared_ptr<SimEeprom25xx> eeprom = std::make_shared<SimEeprom25xx>();
    std::shared_ptr<SimL531Chip> chip = std::make_shared<SimL531Chip>();
    Applet *applet = nullptr;

private slots:
    void initTestCase()
    {
        BoardImage::place(*eeprom, l531Descriptor(), l531Params());
        bench.attachChip(4, eeprom);
        bench.attachChip(3, chip);
        BoardInstances::startQuiet(bench);
        BoardInstances::checkChannels(QStringLiteral("SpiBuck531_0"), 3, 4);
        applet = MainApp::findApplet(QStringLiteral("SpiBuck531_0"), MainApp::ByName);
    }

    void cleanupTestCase() { bench.stop(); }

    void retitledApplet()
    {
        const Watchdog watchdog(60s, "the switch and a new connection");
        BoardImage::place(*eeprom, l531Descriptor(4, 0), l531Params());
        QCOMPARE(pipeRequest("run\tSpiBuck531_0.EEPROMConfig\n"
                             "run\tSpiBuck531_0.EEPROMParam\n"),
                 QByteArray("i1i1"));
        QCOMPARE(applet->windowTitle(), QStringLiteral("SPI Controller KXL40519 - BUCK"));
        QVERIFY(MainApp::isChipApplet(applet));
        QVERIFY(bench.app->workspaceCandidates().contains(QStringLiteral("SpiBuck531_0")));

        chip->clearFrames();
        bench.board.clearReceived();
        QCOMPARE(pipeRequest("run\tclose\n"), QByteArray("i1"));
        QCOMPARE(pipeRequest("run\topen\ts" + bench.board.devicePath().toLatin1() + '\n'), QByteArray("i1"));

        BoardInstances::checkChannels(QStringLiteral("SpiBuck531_0"), 0, 0);
        QVERIFY(!applet->isActive());
        QVERIFY(chip->words().isEmpty());
        // The scan reads the descriptor at every position (4-byte EEPROM
        // frames, channel 0 too); a chip word is a 2-byte frame.
        for (const QByteArray &line : bench.board.receivedLines()) {
            QVERIFY2(!line.startsWith("set SPILEDCS0DATA=02"), line.constData());
            QVERIFY2(!line.startsWith("set DIO7="), line.constData());
        }
        QVERIFY(applet->action() && !applet->action()->isVisible());
        QVERIFY(!bench.app->workspaceCandidates().contains(QStringLiteral("SpiBuck531_0")));
        // Still unbound after the shell looked at its windows again.
        bench.app->mainWindow()->checkActivWindow();
        QVERIFY(!applet->action()->isVisible());
    }
};

QTEST_MAIN(TestL531OneChannelScan)
#include "tst_l531onechannel_scan.moc"
