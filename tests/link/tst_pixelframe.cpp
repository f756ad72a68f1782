// The pixel-bus frame codec: parity, CRC-8 (against its check values and the
// register model's CRC), the frames and board lines, and the reading of the
// board's answer.
#include "link/PixelFrame.h"
#include "model/Register.h"

#include <QtTest>

// Checks the codec in both directions on fixed bytes, with no device involved: frames are built
// and wrapped into a set line for the board, and the board's reply is split into data bytes and a
// CRC. The parity and CRC tests come first because the line tests carry CRC results as literal
// digits, so a wrong CRC shows up in both places. Qt Test calls each function ending in _data to
// fill a table, then runs its partner once per row. The class has no member variables, so a test
// can run alone.
class TstPixelFrame : public QObject
{
    Q_OBJECT

    // The register model's CRC of the bytes, as the frame layer defines it.
    static uint registerCrc(const QByteArray &bytes)
    {
        Register reg;
        // The length is given in bits, so two bytes are passed as 16.
        reg.setBytes(bytes, int(bytes.size()) * 8, 0, false);
        return reg.crc(8, 0xFF, 0x107, true, nullptr);
    }

private slots:
    void parityGivesEveryPidOddParity()
    {
        // Bit 7 is set only when the lower seven bits hold an even number of ones: 0x00 becomes
        // 0x80, while 0x7F already has seven ones and stays as it is.
        for (int bits = 0; bits < 128; ++bits) {
            const quint8 pid = PixelFrame::withParity(quint8(bits));
            QCOMPARE(pid & 0x7F, bits);
            QVERIFY2(qPopulationCount(pid) % 2 == 1, qPrintable(QString::number(bits)));
            QCOMPARE(PixelFrame::parity(quint8(bits)), pid >> 7);
        }
        QCOMPARE(PixelFrame::withParity(0x00), quint8(0x80));
        QCOMPARE(PixelFrame::withParity(31 | 3 << 5), quint8(0x7F));    // SA 31, FT 3
        QCOMPARE(PixelFrame::withParity(0xFF), quint8(0x7F));            // bit 7 is not read
    }

