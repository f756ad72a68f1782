// Register bits, values, conversions and the update signals of each write.
#include <QSignalSpy>
#include <QTest>

#include "model/Register.h"

// Each test builds small registers, from a field description or from a bare width, writes to them
// by one route and reads the bits back by another. Signal spies count signal_updateSet, the
// request to send the register out, apart from changed(), the notice that a write took place; the
// two follow different rules. Spies are attached after the setup writes wherever those would upset
// the counts. Views made by sub() share the bits of their owner, and several tests check what
// passes between the two.
class tst_Register : public QObject
{
    Q_OBJECT

private slots:
    void updateSignals_data();
    void updateSignals();
    void writeProtectedBitCountsAsDifference();
    void viewWriteUsesOwnerMode();
    void rangeWrites_data();
    void rangeWrites();
    void rangeOutOfRange();
    void setBitOutOfRange();
    void setUIntOnEmpty();
    void toUIntOrders();
    void byteArrayForms();
    void setBinaryReversed();
    void fromByteArrayChecksSize();
    void setBytesModes_data();
    void setBytesModes();
    void copyConstructorAndCopyFrom();
    void destructionOrder();
    void freeHelpers();
    void wholeRegisterOperations();
};

// One register write per row: which signals it emits under each update mode,
// for a write that changes the register and for one that does not.
void tst_Register::updateSignals_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("change");
    QTest::addColumn<int>("updateSets");
    QTest::addColumn<int>("changes");

    // ByMode follows the register's update mode, while Always and Never ignore it.
    enum Rule { ByMode, Always, Never };
    struct Op { const char *name; Rule rule; int changes; };
    // changes: how often changed() fires on the 8-bit fixture register.
    const Op ops[] = {
        {"setValue(range)", ByMode, 1}, {"setUInt", ByMode, 1},
        {"operator=(uint)", ByMode, 1}, {"ref range", ByMode, 1},
        {"ref whole", ByMode, 1}, {"ref bare", ByMode, 1},
        {"ref field", ByMode, 1}, {"ref bit", Never, 1},
        {"setBit", Never, 1}, {"fill", Always, 8},
        {"operator|=", Always, 1}, {"operator|=(reg)", Always, 1},
        {"invert", Always, 0}, {"setBinary", Never, 9},
        {"setBinaryAtOnce", Never, 1},
        {"setBytes", Never, 9}, {"setHex", Never, 9},
        {"fromByteArray", Never, 8}, {"copyFrom", Never, 8},
    };
    // Nineteen operations, three modes and two kinds of write make 114 rows. The changed() count
    // is the same for both kinds of write, because that signal fires even when no bit gets a new
    // value.
    for (const Op &op : ops) {
        for (int mode : {0, 1, 2}) {
            for (bool change : {true, false}) {
                int sets = 0;
                // Mode 0 asks for an update on every write, mode 1 only when a bit differs, and
                // mode 2 not at all. An unchanged setUInt thus gives 1, 0 and 0.
                if (op.rule == Always)
                    sets = 1;
                else if (op.rule == ByMode)
                    sets = (mode == 0 || (mode == 1 && change)) ? 1 : 0;
                QTest::addRow("%s mode %d %s", op.name, mode, change ? "changed" : "unchanged")
                    << QString::fromLatin1(op.name) << mode << change << sets << op.changes;
            }
        }
    }
}

