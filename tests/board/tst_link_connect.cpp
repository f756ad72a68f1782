// Connecting to the simulated board: link check, identification and the
// compatibility rule, the firmware question, dropping and replacing links.
#include "board/ControlBoard.h"
#include "tests/support/LinkLogRecorder.h"
#include "tests/support/RecordingLinkHost.h"
#include "tests/support/SimulatedBoard.h"

#include <QElapsedTimer>
#include <QtTest>

#include <memory>

// Checks how ControlBoard makes, identifies, replaces and drops a link, using a SimulatedBoard
// reached through its device path. init() builds a fresh simulator, host, board and recorder for
// each test row. The board puts its questions to the RecordingLinkHost, which answers from fields
// set in advance, while the LinkLogRecorder gathers its signals and log lines. A test therefore
// prepares simulator and host first, calls connectBoard(), and then compares what the three of
// them recorded.
class TstLinkConnect : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimulatedBoard> sim;
    std::unique_ptr<RecordingLinkHost> host;
    std::unique_ptr<ControlBoard> board;
    std::unique_ptr<LinkLogRecorder> rec;

    // The port is free again: another program can open it.
    static bool portIsFree(const QString &path)
    {
        SerialPort other;
        return other.open(path);
    }

private slots:
    // Turns off the debug output of the link's logging category, so that test output is not buried
    // in it; the log lines the tests count come through the recorder instead.
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.link.debug=false")); }
    void init()
    {
        sim = std::make_unique<SimulatedBoard>();
        QVERIFY(sim->start());
        host = std::make_unique<RecordingLinkHost>();
        // The board is given a bare pointer to the host, so the host has to exist first and stay
        // alive as long as the board does.
        board = std::make_unique<ControlBoard>(host.get());
        board->setLogComm(true);
        rec = std::make_unique<LinkLogRecorder>(board.get());
    }
    void cleanup()
    {
        // Teardown runs against the order of construction: the recorder was built on the board,
        // and the board may still have the simulator's device open. The host stays until the next
        // init() replaces it, when no board refers to it any more.
        rec.reset();
        board.reset();
        sim.reset();
    }

    void connectChecksAndIdentifies()
    {
        QVERIFY(board->connectBoard(sim->devicePath()));
        QVERIFY(board->isConnected());
        QVERIFY(sim->pingCount() >= 1);
        // Identification sends the query twice, even when the first one is answered. Pings are
        // counted apart and do not show up among the received lines.
        QCOMPARE(sim->receivedLines(), (QList<QByteArray> { "*IDN?", "*IDN?" }));
        QCOMPARE(rec->connected, 1);
        QCOMPARE(rec->count(QStringLiteral("Connected to ") + sim->devicePath(), ControlBoard::LevelInfo), 1);
        // connectBoard() was called without its second argument, so no reset may reach the board;
        // resetOnRequest() covers the other case.
        QCOMPARE(sim->resetCount(), 0);
        QCOMPARE(board->currentPort(), sim->devicePath());
    }

    void identification_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("compatible");
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("build");
        // This row sits exactly on the limit: version 0x1044C and a build of 26 August 2024 are
        // both just enough. The rows after it change one thing at a time.
        QTest::newRow("compatible") << QByteArray("Corvane Devices,GENERIC,0x1044C,Mon Aug 26 10:00:00 2024") << true
                                    << "GENERIC" << 0x1044C << "26.08.2024 10:00";
        QTest::newRow("build 0x1044B") << QByteArray("Corvane Devices,GENERIC,0x1044B,Mon Aug 26 10:00:00 2024") << false
                                       << "GENERIC" << 0x1044B << "26.08.2024 10:00";
        // The version is above the minimum, so only the date can fail here. One second before
        // midnight on 25 August is still too early.
        QTest::newRow("a day too early") << QByteArray("Corvane Devices,GENERIC,0x1044D,Sun Aug 25 23:59:59 2024") << false
                                         << "GENERIC" << 0x1044D << "25.08.2024 23:59";
        QTest::newRow("type in lower case") << QByteArray("Corvane Devices,generic,0x1044C,Mon Aug 26 10:00:00 2024") << false
                                            << "generic" << 0x1044C << "26.08.2024 10:00";
        // The version field lacks the 0x prefix, so firmwareVersion() gives 0, yet the firmware
        // counts as compatible. The compatibility rule therefore does not rest on the number that
        // firmwareVersion() returns.
        QTest::newRow("other prefix: version 0, rule still reads it")
            << QByteArray("Corvane Devices,GENERIC,VR1044C,Mon Aug 26 10:00:00 2024") << true << "GENERIC" << 0 << "26.08.2024 10:00";
        // The version alone would pass, but this form of the line carries no date: the build text
        // stays empty and the firmware is incompatible.
        QTest::newRow("form 2: never a build date") << QByteArray("Corvane Devices,GENERIC,0x1044D,1.2.3 [V2]") << false
                                                    << "GENERIC" << 0x1044D << "";
        // A line that cannot be split into fields leaves the defaults: type UNKNOWN, version 0 and
        // a build date in 1900, which can never satisfy the rule.
        QTest::newRow("no identification") << QByteArray("hello") << false << "UNKNOWN" << 0 << "01.01.1900 01:01";
    }
    void identification()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, compatible);
        QFETCH(QString, type);
        QFETCH(int, version);
        QFETCH(QString, build);
        sim->setIdentification(line);
        bool linkFree = false;
        // The hook runs while the host is being asked. In the compatible row no question comes and
        // linkFree stays false, which is why it is checked only in the incompatible branch.
        host->duringQuestion = [&] { linkFree = linkFreeForOthers(*board); };
        QVERIFY(board->connectBoard(sim->devicePath()));
        QCOMPARE(board->isFirmwareCompatible(), compatible);
        QCOMPARE(board->boardType(), type);
        QCOMPARE(board->firmwareVersion(), version);
        QCOMPARE(board->firmwareBuildText(), build);
        QCOMPARE(host->firmwareQuestions, compatible ? 0 : 1);
        QCOMPARE(rec->count(QStringLiteral("Incompatible version of CVMCU FW detected"), ControlBoard::LevelMessage),
                 compatible ? 0 : 1);
        QCOMPARE(rec->count(QStringLiteral("Error reading IDN"), ControlBoard::LevelMessage), type == "UNKNOWN" ? 1 : 0);
        if (!compatible) {
            QCOMPARE(host->firmwareTexts.first(), QStringLiteral("CVMCU FW version not compatible!"));
            QCOMPARE(host->questionThreads.first(), QThread::currentThread());
            QVERIFY(linkFree); // asked with the link unlocked
            // The box's text is logged after the answer, before the verdict.
            QStringList messages;
            for (const auto &l : rec->lines)
                if (l.first == ControlBoard::LevelMessage)
                    messages.append(l.second);
            // Only the last two messages are compared, because the row without identification logs
            // "Error reading IDN" before them.
            QCOMPARE(messages.mid(messages.size() - 2),
                     (QStringList { "CVMCU FW version not compatible!", "Incompatible version of CVMCU FW detected" }));
        }
        QVERIFY(board->isConnected()); // an incompatible firmware keeps the link
    }

    void questionNamesRequiredAndCurrent()
    {
        // Type matches, version is one too low and the build one day too early, so the required
        // and current columns of the text can be told apart.
        sim->setIdentification("Corvane Devices,GENERIC,0x1044B,Sun Aug 25 10:00:00 2024");
        QVERIFY(board->connectBoard(sim->devicePath()));
        // value(0) gives an empty string if no question was asked, so the checks below fail with a
        // message instead of reading past the end of the list.
        const QString info = host->firmwareInfos.value(0);
        QVERIFY2(info.contains(QStringLiteral("\tType:\tGENERIC\t\t\tGENERIC\n")), qPrintable(info));
        // Versions are printed with eight hex digits: 0x1044B becomes 0x0001044b, with the
        // required version in the first column.
        QVERIFY2(info.contains(QStringLiteral("\tVer.:\t0x0001044c\t\t0x0001044b\n")), qPrintable(info));
        QVERIFY2(info.contains(QStringLiteral("\tBuild:\tMon Aug 26 2024\t\tSun Aug 25 2024\n")), qPrintable(info));
        QVERIFY(info.endsWith(QStringLiteral("Do you want to update CVMCU Firmware now?")));
    }

    void updateOffer_data()
    {
        QTest::addColumn<bool>("ignoreVersion");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<int>("questions");
        QTest::addColumn<int>("updates");
        QTest::newRow("No") << false << false << 1 << 0;
        QTest::newRow("Yes opens the updater") << false << true << 1 << 1;
        // Accepting is preset here too, but with no question there is nothing to accept, so no
        // updater opens.
        QTest::newRow("ignore_version asks nothing") << true << true << 0 << 0;
    }
    void updateOffer()
    {
        QFETCH(bool, ignoreVersion);
        QFETCH(bool, accept);
        QFETCH(int, questions);
        QFETCH(int, updates);
        host->options.insert(QStringLiteral("ignore_version"), ignoreVersion);
        host->acceptUpdate = accept;
        sim->setIdentification("Corvane Devices,GENERIC,0x1044B,Mon Aug 26 10:00:00 2024");
        QVERIFY(board->connectBoard(sim->devicePath()));
        QCOMPARE(host->firmwareQuestions, questions);
        QCOMPARE(host->firmwareUpdates, updates);
        // The verdict is logged in all three rows; ignore_version suppresses the question, not the
        // message.
        QCOMPARE(rec->count(QStringLiteral("Incompatible version of CVMCU FW detected"), ControlBoard::LevelMessage), 1);
        // After Yes the link is announced only once the firmware window has
        // closed; until then it carries nothing but the updater's lines.
        QCOMPARE(rec->connected, updates ? 0 : 1);
        QCOMPARE(board->isHeldForUpdate(), updates == 1);
        // While the link is held for the update, ordinary transactions are refused and only
        // updaterTransaction() gets through. Without a hold both work.
        QCOMPARE(board->transaction("*IDN?"), updates == 0);
        QVERIFY(board->updaterTransaction("*IDN?"));
        // Called in every row. Where no update was accepted, the count of connections must stay at
        // 1, so closing must not announce the link a second time.
        host->closeUpdateWindow();
        QCOMPARE(rec->connected, 1);
        QVERIFY(board->transaction("*IDN?"));
    }

    // A board that passes the link check but answers no line.
    void silentBoard()
    {
        sim->setAnswerLines(false);
        // Set before connecting, because both identification queries have to run into this
        // timeout.
        board->setTimeout(100);
        QVERIFY(board->connectBoard(sim->devicePath()));
        QCOMPARE(rec->count(QStringLiteral("Error reading IDN"), ControlBoard::LevelMessage), 1);
        // One for each of the two identification queries; each also counts as a failure, hence the
        // error count of 2 below.
        QCOMPARE(rec->count(QStringLiteral("RX: No answer")), 2);
        QCOMPARE(board->boardType(), QStringLiteral("UNKNOWN"));
        QCOMPARE(board->errorCount(), 2);
        QCOMPARE(host->firmwareQuestions, 1);
    }

    // No answer to the link check: the connect fails, nothing is identified
    // and no update is offered; the port is closed again.
    void failedLinkCheckFailsConnect()
    {
        sim->setAnswerPing(false);
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!board->connectBoard(sim->devicePath()));
        // Three pings go unanswered, and together they take at least 300 ms before the connect
        // gives up.
        QVERIFY(timer.elapsed() >= 300);
        QVERIFY(!board->isConnected());
        QCOMPARE(sim->pingCount(), 3);
        QCOMPARE(sim->lineCount(), 0);
        QCOMPARE(host->firmwareQuestions, 0);
        QCOMPARE(rec->connected, 0);
        QCOMPARE(rec->count(QStringLiteral("Connected to")), 0);
        QVERIFY(portIsFree(sim->devicePath()));
    }

    void unopenablePorts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << QString();
        QTest::newRow("missing device") << QStringLiteral("/dev/lumatrix-no-such-port");
    }
    void unopenablePorts()
    {
        QFETCH(QString, name);
        QVERIFY(!board->connectBoard(name));
        QVERIFY(!board->isConnected());
        QCOMPARE(rec->connected, 0);
    }

    void resetOnRequest()
    {
        QVERIFY(board->connectBoard(sim->devicePath(), true));
        // Polled, since the simulator may notice the reset only after connectBoard() has returned.
        QTRY_COMPARE(sim->resetCount(), 1);
        QCOMPARE(rec->count(QStringLiteral("Board reset"), ControlBoard::LevelInfo), 1);
    }

    void newPortDropsOldLinkFirst()
    {
        SimulatedBoard second;
        QVERIFY(second.start());
        QVERIFY(board->connectBoard(sim->devicePath()));
        QList<QString> order;
        // The lambdas write to a local list, but their context object outlives this function.
        // Resetting the board at the end removes the connections while the list still exists.
        connect(board.get(), &ControlBoard::signal_disconnected, this, [&] { order.append("down"); });
        connect(board.get(), &ControlBoard::signal_connected, this, [&] { order.append("up"); });
        QVERIFY(board->connectBoard(second.devicePath()));
        QCOMPARE(order, (QList<QString> { "down", "up" }));
        QCOMPARE(rec->count(QStringLiteral("Disconnect by user")), 1);
        QVERIFY(portIsFree(sim->devicePath()));
        // Only the second board is given a W, so the reply W=3 shows that the transaction went
        // through the new link.
        second.setValue("W", "3");
        QByteArray reply;
        QVERIFY2(board->transaction("get W", &reply), qPrintable(rec->texts().join(QLatin1Char('\n'))));
        QCOMPARE(reply, QByteArray("W=3"));
        board.reset(); // before the second board goes away
    }

    // The 13th failure while identifying is asked once connecting has
    // given the link back: the connection is reported, then Cancel drops it.
    void errorsWhileIdentifyingAskedAfterConnecting()
    {
        QVERIFY(board->connectBoard(sim->devicePath()));
        // Eleven failures here and two failed identification queries in the next connect make 13,
        // so the count has to survive the change of link.
        for (int i = 0; i < 11; ++i) {
            sim->queueFault(SimulatedBoard::Fault::Err);
            QVERIFY(!board->transaction("get A"));
        }
        host->continueAfterErrors = false;
        sim->queueFault(SimulatedBoard::Fault::Err);
        sim->queueFault(SimulatedBoard::Fault::Err);
        // Cleared so that the first connect above is not counted with the second.
        rec->connected = 0;
        rec->disconnected = 0;
        QVERIFY(board->connectBoard(sim->devicePath()));
        QCOMPARE(host->errorQuestions, 0);
        QCOMPARE(rec->connected, 1);
        QTRY_COMPARE(host->errorQuestions, 1);
        QVERIFY(!board->isConnected());
        QCOMPARE(rec->disconnected, 2); // the old link, then the new one
    }

    // Receivers of the drop run with the link unlocked (they may wait for a
    // worker that waits for the link) and learn which link went down and
    // why; the link is down by then, and a transaction fails at once.
    void dropIsAnnouncedUnlocked_data()
    {
        QTest::addColumn<bool>("replace");
        QTest::newRow("by user") << false;
        QTest::newRow("another port replaces it") << true;
    }
    void dropIsAnnouncedUnlocked()
    {
        QFETCH(bool, replace);
        SimulatedBoard second;
        QVERIFY(second.start());
        QVERIFY(board->connectBoard(sim->devicePath()));
        // Read before the drop: replacing the link raises the number by one, and the signal must
        // carry the old one.
        const int link = board->linkNumber();
        QList<int> drops;
        // The starting values are the opposite of what is expected, so a receiver that never runs
        // makes the checks fail.
        bool free = false;
        bool seenConnected = true;
        qint64 transactionMs = -1;
        connect(board.get(), &ControlBoard::signal_disconnected, this,
                [&](int number, ControlBoard::DisconnectReason reason) {
                    // Number and reason go into one flat list; a second drop would make it four
                    // entries long and fail the comparison.
                    drops << number << reason;
                    free = linkFreeForOthers(*board);
                    seenConnected = board->isConnected();
                    QElapsedTimer t;
                    t.start();
                    board->transaction("get A");
                    transactionMs = t.elapsed();
                });
        const int errorsBefore = board->errorCount();
        if (replace)
            QVERIFY(board->connectBoard(second.devicePath()));
        else
            board->disconnectBoard(ControlBoard::ReasonByUser);
        QCOMPARE(drops, (QList<int> { link, ControlBoard::ReasonByUser }));
        QVERIFY(free);
        QVERIFY(!seenConnected);
        // Well below a reply timeout, so the transaction was turned away without waiting for an
        // answer, and the error count shows it was not counted either.
        QVERIFY(transactionMs >= 0 && transactionMs < 100);
        QCOMPARE(board->errorCount(), errorsBefore);
        QCOMPARE(board->isConnected(), replace);
        QCOMPARE(board->linkNumber(), replace ? link + 1 : link);
        QCOMPARE(rec->count(QStringLiteral("Disconnect by user"), ControlBoard::LevelInfo), 1);
        QVERIFY(portIsFree(sim->devicePath()));
        board.reset(); // before the second board goes away
    }

    void portList()
    {
        // The stale entry must be replaced, not added to: if it survived, it would fail the device
        // pattern in the loop below.
        QStringList ports { QStringLiteral("stale") };
        board->availablePorts(&ports);
        QVERIFY(ports.size() >= 2);
        QCOMPARE(ports.mid(ports.size() - 2), (QStringList { "mockup", "script" }));
        const QRegularExpression device(QStringLiteral("^/dev/tty(S|USB|ACM)\\d+$"));
        for (const QString &p : ports.mid(0, ports.size() - 2))
            QVERIFY2(device.match(p).hasMatch(), qPrintable(p));
    }

    void detectBoards()
    {
        // This port opens but answers no ping, so it must be left out just like the missing
        // device.
        SimulatedBoard deaf;
        QVERIFY(deaf.start());
        deaf.setAnswerPing(false);
        QStringList found { QStringLiteral("old") };
        const QStringList candidates { sim->devicePath(), QStringLiteral("/dev/lumatrix-no-such-port"), deaf.devicePath(),
                                       QStringLiteral("mockup"), QStringLiteral("script") };
        found.clear();
        board->detectBoards(candidates, &found);
        // Boards are listed in the order of the candidates, and the two names that are not devices
        // are passed through.
        QCOMPARE(found, (QStringList { sim->devicePath(), "mockup", "script" }));
        QVERIFY(portIsFree(sim->devicePath()));
        // Not while a link is up.
        QVERIFY(board->connectBoard(QStringLiteral("mockup")));
        // Emptied first, so that an empty list afterwards means nothing was added, although the
        // same candidates gave three entries before.
        found.clear();
        board->detectBoards(candidates, &found);
        QVERIFY(found.isEmpty());
    }
};

// QTEST_MAIN supplies main(). The moc output is included below because the Q_OBJECT class is
// declared in this source file and not in a header.
QTEST_MAIN(TstLinkConnect)
#include "tst_link_connect.moc"
