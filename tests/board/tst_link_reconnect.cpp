// The port thread's link check on a quiet link and the automatic
// reconnection of a board that stopped answering it.
#include "board/ControlBoard.h"
#include "tests/support/LinkLogRecorder.h"
#include "tests/support/RecordingLinkHost.h"
#include "tests/support/SimulatedBoard.h"

#include <QElapsedTimer>
#include <QtTest>

#include <memory>
#include <thread>

class TstLinkReconnect : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimulatedBoard> sim;
    std::unique_ptr<RecordingLinkHost> host;
    std::unique_ptr<ControlBoard> board;
    std::unique_ptr<LinkLogRecorder> rec;

    int indexOf(const QString &fragment) const
    {
        for (int i = 0; i < rec->lines.size(); ++i)
            if (rec->lines.at(i).second.contains(fragment))
                return i;
        return -1;
    }

private slots:
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.link.debug=false")); }
    void init()
    {
        sim = std::make_unique<SimulatedBoard>();
        QVERIFY(sim->start());
        host = std::make_unique<RecordingLinkHost>();
        board = std::make_unique<ControlBoard>(host.get());
        board->setLogComm(true);
        rec = std::make_unique<LinkLogRecorder>(board.get());
        QVERIFY(board->connectBoard(sim->devicePath()));
    }
    void cleanup()
    {
        rec.reset();
        board.reset();
        sim.reset();
    }

    // Once a second without received bytes (the real interval).
    void quietLinkIsCheckedEverySecond()
    {
        const int before = sim->pingCount();
        QTest::qWait(2400);
        const int checks = sim->pingCount() - before;
        QVERIFY2(checks >= 2 && checks <= 3, qPrintable(QString::number(checks)));
        QVERIFY(board->isConnected());
        QCOMPARE(sim->lineCount(), 2); // only the identification lines: checks are single bytes
    }

    // Traffic keeps the line busy: no check while replies keep coming.
    void trafficPostponesTheCheck()
    {
        sim->setValue("A", "1");
        const int before = sim->pingCount();
        for (int i = 0; i < 30; ++i) {
            QVERIFY(board->transaction("get A"));
            QTest::qWait(50);
        }
        QVERIFY(sim->pingCount() - before <= 1);
    }

    // The board stops answering for 3 s and comes back with another build:
    // the returning link identifies it as a connect by hand does, and the
    // compatibility question is asked in the GUI thread. Until it is
    // answered the link carries nothing and is not announced; an update is
    // started before the link is announced.
    void boardThatComesBackIsReconnected_data()
    {
        QTest::addColumn<bool>("update");
        QTest::newRow("No") << false;
        QTest::newRow("Yes, update") << true;
    }
    void boardThatComesBackIsReconnected()
    {
        QFETCH(bool, update);
        host->acceptUpdate = update;
        QList<QByteArray> linesWhileAsked;
        int announcedWhileAsked = -1;
        bool refusedAtOnce = false;
        bool refusedInOtherThread = false;
        host->duringQuestion = [&] {
            linesWhileAsked = sim->receivedLines();
            QElapsedTimer clock;
            clock.start();
            refusedAtOnce = !board->transaction("get A") && clock.elapsed() < 100;
            std::thread other([&] { refusedInOtherThread = !board->transaction("set A=2"); });
            other.join();
            QTest::qWait(300); // a link check or two while the question is open
            linesWhileAsked += sim->receivedLines().mid(linesWhileAsked.size());
            announcedWhileAsked = rec->connected;
        };
        QList<int> updatesWhenAnnounced;
        const auto announced = connect(board.get(), &ControlBoard::signal_connected, this,
                                       [&] { updatesWhenAnnounced.append(host->firmwareUpdates); });
        const auto unhook = qScopeGuard([&] {
            disconnect(announced);
            host->duringQuestion = nullptr;
        });
        ControlBoard::Timing timing;
        timing.reconnectDelayMs = 500; // ten tries outlast the silence
        board->setTiming(timing);
        QCOMPARE(board->boardType(), QStringLiteral("GENERIC"));
        QVERIFY(board->isFirmwareCompatible());
        QCOMPARE(host->firmwareQuestions, 0);
        sim->clearReceived();

        sim->setAnswerPing(false);
        sim->setAnswerLines(false);
        sim->setIdentification("Corvane Devices,GENERIC,0x1044A,Mon Aug 26 10:00:00 2024");
        QElapsedTimer silence;
        silence.start();
        QTRY_VERIFY_WITH_TIMEOUT(indexOf(QStringLiteral("Auto reconnecting...")) >= 0, 5000);
        QVERIFY(indexOf(QStringLiteral("INF(")) >= 0);
        QVERIFY(indexOf(QStringLiteral("Reconnect")) < indexOf(QStringLiteral("Auto reconnecting...")));
        QTRY_COMPARE(rec->disconnected, 1);
        QVERIFY(!board->isConnected());
        // While the port thread tries again, transactions fail at once.
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < 5; ++i)
            QVERIFY(!board->transaction("get A"));
        QVERIFY2(timer.elapsed() < 100, qPrintable(QString::number(timer.elapsed())));

        QTest::qWait(int(qMax<qint64>(0, 3000 - silence.elapsed())));
        sim->setAnswerLines(true);
        sim->setAnswerPing(true);
        QTRY_COMPARE_WITH_TIMEOUT(rec->connected, 2, 5000);
        QVERIFY(board->isConnected());
        QCOMPARE(rec->count(QStringLiteral("Connected to ") + sim->devicePath()), 2);
        QCOMPARE(sim->receivedLines().count("*IDN?"), 2);
        QCOMPARE(board->boardType(), QStringLiteral("GENERIC"));
        QCOMPARE(board->firmwareVersion(), 0x1044A);
        QVERIFY(!board->isFirmwareCompatible());
        QTRY_COMPARE(host->firmwareQuestions, 1);
        QVERIFY(host->firmwareInfos.first().contains(QStringLiteral("0x0001044c\t\t0x0001044a")));
        QCOMPARE(host->questionThreads, QList<QThread *>({ qApp->thread() }));
        QTRY_VERIFY(rec->count(QStringLiteral("Incompatible version of CVMCU FW detected")) == 1);
        QCOMPARE(host->errorQuestions, 0);
        QCOMPARE(linesWhileAsked, (QList<QByteArray> { "*IDN?", "*IDN?" }));
        QCOMPARE(announcedWhileAsked, 1);
        QVERIFY(refusedAtOnce);
        QVERIFY(refusedInOtherThread);
        QCOMPARE(host->firmwareUpdates, update ? 1 : 0);
        QCOMPARE(updatesWhenAnnounced, QList<int>({ host->firmwareUpdates }));
        QCOMPARE(board->errorCount(), 0);
        sim->setValue("A", "5");
        QByteArray reply;
        QVERIFY(board->transaction("get A", &reply));
        QCOMPARE(reply, QByteArray("A=5"));
    }

    // The user's disconnect ends an automatic reconnection.
    void userDisconnectStopsReconnecting()
    {
        ControlBoard::Timing timing;
        timing.reconnectDelayMs = 100;
        board->setTiming(timing);
        sim->setAnswerPing(false);
        QTRY_VERIFY_WITH_TIMEOUT(indexOf(QStringLiteral("Auto reconnecting...")) >= 0, 5000);
        board->disconnectBoard(ControlBoard::ReasonByUser);
        sim->setAnswerPing(true);
        QTest::qWait(1200);
        QCOMPARE(rec->connected, 1);
        QVERIFY(!board->isConnected());
        QCOMPARE(host->errorQuestions, 0);
    }
};

QTEST_MAIN(TstLinkReconnect)
#include "tst_link_reconnect.moc"
