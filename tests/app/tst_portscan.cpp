// Start-up looks for boards on the serial ports while the pipe is already
// served: a port that keeps the scan waiting holds up neither the first
// answer nor the window. Until a board is opened, requests for the board
// answer as without one; an "open" waits for the scan and then connects.
#include <QApplication>
#include <QComboBox>
#include <QMutexLocker>
#include <QSemaphore>
#include <QtTest>

#include "app/MainApp.h"
#include "app/MainWindow.h"
#include "tests/support/ProgramBench.h"
#include "tests/support/Watchdog.h"

#include <atomic>
#include <chrono>
#include <thread>

class TestPortScan : public QObject
{
    Q_OBJECT

private slots:
    void pipeServedWhileTheScanWaits();
};

void TestPortScan::pipeServedWhileTheScanWaits()
{
    Watchdog watchdog(std::chrono::seconds(60), "the port scan at start-up");
    ProgramBench bench;
    // A port with nothing behind it keeps the scan waiting as long as this
    // thread holds the board's exchange: here until it is let go, or 8 s.
    QSemaphore held;
    QSemaphore letGo;
    std::atomic<bool> gaveUp { false };
    std::jthread holder;
    bench.beforeStart = [&] {
        ControlBoard *board = bench.app->board();
        holder = std::jthread([&, board] {
            QMutexLocker lock(&board->exchangeLock());
            held.release();
            if (!letGo.tryAcquire(1, 8000))
                gaveUp = true;
        });
        held.acquire();
    };
    QCOMPARE(bench.launch(), QString());
    MainWindow *window = bench.app->mainWindow();

    // Start-up has ended with the scan still under way.
    QVERIFY(!gaveUp);
    QCOMPARE(pipeRequest("get\tversion\n"), QByteArray("i1"));
    QCOMPARE(pipeRequest("get\tSpiRaw.SPIChannel\n"), QByteArray("err\n"));
    QVERIFY(!bench.app->isConnected());
    QVERIFY(window->isVisible());
    QCOMPARE(window->portBox()->count(), 0);
    // A port typed in meanwhile is not taken away by the scan's list.
    window->portBox()->setEditText(QStringLiteral("/dev/ttyUSB7"));
    QVERIFY(!gaveUp);

    // "open" waits for the scan, then connects.
    std::jthread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        letGo.release();
    });
    QCOMPARE(pipeRequest("run\topen\ts" + bench.board.devicePath().toLatin1() + '\n'), QByteArray("i1"));
    releaser.join();
    holder.join();
    QVERIFY(!gaveUp);
    QVERIFY(bench.app->isConnected());

    // The scan's list arrives through the event loop and leaves the box
    // naming the port the link uses.
    QTRY_VERIFY(window->portBox()->count() >= 2);
    const int ports = window->portBox()->count();
    QCOMPARE(window->portBox()->itemText(ports - 2), QStringLiteral("mockup"));
    QCOMPARE(window->portBox()->itemText(ports - 1), QStringLiteral("script"));
    QCOMPARE(window->portBox()->currentText(), bench.board.devicePath());
    bench.stop();
}

QTEST_MAIN(TestPortScan)
#include "tst_portscan.moc"
