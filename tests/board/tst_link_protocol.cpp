// Transactions against the simulated board: replies, faults, the error count
// and its question, serialisation across threads, mock-up replies.
#include "board/ControlBoard.h"
#include "model/Variable.h"
#include "tests/support/LinkLogRecorder.h"
#include "tests/support/RecordingLinkHost.h"
#include "tests/support/SimulatedBoard.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

// Exercises transactions on an open link: what counts as a reply, what counts as a failure, and
// what happens at the 13th failure. Most tests start with openLink(), queue a fault in the
// simulator for the next command, and compare the result with the error count and the recorded
// log. The question about errors is put in the GUI thread through the event loop, so tests wait
// for it with QTRY macros instead of expecting it when transaction() returns. Several tests use
// worker threads or exchangeLock() to check that one link is shared without replies getting mixed
// up.
class TstLinkProtocol : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimulatedBoard> sim;
    std::unique_ptr<RecordingLinkHost> host;
    std::unique_ptr<ControlBoard> board;
    std::unique_ptr<LinkLogRecorder> rec;

    // Kept out of init() because some tests need the link down, a mock-up, or a simulator set up
    // before connecting. The lines from connecting and identifying are cleared at the end, so a
    // test counts only its own traffic.
    void openLink()
    {
        QVERIFY(sim->start());
        board->setLogComm(true);
        QVERIFY(board->connectBoard(sim->devicePath()));
        rec->lines.clear();
        sim->clearReceived();
    }

    // Makes n counted failures, each from one queued fault that is used up by the command after
    // it. A failing QVERIFY here leaves only this helper, not the calling test.
    void failTimes(int n)
    {
        for (int i = 0; i < n; ++i) {
            sim->queueFault(SimulatedBoard::Fault::Err);
            QVERIFY(!board->transaction("get A"));
        }
    }

