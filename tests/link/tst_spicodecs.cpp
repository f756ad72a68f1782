// The pure codecs of the SPI tools: CRC-4, the frame carriage text, the
// complemented EEPROM block, the descriptor and the parameter-block layouts.
#include "tests/support/SimFrameChip.h"
#include "link/Crc4.h"
#include "link/DeviceConfig.h"
#include "link/DeviceParams.h"
#include "link/EepromBlock.h"
#include "link/SpiFrame.h"

#include <QRandomGenerator>
#include <QtTest>

// Checks the byte-level rules behind the SPI tools on literal values, without a board. It moves
// outwards from the CRC in a request or reply word, through the hex text that carries a frame, to
// the length-prefixed EEPROM block, its complements and its placement, and ends with the fields
// decoded from such blocks. The CRC is also compared with the separate implementation in the
// simulated chip. The layout tests reuse one struct across several decodes on purpose, so the
// order of the steps inside them matters.
class TstSpiCodecs : public QObject
{
    Q_OBJECT

private slots:
    void requestCrc_data()
    {
        QTest::addColumn<quint32>("frame");
        QTest::addColumn<quint32>("crc");
        QTest::newRow("read address 0") << 0x00000000u << 0x7u;
        QTest::newRow("read address 1") << 0x02000000u << 0x0u;
        // The word is made of bit 31 for a write, the address from bit 25 and the data from bit 4:
        // 0x80000000 + 0x02000000 + 0x00123450. Bits 3..0 are left for the CRC.
        QTest::newRow("write 0x12345 to address 1") << 0x82123450u << 0xAu;
    }
    void requestCrc()
    {
        QFETCH(quint32, frame);
        QFETCH(quint32, crc);
        // The CRC covers the upper 28 bits, so the frame is shifted right by four first.
        QCOMPARE(quint32(crc28(frame >> 4, 0xF)), crc);
        QCOMPARE(quint32(crc4Request(frame)), crc);
        // Whatever bits 3..0 held, the CRC replaces them.
        QCOMPARE(withRequestCrc(frame | 0x5), (frame & ~0xFu) | crc);
    }

    void replyCrc()
    {
        // This value explains the next two checks: the reply 0x00000008 carries the expected 8 in
        // its low bits, and the reply 0 does not.
        QCOMPARE(int(crc36(0, 0xF)), 0x8);
        // An all-zero reply to the read of address 0 does not carry its ECRC.
        QVERIFY(!replyCrcValid(0x00000000u, 0x00000007u));
        QVERIFY(replyCrcValid(0x00000008u, 0x00000007u));
        // The bits above the CRC's width are ignored.
        QCOMPARE(crc28(0xF8212345u, 0xF), crc28(0x08212345u, 0xF));
        QCOMPARE(crc36(0xFF000000000ull | 0x123456789ull, 0xF), crc36(0x123456789ull, 0xF));
    }

    void crcAgreesWithLongDivision()
    {
        // The step-wise CRC against plain polynomial long division.
        QRandomGenerator random(4711);
        // The fixed seed repeats the same 2000 pairs on each run, so a failure can be reproduced.
        // The masks keep the values to 28 and 36 bits, the widths passed to the reference.
        for (int i = 0; i < 2000; ++i) {
            const quint32 v28 = random.generate() & 0x0FFFFFFF;
            const quint64 v36 = random.generate64() & 0xFFFFFFFFFull;
            QCOMPARE(crc28(v28, 0xF), SimFrameChip::crc4(v28, 28));
            QCOMPARE(crc36(v36, 0xF), SimFrameChip::crc4(v36, 36));
        }
        // One step consumes four bits, so a single step on 0 must equal a division over four bits.
        QCOMPARE(int(crc4Step(0x0, 0xF)), int(SimFrameChip::crc4(0, 4)));
    }

