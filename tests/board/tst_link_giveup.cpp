// A board that never comes back: ten reconnection tries, then the
// communication-error question in the GUI thread.
#include "board/ControlBoard.h"
#include "tests/support/LinkLogRecorder.h"
#include "tests/support/RecordingLinkHost.h"
#include "tests/support/SimulatedBoard.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class TstLinkGiveUp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.link.debug=false")); }

    void giveUp_data()
    {
        QTest::addColumn<bool>("vanish");
        QTest::addColumn<bool>("ignore");
        QTest::newRow("deaf board, Cancel") << false << false;
        QTest::newRow("vanished board, Ignore") << true << true;
    }
    void giveUp()
    {
        QFETCH(bool, vanish);
        QFETCH(bool, ignore);
        SimulatedBoard sim;
        QVERIFY(sim.start());
        // Connect through a link of our own: once removed, the path is gone for
        // good, even when a test running beside us gets the same pty number.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("board"));
        QVERIFY(QFile::link(sim.devicePath(), path));
        RecordingLinkHost host;
        host.continueAfterErrors = ignore;
        ControlBoard board(&host);
        ControlBoard::Timing timing;
        timing.reconnectDelayMs = 20;
        board.setTiming(timing);
        board.setLogComm(true);
        LinkLogRecorder rec(&board);
        QVERIFY(board.connectBoard(path));

        const int pingsBefore = sim.pingCount();
        if (vanish) {
            QFile::remove(path);
            sim.stop();
        }
        else
            sim.setAnswerPing(false);
        QTRY_COMPARE_WITH_TIMEOUT(rec.disconnected, 1, 3000);
        QTRY_COMPARE_WITH_TIMEOUT(host.errorQuestions, 1, 10000);
        QCOMPARE(host.questionThreads.first(), QThread::currentThread());
        if (!vanish)
            QCOMPARE(sim.pingCount() - pingsBefore, 3 + 10 * 3); // the failed check, then ten tries
        QCOMPARE(rec.count(QStringLiteral("Auto reconnecting...")), 1);
        QTRY_COMPARE(rec.disconnected, ignore ? 1 : 2);
        QCOMPARE(rec.count(QStringLiteral("Disconnect by user")), ignore ? 0 : 1);
        QTest::qWait(200);
        QCOMPARE(host.errorQuestions, 1);
        QCOMPARE(rec.connected, 1);
        QVERIFY(!board.isConnected());
    }
};

QTEST_MAIN(TstLinkGiveUp)
#include "tst_link_giveup.moc"