private slots:
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.link.debug=false")); }
    void init()
    {
        sim = std::make_unique<SimulatedBoard>();
        host = std::make_unique<RecordingLinkHost>();
        board = std::make_unique<ControlBoard>(host.get());
        // The recorder is attached before any connect, so it also sees the signal of the first
        // connection.
        rec = std::make_unique<LinkLogRecorder>(board.get());
        sim->setValue("A", "7");
        sim->setValue("B", "2");
    }
    void cleanup()
    {
        rec.reset();
        board.reset();
        sim.reset();
    }

    void reply_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("reply");
        // A fault of -1 means that none is queued and the simulator answers with the stored value.
        QTest::newRow("plain") << -1 << QByteArray("7") << true << QByteArray("A=7");
        QTest::newRow("err") << int(SimulatedBoard::Fault::Err) << QByteArray("7") << false << QByteArray();
        QTest::newRow("pieces joined") << int(SimulatedBoard::Fault::Split) << QByteArray("1234567890") << true
                                       << QByteArray("A=1234567890");
        QTest::newRow("two lines, last wins") << int(SimulatedBoard::Fault::TwoLines) << QByteArray("7") << true
                                              << QByteArray("A=7");
        QTest::newRow("garbage") << int(SimulatedBoard::Fault::Garbage) << QByteArray("7") << false << QByteArray();
        // This row and the next show that case matters: upper-case ERR inside a value is ordinary
        // data, while a reply of A=error fails because of its lower-case err.
        QTest::newRow("SPIERR is not err") << -1 << QByteArray("SPIERR") << true << QByteArray("A=SPIERR");
        QTest::newRow("error fails") << -1 << QByteArray("error") << false << QByteArray();
    }
    void reply()
    {
        QFETCH(int, fault);
        QFETCH(QByteArray, value);
        QFETCH(bool, ok);
        QFETCH(QByteArray, reply);
        openLink();
        board->setTimeout(150);
        sim->setValue("A", value);
        if (fault >= 0)
            sim->queueFault(SimulatedBoard::Fault(fault), 30);
        // The marker shows that a failed transaction leaves the caller's buffer as it was.
        QByteArray got = "untouched";
        QCOMPARE(board->transaction("get A", &got), ok);
        QCOMPARE(got, ok ? reply : QByteArray("untouched"));
        QCOMPARE(board->errorCount(), ok ? 0 : 1);
        // The line after a fault is answered normally.
        sim->setValue("B", "2");
        QVERIFY(board->transaction("get B", &got));
        QCOMPARE(got, QByteArray("B=2"));
    }

    // A reply that comes after its transaction gave up is not taken as the
    // reply of the next command.
    void lateReplyDoesNotAnswerNextCommand()
    {
        openLink();
        board->setTimeout(100);
        // The reply is held back for 250 ms against a timeout of 100 ms, so the transaction has
        // given up before it arrives. Were the leftover line not thrown away, "get B" would return
        // A=7.
        sim->queueFault(SimulatedBoard::Fault::Late, 250);
        QVERIFY(!board->transaction("get A"));
        QTest::qWait(300); // the late "A=7" has arrived by now
        QByteArray got;
        QVERIFY(board->transaction("get B", &got));
        QCOMPARE(got, QByteArray("B=2"));
    }

    void noAnswerWaitsTheFullSecond()
    {
        openLink();
        sim->queueFault(SimulatedBoard::Fault::Silent);
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!board->transaction("get A"));
        // No timeout is set here, so this measures the default of about one second. The lower
        // bound leaves 10 ms for timer inaccuracy.
        QVERIFY2(timer.elapsed() >= 990 && timer.elapsed() < 1500, qPrintable(QString::number(timer.elapsed())));
        QTRY_COMPARE(rec->count(QStringLiteral("RX: No answer"), ControlBoard::LevelRxError), 1);
        // The failure is logged as two entries: the reason, then an RX_ERR line with the elapsed
        // time and nothing after the colon, because no bytes came in.
        const QString last = rec->lines.last().second;
        QVERIFY2(QRegularExpression(QStringLiteral("^RX_ERR\\(\\+\\d+m?s\\):$")).match(last).hasMatch(), qPrintable(last));
        QCOMPARE(board->errorCount(), 1);
    }

    void emptyCommandFailsAndCounts()
    {
        openLink();
        QVERIFY(!board->transaction(QByteArray()));
        QCOMPARE(board->errorCount(), 1);
        // The empty command counts as a failure although nothing was sent to the board.
        QCOMPARE(sim->lineCount(), 0);
    }

    void linkDownFailsAtOnceUncounted()
    {
        QSignalSpy tx(board.get(), &ControlBoard::signal_tx);
        QVERIFY(!board->transaction("get A"));
        // signal_tx is emitted even though there is no link to send on, while the failure itself
        // is not counted.
        QCOMPARE(tx.count(), 1);
        QCOMPARE(board->errorCount(), 0);
    }

    void trafficLogLines()
    {
        openLink();
        QVERIFY(board->transaction("get A"));
        QCOMPARE(rec->lines.size(), 2);
        QCOMPARE(rec->lines.at(0).first, ControlBoard::LevelTx);
        // The TX line carries the time of day; the RX line below carries the milliseconds that
        // have passed, marked with a plus sign.
        QVERIFY(QRegularExpression(QStringLiteral("^TX\\(\\d\\d:\\d\\d:\\d\\d\\.\\d{3}\\):get A$")).match(rec->lines.at(0).second).hasMatch());
        QCOMPARE(rec->lines.at(1).first, ControlBoard::LevelRx);
        QVERIFY(QRegularExpression(QStringLiteral("^RX\\(\\+\\d+ms\\):A=7$")).match(rec->lines.at(1).second).hasMatch());
        board->setLogComm(false);
        QVERIFY(board->transaction("get A"));
        // Still the two lines from before: with logging switched off, the second transaction adds
        // none.
        QCOMPARE(rec->lines.size(), 2);
    }

    void setAndGet()
    {
        openLink();
        // The value is seven bytes with a NUL after "12". set() stops at the NUL, so the rest
        // never reaches the line sent to the board.
        QVERIFY(board->set(QStringLiteral("LED"), QByteArray("12\0junk", 7)));
        QCOMPARE(sim->receivedLines().last(), QByteArray("set LED=12"));
        QCOMPARE(sim->value("LED"), QByteArray("12"));
        QByteArray value = "old";
        QVERIFY(board->get(QStringLiteral("LED"), &value));
        QCOMPARE(value, QByteArray("12"));
        int number = 0;
        QVERIFY(board->get(QStringLiteral("A"), &number));
        QCOMPARE(number, 7);
        // The board answers "X=err": the get fails and leaves the value alone.
        value = "old";
        QVERIFY(!board->get(QStringLiteral("X"), &value));
        QCOMPARE(value, QByteArray("old"));
    }

    void parseReply_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QByteArray>("value");
        // Within a word the value runs from the first = to the next one, so A=1=3 gives 1 and the
        // 3 is dropped.
        QTest::newRow("second word, extra =") << QByteArray("B=2 A=1=3") << "A" << true << QByteArray("1");
        QTest::newRow("prefix is not the name") << QByteArray("AB=1") << "A" << false << QByteArray("keep");
        QTest::newRow("case matters") << QByteArray("a=1") << "A" << false << QByteArray("keep");
        QTest::newRow("runs of blanks") << QByteArray("  B=2   A=5  ") << "A" << true << QByteArray("5");
        // Only blanks separate words. With the tab kept, the whole text is one word, and the value
        // between its first two = signs is "1", the tab and "B".
        QTest::newRow("tab belongs to the word") << QByteArray("A=1\tB=2") << "A" << true << QByteArray("1\tB");
        QTest::newRow("bare name skipped") << QByteArray("A A=4") << "A" << true << QByteArray("4");
        QTest::newRow("first match wins") << QByteArray("A=1 A=2") << "A" << true << QByteArray("1");
        // A reply to a set has a colon and no =, so no value is found in it.
        QTest::newRow("set reply") << QByteArray("A:ok") << "A" << false << QByteArray("keep");
        QTest::newRow("empty") << QByteArray() << "A" << false << QByteArray("keep");
    }
    void parseReply()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, name);
        QFETCH(bool, found);
        QFETCH(QByteArray, value);
        // Stays unchanged when the name is not found, which the rows with a value of "keep" check.
        QByteArray got = "keep";
        QCOMPARE(ControlBoard::parseReply(reply, name, &got), found);
        QCOMPARE(got, value);
    }

    void thirteenthFailureAsks_data()
    {
        QTest::addColumn<bool>("ignore");
        QTest::newRow("Ignore keeps the link") << true;
        QTest::newRow("Cancel drops it") << false;
    }
    void thirteenthFailureAsks()
    {
        QFETCH(bool, ignore);
        openLink();
        host->continueAfterErrors = ignore;
        // Six failures, one success and six more make 12, so nothing is asked yet; the single
        // failure after that is the 13th.
        failTimes(6);
        QVERIFY(board->transaction("get A")); // successes do not reset the count
        failTimes(6);
        QCOMPARE(host->errorQuestions, 0);
        QCOMPARE(board->errorCount(), 12);
        failTimes(1);
        // The count goes back to 0 as soon as the limit is reached, before the question has been
        // answered.
        QCOMPARE(board->errorCount(), 0);
        QTRY_COMPARE(host->errorQuestions, 1);
        QTRY_COMPARE(board->isConnected(), ignore);
        QCOMPARE(rec->disconnected, ignore ? 0 : 1);
        QCOMPARE(rec->count(QStringLiteral("Disconnect by user")), ignore ? 0 : 1);
    }

    // Quiet mode asks nothing: the link is dropped and the reason logged.
    void quietModeDropsWithoutAsking()
    {
        openLink();
        host->quiet = true;
        failTimes(13);
        QTRY_VERIFY(!board->isConnected());
        QCOMPARE(host->errorQuestions, 0);
        QCOMPARE(rec->count(QStringLiteral("Disconnect due to errors"), ControlBoard::LevelRxError), 1);
        QVERIFY(board->connectBoard(QStringLiteral("mockup")));
        // Quiet mode also leaves out the notice that otherwise appears when connecting to the
        // mock-up.
        QCOMPARE(host->mockupNotices, 0);
    }

    // The 13th failure inside a held exchange (a caller keeping several
    // transactions together) is dealt with once that exchange has unwound:
    // while the question is open, and when the drop is announced, other
    // threads can take the link. Failures while the question is on its way
    // ask nothing more.
    void errorsDealtWithAfterTheExchange_data()
    {
        QTest::addColumn<bool>("quiet");
        QTest::newRow("question answered Cancel") << false;
        QTest::newRow("quiet mode") << true;
    }
    void errorsDealtWithAfterTheExchange()
    {
        QFETCH(bool, quiet);
        openLink();
        host->quiet = quiet;
        host->continueAfterErrors = false;
        bool freeWhileAsked = false;
        host->duringQuestion = [&] { freeWhileAsked = linkFreeForOthers(*board); };
        bool freeWhenDropped = false;
        QList<int> drops;
        connect(board.get(), &ControlBoard::signal_disconnected, this,
                [&](int link, ControlBoard::DisconnectReason reason) {
                    freeWhenDropped = linkFreeForOthers(*board);
                    drops << link << reason;
                });
        {
            // The same thread can take this lock again: failTimes() runs its transactions while it
            // is held here.
            QMutexLocker exchange(&board->exchangeLock());
            // 26 is twice the limit, so the count fills up a second time while the first question
            // is still pending. Only one question may come of it.
            failTimes(26);
            QCOMPARE(host->errorQuestions, 0);
            QVERIFY(board->isConnected());
        }
        QTRY_VERIFY(!board->isConnected());
        // Leaves time for a second question or drop to turn up, so that the exact counts below
        // mean something.
        QTest::qWait(50);
        QCOMPARE(host->errorQuestions, quiet ? 0 : 1);
        QCOMPARE(freeWhileAsked, !quiet);
        QVERIFY(freeWhenDropped);
        // One drop with the number of the link that went down. The reason is too many errors in
        // both rows, although in one of them the user answered Cancel.
        QCOMPARE(drops, (QList<int> { board->linkNumber(), ControlBoard::ReasonTooManyErrors }));
    }

    // A board that ends its lines with CR LF: the reply line keeps the CR,
    // the values taken from it do not.
    void crLfReplies()
    {
        // Set before the link is opened, so the identification replies end in CR LF as well.
        sim->setLineEnd("\r\n");
        openLink();
        sim->setValue("N", "42");
        sim->setValue("F", "1.5");
        QByteArray reply;
        QVERIFY(board->transaction("get N", &reply));
        // The line ends at the LF, so the CR before it stays in the raw reply. get() removes it
        // from the value, as the next check shows.
        QCOMPARE(reply, QByteArray("N=42\r"));
        QByteArray value;
        QVERIFY(board->get(QStringLiteral("N"), &value));
        QCOMPARE(value, QByteArray("42"));
        int number = 0;
        QVERIFY(board->get(QStringLiteral("N"), &number));
        QCOMPARE(number, 42);
        // One variable starts from an integer and the other from a floating-point number, so both
        // kinds are read from replies that end in CR.
        Variable n(0, QStringLiteral("N"), QString(), 0, 100);
        Variable f(0.0, QStringLiteral("F"), QString(), 0, 100);
        QList<Variable *> variables { &n, &f };
        QVERIFY(board->getVariables(&variables));
        QCOMPARE(n.value(), 42.0);
        QCOMPARE(f.value(), 1.5);
    }

    // A worker's 13th failure is asked in the GUI thread; the worker does not
    // wait for the answer, so a GUI thread busy with the link cannot deadlock.
    void failureInWorkerAskedInGuiThread()
    {
        openLink();
        host->continueAfterErrors = false;
        std::unique_ptr<QThread> worker(QThread::create([this] {
            for (int i = 0; i < 13; ++i) {
                sim->queueFault(SimulatedBoard::Fault::Err);
                board->transaction("get A");
            }
        }));
        worker->start();
        // The event loop does not run during this wait, so the question cannot be answered yet.
        // The worker finishes all the same, which shows that it does not block on the answer; the
        // question appears once QTRY_COMPARE handles events.
        QVERIFY(worker->wait(5000));
        QTRY_COMPARE(host->errorQuestions, 1);
        QCOMPARE(host->questionThreads.first(), QThread::currentThread());
        QTRY_VERIFY(!board->isConnected());
    }

    void transactionsAreSerialised()
    {
        openLink();
        const int threads = 4;
        // Each thread reads a name with a value of its own (0, 11, 22 and 33), so a reply that
        // went to the wrong thread is noticed.
        for (int t = 0; t < threads; ++t)
            sim->setValue("V" + QByteArray::number(t), QByteArray::number(t * 11));
        // Atomic because all workers may raise it at once. The check macros are left to the main
        // thread, and the workers only count.
        std::atomic<int> wrong { 0 };
        QList<QThread *> workers;
        for (int t = 0; t < threads; ++t) {
            workers.append(QThread::create([this, t, &wrong] {
                const QString name = QStringLiteral("V%1").arg(t);
                for (int i = 0; i < 100; ++i) {
                    QByteArray value;
                    if (!board->get(name, &value) || value != QByteArray::number(t * 11))
                        ++wrong;
                }
            }));
        }
        for (QThread *w : workers)
            w->start();
        for (QThread *w : workers) {
            QVERIFY(w->wait(20000));
            // Deleted only after wait() has succeeded, since destroying a QThread that is still
            // running aborts the program.
            delete w;
        }
        QCOMPARE(wrong.load(), 0);
        QCOMPARE(board->errorCount(), 0);
    }

    // A held exchange keeps other threads' transactions out until released.
    void exchangeLockCoversSeveralTransactions()
    {
        openLink();
        // Declared outside the block so that the worker lives on after the lock is released; it
        // can finish only then.
        std::unique_ptr<QThread> worker;
        {
            QMutexLocker exchange(&board->exchangeLock());
            QVERIFY(board->set(QStringLiteral("SPILEDCS1DATA"), "02abcd"));
            worker.reset(QThread::create([this] { board->transaction("get B"); }));
            worker->start();
            // Gives the worker time to try its transaction. The count of one line below is the set
            // alone, so "get B" is still being held back.
            QTest::qWait(100);
            QCOMPARE(sim->lineCount(), 1);
            QByteArray got;
            QVERIFY(board->get(QStringLiteral("SPILEDCS1DATA"), &got));
            QCOMPARE(got, QByteArray("02abcd"));
        }
        QVERIFY(worker->wait(2000));
        QCOMPARE(sim->receivedLines(),
                 (QList<QByteArray> { "set SPILEDCS1DATA=02abcd", "get SPILEDCS1DATA", "get B" }));
    }

    void mockupReplies()
    {
        bool linkFree = false;
        host->duringQuestion = [&] { linkFree = linkFreeForOthers(*board); };
        QVERIFY(board->connectBoard(QStringLiteral("mockup")));
        QCOMPARE(host->mockupNotices, 1);
        QVERIFY(linkFree); // the notice is shown with the link unlocked
        QCOMPARE(board->boardType(), QStringLiteral("UNKNOWN"));
        QByteArray reply;
        QVERIFY(board->transaction("set A=1  B=2\n", &reply));
        // The mock-up splits at single blanks and answers ":ok " for every piece. The double blank
        // leaves an empty piece between A=1 and B=2, hence the ":ok" without a name.
        QCOMPARE(reply, QByteArray("A:ok :ok B:ok "));
        QVERIFY(board->transaction("get AIN3 DIO4 DIOAIN X", &reply));
        const QList<QByteArray> words = reply.split(' ');
        QCOMPARE(words.size(), 4);
        QVERIFY(words[0].startsWith("AIN3=") && words[0].mid(5).toInt() < 1023);
        QCOMPARE(words[1], QByteArray("DIO4=0"));
        // The name contains AIN but starts with DIO, and gets the fixed 0 of a digital pin instead
        // of a varying analogue value.
        QCOMPARE(words[2], QByteArray("DIOAIN=0"));
        QVERIFY(words[3].startsWith("X=") && words[3].mid(2).toInt() < 32768);
        // Each mock-up connection starts the same sequence again.
        QByteArray first, again;
        QVERIFY(board->connectBoard(QStringLiteral("mockup")));
        QVERIFY(board->transaction("get X Y Z", &first));
        QVERIFY(board->connectBoard(QStringLiteral("mockup")));
        QVERIFY(board->transaction("get X Y Z", &again));
        QCOMPARE(first, again);
        // ping() succeeds on the mock-up although the simulator was never started in this test.
        QVERIFY(board->ping());
    }
};

// The test runner calls the private slots in the order they are declared, with init() and
// cleanup() around every data row, so no test may rely on a link left open by an earlier one.
QTEST_MAIN(TstLinkProtocol)
#include "tst_link_protocol.moc"
