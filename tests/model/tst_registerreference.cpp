// Item references, field look-ups, the sub-register view, attributes,
// update connections and computed items.
#include <QSignalSpy>
#include <QTest>

#include "model/Register.h"
#include "tests/model/RegisterMapText.h"
#include "tests/model/UpdateReceiver.h"

namespace {

// Bits 0..8 BUCK1_VTHR, 9..11 MODE, 12 EN.
const QString kChipTable = QStringLiteral(
    "BUCK1_VTHR[8:0]#Peak Current Comparator Threshold Value;MODE[2:0]#Mode;EN#Enable");

// Keeps each value handed to setValue(), repeats included, so a test can tell a skipped call from
// one with an unchanged value.
class Recorder : public Register::Virtual
{
public:
    QList<uint> received;
    void setValue(uint value) override { received << value; }
};

} // namespace

// The tests turn a reference such as "REG[MODE]" into bits in one of several ways: whole register,
// single index, range, field name or computed item. Field writes go through a sub-register, a view
// that holds the same RegisterBit objects as its owner. A register refills its view on each
// selection, so a pointer obtained from sub() shows the latest selection, not the one it was
// fetched for. Two signals tell the paths apart: signal_updateSet carries a register name, and
// changed() follows a write.
class tst_RegisterReference : public QObject
{
    Q_OBJECT

private slots:
    void readWrite_data();
    void readWrite();
    void notFound_data();
    void notFound();
    void bitReferenceNeverAsks();
    void fieldWriteGoesThroughView();
    void wideFieldReadsLow32();
    void subSpecs();
    void subRange();
    void mapSelectByAttribute();
    void mapAddressWordThroughView();
    void describeField_data();
    void describeField();
    void fieldLookups();
    void connectUpdatesOnce();
    void blockAllSignals();
    void virtualItems();
    void smallViewOperations();
};

// Each row starts from an all-zero register, so the third column is exactly what the write left
// behind.
void tst_RegisterReference::readWrite_data()
{
    QTest::addColumn<QString>("ref");
    QTest::addColumn<uint>("value");
    QTest::addColumn<uint>("whole");    // the register afterwards
    QTest::addColumn<uint>("readBack");
    QTest::addColumn<int>("width");     // the bits the reference selects

    QTest::newRow("range 8:0") << "REG01L552[8:0]" << 0x1A5u << 0x1A5u << 0x1A5u << 9;
    QTest::newRow("range 0:8") << "REG01L552[0:8]" << 0x1A5u << 0x1A5u << 0x1A5u << 9;
    // Bits beyond the range are dropped: 0xF loses its top bit and 7 << 9 = 0xE00.
    QTest::newRow("range cut to width") << "REG01L552[11:9]" << 0xFu << 0xE00u << 0x7u << 3;
    QTest::newRow("whole []") << "REG01L552[]" << 0x1ABCu << 0x1ABCu << 0x1ABCu << 13;
    QTest::newRow("bare register name") << "REG01L552" << 0x1001u << 0x1001u << 0x1001u << 13;
    QTest::newRow("empty text") << "" << 0x3u << 0x3u << 0x3u << 13;
    QTest::newRow("field") << "REG01L552[MODE]" << 5u << 0xA00u << 5u << 3;
    // The name before the bracket is not compared with the register's own.
    QTest::newRow("field, other name before bracket") << "OTHER[BUCK1_VTHR]" << 0x1FFu << 0x1FFu << 0x1FFu << 9;
    // Text without brackets may be the register's name or a field name; another register's bare
    // name is not found, see notFound_data().
    QTest::newRow("field without brackets") << "EN" << 1u << 0x1000u << 1u << 1;
    QTest::newRow("bit 5") << "REG01L552[5]" << 1u << 0x20u << 1u << 1;
    // 7 cut to one bit is 1, set at bit 12: 0x1000.
    QTest::newRow("bit 12") << "X[12]" << 7u << 0x1000u << 1u << 1;
    QTest::newRow("last brackets count") << "A[B][3]" << 1u << 0x8u << 1u << 1;
}

