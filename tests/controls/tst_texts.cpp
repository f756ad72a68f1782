// The pure text codecs behind LineEdit, RealEdit and ComboBox.
#include <QtTest>

#include "controls/EngineeringText.h"
#include "controls/NumberText.h"

using CustomControls::EngineeringText;
using CustomControls::NumberText;

class TstTexts : public QObject
{
    Q_OBJECT

private slots:
    void fieldFormat_data();
    void fieldFormat();
    void fieldParse_data();
    void fieldParse();
    void comboFormat_data();
    void comboFormat();
    void comboParse_data();
    void comboParse();
    void prefixOfText();

    void numberRead_data();
    void numberRead();
    void numberFormat_data();
    void numberFormat();
    void numberRoundTrip_data();
    void numberRoundTrip();
};

void TstTexts::fieldFormat_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");
    // The prefix is an index into the letter table, from large to small: 0 is G, 1 M, 2 k, 3 no
    // letter, 4 m, 5 u, 6 n and 7 p.
    QTest::addColumn<int>("prefix");
    QTest::newRow("4700") << 4700.0 << 2 << "4.70k" << 2;
    QTest::newRow("0.1") << 0.1 << 2 << "100.00m" << 4;
    QTest::newRow("1") << 1.0 << 2 << "1.00" << 3;
    QTest::newRow("0") << 0.0 << 2 << "0.00" << 3;
    // The sign of a negative zero must not reach the text.
    QTest::newRow("-0") << -0.0 << 2 << "0.00" << 3;
    QTest::newRow("2.2M") << 2.2e6 << 2 << "2.20M" << 1;
    QTest::newRow("-3.3m") << -0.0033 << 2 << "-3.30m" << 4;
    QTest::newRow("1.5n") << 1.5e-9 << 2 << "1.50n" << 6;
    QTest::newRow("4.7m") << 0.0047 << 2 << "4.70m" << 4;
    QTest::newRow("1000") << 1000.0 << 2 << "1.00k" << 2;
    QTest::newRow("999.994") << 999.994 << 2 << "999.99" << 3;
    // The prefix is chosen from the unrounded value. 999.999 is below 1000, so it gets no letter,
    // and rounding to two decimals afterwards gives 1000.00, not 1.00k.
    QTest::newRow("prefix before rounding") << 999.999 << 2 << "1000.00" << 3;
    QTest::newRow("giga") << 3e9 << 1 << "3.0G" << 0;
    QTest::newRow("pico") << 22e-12 << 0 << "22p" << 7;
    // A value too small for the p prefix is shown as a plain zero with index 3, not as 0.00p.
    QTest::newRow("below pico") << 1e-15 << 2 << "0.00" << 3;
}

void TstTexts::fieldFormat()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, text);
    QFETCH(int, prefix);
    // -1 is no table index, so a call that leaves the prefix unwritten fails the comparison below.
    int got = -1;
    QCOMPARE(EngineeringText::formatField(value, decimals, &got), text);
    QCOMPARE(got, prefix);
}

void TstTexts::fieldParse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("prefix");
    QTest::newRow("4.7k") << "4.7k" << true << 4700.0 << 2;
    // The letter can stand in for the decimal point: 4k7 is 4.7 times 1000.
    QTest::newRow("4k7") << "4k7" << true << 4700.0 << 2;
    QTest::newRow("4k75") << "4k75" << true << 4750.0 << 2;
    // Zeros after the letter keep their places: 4.0005 times 1000 is 4000.5. Reading the tail as
    // the whole number 5 would lose them.
    QTest::newRow("4k0005") << "4k0005" << true << 4000.5 << 2;
    QTest::newRow("2M2") << "2M2" << true << 2.2e6 << 1;
    QTest::newRow("4m7") << "4m7" << true << 0.0047 << 4;
    QTest::newRow("10m") << "10m" << true << 0.01 << 4;
    QTest::newRow("1k") << "1k" << true << 1000.0 << 2;
    QTest::newRow("1.5m") << "1.5m" << true << 0.0015 << 4;
    QTest::newRow("-5k") << "-5k" << true << -5000.0 << 2;
    QTest::newRow("-5.00k") << "-5.00k" << true << -5000.0 << 2;
    // The sign covers the digits on both sides of the letter. Adding a positive 0.7 to -4 would
    // give -3300.
    QTest::newRow("-4k7") << "-4k7" << true << -4700.0 << 2;
    QTest::newRow("100m") << "100m" << true << 0.1 << 4;
    QTest::newRow("100") << "100" << true << 100.0 << 3;
    QTest::newRow("trailing blank") << "1.5 " << true << 1.5 << 3;
    QTest::newRow("22u") << "22u" << true << 22e-6 << 5;
    QTest::newRow("22n") << "22n" << true << 22e-9 << 6;
    QTest::newRow("3p3") << "3p3" << true << 3.3e-12 << 7;
    QTest::newRow("1G") << "1G" << true << 1e9 << 0;
    // An exponent scales the value but is no prefix letter, so the index stays 3.
    QTest::newRow("exponent") << "1e3" << true << 1000.0 << 3;
    // Not numbers: refused, never read as 0.
    QTest::newRow("empty") << "" << false << 0.0 << 3;
    QTest::newRow("blank") << "  " << false << 0.0 << 3;
    QTest::newRow("word") << "abc" << false << 0.0 << 3;
    QTest::newRow("inner blank") << "1 000" << false << 0.0 << 3;
    QTest::newRow("unit after letter") << "1.5mA" << false << 0.0 << 3;
    QTest::newRow("two letters") << "4kk" << false << 0.0 << 3;
    QTest::newRow("letter only") << "k" << false << 0.0 << 3;
    QTest::newRow("point in short form") << "4k7.5" << false << 0.0 << 3;
    QTest::newRow("unknown letter") << "4K7" << false << 0.0 << 3;
    // The text is well formed but exceeds the range of a double, so it is refused like the word
    // "nan" below and never yields infinity.
    QTest::newRow("infinite") << "1e400" << false << 0.0 << 3;
    QTest::newRow("nan") << "nan" << false << 0.0 << 3;
}

