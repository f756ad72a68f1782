// Customer-area CRC-16 (0x755B, start 0xFFFF, MSB first) and the copy of the
// SPI-map fields into the customer registers.
#include "chips/common/internal_eeprom.h"
#include "model/Register.h"

#include <QtTest>

#include <memory>

namespace {

using Owned = std::vector<std::unique_ptr<Register>>;

// Ownership goes to owned; the returned pointer stays good while that vector grows, because only
// the unique_ptr moves and not the Register. The description is set before the value, so the
// fields it lists exist by then. The access text decides whether the register counts as a customer
// one.
Register *makeRegister(Owned &owned, const QString &description, const QString &access, uint value = 0)
{
    auto reg = std::make_unique<Register>();
    reg->setDescription(description);
    reg->setAttribute(QStringLiteral("wr_access"), access);
    reg->setUInt(value);
    owned.push_back(std::move(reg));
    return owned.back().get();
}

// The plain bitwise CRC of a bit string written most significant first.
int referenceCrc(const QString &bits)
{
    // Four 0 bits take the start value through 0x8AA5, 0x6011 and 0xC022 to 0xF51F, the first
    // check value in the table below.
    unsigned crc = 0xFFFF;
    for (QChar c : bits) {
        // The top bit has to be read before the shift pushes it out; the polynomial is applied
        // only when it differs from the data bit.
        const unsigned feedback = ((crc >> 15) & 1u) ^ (c == u'1' ? 1u : 0u);
        crc = (crc << 1) & 0xFFFFu;
        if (feedback)
            crc ^= 0x755Bu;
    }
    return int(crc);
}

} // namespace

