// KXL40531 boards found by the running program's scan: a KXL40531 board at
// position 2 and a KXL40531LC board at position 6 bind one instance each to
// their own chip; the instance no board was found for refuses requests, and
// the two bound ones never share a value. The whole program on the simulated
// board, a real QLocalSocket client on the pipe.
#include "app/MainApp.h"
#include "chips/common/Word16Applet.h"
#include "tests/chips/BoardInstances.h"
#include "tests/support/SimL531Chip.h"
#include "tests/support/Watchdog.h"

#include <QtTest>

using namespace std::chrono_literals;

class TestSpiL531Scan : public QObject
{
    Q_OBJECT

    ProgramBench bench;
    std::shared_ptr<SimL531Chip> plain; // position 2, SPI 1
    std::shared_ptr<SimL531Chip> lc;    // position 6, SPI 5

private slots:
    void initTestCase()
    {
        plain = BoardInstances::place<SimL531Chip>(bench, 2, QStringLiteral("KXL40531"));
        lc = BoardInstances::place<SimL531Chip>(bench, 6, QStringLiteral("KXL40531LC"));
        QVERIFY(plain && lc);
        BoardInstances::startQuiet(bench);
    }

    void cleanupTestCase() { bench.stop(); }

    // Each board binds the instance its scan counted, on its own channels.
    void scanBindsEachBoard_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<uint>("spi");
        QTest::addColumn<uint>("eeprom");
        QTest::newRow("KXL40531") << "SpiBuck531_0" << 1u << 2u;
        QTest::newRow("KXL40531LC") << "SpiBuck531LC_1" << 5u << 6u;
        QTest::newRow("LC, no board") << "SpiBuck531LC_0" << 0u << 0u;
    }
    void scanBindsEachBoard()
    {
        QFETCH(QString, name);
        QFETCH(uint, spi);
        QFETCH(uint, eeprom);
        BoardInstances::checkChannels(name, spi, eeprom);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(MainApp::findApplet(name, MainApp::ByName)->isActive(), spi != 0);
    }

    // The unbound instance refuses; the bound ones write and read their own
    // chip and keep their own values.
    void instancesKeepToTheirBoards()
    {
        const Watchdog watchdog(60s, "requests to the bound instances");
        plain->clearFrames();
        lc->clearFrames();
        QCOMPARE(pipeRequest("run\tSpiBuck531LC_0.ReadREG05L531\n"
                             "set\tSpiBuck531LC_0.REG05L531[]\ti9\n"),
                 QByteArray("err\nerr\n"));
        QVERIFY(plain->words().isEmpty());
        QVERIFY(lc->words().isEmpty());

        QCOMPARE(pipeRequest("set\tSpiBuck531_0.REG05L531[]\ti677\n"
                             "set\tSpiBuck531LC_1.REG05L531[]\ti5\n"
                             "run\tSpiBuck531_0.WriteREG05L531\n"
                             "run\tSpiBuck531LC_1.WriteREG05L531\n"),
                 QByteArray("ok\nok\ni1i1"));
        QCOMPARE(plain->registerValue(5), quint16(677));
        QCOMPARE(lc->registerValue(5), quint16(5));
        QCOMPARE(plain->words(), QList<quint16>({ Word16Applet::writeRequest(5, 677) }));
        QCOMPARE(lc->words(), QList<quint16>({ Word16Applet::writeRequest(5, 5) }));

        plain->setRegister(0x1F, 0x11);
        lc->setRegister(0x1F, 0x22);
        QCOMPARE(pipeRequest("run\tSpiBuck531_0.ReadREG1FL531\n"
                             "run\tSpiBuck531LC_1.ReadREG1FL531\n"
                             "get\tSpiBuck531_0.REG1FL531[]\n"
                             "get\tSpiBuck531LC_1.REG1FL531[]\n"
                             "get\tSpiBuck531LC_0.REG1FL531[]\n"),
                 QByteArray("i1i1i17i34err\n"));
    }
};

QTEST_MAIN(TestSpiL531Scan)
#include "tst_spil531_scan.moc"
