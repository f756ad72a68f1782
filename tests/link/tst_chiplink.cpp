// The chip link's exchanges over the real board link against the simulated
// board: the lines of a word, a frame and a plain send or clock, refusals
// (channel, malformed read-back, a board step failing), the announcement of
// every exchange, the one exchange lock, and the mock-up flag.
#include "link/ChipLink.h"
#include "link/Crc4.h"
#include "tests/support/SimFrameChip.h"
#include "tests/support/SimWordChip.h"
#include "tests/tools/SpiBench.h"

#include <QThread>
#include <QtTest>

#include <atomic>

// Each test gets a new bench with simulated chips on channels 5 and 15 for words and on channel 3
// for frames. The exchange tests call the link and compare what came back with the text lines the
// board received. A direct connection made in init() collects the link's announcements in heard,
// so the call, the wire and the signal are checked against one another. The two lock tests bring
// in further threads and depend on the exchange lock being recursive.
class TstChipLink : public QObject
{
    Q_OBJECT

    std::unique_ptr<SpiBench> bench;
    std::shared_ptr<SimWordChip> wordChip;
    std::shared_ptr<SimFrameChip> frameChip;
    QList<ChipLink::Exchange> heard;

    ChipLink &link() { return *bench->chipLink; }
    QList<QByteArray> lines() const { return bench->sim->receivedLines(); }

private slots:
    void initTestCase() { SpiBench::quietLogs(); }

    void init()
    {
        bench = std::make_unique<SpiBench>();
        wordChip = std::make_shared<SimWordChip>();
        frameChip = std::make_shared<SimFrameChip>();
        SimSpiDevice::attach(*bench->sim, 5, wordChip);
        SimSpiDevice::attach(*bench->sim, 15, wordChip);
        SimSpiDevice::attach(*bench->sim, 3, frameChip);
        QVERIFY(bench->open());
        heard.clear();
        // A default connection would queue the call when the exchange runs in another thread, and
        // heard would lag until this thread's event loop ran.
        connect(&link(), &ChipLink::exchanged, this,
                [this](const ChipLink::Exchange &exchange) { heard.append(exchange); }, Qt::DirectConnection);
    }
    void cleanup() { bench.reset(); }

