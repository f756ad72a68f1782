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

private:
    // A fresh link, not yet connected, to a board whose firmware is called
    // incompatible, with a host that answers the update question "Yes" and
    // a short pause between reconnection tries.
    void startUnconnectedIncompatible()
    {
        cleanup();
        sim = std::make_unique<SimulatedBoard>();
        QVERIFY(sim->start());
        host = std::make_unique<RecordingLinkHost>();
        board = std::make_unique<ControlBoard>(host.get());
        rec = std::make_unique<LinkLogRecorder>(board.get());
        ControlBoard::Timing timing;
        timing.reconnectDelayMs = 100;
        board->setTiming(timing);
        sim->setIdentification("Corvane Devices,GENERIC,0x1044A,Mon Aug 26 10:00:00 2024");
        host->acceptUpdate = true;
    }

private slots:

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
    // answered the link carries nothing and is not announced. After "No" it
    // is announced at once; after "Yes" it stays held while the firmware
    // window is open: only the updater's lines reach the board, and the link
    // is announced once the window has closed.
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
        QTRY_VERIFY_WITH_TIMEOUT(rec->count(QStringLiteral("Incompatible version of CVMCU FW detected")) == 1, 5000);
        QVERIFY(board->isConnected());
        QCOMPARE(sim->receivedLines().count("*IDN?"), 2);
        QCOMPARE(board->boardType(), QStringLiteral("GENERIC"));
        QCOMPARE(board->firmwareVersion(), 0x1044A);
        QVERIFY(!board->isFirmwareCompatible());
        QCOMPARE(host->firmwareQuestions, 1);
        QVERIFY(host->firmwareInfos.first().contains(QStringLiteral("0x0001044c\t\t0x0001044a")));
        QCOMPARE(host->questionThreads, QList<QThread *>({ qApp->thread() }));
        QCOMPARE(host->errorQuestions, 0);
        QCOMPARE(linesWhileAsked, (QList<QByteArray> { "*IDN?", "*IDN?" }));
        QCOMPARE(announcedWhileAsked, 1);
        QVERIFY(refusedAtOnce);
        QVERIFY(refusedInOtherThread);
        QCOMPARE(host->firmwareUpdates, update ? 1 : 0);
        if (update) {
            // The firmware window is open: nothing but the updater reaches
            // the board, and the link is not announced.
            QTest::qWait(300);
            QCOMPARE(rec->connected, 1);
            QVERIFY(board->isHeldForUpdate());
            QVERIFY(!board->transaction("get A"));
            bool refusedToWorker = false;
            std::thread worker([&] { refusedToWorker = !board->transaction("set A=3"); });
            worker.join();
            QVERIFY(refusedToWorker);
            QVERIFY(board->updaterTransaction("set flash=00"));
            QCOMPARE(sim->receivedLines(), (QList<QByteArray> { "*IDN?", "*IDN?", "set flash=00" }));
            host->closeUpdateWindow();
        }
        QTRY_COMPARE_WITH_TIMEOUT(rec->connected, 2, 5000);
        QVERIFY(!board->isHeldForUpdate());
        QCOMPARE(rec->count(QStringLiteral("Connected to ") + sim->devicePath()), 2);
        QCOMPARE(updatesWhenAnnounced, QList<int>({ host->firmwareUpdates }));
        QCOMPARE(board->errorCount(), 0);
        sim->setValue("A", "5");
        QByteArray reply;
        QVERIFY(board->transaction("get A", &reply));
        QCOMPARE(reply, QByteArray("A=5"));
    }

    // While the firmware window is open the updater restarts the board: the
    // link drops and comes back, the board is identified again (compatible
    // now, or still not), and the new link waits for the window as well,
    // with no second question; it is announced once the window closes.
    void restartedBoardWaitsForTheWindow_data()
    {
        QTest::addColumn<QByteArray>("identification");
        QTest::newRow("compatible after the update") << QByteArray("Corvane Devices,GENERIC,0x1044C,Mon Aug 26 10:00:00 2024");
        QTest::newRow("still incompatible") << QByteArray("Corvane Devices,GENERIC,0x1044A,Mon Aug 26 10:00:00 2024");
    }
    void restartedBoardWaitsForTheWindow()
    {
        QFETCH(QByteArray, identification);
        startUnconnectedIncompatible();
        QVERIFY(board->connectBoard(sim->devicePath()));
        QCOMPARE(host->firmwareUpdates, 1);
        QCOMPARE(rec->connected, 0);

        // The board restarts with the new firmware: silent for a moment.
        sim->setIdentification(identification);
        sim->setAnswerPing(false);
        QTRY_COMPARE_WITH_TIMEOUT(rec->disconnected, 1, 5000);
        sim->clearReceived();
        sim->setAnswerPing(true);
        QTRY_COMPARE_WITH_TIMEOUT(sim->receivedLines().count("*IDN?"), 2, 5000);
        QTRY_VERIFY(board->isConnected());
        QTest::qWait(300);
        QCOMPARE(host->firmwareQuestions, 1);
        QCOMPARE(rec->connected, 0);
        QVERIFY(board->isHeldForUpdate());
        QVERIFY(!board->transaction("get A"));
        QCOMPARE(sim->receivedLines(), (QList<QByteArray> { "*IDN?", "*IDN?" }));

        host->closeUpdateWindow();
        QCOMPARE(rec->connected, 1);
        QVERIFY(!board->isHeldForUpdate());
        sim->setValue("A", "7");
        QVERIFY(board->transaction("get A"));
    }

    // The board drops while its update question is open and comes back
    // before the question has closed: the question is withdrawn (a log line
    // says so), its answer ("Yes") opens nothing, and the link that is up now is asked about
    // only after the stale box has closed (never two at once) or, when
    // compatible, announced at once.
    void questionOfADroppedLinkIsWithdrawn_data()
    {
        QTest::addColumn<QByteArray>("identification");
        QTest::addColumn<bool>("compatible");
        QTest::newRow("comes back compatible") << QByteArray("Corvane Devices,GENERIC,0x1044C,Mon Aug 26 10:00:00 2024") << true;
        QTest::newRow("comes back incompatible") << QByteArray("Corvane Devices,GENERIC,0x1044A,Mon Aug 26 10:00:00 2024") << false;
    }
    void questionOfADroppedLinkIsWithdrawn()
    {
        QFETCH(QByteArray, identification);
        QFETCH(bool, compatible);
        startUnconnectedIncompatible();

        int open = 0;
        int mostOpen = 0;
        QList<int> updatesAtQuestion;
        bool firstWithdrawn = false;
        host->duringQuestion = [&] {
            ++open;
            mostOpen = qMax(mostOpen, open);
            updatesAtQuestion.append(host->firmwareUpdates);
            if (host->firmwareQuestions == 1) {
                // The link drops and is back while the GUI thread is busy
                // (its drop and its connection wait in the queue) ...
                const int first = board->linkNumber();
                sim->setIdentification(identification);
                sim->setAnswerPing(false);
                QElapsedTimer clock;
                clock.start();
                while (board->linkNumber() == first && clock.elapsed() < 5000)
                    QThread::msleep(5);
                sim->setAnswerPing(true);
                while (!(board->isConnected() && board->linkNumber() == first + 1) && clock.elapsed() < 8000)
                    QThread::msleep(5);
                // ... and the box's own event loop runs them.
                while (!host->questionWithdrawn && clock.elapsed() < 10000)
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
                firstWithdrawn = host->questionWithdrawn;
            }
            --open;
        };
        QVERIFY(!board->connectBoard(sim->devicePath())); // the link asked about went down
        QVERIFY(firstWithdrawn);
        QCOMPARE(host->withdrawals, 1);
        // The withdrawal is logged once, with the traffic log off (as it is
        // on this link), among the question's own lines.
        QVERIFY(!board->logComm());
        QCOMPARE(rec->count(QStringLiteral("Firmware question withdrawn: its link went down"), ControlBoard::LevelMessage), 1);
        QTRY_VERIFY_WITH_TIMEOUT(compatible ? rec->connected == 1 : host->firmwareQuestions == 2, 5000);
        QTest::qWait(200);
        QCOMPARE(mostOpen, 1);
        QCOMPARE(host->firmwareQuestions, compatible ? 1 : 2);
        // The withdrawn Yes opened nothing; the second question's Yes opens
        // the window for the link that is up.
        QCOMPARE(host->firmwareUpdates, compatible ? 0 : 1);
        QCOMPARE(updatesAtQuestion.value(1, 0), 0);
        QCOMPARE(rec->connected, compatible ? 1 : 0);
        QCOMPARE(board->isHeldForUpdate(), !compatible);
        if (!compatible) {
            host->closeUpdateWindow();
            QCOMPARE(rec->connected, 1);
        }
        QVERIFY(board->transaction("*IDN?"));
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