void tst_Register::updateSignals()
{
    QFETCH(QString, operation);
    QFETCH(int, mode);
    QFETCH(bool, change);
    QFETCH(int, updateSets);
    QFETCH(int, changes);

    // Eight bits: A bits 0..4, B bits 5..7, all 0.
    Register reg(QStringLiteral("A[4:0];B[2:0]"), QStringLiteral("R"));
    // The mode and the spies must be in place before the operation, which is the only write
    // counted on this register.
    reg.setUpdateMode(mode);
    QSignalSpy sets(&reg, &Register::signal_updateSet);
    QSignalSpy changed(&reg, &Register::changed);
    // 0x25 is 00100101, which puts 5 in A and 1 in B. The register starts at 0, so writing 0 is
    // the write that changes nothing.
    const uint v = change ? 0x25 : 0;
    const QByteArray byte(1, char(v));

    if (operation == "setValue(range)") QVERIFY(reg.setValue(7, 0, v));
    else if (operation == "setUInt") reg.setUInt(v);
    else if (operation == "operator=(uint)") reg = v;
    else if (operation == "ref range") QVERIFY(reg.setValue(QStringLiteral("R[7:0]"), v));
    else if (operation == "ref whole") QVERIFY(reg.setValue(QStringLiteral("R[]"), v));
    else if (operation == "ref bare") QVERIFY(reg.setValue(QStringLiteral(""), v));
    else if (operation == "ref field") QVERIFY(reg.setValue(QStringLiteral("R[B]"), change ? 5 : 0));
    else if (operation == "ref bit") QVERIFY(reg.setValue(QStringLiteral("R[5]"), change ? 1 : 0));
    else if (operation == "setBit") QVERIFY(reg.setBit(5, change));
    else if (operation == "fill") reg.fill(change, -1, 0);
    else if (operation == "operator|=") reg |= v;
    else if (operation == "operator|=(reg)") {
        // Filled through its own setUInt(), whose signals belong to "O" and do not reach the spies
        // on "R".
        Register other(8, QStringLiteral("O"), 5);
        other.setUInt(v);
        reg |= other;
    }
    else if (operation == "invert") reg.invert();
    else if (operation == "setBinary") reg.setBinary(change ? "00100101" : "00000000", false);
    else if (operation == "setBinaryAtOnce") reg.setBinaryAtOnce(change ? "00100101" : "00000000", false);
    else if (operation == "setBytes") QVERIFY(reg.setBytes(byte, 8, 1, false));
    else if (operation == "setHex") QVERIFY(reg.setHex(QString::fromLatin1(byte.toHex()), 8, 1, false));
    else if (operation == "fromByteArray") QVERIFY(reg.fromByteArray(byte, 8, 0, 1, false));
    else if (operation == "copyFrom") {
        // The description repeats that of the target because copyFrom() refuses a register with
        // bits whose fields differ.
        Register other(QStringLiteral("A[4:0];B[2:0]"), QStringLiteral("O"));
        other.setUInt(v);
        QVERIFY(reg.copyFrom(other));
    } else {
        // A row in the table without a branch here fails instead of passing with nothing done.
        QFAIL("unknown operation");
    }

    QCOMPARE(sets.count(), updateSets);
    QCOMPARE(changed.count(), changes);
    // The signal carries the name of the register that was written.
    for (const QList<QVariant> &args : sets)
        QCOMPARE(args.at(0).toString(), QStringLiteral("R"));
    // These two do not store v: inverting the zero register or filling it with ones sets all eight
    // bits.
    if (operation != "invert" && operation != "fill") {
        // B starts at bit 5, so 5 written to the field reads back as 0xA0, and the single-bit
        // writes give 0x20.
        const uint expected = operation == "ref field" ? (change ? 5u << 5 : 0u)
                              : operation == "ref bit" || operation == "setBit" ? (change ? 1u << 5 : 0u)
                                                                                 : v;
        QCOMPARE(reg.toUInt(), expected);
    }
}

void tst_Register::writeProtectedBitCountsAsDifference()
{
    // "$0x5" on one bit: write-protected, holding 1.
    Register reg(QStringLiteral("P=$0x5;D[3:0]"), QStringLiteral("R"));
    // The one-bit field keeps only the lowest bit of 0x5, which is 1.
    QCOMPARE(reg.bit(0), 1);
    QVERIFY(reg.bitAt(0)->isWriteProtected());
    QSignalSpy sets(&reg, &Register::signal_updateSet);
    // The write reports success although the protected bit keeps its 1. Comparing the wanted 0
    // with the kept 1 finds a difference, so an update is requested even though the register stays
    // the same.
    QVERIFY(reg.setValue(0, 0, 0));
    QCOMPARE(reg.bit(0), 1);
    QCOMPARE(sets.count(), 1);
    reg.setBit(0, false);
    QCOMPARE(reg.bit(0), 1);
}

