// Variable: limits, read-only, update modes, typed text, descriptions and the
// translation table.
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <limits>

#include "model/TrTable.h"
#include "model/Variable.h"
#include "tests/model/UpdateReceiver.h"

// Pins down the behaviour of Variable and TrTable from outside, through public calls and the
// update signals that QSignalSpy records. Qt Test runs the private slots one after another and
// shares one object between them, but that object has no fields, so each test builds its own
// variables and none depends on order. Rules that span many inputs live in data tables whose rows
// feed one test body, while the other tests walk a single variable through a sequence in which
// each step relies on the state left by the one before. Types appear in the tables as plain
// numbers: 0 unset, 1 integer, 2 real, 3 string.
class tst_Variable : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a test with its table by name: the function with the _data suffix runs first,
    // then the test runs once per row. Rename both together, or QFETCH finds no data.
    void setValueRules_data();
    void setValueRules();
    void readOnlyRefusesEveryOverload();
    void textValues();
    void firstSetValueFixesType();
    void typedText_data();
    void typedText();
    void fromTypedText_data();
    void fromTypedText();
    void typedTextRoundTrip_data();
    void typedTextRoundTrip();
    void description_data();
    void description();
    void descriptionTypeOrder();
    void copyTakesValueNotIdentity();
    void directAssignmentAndOperators();
    void trTable();
    void trTableParse();
    void connectUpdates();
    void resetKeepsCaptionTextAttributes();
    void wholeValue_data();
    void wholeValue();
};

// Limits 1..60000; a write of each value under each update mode.
void tst_Variable::setValueRules_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<int>("updateSets");

    // stored is the result expected from setValue; differs tells an accepted change from an
    // accepted repeat, and only mode 2 cares about the difference.
    struct Case { const char *what; double value; bool stored; bool differs; };
    const Case cases[] = {
        {"minimum", 1, true, true},       {"maximum", 60000, true, true},
        {"same value", 1000, true, false}, {"below", 0, false, false},
        {"above", 60001, false, false},    {"NaN", std::nan(""), false, false},
    };
    for (int mode : {0, 1, 2, 3}) {
        for (const Case &c : cases) {
            // Modes 0 and 3 keep this zero: they store values by the same rules but emit no set
            // signal.
            int sets = 0;
            if (mode == 1)
                sets = 1;   // every call, also a refused one
            else if (mode == 2)
                sets = c.stored && c.differs ? 1 : 0;
            // Mode and case together keep the row names unique, as in "mode 2 same value", so a
            // failure names the exact combination.
            QTest::addRow("mode %d %s", mode, c.what) << mode << c.value << c.stored << sets;
        }
    }
}

void tst_Variable::setValueRules()
{
    QFETCH(int, mode);
    QFETCH(double, value);
    QFETCH(bool, stored);
    QFETCH(int, updateSets);
    // The starting value 1000 is what the "same value" row writes again and what must survive each
    // refused write.
    Variable var(QStringLiteral("@variable=FREQ1L574@value=1000@min=1 @max=60000"));
    QCOMPARE(var.name(), QStringLiteral("FREQ1L574"));
    QCOMPARE(var.minimum(), 1.0);
    QCOMPARE(var.maximum(), 60000.0);
    var.setUpdateMode(mode);
    // The spy is attached after construction and mode setting, so it counts only what the single
    // setValue call emits.
    QSignalSpy sets(&var, &Variable::signal_updateSet);
    QCOMPARE(var.setValue(value), stored);
    QCOMPARE(var.value(), stored ? value : 1000.0);
    QCOMPARE(sets.count(), updateSets);
    // The signal carries the variable's name. With no signal recorded the loop simply has nothing
    // to check.
    for (const QList<QVariant> &args : sets)
        QCOMPARE(args.at(0).toString(), QStringLiteral("FREQ1L574"));
}