    void frameText()
    {
        QCOMPARE(SpiFrame::dataVariable(5), QStringLiteral("SPILEDCS5DATA"));
        QCOMPARE(SpiFrame::dataVariable(12), QStringLiteral("SPILEDCS12DATA"));
        QCOMPARE(SpiFrame::encode(QByteArray::fromHex("abcd")), QByteArray("02abcd"));
        QCOMPARE(SpiFrame::encode(QByteArray::fromHex("0005")), QByteArray("020005"));
        // The leading count is hexadecimal, so 35 bytes start with 23.
        QCOMPARE(SpiFrame::encode(QByteArray(35, '\x11')).left(4), QByteArray("2311"));
        QVERIFY(SpiFrame::encode(QByteArray()).isEmpty());
        // Two hex digits count to 255 at most, so 256 bytes cannot be announced and give an empty
        // text, as an empty frame does.
        QVERIFY(SpiFrame::encode(QByteArray(256, 'x')).isEmpty());
        QCOMPARE(SpiFrame::clockCommand(5, 300000), QByteArray("set SPILEDCS5SPEED=300000"));
    }

    void readBack_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("lower case") << QByteArray("021234") << 2 << true << QByteArray::fromHex("1234");
        QTest::newRow("upper case") << QByteArray("02BEEF") << 2 << true << QByteArray::fromHex("beef");
        QTest::newRow("count only") << QByteArray("02") << 2 << false << QByteArray();
        QTest::newRow("empty") << QByteArray() << 2 << false << QByteArray();
        QTest::newRow("short") << QByteArray("0212") << 2 << false << QByteArray();
        QTest::newRow("long") << QByteArray("02123456") << 2 << false << QByteArray();
        // The two bytes present match what the caller wants, but the text announces four, so it is
        // refused.
        QTest::newRow("count differs") << QByteArray("041234") << 2 << false << QByteArray();
        QTest::newRow("not hex") << QByteArray("02zz34") << 2 << false << QByteArray();
        // Qt's own hex conversion would skip the blank, so the decoder has to reject it itself.
        QTest::newRow("blank inside") << QByteArray("02 234") << 2 << false << QByteArray();
        QTest::newRow("frame") << QByteArray("0480000005") << 4 << true << QByteArray::fromHex("80000005");
    }
    void readBack()
    {
        QFETCH(QByteArray, value);
        QFETCH(int, count);
        QFETCH(bool, ok);
        QFETCH(QByteArray, bytes);
        // The preset text shows that a refused value does not touch the output.
        QByteArray got = "untouched";
        QCOMPARE(SpiFrame::decode(value, count, &got), ok);
        QCOMPARE(got, ok ? bytes : QByteArray("untouched"));
    }

    void blockComplements()
    {
        const QByteArray data = QByteArray::fromHex("0102ff00");
        QCOMPARE(EepromBlock::complement(data), QByteArray::fromHex("fefd00ff"));
        QVERIFY(EepromBlock::mismatches(data, 4, EepromBlock::complement(data)).isEmpty());

        QByteArray bad = EepromBlock::complement(data);
        bad[2] = 0x01;
        // A byte and its complement must add up to 255. Here 0xff + 0x01 is 256, so index 2 is
        // reported.
        QCOMPARE(EepromBlock::mismatches(data, 4, bad), QList<int>({ 2 }));
        // Missing bytes never pass: an empty read against erased complements
        // is not "0 + 255".
        QCOMPARE(EepromBlock::mismatches(QByteArray(), 3, QByteArray(3, '\xff')), QList<int>({ 0, 1, 2 }));
        // The bytes at 0 and 1 still match; 2 and 3 are reported because their complements are
        // absent.
        QCOMPARE(EepromBlock::mismatches(data, 4, bad.left(2)), QList<int>({ 2, 3 }));

        QByteArray block;
        QByteArray complements;
        QVERIFY(EepromBlock::encode(data, &block, &complements));
        // The length byte goes in front and is complemented too: 04 becomes fb.
        QCOMPARE(block, QByteArray::fromHex("040102ff00"));
        QCOMPARE(complements, QByteArray::fromHex("fbfefd00ff"));
        QVERIFY(!EepromBlock::encode(QByteArray(), &block, &complements));
        // 255 data bytes would make a block of 256 with the length byte; the encoder refuses them.
        QVERIFY(!EepromBlock::encode(QByteArray(255, 'x'), &block, &complements));
    }

    void blockPlacement_data()
    {
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("ok");
        // With its length byte the descriptor fills addresses 0 to 15, which is why 8 collides
        // with it and 16 is the first address accepted after it. Address 0 takes no length but 15.
        QTest::newRow("descriptor") << 0 << 15 << true;
        QTest::newRow("descriptor of another length") << 0 << 16 << false;
        QTest::newRow("parameters at 192") << 192 << 32 << true;
        QTest::newRow("inside the descriptor") << 8 << 13 << false;
        QTest::newRow("right after the descriptor") << 16 << 13 << true;
        QTest::newRow("into the complement area") << 255 << 230 << false;
        QTest::newRow("length 0") << 192 << 0 << false;
        QTest::newRow("length 255") << 192 << 255 << false;
    }
    void blockPlacement()
    {
        QFETCH(int, address);
        QFETCH(int, length);
        QFETCH(bool, ok);
        QCOMPARE(EepromBlock::placementValid(address, length), ok);
    }

    void descriptor()
    {
        // The literal is split by group: release and first date, second date, operator code, then
        // the board fields.
        const QByteArray data = QByteArray::fromHex("010f0318" "010219" "05" "0207050c0d40c0");
        QCOMPARE(data.size(), 15);
        const DeviceConfig config = DeviceConfig::fromBytes(data);
        QVERIFY(config.valid);
        QCOMPARE(config.release, 1);
        // The three date bytes are packed with the first one lowest, so 0f 03 18 becomes 0x18030f.
        QCOMPARE(config.manufactured, (24 << 16) | (3 << 8) | 15);
        QCOMPARE(config.lastUpdate, (25 << 16) | (2 << 8) | 1);
        QCOMPARE(config.operatorCode, 5);
        QCOMPARE(config.boardType, 2);
        QCOMPARE(config.deviceCode, 7);
        QCOMPARE(config.phases, 5);
        QCOMPARE(int(config.controlRegisterCount), 12);
        QCOMPARE(int(config.byteCount), 13);
        QCOMPARE(int(config.controlRegistersAddress), 64);
        QCOMPARE(int(config.deviceParamsAddress), 192);
        // One byte short of 15 marks the whole descriptor invalid.
        QVERIFY(!DeviceConfig::fromBytes(data.left(14)).valid);
    }

    void buckLayouts()
    {
        BuckParams buck;
        buck.rdsonHi1 = 77; // not in the 13-byte layout: kept
        // Two-byte fields are stored low byte first: 2c 01 is 0x012c, or 300, and 10 27 is 0x2710,
        // or 10000.
        DeviceParams::decode(DeviceParams::BuckLayout::L552,
                             QByteArray::fromHex("2c0107" "640008" "1027" "2003" "0b0c2d"), &buck);
        QCOMPARE(buck.inductor1, quint16(300));
        QCOMPARE(buck.dcr1, quint8(7));
        QCOMPARE(buck.inductor2, quint16(100));
        QCOMPARE(buck.dcr2, quint8(8));
        QCOMPARE(buck.capacitor1, quint16(10000));
        QCOMPARE(buck.capacitor2, quint16(800));
        QCOMPARE(buck.rdson1, quint8(11));
        QCOMPARE(buck.rdson2, quint8(12));
        QCOMPARE(buck.diode, quint8(45));
        QCOMPARE(buck.rdsonHi1, quint16(77));
        // Decoding fills in the values but does not set the valid flag; that stays with the
        // caller.
        QVERIFY(!buck.valid);

        QByteArray b573(19, '\0');
        // Three groups of inductor and dcr take bytes 0 to 8, so the third inductor sits at 6 and
        // 7, and the single-byte rdson values start at 15.
        b573[15] = 21;
        b573[16] = 22;
        b573[17] = 23;
        b573[18] = 50;
        b573[6] = 0x34;
        b573[7] = 0x12;
        DeviceParams::decode(DeviceParams::BuckLayout::L573, b573, &buck);
        QCOMPARE(buck.rdson1, quint8(21));
        QCOMPARE(buck.rdson3, quint8(23));
        QCOMPARE(buck.diode, quint8(50));
        QCOMPARE(buck.inductor3, quint16(0x1234));

        QByteArray b568(27, '\0');
        // Here the rdson values are two bytes wide: six of them from byte 15 on fill the block up
        // to its 27th byte, with rdsonLo3 last.
        b568[25] = 0x01;
        b568[26] = 0x02;
        b568[15] = 0x05;
        DeviceParams::decode(DeviceParams::BuckLayout::L568, b568, &buck);
        QCOMPARE(buck.rdsonLo3, quint16(0x0201));
        QCOMPARE(buck.rdsonHi1, quint16(5));

        // A short block: the fields from its end on become 0.
        DeviceParams::decode(DeviceParams::BuckLayout::L552, QByteArray::fromHex("2c010703ff"), &buck);
        // The block ends right after this field, whose bytes 03 ff give 0xff03. Fields that belong
        // to the layout but lie past the end are zeroed, unlike fields outside the layout, which
        // are kept.
        QCOMPARE(buck.inductor2, quint16(0xff03));
        QCOMPARE(buck.dcr2, quint8(0));
        QCOMPARE(buck.capacitor1, quint16(0));
    }

    void boostLayouts()
    {
        BoostParams boost;
        QByteArray b561(14, '\0');
        // Each byte holds its offset plus one, so a decoded value shows where it was read:
        // inductor1 is 0x0403 because it comes from offsets 2 and 3.
        for (int i = 0; i < 14; ++i)
            b561[i] = char(i + 1);
        DeviceParams::decode(DeviceParams::BoostLayout::L561, b561, &boost);
        QCOMPARE(boost.rdson1, quint8(1));
        QCOMPARE(boost.rdson2, quint8(2));
        QCOMPARE(boost.inductor1, quint16(0x0403));
        QCOMPARE(boost.inductor2, quint16(0x0605));
        QCOMPARE(boost.dcr1, quint8(7));
        QCOMPARE(boost.dcr2, quint8(8));
        QCOMPARE(boost.rsense1, quint16(0x0a09));
        QCOMPARE(boost.rsense2, quint16(0x0c0b));
        QCOMPARE(boost.diode1, quint8(13));
        QCOMPARE(boost.diode2, quint8(14));

        QByteArray b517(15, '\0');
        b517[13] = 0x10;
        b517[14] = 0x27;
        b517[8] = 9;
        DeviceParams::decode(DeviceParams::BoostLayout::L517, b517, &boost);
        QCOMPARE(boost.rsense3, quint16(10000));
        QCOMPARE(boost.dcr3, quint8(9));
        // The 13 is left from the previous decode, so this check needs the same struct to be used
        // for both layouts.
        QCOMPARE(boost.diode1, quint8(13)); // not in this layout: kept
    }

    void buckBoostLayouts()
    {
        BuckBoostParams params;
        QByteArray b537(21, '\0');
        b537[14] = 70;
        b537[15] = 30;
        b537[16] = char(0xe8); // 1000 tenths of a microhenry
        b537[17] = 0x03;
        b537[18] = 9;
        // As a signed char 200 is negative, so widening it without going through an unsigned byte
        // would give 0xffc8 instead of 200.
        b537[19] = char(200); // one byte
        b537[20] = 55;
        DeviceParams::decode(DeviceParams::BuckBoostLayout::L537, b537, &params);
        QCOMPARE(params.diode, quint8(70));
        QCOMPARE(params.boostRdson1, quint8(30));
        QCOMPARE(params.boostInductor1, quint16(1000));
        QCOMPARE(params.boostDcr1, quint8(9));
        QCOMPARE(params.boostRsense1, quint16(200));
        QCOMPARE(params.boostDiode1, quint8(55));

        QByteArray b589(32, '\0');
        // Each byte equals its offset, so rdsonHi1 reading 0x0b0a means offsets 10 and 11.
        for (int i = 0; i < 32; ++i)
            b589[i] = char(i);
        DeviceParams::decode(DeviceParams::BuckBoostLayout::L589, b589, &params);
        QCOMPARE(params.rdsonHi1, quint16(0x0b0a));
        QCOMPARE(params.rdsonLo2, quint16(0x1110));
        QCOMPARE(params.boostRdson2, quint8(19));
        QCOMPARE(params.boostInductor2, quint16(0x1817));
        QCOMPARE(params.boostDcr2, quint8(25));
        // In this layout the field takes two bytes, 28 and 29, where the previous one had a single
        // byte.
        QCOMPARE(params.boostRsense2, quint16(0x1d1c));
        QCOMPARE(params.boostDiode2, quint8(31));
        QCOMPARE(DeviceParams::size(DeviceParams::BuckBoostLayout::L589), 32);
        QCOMPARE(DeviceParams::size(DeviceParams::BuckLayout::L568), 27);
    }
};

// This main creates no application object, so a test that needs an event loop cannot be added here
// without changing it.
QTEST_APPLESS_MAIN(TstSpiCodecs)
#include "tst_spicodecs.moc"
