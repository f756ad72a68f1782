// Property map parsing and readings; the two generic CRCs.
#include "controls/Checksum.h"
#include "controls/PropertyMap.h"

#include <QTest>

// Checks how key/value text is split into a map, how a single value is read as a number, flag,
// bytes or string, and what two CRC functions return for known input. Qt Test runs each test once
// per row of the function of the same name ending in _data, and QTEST compares a result with the
// named column of that row. Looking a key up also makes its value the map's current one, so the
// lookup tests depend on the order of their statements.
class TestPropertyMap : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void lookUpChainsTheCurrentValue();
    void toInt_data();
    void toInt();
    void toBool_data();
    void toBool();
    void toByteArrayDropsBlanks();
    void typedGet();
    void crc8CheckValue();
    void crc16MatchesXmodem();
};

using Items = QMap<QString, QString>;

void TestPropertyMap::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    QTest::addColumn<Items>("items");
    QTest::newRow("switch look") << "type=[/-3],mirrorX=0, mirrorY=1" << 3
                                 << Items{{"type", "[/-3]"}, {"mirrorX", "0"}, {"mirrorY", "1"}};
    // The piece a=b=c splits into three parts, not two, so it is dropped and uncounted; only d=e
    // is left, giving 1.
    QTest::newRow("two separators skipped") << "a=b=c,d=e" << 1 << Items{{"d", "e"}};
    QTest::newRow("empty value") << "a=" << 1 << Items{{"a", ""}};
    QTest::newRow("empty key") << "=b" << 1 << Items{{"", "b"}};
    QTest::newRow("empty text") << "" << 0 << Items{};
    QTest::newRow("separators only") << ",,," << 0 << Items{};
    QTest::newRow("no key/value separator") << "abc" << 0 << Items{};
    // The return value counts pairs read, not keys kept: both pairs count, but the later one
    // overwrites the first, leaving one key holding 2.
    QTest::newRow("repeated key") << "k=1,k=2" << 2 << Items{{"k", "2"}};
    QTest::newRow("trimmed") << "  a = 1 ,  b=2  " << 2 << Items{{"a", "1"}, {"b", "2"}};
}

void TestPropertyMap::parse()
{
    QFETCH(QString, text);
    QFETCH(Items, items);
    PropertyMap map(QString(), ",", "=");
    QTEST(map.parse(text), "count");
    // QMap lists its keys in ascending order, so the parsed map must give them in that order too.
    QCOMPARE(map.keys(), items.keys());
    for (auto it = items.cbegin(); it != items.cend(); ++it)
        QCOMPARE(map[it.key()].text(), it.value());
}

void TestPropertyMap::lookUpChainsTheCurrentValue()
{
    PropertyMap map("type=[/-3],mirrorX=0", ",", "=");
    QCOMPARE(map.text(), QString("type=[/-3],mirrorX=0"));
    // A missing key leaves the current value alone, which is still the whole text here; after the
    // lookup of type below, the same missing key reads as [/-3].
    QCOMPARE(map["angle"].text(), QString("type=[/-3],mirrorX=0"));
    QCOMPARE(map["angle"].toDouble(), 0.0);
    QCOMPARE(map["type"].text(), QString("[/-3]"));
    QCOMPARE(map["angle"].text(), QString("[/-3]"));
    QVERIFY(!map["angle"].toBool());
    // Since a missing key still yields text, contains is what tells absent from present.
    QVERIFY(!map.contains("angle"));

    PropertyMap cased("mirrorx=1", ",", "=");
    QVERIFY(!cased.contains("mirrorX"));
    QCOMPARE(PropertyMap("angle=90.5", ",", "=")["angle"].toDouble(), 90.5);
}

void TestPropertyMap::toInt_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("base");
    QTest::addColumn<int>("result");
    // The 0x prefix overrides the base of 10 passed in: 1 * 16 + 15 = 31.
    QTest::newRow("hex") << "0x1F" << 10 << 31;
    QTest::newRow("binary") << "0b101" << 10 << 5;
    QTest::newRow("upper X is no prefix") << "0X1F" << 10 << 0;
    QTest::newRow("empty") << "" << 10 << 0;
    QTest::newRow("decimal") << "-42" << 10 << -42;
    QTest::newRow("given base") << "ff" << 16 << 255;
    // The whole text must be a number; leading digits alone are not taken, and failure gives 0.
    QTest::newRow("not a number") << "12abc" << 10 << 0;
}