void tst_Register::viewWriteUsesOwnerMode()
{
    Register reg(QStringLiteral("A[3:0];B[3:0]"), QStringLiteral("OWN"));
    reg.setUpdateMode(Register::UpdateAlways);
    Register *view = reg.sub(QStringLiteral("B"));
    // The view starts with mode 1 of its own and does not take over the mode set on its owner.
    QCOMPARE(view->updateMode(), 1);
    QVERIFY(view->isSub());
    QCOMPARE(view->objectName(), QStringLiteral("SubRegister.OWN"));
    QSignalSpy sets(&reg, &Register::signal_updateSet);
    QSignalSpy ownerChanged(&reg, &Register::changed);
    QSignalSpy viewSets(view, &Register::signal_updateSet);
    view->setUInt(0);   // no difference, but the owner's mode is 0
    QCOMPARE(sets.count(), 1);
    QCOMPARE(sets.at(0).at(0).toString(), QStringLiteral("OWN"));
    // The request comes from the owner under the owner's name; anyone listening to the view alone
    // hears nothing.
    QCOMPARE(viewSets.count(), 0);
    QCOMPARE(ownerChanged.count(), 1);

    // A range write on the view uses the view's own mode (1).
    reg.setUpdateMode(Register::UpdateNever);
    // The owner's mode would keep this silent, but the view's mode 1 sees two bits change and the
    // owner's request count rises to 2. Bits 0 and 1 of the view are bits 4 and 5 of the owner,
    // hence 0x30.
    QVERIFY(view->setValue(1, 0, 3));
    QCOMPARE(sets.count(), 2);
    QCOMPARE(reg.toUInt(), 0x30u);
}

void tst_Register::rangeWrites_data()
{
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<uint>("value");
    QTest::addColumn<uint>("expected");
    QTest::newRow("5..2") << 5 << 2 << 0xFu << 0x3Cu;
    // The order of the two ends does not mirror the value; its bit 0 goes to the lower end either
    // way.
    QTest::newRow("2..5 same bits") << 2 << 5 << 0xFu << 0x3Cu;
    QTest::newRow("bit 2 takes bit 0") << 2 << 5 << 0x1u << 0x04u;
    QTest::newRow("single bit") << 7 << 7 << 1u << 0x80u;
}

void tst_Register::rangeWrites()
{
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(uint, value);
    QFETCH(uint, expected);
    Register reg(8, QStringLiteral("R"), 5);
    QVERIFY(reg.setValue(a, b, value));
    QCOMPARE(reg.toUInt(), expected);
    // The mask keeps as many bits as the range is wide: 5 and 2 give four bits and a mask of 15.
    // The shift needs ranges narrower than 32 bits.
    QCOMPARE(reg.bitsValue(a, b), value & ((1u << (qAbs(a - b) + 1)) - 1));
}

void tst_Register::rangeOutOfRange()
{
    Register reg(8, QStringLiteral("R"), 5);
    QSignalSpy sets(&reg, &Register::signal_updateSet);
    QSignalSpy changed(&reg, &Register::changed);
    // The message must be announced before the call, and the test fails if it does not appear. The
    // inner quotes are there because qDebug() prints a QString in quotes.
    QTest::ignoreMessage(QtDebugMsg, "\"Register(R).setValue(8,0):Error setValue out of range\"");
    // Bits 0..7 exist, yet one end outside the register refuses the whole range: no bit is written
    // and no signal is sent.
    QVERIFY(!reg.setValue(8, 0, 0xFF));
    QTest::ignoreMessage(QtDebugMsg, "\"Register(R).setValue(-1,3):Error setValue out of range\"");
    QVERIFY(!reg.setValue(-1, 3, 0xFF));
    QCOMPARE(reg.toUInt(), 0u);
    QCOMPARE(sets.count() + changed.count(), 0);
    // Reading a bad range gives 0, which cannot be told from a range that holds 0.
    QCOMPARE(reg.bitsValue(8, 0), 0u);
}

void tst_Register::setBitOutOfRange()
{
    Register reg(4, QStringLiteral("R"), 5);
    QSignalSpy changed(&reg, &Register::changed);
    QTest::ignoreMessage(QtDebugMsg, "\"Register(R).setBit(4): - error bit\"");
    QVERIFY(!reg.setBit(4, true));
    QCOMPARE(changed.count(), 0);
    // Reads past the end give 0 and a null bit pointer, so callers of bitAt() have to check the
    // result.
    QCOMPARE(reg.bit(4), 0);
    QVERIFY(!reg.bitAt(-1));
}

void tst_Register::setUIntOnEmpty()
{
    Register reg(0, QStringLiteral("E"), 5);
    QSignalSpy changed(&reg, &Register::changed);
    QTest::ignoreMessage(QtDebugMsg, "\"Register(E).setUInt(): Is empty \"");
    // With no bits to write, the call logs its message and returns without sending changed().
    reg.setUInt(3);
    QCOMPARE(changed.count(), 0);
}

