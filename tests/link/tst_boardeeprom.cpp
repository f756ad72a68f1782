// The board EEPROM of the chip link against a simulated 25xx EEPROM on the
// real board link: byte reads in chunks, page-cut writes with their status
// polls, the complemented blocks (reader options included), the descriptor
// and the device-parameter blocks of an EEPROM image.
#include "link/BoardEeprom.h"
#include "link/ChipLink.h"
#include "tests/support/SimEeprom25xx.h"
#include "tests/tools/SpiBench.h"

#include <QtTest>

#include <functional>

namespace {

// Release 1, made 15.3.2024, updated 1.2.2025, operator 5, board 2, device
// 7, phases 2, 12 control registers in 24 bytes at 64, parameters at 192.
QByteArray descriptorBytes(quint8 paramsAddress = 192)
{
    // Fourteen bytes in the order listed above, with years counted from 2000 (0x18 is 24); the
    // parameter address makes fifteen. The length byte 15 is not included, because loadBlock and
    // writeBlock put it in front.
    QByteArray bytes = QByteArray::fromHex("010f0318010219050207020c1840");
    bytes.append(char(paramsAddress));
    return bytes;
}

QList<int> opcodes(const QList<QByteArray> &frames)
{
    QList<int> codes;
    for (const QByteArray &frame : frames)
        codes.append(quint8(frame.at(0)));
    return codes;
}

} // namespace

// Each test runs on a fresh bench with one simulated EEPROM. Results are checked from two sides:
// the text lines the board received, and the frames and memory the EEPROM saw. The parameter
// structs are members so that the reader tables can capture them through this.
class TstBoardEeprom : public QObject
{
    Q_OBJECT

    std::unique_ptr<SpiBench> bench;
    std::shared_ptr<SimEeprom25xx> eeprom;
    BuckParams buck;
    BoostParams boost;
    BuckBoostParams buckBoost;

    // Valid only between init and cleanup, because the bench owns the chip link.
    BoardEeprom &eep() { return bench->chipLink->eeprom(); }
    // The bytes as hexadecimal text; empty when the read failed.
    QByteArray readHex(quint16 address, int count)
    {
        QByteArray bytes;
        return eep().readBytes(6, address, count, &bytes) ? bytes.toHex() : QByteArray();
    }
    QList<QByteArray> lines() const { return bench->sim->receivedLines(); }
    QList<QByteArray> setLines() const { return bench->setLines(); }
    QList<QByteArray> writeFrames() const
    {
        QList<QByteArray> writes;
        for (const QByteArray &frame : eeprom->frames()) {
            if (quint8(frame.at(0)) == BoardEeprom::WriteData)
                writes.append(frame);
        }
        return writes;
    }
    QByteArray pattern(int count, int seed = 1) const
    {
        QByteArray bytes;
        // The step of 7 is odd, so the bytes repeat only after 256 positions: seed 1 gives 1, 8,
        // 15 and so on. A byte that is shifted or dropped therefore shows up in a comparison.
        for (int i = 0; i < count; ++i)
            bytes.append(char((i * 7 + seed) & 0xFF));
        return bytes;
    }

private slots:
    void initTestCase() { SpiBench::quietLogs(); }

    void init()
    {
        bench = std::make_unique<SpiBench>();
        eeprom = std::make_shared<SimEeprom25xx>();
        SimSpiDevice::attach(*bench->sim, 6, eeprom);
        // The same EEPROM object answers on channels 6 and 2, so one memory can be checked
        // whichever channel was used.
        SimSpiDevice::attach(*bench->sim, 2, eeprom);
        QVERIFY(bench->open());
        // The test object lives through all tests, so values read by an earlier one must be
        // cleared here.
        buck = BuckParams();
        boost = BoostParams();
        buckBoost = BuckBoostParams();
    }
    void cleanup()
    {
        bench.reset();
        eeprom.reset();
    }

