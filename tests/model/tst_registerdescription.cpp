// The two description grammars: compact "NAME[8:0]=$0x5#text" and "@key=value".
#include <QSignalSpy>
#include <QTest>

#include "model/FieldParser.h"
#include "model/Register.h"

// Exercises the path from description text to register bits. A description is cut into items at
// semicolons, a compact item or bracket text is split into name, bounds, value and protection, and
// the register appends or places the resulting bits. Most tests build a Register and inspect its
// bits, while the token tests call FieldParser directly. Failure cases announce their log lines
// with QTest::ignoreMessage before the call that logs, since an announced message that does not
// arrive fails the test.
class tst_RegisterDescription : public QObject
{
    Q_OBJECT

private slots:
    void layout_data();
    void layout();
    void compactTextAndProtection();
    void failingItemsStopTheDescription();
    void atRegisterKeys();
    void atAttributesBeforeAndAfterField();
    void atReadOnly();
    void atFieldThatDoesNotParse();
    void sameNamesRefusedWithoutFlag();
    void positionalBits();
    void secondDescriptionAppends();
    void addFieldsAtFront();
    void fieldNumbering();
    void keepDescription();
    void buildingEmitsNothing();
    void parserTokens_data();
    void parserTokens();
    void overlongItemIsRefused();
    void boundsOutOfRangeAreRefused_data();
    void boundsOutOfRangeAreRefused();
    void widestRegister();
    void keyValueSplit_data();
    void keyValueSplit();
};

// Description -> width, field of each bit (bit 0 first, "-" for none), value.
void tst_RegisterDescription::layout_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<uint>("value");

    // One list entry stands for one bit, so rep("SA", 5) at the front claims bits 0 to 4.
    const auto rep = [](const char *name, int n) { return QStringList(n, QString::fromLatin1(name)); };
    QTest::newRow("range 8:0") << "BUCK1_VTHR[8:0]#Peak" << rep("BUCK1_VTHR", 9) << 0u;
    QTest::newRow("range 0:8") << "BUCK1_VTHR[0:8]#Peak" << rep("BUCK1_VTHR", 9) << 0u;
    // Fields stack from bit 0 up: SA takes bits 0..4, FT = 3 gives 0x60 at bits 5..6 and P1 gives
    // 0x80, together 0xE0.
    QTest::newRow("counts and values")
        << "SA[5]=0;FT[2]=3;P1=1" << rep("SA", 5) + rep("FT", 2) + rep("P1", 1) << 0xE0u;
    QTest::newRow("no bracket and [0] one bit") << "A;B[0]" << QStringList{"A", "B"} << 0u;
    QTest::newRow("hex value") << "X[7:0]=0x5A" << rep("X", 8) << 0x5Au;
    // A = 2 fills bits 0..1 and B lands on bit 2, so 2 + 4 = 6; the empty items take no bit.
    QTest::newRow("empty items ignored") << ";;A[1:0]=2;;B=1;" << rep("A", 2) + rep("B", 1) << 6u;
    QTest::newRow("mixed grammars")
        << "@register=ID_SLAVE;SA[5]=0;FT[2]=3;P1=1" << rep("SA", 5) + rep("FT", 2) + rep("P1", 1)
        << 0xE0u;
    QTest::newRow("at fields")
        << "@register=W_BANK;@field=SA[5] @value=0;@field=FT[2] @value=1;"
        << rep("SA", 5) + rep("FT", 2) << 0x20u;
    QTest::newRow("at name and bit keys")
        << "@name=N[1:0] @value=3;@bit=B" << rep("N", 2) + rep("B", 1) << 3u;
    // The later @field wins: X's four bits are not created and the value goes to Y.
    QTest::newRow("at field key repeated replaces")
        << "@field=X[3:0] @field=Y @value=1" << rep("Y", 1) << 1u;
    QTest::newRow("at hex value") << "@field=H[7:0] @value=0x81" << rep("H", 8) << 0x81u;
    QTest::newRow("bracket name dropped") << "AB]C[1:0]" << rep("ABC", 2) << 0u;
}

