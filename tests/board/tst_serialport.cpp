// The termios port on a pseudo-terminal: opening, exclusive access, time-outs,
// reads capped at 2048 bytes, and closing under a waiting reader.
#include "board/SerialPort.h"
#include "tests/support/SimulatedBoard.h"

#include <QElapsedTimer>
#include <QtTest>

#include <memory>

// Drives SerialPort against the pseudo-terminal of a SimulatedBoard, so real device calls run
// without hardware. init() starts a fresh board holding A=7 before each test and each data row,
// and cleanup() drops it, so a test may stop the board or fill its line freely. The ports are
// local to the tests and are gone before their board is.
class TstSerialPort : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimulatedBoard> sim;

private slots:
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.link.warning=false")); }
    void init()
    {
        sim = std::make_unique<SimulatedBoard>();
        QVERIFY(sim->start());
        sim->setValue("A", "7");
    }
    void cleanup() { sim.reset(); }

    void exchangeWithTheBoard()
    {
        SerialPort port;
        QVERIFY(port.open(sim->devicePath()));
        QCOMPARE(port.write("get A\n"), 6);
        QByteArray reply;
        // readAll() takes what has arrived, so the test first waits for all four bytes of "A=7\n".
        QTRY_VERIFY(port.bytesAvailable() >= 4);
        QCOMPARE(port.readAll(&reply), 4);
        QCOMPARE(reply, QByteArray("A=7\n"));
        QVERIFY(port.close());
        QVERIFY(!port.isOpen());
        QVERIFY(!port.close());
    }

    void openRules()
    {
        SimulatedBoard other;
        QVERIFY(other.start());
        SerialPort port;
        QVERIFY(!port.open(QString()));
        QVERIFY(port.open(sim->devicePath()));
        // True here means only that a port is open, not that it is the one asked for; the path
        // below is still the first.
        QVERIFY(port.open(other.devicePath())); // already open: kept as it is
        QCOMPARE(port.devicePath(), sim->devicePath());
        port.setDevicePath(QStringLiteral("/dev/other"));
        QCOMPARE(port.devicePath(), sim->devicePath());
    }

    void exclusiveAccess()
    {
        SerialPort first;
        SerialPort second;
        QVERIFY(first.open(sim->devicePath()));
        QVERIFY(!second.open(sim->devicePath()));
        first.close();
        QVERIFY(second.open(sim->devicePath()));
    }

    void refusesDevicesWithoutLineSettings()
    {
        SerialPort port;
        // Opens like any file but is no terminal, so termios calls on it fail.
        QVERIFY(!port.open(QStringLiteral("/dev/null")));
        QVERIFY(!port.isOpen());
        QVERIFY(!port.open(QStringLiteral("/dev/lumatrix-no-such-port")));
    }

    void baudRate_data()
    {
        QTest::addColumn<int>("rate");
        QTest::addColumn<bool>("ok");
        // The lower limit is exclusive and the upper inclusive: 600 is refused, 601 and 115200 are
        // taken. A refused rate leaves the default of 115200.
        QTest::newRow("600") << 600 << false;
        QTest::newRow("601") << 601 << true;
        QTest::newRow("115200") << 115200 << true;
        QTest::newRow("115201") << 115201 << false;
    }
    void baudRate()
    {
        QFETCH(int, rate);
        QFETCH(bool, ok);
        SerialPort port;
        QCOMPARE(port.setBaudRate(rate), ok);
        QCOMPARE(port.baudRate(), ok ? rate : 115200);
    }

    void readTimeouts()
    {
        SerialPort port;
        QVERIFY(port.open(sim->devicePath()));
        QByteArray data = "x";
        QCOMPARE(port.read(&data, 0), 0);
        QVERIFY(data.isEmpty());
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(port.read(&data, 5), 0); // nothing comes: gives up after 5 + 10 ms
        // The lower bound is 1 ms under the 15 ms wait, as elapsed() counts whole milliseconds.
        QVERIFY2(timer.elapsed() >= 14 && timer.elapsed() < 200, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(port.readAll(&data), 0);
    }

    void readAllTakesAtMost2048()
    {
        SerialPort port;
        QVERIFY(port.open(sim->devicePath()));
        sim->sendRaw(QByteArray(3000, 'z'));
        // Without waiting for all 3000 bytes, readAll() could find fewer than its cap. Afterwards
        // 3000 - 2048 = 952 remain queued.
        QTRY_COMPARE(port.bytesAvailable(), 3000);
        QByteArray data;
        QCOMPARE(port.readAll(&data), 2048);
        QCOMPARE(data.size(), 2048);
        QCOMPARE(port.bytesAvailable(), 952);
    }

    void vanishedDeviceFailsReads()
    {
        SerialPort port;
        QVERIFY(port.open(sim->devicePath()));
        sim->stop();
        QByteArray data;
        // A lost device gives -1, distinct from the 0 of a read that found nothing.
        QCOMPARE(port.readAll(&data), -1);
        QCOMPARE(port.read(&data, 1), -1);
    }

    // close() waits for calls in flight and wakes a waiting reader.
    void closeUnderWaitingReader()
    {
        SerialPort port;
        QVERIFY(port.open(sim->devicePath()));
        std::atomic<bool> returned { false };
        std::unique_ptr<QThread> reader(QThread::create([&] {
            port.waitForReadyRead(5000);
            returned = true;
        }));
        reader->start();
        // Gives the reader time to enter its wait, so that close() meets a call in flight.
        QTest::qWait(50);
        QElapsedTimer timer;
        timer.start();
        QVERIFY(port.close());
        QVERIFY(reader->wait(1000));
        QVERIFY(returned);
        // Far below the reader's 5000 ms, so it was woken and did not time out.
        QVERIFY(timer.elapsed() < 500);
        QCOMPARE(port.write("x"), 0);
        QByteArray data;
        QCOMPARE(port.read(&data, 1), -1);
    }
};

QTEST_MAIN(TstSerialPort)
#include "tst_serialport.moc"