    void readData()
    {
        eeprom->load(0, QByteArray::fromHex("0f"));
        QCOMPARE(readHex(0, 1), QByteArray("0f"));
        // The leading 04 counts the bytes that follow: the read instruction 03, two address bytes
        // and one filler byte that clocks the data out. The get line then fetches the answer.
        QCOMPARE(lines(), QByteArrayList({ "set SPILEDCS6DATA=0403000000", "get SPILEDCS6DATA" }));

        // 200 bytes go in one frame.
        const QByteArray image = pattern(254);
        eeprom->load(193, image);
        bench->sim->clearReceived();
        QCOMPARE(readHex(193, 200), image.left(200).toHex());
        QCOMPARE(lines().size(), 2);
        // 200 data bytes plus 3 for instruction and address make 203, which is 0xcb; address 193
        // is 0x00c1.
        QVERIFY(lines().first().startsWith("set SPILEDCS6DATA=cb0300c1000000"));

        // More than a frame carries is read in parts.
        bench->sim->clearReceived();
        QCOMPARE(readHex(193, 254), image.toHex());
        QCOMPARE(setLines().size(), 2);
        // 254 + 3 = 257 does not fit the one-byte count. The first frame is filled to 255 and
        // carries 252 bytes, so the second starts at 193 + 252 = 445, which is 0x01bd, and fetches
        // the last 2.
        QVERIFY(setLines().at(0).startsWith("set SPILEDCS6DATA=ff0300c1"));
        QVERIFY(setLines().at(1).startsWith("set SPILEDCS6DATA=050301bd0000"));
    }

