// KXL40573 boards found by the board page's scan in the running program: an
// LC board at position 3 and a plain one at 5 bind their own instances to
// their chips, and an instance no board was found for sends nothing. The
// whole program on the simulated board, a real QLocalSocket client on the
// pipe.
#include <QtTest>

#include "app/MainApp.h"
#include "tests/chips/BoardInstances.h"
#include "tests/support/SimFrameChip.h"
#include "tests/support/Watchdog.h"

using namespace std::chrono_literals;

class TestSpiL573Scan : public QObject
{
    Q_OBJECT

    ProgramBench bench;
    std::shared_ptr<SimFrameChip> lcChip;
    std::shared_ptr<SimFrameChip> plainChip;

private slots:
    void initTestCase()
    {
        lcChip = BoardInstances::place<SimFrameChip>(bench, 3, QStringLiteral("KXL40573LC"));
        plainChip = BoardInstances::place<SimFrameChip>(bench, 5, QStringLiteral("KXL40573"));
        QVERIFY(lcChip && plainChip);
        BoardInstances::startQuiet(bench);
    }

    void cleanupTestCase() { bench.stop(); }

    void boardsBindTheirInstances_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<uint>("spi");
        QTest::addColumn<uint>("eeprom");
        QTest::newRow("LC at 3") << "SpiBuck573LC_0" << 2u << 3u;
        QTest::newRow("plain at 5") << "SpiBuck573_1" << 4u << 5u;
        QTest::newRow("no board") << "SpiBuck573_0" << 0u << 0u;
    }
    void boardsBindTheirInstances()
    {
        QFETCH(QString, name);
        QFETCH(uint, spi);
        QFETCH(uint, eeprom);
        BoardInstances::checkChannels(name, spi, eeprom);
    }

    // Each bound instance reads its own chip into its own model; the
    // unbound one is refused and nothing goes out.
    void eachInstanceReadsItsOwnChip()
    {
        Watchdog watchdog(60s, "reads through the pipe");
        lcChip->setReg(0x21, 0x111);
        plainChip->setReg(0x21, 0x1234);
        QCOMPARE(pipeRequest("run\tSpiBuck573LC_0.ReadREG21L573\n"), QByteArray("i1"));
        QCOMPARE(pipeRequest("run\tSpiBuck573_1.ReadREG21L573\n"), QByteArray("i1"));
        QCOMPARE(pipeRequest("get\tSpiBuck573LC_0.REG21L573[]\n"), QByteArray("i273"));
        QCOMPARE(pipeRequest("get\tSpiBuck573_1.REG21L573[]\n"), QByteArray("i4660"));

        bench.board.clearReceived();
        lcChip->clearRequests();
        plainChip->clearRequests();
        QVERIFY(pipeRequest("run\tSpiBuck573_0.ReadREG21L573\n").startsWith("err"));
        QVERIFY(pipeRequest("run\tSpiBuck573_0.WriteCRALL\n").startsWith("err"));
        QCOMPARE(bench.board.receivedLines(), QList<QByteArray>());
        QVERIFY(lcChip->requests().isEmpty());
        QVERIFY(plainChip->requests().isEmpty());
    }
};

QTEST_MAIN(TestSpiL573Scan)
#include "tst_spil573_scan.moc"