void tst_Register::toUIntOrders()
{
    // Wider than a uint, so that both reading orders have to leave eight bits out.
    Register reg(40, QStringLiteral("W"), 5);
    reg.setBit(39, true);
    reg.setBit(8, true);
    reg.setBit(35, true);
    reg.setBit(0, true);
    // Counting from bit 0, only bits 0 and 8 fall within the 32 bits read, giving 0x1 + 0x100.
    QCOMPARE(reg.toUInt(true), 0x101u);           // bits 32..39 ignored
    // Counting from the top, bit 0 would land at 39 and is lost instead.
    QCOMPARE(reg.toUInt(false), 0x80000011u);     // bit 39 -> 0, 35 -> 4, 8 -> 31
    reg.setUInt(0x3, false);                       // writes bits 39 and 38
    QCOMPARE(reg.bit(38), 1);
    QVERIFY(reg.toBool());
}

void tst_Register::byteArrayForms()
{
    Register reg(12, QStringLiteral("R"), 5);
    reg.setUInt(0xABC);
    // Twelve bits take two bytes, the lowest first, and the four spare bits of the last byte are
    // 0.
    QCOMPARE(reg.toByteArray(true, false), QByteArray::fromHex("bc0a"));
    QCOMPARE(reg.toHex(true, false), QStringLiteral("bc0a"));
    QCOMPARE(reg.toBinary(false), QByteArray("101010111100"));
    QCOMPARE(reg.toBinary(true), QByteArray("001111010101"));

    Register byte(8, QStringLiteral("B"), 5);
    byte.setUInt(0x35);
    // On a single byte these two flag pairs agree, because reversing the order twice restores it.
    QCOMPARE(byte.toByteArray(false, true), byte.toByteArray(true, false));
    // 0x35 is 00110101; mirrored it reads 10101100, which is 0xAC.
    QCOMPARE(byte.toByteArray(true, true), QByteArray(1, char(0xAC)));
}

void tst_Register::setBinaryReversed()
{
    Register reg(8, QStringLiteral("R"), 5);
    // Ones above the three written positions show that a short string leaves the higher bits
    // alone.
    reg.setUInt(0xF8);
    reg.setBinary("1x0", false);   // first char -> bit 2, last -> bit 0, 'x' skipped
    // The skipped character still takes up a position: "1" lands on bit 2 and bit 1 keeps its
    // value.
    QCOMPARE(reg.toUInt(), 0xF8u | 0x4u);
    reg.setBinary("01", true);
    QCOMPARE(reg.bit(0), 0);
    QCOMPARE(reg.bit(1), 1);
}

void tst_Register::fromByteArrayChecksSize()
{
    Register empty;
    // One byte cannot supply 16 bits, so the call fails, but the empty register has by then been
    // given its 16 bits, all 0. A failed call can therefore change the size.
    QVERIFY(!empty.fromByteArray(QByteArray(1, char(0xFF)), 16, 0, 1, false));
    QCOMPARE(empty.size(), 16);
    QCOMPARE(empty.toUInt(), 0u);

    Register reg(24, QStringLiteral("R"), 5);
    // Offset 8 leaves the lowest byte at 0; 01 goes to bits 8..15 and 02 to bits 16..23.
    QVERIFY(reg.fromByteArray(QByteArray::fromHex("0102"), 16, 8, 1, false));
    QCOMPARE(reg.toUInt(), 0x020100u);
    QVERIFY(reg.fromByteArray(QByteArray::fromHex("80"), 8, 0, 0, true));
    QCOMPARE(reg.bit(23), 1);   // mode 0: stream bit 0 -> top bit
}

void tst_Register::setBytesModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("msbFirst");
    QTest::addColumn<QByteArray>("binary");   // bit 0 first
    // 0x03 read from its lowest bit gives the stream 1, 1, 0, 0 and so on. Mode 1 puts stream bit
    // 0 in register bit 0, and mode 0 puts it in the top bit. Over a single byte, mode 0, mode 2
    // and mode 1 read from the top bit all give the same result.
    QTest::newRow("mode 1 lsb first") << 1 << QByteArray(1, char(0x03)) << false << QByteArray("11000000");
    QTest::newRow("mode 0 reversed") << 0 << QByteArray(1, char(0x03)) << false << QByteArray("00000011");
    QTest::newRow("mode 1 msb first") << 1 << QByteArray(1, char(0x03)) << true << QByteArray("00000011");
    QTest::newRow("mode 2 byte reversed") << 2 << QByteArray(1, char(0x03)) << false << QByteArray("00000011");
    // Fields A (bits 0..2) and B (bits 3..4) filled from their top bit down.
    QTest::newRow("mode 3 fields") << 3 << QByteArray(1, char(0x09)) << false << QByteArray("00101000");
    // An unknown mode writes nothing, yet setBytes() still returns true, so the return value does
    // not reveal it.
    QTest::newRow("other mode") << 7 << QByteArray(1, char(0xFF)) << false << QByteArray("00000000");
}