    void crc_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("crc");
        // These two rows fix how the start value enters. It is shifted through ahead of the
        // message, with eight zero bits after it: for 00, 0xFF becomes 0xF3 after eight shifts and
        // 0xD7 after sixteen. XORing the byte straight into the start value would give 0xF3 here
        // and 0 for FF.
        QTest::newRow("00") << QByteArray::fromHex("00") << 0xD7;
        QTest::newRow("FF") << QByteArray::fromHex("ff") << 0x24;
        // Each byte enters lowest bit first, so 01 02 is fed in as 0x80 0x40, but the result is
        // not mirrored.
        QTest::newRow("01 02") << QByteArray::fromHex("0102") << 0x5A;
        QTest::newRow("A1 80") << QByteArray::fromHex("a180") << 0xDB;
        QTest::newRow("A1 80 12 34 56") << QByteArray::fromHex("a180123456") << 0x57;
        QTest::newRow("61 80") << QByteArray::fromHex("6180") << 0xE4;
    }
    void crc()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, crc);
        QCOMPARE(int(PixelFrame::crc8(bytes)), crc);
        QCOMPARE(registerCrc(bytes), uint(crc));
    }

    // The plain function and the register model agree beyond the check
    // values, and the order of the bytes counts.
    void crcAgreesWithTheRegisterModel()
    {
        QByteArray bytes;
        for (int n = 0; n < 40; ++n) {
            // The step 37 is odd, so the 40 bytes all differ, and each prefix from 1 to 40 bytes
            // is compared.
            bytes.append(char((n * 37 + 11) & 0xFF));
            QCOMPARE(uint(PixelFrame::crc8(bytes)), registerCrc(bytes));
        }
        QVERIFY(PixelFrame::crc8(QByteArray::fromHex("0201")) != 0x5A);
    }

    void reverseBits()
    {
        QCOMPARE(PixelFrame::reverseBits(0x01), quint8(0x80));
        QCOMPARE(PixelFrame::reverseBits(0xA1), quint8(0x85));
        QCOMPARE(PixelFrame::reverseBits(0x00), quint8(0x00));
    }

    void boardLines_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<int>("lead");
        QTest::addColumn<QByteArray>("line");
        // After the lead byte comes a count of the bytes that follow it: 55, two identifiers,
        // three data bytes and the CRC make 07. The CRC 57 is that of a1 80 12 34 56, so the 55 is
        // left out of it.
        QTest::newRow("bank write")
            << PixelFrame::dataFrame(0xA1, 0x80, QByteArray::fromHex("123456")) << 0x0e
            << QByteArray("set SER2QVLDATA=0e0755a18012345657");
        QTest::newRow("command without data")
            << PixelFrame::dataFrame(0x61, 0x80, {}) << 0x0e << QByteArray("set SER2QVLDATA=0e04556180e4");
        // A request carries no CRC, so only 55 and the two identifiers are counted.
        QTest::newRow("request, first try")
            << PixelFrame::requestFrame(0x01, 0x02) << 0x0e << QByteArray("set SER2QVLDATA=0e03550102");
        QTest::newRow("request, retry")
            << PixelFrame::requestFrame(0x01, 0x02) << 0x1c << QByteArray("set SER2QVLDATA=1c03550102");
        // The count is hexadecimal: 1 + 2 + 12 + 1 bytes give 10, not 16. The expected CRC comes
        // from crc8 itself, so this row tests the layout, and the padding keeps a CRC below 0x10
        // at two digits.
        QTest::newRow("sixteen bytes, length 10")
            << PixelFrame::dataFrame(0x21, 0x80, QByteArray(12, '\xab')) << 0x0e
            << "set SER2QVLDATA=0e10552180" + QByteArray(12, '\xab').toHex()
                   + QByteArray::number(PixelFrame::crc8("\x21\x80" + QByteArray(12, '\xab')), 16)
                         .rightJustified(2, '0');
    }
    void boardLines()
    {
        QFETCH(QByteArray, frame);
        QFETCH(int, lead);
        QFETCH(QByteArray, line);
        QCOMPARE(PixelFrame::sendCommand(quint8(lead), frame), line);
    }

    void frameLimits()
    {
        QCOMPARE(PixelFrame::dataFrame(0x21, 0x80, QByteArray(PixelFrame::MaxDataBytes, 'x')).size(),
                 PixelFrame::MaxFrameBytes);
        // One byte too many yields an empty frame rather than a cut one, and an empty frame in
        // turn yields an empty board line.
        QVERIFY(PixelFrame::dataFrame(0x21, 0x80, QByteArray(PixelFrame::MaxDataBytes + 1, 'x')).isEmpty());
        QVERIFY(PixelFrame::sendCommand(0x0e, {}).isEmpty());
        QCOMPARE(PixelFrame::fetchCommand(), QByteArray("get SER2DATA"));
    }

    void answers_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("crc");
        const QByteArray none;
        // The count 07 covers 55, two header bytes, three data bytes and the CRC. The last byte is
        // handed back as the CRC without being compared, so that check is left to the caller.
        QTest::newRow("three bytes") << QByteArray("SER2DATA=0755e102123456ab") << 3 << true
                                     << QByteArray::fromHex("123456") << 0xAB;
        QTest::newRow("upper case, line end") << QByteArray("SER2DATA=0755E102123456AB\r") << 3 << true
                                              << QByteArray::fromHex("123456") << 0xAB;
        QTest::newRow("fewer asked: the last ones") << QByteArray("SER2DATA=0755e102123456ab") << 2 << true
                                                    << QByteArray::fromHex("3456") << 0xAB;
        QTest::newRow("count 05") << QByteArray("SER2DATA=0555e10242ab") << 1 << true
                                  << QByteArray::fromHex("42") << 0xAB;
        QTest::newRow("up to a NUL") << QByteArray("SER2DATA=0555e10242ab\0zz", 24) << 1 << true
                                     << QByteArray::fromHex("42") << 0xAB;
        // Four bytes are only the header and the CRC; with no data byte the reply is refused even
        // when 0 bytes are asked for.
        QTest::newRow("count 04") << QByteArray("SER2DATA=0455e102ab") << 0 << false << none << 0;
        QTest::newRow("no answer") << QByteArray("SER2DATA=00") << 1 << false << none << 0;
        QTest::newRow("short answer") << QByteArray("SER2DATA=0655e1021234ab") << 3 << false << none << 0;
        QTest::newRow("count says more") << QByteArray("SER2DATA=0855e102123456ab") << 3 << false << none << 0;
        // Seven bytes would be enough for the two asked for, but the count must match exactly.
        QTest::newRow("count says fewer") << QByteArray("SER2DATA=0655e102123456ab") << 2 << false << none << 0;
        QTest::newRow("odd digits") << QByteArray("SER2DATA=0755e102123456a") << 3 << false << none << 0;
        // QByteArray::fromHex skips characters that are not hex digits, so bad digits have to be
        // caught separately.
        QTest::newRow("not hexadecimal") << QByteArray("SER2DATA=0755e1021234zzab") << 3 << false << none << 0;
        QTest::newRow("other name") << QByteArray("SER2BAUD=0755e102123456ab") << 3 << false << none << 0;
        QTest::newRow("empty") << QByteArray() << 3 << false << none << 0;
    }
    void answers()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, length);
        QFETCH(bool, ok);
        QFETCH(QByteArray, bytes);
        QFETCH(int, crc);
        // Preset values show that a refused reply leaves the caller's answer untouched.
        PixelFrame::Answer answer { QByteArray("kept"), 0x99 };
        QCOMPARE(PixelFrame::splitAnswer(reply, length, &answer), ok);
        QCOMPARE(answer.bytes, ok ? bytes : QByteArray("kept"));
        QCOMPARE(int(answer.crc), ok ? crc : 0x99);
    }
};

QTEST_GUILESS_MAIN(TstPixelFrame)
#include "tst_pixelframe.moc"
