// The register CRC: long division with a seed above and a zero run below.
#include <QSignalSpy>
#include <QTest>

#include "model/Register.h"

// Checks Register::crc() as a polynomial division of seed, register bits and an optional zero run,
// from the highest bit down. A table of fixed results feeds one test, a second compares against an
// independent shift-register loop, and the last two pin that the call has no side effects and what
// its optional text trace looks like. Each test builds its own registers, so the tests share no
// state and can run in any order.
class tst_RegisterCrc : public QObject
{
    Q_OBJECT

private slots:
    void checkValues_data();
    void checkValues();
    void matchesBitSerialCrc();
    void leavesRegisterAlone();
    void trace();
};

void tst_RegisterCrc::checkValues_data()
{
    QTest::addColumn<int>("bits");
    QTest::addColumn<uint>("value");
    QTest::addColumn<int>("width");
    QTest::addColumn<uint>("seed");
    QTest::addColumn<uint>("poly");
    QTest::addColumn<bool>("pad");
    QTest::addColumn<uint>("crc");
    QTest::newRow("8 0x00 pad") << 8 << 0x00u << 8 << 0xFFu << 0x107u << true << 0xD7u;
    QTest::newRow("8 0xFF pad") << 8 << 0xFFu << 8 << 0xFFu << 0x107u << true << 0x24u;
    QTest::newRow("8 0xA5 pad") << 8 << 0xA5u << 8 << 0xFFu << 0x107u << true << 0xA5u;
    QTest::newRow("16 0x1234 pad") << 16 << 0x1234u << 8 << 0xFFu << 0x107u << true << 0xDAu;
    // Seed 0xFF followed by eight zeros leaves 0xF3, so this row must agree with the unpadded
    // 8-bit zero below.
    QTest::newRow("empty pad") << 0 << 0u << 8 << 0xFFu << 0x107u << true << 0xF3u;
    QTest::newRow("8 0x00") << 8 << 0x00u << 8 << 0xFFu << 0x107u << false << 0xF3u;
    QTest::newRow("8 0xFF") << 8 << 0xFFu << 8 << 0xFFu << 0x107u << false << 0x0Cu;
    QTest::newRow("16 0x1234") << 16 << 0x1234u << 8 << 0xFFu << 0x107u << false << 0x9Du;
    // No bits and no padding: the seed is already below the generator's degree and comes back
    // unchanged.
    QTest::newRow("empty") << 0 << 0u << 8 << 0xFFu << 0x107u << false << 0xFFu;
    QTest::newRow("otp 16 0x1234 pad") << 16 << 0x1234u << 7 << 0x7Fu << 0xB7u << true << 0x74u;
}

void tst_RegisterCrc::checkValues()
{
    QFETCH(int, bits);
    QFETCH(uint, value);
    QFETCH(int, width);
    QFETCH(uint, seed);
    QFETCH(uint, poly);
    QFETCH(bool, pad);
    QFETCH(uint, crc);
    Register reg(bits, QStringLiteral("F"), 5);
    // A register of width 0 has no bit to load; its crc comes from the seed and padding alone.
    if (bits > 0)
        reg.setUInt(value);
    QCOMPARE(reg.crc(width, seed, poly, pad, nullptr), crc);
}

// With padding the division equals the usual MSB-first CRC started at
// seed * x^width mod the generator (0xF3 for the pixel-bus frames).
void tst_RegisterCrc::matchesBitSerialCrc()
{
    for (uint value = 0; value < 0x10000; value += 0x3B1) {
        uint state = 0xF3;
        for (int i = 15; i >= 0; --i) {
            const bool top = ((state >> 7) & 1u) != ((value >> i) & 1u);
            // top is taken before the shift, because the mask drops bit 7; the XOR with 0x07 is
            // 0x107 without the dropped x^8 term.
            state = (state << 1) & 0xFF;
            if (top)
                state ^= 0x07;
        }
        Register reg(16, QStringLiteral("F"), 5);
        reg.setUInt(value);
        QCOMPARE(reg.crc(8, 0xFF, 0x107, true, nullptr), state);
    }
}

void tst_RegisterCrc::leavesRegisterAlone()
{
    Register reg(QStringLiteral("A[7:0]=0xA5;P=$1"), QStringLiteral("F"));
    QSignalSpy changed(&reg, &Register::changed);
    QSignalSpy sets(&reg, &Register::signal_updateSet);
    // P sits at bit 8, so this reads 0x1A5.
    const uint before = reg.toUInt();
    // A write-protected bit of the frame does not bend the division.
    Register plain(9, QStringLiteral("P"), 5);
    plain.setUInt(before);
    QCOMPARE(reg.crc(8, 0xFF, 0x107, true, nullptr), plain.crc(8, 0xFF, 0x107, true, nullptr));
    QCOMPARE(reg.toUInt(), before);
    QCOMPARE(reg.size(), 9);
    QCOMPARE(reg.fieldNames(), (QStringList{"A", "P"}));
    QCOMPARE(changed.count() + sets.count(), 0);
}

void tst_RegisterCrc::trace()
{
    Register reg(4, QStringLiteral("F"), 5);
    reg.setUInt(13);
    QString text;
    QCOMPARE(reg.crc(3, 0, 0xB, true, &text), 1u);
    const QString dashes(16, u'-');
    // The dividend is seed 000, value 1101, padding 000. Each step puts 1011 under the leading
    // one: 1101000, 0110000, 0011100, 0001010, 0000001.
    const QStringList expected{
        "0001101000 | 1011", "",
        "   1011", dashes, "0000110000",
        "    1011", dashes, "0000011100",
        "     1011", dashes, "0000001010",
        "      1011", dashes, "0000000001"};
    QCOMPARE(text, expected.join(u'\n'));
}

QTEST_GUILESS_MAIN(tst_RegisterCrc)
#include "tst_registercrc.moc"
