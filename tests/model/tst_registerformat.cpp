// Register help templates expanded per bit and per field.
#include <QTest>

#include "model/Register.h"

namespace {

// 16 bits: DAC bits 0..8 = 0x123, bit 9 unnamed (value 1), MODE bits 10..15 = 5.
void buildExample(Register &reg)
{
    // The order of the steps matters: resize(10) adds exactly one nameless bit only after DAC has
    // its nine, and MODE is then appended from bit 10. The whole value is 0x123 + 0x200 + 0x1400 =
    // 0x1723.
    reg.addFields(QStringLiteral("DAC[8:0]=0x123#Dac level"), -1);
    reg.resize(10);
    reg.bitAt(9)->setText(QStringLiteral("spare"));
    reg.setBit(9, true);
    reg.addFields(QStringLiteral("MODE[5:0]=5#Mode"), -1);
}

} // namespace

// Each test expands a template through Register::format(), whose second argument picks one copy
// per field group instead of one per bit and whose fourth leaves out bits without a field. The
// copies are joined with nothing between them, so separators have to be part of the template.
class tst_RegisterFormat : public QObject
{
    Q_OBJECT

private slots:
    void example_data();
    void example();
    void keys_data();
    void keys();
    void emptyCases();
    void unnamedBits();
    void extrasList();
    void attributesAndNestedKeys();
};

void tst_RegisterFormat::example_data()
{
    QTest::addColumn<QString>("tmpl");
    QTest::addColumn<bool>("skipUnnamed");
    QTest::addColumn<QString>("expected");
    // Bit 9 belongs to no field yet forms a group of its own, printed as _. In field mode @bitn
    // ends in a blank, and @value is decimal, 0x123 = 291.
    QTest::newRow("help panel")
        << "@bitn;@name;@value;@descr;" << false
        << "8:0 ;DAC[9];291;Dac level;9 ;_;1;spare;15:10 ;MODE[6];5;Mode;";
    QTest::newRow("skip unnamed")
        << "@bitn;@name;@value;@descr;" << true << "8:0 ;DAC[9];291;Dac level;15:10 ;MODE[6];5;Mode;";
    QTest::newRow("field list") << "@purename;" << true << "DAC;MODE;";
    QTest::newRow("name list") << "@name;" << true << "DAC[9];MODE[6];";
    // The nameless bit takes a group number too, so MODE is number 2.
    QTest::newRow("groups") << "@group," << false << "0,1,2,";
}

void tst_RegisterFormat::example()
{
    QFETCH(QString, tmpl);
    QFETCH(bool, skipUnnamed);
    QFETCH(QString, expected);
    Register reg(0, QStringLiteral("R"), 1);
    buildExample(reg);
    QCOMPARE(reg.size(), 16);
    QCOMPARE(reg.format(tmpl, true, true, skipUnnamed), expected);
}

// A key on a small register in both modes.
void tst_RegisterFormat::keys_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("tmpl");
    QTest::addColumn<bool>("byField");
    QTest::addColumn<QString>("expected");
    QTest::newRow("hex of 9-bit group") << "G[8:0]=0x1AB" << "@value_hex" << true << "1ab";
    QTest::newRow("decimal of 9-bit group") << "G[8:0]=0x1AB" << "@value" << true << "427";
    QTest::newRow("binary of group") << "G[2:0]=5" << "@value_bin" << true << "101";
    // Bit mode treats each bit as its own number: bit 0 prints 0 in hex, binary and decimal,
    // giving 000, and bit 1 gives 111.
    QTest::newRow("bit mode values") << "G[1:0]=2" << "@value_hex@value_bin@value;" << false << "000;111;";
    QTest::newRow("bitn of 8-bit field") << "F[7:0]" << "@bitn|" << true << "7:0 |";
    QTest::newRow("bitn of one-bit field") << "A[11:0];B" << "@bitn|" << true << "11:0 |12 |";
    QTest::newRow("bitn in bit mode") << "A[1:0]" << "@bitn|" << false << "0|1|";
    // @purename is expanded in field mode; in bit mode it stays in the text.
    QTest::newRow("purename kept in bit mode") << "A" << "@purename" << false << "@purename";
    QTest::newRow("single-bit group name") << "A" << "@name/@purename" << true << "A/A";
    // The template is copied even when it holds no key: three bits give three x, two groups give
    // two.
    QTest::newRow("no keys, per bit") << "A[2:0]" << "x" << false << "xxx";
    QTest::newRow("no keys, per group") << "A[2:0];B" << "x" << true << "xx";
    QTest::newRow("empty template") << "A[2:0]" << "" << true << "";
    QTest::newRow("bit mode name and descr") << "A#t" << "@name=@descr" << false << "A=t";
    QTest::newRow("readonly flag") << "@field=A @readonly" << "@readonly" << true << "1";
}

