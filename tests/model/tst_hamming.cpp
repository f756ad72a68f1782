// Hamming single-error-correcting code and parity helpers.
#include <QTest>

#include "model/Hamming.h"

// Codeword positions count from 1, so position p is bit p - 1; powers of two hold parity and the
// other positions hold the data from its lowest bit up. The tests encode known words, damage
// chosen bits by XOR and check what decoding, checking and correcting make of them. The remaining
// cases cover lengths at the edges and the parity helpers.
class tst_Hamming : public QObject
{
    Q_OBJECT

private slots:
    void encode_data();
    void encode();
    void decodeAndCheck();
    void correctsEverySingleFlip_data();
    void correctsEverySingleFlip();
    void syndromeOutsideCodeword();
    void shortLengths();
    void sixteenBitLayout();
    void parityHelpers();
};

void tst_Hamming::encode_data()
{
    QTest::addColumn<uint>("data");
    QTest::addColumn<int>("n");
    QTest::addColumn<uint>("codeword");
    // 11 is 1011, so positions 3, 5 and 7 are 1 and position 6 is 0. Parity 1 covers 3, 5, 7 and
    // becomes 1; parities 2 and 4 become 0. Bits 0, 2, 4 and 6 give 85.
    QTest::newRow("11 n7") << 11u << 7 << 85u;
    QTest::newRow("15 n7") << 15u << 7 << 127u;
    QTest::newRow("1 n7") << 1u << 7 << 7u;
    QTest::newRow("0 n7") << 0u << 7 << 0u;
    QTest::newRow("15 n8 last position unused") << 15u << 8 << 127u;
    // Seven positions leave room for four data bits, so 0xFF encodes like 15.
    QTest::newRow("extra data bits dropped") << 0xFFu << 7 << 127u;
    QTest::newRow("n0") << 5u << 0 << 0u;
    QTest::newRow("n1") << 5u << 1 << 0u;
}

void tst_Hamming::encode()
{
    QFETCH(uint, data);
    QFETCH(int, n);
    QFETCH(uint, codeword);
    QCOMPARE(hammingEncode(data, n), codeword);
}

void tst_Hamming::decodeAndCheck()
{
    uint data = 0;
    QVERIFY(hammingDecode(85, &data, 7));
    QCOMPARE(data, 11u);
    QVERIFY(hammingCheck(85, 7));
    // Decoding reports the failed check but does not correct.
    QVERIFY(!hammingDecode(85 ^ 0x4, &data, 7));
    // 0x4 flips position 3, which holds data bit 0, so 11 comes out as 10.
    QCOMPARE(data, 10u);
    // Damage to a parity position fails the check too, although the data bits are intact.
    QVERIFY(!hammingCheck(85 ^ 0x1, 7));
}

void tst_Hamming::correctsEverySingleFlip_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<uint>("data");
    QTest::newRow("n7") << 7 << 11u;
    QTest::newRow("n12") << 12 << 0x55u;
    QTest::newRow("n16") << 16 << 0x5A5u;
    // 31 positions less 5 parity bits leave 26 data bits, which this value fills up to its top
    // bit.
    QTest::newRow("n31") << 31 << 0x3ABCDEFu;
}

void tst_Hamming::correctsEverySingleFlip()
{
    QFETCH(int, n);
    QFETCH(uint, data);
    const uint codeword = hammingEncode(data, n);
    uint corrected = 0;
    QVERIFY(hammingCorrect(codeword, &corrected, n));
    QCOMPARE(corrected, codeword);
    for (int bit = 0; bit < n; ++bit) {
        // A power-of-two length carries nothing at its last position.
        if (bit == n - 1 && (n & (n - 1)) == 0)
            continue;
        // Cleared each time so that the result of the previous flip cannot pass for this one.
        corrected = 0;
        QVERIFY(hammingCorrect(codeword ^ (1u << bit), &corrected, n));
        QCOMPARE(corrected, codeword);
    }
}

void tst_Hamming::syndromeOutsideCodeword()
{
    // n = 5: parity positions 1, 2, 4; flipping both 1 and 4 gives syndrome 5
    // (inside), flipping 2 and 4 gives 6 (outside): refused, output untouched.
    const uint codeword = hammingEncode(3, 5);
    // A marker value that shows whether a refused correction wrote to the output.
    uint corrected = 0xDEAD;
    QVERIFY(!hammingCorrect(codeword ^ 0xA, &corrected, 5));
    QCOMPARE(corrected, 0xDEADu);
    QVERIFY(hammingCorrect(codeword ^ 0x9, &corrected, 5));
    // Syndrome 5 points at position 5, so the 0x10 bit is flipped as well and three bits end up
    // wrong.
    QCOMPARE(corrected, codeword ^ 0x9 ^ 0x10);   // a double error is "corrected" wrongly
}

void tst_Hamming::shortLengths()
{
    uint out = 1;
    // Lengths 0 and 1 have no parity bits, so any word passes and correction hands it back
    // unchanged.
    QVERIFY(hammingCheck(0xFFFF, 0));
    QVERIFY(hammingCheck(0xFFFF, 1));
    QVERIFY(hammingCorrect(0xFF, &out, 1));
    QCOMPARE(out, 0xFFu);
    QCOMPARE(hammingParityCount(1), 0);
    QCOMPARE(hammingParityCount(7), 3);
    QCOMPARE(hammingParityCount(8), 3);
    QCOMPARE(hammingParityCount(32), 5);
    QCOMPARE(hammingParity(0xFF, 3, 2), 0u);   // 2^2 > 3
}

void tst_Hamming::sixteenBitLayout()
{
    // Data positions 3, 5, 6, 7, 9..15: eleven data bits; position 16 stays 0.
    const uint codeword = hammingEncode(0x7FF, 16);
    QCOMPARE(codeword & 0x8000u, 0u);
    uint data = 0;
    QVERIFY(hammingDecode(codeword, &data, 16));
    QCOMPARE(data, 0x7FFu);
    // The twelfth data bit has no position and is dropped, giving the same codeword.
    QCOMPARE(hammingEncode(0xFFF, 16), codeword);
}

void tst_Hamming::parityHelpers()
{
    // Zero counts as a power of two here; callers that must exclude it have to test for it
    // themselves.
    QVERIFY(isPowerOfTwo(0));
    QVERIFY(!isPowerOfTwo(6));
    QVERIFY(isPowerOfTwo(0x80000000u));
    QCOMPARE(appendEvenParity(85, 7), 85u);
    // 84 has three ones, so bit 7 is set to make the count even: 84 + 128 = 212. 85 has four and
    // stays as it is. Lengths 0 and 32 return the word unchanged.
    QCOMPARE(appendEvenParity(84, 7), 212u);
    QCOMPARE(appendEvenParity(1, 0), 1u);
    QCOMPARE(appendEvenParity(1, 32), 1u);
    // The top bit follows a different rule from appendEvenParity(): that helper leaves 85 with bit
    // 7 clear, yet this check wants it set.
    QVERIFY(!hammingCheckTopBit(85, 7));
    QVERIFY(hammingCheckTopBit(85 | 0x80, 7));
    QVERIFY(hammingCheckTopBit(0x1, 1));       // no positions taken: bit 1 clear
    QVERIFY(hammingCheckTopBit(0xFFFFFFFFu, 40));
}

QTEST_GUILESS_MAIN(tst_Hamming)
#include "tst_hamming.moc"