void tst_Variable::readOnlyRefusesEveryOverload()
{
    Variable var(QStringLiteral("@variable=X@value=5@readonly"));
    QVERIFY(var.isReadOnly());
    var.setUpdateMode(Variable::UpdateAlways);
    QSignalSpy sets(&var, &Variable::signal_updateSet);
    QVERIFY(!var.setValue(6.0));
    QVERIFY(!var.setValue(6));
    QVERIFY(!var.setValue(QByteArray("six")));
    QCOMPARE(var.value(), 5.0);
    QCOMPARE(var.text(), QByteArray());
    // One signal for each of the double, int and text overloads: UpdateAlways announces a call
    // even when the value is refused.
    QCOMPARE(sets.count(), 3);

    var = 7.0;   // direct assignment bypasses the rules
    QCOMPARE(var.value(), 7.0);
}

void tst_Variable::textValues()
{
    // No update mode is set here, so the counts below also show that a new variable starts in mode
    // 2.
    Variable var;
    var.setName(QStringLiteral("T"));
    QSignalSpy sets(&var, &Variable::signal_updateSet);
    QVERIFY(var.setValue(QByteArray("abc")));
    QCOMPARE(var.type(), int(Variable::String));
    QCOMPARE(sets.count(), 1);
    QVERIFY(var.setValue(QByteArray("abc")));   // unchanged: mode 2 stays quiet
    QCOMPARE(sets.count(), 1);
    var.setRange(0, 1);                          // texts are not range-checked
    QVERIFY(var.setValue(QByteArray("zzzz")));
    QCOMPARE(var.text(), QByteArray("zzzz"));
    QCOMPARE(sets.count(), 2);
}

void tst_Variable::firstSetValueFixesType()
{
    Variable var;
    QVERIFY(var.isUnset());
    var.setRange(0, 10);
    // The write is refused as 20 is above 10, yet the int overload has already settled the type as
    // integer.
    QVERIFY(!var.setValue(20));
    QCOMPARE(var.type(), int(Variable::Integer));
    // A later double is accepted but does not change the type, and the typed text drops the
    // fraction: 2.5 gives "i2".
    QVERIFY(var.setValue(2.5));
    QCOMPARE(var.type(), int(Variable::Integer));
    QCOMPARE(Variable::toTypedText(var), QStringLiteral("i2"));

    Variable real;
    QVERIFY(real.setValue(1.5));
    QCOMPARE(real.type(), int(Variable::Real));
}

void tst_Variable::typedText_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("value");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("typed");
    QTest::newRow("integer") << 1 << 1000.0 << QByteArray() << "i1000";
    QTest::newRow("integer negative") << 1 << -3.0 << QByteArray() << "i-3";
    QTest::newRow("integer truncates") << 1 << 2.9 << QByteArray() << "i2";
    QTest::newRow("integer truncates toward zero") << 1 << -2.9 << QByteArray() << "i-2";
    // 1e12 does not fit an int, so the text holds the largest 32-bit value instead of a wrapped
    // number.
    QTest::newRow("integer beyond 32 bits clamps") << 1 << 1e12 << QByteArray() << "i2147483647";
    QTest::newRow("real") << 2 << 1000.0 << QByteArray() << "f1.000000E+03";
    QTest::newRow("real negative") << 2 << -0.25 << QByteArray() << "f-2.500000E-01";
    QTest::newRow("real zero") << 2 << 0.0 << QByteArray() << "f0.000000E+00";
    QTest::newRow("string") << 3 << 0.0 << QByteArray("ON") << "sON";
    // The explicit length 5 is needed to get the zero byte and "cd" into the array; without it the
    // array would end at "ab" and the row would prove nothing.
    QTest::newRow("string to first zero") << 3 << 0.0 << QByteArray("ab\0cd", 5) << "sab";
    // The value 4 is ignored: without a type there is no letter to write, so the whole text is
    // empty.
    QTest::newRow("unset") << 0 << 4.0 << QByteArray() << "";
}