void tst_RegisterDescription::layout()
{
    QFETCH(QString, description);
    QFETCH(QStringList, fields);
    QFETCH(uint, value);
    Register reg(description, QStringLiteral("R"));
    // A wrong width ends the test here, which keeps fields.at(i) below inside the list.
    QCOMPARE(reg.size(), int(fields.size()));
    for (int i = 0; i < reg.size(); ++i)
        QCOMPARE(reg.bitAt(i)->fieldName(), fields.at(i));
    QCOMPARE(reg.toUInt(), value);
}

// The one-bit P is given 5 and keeps only its lowest bit, 1. The $ marks it write-protected, which
// is separate from read-only: setValue() still reports success, yet the bit holds its 1.
void tst_RegisterDescription::compactTextAndProtection()
{
    Register reg(QStringLiteral("BUCK1_VTHR[8:0]#Peak Current Comparator Threshold Value;P=$0x5"),
                 QStringLiteral("R"));
    QCOMPARE(reg.bitAt(0)->text(), QStringLiteral("Peak Current Comparator Threshold Value"));
    QCOMPARE(reg.bitAt(8)->text(), reg.bitAt(0)->text());
    QCOMPARE(reg.bit(9), 1);
    QVERIFY(reg.bitAt(9)->isWriteProtected());
    QVERIFY(!reg.bitAt(9)->isReadOnly());
    QVERIFY(reg.setValue(QStringLiteral("R[P]"), 0));
    QCOMPARE(reg.bit(9), 1);
}

// A failing item makes setDescription() return false and ends the work there: fields of earlier
// items stay, later items are not added.
void tst_RegisterDescription::failingItemsStopTheDescription()
{
    {
        Register reg;
        // The colon after # makes this item unparsable. Two lines are expected, a parser warning
        // and the register's debug line, whose inner quotes come from QDebug printing a QString.
        QTest::ignoreMessage(QtWarningMsg, "ERROR parsing field B#time: 5");
        QTest::ignoreMessage(QtDebugMsg, "\"ERROR:B#time: 5\"");
        QVERIFY(!reg.setDescription(QStringLiteral("A[1:0];B#time: 5;C")));
        QCOMPARE(reg.size(), 2);
        QVERIFY(!reg.hasField(QStringLiteral("C")));
    }
    {
        Register reg;
        // An item of blanks fails, unlike a zero-length item between two semicolons, and only the
        // register's debug line is expected for it.
        QTest::ignoreMessage(QtDebugMsg, "\"ERROR:\"");
        QVERIFY(!reg.setDescription(QStringLiteral("A;   ;B")));
        QCOMPARE(reg.fieldNames(), QStringList{"A"});
    }
    {
        // "]" and "#" inside the text disappear.
        Register reg(QStringLiteral("A#x]y#z"), QStringLiteral("R"));
        QCOMPARE(reg.bitAt(0)->text(), QStringLiteral("xyz"));
    }
}

// @register sets the name and with it the object name, and succeeds without creating a bit. A lone
// @descr is stored as an attribute of the register although the call returns false, so false does
// not mean that nothing changed.
void tst_RegisterDescription::atRegisterKeys()
{
    Register named;
    QVERIFY(named.setDescription(QStringLiteral("@register=W_BANK")));
    QCOMPARE(named.name(), QStringLiteral("W_BANK"));
    QCOMPARE(named.objectName(), QStringLiteral("Register.W_BANK"));
    QVERIFY(named.isEmpty());

    Register described;
    QTest::ignoreMessage(QtDebugMsg, "\"ERROR:@descr=Bank register\"");
    QVERIFY(!described.setDescription(QStringLiteral("@descr=Bank register")));
    QCOMPARE(described.attribute(QStringLiteral("descr")), QStringLiteral("Bank register"));
}