    void failedReadGivesNothing_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<QByteArray>("readBack");
        QTest::newRow("set refused") << int(SimulatedBoard::Fault::Err) << QByteArray();
        QTest::newRow("no answer") << int(SimulatedBoard::Fault::Silent) << QByteArray();
        // The count says 4 but only three bytes follow. In the next row the count is 5 although 4
        // bytes were sent. The -1 means that no link fault is queued.
        QTest::newRow("short read-back") << -1 << QByteArray("04030000");
        QTest::newRow("count differs") << -1 << QByteArray("0503000000ff");
    }
    void failedReadGivesNothing()
    {
        QFETCH(int, fault);
        QFETCH(QByteArray, readBack);
        // A short timeout keeps the row without an answer from holding up the run.
        bench->board->setTimeout(200);
        if (fault >= 0)
            bench->sim->queueFault(SimulatedBoard::Fault(fault));
        if (!readBack.isNull())
            eeprom->setReadBackOverride(readBack);
        // Never "00": a failed read is not a byte of value 0.
        QCOMPARE(readHex(192, 1), QByteArray());
        // A queued fault is used up by the first read, while a read-back override stays. Only the
        // override rows can therefore fail a second time, to show that the caller's buffer is left
        // alone.
        if (fault < 0) {
            QByteArray bytes = "kept";
            QVERIFY(!eep().readBytes(6, 192, 1, &bytes));
            QCOMPARE(bytes, QByteArray("kept"));
        }
    }

    void writeCutsAtPages_data()
    {
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("count");
        QTest::addColumn<QByteArrayList>("heads"); // instruction, address, count of each write frame
        // Pages are 32 bytes long and 192 is a page start, so the 33rd byte needs a frame of its
        // own at 224 (0xe0).
        QTest::newRow("33 bytes at 192") << 192 << 33 << QByteArrayList { "0200c0:32", "0200e0:1" };
        QTest::newRow("32 bytes at 192") << 192 << 32 << QByteArrayList { "0200c0:32" };
        // 200 lies inside a page: 24 bytes reach its end at 224, 32 fill the next page up to 256,
        // and 4 are left.
        QTest::newRow("60 bytes at 200") << 200 << 60 << QByteArrayList { "0200c8:24", "0200e0:32", "020100:4" };
        QTest::newRow("descriptor at 0") << 0 << 16 << QByteArrayList { "020000:16" };
        QTest::newRow("complements at 480") << 480 << 16 << QByteArrayList { "0201e0:16" };
        QTest::newRow("one byte at 31") << 31 << 1 << QByteArrayList { "02001f:1" };
    }
    void writeCutsAtPages()
    {
        QFETCH(int, address);
        QFETCH(int, count);
        QFETCH(QByteArrayList, heads);
        const QByteArray data = pattern(count, 3);
        // The whole memory is saved first, so that a stray write anywhere is noticed and not just
        // one near the target.
        const QByteArray before = eeprom->memory(0, SimEeprom25xx::Size);
        QVERIFY(eep().writeBytes(6, quint16(address), data));

        QByteArrayList seen;
        for (const QByteArray &frame : writeFrames())
            seen.append(frame.left(3).toHex() + ':' + QByteArray::number(frame.size() - 3));
        QCOMPARE(seen, heads);
        // Every byte where it belongs, nothing else touched (a page write
        // that wrapped would overwrite the start of its page).
        QByteArray expected = before;
        expected.replace(address, count, data);
        QCOMPARE(eeprom->memory(0, SimEeprom25xx::Size), expected);
        // The last write cycle has ended when the write returns.
        QCOMPARE(eeprom->status() & 0x01, 0);
        // The last frame must be a status read: ending on the write frame would mean that nobody
        // waited for the cycle.
        QCOMPARE(int(quint8(eeprom->frames().last().at(0))), int(BoardEeprom::ReadStatus));
    }

    void writeFrameLines()
    {
        const QByteArray data = pattern(33);
        QVERIFY(eep().writeBytes(6, 192, data));
        // 0x23 is 35, the 32 data bytes of a full page plus 3 for instruction and address. The
        // second frame carries one byte, hence 04.
        QVERIFY(setLines().contains("set SPILEDCS6DATA=230200c0" + data.left(32).toHex()));
        QVERIFY(setLines().contains("set SPILEDCS6DATA=040200e0" + data.mid(32).toHex()));
        // Before each page: wait for idle, enable, wait for the latch; after
        // the last one: wait for the write cycle to end (two busy reads).
        QCOMPARE(opcodes(eeprom->frames()),
                 QList<int>({ 5, 6, 5, 2, 5, 5, 5, 6, 5, 2, 5, 5, 5 }));
        // The write frames are not read back.
        QCOMPARE(lines().size(), 2 * eeprom->frames().size() - 2);
    }

    void writeNothing()
    {
        // Writing no bytes counts as success and sends nothing, not even a status read.
        QVERIFY(eep().writeBytes(6, 192, QByteArray()));
        // Past the last address: refused before anything is sent.
        QVERIFY(!eep().writeBytes(6, 0xFFFF, QByteArray(2, '\x01')));
        QVERIFY(lines().isEmpty());
    }

    void writeFailures_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("statusReads");
        QTest::addColumn<int>("writes");
        // A wait gives up after 10 status reads. Here the first wait, for idle, uses them all, so
        // no write is enabled.
        QTest::newRow("never idle") << "busy" << 10 << 0;
        // One read finds the device idle, then 10 wait in vain for the latch: 11.
        QTest::newRow("latch never set") << "latch" << 11 << 0;
        QTest::newRow("write frame refused") << "refuse" << 2 << 0;
        QTest::newRow("status read fails") << "statusErr" << 1 << 0;
        // One read for idle, one for the latch and 10 after the write: 12. The data did go out, so
        // one write cycle is counted although the call fails.
        QTest::newRow("last cycle never ends") << "slow" << 12 << 1;
    }
    void writeFailures()
    {
        QFETCH(QString, fault);
        QFETCH(int, statusReads);
        QFETCH(int, writes);
        if (fault == QLatin1String("busy")) {
            // A write cycle that never ends.
            eeprom->setBusyReads(-1);
            // These raw instructions start a write without any polling, which leaves the device
            // busy before the call under test. Clearing the frames afterwards keeps them out of
            // the counts.
            QVERIFY(eep().instruction(6, BoardEeprom::SetWriteEnable, 0, 0));
            QVERIFY(eep().instruction(6, BoardEeprom::WriteData, 10, 0xA5));
            eeprom->clearFrames();
        } else if (fault == QLatin1String("latch")) {
            eeprom->setIgnoreWriteEnable(true);
        } else if (fault == QLatin1String("refuse")) {
            eeprom->setRefusedFirstByte(BoardEeprom::WriteData);
        } else if (fault == QLatin1String("statusErr")) {
            // "zz" is not hexadecimal, so the status cannot be decoded. The write stops at the
            // first read and does not poll again.
            eeprom->setReadBackOverride("zz");
        } else if (fault == QLatin1String("slow")) {
            // 20 busy reads outlast the 10 that a wait allows.
            eeprom->setBusyReads(20);
        }
        QVERIFY(!eep().writeBytes(6, 192, pattern(8)));
        int reads = 0;
        for (const QByteArray &frame : eeprom->frames())
            reads += quint8(frame.at(0)) == BoardEeprom::ReadStatus;
        QCOMPARE(reads, statusReads);
        // In the busy case the preparation itself started one write cycle, which is subtracted.
        QCOMPARE(eeprom->writeCycles() - (fault == QLatin1String("busy") ? 1 : 0), writes);
    }

    // The box opens once the write (and an exchange the caller keeps around
    // it) has given the link back.
    void writeOnAnotherChannel()
    {
        QVERIFY(eep().writeBytes(2, 300, QByteArray::fromHex("a1b2")));
        QCOMPARE(eeprom->memory(300, 2), QByteArray::fromHex("a1b2"));
        for (const QByteArray &line : lines())
            QVERIFY(line.contains("SPILEDCS2DATA"));
        QByteArray bytes;
        QVERIFY(eep().readBytes(2, 300, 2, &bytes));
        QCOMPARE(bytes, QByteArray::fromHex("a1b2"));
        // A channel number of 16 is refused.
        QVERIFY(!eep().writeBytes(16, 300, QByteArray::fromHex("a1")));
    }

    void blockWrites()
    {
        // The descriptor and a parameter block as the readers expect them.
        QVERIFY(eep().writeBlock(6, 0, descriptorBytes()));
        // Values are stored low byte first: 2c 01 is 0x012c, which is 300, read back below as
        // inductor1.
        QVERIFY(eep().writeBlock(6, 192, QByteArray::fromHex("2c01070a00")));
        QCOMPARE(eeprom->memory(0, 16), char(15) + descriptorBytes());
        // A complement sits 480 above its byte and is 255 minus it. For the length byte 15 that
        // gives 240.
        QCOMPARE(quint8(eeprom->memory(480, 1).at(0)), quint8(240));
        const DeviceConfig config = eep().readDeviceConfig(6);
        QVERIFY(config.valid);
        eep().readParams(6, config, DeviceParams::BuckLayout::L552, &buck);
        QVERIFY(buck.valid);
        QCOMPARE(buck.inductor1, quint16(300));

        // A block that would overwrite the descriptor or the complement area
        // is refused before anything is sent.
        bench->sim->clearReceived();
        QVERIFY(!eep().writeBlock(6, 8, QByteArray(4, '\x01')));
        // Length byte and data would run from 470 to 490, past the start of the complement area at
        // 480.
        QVERIFY(!eep().writeBlock(6, 470, QByteArray(20, '\x01')));
        QVERIFY(!eep().writeBlock(6, 192, QByteArray()));
        // From 192 this block would end at 447, still below the complements, so it is the length
        // that is refused: 255 is what an erased length byte reads as.
        QVERIFY(!eep().writeBlock(6, 192, QByteArray(255, '\x01')));
        QVERIFY(lines().isEmpty());

        // A failed data write: the complements are not written.
        eeprom->clearFrames();
        eeprom->setIgnoreWriteEnable(true);
        QVERIFY(!eep().writeBlock(6, 192, QByteArray::fromHex("01")));
        QCOMPARE(writeFrames().size(), 0);
        int reads = 0;
        for (const QByteArray &frame : eeprom->frames())
            reads += quint8(frame.at(0)) == BoardEeprom::ReadStatus;
        QCOMPARE(reads, 11); // one block's polls, none for the complements
    }

    void descriptor()
    {
        eeprom->loadBlock(0, descriptorBytes());
        const DeviceConfig config = eep().readDeviceConfig(6);
        // The field decoding has its own tests; here the bytes read decode whole.
        QVERIFY(config.valid);
        QVERIFY(config == DeviceConfig::fromBytes(descriptorBytes()));
        // Three reads: the length at 0, then 15 data bytes at 1, then their complements at 481
        // (0x01e1). 0x12 is 18, the 15 bytes plus 3. The length's own complement at 480 is not
        // read.
        QCOMPARE(setLines(), QByteArrayList({ "set SPILEDCS6DATA=0403000000",
                                              "set SPILEDCS6DATA=12030001" + QByteArray(30, '0'),
                                              "set SPILEDCS6DATA=120301e1" + QByteArray(30, '0') }));
    }

    void badDescriptor_data()
    {
        QTest::addColumn<QString>("image");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("reads");
        QTest::newRow("erased") << "erased" << false << 1;
        QTest::newRow("all zero") << "zero" << false << 1;
        // Still valid, because the reader does not fetch the complement of the length byte.
        QTest::newRow("length complement wrong") << "length complement" << true << 3;
        QTest::newRow("complement at 490 wrong") << "490" << false << 3;
        // Zero data would need complements of 255. Here they are 0 as well, so the block is
        // refused after all three reads.
        QTest::newRow("length 15, rest zero") << "length only" << false << 3;
        QTest::newRow("data read fails") << "data read fails" << false << 2;
        QTest::newRow("zero data, good complements") << "zero data" << true << 3;
    }
    void badDescriptor()
    {
        QFETCH(QString, image);
        QFETCH(bool, valid);
        QFETCH(int, reads);
        // The erased image has no branch, because a new simulated EEPROM already reads as erased.
        if (image == QLatin1String("zero")) {
            eeprom->load(0, QByteArray(SimEeprom25xx::Size, '\0'));
        } else if (image == QLatin1String("length complement")) {
            eeprom->loadBlock(0, descriptorBytes());
            eeprom->load(480, QByteArray(1, '\0'));
        } else if (image == QLatin1String("490")) {
            eeprom->loadBlock(0, descriptorBytes());
            eeprom->load(490, QByteArray(1, '\0'));
        } else if (image == QLatin1String("length only")) {
            eeprom->load(0, QByteArray(SimEeprom25xx::Size, '\0'));
            eeprom->load(0, QByteArray(1, '\x0f'));
        } else if (image.endsWith(QLatin1String("data read fails")) || image == QLatin1String("zero data")) {
            eeprom->loadBlock(0, QByteArray(15, '\0'));
            if (image == QLatin1String("data read fails")) {
                // Length read (set, get) passes; the data read's set fails.
                bench->sim->queueFault(SimulatedBoard::Fault::Late, 0);
                bench->sim->queueFault(SimulatedBoard::Fault::Late, 0);
                bench->sim->queueFault(SimulatedBoard::Fault::Err);
            }
        }
        QCOMPARE(eep().readDeviceConfig(6).valid, valid);
        QCOMPARE(setLines().size(), reads);
    }

    void parameterBlocks_data()
    {
        QTest::addColumn<int>("reader");
        QTest::addColumn<int>("length");
        QTest::newRow("KXL40552/531") << 0 << 13;
        QTest::newRow("KXL40573") << 1 << 19;
        QTest::newRow("KXL40568/574") << 2 << 27;
        QTest::newRow("KXL40516/517") << 3 << 15;
        QTest::newRow("KXL40561") << 4 << 14;
        QTest::newRow("KXL40537") << 5 << 21;
        QTest::newRow("KXL40589") << 6 << 32;
    }
    void parameterBlocks()
    {
        QFETCH(int, reader);
        QFETCH(int, length);
        // Each reader, and what it shows of the block bytes 0, 1, 2, ...
        using namespace DeviceParams;
        // The reader column indexes this table and the two below it, so all three must keep the
        // row order of the data function.
        const std::function<bool(DeviceConfig)> read[] = {
            [this](DeviceConfig c) { return eep().readParams(6, c, BuckLayout::L552, &buck); },
            [this](DeviceConfig c) { return eep().readParams(6, c, BuckLayout::L573, &buck); },
            [this](DeviceConfig c) { return eep().readParams(6, c, BuckLayout::L568, &buck); },
            [this](DeviceConfig c) { return eep().readParams(6, c, BoostLayout::L517, &boost); },
            [this](DeviceConfig c) { return eep().readParams(6, c, BoostLayout::L561, &boost); },
            [this](DeviceConfig c) { return eep().readParams(6, c, BuckBoostLayout::L537, &buckBoost); },
            [this](DeviceConfig c) { return eep().readParams(6, c, BuckBoostLayout::L589, &buckBoost); },
        };
        const std::function<bool()> valid[] = {
            [this] { return buck.valid; }, [this] { return buck.valid; },
            [this] { return buck.valid; }, [this] { return boost.valid; },
            [this] { return boost.valid; }, [this] { return buckBoost.valid; },
            [this] { return buckBoost.valid; },
        };
        // The last field of each layout, from the block's last bytes.
        const std::function<uint()> lastField[] = {
            [this] { return uint(buck.diode); },
            [this] { return uint(buck.diode); },
            [this] { return uint(buck.rdsonLo3); },
            [this] { return uint(boost.rsense3); },
            [this] { return uint(boost.diode2); },
            [this] { return uint(buckBoost.boostDiode1); },
            [this] { return uint(buckBoost.boostDiode2); },
        };
        const bool wide = reader == 2 || reader == 3;
        // The block bytes count up from 1, so the last one equals the length. Readers 2 and 3 end
        // in a 16-bit field made of the last two bytes, low byte first: for length 27 that is 27 *
        // 256 + 26 = 6938.
        const uint expectedLast = wide ? uint(((length) << 8) | (length - 1)) : uint(length);

        QByteArray block;
        for (int i = 1; i <= length; ++i)
            block.append(char(i));
        // The first two bytes are replaced by 300, low byte first, to give inductor1 a
        // recognisable value.
        block[0] = char(0x2c);
        block[1] = char(0x01);
        eeprom->loadBlock(0, descriptorBytes());
        eeprom->loadBlock(192, block);
        const DeviceConfig config = eep().readDeviceConfig(6);
        QVERIFY(config.valid);

        bench->sim->clearReceived();
        QVERIFY(read[reader](config));
        QVERIFY(valid[reader]());
        QCOMPARE(lastField[reader](), expectedLast);
        if (reader == 0)
            QCOMPARE(buck.inductor1, quint16(300));
        QCOMPARE(setLines().at(0), QByteArray("set SPILEDCS6DATA=040300c000"));
        // The complements at 192 + 481.
        QVERIFY(setLines().at(2).startsWith("set SPILEDCS6DATA=" + QByteArray::number(length + 3, 16).rightJustified(2, '0')
                                            + "0302a1"));

        // One wrong complement: refused, the fields stay as read before.
        eeprom->load(192 + 481 + length - 1, QByteArray(1, '\0'));
        QVERIFY(!read[reader](config));
        QVERIFY(!valid[reader]());
        QCOMPARE(lastField[reader](), expectedLast);
    }

    void parameterBlockRefusals_data()
    {
        QTest::addColumn<QString>("image");
        QTest::addColumn<int>("reads");
        QTest::newRow("descriptor invalid") << "invalid descriptor" << 0;
        QTest::newRow("length 255") << "erased" << 1;
        QTest::newRow("length 0") << "zero" << 1;
        // The descriptor occupies addresses 0 to 15, so 8 can be refused without a read. The row
        // below needs one, because only the length byte tells that 250 + 1 + 240 = 491 passes 480.
        QTest::newRow("address inside the descriptor") << "address 8" << 0;
        QTest::newRow("block into the complement area") << "long" << 1;
        QTest::newRow("data read fails") << "data read fails" << 2;
    }
    void parameterBlockRefusals()
    {
        QFETCH(QString, image);
        QFETCH(int, reads);
        DeviceConfig config = DeviceConfig::fromBytes(descriptorBytes());
        // Known old values show that a refused read clears valid but leaves the fields alone.
        buck.inductor1 = 123;
        buck.valid = true;
        if (image == QLatin1String("invalid descriptor")) {
            config.valid = false;
        } else if (image == QLatin1String("zero")) {
            eeprom->load(192, QByteArray(1, '\0'));
        } else if (image == QLatin1String("address 8")) {
            config.deviceParamsAddress = 8;
        } else if (image == QLatin1String("long")) {
            config.deviceParamsAddress = 250;
            eeprom->loadBlock(250, QByteArray(240, '\x01'));
        } else if (image == QLatin1String("data read fails")) {
            eeprom->loadBlock(192, QByteArray(13, '\0'));
            // Late with a delay of 0 lets an exchange succeed. The two entries are used up by the
            // set and get of the length read, so the error meets the set of the data read.
            bench->sim->queueFault(SimulatedBoard::Fault::Late, 0);
            bench->sim->queueFault(SimulatedBoard::Fault::Late, 0);
            bench->sim->queueFault(SimulatedBoard::Fault::Err);
        }
        eep().readParams(6, config, DeviceParams::BuckLayout::L552, &buck);
        QVERIFY(!buck.valid);
        QCOMPARE(buck.inductor1, quint16(123));
        QCOMPARE(setLines().size(), reads);
    }

    // The one block reader's options, each with the lines it sends: a copy
    // of known size reads no length byte; an erased-looking copy is read a
    // second time; a length byte that reads erased is tried once more.
    void blockReaderOptions_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("image");
        QTest::addColumn<int>("result"); // BoardEeprom::Block
        QTest::addColumn<QByteArrayList>("heads"); // opcode, address and count of each frame
        // The data starts at 65 (0x41), after the length byte at 64, even when that byte is not
        // read. The complements follow at 64 + 481 = 545, which is 0x221.
        QTest::newRow("copy, good") << "copy" << "good" << int(BoardEeprom::Block::Ok)
                                    << QByteArrayList { "030041:4", "030221:4" };
        QTest::newRow("copy, damaged") << "copy" << "damaged" << int(BoardEeprom::Block::BadData)
                                       << QByteArrayList { "030041:4", "030221:4" };
        // Erased data and erased complements are both 255, so the check fails. The second attempt
        // repeats both reads, not just the data.
        QTest::newRow("copy, erased: read twice") << "erased copy" << "erased" << int(BoardEeprom::Block::BadData)
                                                  << QByteArrayList { "030041:4", "030221:4", "030041:4", "030221:4" };
        QTest::newRow("copy, good: read once") << "erased copy" << "good" << int(BoardEeprom::Block::Ok)
                                               << QByteArrayList { "030041:4", "030221:4" };
        QTest::newRow("length byte, erased: tried twice") << "retry" << "erased" << int(BoardEeprom::Block::BadLength)
                                                          << QByteArrayList { "030040:1", "030040:1" };
        QTest::newRow("length byte, good") << "retry" << "good" << int(BoardEeprom::Block::Ok)
                                           << QByteArrayList { "030040:1", "030041:4", "030221:4" };
        QTest::newRow("plain, erased") << "plain" << "erased" << int(BoardEeprom::Block::BadLength)
                                       << QByteArrayList { "030040:1" };
        QTest::newRow("plain, damaged") << "plain" << "damaged" << int(BoardEeprom::Block::BadData)
                                        << QByteArrayList { "030040:1", "030041:4", "030221:4" };
    }
    void blockReaderOptions()
    {
        QFETCH(QString, option);
        QFETCH(QString, image);
        QFETCH(int, result);
        QFETCH(QByteArrayList, heads);
        const QByteArray data = QByteArray::fromHex("a1b2c3d4");
        if (image != QLatin1String("erased"))
            eeprom->loadBlock(64, data);
        // Offset 2 belongs to the data byte c3, whose complement is 3c; 0 breaks just that one.
        if (image == QLatin1String("damaged"))
            eeprom->load(64 + 481 + 2, QByteArray(1, '\x00'));
        BoardEeprom::BlockReading how;
        if (option.contains(QLatin1String("copy"))) {
            // Without a length byte the caller has to give the size, because nothing in the EEPROM
            // supplies it.
            how.lengthByte = false;
            how.length = 4;
            how.rereadErased = option == QLatin1String("erased copy");
        }
        how.retryLength = option == QLatin1String("retry");
        eeprom->clearFrames();
        const BoardEeprom::BlockRead read = eep().readBlock(6, 64, how);
        QCOMPARE(int(read.result), result);
        // The data is compared only after a good read; a failed one is judged by its result alone.
        if (read.result == BoardEeprom::Block::Ok)
            QCOMPARE(read.data, data);
        QByteArrayList seen;
        for (const QByteArray &frame : eeprom->frames())
            seen.append(frame.left(3).toHex() + ':' + QByteArray::number(frame.size() - 3));
        QCOMPARE(seen, heads);
    }

    // A copy placed over the complement area is refused unread.
    void blockOutOfPlace()
    {
        BoardEeprom::BlockReading how;
        how.lengthByte = false;
        how.length = 40;
        // The data would end at 460 + 1 + 40 = 501, past 480. Since the length is given by the
        // caller, this is known before any line is sent.
        QCOMPARE(int(eep().readBlock(6, 460, how).result), int(BoardEeprom::Block::BadLength));
        QVERIFY(lines().isEmpty());
    }

    void shortAndLongBlocks()
    {
        const DeviceConfig config = DeviceConfig::fromBytes(descriptorBytes());
        buck.inductor3 = 99;
        // Five bytes of a 13-byte layout: the rest reads as 0.
        eeprom->loadBlock(192, QByteArray::fromHex("2c01070a00"));
        eep().readParams(6, config, DeviceParams::BuckLayout::L552, &buck);
        QVERIFY(buck.valid);
        QCOMPARE(buck.inductor1, quint16(300));
        // The fourth and fifth bytes, 0a 00, form 10. capacitor1 lies beyond the five stored bytes
        // and so reads as 0.
        QCOMPARE(buck.inductor2, quint16(10));
        QCOMPARE(buck.capacitor1, quint16(0));
        QCOMPARE(buck.inductor3, quint16(99)); // not in the layout
        // A longer block: every complement checked, the extra bytes ignored.
        QByteArray longer(40, '\x05');
        eeprom->loadBlock(192, longer);
        eep().readParams(6, config, DeviceParams::BuckLayout::L552, &buck);
        QVERIFY(buck.valid);
        // Byte 39 lies far outside the 13-byte layout, yet its wrong complement makes the whole
        // block invalid.
        eeprom->load(192 + 481 + 39, QByteArray(1, '\0'));
        eep().readParams(6, config, DeviceParams::BuckLayout::L552, &buck);
        QVERIFY(!buck.valid);
    }
};

QTEST_MAIN(TstBoardEeprom)
#include "tst_boardeeprom.moc"
