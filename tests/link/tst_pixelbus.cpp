// The pixel-bus carriage over the real board link on the simulated board: the
// lines it sends, how it reads the board's answers, its CRC check and failure
// notice, the one exchange of a request and its fetch, and a chain of
// simulated pixel devices driven through it.
#include "link/PixelFrame.h"
#include "tests/support/SimPixelChain.h"
#include "tests/support/Watchdog.h"
#include "tests/tools/SpiBench.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <atomic>

namespace {

// The slave address sits in the low five bits and the frame type from bit 5 up, so slave 1 with
// type 1 is 0x21 before withParity(). An address above 31 would spill into the type.
quint8 pid1(int slave, int frameType)
{
    return PixelFrame::withParity(quint8(slave | frameType << 5));
}

// Same layout as pid1(), with the bank or command number below the bank count. A count of 0 goes
// with one bank of data and 1 with two: pid2(17, 1) is 17 | 32 = 0x31 before parity.
quint8 pid2(int id, int bankCount = 0)
{
    return PixelFrame::withParity(quint8(id | bankCount << 5));
}

// Command identifiers used here.
constexpr int IdentifyCommand = 0;
constexpr int AutoAddressingCommand = 4;
constexpr int AssignAddressCommand = 5;
constexpr int OpModeCommand = 6;
constexpr int EepromWriteCommand = 1;
// Selects the memory and start address that EepromReadCommand then reports, so it has to be sent
// before the first read.
constexpr int EepromRequestCommand = 2;
constexpr int EepromReadCommand = 3;
constexpr int QvlModeWriteCommand = 7;
constexpr int QvlModeReadCommand = 8;
constexpr int OtpWriteCommand = 9;
// Selects the bank for OtpReadCommand; later reads go on using it without another request.
constexpr int OtpRequestCommand = 10;
constexpr int OtpReadCommand = 11;
constexpr int UartCommand = 12;
constexpr int ChangeModeCommand = 13;
constexpr int ResetCommand = 14;
constexpr int MapEnableCommand = 15;

} // namespace

// Tests come in two groups that share the bench. The first scripts the board's SER2DATA value by
// hand and looks at lines, outputs, notices and locking; the second calls openWithChain() and lets
// simulated devices answer, then checks both the replies and the devices' own state. Bench and
// chain are members, but init() and cleanup() renew them around each test and each data row.
class TstPixelBus : public QObject
{
    Q_OBJECT

    std::unique_ptr<SpiBench> bench;
    // Stays empty in the tests that script SER2DATA themselves. Kept here as well as attached to
    // the board so that a test can inspect devices and queue faults.
    std::shared_ptr<SimPixelChain> chain;

    PixelBusCarriage &bus() { return bench->chipLink->pixelBus(); }
    QList<QByteArray> lines() const { return bench->sim->receivedLines(); }

    // Opens the board with a chain of devices at these addresses.
    void openWithChain(const QList<int> &addresses)
    {
        // An address of -1 makes a device that has none until an assign command gives it one.
        chain = std::make_shared<SimPixelChain>(addresses);
        SimPixelChain::attach(*bench->sim, chain);
        QVERIFY(bench->open());
    }

    // True means only that the frame went out and the board accepted it, not that a device acted
    // on it: eepromOtpAndReset() gets true for a write to a locked OTP bank. Check the effect with
    // a request or on the chain.
    bool command(int slave, int id, const QByteArray &payload)
    {
        return bus().sendWriteFrame(pid1(slave, PixelFrame::Command), pid2(id), payload);
    }

    // A command request to the slave; the answer's bytes, or a null array.
    QByteArray request(int slave, int id, int length)
    {
        QByteArray answer;
        quint8 crc = 0;
        // The outputs can't tell success from failure, because after a CRC mismatch they already
        // hold the received bytes. A failed read therefore returns a null array explicitly, which
        // callers test with isNull().
        if (!bus().sendReadFrame(pid1(slave, PixelFrame::Command), pid2(id), length, PixelFrame::LeadFirst,
                                 PixelBusTransfer::CheckCrc, &answer, &crc))
            return {};
        return answer;
    }

