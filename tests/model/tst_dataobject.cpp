// DataObject: one register or variable bound to several controls.
#include <QSignalSpy>
#include <QTest>

#include "controls/UniversalControl.h"
#include "model/DataObject.h"
#include "model/Register.h"
#include "model/Variable.h"

// A stand-in control: a QObject with an activation signal and the interface.
class FakeControl : public QObject, public CustomControls::UniversalControl
{
    Q_OBJECT
public:
    FakeControl(const QString &binding, int type)
        : m_binding(binding)
    {
        // The type decides whether addControl() takes the control at all: the push-button test
        // passes a matching name and is still turned away.
        setControlType(type);
    }

    bool isEditable() const override { return m_editable; }
    void setEditable(bool editable) override { m_editable = editable; }
    // Counting here separates refreshes made by the data object from values typed by the user,
    // since userEdits() stores its value without passing through this method.
    void setValue(double value) override { m_value = value; ++refreshes; }
    double value() const override { return m_value; }
    QString bindingName(int part) override
    {
        // "REG01L552[8:0]" gives "REG01L552" as its name part and "8:0" as its range part, the
        // closing bracket being chopped off. A binding without a bracket is all name and has an
        // empty range.
        const qsizetype open = m_binding.indexOf(u'[');
        if (part == NamePart)
            return open < 0 ? m_binding : m_binding.left(open);
        if (part == RangePart)
            return open < 0 ? QString() : m_binding.mid(open + 1).chopped(1);
        return m_binding;
    }
    bool connectActivated(const char *slot, QObject *receiver) override
    {
        // The slot arrives as a string, so the string-based connect() is needed; it looks the slot
        // up at run time and yields a false connection when the receiver has no such slot.
        m_connected = bool(connect(this, SIGNAL(activated()), receiver, slot));
        return m_connected;
    }
    // The null receiver and slot drop every connection made to activated(), whoever made it.
    void disconnectActivated() override { disconnect(this, SIGNAL(activated()), nullptr, nullptr); }
    void setToolTip(const QString &tip) override { m_toolTip = tip; }
    void setText(const QString &text) override { m_text = text; }
    QString text() const override { return m_text; }
    QString toolTip() const override { return m_toolTip; }

    void userEdits(double value)
    {
        // The value must be stored before the signal goes out, because the slot runs during the
        // emit and reads the control's value then.
        m_value = value;
        emit activated();
    }

    int refreshes = 0;

signals:
    void activated();

private:
    QString m_binding;
    bool m_editable = true;
    double m_value = 0;
    QString m_text;
    QString m_toolTip;
};

// Each test builds a Register or Variable, wraps it in a DataObject and binds FakeControl objects
// to it by name. Edits travel from userEdits() through activated() into the model, while writes
// through the data object travel back out to the controls. The model object is declared first in
// each test, so it outlives the data object that points to it.
class tst_DataObject : public QObject
{
    Q_OBJECT

private slots:
    void registerBinding();
    void variableBinding();
    void pushButtonAndOtherNamesStayOut();
    void bindTwiceRemoveAll();
    void noControls();
};

void tst_DataObject::registerBinding()
{
    // Twelve bits: BUCK1_VTHR takes bits 0..8 and MODE bits 9..11. The text after "#" turns up in
    // the tool tip.
    Register reg(QStringLiteral("BUCK1_VTHR[8:0]#Threshold;MODE[2:0]#Mode"), QStringLiteral("REG01L552"));
    reg.setReadOnly(true);
    DataObject data(&reg);
    QCOMPARE(data.name(), QStringLiteral("REG01L552"));
    QCOMPARE(data.reg(), &reg);
    QVERIFY(!data.var());

    FakeControl range(QStringLiteral("REG01L552[8:0]"), CustomControls::UniversalControl::TypeLineEdit);
    FakeControl field(QStringLiteral("REG01L552[MODE]"), CustomControls::UniversalControl::TypeComboBox);
    data.addControl(&range);
    data.addControl(&field);
    QCOMPARE(data.controls().size(), 2);
    QCOMPARE(range.text(), QStringLiteral("BUCK1_VTHR"));
    QCOMPARE(field.text(), QStringLiteral("MODE"));
    QVERIFY(!range.isEditable());
    QCOMPARE(range.toolTip(),
             QStringLiteral("<p> Threshold</p><p><span style='color:#0000ff;'>REG01L552[8:0]</span></p>"));
    // The qualified name is needed because QObject has a protected isSignalConnected() of its own,
    // which would make a plain call ambiguous.
    QVERIFY(range.UniversalControl::isSignalConnected());

    // An edit reaches the field its binding names and asks for no refresh.
    QSignalSpy sets(&reg, &Register::signal_updateSet);
    // The fraction is cut off, not rounded: 5.7 is stored as 5.
    field.userEdits(5.7);
    QCOMPARE(reg.value(QStringLiteral("[MODE]")), 5u);
    QCOMPARE(sets.count(), 1);
    QCOMPARE(range.refreshes, 0);

    // 300 fits in the nine bits of the range, so MODE above it keeps 5. The field control, still
    // showing the typed 5.7, is refreshed to the stored 5.
    data.setValue(QStringLiteral("REG01L552[8:0]"), 300);
    QCOMPARE(range.value(), 300.0);
    QCOMPARE(field.value(), 5.0);
    QCOMPARE(data.value(QStringLiteral("REG01L552[8:0]")), 300.0);

    // A negative value passes as its two's complement.
    data.setValue(QStringLiteral("REG01L552[]"), -1);
    // All twelve bits are set; the higher bits of -1 have no place in the register.
    QCOMPARE(reg.toUInt(), 0xFFFu);
}