void TstTexts::fieldParse()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    QFETCH(int, prefix);
    const EngineeringText::Reading r = EngineeringText::parseField(text);
    QCOMPARE(r.ok, ok);
    // A refused text promises nothing about value and prefix, so those columns are only filler in
    // the refused rows.
    if (ok) {
        // The tolerance is relative because scaling by a power of ten may round the last bits. The
        // message prints 17 digits, enough to tell neighbouring doubles apart.
        QVERIFY2(qAbs(r.value - value) <= qAbs(value) * 1e-12, qPrintable(QString::number(r.value, 'g', 17)));
        QCOMPARE(r.prefix, prefix);
    }
}

void TstTexts::comboFormat_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("1.5k") << 1500.0 << "1.5k";
    QTest::newRow("100m") << 0.1 << "100m";
    QTest::newRow("22n") << 22e-9 << "22n";
    // Without a prefix letter the combo text still ends in a blank, which parseCombo has to accept
    // when the text comes back.
    QTest::newRow("1") << 1.0 << "1 ";
    QTest::newRow("0") << 0.0 << "0 ";
    // Below the p range the combo form falls back to an exponent, where the field form above shows
    // zero.
    QTest::newRow("tiny") << 1.5e-13 << "1.5e-13 ";
    QTest::newRow("six digits") << 1234567.0 << "1.23457M";
}

void TstTexts::comboFormat()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(EngineeringText::formatCombo(value), text);
}

void TstTexts::comboParse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    QTest::newRow("1.5k") << "1.5k" << true << 1500.0;
    QTest::newRow("one blank") << "1 " << true << 1.0;
    QTest::newRow("100") << "100" << true << 100.0;
    QTest::newRow("100m") << "100m" << true << 0.1;
    QTest::newRow("22n") << "22n" << true << 22e-9;
    // Blanks inside the number are ignored here, while parseField refuses the same text.
    QTest::newRow("blank inside") << "1 000" << true << 1000.0;
    QTest::newRow("blank before letter") << "1.5 k" << true << 1500.0;
    QTest::newRow("tiny") << "1.5e-13 " << true << 1.5e-13;
    QTest::newRow("word") << "auto" << false << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
}

void TstTexts::comboParse()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    const EngineeringText::Reading r = EngineeringText::parseCombo(text);
    QCOMPARE(r.ok, ok);
    if (ok)
        QVERIFY(qAbs(r.value - value) <= qAbs(value) * 1e-12);
}

void TstTexts::prefixOfText()
{
    // The last table letter that occurs anywhere, case-sensitive.
    QCOMPARE(EngineeringText::prefixOfText("4.7k"), 2);
    QCOMPARE(EngineeringText::prefixOfText("4.7K"), 3);
    QCOMPARE(EngineeringText::prefixOfText("1 m"), 4);
    // M has index 1 and p index 7; the higher index wins.
    QCOMPARE(EngineeringText::prefixOfText("Mp"), 7);
    QCOMPARE(EngineeringText::prefixOfText(""), 3);
}

