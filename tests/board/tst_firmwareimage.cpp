/*
 * Feeds Intel HEX text to the image loader and checks either the resulting flat byte array or the
 * exact error text with its line number. The first data byte becomes offset 0 whatever its
 * address, and holes between records are filled with 0xFF. Two data tables drive the accepted and
 * refused cases, with the text built by the HexText helpers. The refused cases and the last test
 * load twice into one object, to show that nothing of an earlier image survives.
 */
#include "board/FirmwareImage.h"

#include "HexText.h"

#include <QtTest>

using namespace HexText;

class tst_FirmwareImage : public QObject
{
    Q_OBJECT

private slots:
    void accepted_data();
    void accepted();
    void refused_data();
    void refused();
    void gapsAreErasedOnEveryLoad();
};

void tst_FirmwareImage::accepted_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("expected");

    const QByteArray four = QByteArray::fromHex("01020304");
    QTest::newRow("linear address first, data at 0")
        << linear(0x0045) + record(0, 0x0000, four) + endOfFile() << four;
    // The first data byte lies at 0x80051000 and becomes offset 0, so the record at 0x80051004
    // lands at offset 4.
    QTest::newRow("origin is the first data byte")
        << linear(0x8005) + record(0, 0x1000, four) + record(0, 0x1004, four) + endOfFile()
        << four + four;
    QTest::newRow("short data record first")
        << record(0, 0x0000, pattern(4)) + record(0, 0x0004, pattern(16)) + endOfFile()
        << pattern(4) + pattern(16);
    // 0x0000FFFC plus four bytes ends exactly at 0x00010000, where the next record starts, so no
    // filler may appear between them.
    QTest::newRow("records across a 64 KiB boundary")
        << linear(0x0000) + record(0, 0xFFFC, four) + linear(0x0001) + record(0, 0x0000, four)
               + endOfFile()
        << four + four;
    // Offsets 4 to 7 are covered by no record and read as 0xFF. The size is 12, the end of the
    // last record, not the 8 bytes supplied.
    QTest::newRow("gap is erased, size reaches the last byte")
        << record(0, 0x0000, four) + record(0, 0x0008, four) + endOfFile()
        << four + QByteArray(4, char(0xFF)) + four;
    // Going back is allowed as long as the address is not below the first data byte. Here offset 4
    // fills the hole left between 0 and 8.
    QTest::newRow("later record lower than an earlier one")
        << record(0, 0x0000, four) + record(0, 0x0008, four) + record(0, 0x0004, four) + endOfFile()
        << four + four + four;
    // The type 5 record carries a start address and adds no bytes to the image.
    QTest::newRow("lower-case digits, LF line ends, start address")
        << (record(0, 0x0000, four) + record(5, 0, QByteArray::fromHex("00450000")) + endOfFile())
               .toLower()
               .replace("\r\n", "\n")
        << four;
    QTest::newRow("300 bytes") << image(0x00450000, pattern(300)) << pattern(300);
}

void tst_FirmwareImage::accepted()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, expected);
    FirmwareImage img;
    QString error;
    QVERIFY2(img.loadHex(text, FirmwareImage::Capacity, &error), qPrintable(error));
    QCOMPARE(img.size(), expected.size());
    QCOMPARE(img.data(), expected);
}