void tst_RegisterReference::readWrite()
{
    QFETCH(QString, ref);
    QFETCH(uint, value);
    QFETCH(uint, whole);
    QFETCH(uint, readBack);
    QFETCH(int, width);
    Register reg(kChipTable, QStringLiteral("REG01L552"));
    QCOMPARE(reg.size(), 13);
    QCOMPARE(reg.referenceWidth(ref), width);
    QVERIFY(reg.setValue(ref, value));
    QCOMPARE(reg.toUInt(), whole);
    QCOMPARE(reg.value(ref), readBack);
}

// None of these references selects a bit: the width is -1, a write returns false and leaves the
// register as it was without changed(), and a read gives 0.
void tst_RegisterReference::notFound_data()
{
    QTest::addColumn<QString>("ref");
    QTest::addColumn<QString>("extraMessage");   // written by the failed step first
    QTest::newRow("dot") << "R[1.5]" << "";
    QTest::newRow("dash") << "R[a-b]" << "";
    QTest::newRow("space") << "R[MO DE]" << "";
    QTest::newRow("unknown field") << "R[NOPE]" << "";
    QTest::newRow("bit beyond width") << "R[13]" << "";
    // The range step logs its own line before the general one, hence the extra message.
    QTest::newRow("range beyond width")
        << "R[13:0]" << "\"Register(REG01L552).setValue(13,0):Error setValue out of range\"";
    QTest::newRow("range, one number") << "R[3:]" << "";
    QTest::newRow("unclosed bracket") << "R[3" << "";
    QTest::newRow("other register's bare name") << "R" << "";
}

void tst_RegisterReference::notFound()
{
    QFETCH(QString, ref);
    QFETCH(QString, extraMessage);
    Register reg(kChipTable, QStringLiteral("REG01L552"));
    // A start value other than 0 makes a stray write visible and keeps the 0 that value() returns
    // on failure apart from the real content.
    reg.setUInt(0x5);
    QCOMPARE(reg.referenceWidth(ref), -1);
    QSignalSpy changed(&reg, &Register::changed);
    if (!extraMessage.isEmpty())
        QTest::ignoreMessage(QtDebugMsg, extraMessage.toLatin1().constData());
    QTest::ignoreMessage(QtDebugMsg,
                         QStringLiteral("\"Register(REG01L552).setValue(%1):Error setValue field not found\"")
                             .arg(ref).toLatin1().constData());
    QVERIFY(!reg.setValue(ref, 0x1FFF));
    QCOMPARE(reg.toUInt(), 0x5u);
    QCOMPARE(changed.count(), 0);
    QTest::ignoreMessage(QtDebugMsg,
                         QStringLiteral("\"Register(REG01L552).value(%1):Error field not found\"")
                             .arg(ref).toLatin1().constData());
    QCOMPARE(reg.value(ref), 0u);
}

// A single index emits changed() but not signal_updateSet, even though the bit's value changes.
// The same kind of write given as a range, 6:6, emits both.
void tst_RegisterReference::bitReferenceNeverAsks()
{
    Register reg(kChipTable, QStringLiteral("R"));
    QSignalSpy sets(&reg, &Register::signal_updateSet);
    QSignalSpy changed(&reg, &Register::changed);
    QVERIFY(reg.setValue(QStringLiteral("R[5]"), 1));
    QCOMPARE(sets.count(), 0);
    QCOMPARE(changed.count(), 1);
    QVERIFY(reg.setValue(QStringLiteral("R[6:6]"), 1));
    QCOMPARE(sets.count(), 1);
    QCOMPARE(changed.count(), 2);
}

void tst_RegisterReference::fieldWriteGoesThroughView()
{
    Register reg(kChipTable, QStringLiteral("REG21TOPL573"));
    // MODE already holds 0, so in this mode a write that changes nothing must still be announced.
    reg.setUpdateMode(Register::UpdateAlways);
    QSignalSpy sets(&reg, &Register::signal_updateSet);
    QSignalSpy changed(&reg, &Register::changed);
    QVERIFY(reg.setValue(QStringLiteral("REG21TOPL573[MODE]"), 0));
    QCOMPARE(sets.count(), 1);
    // The signal names the register, not the view that the write went through.
    QCOMPARE(sets.at(0).at(0).toString(), QStringLiteral("REG21TOPL573"));
    QCOMPARE(changed.count(), 1);
    Register *view = reg.subRegister();
    QVERIFY(view);
    QCOMPARE(view->size(), 3);
    // The pointers are equal because the view shares the bit objects instead of copying them.
    QCOMPARE(view->bitAt(0), reg.bitAt(9));

    // A view held from an earlier selection is refilled by the next one.
    QVERIFY(reg.setValue(QStringLiteral("[EN]"), 1));
    QCOMPARE(view->size(), 1);
}