void tst_Variable::typedText()
{
    QFETCH(int, type);
    QFETCH(double, value);
    QFETCH(QByteArray, text);
    QFETCH(QString, typed);
    Variable var;
    // The type must be set before the assignment, because direct assignment keeps the type and
    // ignores a value of the wrong kind.
    var.setType(type);
    if (type == Variable::String)
        var = text;
    else
        var = value;
    QCOMPARE(Variable::toTypedText(var), typed);
}

void tst_Variable::fromTypedText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("value");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("empty") << "" << 0 << 0.0 << QByteArray();
    // A letter with nothing after it leaves the variable unset, whereas "ixyz" below has a body,
    // so it becomes an integer with value 0.
    QTest::newRow("letter only") << "i" << 0 << 0.0 << QByteArray();
    QTest::newRow("unknown letter") << "x12" << 0 << 0.0 << QByteArray();
    QTest::newRow("integer") << "i-42" << 1 << -42.0 << QByteArray();
    QTest::newRow("integer not a number") << "ixyz" << 1 << 0.0 << QByteArray();
    QTest::newRow("real") << "f1.5E+02" << 2 << 150.0 << QByteArray();
    // Only the first letter is the type mark; the "i" that follows belongs to the text.
    QTest::newRow("string") << "sinks" << 3 << 0.0 << QByteArray("inks");
}

void tst_Variable::fromTypedText()
{
    QFETCH(QString, typed);
    QFETCH(int, type);
    QFETCH(double, value);
    QFETCH(QByteArray, text);
    const Variable var = Variable::fromTypedText(typed);
    QCOMPARE(var.type(), type);
    QCOMPARE(var.value(), value);
    QCOMPARE(var.text(), text);
}

// The way back gives a normal form, not always the input: "i07" returns as "i7", and a real comes
// back with six decimals and an exponent, so 1.23456789 is rounded to 1.234568E+00.
void tst_Variable::typedTextRoundTrip_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("back");
    QTest::newRow("i") << "i123456" << "i123456";
    QTest::newRow("i leading zero") << "i07" << "i7";
    QTest::newRow("f") << "f3.141593E+00" << "f3.141593E+00";
    QTest::newRow("f normalised") << "f1" << "f1.000000E+00";
    QTest::newRow("f seven digits") << "f1.23456789" << "f1.234568E+00";
    QTest::newRow("s") << "shello world" << "shello world";
    // The bytes c3 a9 are é in UTF-8. A hex escape runs on through following hex digits, so the
    // letter after it must not be 0-9 or a-f; "t" is fine.
    QTest::newRow("s latin1") << QString::fromUtf8("s\xc3\xa9t\xc3\xa9") << QString::fromUtf8("s\xc3\xa9t\xc3\xa9");
}

void tst_Variable::typedTextRoundTrip()
{
    QFETCH(QString, typed);
    QFETCH(QString, back);
    QCOMPARE(Variable::toTypedText(Variable::fromTypedText(typed)), back);
}

void tst_Variable::description_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("value");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("readOnly");
    // A description without type or value gives a real variable with value 0. Only the bare word
    // sets read-only; "=0" and "=yes" both leave it writable.
    QTest::newRow("readonly alone") << "@variable=X@readonly" << "X" << 2 << 0.0 << QByteArray() << true;
    QTest::newRow("readonly=0") << "@variable=X@readonly=0" << "X" << 2 << 0.0 << QByteArray() << false;
    QTest::newRow("readonly=yes") << "@variable=X@readonly=yes" << "X" << 2 << 0.0 << QByteArray() << false;
    // A value that does not read as a number turns the variable into a string and leaves the
    // number at 0.
    QTest::newRow("text value") << "@variable=X@value=abc" << "X" << 3 << 0.0 << QByteArray("abc") << false;
    QTest::newRow("real value") << "@variable=X@value=1e3" << "X" << 2 << 1000.0 << QByteArray() << false;
    QTest::newRow("name key") << "@name=Y" << "Y" << 2 << 0.0 << QByteArray() << false;
    // The numeric value makes the variable real, then the later type key turns it into an integer
    // and keeps the 1.
    QTest::newRow("type last") << "@variable=SA@value=1@min=-1 @max=31@type=integer" << "SA" << 1 << 1.0
                               << QByteArray() << false;
    QTest::newRow("type bit") << "@type=bit" << "" << 1 << 0.0 << QByteArray() << false;
    QTest::newRow("type array") << "@type=array" << "" << 3 << 0.0 << QByteArray() << false;
    QTest::newRow("unknown type word") << "@type=word" << "" << 0 << 0.0 << QByteArray() << false;
}