// The position relative to @field decides the target: keys before it belong to the register, keys
// after it are set on each bit of the field, and neither side shows the other's. After a field,
// @descr becomes the bit text.
void tst_RegisterDescription::atAttributesBeforeAndAfterField()
{
    Register reg(QStringLiteral("@register=MAP @adr=7 @field=F[1:0] @ADD=3 @DATA=1 @descr=Text @flag"),
                 QString());
    QCOMPARE(reg.name(), QStringLiteral("MAP"));
    QCOMPARE(reg.attribute(QStringLiteral("adr")), QStringLiteral("7"));
    QCOMPARE(reg.attribute(QStringLiteral("ADD")), QString());
    for (int i = 0; i < 2; ++i) {
        const RegisterBit *b = reg.bitAt(i);
        QCOMPARE(b->attribute(QStringLiteral("ADD")), QStringLiteral("3"));
        QCOMPARE(b->attribute(QStringLiteral("DATA")), QStringLiteral("1"));
        QVERIFY(b->attributeNames().contains(QStringLiteral("flag")));
        QCOMPARE(b->attribute(QStringLiteral("adr")), QString());
        QCOMPARE(b->text(), QStringLiteral("Text"));
    }
}

// After @field the key marks the field's bits and is also kept as their attribute, with "1" when
// no value is given; the register itself is not marked.
void tst_RegisterDescription::atReadOnly()
{
    Register reg(QStringLiteral("@field=READ_DATA[20:0] @value=0 @readonly"), QStringLiteral("R"));
    QCOMPARE(reg.size(), 21);
    QVERIFY(!reg.isReadOnly());
    for (int i = 0; i < 21; ++i) {
        QVERIFY(reg.bitAt(i)->isReadOnly());
        QCOMPARE(reg.bitAt(i)->attribute(QStringLiteral("readonly")), QStringLiteral("1"));
    }
    // Declared read-only bits still take new values.
    QVERIFY(reg.setValue(QStringLiteral("R[READ_DATA]"), 0x12345));
    QCOMPARE(reg.toUInt(), 0x12345u);

    // Before @field the key sets the register's own flag and is not stored as an attribute. The
    // later @readonly=0 is stored on the bit but leaves it unmarked, even inside a read-only
    // register.
    Register whole(QStringLiteral("@readonly=1 @field=F[3:0] @readonly=0"), QStringLiteral("W"));
    QVERIFY(whole.isReadOnly());
    QVERIFY(!whole.attributeNames().contains(QStringLiteral("readonly")));
    QVERIFY(!whole.bitAt(0)->isReadOnly());
    QCOMPARE(whole.bitAt(0)->attribute(QStringLiteral("readonly")), QStringLiteral("0"));
}

// Unlike a compact item, an @field whose bracket text has bad syntax is still added: one bit,
// named by an underscore and its index (_3 here), with @value applied. Bounds out of range are
// refused instead, see boundsOutOfRangeAreRefused().
void tst_RegisterDescription::atFieldThatDoesNotParse()
{
    Register reg(QStringLiteral("A[2:0]"), QStringLiteral("R"));
    QTest::ignoreMessage(QtWarningMsg, "ERROR parsing field Z:1[2]");
    QVERIFY(reg.addFields(QStringLiteral("@field=Z:1[2] @value=1"), -1));
    QCOMPARE(reg.size(), 4);
    QCOMPARE(reg.bitAt(3)->fieldName(), QStringLiteral("_3"));
    QCOMPARE(reg.bit(3), 1);
}

// With flags 0 a second item of a known name is refused and the width stays 2.
void tst_RegisterDescription::sameNamesRefusedWithoutFlag()
{
    Register reg(0, QStringLiteral("R"), 0);
    QVERIFY(reg.addFields(QStringLiteral("@field=A[1:0]"), -1));
    QTest::ignoreMessage(QtWarningMsg, "Field already exist or not SameName allowed");
    QTest::ignoreMessage(QtDebugMsg, "\"ERROR:@field=A\"");
    QVERIFY(!reg.addFields(QStringLiteral("@field=A"), -1));
    QCOMPARE(reg.size(), 2);

    // The description constructor allows repeated names.
    Register same(QStringLiteral("@field=A[1:0];@field=A"), QStringLiteral("S"));
    QCOMPARE(same.size(), 3);
}