void tst_Register::setBytesModes()
{
    QFETCH(int, mode);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, msbFirst);
    QFETCH(QByteArray, binary);
    Register reg(QStringLiteral("A[2:0];B[1:0];C[2:0]"), QStringLiteral("R"));
    QVERIFY(reg.setBytes(bytes, 8, mode, msbFirst));
    QCOMPARE(reg.toBinary(true), binary);
}

void tst_Register::copyConstructorAndCopyFrom()
{
    Register reg(QStringLiteral("A[3:0]=5;P=$1"), QStringLiteral("NAMED"));
    reg.setAttribute(QStringLiteral("k"), QStringLiteral("v"));
    Register copy(reg);
    // A copy takes over bits, values, field names and write protection, but neither the name nor
    // the attributes.
    QCOMPARE(copy.name(), QString());
    QVERIFY(copy.attributeNames().isEmpty());
    QCOMPARE(copy.size(), 5);
    QVERIFY(copy == reg);
    QVERIFY(copy.bitAt(4)->isWriteProtected());
    QCOMPARE(copy.bitAt(0)->fieldName(), QStringLiteral("A"));

    // Different fields: a register with bits refuses, an empty one is filled.
    Register other(QStringLiteral("X[4:0]"), QStringLiteral("X"));
    QVERIFY(!other.copyFrom(reg));
    QCOMPARE(other.toUInt(), 0u);

    // Same fields: values through setBit, write protection applies.
    Register same(QStringLiteral("A[3:0];P"), QStringLiteral("S"));
    same.bitAt(4)->setWriteProtected(true);
    QVERIFY(same.copyFrom(reg));
    // The source holds 0x15, but bit 4 of the target is protected at 0 and stays so. The copy
    // reports success all the same.
    QCOMPARE(same.toUInt(), 5u);

    Register inverted = ~reg;
    // A goes from 5 to 10 and bit 4 stays 1, giving 0x1A.
    QCOMPARE(inverted.toUInt(), 0x1Au);   // the protected bit keeps 1
}

void tst_Register::destructionOrder()
{
    auto *reg = new Register(QStringLiteral("A[3:0]"), QStringLiteral("R"));
    Register *view = reg->sub(QStringLiteral("A"));
    // No register has this width, so a slot that did not run would show up.
    int widthAtRemoval = -1;
    connect(reg, &Register::removed, this, [&] { widthAtRemoval = reg->size(); });
    bool viewGone = false;
    connect(view, &QObject::destroyed, this, [&] { viewGone = true; });
    delete reg;
    // removed() goes out while the bits still exist, so its listeners can still read the register.
    QCOMPARE(widthAtRemoval, 4);
    // The owner deletes its views, so code that holds a view must not use it after the owner has
    // gone.
    QVERIFY(viewGone);

    // Removing a bit of the owner leaves no deleted bit in the view.
    Register owner(QStringLiteral("A[3:0];B"), QStringLiteral("O"));
    Register *ownView = owner.sub(QStringLiteral("A"));
    owner.removeBit(owner.bitAt(0));
    // Bits are shared by pointer, so the view has to drop a bit when its owner deletes it; four
    // become three.
    QCOMPARE(ownView->size(), 3);
    // Removing through the view never deletes the owner's bit.
    ownView = owner.sub(QStringLiteral("A"));
    RegisterBit *kept = ownView->bitAt(0);
    ownView->removeBit(kept);
    QCOMPARE(ownView->size(), 2);
    QCOMPARE(owner.bitAt(0), kept);
    owner.clear();
    // Clearing the owner deletes the shared bits, so the view has to end up empty as well.
    QVERIFY(ownView->isEmpty());
}