void tst_Variable::description()
{
    QFETCH(QString, description);
    QFETCH(QString, name);
    QFETCH(int, type);
    QFETCH(double, value);
    QFETCH(QByteArray, text);
    QFETCH(bool, readOnly);
    Variable var(description);
    QCOMPARE(var.name(), name);
    QCOMPARE(var.type(), type);
    QCOMPARE(var.value(), value);
    QCOMPARE(var.text(), text);
    QCOMPARE(var.isReadOnly(), readOnly);
}

void tst_Variable::descriptionTypeOrder()
{
    // Keys act from left to right, so value=1 after type=integer makes the variable real again.
    // The type has to follow the value to last.
    Variable first(QStringLiteral("@variable=SA@type=integer@value=1@min=-1 @max=31"));
    QCOMPARE(first.type(), int(Variable::Real));
    QCOMPARE(first.minimum(), -1.0);
    QCOMPARE(first.maximum(), 31.0);

    // A repeated attribute takes the last text, so unit ends as "A". The descr key feeds the
    // caption and is not listed as an attribute, and a minimum that is no number reads as 0.
    Variable attrs(QStringLiteral("@variable=X@unit=mA@descr=Output current@unit=A@min=abc"));
    QCOMPARE(attrs.attribute(QStringLiteral("unit")), QStringLiteral("A"));
    QCOMPARE(attrs.caption(), QStringLiteral("Output current"));
    QCOMPARE(attrs.minimum(), 0.0);
    QCOMPARE(attrs.attributeNames(), QStringList{"unit"});

    // The first table wins: had the second replaced it, the value 1 would have no key.
    Variable twoTables(QStringLiteral("@variable=M@type=integer@tr=sOFF::i0;sON::i1@tr=sA::i0"));
    QVERIFY(twoTables.hasTrTable());
    twoTables = 1;
    QCOMPARE(twoTables.trKeyText(), QStringLiteral("ON"));
}

void tst_Variable::copyTakesValueNotIdentity()
{
    Variable var(QStringLiteral("@variable=N@descr=Cap@type=integer@min=2 @max=9@readonly@tr=sA::i3@k=v"));
    // Direct assignment gets past the read-only flag set by the description.
    var = 5;
    var.setUpdateMode(Variable::UpdateAlways);
    Variable copy(var);
    QCOMPARE(copy.name(), QString());
    QVERIFY(!copy.hasTrTable());
    QVERIFY(copy.attributeNames().isEmpty());
    QCOMPARE(copy.caption(), QStringLiteral("Cap"));
    QCOMPARE(copy.value(), 5.0);
    QCOMPARE(copy.minimum(), 2.0);
    QCOMPARE(copy.maximum(), 9.0);
    QCOMPARE(copy.type(), int(Variable::Integer));
    QVERIFY(copy.isReadOnly());
    // Update mode 2 in the copy: an accepted change emits, a same value not.
    copy.setReadOnly(false);
    QSignalSpy sets(&copy, &Variable::signal_updateSet);
    // The limits and type came along but UpdateAlways did not; with it, this repeat of 5 would
    // emit once.
    QVERIFY(copy.setValue(5.0));
    QCOMPARE(sets.count(), 0);

    // Appending copies the element, so holding variables in a list relies on the copy rules above,
    // including the lost name.
    QList<Variable> list;
    list.append(var);
    QCOMPARE(list.first().value(), 5.0);
}