// With PositionalBits the bracket numbers are bit indexes rather than a width to append, so item
// order does not decide the place: B at 7..4, C at 3..2 and A at 1..0 give 0xA7. The width follows
// from the highest index, 7 + 1 = 8.
void tst_RegisterDescription::positionalBits()
{
    Register reg(0, QStringLiteral("P"), Register::AllowSameNames | Register::PositionalBits);
    QVERIFY(reg.addFields(QStringLiteral("B[7:4]=0xA;A[1:0]=$3;@field=C[3:2] @value=1 @X=y"), -1));
    QCOMPARE(reg.size(), 8);
    QCOMPARE(reg.value(QStringLiteral("[B]")), 0xAu);
    QCOMPARE(reg.value(QStringLiteral("[A]")), 3u);
    QVERIFY(reg.bitAt(0)->isWriteProtected());
    QCOMPARE(reg.value(QStringLiteral("[C]")), 1u);
    QCOMPARE(reg.bitAt(2)->attribute(QStringLiteral("X")), QStringLiteral("y"));
}

// A second call does not replace the first layout: B starts at bit 4, hence 0x10 + 0xF = 0x1F.
void tst_RegisterDescription::secondDescriptionAppends()
{
    Register reg(QStringLiteral("A[3:0]=15"), QStringLiteral("R"));
    QVERIFY(reg.setDescription(QStringLiteral("B[1:0]=1")));
    QCOMPARE(reg.fieldNames(), (QStringList{"A", "B"}));
    QCOMPARE(reg.toUInt(), 0x1Fu);
}

// Each item is inserted at index 0 in turn and pushes the earlier ones up, so the last item ends
// up lowest.
void tst_RegisterDescription::addFieldsAtFront()
{
    Register reg(QStringLiteral("Z[1:0]"), QStringLiteral("R"));
    QVERIFY(reg.addFields(QStringLiteral("FIRST[1:0];LAST"), 0));
    QCOMPARE(reg.bitAt(0)->fieldName(), QStringLiteral("LAST"));
    QCOMPARE(reg.bitAt(1)->fieldName(), QStringLiteral("FIRST"));
    QCOMPARE(reg.bitAt(3)->fieldName(), QStringLiteral("Z"));
}

// resize() adds bits without a field, index -1. The second A directly follows a field of that name
// and joins its index 0 instead of opening a new one; B gets 1, which is then the last index.
void tst_RegisterDescription::fieldNumbering()
{
    Register reg(0, QStringLiteral("R"), 1);
    reg.resize(2);
    QVERIFY(reg.addFields(QStringLiteral("A[1:0];A;B"), -1));
    const QList<int> expected{-1, -1, 0, 0, 0, 1};
    for (int i = 0; i < reg.size(); ++i)
        QCOMPARE(reg.bitAt(i)->fieldIndex(), expected.at(i));
    QCOMPARE(reg.lastFieldIndex(), 1);
}

// Of these two, only the register built with flags 5 hands its source text back; the one built
// from a description returns an empty string.
void tst_RegisterDescription::keepDescription()
{
    Register raw(0, QStringLiteral("R"), 5);
    QVERIFY(raw.setDescription(QStringLiteral("A[1:0]")));
    QCOMPARE(raw.description(), QStringLiteral("A[1:0]"));
    Register table(QStringLiteral("A[1:0]"), QStringLiteral("T"));
    QCOMPARE(table.description(), QString());
}