// WIDE occupies bits 4..43, and the three bits set are its bits 0, 31 and 39. value() returns 32
// bits, so bit 39 is lost and 0x80000000 + 1 remains.
void tst_RegisterReference::wideFieldReadsLow32()
{
    Register reg(QStringLiteral("LOW[3:0];WIDE[39:0]"), QStringLiteral("R"));
    reg.setBit(4, true);
    reg.setBit(4 + 31, true);
    reg.setBit(4 + 39, true);
    QCOMPARE(reg.value(QStringLiteral("R[WIDE]")), 0x80000001u);
}

void tst_RegisterReference::subSpecs()
{
    Register reg(QStringLiteral("A[3:0];F[1:0];Z[29:0]"), QStringLiteral("R"));
    QCOMPARE(reg.size(), 36);
    // Parts are taken in the order written: F gives 4 and 5, the range 3:1 gives 1, 2, 3 from low
    // to high, and then comes 7.
    Register *view = reg.sub(QStringLiteral("F;3:1;7"));
    QList<int> indexes;
    for (int i = 0; i < view->size(); ++i)
        indexes << reg.indexOf(view->bitAt(i));
    QCOMPARE(indexes, (QList<int>{4, 5, 1, 2, 3, 7}));

    // Index 40 lies past the 36 bits and is skipped, while F's two bits stay selected.
    QCOMPARE(reg.sub(QStringLiteral("F;40"))->size(), 2);   // no message

    QTest::ignoreMessage(QtDebugMsg, "\"Register(R).sub(\\\"NOPE\\\") - can't find field\"");
    QVERIFY(reg.sub(QStringLiteral("NOPE"))->isEmpty());
    // The view reports as subRegister(R), so the message shows on which level the look-up failed.
    QTest::ignoreMessage(QtDebugMsg, "\"subRegister(R).sub(\\\"NOPE\\\") - can't find field\"");
    QVERIFY(view->sub(QStringLiteral("NOPE"))->isEmpty());

    // Bit 0 belongs to A and is selected again by its index. Duplicates are not merged, so 4 + 1 =
    // 5.
    QCOMPARE(reg.select(QStringList{QStringLiteral("A"), QStringLiteral("0")})->size(), 5);
}

void tst_RegisterReference::subRange()
{
    Register reg(36, QStringLiteral("R"), 5);
    // The upper bound is cut to the last bit, 35, which leaves 35 - 3 + 1 = 33.
    Register *view = reg.sub(3, 40);
    QCOMPARE(view->size(), 33);
    QCOMPARE(view->bitAt(0), reg.bitAt(3));
    QCOMPARE(view->bitAt(32), reg.bitAt(35));
    QTest::ignoreMessage(QtWarningMsg, "\"Register(R).sub(-1,4) - can't find msb, lsb\"");
    // A negative bound is not cut like one that is too high: the selection comes back empty.
    QVERIFY(reg.sub(-1, 4)->isEmpty());
    // Bounds may come in either order. Bits 4..8 take 0x1F, which is 0x1F0 in the owner.
    view = reg.sub(8, 4);
    view->setUInt(0x1F);
    QCOMPARE(reg.toUInt(), 0x1F0u);
}