void tst_Variable::directAssignmentAndOperators()
{
    Variable text;
    text.setType(Variable::String);
    // A number assigned to a string variable is dropped, just as a text assigned to a number is
    // below.
    text = 3.0;
    QCOMPARE(text.value(), 0.0);
    text = QByteArray("t");
    QCOMPARE(text.text(), QByteArray("t"));

    Variable number(10, QStringLiteral("N"), QStringLiteral("c"), 0, 20);
    QCOMPARE(number.type(), int(Variable::Integer));
    number = QByteArray("ignored");
    QCOMPARE(number.text(), QByteArray());
    // Unlike plain assignment, the compound operators respect the limits, here 0 to 20.
    number += 5;
    QCOMPARE(number.value(), 15.0);
    number += 10;   // 25 is above the limit: refused
    QCOMPARE(number.value(), 15.0);
    // 15 - 5 = 10, then 10 * 2 = 20, which is accepted because the limit itself is allowed, then
    // 20 / 4 = 5.
    number -= 5;
    number *= 2;
    number /= 4;
    QCOMPARE(number.value(), 5.0);
    Variable other(2.0, QStringLiteral("O"), QString(), 0, 100);
    number += other;
    QVERIFY(number == 7.0);
    QVERIFY(number != other);
    QVERIFY(number > 6.5);
    QVERIFY(number < 7.5);

    Variable constructed(99.0, QStringLiteral("R"), QString(), 0, 1);   // not checked
    QCOMPARE(constructed.value(), 99.0);
    // An unlimited variable starts at lowest(), the most negative double; min() would be the
    // smallest positive one.
    QCOMPARE(Variable().minimum(), std::numeric_limits<double>::lowest());
}

void tst_Variable::trTable()
{
    // Each entry pairs a key on the left with a value on the right, both as typed text: "ON"
    // stands for integer 1.
    Variable var(QStringLiteral("@variable=MODE@type=integer@tr=sOFF::i0;sON::i1"));
    QCOMPARE(var.type(), int(Variable::Integer));
    QVERIFY(var.setByTrKey(QStringLiteral("ON")));
    QCOMPARE(var.value(), 1.0);
    QCOMPARE(var.trKeyText(), QStringLiteral("ON"));
    // The table has no entry for 2, which gives an empty key and no error.
    var = 2;
    QCOMPARE(var.trKeyText(), QString());
    var = 0;
    QCOMPARE(var.trKey().text(), QByteArray("OFF"));
    QCOMPARE(var.trKey().name(), QString());

    // An unknown key stores 0 and still succeeds.
    var = 1;
    QVERIFY(var.setByTrKey(QByteArray("MAYBE")));
    QCOMPARE(var.value(), 0.0);

    // A real-typed variable still takes keys, but finds no key for its value.
    Variable real(QStringLiteral("@variable=R@tr=sOFF::i0;sON::i1"));
    QCOMPARE(real.type(), int(Variable::Real));
    QVERIFY(real.setByTrKey(QStringLiteral("ON")));
    QCOMPARE(real.value(), 1.0);
    QVERIFY(real.trKey().isUnset());
    // The lookup by value matches the type as well as the number, so a real 1.0 is found as f1 but
    // not as i1.
    Variable realTable(QStringLiteral("@variable=R@tr=sON::f1"));
    realTable = 1.0;
    QCOMPARE(realTable.trKeyText(), QStringLiteral("ON"));

    // Without a table the call fails and leaves the variable unset, unlike a refused setValue,
    // which still fixes the type.
    Variable none;
    QVERIFY(!none.setByTrKey(QStringLiteral("ON")));
    QCOMPARE(none.value(), 0.0);
    QVERIFY(none.isUnset());
    QCOMPARE(none.trKeyText(), QString());
}