// Registers are built from description strings and handed to internal_eeprom as plain pointer
// lists. Results are checked against fixed values or against referenceCrc, which works on a
// hand-written bit string and so does not depend on how registers are read.
class TstCustomerCrc : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.*=false")); }

    // The check values: each list is the customer area, registers in list order.
    void checkValues_data()
    {
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<QList<uint>>("values");
        QTest::addColumn<int>("crc");
        QTest::newRow("4 bits of 0") << QList<int> { 4 } << QList<uint> { 0 } << 0xF51F;
        QTest::newRow("16 bits 0x0000") << QList<int> { 16 } << QList<uint> { 0x0000 } << 0x0341;
        QTest::newRow("16 bits 0x1234") << QList<int> { 16 } << QList<uint> { 0x1234 } << 0x0D75;
        // Data equal to the start value cancels it bit by bit: the feedback stays 0 and only zeros
        // are shifted in.
        QTest::newRow("16 bits 0xFFFF") << QList<int> { 16 } << QList<uint> { 0xFFFF } << 0x0000;
        QTest::newRow("0x61 0x62 0x63") << QList<int> { 8, 8, 8 } << QList<uint> { 0x61, 0x62, 0x63 }
                                        << 0x334F;
        // With no data at all the start value itself comes back, which is not an error.
        QTest::newRow("no customer register") << QList<int> {} << QList<uint> {} << 0xFFFF;
    }
    void checkValues()
    {
        QFETCH(QList<int>, widths);
        QFETCH(QList<uint>, values);
        QFETCH(int, crc);
        Owned owned;
        QList<Register *> registers;
        for (int i = 0; i < widths.size(); ++i)
            registers << makeRegister(owned, QStringLiteral("@field=v[%1:0];").arg(widths.at(i) - 1),
                                      QStringLiteral("Customer"), values.at(i));
        // A register outside the customer area takes no part.
        registers << makeRegister(owned, QStringLiteral("@field=f[7:0];"), QStringLiteral("Factory"), 0x5A);
        QCOMPARE(internal_eeprom::calcCustomerCrc(registers), crc);
        // The only customer register is also the first, since the factory one was appended after
        // it. Its own CRC must then equal that of the whole area.
        if (widths.size() == 1)
            QCOMPARE(internal_eeprom::calcCrc16(*registers.first()), crc);
    }

    void stepShiftsMostSignificantFirst()
    {
        QCOMPARE(internal_eeprom::crc16Step(0x1234, 0xFFFF, 16), 0x0D75u);
        // The inner call takes the upper 12 bits first and its result starts the outer one, so a
        // word may be fed in pieces as long as the most significant come first.
        QCOMPARE(internal_eeprom::crc16Step(0x4, internal_eeprom::crc16Step(0x123, 0xFFFF, 12), 4),
                 0x0D75u);
        // A count of zero leaves the running CRC as it was, whatever the data.
        QCOMPARE(internal_eeprom::crc16Step(0xABCD, 0x1234, 0), 0x1234u);
    }

    void registerCrcNeedsWholeNibbles()
    {
        // Six bits are no whole number of nibbles, and the single-register call answers with the
        // start value 0xFFFF, unlike calcCustomerCrc, which returns -1 for such a length.
        Register six(6, QStringLiteral("six"), 0);
        QCOMPARE(internal_eeprom::calcCrc16(six), 0xFFFF);
        Register empty;
        QCOMPARE(internal_eeprom::calcCrc16(empty), 0xFFFF);
    }

    // The CRC field is left out of the data and receives the result, in a
    // customer register or not.
    void crcFieldIsLeftOutAndStored()
    {
        Owned owned;
        // The access text is matched without regard to case, and words after it, as in the next
        // register, do no harm.
        Register *a = makeRegister(owned, QStringLiteral("@field=a[7:0];"), QStringLiteral("customer"), 0xC3);
        Register *b = makeRegister(owned, QStringLiteral("@field=b[7:0];"), QStringLiteral("CUSTOMER rw"), 0x0F);
        Register *c = makeRegister(owned, QStringLiteral("@field=c[3:0];@field=crc_eeprom_cust[1:0];"),
                                   QStringLiteral("Customer"), 0x9);
        // Written by hand from 0xC3, 0x0F and 0x9. The two bits of the CRC field are absent, which
        // makes 20 bits.
        const QString bits = QStringLiteral("11000011") + QStringLiteral("00001111") + QStringLiteral("1001");
        const int expected = referenceCrc(bits);
        QCOMPARE(internal_eeprom::calcCustomerCrc({ a, b, c }), expected);
        // The call returns all 16 bits, but the field is two bits wide and keeps just the lowest
        // two; its neighbour c must not change.
        QCOMPARE(c->value(QStringLiteral("crc_eeprom_cust")), uint(expected) & 0x3u);
        QCOMPARE(c->value(QStringLiteral("c")), 0x9u);

        // A factory register adds no data but still receives the result. The data is 0x1234 alone,
        // so the known 0x0D75 is expected in place of the old 0x1111.
        Register *holder = makeRegister(owned, QStringLiteral("@field=crc_eeprom_cust[15:0];"),
                                        QStringLiteral("Factory"), 0x1111);
        Register *data = makeRegister(owned, QStringLiteral("@field=d[15:0];"), QStringLiteral("Customer"), 0x1234);
        QCOMPARE(internal_eeprom::calcCustomerCrc({ holder, data }), 0x0D75);
        QCOMPARE(holder->toUInt(), 0x0D75u);
    }

    // 8 + 8 + 6 bits is no whole number of nibbles: reported, nothing stored.
    void oddLengthLeavesTheCrcFieldAlone()
    {
        Owned owned;
        Register *a = makeRegister(owned, QStringLiteral("@field=a[7:0];"), QStringLiteral("Customer"), 1);
        Register *b = makeRegister(owned, QStringLiteral("@field=b[7:0];"), QStringLiteral("Customer"), 2);
        Register *c = makeRegister(owned, QStringLiteral("@field=c[5:0];"), QStringLiteral("Customer"), 3);
        Register *crc = makeRegister(owned, QStringLiteral("@field=crc_eeprom_cust[15:0];"),
                                     QStringLiteral("Factory"), 0xBEEF);
        QString problem;
        QCOMPARE(internal_eeprom::calcCustomerCrc({ a, b, c, crc }, &problem), -1);
        QCOMPARE(crc->toUInt(), 0xBEEFu);
        QVERIFY2(problem.contains(QStringLiteral("22 bits")), qPrintable(problem));
        QVERIFY(problem.contains(QStringLiteral("not a multiple of 4")));

        // A 2-bit CRC field inside them makes 20 bits of data.
        Register *d = makeRegister(owned, QStringLiteral("@field=d[3:0];@field=crc_eeprom_cust[1:0];"),
                                   QStringLiteral("Customer"), 0x3F);
        // The value 0x3F sets all six bits of d, the CRC field included; only the four of field d
        // count, giving 8 + 8 + 4 = 20.
        const int expected = referenceCrc(QStringLiteral("00000001") + QStringLiteral("00000010")
                                          + QStringLiteral("1111"));
        QCOMPARE(internal_eeprom::calcCustomerCrc({ a, b, d }, &problem), expected);
        // The text left by the failed call above must be emptied by a successful one.
        QVERIFY(problem.isEmpty());
        QCOMPARE(d->value(QStringLiteral("crc_eeprom_cust")), uint(expected) & 0x3u);
    }

    void loadFromSpiCopiesByName()
    {
        Owned owned;
        Register spi;
        spi.setDescription(QStringLiteral("VSET_LO[3:0]=5;vset_hi[3:0]=9;Mixed_Case[3:0]=7;FAULT_EN=1;"
                                          "WIDE[7:0]=0xAB;CRC_EEPROM_CUST[3:0]=6"));
        Register *cust = makeRegister(owned,
                                      QStringLiteral("@field=vset_lo[3:0];@field=Vset_Hi[3:0];"
                                                     "@field=mixed_case[3:0];@field=Mixed_Case_x[3:0];"
                                                     "@field=dummy1x0[3:0];@field=wide[3:0];"
                                                     "@field=crc_eeprom_cust[3:0];"),
                                      QStringLiteral("Customer"));
        // Values other than zero, so that a field wrongly overwritten with zero would be noticed.
        cust->setValue(QStringLiteral("dummy1x0"), 0x2);
        cust->setValue(QStringLiteral("Mixed_Case_x"), 0x1);
        Register *factory = makeRegister(owned, QStringLiteral("@field=fault_en;@field=vset_lo[3:0];"),
                                         QStringLiteral("Factory"), 0);
        // Fields without a counterpart do not make the call fail. The factory register comes first
        // and shares two names with the SPI map, yet must stay at zero.
        QVERIFY(internal_eeprom::loadFromSpi(spi, { factory, cust }));
        QCOMPARE(cust->value(QStringLiteral("vset_lo")), 5u);  // upper-case counterpart
        QCOMPARE(cust->value(QStringLiteral("Vset_Hi")), 9u);  // lower-case counterpart
        QCOMPARE(cust->value(QStringLiteral("mixed_case")), 0u); // Mixed_Case is not tried
        QCOMPARE(cust->value(QStringLiteral("Mixed_Case_x")), 1u);
        QCOMPARE(cust->value(QStringLiteral("dummy1x0")), 2u);   // fillers keep their values
        // The source holds 0xAB in eight bits; the four-bit target takes its low nibble.
        QCOMPARE(cust->value(QStringLiteral("wide")), 0xBu);     // the field's own width
        QCOMPARE(cust->value(QStringLiteral("crc_eeprom_cust")), 6u);
        QCOMPARE(factory->toUInt(), 0u);                         // not a customer register
    }
};

// Nothing here needs a window, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TstCustomerCrc)
#include "tst_customercrc.moc"
