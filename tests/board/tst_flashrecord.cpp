/*
 * Checks the text lines that carry an image to the board's flash: the CRC, the layout of a full
 * and of a short record, and the closing line. A line holds the command, three eight-digit hex
 * fields (address, CRC, length), the data in hex and a final CR. An image is cut into blocks of
 * 256 bytes from 0x80050000 upwards.
 */
#include "board/FlashRecord.h"

#include <QtTest>

class tst_FlashRecord : public QObject
{
    Q_OBJECT

private slots:
    void crc_data();
    void crc();
    void fullRecordLine();
    void lastRecordIsShort();
    void closingLine();
};

void tst_FlashRecord::crc_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<quint32>("expected");
    QTest::newRow("check value") << QByteArray("123456789") << quint32(0xccbd34e2);
    // Up to four bytes the CRC is the bytes themselves: no zero bits are appended.
    QTest::newRow("abc") << QByteArray("abc") << quint32(0x00616263);
    QTest::newRow("four bytes") << QByteArray::fromHex("deadbeef") << quint32(0xdeadbeef);
    QTest::newRow("empty") << QByteArray() << quint32(0);
}

void tst_FlashRecord::crc()
{
    QFETCH(QByteArray, data);
    QFETCH(quint32, expected);
    QCOMPARE(FlashRecord::crc(data), expected);
}

void tst_FlashRecord::fullRecordLine()
{
    QByteArray data(256, 0);
    for (int i = 0; i < data.size(); ++i)
        data[i] = char(255 - i);
    const QByteArray line = FlashRecord::line(0x80050100, data);
    // 10 characters of command, 3 fields of 8 digits, 512 data digits and the CR make 547.
    QCOMPARE(line.size(), 547);
    QCOMPARE(line.left(18), QByteArray("set flash=80050100"));
    QCOMPARE(line.mid(18, 8), QByteArray::number(FlashRecord::crc(data), 16).rightJustified(8, '0'));
    QCOMPARE(line.mid(26, 8), QByteArray("00000100"));
    QCOMPARE(line.mid(34, 6), QByteArray("fffefd")); // lower case, image order
    QCOMPARE(line.mid(34, 512), data.toHex());
    QVERIFY(line.endsWith("00\r"));
}

void tst_FlashRecord::lastRecordIsShort()
{
    QByteArray image(300, 0);
    for (int i = 0; i < image.size(); ++i)
        image[i] = char(i);
    const QList<QByteArray> lines = FlashRecord::lines(image);
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines[0].startsWith("set flash=80050000"));
    QVERIFY(lines[1].startsWith("set flash=80050100"));
    // 300 - 256 = 44 = 0x2c. The last block keeps its real length and is not padded.
    QCOMPARE(lines[1].mid(26, 8), QByteArray("0000002c"));
    QCOMPARE(lines[1].mid(34), image.mid(256).toHex() + '\r');
    QCOMPARE(lines[0].mid(34, 512), image.left(256).toHex());

    // An exact multiple of 256 yields no empty third record.
    QCOMPARE(FlashRecord::lines(QByteArray(512, 1)).size(), 2);
    QVERIFY(FlashRecord::lines(QByteArray()).isEmpty());
}

void tst_FlashRecord::closingLine()
{
    const QByteArray line = FlashRecord::closingLine();
    QCOMPARE(line.size(), 43);
    const QByteArray marker = QByteArray::number(FlashRecord::ClosingMarker, 16).rightJustified(8, '0');
    // The marker stands both as CRC and as data, which agrees with the CRC of four bytes being
    // those bytes. The comparison is case-sensitive, so the capital C in the address counts.
    QCOMPARE(line, "set flash=8007fffC" + marker + "00000004" + marker + '\r');
}

QTEST_APPLESS_MAIN(tst_FlashRecord)
#include "tst_flashrecord.moc"