// While a description is applied changed() stays silent, and afterwards neither the register nor
// its view may be left blocked.
void tst_RegisterDescription::buildingEmitsNothing()
{
    Register reg(QStringLiteral("A[1:0]"), QStringLiteral("R"));
    // Makes a selection beforehand, so that the blocked state of the view can be checked too.
    reg.sub(QStringLiteral("A"));
    QSignalSpy changed(&reg, &Register::changed);
    QVERIFY(reg.setDescription(QStringLiteral("B;C")));
    QCOMPARE(changed.count(), 0);
    QVERIFY(!reg.signalsBlocked());
    QVERIFY(!reg.subRegister()->signalsBlocked());
    QVERIFY(reg.addField(QStringLiteral("D"), -1));   // outside a description: once
    QCOMPARE(changed.count(), 1);
}

// Refused items still list a name, because the parser has it before it meets the error;
// parserTokens() does not compare their bounds, value and flags.
void tst_RegisterDescription::parserTokens_data()
{
    QTest::addColumn<QByteArray>("item");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("lsb");
    QTest::addColumn<int>("msb");
    QTest::addColumn<uint>("value");
    QTest::addColumn<bool>("protectedBits");
    QTest::addColumn<bool>("holdsName");
    QTest::newRow("range") << QByteArray("REG01L552[8:0]") << true << QByteArray("REG01L552") << 0 << 8 << 0u << false << false;
    // Empty brackets mean the whole register and yield 10000 as upper bound, far above the highest
    // index a register can have, 4095.
    QTest::newRow("whole") << QByteArray("R[]") << true << QByteArray("R") << 0 << 10000 << 0u << false << false;
    QTest::newRow("field") << QByteArray("SPI_MAPL574[BUCK1_IAVG]") << true << QByteArray("SPI_MAPL574") << 0 << 0 << 0u << false << true;
    // Blanks and a plus sign around the bounds are accepted: 3 and +1 give msb 3 and lsb 1.
    QTest::newRow("value") << QByteArray("X[ 3 : +1 ]=$0x1f#t") << true << QByteArray("X") << 1 << 3 << 0x1Fu << true << false;
    // 4096 has to pass the parser because W[4096] is a valid width; whether it fits as an index is
    // left to the register. -0 counts as 0, not as a negative bound.
    QTest::newRow("widest") << QByteArray("W[4096:-0]") << true << QByteArray("W") << 0 << 4096 << 0u << false << false;
    QTest::newRow("negative bound") << QByteArray("A[-1]") << false << QByteArray("A") << 0 << 0 << 0u << false << false;
    QTest::newRow("bound above the widest") << QByteArray("A[0:4097]") << false << QByteArray("A") << 0 << 0 << 0u << false << false;
    // Text that is not a number gives value 0 and does not make the item invalid.
    QTest::newRow("not a number") << QByteArray("X=abc") << true << QByteArray("X") << 0 << 0 << 0u << false << false;
    QTest::newRow("bracket after colon") << QByteArray("A:1[2]") << false << QByteArray("A") << 0 << 0 << 0u << false << false;
    QTest::newRow("equals after text") << QByteArray("A#a=b") << false << QByteArray("A") << 0 << 0 << 0u << false << false;
}

void tst_RegisterDescription::parserTokens()
{
    QFETCH(QByteArray, item);
    QFETCH(bool, valid);
    QFETCH(QByteArray, name);
    QFETCH(int, lsb);
    QFETCH(int, msb);
    QFETCH(uint, value);
    QFETCH(bool, protectedBits);
    QFETCH(bool, holdsName);
    FieldParser parser;
    if (!valid)
        QTest::ignoreMessage(QtWarningMsg, QByteArray("ERROR parsing field " + item).constData());
    QCOMPARE(parser.reset(item.constData()), valid);
    QCOMPARE(parser.isValid(), valid);
    QCOMPARE(QByteArray(parser.name()), name);
    if (!valid)
        return;
    QCOMPARE(parser.lsb(), lsb);
    QCOMPARE(parser.msb(), msb);
    QCOMPARE(parser.value(), value);
    QCOMPARE(parser.isWriteProtected(), protectedBits);
    QCOMPARE(parser.bracketHoldsName(), holdsName);
}