void TstTexts::numberRead_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("base");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    // The base in force after reading: a prefix in the text replaces the base passed in, otherwise
    // that one is returned.
    QTest::addColumn<int>("newBase");
    QTest::addColumn<bool>("array");
    // The text left once a prefix or hash is removed. A text refused without a recognised prefix
    // comes back unchanged.
    QTest::addColumn<QString>("rest");
    QTest::newRow("dec") << "255" << 10 << true << 255.0 << 10 << false << "255";
    QTest::newRow("hex lower") << "ff" << 16 << true << 255.0 << 16 << false << "ff";
    QTest::newRow("hex top bit") << "FFFFFFFF" << 16 << true << 4294967295.0 << 16 << false << "FFFFFFFF";
    QTest::newRow("bin") << "101" << 2 << true << 5.0 << 2 << false << "101";
    QTest::newRow("negative") << "-12" << 10 << true << -12.0 << 10 << false << "-12";
    QTest::newRow("0x prefix") << "0x1F" << 10 << true << 31.0 << 16 << false << "1F";
    QTest::newRow("0x in hex") << "0x1F" << 16 << true << 31.0 << 16 << false << "1F";
    QTest::newRow("0b prefix") << "0b101" << 10 << true << 5.0 << 2 << false << "101";
    // The prefix wins over the digits. All four characters are also valid in base 16, where the
    // text would mean 3346 instead of 12.
    QTest::newRow("0d prefix") << "0d12" << 16 << true << 12.0 << 10 << false << "12";
    QTest::newRow("0x00") << "0x00" << 10 << true << 0.0 << 16 << false << "00";
    // A hash marks an array: reading succeeds with value 0 and an unchanged base, and the rest is
    // handed on without being read as a number.
    QTest::newRow("hash") << "#abc" << 10 << true << 0.0 << 10 << true << "abc";
    // The largest unsigned 64-bit value is accepted, although a double can only hold it rounded to
    // 2^64.
    QTest::newRow("64 bits") << "FFFFFFFFFFFFFFFF" << 16 << true << 18446744073709551615.0 << 16 << false
                             << "FFFFFFFFFFFFFFFF";
    // Refused texts.
    QTest::newRow("capital X") << "0X1F" << 10 << false << 0.0 << 10 << false << "0X1F";
    QTest::newRow("capital X in hex") << "0X1F" << 16 << false << 0.0 << 16 << false << "0X1F";
    QTest::newRow("empty") << "" << 10 << false << 0.0 << 10 << false << "";
    QTest::newRow("sign only") << "-" << 10 << false << 0.0 << 10 << false << "-";
    QTest::newRow("hex digit in dec") << "1F" << 10 << false << 0.0 << 10 << false << "1F";
    QTest::newRow("2 in bin") << "102" << 2 << false << 0.0 << 2 << false << "102";
    QTest::newRow("blank") << " 5" << 10 << false << 0.0 << 10 << false << " 5";
    // The prefix has already switched the base to 16 and been removed when the missing digits
    // cause the refusal.
    QTest::newRow("prefix alone") << "0x" << 10 << false << 0.0 << 16 << false << "";
    // This is 2^64, one more than the largest value accepted above.
    QTest::newRow("above 64 bits") << "10000000000000000" << 16 << false << 0.0 << 16 << false
                                   << "10000000000000000";
    QTest::newRow("below -2^63") << "-9223372036854775809" << 10 << false << 0.0 << 10 << false
                                 << "-9223372036854775809";
}

void TstTexts::numberRead()
{
    QFETCH(QString, text);
    QFETCH(int, base);
    QFETCH(bool, ok);
    QFETCH(double, value);
    QFETCH(int, newBase);
    QFETCH(bool, array);
    QFETCH(QString, rest);
    const NumberText::Reading r = NumberText::read(text, base);
    QCOMPARE(r.ok, ok);
    QCOMPARE(r.value, value);
    QCOMPARE(r.base, newBase);
    QCOMPARE(r.array, array);
    QCOMPARE(r.rest, rest);
}

void TstTexts::numberFormat_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("base");
    QTest::addColumn<QString>("text");
    QTest::newRow("hex") << 255.0 << 16 << "FF";
    QTest::newRow("bin") << 255.0 << 2 << "11111111";
    QTest::newRow("dec") << 255.0 << 10 << "255";
    QTest::newRow("truncated") << 3.9 << 10 << "3";
    QTest::newRow("negative truncated") << -3.9 << 10 << "-3";
    // Negative values are written as a sign and a magnitude, not as two's complement.
    QTest::newRow("negative hex") << -31.0 << 16 << "-1F";
    QTest::newRow("top bit") << 4294967295.0 << 16 << "FFFFFFFF";
    QTest::newRow("top bit dec") << 2147483648.0 << 10 << "2147483648";
    // The limits differ by sign: values too high stop at the unsigned 64-bit maximum, values too
    // low at -2^63.
    QTest::newRow("clamped high") << 1e30 << 16 << "FFFFFFFFFFFFFFFF";
    QTest::newRow("clamped low") << -1e30 << 16 << "-8000000000000000";
    QTest::newRow("nan") << qQNaN() << 10 << "0";
}

void TstTexts::numberFormat()
{
    QFETCH(double, value);
    QFETCH(int, base);
    QFETCH(QString, text);
    QCOMPARE(NumberText::format(value, base), text);
}

void TstTexts::numberRoundTrip_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("base");
    for (const int base : {2, 10, 16}) {
        // The values sit at the edges of 32-bit signed and unsigned numbers. All are whole, so the
        // truncation in format cannot spoil the round trip.
        for (const double v : {0.0, 1.0, -1.0, 4096.0, 2147483647.0, 4294967295.0, -2147483648.0})
            QTest::addRow("base %d, %.0f", base, v) << v << base;
    }
}

void TstTexts::numberRoundTrip()
{
    QFETCH(double, value);
    QFETCH(int, base);
    const QString text = NumberText::format(value, base);
    // -42 is not among the test values, so a result that was never written cannot pass.
    double back = -42.0;
    QVERIFY(NumberText::readDigits(text, base, &back));
    QCOMPARE(back, value);
}

QTEST_APPLESS_MAIN(TstTexts)
#include "tst_texts.moc"