void tst_RegisterReference::mapSelectByAttribute()
{
    Register map(registerMapText(QStringLiteral("SPI_MAPT"), 8), QString());
    QCOMPARE(map.name(), QStringLiteral("SPI_MAPT"));
    // Each address takes 21 bits, so address a starts at bit a * 21.
    QCOMPARE(map.size(), 8 * 21);

    // Every bit of the fields at address 5, lowest first.
    Register *view = map.selectByAttribute(QStringLiteral("ADD"), QStringLiteral("5"));
    QCOMPARE(view->size(), 21);
    for (int d = 0; d < 21; ++d)
        QCOMPARE(view->bitAt(d), map.bitAt(5 * 21 + d));
    QStringList names;
    // A field's name repeats on each of its bits, so only its first appearance is kept.
    for (int d = 0; d < view->size(); ++d)
        if (!names.contains(view->bitAt(d)->fieldName()))
            names << view->bitAt(d)->fieldName();
    QCOMPARE(names, registerMapFields(5));

    // Control data of every address: the fillers drop out.
    view = map.selectByAttribute(QStringLiteral("DATA"), QStringLiteral("1"));
    QCOMPARE(view->size(), 8 * 14 + 2 * 3);   // 8+5+1 bits, plus 3 where five fields
    QVERIFY(map.selectByAttribute(QStringLiteral("ADD"), QStringLiteral("99"))->isEmpty());
    // The order of the values decides, not the order in the map: address 2 comes first, at bit 42,
    // although address 1 lies lower.
    QCOMPARE(map.selectByAttribute(QStringLiteral("ADD"),
                                   QStringList{QStringLiteral("2"), QStringLiteral("1")})
                 ->bitAt(0),
             map.bitAt(2 * 21));
}

void tst_RegisterReference::mapAddressWordThroughView()
{
    Register map(registerMapText(QStringLiteral("SPI_MAPT"), 4), QString());
    // Start values: field f of address a holds (a + f) mod 2^min(width, 8).
    QCOMPARE(map.value(QStringLiteral("SPI_MAPT[F3_0]")), 3u);
    QCOMPARE(map.value(QStringLiteral("SPI_MAPT[F3_1]")), 4u);
    // The fields are 8, 5 and 1 bits wide, so they start at bits 0, 8 and 13. The last holds (3 +
    // 2) mod 2 = 1.
    QCOMPARE(map.selectByAttribute(QStringLiteral("ADD"), QStringLiteral("3"))->toUInt(),
             3u | (4u << 8) | (1u << 13));

    // A reply word written into one address lands in its fields only.
    QSignalSpy sets(&map, &Register::signal_updateSet);
    // The mode is set on the map, yet must hold for a write made through its view.
    map.setUpdateMode(Register::UpdateNever);
    // 21 ones fill the word, so the 8-bit field reads 0xFF and the 7-bit filler 0x7F, while the
    // neighbouring addresses keep their start values 3 and 1.
    map.selectByAttribute(QStringLiteral("ADD"), QStringLiteral("2"))->setUInt(0x1FFFFF);
    QCOMPARE(sets.count(), 0);
    QCOMPARE(map.value(QStringLiteral("SPI_MAPT[F2_0]")), 0xFFu);
    QCOMPARE(map.value(QStringLiteral("SPI_MAPT[NA2]")), 0x7Fu);
    QCOMPARE(map.value(QStringLiteral("SPI_MAPT[F3_0]")), 3u);
    QCOMPARE(map.value(QStringLiteral("SPI_MAPT[F1_0]")), 1u);
}

void tst_RegisterReference::describeField_data()
{
    QTest::addColumn<QByteArray>("ref");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::newRow("range gives bit 0") << QByteArray("REG01L552[8:0]") << true << "BUCK1_VTHR"
                                       << "Peak Current Comparator Threshold Value";
    // Bounds 12:9 cover both EN and MODE; the lowest bit, 9, decides.
    QTest::newRow("lower bit of range") << QByteArray("REG01L552[12:9]") << true << "MODE" << "Mode";
    QTest::newRow("field") << QByteArray("REG01L552[EN]") << true << "EN" << "Enable";
    QTest::newRow("whole") << QByteArray("REG01L552[]") << true << "BUCK1_VTHR"
                           << "Peak Current Comparator Threshold Value";
    QTest::newRow("bit outside") << QByteArray("REG01L552[13]") << false << "-" << "-";
    QTest::newRow("unknown field") << QByteArray("REG01L552[NOPE]") << false << "-" << "-";
}

void tst_RegisterReference::describeField()
{
    QFETCH(QByteArray, ref);
    QFETCH(bool, result);
    QFETCH(QString, name);
    QFETCH(QString, text);
    Register reg(kChipTable, QStringLiteral("REG01L552"));
    // The dashes show whether a failed look-up left the outputs untouched.
    QString n = QStringLiteral("-");
    QString t = QStringLiteral("-");
    QCOMPARE(reg.describeField(&n, &t, ref), result);
    QCOMPARE(n, name);
    QCOMPARE(t, text);
    // A caller that wants only the result may pass null for both outputs.
    QCOMPARE(reg.describeField(nullptr, nullptr, ref), result);
}