// An item longer than the parser can hold is refused whole, with a warning that quotes it uncut,
// and the same register then accepts a shorter one.
void tst_RegisterDescription::overlongItemIsRefused()
{
    // Cutting would lose the bracket and turn the item into a 10001-bit field.
    const QByteArray item = "N" + QByteArray(3000, 'x') + "[3:0]=5#t";
    const QByteArray warning = "ERROR parsing field " + item;
    FieldParser parser;
    QTest::ignoreMessage(QtWarningMsg, warning.constData());
    QVERIFY(!parser.reset(item.constData()));
    Register reg;
    // An announced message is used up by one log line, so the same warning is announced again for
    // the register.
    QTest::ignoreMessage(QtWarningMsg, warning.constData());
    QTest::ignoreMessage(QtDebugMsg, QByteArray("\"ERROR:" + item + "\"").constData());
    QVERIFY(!reg.setDescription(QString::fromLatin1(item)));
    QCOMPARE(reg.size(), 0);

    // An item just inside the buffer still works.
    const QByteArray fits = "N" + QByteArray(900, 'x') + "[3:0]=5";
    QVERIFY(reg.setDescription(QString::fromLatin1(fits)));
    QCOMPARE(reg.size(), 4);
}

// Every bit with its field, value and protection, the register's name and
// attributes: what a refused item must leave as it was.
static QStringList registerState(const Register &reg)
{
    QStringList state{reg.name(), reg.attributeNames().join(u',')};
    for (int i = 0; i < reg.size(); ++i) {
        const RegisterBit *b = reg.bitAt(i);
        // One entry per bit: name=value, a $ if protected, then the field index. Comparing the
        // lists therefore also catches a bit that was moved, added or lost.
        state << QStringLiteral("%1=%2%3 %4")
                     .arg(b->fieldName())
                     .arg(int(b->value()))
                     .arg(b->isWriteProtected() ? QStringLiteral("$") : QString())
                     .arg(b->fieldIndex());
    }
    return state;
}

// Item -> flags of the register, and the text the warning names (the bracket
// text of an "@" field, else the item).
void tst_RegisterDescription::boundsOutOfRangeAreRefused_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("flags");
    QTest::addColumn<QString>("warned");

    const int appending = Register::AllowSameNames;
    const int positional = Register::AllowSameNames | Register::PositionalBits;
    // The register under test already has 5 bits and can hold 4096. A[4092:0] would append 4093,
    // 4098 in all, but fits at its own indexes; A[4096:4096] is a single bit whose index is past
    // 4095. 4294967296 is 2^32 and would become 0 if cut to 32 bits, and a width of 2147483647 + 1
    // overflows an int. The @field rows warn with the bracket text when the bounds themselves
    // fail, and with the whole item when only the register's limit is exceeded.
    const struct {
        const char *tag;
        const char *item;
        const char *warned;   // nullptr: the item itself
        bool appendingOnly = false;   // a positional register places it at its bits
    } items[] = {
        { "huge width", "NAME[2147483647]", nullptr },
        { "slow width", "NAME[11111111]", nullptr },
        { "just above the widest", "NAME[4097]", nullptr },
        { "range overflowing int", "A[2147483647:0]", nullptr },
        { "negative and huge", "A[-2147483647:2147483647]", nullptr },
        { "negative bit", "A[-1]=1", nullptr },
        { "inverted, negative low", "A[3:-1]", nullptr },
        { "inverted, huge low", "A[0:4294967296]", nullptr },
        { "more digits than 64 bits", "A[99999999999999999999999:0]", nullptr },
        { "one bit past the widest", "A[4096:0]", nullptr },
        { "whole register", "A[]", nullptr },
        { "grows past the widest", "A[4092:0]", nullptr, true },
        { "last bit past the widest", "A[4096:4096]", nullptr },
        { "at field huge", "@field=A[2147483647:0] @value=1", "A[2147483647:0]" },
        { "at field negative", "@field=A[-5] @X=y", "A[-5]" },
        { "at field past the widest", "@field=A[4096:2]", nullptr },
    };
    for (const auto &row : items) {
        const QString item = QString::fromLatin1(row.item);
        const QString warned = row.warned ? QString::fromLatin1(row.warned) : item;
        QTest::addRow("%s", row.tag) << item << appending << warned;
        if (!row.appendingOnly)
            QTest::addRow("%s, positional", row.tag) << item << positional << warned;
    }
}