void tst_FirmwareImage::refused_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("maxSize");
    QTest::addColumn<QString>("error");

    const QByteArray good = record(0, 0x0000, pattern(16));
    QByteArray badSum = good;
    // A record ends with two checksum digits, CR and LF, so the third character from the end is
    // the last checksum digit. Swapping it for another digit keeps the record well formed but
    // makes the sum wrong.
    badSum[badSum.size() - 3] = badSum.at(badSum.size() - 3) == '0' ? '1' : '0';
    QByteArray notHex = good;
    // Nine characters precede the data (colon, count, address, type), so index 12 is the low digit
    // of the second data byte. The expected error is a damaged record, not a checksum error.
    notHex[12] = 'G';

    QTest::newRow("bad checksum, second line")
        << linear(0) + badSum + endOfFile() << int(FirmwareImage::Capacity)
        << "line 2: checksum error";
    QTest::newRow("not a hex digit") << linear(0) + notHex << int(FirmwareImage::Capacity)
                                     << "line 2: damaged record";
    // Twenty characters leave 11 data digits where the count byte announces 16 bytes.
    QTest::newRow("cut short") << linear(0) + good.left(20) << int(FirmwareImage::Capacity)
                               << "line 2: damaged record";
    QTest::newRow("extended segment address")
        << record(2, 0, QByteArray::fromHex("1000")) + good << int(FirmwareImage::Capacity)
        << "line 1: unsupported record type 02";
    // The type is reported in hex: 0x10 appears as 10, not as 16.
    QTest::newRow("unknown type 10")
        << record(0x10, 0, QByteArray::fromHex("00")) << int(FirmwareImage::Capacity)
        << "line 1: unsupported record type 10";
    QTest::newRow("not a HEX file") << QByteArray("hello\n") << int(FirmwareImage::Capacity)
                                    << "line 1: the file does not begin with a record";
    QTest::newRow("text after a record")
        << endOfFile() + "hello\n" << int(FirmwareImage::Capacity) << "line 2: text outside a record";
    // The loader wants a first record of fewer than 16 bytes.
    QTest::newRow("16-byte data record first")
        << record(0, 0x0000, pattern(16)) + record(0, 0x0010, pattern(4)) + endOfFile()
        << int(FirmwareImage::Capacity) << "line 1: the first record holds 16 bytes or more";
    QTest::newRow("blank line first")
        << "\r\n" + image(0, pattern(4)) << int(FirmwareImage::Capacity)
        << "line 1: the file does not begin with a record";
    QTest::newRow("empty") << QByteArray() << int(FirmwareImage::Capacity) << "line 1: no record";
    // The first data record fixes the origin at 0x10, so 0x0C would be offset -4.
    QTest::newRow("below the origin")
        << record(0, 0x0010, pattern(4)) + record(0, 0x000C, pattern(4)) << int(FirmwareImage::Capacity)
        << "line 2: data outside the image";
    QTest::newRow("beyond the allowed size")
        << linear(0) + record(0, 0x0000, pattern(16)) + record(0, 0x0010, pattern(16)) << 20
        << "line 3: data outside the image";
    QTest::newRow("record after end of file")
        << endOfFile() + good << int(FirmwareImage::Capacity)
        << "line 2: record after the end-of-file record";
}

void tst_FirmwareImage::refused()
{
    QFETCH(QByteArray, text);
    QFETCH(int, maxSize);
    QFETCH(QString, error);
    FirmwareImage img;
    // Loads a valid image first, so that the check for emptiness at the end proves the refusal
    // cleared it.
    QVERIFY(img.loadHex(image(0, pattern(64)), FirmwareImage::Capacity));
    QString got;
    QVERIFY(!img.loadHex(text, maxSize, &got));
    QCOMPARE(got, error);
    // A refused file leaves nothing to flash, not even the image loaded before.
    QVERIFY(img.isEmpty());
}

void tst_FirmwareImage::gapsAreErasedOnEveryLoad()
{
    FirmwareImage img;
    QVERIFY(img.loadHex(linear(0) + record(0, 0, QByteArray(32, 0x11)), FirmwareImage::Capacity));
    // Covers offsets 0 to 7 and 24 to 31 of the former 32 bytes. The 16 bytes between must be
    // 0xFF, not the 0x11 of the first load.
    QVERIFY(img.loadHex(linear(0) + record(0, 0, QByteArray(8, 0x22)) + record(0, 24, QByteArray(8, 0x22)),
                        FirmwareImage::Capacity));
    QCOMPARE(img.data(), QByteArray(8, 0x22) + QByteArray(16, char(0xFF)) + QByteArray(8, 0x22));
}

QTEST_APPLESS_MAIN(tst_FirmwareImage)
#include "tst_firmwareimage.moc"