void tst_Register::freeHelpers()
{
    bool ok = false;
    QCOMPARE(parseUInt(QStringLiteral("0x1F"), &ok), 0x1Fu);
    QVERIFY(ok);
    // Only a lower-case "0x" marks a hexadecimal number; "0X1F" fails with 0 and ok set to false.
    QCOMPARE(parseUInt(QStringLiteral("0X1F"), &ok), 0u);
    QVERIFY(!ok);
    QCOMPARE(parseUInt(QStringLiteral("42"), &ok), 42u);
    // Spaces and dots are skipped, leaving 101.
    QCOMPARE(binaryToUInt("1 0.1"), 0x5u);
    QCOMPARE(repeatBytes("ab", 2), QByteArray("aabb"));
    QCOMPARE(repeatBytes("ab", 0), QByteArray());
    // Each bit is doubled: 10100000 becomes 11001100 00000000.
    QCOMPARE(stretchBits(QByteArray(1, char(0xA0)), 2), QByteArray::fromHex("cc00"));
    QCOMPARE(bytesToBinary(QByteArray(1, char(0x01)), 3, 1), QByteArray("100"));
    QCOMPARE(bytesToBinary(QByteArray(1, char(0x01)), 3, 0), QByteArray("001"));
    // One byte holds fewer than nine bits, and the result is empty, not a shortened string.
    QCOMPARE(bytesToBinary(QByteArray(1, char(0x01)), 9, 1), QByteArray());
    // The first character is bit 0, so the ones sit at bits 0 and 9: 0x01 in the first byte and
    // 0x02 in the second.
    QCOMPARE(binaryToBytes("1000000001", true, false), QByteArray::fromHex("0102"));
}

void tst_Register::wholeRegisterOperations()
{
    Register reg(QStringLiteral("A[3:0];B[3:0]"), QStringLiteral("R"));
    Register *view = reg.sub(QStringLiteral("A"));
    QSignalSpy changed(&reg, &Register::changed);
    QSignalSpy viewChanged(view, &Register::changed);
    Register source(QStringLiteral("A[3:0];B[3:0]"), QStringLiteral("S"));
    source.setUInt(0x5A);
    reg = source;   // copied with signals blocked, then one changed()
    QCOMPARE(reg.toUInt(), 0x5Au);
    QCOMPARE(changed.count(), 1);
    // Assigning to the owner changes bits that the view shares, but the view does not announce it;
    // its listeners have to watch the owner.
    QCOMPARE(viewChanged.count(), 0);
    QCOMPARE(reg.name(), QStringLiteral("R"));
    QVERIFY(reg == 0x5Au);
    QVERIFY(reg != 0x5Bu);

    reg.reverse();
    QCOMPARE(reg.toUInt(), 0x5Au);   // 01011010 mirrored is itself
    reg.setUInt(0x01);
    reg.reverse();
    QCOMPARE(reg.toUInt(), 0x80u);
    reg.shiftRight(3, true);
    // 0x80 moves down to 0x10 and the three freed top bits are filled with ones, giving 0xF0.
    QCOMPARE(reg.toUInt(), 0xF0u);
    reg.shiftLeft(2, false);
    // The two top bits are pushed out and zeros come in below, so 0xF0 becomes 0xC0.
    QCOMPARE(reg.toUInt(), 0xC0u);

    Register flags(QStringLiteral("@field=X[1:0] @init=1;@field=Y @init=0;@field=Z @init=no"),
                   QStringLiteral("F"));
    flags.setUInt(0xF);
    flags.setBitsFromAttribute(QStringLiteral("init"));
    // The attribute goes to each bit of its field, so both bits of X become 1. Y is cleared, and Z
    // keeps its 1 because "no" is neither 0 nor 1: 1011 is 0xB.
    QCOMPARE(flags.toUInt(), 0xBu);
    QCOMPARE(flags.lastFieldIndex(), 2);

    // Appending copies bits to a register, shares them on a view.
    Register target(0, QStringLiteral("T"), 1);
    target.append(flags);
    QCOMPARE(target.size(), 4);
    // The copy has bits of its own, so it stays usable if the source changes or goes away.
    QVERIFY(target.bitAt(0) != flags.bitAt(0));
    QCOMPARE(target.bitAt(3)->fieldName(), QStringLiteral("Z"));
    Register *flagView = flags.sub(QStringLiteral("Y"));
    flagView->append(flags);
    // The view already had the bit of Y at index 0, so the appended bits start at index 1 and are
    // the very objects that flags holds.
    QCOMPARE(flagView->bitAt(1), flags.bitAt(0));
}

QTEST_GUILESS_MAIN(tst_Register)
#include "tst_register.moc"