void tst_RegisterDescription::boundsOutOfRangeAreRefused()
{
    QFETCH(QString, item);
    QFETCH(int, flags);
    QFETCH(QString, warned);

    Register reg(0, QStringLiteral("R"), flags);
    // Gives a refused item something to damage: a name, an attribute, a protected field and a
    // plain one.
    QVERIFY(reg.setDescription(QStringLiteral("@descr=d @register=R;KEEP[3:0]=$0xA;B=1")));
    const QStringList before = registerState(reg);

    const QByteArray item1 = item.toLatin1();
    QTest::ignoreMessage(QtWarningMsg, ("ERROR parsing field " + warned.toLatin1()).constData());
    QTest::ignoreMessage(QtDebugMsg, ("\"ERROR:" + item1 + "\"").constData());
    // AFTER would fit, so it would show up in the state if work went on past the refused item.
    QVERIFY(!reg.setDescription(item + QStringLiteral(";AFTER")));
    QCOMPARE(registerState(reg), before);
}

// Registers of MaxBits bits build; one bit more is refused.
void tst_RegisterDescription::widestRegister()
{
    Register counted(QStringLiteral("W[4096]"), QStringLiteral("C"));
    QCOMPARE(counted.size(), Register::MaxBits);

    // 4095 bits plus one reach the limit of 4096 exactly.
    Register ranged(QStringLiteral("LOW[4094:0];TOP"), QStringLiteral("R"));
    QCOMPARE(ranged.size(), Register::MaxBits);
    QTest::ignoreMessage(QtWarningMsg, "ERROR parsing field MORE");
    QTest::ignoreMessage(QtDebugMsg, "\"ERROR:MORE\"");
    // The insertion at the front must be refused before any bit moves, which is why bit 0 is
    // checked afterwards.
    QVERIFY(!ranged.addField(QStringLiteral("MORE"), 0));
    QCOMPARE(ranged.size(), Register::MaxBits);
    QCOMPARE(ranged.bitAt(0)->fieldName(), QStringLiteral("LOW"));

    // Here a single number is an index, not a width as in W[4096] above: TOP[4095] is one bit and
    // stretches the register to 4096.
    Register placed(0, QStringLiteral("P"), Register::AllowSameNames | Register::PositionalBits);
    QVERIFY(placed.setDescription(QStringLiteral("TOP[4095]=1;@field=NEXT[4094] @value=1")));
    QCOMPARE(placed.size(), Register::MaxBits);
    QCOMPARE(placed.bit(Register::MaxBits - 1), 1);
    QCOMPARE(placed.bitAt(Register::MaxBits - 2)->fieldName(), QStringLiteral("NEXT"));
}

void tst_RegisterDescription::keyValueSplit_data()
{
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("plain") << "field=SA[5] " << "field" << "SA[5]";
    QTest::newRow("key alone") << " readonly " << "readonly" << "";
    // Only the first = splits; later ones stay in the value.
    QTest::newRow("value keeps =") << "descr=a=b" << "descr" << "a=b";
    // The key is the word directly before the =, so x is dropped.
    QTest::newRow("later word run") << "x y=1" << "y" << "1";
    // Without a word in front of the =, the trimmed text as a whole becomes the key and the value
    // stays empty.
    QTest::newRow("no word before =") << " =3" << "=3" << "";
}

void tst_RegisterDescription::keyValueSplit()
{
    QFETCH(QString, part);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QString k;
    QString v;
    FieldParser::splitKeyValue(part, &k, &v);
    QCOMPARE(k, key);
    QCOMPARE(v, value);
}

QTEST_GUILESS_MAIN(tst_RegisterDescription)
#include "tst_registerdescription.moc"
