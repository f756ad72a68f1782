// The pixel-bus frame tables: their sizes, field positions, defaults and
// attributes as built from their description texts, and the limits of the
// two variables.
#include "model/Register.h"
#include "model/Variable.h"
#include "link/PixelBusTables.h"

#include <QtTest>

using namespace PixelBusTables;

namespace {

using TableFunction = Register &(*)();

} // namespace

// Lets the test data table store the function pointer in a column. The macro specializes a Qt
// template and therefore has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(TableFunction)

class TstFrameTables : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.model.debug=false")); }

    // Name, width and the bytes of the fresh register (PID1, PID2, payload).
    void freshTables_data()
    {
        // The column holds the function, not its register, so listing a row does not call the
        // table function.
        QTest::addColumn<TableFunction>("table");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("bits");
        QTest::addColumn<QByteArray>("bytes");
        const auto zeros = [](int n) { return QByteArray(n, '\0'); };
        // 112 bits are 14 bytes: two identifier bytes and 12 of payload. The other widths add up
        // in the same way, such as 64 bits for W_OTP from 3 bytes and 5 zeros.
        QTest::newRow("W_BANK") << &wBank << "W_BANK" << 112 << QByteArray::fromHex("a080") + zeros(12);
        QTest::newRow("R_BANK") << &rBank << "R_BANK" << 112 << QByteArray::fromHex("8080") + zeros(12);
        // 27 bits do not fill whole bytes, so the register comes out as 4 bytes. It has no
        // identifier bytes in front.
        QTest::newRow("OTP_REG") << &otpReg << "OTP_REG" << 27 << zeros(4);
        QTest::newRow("RQ_OTP") << &rqOtp << "RQ_OTP" << 24 << QByteArray::fromHex("e08a02");
        QTest::newRow("W_OTP") << &wOtp << "W_OTP" << 64 << QByteArray::fromHex("e08902") + zeros(5);
        QTest::newRow("R_OTP") << &rOtp << "R_OTP" << 64 << QByteArray::fromHex("e08b02") + zeros(5);
        QTest::newRow("ID_SLAVE") << &idSlave << "ID_SLAVE" << 64 << QByteArray::fromHex("e080") + zeros(6);
        QTest::newRow("I2C_EEPROM_WRITE") << &i2cEepromWrite << "I2C_EEPROM_WRITE" << 96
                                          << QByteArray::fromHex("e081") + zeros(10);
        QTest::newRow("I2C_EEPROM_RQ") << &i2cEepromRequest << "I2C_EEPROM_RQ" << 32
                                       << QByteArray::fromHex("e0820000");
        QTest::newRow("I2C_EEPROM_READ") << &i2cEepromRead << "I2C_EEPROM_READ" << 96
                                         << QByteArray::fromHex("e083") + zeros(10);
        QTest::newRow("AUTO_ADD") << &autoAddressing << "AUTO_ADD" << 24 << QByteArray::fromHex("e08400");
        QTest::newRow("ASSIGN_ADD") << &assignAddress << "ASSIGN_ADD" << 32 << QByteArray::fromHex("e0850000");
        QTest::newRow("OP_MODE_ST") << &opModeStatus << "OP_MODE_ST" << 24 << QByteArray::fromHex("e08600");
        QTest::newRow("WR_QVL_MODE_RQ") << &qvlModeWrite << "WR_QVL_MODE_RQ" << 24
                                        << QByteArray::fromHex("e08700");
        QTest::newRow("R_QVL_MODE_RQ") << &qvlModeRead << "R_QVL_MODE_RQ" << 24 << QByteArray::fromHex("e08800");
        QTest::newRow("UART") << &uartSpeed << "UART" << 24 << QByteArray::fromHex("e08c00");
        QTest::newRow("CHANGE_MODE") << &changeMode << "CHANGE_MODE" << 24 << QByteArray::fromHex("e08d00");
        QTest::newRow("SW_RESET") << &softwareReset << "SW_RESET" << 24 << QByteArray::fromHex("e08e00");
        QTest::newRow("MAPENA") << &mapEnable << "MAPENA" << 24 << QByteArray::fromHex("e08f00");
    }
    // Must run before the tests that write to the registers, and does so because Qt Test runs the
    // slots in order of declaration. The registers live as long as the process, so the later tests
    // put back what they change.
    void freshTables()
    {
        QFETCH(TableFunction, table);
        QFETCH(QString, name);
        QFETCH(int, bits);
        QFETCH(QByteArray, bytes);
        Register &reg = table();
        QCOMPARE(&table(), &reg);       // one object for the whole process
        QCOMPARE(reg.name(), name);
        QCOMPARE(reg.size(), bits);
        // Compared as hex text so that a failure prints readable bytes.
        QCOMPARE(reg.toByteArray(true, false).toHex(), bytes.toHex());
    }

    // Fields land on the bits the frames need; the same reference names a
    // field in every register that has it.
    void fieldPositions_data()
    {
        QTest::addColumn<TableFunction>("table");
        QTest::addColumn<QString>("field");
        // Counted from the start of the register, identifier bytes included. DATA1 of a bank is
        // thus byte 2 and DATA12 byte 13; in the EEPROM registers DATA3 is byte 4, as two other
        // payload bytes come before it.
        QTest::addColumn<int>("byte");      // the byte that takes 0x5A
        QTest::newRow("W_BANK DATA1") << &wBank << "[DATA1]" << 2;
        QTest::newRow("W_BANK DATA12") << &wBank << "[DATA12]" << 13;
        QTest::newRow("R_BANK DATA7") << &rBank << "[DATA7]" << 8;
        QTest::newRow("I2C_EEPROM_WRITE DATA3") << &i2cEepromWrite << "[DATA3]" << 4;
        QTest::newRow("I2C_EEPROM_READ DATA10") << &i2cEepromRead << "[DATA10]" << 11;
        QTest::newRow("W_OTP BYTE4") << &wOtp << "[BYTE4]" << 7;
        QTest::newRow("ID_SLAVE DLT_Y_AXIS") << &idSlave << "[DLT_Y_AXIS]" << 7;
        QTest::newRow("ASSIGN_ADD AA_THR") << &assignAddress << "[AA_THR]" << 3;
    }
    void fieldPositions()
    {
        QFETCH(TableFunction, table);
        QFETCH(QString, field);
        QFETCH(int, byte);
        Register &reg = table();
        // The whole register is compared, not just the field, so a field that is too wide or
        // overlaps a neighbour shows as a change in another byte.
        const QByteArray before = reg.toByteArray(true, false);
        QVERIFY(reg.setValue(field, 0x5A));
        QByteArray expected = before;
        expected[byte] = char(0x5A);
        QCOMPARE(reg.toByteArray(true, false).toHex(), expected.toHex());
        // Restores the shared register; 0 is right because each byte listed above is 0 in the
        // fresh table.
        QVERIFY(reg.setValue(field, 0));
    }

    // Loads the ten payload bytes of an answer and checks how they spread over the fields. Of 0x81
    // only the lowest and the highest bit are set, read back as EESA 1 and WP 1, with NA and EES
    // 0. 0x10 is EEEBA, and 1 to 8 fill DATA3 to DATA10.
    void answerBitsOfAnEepromRead()
    {
        Register &reg = i2cEepromRead();
        // 80 bits are the ten bytes given, stored from bit 16 on, behind the two identifier bytes;
        // 16 + 80 is the register's full 96 bits.
        QVERIFY(reg.fromByteArray(QByteArray::fromHex("81100102030405060708"), 80, 16, 1, false));
        QCOMPARE(reg.value(QStringLiteral("[EESA]")), 1u);
        QCOMPARE(reg.value(QStringLiteral("[NA]")), 0u);
        QCOMPARE(reg.value(QStringLiteral("[EES]")), 0u);
        QCOMPARE(reg.value(QStringLiteral("[WP]")), 1u);
        QCOMPARE(reg.value(QStringLiteral("[EEEBA]")), 0x10u);
        QCOMPARE(reg.value(QStringLiteral("[DATA3]")), 1u);
        QCOMPARE(reg.value(QStringLiteral("[DATA10]")), 8u);
        // Zeros over the same 80 bits bring back the fresh payload for later users of the
        // register.
        QVERIFY(reg.fromByteArray(QByteArray(10, '\0'), 80, 16, 1, false));
    }

    // The groups of bits the tools move by attribute.
    void attributeSelections_data()
    {
        QTest::addColumn<TableFunction>("table");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        // Bit positions count from the start of the register, so 16 is the first bit after the two
        // identifier bytes.
        QTest::addColumn<int>("lowest");    // -1: nothing selected
        QTest::addColumn<int>("count");
        QTest::newRow("W_BANK bank 0") << &wBank << "DATA_BC" << "0" << 16 << 24;
        // Each bank takes three data bytes, or 24 bits: bank 3 starts at 16 + 3 * 24 = 88 and ends
        // with the register at 112.
        QTest::newRow("W_BANK bank 3") << &wBank << "DATA_BC" << "3" << 88 << 24;
        QTest::newRow("R_BANK bank 0") << &rBank << "DATA_BC" << "0" << 16 << 24;
        QTest::newRow("R_BANK bank 1") << &rBank << "DATA_BC" << "1" << -1 << 0;
        QTest::newRow("OTP_REG CRC input") << &otpReg << "CRC" << "2" << 0 << 20;
        QTest::newRow("OTP_REG bank 2") << &otpReg << "BANK" << "2" << 0 << 27;
        QTest::newRow("OTP_REG bank 1") << &otpReg << "BANK" << "1" << -1 << 0;
        QTest::newRow("W_OTP data") << &wOtp << "DATA" << "1" << 24 << 40;
        // Starts at bit 16, one byte earlier than the data of W_OTP, and runs to the end: 16 + 48
        // = 64.
        QTest::newRow("R_OTP answer") << &rOtp << "DATA2" << "0" << 16 << 48;
    }
    void attributeSelections()
    {
        QFETCH(TableFunction, table);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(int, lowest);
        QFETCH(int, count);
        Register &reg = table();
        const QByteArray before = reg.toByteArray(true, false);
        // The result is a view on the register: bits set through it appear in reg, which the loop
        // below relies on.
        Register *view = reg.selectByAttribute(key, value);
        // A selection that matches nothing is still an object, with size 0, and not a null
        // pointer.
        QVERIFY(view);
        QCOMPARE(view->size(), count);
        if (count == 0)
            return;
        // Setting the whole selection sets exactly bits lowest..lowest+count-1.
        for (int i = 0; i < count; ++i)
            view->setBit(i, true);
        // Checks every bit of the register, so a selection that reaches too far fails as well.
        // Outside the range a bit must equal its old value, found in byte bit / 8 with the lowest
        // bit first: bit 88 is bit 0 of byte 11.
        for (int bit = 0; bit < reg.size(); ++bit) {
            const bool inside = bit >= lowest && bit < lowest + count;
            QVERIFY2(reg.bit(bit) == (inside || (before.at(bit / 8) >> (bit % 8) & 1)),
                     qPrintable(QString::number(bit)));
        }
        // Undoes the set bits, since the next row may use the same register.
        reg.setBytes(before, reg.size(), 1, false);
        QCOMPARE(reg.toByteArray(true, false), before);
    }

    // Tries the values at and just past both ends of each range: 0 to 2 for Bank_layout, 0 to 31
    // for SACONF.
    void variableLimits_data()
    {
        QTest::addColumn<bool>("slave");    // SACONF, else Bank_layout
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("taken");
        QTest::newRow("Bank_layout 0") << false << 0 << true;
        QTest::newRow("Bank_layout 2") << false << 2 << true;
        QTest::newRow("Bank_layout 3") << false << 3 << false;
        QTest::newRow("Bank_layout -1") << false << -1 << false;
        QTest::newRow("SACONF 0") << true << 0 << true;
        QTest::newRow("SACONF 31") << true << 31 << true;
        QTest::newRow("SACONF 32") << true << 32 << false;
        QTest::newRow("SACONF -1") << true << -1 << false;
    }
    void variableLimits()
    {
        QFETCH(bool, slave);
        QFETCH(int, value);
        QFETCH(bool, taken);
        Variable &var = slave ? slaveAddress() : bankLayout();
        QCOMPARE(var.name(), slave ? QStringLiteral("SACONF") : QStringLiteral("Bank_layout"));
        // 1 is valid for both variables and is not among the tested values, so it shows whether a
        // value was stored. SACONF 32 must return false and leave 1, not be clamped to 31.
        QVERIFY(var.setValue(1));
        QCOMPARE(var.setValue(value), taken);
        QCOMPARE(var.value(), taken ? double(value) : 1.0);
        // The variables are shared like the registers, so they go back to 0 for the next row.
        var.setValue(0);
    }
};

// The tables need no window, so a run without a display is enough.
QTEST_GUILESS_MAIN(TstFrameTables)
#include "tst_frametables.moc"