void tst_Variable::trTableParse()
{
    // A leading "=" names another table. This one holds no entries of its own, so translating
    // gives an unset variable.
    TrTable ref(QStringLiteral("=OTHER"));
    QCOMPARE(ref.ref(), QStringLiteral("OTHER"));
    QVERIFY(ref.translate(1, Variable::fromTypedText(QStringLiteral("sA"))).isUnset());

    // No entry here is usable: the first has three fields, the second starts with a space instead
    // of a type letter, and the third has the unknown letter x.
    TrTable bad(QStringLiteral("i1::i2::i3; i1::sON;x::i1"));
    QVERIFY(bad.entries(0).isEmpty());

    // The empty entry between the semicolons is skipped. The repeated key ON is listed once on the
    // left while both its values stay on the right, and the later one wins when translating,
    // giving 2.
    TrTable table(QStringLiteral("sOFF::i07;;sON::i1;sON::i2"));
    QStringList left = table.entries(0);
    // Sorting keeps the test independent of the order in which the table returns its entries.
    left.sort();
    QCOMPARE(left, (QStringList{"OFF", "ON"}));
    QStringList right = table.entries(1);
    right.sort();
    QCOMPARE(right, (QStringList{"1", "2", "7"}));
    // The first argument picks the side of the result: 1 goes from key to value, 0 from value to
    // key.
    QCOMPARE(table.translate(1, Variable::fromTypedText(QStringLiteral("sON"))).value(), 2.0);
    QCOMPARE(table.translate(0, Variable::fromTypedText(QStringLiteral("i7"))).text(), QByteArray("OFF"));
}

void tst_Variable::connectUpdates()
{
    Variable var(QStringLiteral("@variable=V@min=0 @max=10"));
    UpdateReceiver receiver;
    // SLOT() passes the slots as text, so a wrong name or signature shows only at run time, as a
    // false result here.
    QVERIFY(var.connectUpdates(&receiver, SLOT(slot_updateSet(QString)),
                               SLOT(slot_updateGet(QString))));
    QVERIFY(var.setValue(3.0));
    QCOMPARE(receiver.sets, QStringList{"V"});
    // Emitting by hand checks the wiring of the get signal alone, apart from whatever would
    // normally raise it.
    emit var.signal_updateGet(var.name());
    QCOMPARE(receiver.gets, QStringList{"V"});
}

void tst_Variable::resetKeepsCaptionTextAttributes()
{
    Variable var(QStringLiteral("@variable=X@descr=Cap@value=txt@min=1 @max=2@readonly@tr=sA::i1@u=v"));
    var.setUpdateMode(Variable::UpdateAlways);
    var.reset();
    QCOMPARE(var.name(), QString());
    QVERIFY(var.isUnset());
    QVERIFY(!var.isReadOnly());
    QVERIFY(!var.hasTrTable());
    QCOMPARE(var.minimum(), std::numeric_limits<double>::lowest());
    QCOMPARE(var.caption(), QStringLiteral("Cap"));
    // The text survives although the type is unset again.
    QCOMPARE(var.text(), QByteArray("txt"));
    QCOMPARE(var.attribute(QStringLiteral("u")), QStringLiteral("v"));
    QSignalSpy sets(&var, &Variable::signal_updateSet);
    QVERIFY(var.setValue(1.0));
    QVERIFY(var.setValue(1.0));
    // Had UpdateAlways outlived the reset, the repeated write would have made this 2.
    QCOMPARE(sets.count(), 1);   // back to mode 2
}

void tst_Variable::wholeValue_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("whole");
    QTest::newRow("whole") << 31.0 << 31;
    QTest::newRow("fraction dropped") << 3.7 << 3;
    QTest::newRow("negative toward zero") << -2.5 << -2;
    // Values with no whole part to give, NaN and infinity, are reported as -1.
    QTest::newRow("not a number") << std::nan("") << -1;
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << -1;
}

void tst_Variable::wholeValue()
{
    QFETCH(double, value);
    QFETCH(int, whole);
    // The value has to go in through the constructor, since setValue would refuse NaN and
    // infinity.
    const Variable variable(value, QStringLiteral("W"), QString(), -100, 100);   // not checked
    QCOMPARE(variable.wholeValue(), whole);
}

// Starts the tests with a QCoreApplication only, so no display is needed. The .moc include below
// supplies the meta-object code for a Q_OBJECT class defined in a .cpp file.
QTEST_GUILESS_MAIN(tst_Variable)
#include "tst_variable.moc"