void tst_RegisterReference::fieldLookups()
{
    Register reg(kChipTable, QStringLiteral("R"));
    QCOMPARE(reg.fieldNames(), (QStringList{"BUCK1_VTHR", "MODE", "EN"}));
    QCOMPARE(reg.indexOfField(QStringLiteral("MODE")), 9);
    QVERIFY(reg.hasField(QStringLiteral("EN")));
    // bit() with a name returns the field's first RegisterBit, with an index the value of that
    // bit.
    QCOMPARE(reg.bit("MODE"), reg.bitAt(9));
    QTest::ignoreMessage(QtDebugMsg, "\"Register.bit(NOPE) -  not found\"");
    QVERIFY(!reg.bit(QStringLiteral("NOPE")));
    QTest::ignoreMessage(QtDebugMsg, "\"Register(R).setBit(NOPE) - error\"");
    QVERIFY(!reg.setBit(QStringLiteral("NOPE"), true));
    // A field name stands for the field's first bit here, so bit 9 becomes 1.
    QVERIFY(reg.setBit(QStringLiteral("MODE"), true));
    QCOMPARE(reg.bit(9), 1);

    // The texts are missing in this copy, so the match shows that they are not compared.
    Register same(QStringLiteral("BUCK1_VTHR[8:0];MODE[2:0];EN"), QStringLiteral("S"));
    QVERIFY(reg.hasSameFields(&same));
    QVERIFY(!reg.hasSameFields(nullptr));
    Register empty;
    // A register without bits does not match even itself.
    QVERIFY(!empty.hasSameFields(&empty));

    reg.removeField(QStringLiteral("MODE"));
    // MODE's three bits are gone, 13 - 3 = 10, and its name can no longer be written.
    QCOMPARE(reg.size(), 10);
    QTest::ignoreMessage(QtDebugMsg, "\"Register(R).setValue(R[MODE]):Error setValue field not found\"");
    QVERIFY(!reg.setValue(QStringLiteral("R[MODE]"), 1));

    reg.setAttribute(QStringLiteral("adr"), QStringLiteral("0x1F"));
    bool ok = false;
    QCOMPARE(reg.attributeToUInt(QStringLiteral("adr"), &ok), 0x1Fu);
    QVERIFY(ok);
    QCOMPARE(reg.attribute(QStringLiteral("missing")), QString());
    QCOMPARE(reg.attributeNames(), QStringList{"adr"});
}

void tst_RegisterReference::connectUpdatesOnce()
{
    Register reg(kChipTable, QStringLiteral("R"));
    UpdateReceiver receiver;
    reg.connectUpdates(&receiver, SLOT(slot_updateSet(QString)), SLOT(slot_updateGet(QString)));
    // The second, identical call must not add a connection, or receiver.sets would hold "R" twice.
    reg.connectUpdates(&receiver, SLOT(slot_updateSet(QString)), SLOT(slot_updateGet(QString)));
    QVERIFY(reg.subRegister());
    reg.setUInt(1);
    QCOMPARE(receiver.sets, QStringList{"R"});
    emit reg.signal_updateGet(QStringLiteral("R"));
    QCOMPARE(receiver.gets, QStringList{"R"});
}

void tst_RegisterReference::blockAllSignals()
{
    Register reg(kChipTable, QStringLiteral("R"));
    Register *view = reg.sub(QStringLiteral("MODE"));
    // The result is the state before the call, as with QObject::blockSignals(), and the new state
    // is passed on to the view.
    QVERIFY(!reg.blockAllSignals(true));
    QVERIFY(view->signalsBlocked());
    QVERIFY(reg.blockAllSignals(false));
    QVERIFY(!view->signalsBlocked());
}

