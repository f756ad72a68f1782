// The KXL40568's tables as a model: the map's fields at the addresses and
// bits the chip has them, the frame registers and the variables' ranges.
#include "chips/l568/L568Tables.h"
#include "model/Register.h"
#include "model/Variable.h"

#include <QTest>

// Checks the chip's static tables by loading their texts into the Register and Variable models and
// asking those models for sizes, names, bits and limits. Register texts are looked up by name and
// parsed into fresh Register objects, so a value set in one data row cannot reach the next. The
// map is tested first for its overall shape and then field by field, by writing through a field's
// name and reading back through its address.
class TestL568Tables : public QObject
{
    Q_OBJECT

    // The description of the model's register of that name.
    static QString description(const char *name)
    {
        for (const ChipTable::Entry &entry : L568Tables::chipTable().registers) {
            if (entry.name == QLatin1String(name))
                return entry.description;
        }
        // An unknown name gives an empty text instead of failing here, so a renamed table entry
        // shows up later, in the compares of text length or register size.
        return {};
    }
    static Register map()
    {
        Register reg;
        reg.setDescription(description("SPI_MAPL568"));
        return reg;
    }

private slots:
    void mapHasEveryAddressOf21Bits()
    {
        // Pins the length of the description text, so an added or dropped character fails here
        // before the parsed result is looked at.
        QCOMPARE(description("SPI_MAPL568").size(), 9604);
        Register reg = map();
        QCOMPARE(reg.name(), QStringLiteral("SPI_MAPL568"));
        QCOMPARE(reg.size(), 64 * 21);
        const QStringList names = reg.fieldNames();
        QCOMPARE(names.size(), 212);
        // The set drops duplicates, so an equal count proves the 212 names distinct. Fields are
        // reached by name as "[VIN1]", which a repeated name would make ambiguous.
        QCOMPARE(QSet<QString>(names.cbegin(), names.cend()).size(), 212);
        int reserved = 0;
        for (const QString &name : names)
            reserved += name.startsWith(QLatin1String("NA"));
        QCOMPARE(reserved, 70);
        for (int address = 0; address < 64; ++address)
            QCOMPARE(reg.selectByAttribute(QStringLiteral("ADD"), QString::number(address))->size(), 21);
        // ADD is matched as text: "05" selects nothing although address 5 exists. An empty
        // selection is still dereferenced here, so it has to be a register of size 0 and not a
        // null pointer.
        QCOMPARE(reg.selectByAttribute(QStringLiteral("ADD"), QStringLiteral("05"))->size(), 0);
        QCOMPARE(reg.selectByAttribute(QStringLiteral("ADD"), QStringLiteral("64"))->size(), 0);
    }

    // Where a field sits: address a, data bit b is map bit 21a + b.
    void fieldsSitWhereTheChipHasThem_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("low");
        QTest::addColumn<int>("width");
        QTest::newRow("LEDCTRL2_MD") << "LEDCTRL2_MD" << 7 << 0 << 2;
        QTest::newRow("BUCK1_DIM_SHIFT, one bit") << "BUCK1_DIM_SHIFT" << 3 << 16 << 1;
        QTest::newRow("BUCK_DIM_FREQ past NA131") << "BUCK_DIM_FREQ" << 13 << 3 << 2;
        QTest::newRow("BUCK2_FAIL_OUT") << "BUCK2_FAIL_OUT" << 29 << 8 << 1;
        QTest::newRow("VIN1") << "VIN1" << 35 << 10 << 9;
        QTest::newRow("EEPROM_ADDRESS") << "EEPROM_ADDRESS" << 28 << 4 << 5;
        QTest::newRow("EEPROM_LOCK_CUST") << "EEPROM_LOCK_CUST" << 63 << 16 << 1;
    }
    void fieldsSitWhereTheChipHasThem()
    {
        QFETCH(QString, field);
        QFETCH(int, address);
        QFETCH(int, low);
        QFETCH(int, width);
        Register reg = map();
        const QString reference = QStringLiteral("[%1]").arg(field);
        // Fills the field with ones and then compares the whole 21-bit word, so a field that is
        // shifted, too wide or split over another address fails too. VIN1, 9 bits from bit 10,
        // gives 511 << 10 = 0x7FC00 at address 35.
        QVERIFY(reg.setValue(reference, (1u << width) - 1));
        Register *bits = reg.selectByAttribute(QStringLiteral("ADD"), QString::number(address));
        QCOMPARE(bits->toUInt(), ((1u << width) - 1) << low);
    }

    // The read reply keeps every bit stored into it, the flags included;
    // the reply-check input is 36 bits.
    void frameRegisters()
    {
        Register reply;
        reply.setDescription(description("SPI_OUT_RD_TL568"));
        QCOMPARE(reply.size(), 32);
        reply.setUInt(0xFE00001Fu);
        QCOMPARE(reply.value(QStringLiteral("[BSTERR]")), 1u);
        QCOMPARE(reply.value(QStringLiteral("[SPIERR]")), 1u);
        QCOMPARE(reply.value(QStringLiteral("[READ_DATA]")), 1u);
        Register crcExt;
        crcExt.setDescription(description("SPI_CRC_EXT_TL568"));
        QCOMPARE(crcExt.size(), 36);
        Register request;
        request.setDescription(description("SPI_IN_WR_TL568"));
        QCOMPARE(request.size(), 32);
    }

    void variablesAndTheirRanges()
    {
        const QStringList texts = L568Tables::chipTable().variables;
        QStringList names;
        for (const QString &text : texts)
            names << Variable(text).name();
        // The order counts as well as the names: the checks below pick their texts by index, 0 for
        // FREQ1L568 and 12 for IAVERAGE1L568.
        QCOMPARE(names, QStringList({ "FREQ1L568", "FREQ2L568", "DUTY1L568", "DUTY2L568", "LEDCTRL1L568",
                                      "LEDCTRL2L568", "PWM1L568", "PWM2L568", "BCK1MDL568", "BCK2MDL568",
                                      "Var_BCK1MD_2L568", "Var_BCK2MD_2L568", "IAVERAGE1L568", "IAVERAGE2L568",
                                      "VLED1L568", "VLED2L568" }));
        Variable frequency(texts.at(0));
        QCOMPARE(frequency.value(), 1000.0);
        // setValue reports a value outside the range by returning false. The upper end is
        // inclusive: 60000 is taken and 60001 refused.
        QVERIFY(!frequency.setValue(0));
        QVERIFY(!frequency.setValue(60001));
        QVERIFY(frequency.setValue(60000));
        Variable current(texts.at(12));
        QVERIFY(current.setValue(-1000));
        QVERIFY(current.setValue(3800));
        QVERIFY(!current.setValue(3801));
    }
};

QTEST_MAIN(TestL568Tables)
#include "tst_l568tables.moc"