void tst_RegisterFormat::keys()
{
    QFETCH(QString, description);
    QFETCH(QString, tmpl);
    QFETCH(bool, byField);
    QFETCH(QString, expected);
    Register reg(description, QStringLiteral("R"));
    QCOMPARE(reg.format(tmpl, byField, false, true), expected);
}

void tst_RegisterFormat::emptyCases()
{
    Register empty;
    // With no bits there is nothing to copy the template for, so both modes give an empty result.
    QCOMPARE(empty.format(QStringLiteral("@name;"), false, false, false), QString());
    QCOMPARE(empty.format(QStringLiteral("@name;"), true, true, false), QString());
}

void tst_RegisterFormat::unnamedBits()
{
    Register reg(0, QStringLiteral("R"), 1);
    reg.resize(2);
    reg.addFields(QStringLiteral("A"), -1);
    QCOMPARE(reg.format(QStringLiteral("@name;"), true, false, true), QStringLiteral("A;"));
    // Nameless neighbours are not merged: each prints _ and its own bit number, 0 and 1.
    QCOMPARE(reg.format(QStringLiteral("@name@bitn;"), true, false, false),
             QStringLiteral("_0 ;_1 ;A2 ;"));
}

void tst_RegisterFormat::extrasList()
{
    Register reg(QStringLiteral("@field=F[1:0] @a @b @c @d @e @f @g"), QStringLiteral("R"));
    const QString extras = reg.format(QStringLiteral("@extras"), true, false, true);
    QVERIFY2(extras.endsWith(QLatin1String(" ...")), qPrintable(extras));
    // Cuts off the three dots; the blank before them leaves an empty part, which is skipped.
    const QStringList names = extras.chopped(3).split(u' ', Qt::SkipEmptyParts);
    QCOMPARE(names.size(), 6);
    // Which six of the seven appear is left open, so only membership is checked.
    for (const QString &name : names)
        QVERIFY(QStringList({"a", "b", "c", "d", "e", "f", "g"}).contains(name));

    Register valued(QStringLiteral("@field=F @ADD=3"), QStringLiteral("V"));
    // Field mode prints name=value and a blank, bit mode the bare name.
    QCOMPARE(valued.format(QStringLiteral("@extras"), true, false, true), QStringLiteral("ADD=3 "));
    QCOMPARE(valued.format(QStringLiteral("@extras"), false, false, true), QStringLiteral("ADD"));
}

void tst_RegisterFormat::attributesAndNestedKeys()
{
    Register reg(QStringLiteral("@register=MAP @adr=0x10 @field=F[3:0] @value=9 @ADD=7 @descr=At @readonly"),
                 QString());
    // F, then 7 from the field's ADD, then 0x10 from the register's adr, which the bits do not
    // carry.
    QCOMPARE(reg.format(QStringLiteral("@purename@ADD@adr;"), true, false, true),
             QStringLiteral("F70x10;"));
    // A replacement text holding a later key is expanded as well.
    reg.bitAt(0)->setText(QStringLiteral("ro=@readonly"));
    // Only bit 0 was given the new text, so the field's @descr is read from its first bit.
    QCOMPARE(reg.format(QStringLiteral("@descr"), true, false, true), QStringLiteral("ro=1"));
}

QTEST_GUILESS_MAIN(tst_RegisterFormat)
#include "tst_registerformat.moc"