void tst_RegisterReference::virtualItems()
{
    Register reg(kChipTable, QStringLiteral("R"));
    auto *item = new Recorder;
    // A field's name, an empty name and a null item are each refused. The same item is registered
    // further down, so a refusal must not delete it.
    QVERIFY(!reg.addVirtual(QStringLiteral("MODE"), QString(), item));   // a field name
    QVERIFY(!reg.addVirtual(QString(), QString(), item));
    QVERIFY(!reg.addVirtual(QStringLiteral("V"), QString(), nullptr));
    QSignalSpy changed(&reg, &Register::changed);
    QVERIFY(reg.addVirtual(QStringLiteral("CALC"), QStringLiteral("Computed"), item));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(item->owner(), &reg);

    QSignalSpy sets(&reg, &Register::signal_updateSet);
    QVERIFY(reg.setValue(QStringLiteral("R[CALC]"), 7));
    QCOMPARE(sets.count(), 1);
    // The repeated 7 still reaches the item, as its list shows, but emits no second
    // signal_updateSet.
    QVERIFY(reg.setValue(QStringLiteral("R[CALC]"), 7));   // same value, mode 1
    QCOMPARE(sets.count(), 1);
    QCOMPARE(item->received, (QList<uint>{7, 7}));
    QCOMPARE(reg.value(QStringLiteral("R[CALC]")), 7u);
    // A computed item selects no bits of the register and reports a full 32.
    QCOMPARE(reg.referenceWidth(QStringLiteral("R[CALC]")), 32);
    QVERIFY(!reg.setVirtualValue(QStringLiteral("NONE"), 1));

    QString name;
    QString text;
    // The false here does not mean untouched outputs: unlike an unknown reference, a computed item
    // fills in its name and text.
    QVERIFY(!reg.describeField(&name, &text, "R[CALC]"));
    QCOMPARE(name, QStringLiteral("CALC"));
    QCOMPARE(text, QStringLiteral("Computed"));
    // sub() of a virtual name selects nothing and writes no message.
    QVERIFY(reg.sub(QStringLiteral("CALC"))->isEmpty());
}

void tst_RegisterReference::smallViewOperations()
{
    Register reg(kChipTable, QStringLiteral("R"));
    Register *view = reg.sub(QStringLiteral("MODE"));
    // Empties the view but keeps the object, so the pointer taken above stays usable.
    reg.unselect();
    QVERIFY(view->isEmpty());
    reg.addToSub(reg.bitAt(12));
    QCOMPARE(view->bitAt(0), reg.bitAt(12));

    // Another register shown as a view of one field index or of a range.
    Register target(0, QStringLiteral("T"), 1);
    // Field numbering starts at 0, so index 1 is MODE at bits 9..11. Afterwards target counts as a
    // view.
    reg.viewField(&target, 1);
    QVERIFY(target.isSub());
    QCOMPARE(target.size(), 3);
    QCOMPARE(target.bitAt(0), reg.bitAt(9));
    // -1 as second bound runs to the last bit, here 10..12. The three bits from before are
    // replaced, not added to.
    reg.viewRange(&target, 10, -1);
    QCOMPARE(target.size(), 3);
    QCOMPARE(target.bitAt(2), reg.bitAt(12));

    // An owner set by hand hears the view's changed() and writes for it.
    Register owner(QStringLiteral("A[1:0]"), QStringLiteral("OWNER"));
    owner.setUpdateMode(Register::UpdateAlways);
    Register view2(0, QStringLiteral("V"), 1);
    view2.setIsSub(true);
    // Appending a register to a view shares its bits, which is why the 3 written to view2 below
    // shows up in owner.
    view2.append(owner);
    view2.setOwner(&owner);
    QCOMPARE(view2.owner(), &owner);
    QSignalSpy ownerChanged(&owner, &Register::changed);
    QSignalSpy ownerSets(&owner, &Register::signal_updateSet);
    view2.setUInt(3);
    QCOMPARE(owner.toUInt(), 3u);
    QCOMPARE(ownerChanged.count(), 1);
    QCOMPARE(ownerSets.count(), 1);
    // A view attached by hand announces the write under its own name, V, unlike the register's
    // built-in view, whose writes carry the register's name.
    QCOMPARE(ownerSets.at(0).at(0).toString(), QStringLiteral("V"));

    // "name=value" pairs write whole fields; the result is always false.
    QVERIFY(!reg.setFieldValues(QStringLiteral("MODE=5,EN=1,bad,"), ',', '='));
    // Both valid pairs took effect; the part without = and the empty one after the last comma did
    // not undo them.
    QCOMPARE(reg.value(QStringLiteral("[MODE]")), 5u);
    QCOMPARE(reg.value(QStringLiteral("[EN]")), 1u);
}

QTEST_GUILESS_MAIN(tst_RegisterReference)
#include "tst_registerreference.moc"