    // Reads one bank of three bytes, lowest byte first: a bank holding 0x030201 comes back as 01
    // 02 03. Null when the read fails, for example when no device has the address.
    QByteArray readBank(int slave, int bank)
    {
        QByteArray answer;
        quint8 crc = 0;
        if (!bus().sendReadFrame(pid1(slave, PixelFrame::BankRead), pid2(bank), 3, PixelFrame::LeadFirst,
                                 PixelBusTransfer::CheckCrc, &answer, &crc))
            return {};
        return answer;
    }

    static void quietLogs(bool pixelBusDebug = false)
    {
        // Each call replaces the rules of the one before, so all three are listed every time.
        QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.link.debug=false\n"
                                                        "lumatrix.pixelbus.warning=false\n"
                                                        "lumatrix.pixelbus.debug=%1")
                                             .arg(pixelBusDebug ? "true" : "false"));
    }

private slots:
    void initTestCase() { quietLogs(); }
    // Runs before each data row too, so received lines, set values and queued faults don't carry
    // over.
    void init() { bench = std::make_unique<SpiBench>(); }
    void cleanup()
    {
        // The bench goes first because its simulated board was attached to the chain.
        bench.reset();
        chain.reset();
    }

    void linesOfWritesAndRequests()
    {
        QVERIFY(bench->open());
        // The count 05 covers 55, 01, 02, the data byte 42 and the CRC ab. The CRC needn't match,
        // since both reads pass no options.
        bench->sim->setValue("SER2DATA", "0555010242ab");
        QVERIFY(bus().sendWriteFrame(0xA1, 0x80, QByteArray::fromHex("123456")));
        QVERIFY(bus().sendWriteFrame(0x61, 0x80, {}));
        QByteArray answer;
        quint8 crc = 0;
        bus().sendReadFrame(0x01, 0x02, 1, PixelFrame::LeadFirst, {}, &answer, &crc);
        bus().sendReadFrame(0x01, 0x02, 1, PixelFrame::LeadRetry, {}, &answer, &crc);
        QCOMPARE(lines(), QByteArrayList({ "set SER2QVLDATA=0e0755a18012345657",
                                            "set SER2QVLDATA=0e04556180e4",
                                            "set SER2QVLDATA=0e03550102", "get SER2DATA",
                                            "set SER2QVLDATA=1c03550102", "get SER2DATA" }));
        // Nothing goes out for a frame the length field cannot carry.
        bench->sim->clearReceived();
        // One byte over the limit has to be refused before sending. The list was cleared just
        // above, so any line at all would show.
        QVERIFY(!bus().sendWriteFrame(0xA1, 0x80, QByteArray(PixelFrame::MaxDataBytes + 1, 'x')));
        QVERIFY(lines().isEmpty());
    }

    // The board's reply to the fetch, read for a request of PID1 0xA1 and
    // PID2 0x80 (whose CRC over 12 34 56 is 0x57).
    void replies_data()
    {
        QTest::addColumn<QByteArray>("reply");   // the fetch's value; null: "SER2DATA=err"
        QTest::addColumn<bool>("setFails");      // "err" to the request
        QTest::addColumn<int>("options");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("answer");  // what the outputs hold afterwards
        QTest::addColumn<int>("crc");
        QTest::addColumn<int>("lineCount");
        const int check = PixelBusTransfer::CheckCrc;
        const QByteArray kept("kept");
        const QByteArray sent = QByteArray::fromHex("123456");
        // The reply carries PIDs e1 02 although a1 80 was asked for, and it still counts as an
        // answer: the read doesn't compare them with the request.
        QTest::newRow("answer, CRC off") << QByteArray("0755e102123456ab") << false << 0 << true << sent
                                         << 0xAB << 2;
        // The literal is split only to set the CRC apart; the compiler joins the two parts.
        QTest::newRow("matching CRC, CRC on") << QByteArray("0755a180123456" "57") << false << check << true
                                              << sent << 0x57 << 2;
        // The only failing row whose outputs change: the bytes and the received CRC are stored
        // although the result is false.
        QTest::newRow("wrong CRC, CRC on") << QByteArray("0755a180123456ab") << false << check << false
                                           << sent << 0xAB << 2;
        // Well formed, but 55, two PIDs and a CRC leave no room for data.
        QTest::newRow("count 04") << QByteArray("0455a180ab") << false << 0 << false << kept << 0x99 << 2;
        QTest::newRow("no answer") << QByteArray("00") << false << 0 << false << kept << 0x99 << 2;
        // The count 06 agrees with the six bytes that follow, but only two of them are data and
        // three were requested.
        QTest::newRow("short answer") << QByteArray("0655a1801234ab") << false << 0 << false << kept << 0x99
                                      << 2;
        // The last byte has one digit, so the text isn't whole bytes.
        QTest::newRow("odd digits") << QByteArray("0755a180123456a") << false << 0 << false << kept << 0x99
                                    << 2;
        QTest::newRow("err to the fetch") << QByteArray() << false << 0 << false << kept << 0x99 << 2;
        // A good reply lies ready, yet it must not be fetched once the request has failed; hence
        // one line instead of two.
        QTest::newRow("err to the request, no fetch") << QByteArray("0755a180123456" "57") << true << 0
                                                      << false << kept << 0x99 << 1;
    }
    void replies()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, setFails);
        QFETCH(int, options);
        QFETCH(bool, ok);
        QFETCH(QByteArray, answer);
        QFETCH(int, crc);
        QFETCH(int, lineCount);
        QVERIFY(bench->open());
        // Left unset for the null row, which makes the board answer the fetch with an error.
        if (!reply.isNull())
            bench->sim->setValue("SER2DATA", reply);
        // Queued after the board is open, so that the request is the line that meets it.
        if (setFails)
            bench->sim->queueFault(SimulatedBoard::Fault::Err);
        // Start values that no reply contains, so an output left alone can be told from one that
        // was written.
        QByteArray got("kept");
        quint8 crcRead = 0x99;
        QCOMPARE(bus().sendReadFrame(0xA1, 0x80, 3, PixelFrame::LeadFirst,
                                     PixelBusTransfer::ReadOptions(options), &got, &crcRead),
                 ok);
        QCOMPARE(got, answer);
        QCOMPARE(int(crcRead), crc);
        QCOMPARE(lines().size(), lineCount);
    }

    void crcFailureIsShownOnlyForAControl()
    {
        QVERIFY(bench->open());
        bench->sim->setValue("SER2DATA", "0755a180123456ab");
        QStringList shown;
        bus().setCrcNotice([&shown](const QString &text) { shown.append(text); });
        QByteArray answer;
        quint8 crc = 0;
        using T = PixelBusTransfer;
        // With the check but not started from a control, the read fails silently. The next one,
        // from a control but unchecked, succeeds with the same bad CRC.
        QVERIFY(!bus().sendReadFrame(0xA1, 0x80, 3, PixelFrame::LeadFirst, T::CheckCrc, &answer, &crc));
        QVERIFY(bus().sendReadFrame(0xA1, 0x80, 3, PixelFrame::LeadFirst, T::FromControl, &answer, &crc));
        QVERIFY(shown.isEmpty());
        QVERIFY(!bus().sendReadFrame(0xA1, 0x80, 3, PixelFrame::LeadFirst, T::CheckCrc | T::FromControl,
                                     &answer, &crc));
        // The text is in decimal: the received 0xAB is 171 and the calculated 0x57 is 87.
        QCOMPARE(shown, QStringList { QStringLiteral("CRC failed! CRC value is 171 and calculate is 87.") });

        // Not in the GUI thread: no notice, however the read started.
        QThread *worker = QThread::create([&] {
            // Writes the test's own answer and crc, which is in order because the test thread does
            // nothing but wait for the worker meanwhile.
            bus().sendReadFrame(0xA1, 0x80, 3, PixelFrame::LeadFirst, T::CheckCrc | T::FromControl, &answer,
                                &crc);
        });
        worker->start();
        QVERIFY(worker->wait(10000));
        delete worker;
        QCOMPARE(shown.size(), 1);
    }

    // The notice of a CRC failure (here a box) is open while the link is
    // free: another thread's transaction goes through meanwhile.
    void crcBoxLeavesTheLinkFree()
    {
        Watchdog watchdog(std::chrono::seconds(60), "crcBoxLeavesTheLinkFree");
        QVERIFY(bench->open());
        bus().setCrcNotice([](const QString &text) {
            QMessageBox box(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok);
            // exec() runs its own event loop inside sendReadFrame(), and that loop is what lets
            // the poll timer below fire while the read hasn't returned.
            box.exec();
        });
        bench->sim->setValue("SER2DATA", "0755a180123456ab");
        bench->sim->setValue("OTHER", "1");
        QString boxText;
        std::atomic<bool> otherDone { false };
        QThread *other = nullptr;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            // Null until the box is up; the timer then simply tries again 10 ms later.
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            // Must come before the wait below, which processes events: a running timer would enter
            // this handler again and start further threads.
            poll.stop();
            boxText = box->text();
            other = QThread::create([&] { otherDone = bench->board->transaction("get OTHER"); });
            other->start();
            // The box is still open here, so the other transaction can finish only if the read
            // doesn't hold the link during the notice.
            QTRY_VERIFY_WITH_TIMEOUT(otherDone.load(), 10000);
            // Closes the box, which ends exec() and lets the blocked read return false.
            box->accept();
        });
        poll.start(10);
        QByteArray answer;
        quint8 crc = 0;
        QVERIFY(!bus().sendReadFrame(0xA1, 0x80, 3, PixelFrame::LeadFirst,
                                     PixelBusTransfer::CheckCrc | PixelBusTransfer::FromControl, &answer, &crc));
        QCOMPARE(boxText, QStringLiteral("CRC failed! CRC value is 171 and calculate is 87."));
        QVERIFY(otherDone.load());
        // The pointer is still null if the box never appeared.
        QVERIFY(other && other->wait(10000));
        delete other;
    }

    // Another thread's transactions never come between a request and the
    // fetch of its answer.
    void requestAndFetchAreOneExchange()
    {
        Watchdog watchdog(std::chrono::seconds(120), "requestAndFetchAreOneExchange");
        QVERIFY(bench->open());
        bench->sim->setValue("SER2DATA", "0755a180123456" "57");
        bench->sim->setValue("OTHER", "1");
        std::atomic<bool> stop { false };
        QThread *other = QThread::create([&] {
            while (!stop) {
                bench->board->transaction("get OTHER");
                QThread::usleep(200);   // lets the waiting reader have the lock
            }
        });
        other->start();
        QByteArray answer;
        quint8 crc = 0;
        for (int i = 0; i < 20; ++i)
            QVERIFY(bus().sendReadFrame(0xA1, 0x80, 3, PixelFrame::LeadFirst, PixelBusTransfer::CheckCrc,
                                        &answer, &crc));
        // The thread loops until it sees this, so it has to be set before the wait.
        stop = true;
        QVERIFY(other->wait(10000));
        delete other;

        const QList<QByteArray> seen = lines();
        int requests = 0;
        for (qsizetype i = 0; i < seen.size(); ++i) {
            if (!seen.at(i).startsWith("set SER2QVLDATA"))
                continue;
            ++requests;
            // A request as the last line would have no fetch, and at(i + 1) would be out of range.
            QVERIFY(i + 1 < seen.size());
            QCOMPARE(seen.at(i + 1), QByteArray("get SER2DATA"));
        }
        // Shows that the loop really examined every read, one request each.
        QCOMPARE(requests, 20);
        // Without any competing line the order above would prove nothing.
        QVERIFY(seen.count("get OTHER") > 0);
    }

    // As the fetch starts, the link is still held for the request: no other
    // thread could take it in between.
    void linkIsHeldFromRequestToFetch()
    {
        Watchdog watchdog(std::chrono::seconds(60), "linkIsHeldFromRequestToFetch");
        QVERIFY(bench->open());
        bench->sim->setValue("SER2DATA", "0755a180123456" "57");
        int transactions = 0;
        bool heldAtFetch = false;
        // The direct connection runs the handler inside the emission, so the transaction can't go
        // on until the lock has been tried. A queued call would come too late to see the state at
        // the fetch.
        connect(bench->board.get(), &ControlBoard::signal_tx, this, [&] {
            // The first transaction is the request and the second the fetch; only the second
            // matters here.
            if (++transactions != 2)
                return;
            bool free = false;
            QThread *other = QThread::create([&] {
                // Tried from another thread, because a recursive lock would let its own holder in
                // again. If it succeeds, the same thread has to release it.
                free = bench->board->exchangeLock().tryLock();
                if (free)
                    bench->board->exchangeLock().unlock();
            });
            other->start();
            // Makes the result in free ready to read and keeps the thread from outliving the
            // variable.
            other->wait();
            delete other;
            heldAtFetch = !free;
        }, Qt::DirectConnection);
        QByteArray answer;
        quint8 crc = 0;
        QVERIFY(bus().sendReadFrame(0xA1, 0x80, 3, PixelFrame::LeadFirst, PixelBusTransfer::CheckCrc, &answer,
                                    &crc));
        // Confirms that the second signal was the fetch and that nothing else was sent.
        QCOMPARE(transactions, 2);
        QVERIFY(heldAtFetch);
    }

    void dumpWritesOneLinePerByte()
    {
        // The category's debug output is off for the other tests, and an expected message that
        // never arrives fails the test.
        quietLogs(true);
        // The bytes are printed in hex without a leading zero, so 05 appears as "5".
        QTest::ignoreMessage(QtDebugMsg, "data 5");
        QTest::ignoreMessage(QtDebugMsg, "data ff");
        QTest::ignoreMessage(QtDebugMsg, "data 0");
        PixelBusCarriage::dumpData(QByteArray::fromHex("05ff00"));
        PixelBusCarriage::dumpData({});
        // Filter rules are global to the process and init() doesn't set them, so the quiet ones
        // are restored here.
        quietLogs();
    }

    // --- the chain of devices ---------------------------------------------------

    void bankWriteReadAndBroadcast()
    {
        openWithChain({ 1, 2 });
        QVERIFY(bus().sendWriteFrame(pid1(1, PixelFrame::BankWrite), pid2(4), QByteArray::fromHex("123456")));
        // The first data byte is the lowest: 12 34 56 on the wire becomes 0x563412.
        QCOMPARE(chain->device(0).banks[4], 0x563412u);
        QCOMPARE(chain->device(1).banks[4], 0u);
        QCOMPARE(readBank(1, 4), QByteArray::fromHex("123456"));
        QCOMPARE(readBank(2, 4), QByteArray::fromHex("000000"));

        // Two banks to every device, whatever the address in the frame.
        QVERIFY(bus().sendWriteFrame(pid1(7, PixelFrame::BroadcastBankWrite), pid2(17, 1),
                                     QByteArray::fromHex("a1a2a3b1b2b3")));
        // The six bytes fill banks from the one named in the frame upwards: a1 a2 a3 go to 17 and
        // b1 b2 b3 to 18. No device has address 7, so only the broadcast type can have reached
        // them.
        for (int d = 0; d < 2; ++d) {
            QCOMPARE(chain->device(d).banks[17], 0xA3A2A1u);
            QCOMPARE(chain->device(d).banks[18], 0xB3B2B1u);
        }
        QCOMPARE(readBank(2, 18), QByteArray::fromHex("b1b2b3"));
        QVERIFY(readBank(3, 0).isNull());      // nobody at address 3

        // A frame with a broken CRC changes nothing.
        QVERIFY(bench->board->transaction("set SER2QVLDATA=0e0755a18012345600"));
        // The frame is the one for slave 1, bank 0 whose right CRC is 57, sent as a raw line
        // because sendWriteFrame() would add a matching CRC. The board accepts the line; the
        // device ignores it.
        QCOMPARE(chain->device(0).banks[0], 0u);
    }

    void commandsChangeAndReportTheDevices()
    {
        openWithChain({ 1, 2 });
        QCOMPARE(request(2, IdentifyCommand, 6), QByteArray::fromHex("0701020c0100"));
        QCOMPARE(request(2, OpModeCommand, 1), QByteArray::fromHex("01"));
        QVERIFY(command(2, MapEnableCommand, QByteArray::fromHex("01")));
        QVERIFY(command(2, ChangeModeCommand, QByteArray::fromHex("01")));
        QCOMPARE(request(2, OpModeCommand, 1), QByteArray::fromHex("05"));     // normal, mapped
        // Device 1 hasn't changed, so both commands reached only the address they named.
        QCOMPARE(request(1, OpModeCommand, 1), QByteArray::fromHex("01"));
        // B set: every device.
        QVERIFY(command(9, ChangeModeCommand, QByteArray::fromHex("81")));
        // No device has address 9, so the B bit alone made device 1 listen. It never got the map
        // command and reports 04 where device 2 reported 05.
        QCOMPARE(request(1, OpModeCommand, 1), QByteArray::fromHex("04"));
    }

    void deviceHearsOnlyAtItsRate()
    {
        openWithChain({ 1, 2 });
        // Changes the device's rate only. The bus keeps its old one, so device 1 falls silent
        // until the board's rate follows.
        QVERIFY(command(1, UartCommand, QByteArray::fromHex("01")));   // 250 kbps
        QCOMPARE(chain->device(0).rate, 250000);
        QVERIFY(request(1, OpModeCommand, 1).isNull());
        QVERIFY(bench->board->transaction("set SER2BAUD=250000"));
        QCOMPARE(request(1, OpModeCommand, 1), QByteArray::fromHex("01"));
        // The roles have swapped: device 2 stayed at the old rate and no longer hears the bus.
        QVERIFY(request(2, OpModeCommand, 1).isNull());
        // A refused rate must leave the one in force untouched.
        QVERIFY(!bench->board->transaction("set SER2BAUD=300000"));
        QCOMPARE(chain->busRate(), 250000);
    }

    void autoAddressing()
    {
        openWithChain({ -1, -1, 4 });
        QVERIFY(command(0, AutoAddressingCommand, QByteArray::fromHex("81")));   // B, AAC
        QVERIFY(command(0, AssignAddressCommand, QByteArray::fromHex("8550")));  // B, address 5
        QVERIFY(command(0, AssignAddressCommand, QByteArray::fromHex("8650")));  // B, address 6
        // Each assignment goes to the first device in the chain still without an address, so order
        // decides: 5 to the first, 6 to the second. The third already had 4 and keeps it although
        // the frames were broadcast.
        QCOMPARE(chain->device(0).address, 5);
        QCOMPARE(chain->device(1).address, 6);
        QCOMPARE(chain->device(2).address, 4);
        QCOMPARE(request(6, OpModeCommand, 1), QByteArray::fromHex("02"));
        // Sent without the B bit, so only device 5 leaves the addressing mode and reports 01;
        // device 6 still reports 02.
        QVERIFY(command(5, AutoAddressingCommand, QByteArray::fromHex("00")));
        QCOMPARE(request(5, OpModeCommand, 1), QByteArray::fromHex("01"));
        QCOMPARE(request(6, OpModeCommand, 1), QByteArray::fromHex("02"));
    }

    // The memories survive a reset; the rest of the state does not.
    void eepromOtpAndReset()
    {
        openWithChain({ 1 });
        // Eight bytes into EEPROM 2 from 0xFC: the last four wrap to 0.
        QVERIFY(command(1, EepromWriteCommand, QByteArray::fromHex("02fc0102030405060708")));
        QVERIFY(command(1, EepromRequestCommand, QByteArray::fromHex("02fc")));
        // The answer repeats the memory number and start address before the eight data bytes,
        // hence a length of 10.
        QCOMPARE(request(1, EepromReadCommand, 10), QByteArray::fromHex("02fc0102030405060708"));
        // Addresses FC to FF took 01 to 04, so 05 to 08 landed at 0 to 3.
        QCOMPARE(chain->device(0).eeproms[2].left(4), QByteArray::fromHex("05060708"));

        // OTP bank 2: bits are only ever set, and the lock bit ends writing.
        QVERIFY(command(1, OtpWriteCommand, QByteArray::fromHex("021000000080")));
        QVERIFY(command(1, OtpRequestCommand, QByteArray::fromHex("02")));
        QCOMPARE(request(1, OtpReadCommand, 6), QByteArray::fromHex("021000000080"));
        QVERIFY(command(1, OtpWriteCommand, QByteArray::fromHex("020100000000")));
        // The new 01 joins the stored 10 to give 11, and the first byte of the answer turns from
        // 02 to 82.
        QCOMPARE(request(1, OtpReadCommand, 6), QByteArray::fromHex("821100000080"));
        QVERIFY(command(1, OtpWriteCommand, QByteArray::fromHex("020200000000")));
        // Had this write been taken, 11 | 02 would read 13.
        QCOMPARE(request(1, OtpReadCommand, 6), QByteArray::fromHex("821100000080"));

        QVERIFY(command(1, QvlModeWriteCommand, QByteArray::fromHex("01")));
        QCOMPARE(request(1, QvlModeReadCommand, 1), QByteArray::fromHex("01"));
        // Gives the reset something to clear; a bank that was zero already would prove nothing.
        chain->setBank(0, 0, 0x123456);
        QVERIFY(command(1, ResetCommand, QByteArray::fromHex("01")));
        QCOMPARE(request(1, QvlModeReadCommand, 1), QByteArray::fromHex("00"));
        QCOMPARE(readBank(1, 0), QByteArray::fromHex("000000"));
        // No request is sent again after the reset: both reads still answer for the memory
        // selected before it.
        QCOMPARE(request(1, EepromReadCommand, 10), QByteArray::fromHex("02fc0102030405060708"));
        QCOMPARE(request(1, OtpReadCommand, 6), QByteArray::fromHex("821100000080"));
    }

    // Each fault of the chain fails the read; nothing is stored.
    void faults_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("lineCount");
        QTest::newRow("silence") << int(SimPixelChain::Fault::Silence) << 2;
        QTest::newRow("wrong CRC") << int(SimPixelChain::Fault::WrongCrc) << 2;
        QTest::newRow("short answer") << int(SimPixelChain::Fault::ShortAnswer) << 2;
        QTest::newRow("count 04") << int(SimPixelChain::Fault::CountFour) << 2;
        // The request itself is refused, so no fetch follows and one line is expected.
        QTest::newRow("err to the request") << int(SimPixelChain::Fault::ErrOnSend) << 1;
        QTest::newRow("err to the fetch") << int(SimPixelChain::Fault::ErrOnFetch) << 2;
    }
    void faults()
    {
        QFETCH(int, fault);
        QFETCH(int, lineCount);
        openWithChain({ 1 });
        // A value other than zero, so the good read at the end can't be mistaken for an empty
        // bank.
        chain->setBank(0, 2, 0x030201);
        bench->sim->clearReceived();
        chain->queueFault(SimPixelChain::Fault(fault));
        QByteArray answer("kept");
        quint8 crc = 0x99;
        QVERIFY(!bus().sendReadFrame(pid1(1, PixelFrame::BankRead), pid2(2), 3, PixelFrame::LeadFirst,
                                     PixelBusTransfer::CheckCrc, &answer, &crc));
        QCOMPARE(lines().size(), lineCount);
        // A wrong CRC is noticed only after the outputs are filled, so they are compared just for
        // the other faults.
        if (SimPixelChain::Fault(fault) != SimPixelChain::Fault::WrongCrc) {
            QCOMPARE(answer, QByteArray("kept"));
            QCOMPARE(int(crc), 0x99);
        }
        // The fault was the next read's only.
        QCOMPARE(readBank(1, 2), QByteArray::fromHex("010203"));
    }

    void wrongCrcPassesWithTheCheckOff()
    {
        openWithChain({ 1 });
        chain->setBank(0, 2, 0x030201);
        chain->queueFault(SimPixelChain::Fault::WrongCrc);
        QByteArray answer;
        quint8 crc = 0;
        QVERIFY(bus().sendReadFrame(pid1(1, PixelFrame::BankRead), pid2(2), 3, PixelFrame::LeadFirst, {},
                                    &answer, &crc));
        QCOMPARE(answer, QByteArray::fromHex("010203"));
        // The CRC covers both PIDs, here 01 and 02, and the data, but not the leading 55. The
        // fault flips its lowest bit, and the output holds the CRC as received, not the calculated
        // one.
        QCOMPARE(crc, quint8(PixelFrame::crc8(QByteArray::fromHex("0102010203")) ^ 0x01));
    }
};

// The message box test needs a full QApplication, so the GUI variant of the main macro is used.
QTEST_MAIN(TstPixelBus)
#include "tst_pixelbus.moc"