void TestPropertyMap::toInt()
{
    QFETCH(QString, value);
    QFETCH(int, base);
    QTEST(Property(value).toInt(base), "result");
}

void TestPropertyMap::toBool_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("result");
    QTest::newRow("1") << "1" << true;
    QTest::newRow("12") << "12" << true;
    QTest::newRow("true") << "true" << true;
    QTest::newRow("True") << "True" << true;
    QTest::newRow("0") << "0" << false;
    QTest::newRow("FALSE") << "FALSE" << false;
    QTest::newRow("yes") << "yes" << false;
    // Nonzero is not enough: 12 reads as true but -1 as false.
    QTest::newRow("-1") << "-1" << false;
    QTest::newRow("12abc") << "12abc" << false;
    QTest::newRow("empty") << "" << false;
}

void TestPropertyMap::toBool()
{
    QFETCH(QString, value);
    QTEST(Property(value).toBool(), "result");
}

void TestPropertyMap::toByteArrayDropsBlanks()
{
    PropertyMap map("data=0A 1b ff", ",", "=");
    QCOMPARE(map["data"].toByteArray(), QByteArray("\x0A\x1B\xFF", 3));
    // The conversion strips the blanks from the stored text itself, so a later read sees the
    // shortened form.
    QCOMPARE(map.text(), QString("0A1bff"));
}

void TestPropertyMap::typedGet()
{
    PropertyMap map("n=0x10,r=2.5,b=true,s=text,h=0102", ",", "=");
    int n = -1;
    uint u = 0;
    double r = 0;
    bool b = false;
    QString s;
    QByteArray h;
    QVERIFY(map.get("n", &n));
    QCOMPARE(n, 16);
    QVERIFY(map.get("n", &u));
    QCOMPARE(u, 16u);
    QVERIFY(map.get("r", &r));
    QCOMPARE(r, 2.5);
    QVERIFY(map.get("b", &b));
    QVERIFY(b);
    QVERIFY(map.get("s", &s));
    QCOMPARE(s, QString("text"));
    QVERIFY(map.get("h", &h));
    QCOMPARE(h, QByteArray("\x01\x02", 2));

    int untouched = 77;
    QVERIFY(!map.get("missing", &untouched));
    QCOMPARE(untouched, 77);
    // The failed get changed neither the target nor the current value, which is still that of h.
    QCOMPARE(map.text(), QString("0102"));

    // A null target is allowed: the key is still found and made current, with nothing written. The
    // cast gives the pointer the type that get needs.
    QVERIFY(map.get("s", static_cast<int *>(nullptr)));
    QCOMPARE(map.text(), QString("text"));
}

void TestPropertyMap::crc8CheckValue()
{
    const QByteArray digits("123456789");
    const auto *bytes = reinterpret_cast<const quint8 *>(digits.constData());
    QCOMPARE(crc8(0x07, bytes, 9), quint8(0xF4));
    QCOMPARE(crc8(0x07, bytes, 0), quint8(0));
    // A length of zero or below reads no bytes and gives the starting value, 0.
    QCOMPARE(crc8(0x07, bytes, -3), quint8(0));
}

void TestPropertyMap::crc16MatchesXmodem()
{
    // "12345678" as words, high byte first; CRC-16/XMODEM of those bytes is 0x9015.
    const quint16 words[] = {0x3132, 0x3334, 0x3536, 0x3738};
    // The length counts 16-bit words, so 4 covers all eight bytes.
    QCOMPARE(crc16(0x1021, words, 4), quint16(0x9015));
    QCOMPARE(crc16(0x1021, words, 0), quint16(0));
}

QTEST_MAIN(TestPropertyMap)
#include "tst_propertymap.moc"