    void word_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<uint>("request");
        QTest::addColumn<uint>("reply");
        QTest::addColumn<QByteArrayList>("expected");
        // The set line carries the byte count as two hexadecimal digits and then the word, high
        // byte first: 0xABCD goes out as 02 and abcd. The get line fetches the reply.
        QTest::newRow("channel 5") << 5 << 0xABCDu << 0x1234u
                                   << QByteArrayList { "set SPILEDCS5DATA=02abcd", "get SPILEDCS5DATA" };
        QTest::newRow("channel 15, leading zeros") << 15 << 0x0005u << 0x8000u
                                                   << QByteArrayList { "set SPILEDCS15DATA=020005", "get SPILEDCS15DATA" };
    }
    void word()
    {
        QFETCH(int, channel);
        QFETCH(uint, request);
        QFETCH(uint, reply);
        QFETCH(QByteArrayList, expected);
        wordChip->setReply(quint16(reply));
        quint16 got = 0;
        QVERIFY(link().transferWord(channel, quint16(request), &got));
        QCOMPARE(got, quint16(reply));
        QCOMPARE(lines(), expected);
        QCOMPARE(wordChip->words(), QList<quint16>({ quint16(request) }));

        QCOMPARE(heard.size(), 1);
        const ChipLink::Exchange &e = heard.first();
        QCOMPARE(e.kind, ChipLink::Kind::Word);
        QCOMPARE(e.channel, channel);
        QCOMPARE(e.requestWord(), quint32(request));
        QCOMPARE(e.replyWord(), quint32(reply));
        QCOMPARE(e.request.size(), 2);
        QVERIFY(e.ok);
    }

    void frame()
    {
        // 0x1F00F shifted by four gives 0x001F00F0, and with the address and bit 31 for a write
        // 0x861F00F0; the low four bits stay free for the CRC. The address starts at bit 25, so
        // the read of address 3 below is 0x06000000.
        const quint32 write = withRequestCrc(0x86000000u | (0x1F00Fu << 4)); // write address 3
        quint32 reply = 0;
        QVERIFY(link().transferFrame(3, write, &reply));
        QCOMPARE(lines().first(), "set SPILEDCS3DATA=04" + QByteArray::number(write, 16).rightJustified(8, '0'));
        QVERIFY(replyCrcValid(reply, write));
        const quint32 read = withRequestCrc(0x06000000u);
        QVERIFY(link().transferFrame(3, read, &reply));
        // Dropping the four CRC bits and masking 21 bits leaves the data field. It equals the
        // value written above, so the simulated chip keeps its registers between exchanges.
        QCOMPARE((reply >> 4) & 0x1FFFFF, 0x1F00Fu);
        // The frame goes out as given: a wrong CRC is the chip's to judge.
        QVERIFY(link().transferFrame(3, read ^ 0x1, &reply));
        // The link still answers true; the rejection shows only in bit 31 of the chip's reply.
        QCOMPARE(reply >> 31, 1u);

        QCOMPARE(heard.size(), 3);
        QCOMPARE(heard.at(1).kind, ChipLink::Kind::Frame);
        QCOMPARE(heard.at(1).requestWord(), read);
        QCOMPARE(heard.at(1).reply.size(), 4);
    }

    // Every refusal and failure answers false, leaves the reply alone and is
    // announced with the outcome false and no reply bytes.
    void failures_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<QByteArray>("readBack"); // null: the chip's own
        QTest::addColumn<int>("fault");           // -1: none
        // Tells how far the exchange got: 0 when it is refused before the board is asked, 1 when
        // the failed set keeps the get from being sent, 2 when the get brought back something
        // unusable.
        QTest::addColumn<int>("lineCount");
        QTest::newRow("channel -1") << -1 << QByteArray() << -1 << 0;
        QTest::newRow("channel 16") << 16 << QByteArray() << -1 << 0;
        // 02 announces two bytes but only 12 follows; in the next row 04 announces four and two
        // follow.
        QTest::newRow("read-back short") << 5 << QByteArray("0212") << -1 << 2;
        QTest::newRow("read-back count differs") << 5 << QByteArray("041234") << -1 << 2;
        QTest::newRow("read-back not hexadecimal") << 5 << QByteArray("02zz12") << -1 << 2;
        QTest::newRow("read-back empty") << 5 << QByteArray("") << -1 << 2;
        QTest::newRow("set answered err") << 5 << QByteArray() << int(SimulatedBoard::Fault::Err) << 1;
    }
    void failures()
    {
        QFETCH(int, channel);
        QFETCH(QByteArray, readBack);
        QFETCH(int, fault);
        QFETCH(int, lineCount);
        // isNull() and not isEmpty(): the row with an empty read-back passes an array that is
        // empty but not null, and that one has to be forced on the chip.
        if (!readBack.isNull())
            wordChip->setReadBackOverride(readBack);
        if (fault >= 0)
            bench->sim->queueFault(SimulatedBoard::Fault(fault));
        quint16 reply = 0x7777;
        QVERIFY(!link().transferWord(channel, 0x1234, &reply));
        QCOMPARE(reply, quint16(0x7777));
        QCOMPARE(lines().size(), lineCount);

        QCOMPARE(heard.size(), 1);
        QCOMPARE(heard.first().kind, ChipLink::Kind::Word);
        QCOMPARE(heard.first().channel, channel);
        QCOMPARE(heard.first().requestWord(), 0x1234u);
        QVERIFY(heard.first().reply.isEmpty());
        QVERIFY(!heard.first().ok);
    }

    void sendAndClock()
    {
        QVERIFY(link().send(5, QByteArray::fromHex("0102")));
        QVERIFY(link().setClock(5, 300000));
        QVERIFY(!link().setClock(16, 300000));
        QVERIFY(!link().setClock(5, 0));
        QVERIFY(!link().send(16, QByteArray::fromHex("01")));
        QVERIFY(!link().send(5, QByteArray()));
        QCOMPARE(lines(), QByteArrayList({ "set SPILEDCS5DATA=020102", "set SPILEDCS5SPEED=300000" }));
        // Three sends and three clock settings were made; the count matches the sends, refused
        // ones included, which makes at(1) the send to channel 16.
        QCOMPARE(heard.size(), 3);
        QVERIFY(heard.at(0).ok);
        QVERIFY(heard.at(0).reply.isEmpty());
        QVERIFY(!heard.at(1).ok);
    }

    // The announcement runs in the exchanging thread with the lock held, so
    // a follower's model is up to date before the caller goes on, and no
    // other thread's transaction slips in between.
    void announcementInsideTheExchange()
    {
        QThread *announcedIn = nullptr;
        bool lockHeld = false;
        std::atomic<bool> otherGotIn { false };
        connect(&link(), &ChipLink::exchanged, this, [&](const ChipLink::Exchange &) {
            announcedIn = QThread::currentThread();
            // The probe needs a third thread: the lock is recursive, so tryLock() in the
            // announcing thread would succeed and prove nothing. It must not block either, since
            // the lock's holder waits for this thread and a plain lock() would never return.
            QThread *other = QThread::create([&] {
                if (link().exchangeLock().tryLock()) {
                    otherGotIn = true;
                    link().exchangeLock().unlock();
                }
            });
            other->start();
            other->wait();
            delete other;
            lockHeld = !otherGotIn;
        }, Qt::DirectConnection);
        QThread *worker = QThread::create([&] { link().transferWord(5, 1, nullptr); });
        worker->start();
        QVERIFY(worker->wait(5000));
        QCOMPARE(announcedIn, worker);
        delete worker;
        QVERIFY(lockHeld);
    }

    // The board's own transactions take the same lock: held by the link's
    // user, a transaction of another thread waits for it.
    void boardTransactionsWaitForTheLock()
    {
        std::atomic<bool> done { false };
        QThread *other = nullptr;
        {
            // The inner scope frees the lock before other->wait(); held any longer, it would keep
            // the other thread from finishing.
            QMutexLocker held(&link().exchangeLock());
            other = QThread::create([&] {
                bench->board->transaction("set DIO7=1");
                done = true;
            });
            other->start();
            // Time for the other thread to reach the lock; a transaction that did not wait would
            // be done by then.
            QTest::qWait(100);
            QVERIFY(!done);
            // The holder can still exchange, because it takes the same lock a second time in its
            // own thread.
            QVERIFY(link().transferWord(5, 2, nullptr));
        }
        QVERIFY(other->wait(5000));
        delete other;
        QVERIFY(done);
        QCOMPARE(lines().last(), QByteArray("set DIO7=1"));
    }

    void withoutBoardEverythingFails()
    {
        ChipLink bare(nullptr);
        QList<ChipLink::Exchange> bareHeard;
        connect(&bare, &ChipLink::exchanged, this,
                [&](const ChipLink::Exchange &e) { bareHeard.append(e); }, Qt::DirectConnection);
        QVERIFY(!bare.transferWord(5, 1, nullptr));
        QVERIFY(!bare.transferFrame(3, 1, nullptr));
        QVERIFY(!bare.isMockup());
        QCOMPARE(bareHeard.size(), 2);
        // Callers can always lock.
        QMutexLocker locker(&bare.exchangeLock());
    }

    void mockupFlag()
    {
        QVERIFY(!link().isMockup());
        bench->board->disconnectBoard(ControlBoard::ReasonByUser);
        QVERIFY(bench->board->connectBoard(QStringLiteral("mockup")));
        // The flag follows the present connection of the same board object and is not fixed when
        // the link is built.
        QVERIFY(link().isMockup());
    }
};

QTEST_MAIN(TstChipLink)
#include "tst_chiplink.moc"