void tst_DataObject::variableBinding()
{
    Variable var(QStringLiteral("@variable=FREQ1L574@value=1000@min=1 @max=60000"));
    DataObject data(&var);
    QCOMPARE(data.name(), QStringLiteral("FREQ1L574"));
    QVERIFY(!data.reg());
    FakeControl edit(QStringLiteral("FREQ1L574"), CustomControls::UniversalControl::TypeRealEdit);
    data.addControl(&edit);
    QCOMPARE(edit.text(), QStringLiteral("FREQ1L574"));
    QCOMPARE(edit.toolTip(),
             QStringLiteral("<p> <FREQ1L574></p><p><span style='color:#0000ff;'>FREQ1L574</span></p>"));
    edit.userEdits(2000);
    QCOMPARE(var.value(), 2000.0);
    // 70000 exceeds @max=60000, so the variable keeps 2000 while the control goes on holding 70000
    // until slot_UpdateControls() writes the stored value back.
    edit.userEdits(70000);   // refused by the limits
    QCOMPARE(var.value(), 2000.0);
    data.slot_UpdateControls();
    QCOMPARE(edit.value(), 2000.0);
    data.setValue(QString(), 30);
    // A variable has no fields to choose from, so the reference passed in does not affect which
    // value is read.
    QCOMPARE(data.value(QStringLiteral("ignored")), 30.0);
}

void tst_DataObject::pushButtonAndOtherNamesStayOut()
{
    Register reg(QStringLiteral("A[3:0]"), QStringLiteral("R"));
    DataObject data(&reg);
    // Three ways to be left out: a push button although its name matches, a control bound to
    // another name, and a null pointer.
    FakeControl button(QStringLiteral("R[A]"), CustomControls::UniversalControl::TypePushButton);
    FakeControl other(QStringLiteral("OTHER[A]"), CustomControls::UniversalControl::TypeLineEdit);
    data.addControl(&button);
    data.addControl(&other);
    data.addControl(nullptr);
    QVERIFY(data.controls().isEmpty());
    QVERIFY(!button.UniversalControl::isSignalConnected());
}

void tst_DataObject::bindTwiceRemoveAll()
{
    Register reg(QStringLiteral("A[3:0]"), QStringLiteral("R"));
    DataObject data(&reg);
    FakeControl edit(QStringLiteral("R[A]"), CustomControls::UniversalControl::TypeLineEdit);
    data.addControl(&edit);
    data.addControl(&edit);
    // Duplicates are kept, so one update refreshes the control twice; a single removeControl()
    // then clears both entries and the connection.
    QCOMPARE(data.controls().size(), 2);
    data.slot_UpdateControls();
    QCOMPARE(edit.refreshes, 2);
    data.removeControl(&edit);
    QVERIFY(data.controls().isEmpty());
    edit.userEdits(3);   // no longer heard
    QCOMPARE(reg.toUInt(), 0u);
}

void tst_DataObject::noControls()
{
    Register reg(QStringLiteral("A[3:0]"), QStringLiteral("R"));
    DataObject data(&reg);
    data.setValue(QStringLiteral("R[A]"), 9);
    // A write must reach the register even when there is no control to refresh.
    QCOMPARE(reg.toUInt(), 9u);
    data.slot_ControlTriggered();   // no sender: ignored
    QCOMPARE(reg.toUInt(), 9u);
}

// FakeControl is a plain QObject and no widget, so the tests run on a QCoreApplication without a
// display.
QTEST_GUILESS_MAIN(tst_DataObject)
#include "tst_dataobject.moc"
