// Binding text of the bound controls: object names and accessible names to
// the name, range and full parts; the command-button rule; activation.
#include "controls/CheckBox.h"
#include "controls/PushButton.h"
#include "controls/RadioButton.h"

#include <QSignalSpy>
#include <QTest>

using CustomControls::CheckBox;
using CustomControls::PushButton;
using CustomControls::RadioButton;
using CustomControls::UniversalControl;

// Counts activations. The slot is connected by its SLOT() text, which Qt looks up in the
// meta-object, so Q_OBJECT and the exact slot signature both matter.
class Receiver : public QObject
{
    Q_OBJECT
public:
    int triggered = 0;
public slots:
    void slot_ControlTriggered() { ++triggered; }
};

// Qt Test runs the private slots in declaration order. A slot ending in _data fills a table first,
// and the slot of the same name without the suffix then runs once per row, reading the row by
// column name. Renaming one of a pair cuts the test off from its table.
class TestBinding : public QObject
{
    Q_OBJECT

private slots:
    void objectNameToField_data();
    void objectNameToField();
    void parseName_data();
    void parseName();
    void parseNameKeepsUnassignedOutputs();
    void valueControlBinding_data();
    void valueControlBinding();
    void bindingIsFixedAtFirstUse();
    void commandBinding_data();
    void commandBinding();
    void controlTypes();
    void activationSurvivesDisconnect();
};

// The rows pin the translation: two prefix letters are dropped, the first underscore opens a
// bracket and the second becomes a colon. So leREG00L517_9_0 loses "le" and turns into
// REG00L517[9:0].
void TestBinding::objectNameToField_data()
{
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QString>("binding");
    QTest::newRow("variable") << "leCLKFreq1L552" << "CLKFreq1L552";
    QTest::newRow("bit range") << "leREG00L517_9_0" << "REG00L517[9:0]";
    QTest::newRow("one bit") << "cbREG13TOPL531_4" << "REG13TOPL531[4]";
    // Just two underscores are translated. The third stays inside the range text, which gives
    // 8:0_x.
    QTest::newRow("third underscore stays") << "leREG01_8_0_x" << "REG01[8:0_x]";
    QTest::newRow("prefix only") << "le" << "";
    // One letter is shorter than the prefix itself. The result is empty, as it is for a bare
    // prefix.
    QTest::newRow("too short") << "l" << "";
}

void TestBinding::objectNameToField()
{
    QFETCH(QString, objectName);
    QFETCH(QString, binding);
    QCOMPARE(UniversalControl::objectNameToField(objectName), binding);
}

void TestBinding::parseName_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("range");
    // Outputs start as "-" so an unassigned one shows.
    QTest::newRow("bit range") << "REG01L552[8:0]" << "-" << "REG01L552" << "8:0";
    // Empty brackets assign an empty range, which differs from a range left unassigned, as in the
    // plain variable below.
    QTest::newRow("whole register") << "REG01L552[]" << "-" << "REG01L552" << "";
    QTest::newRow("field by name") << "SPI_MAPL574[BUCK1_IAVG]" << "-" << "SPI_MAPL574"
                                   << "BUCK1_IAVG";
    QTest::newRow("command") << "setFREQ1()" << "-" << "setFREQ1" << "";
    QTest::newRow("command with list") << "Read(1;2;3)" << "-" << "Read" << "1;2;3";
    // Without brackets or parentheses the range output is not written and keeps the caller's "-".
    // Callers must therefore initialise their outputs.
    QTest::newRow("variable") << "CLKFreq1L552" << "-" << "CLKFreq1L552" << "-";
    QTest::newRow("applet qualified") << "SpiL552.REG01L552[8:0]" << "SpiL552" << "REG01L552"
                                      << "8:0";
    // A single dot without brackets splits name from range, not object from name. An object is set
    // here only once there is a further piece, as in SpiL552.REG01L552[8:0].
    QTest::newRow("two names by a dot") << "a.b" << "-" << "a" << "b";
    // The blank separates pieces just as the parenthesis does. An empty piece arises between the
    // two and lands in the name, while the command text moves to the object.
    QTest::newRow("blank before parenthesis") << "setFREQ1 (x)" << "setFREQ1" << "" << "x";
    // With too many pieces no output is written at all.
    QTest::newRow("five pieces") << "a.b.c.d.e" << "-" << "-" << "-";
}

void TestBinding::parseName()
{
    QFETCH(QString, text);
    QString object = "-", name = "-", range = "-";
    UniversalControl::parseName(text, &object, &name, &range);
    QTEST(object, "object");
    QTEST(name, "name");
    QTEST(range, "range");
}

// Null may be passed for outputs the caller does not want, and the name is still delivered.
void TestBinding::parseNameKeepsUnassignedOutputs()
{
    QString name;
    UniversalControl::parseName("REG01L552[8:0]", nullptr, &name, nullptr);
    QCOMPARE(name, QString("REG01L552"));
}

// The rows rank the three sources: the binding property beats the accessible name, which beats the
// object name. An empty column means that source is not in use. An object name without underscores
// gives an empty range, and its full text carries no brackets.
void TestBinding::valueControlBinding_data()
{
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QString>("accessibleName");
    QTest::addColumn<QString>("binding");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("range");
    QTest::addColumn<QString>("full");
    QTest::newRow("object name") << "cbREG04L531_1" << "" << "" << "REG04L531" << "1" << "REG04L531[1]";
    QTest::newRow("accessible wins") << "cbOther" << "REG01L552[8:0]" << "" << "REG01L552" << "8:0"
                                     << "REG01L552[8:0]";
    QTest::newRow("variable") << "cbCLKFreq1L552" << "" << "" << "CLKFreq1L552" << "" << "CLKFreq1L552";
    // The accessible name names the control for assistive tools.
    QTest::newRow("binding property wins") << "cbREG14TOPL531_4" << "LEDVAL, channel 1" << "REG14TOPL531[4]"
                                           << "REG14TOPL531" << "4" << "REG14TOPL531[4]";
}

// Both value controls must give the same answers for each row. The names are set through QWidget
// and read through UniversalControl, hence two loops over the same two objects. All sources are in
// place before the first bindingName call, because that call fixes the binding.
void TestBinding::valueControlBinding()
{
    QFETCH(QString, objectName);
    QFETCH(QString, accessibleName);
    QFETCH(QString, binding);
    CheckBox box;
    RadioButton radio;
    for (QWidget *w : {static_cast<QWidget *>(&box), static_cast<QWidget *>(&radio)}) {
        w->setObjectName(objectName);
        w->setAccessibleName(accessibleName);
        // The property stays unset, rather than set to an empty string, in rows that do not use
        // it.
        if (!binding.isEmpty())
            w->setProperty("binding", binding);
    }
    for (UniversalControl *c : {static_cast<UniversalControl *>(&box),
                                static_cast<UniversalControl *>(&radio)}) {
        QTEST(c->bindingName(UniversalControl::NamePart), "name");
        QTEST(c->bindingName(UniversalControl::RangePart), "range");
        QTEST(c->bindingName(UniversalControl::FullText), "full");
        // Part numbers outside the known ones, above or below, fall back to the full text.
        QTEST(c->bindingName(5), "full");
        QTEST(c->bindingName(-1), "full");
    }
}

// The first bindingName call resolves the binding for good. Names set later are ignored, even an
// accessible name, which would otherwise outrank the object name. Code that builds controls must
// name them before anything asks for the binding.
void TestBinding::bindingIsFixedAtFirstUse()
{
    CheckBox box;
    box.setObjectName("cbREG04L531_1");
    QCOMPARE(box.bindingName(1), QString("REG04L531"));
    box.setAccessibleName("REG09L552[3]");
    box.setObjectName("cbREG05L531_2");
    QCOMPARE(box.bindingName(1), QString("REG04L531"));
    // A part not asked for before also comes from the first resolution: bit 1 of REG04L531, not
    // bit 2 of REG05L531.
    QCOMPARE(box.bindingName(2), QString("REG04L531[1]"));
}

// In a button's object name the text up to the first underscore is dropped, then come the command
// and an optional argument. pbSpiL552_ReadREG0EL552_2 gives ReadREG0EL552 with argument 2. An
// accessible name is written as a call instead.
void TestBinding::commandBinding_data()
{
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QString>("accessibleName");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("argument");
    QTest::newRow("object name") << "pbSpiL552_ReadCRALL" << "" << "ReadCRALL" << "";
    QTest::newRow("object name with argument") << "pbSpiL552_ReadREG0EL552_2" << ""
                                               << "ReadREG0EL552" << "2";
    // Without an underscore nothing follows the dropped part, so command and argument are both
    // empty.
    QTest::newRow("no underscore") << "pbReadCRALL" << "" << "" << "";
    // The list stays one argument string; its semicolons are not split here.
    QTest::newRow("accessible list") << "pbX" << "Read(1;2;3;5;6;7;13;14;15;17;18)" << "Read"
                                     << "1;2;3;5;6;7;13;14;15;17;18";
    QTest::newRow("accessible no argument") << "pbX" << "setFREQ1()" << "setFREQ1" << "";
    // In an accessible name an underscore is part of the command. Only the parentheses separate
    // the argument.
    QTest::newRow("row button") << "pbX" << "IntEEPROM_Write(12)" << "IntEEPROM_Write" << "12";
}

void TestBinding::commandBinding()
{
    QFETCH(QString, objectName);
    QFETCH(QString, accessibleName);
    PushButton button;
    button.setObjectName(objectName);
    button.setAccessibleName(accessibleName);
    UniversalControl *control = &button;
    QTEST(control->bindingName(UniversalControl::NamePart), "command");
    QTEST(control->bindingName(UniversalControl::RangePart), "argument");
    // The full binding text of a command button is the command alone.
    QTEST(control->bindingName(UniversalControl::FullText), "command");
}

// The type numbers are compared as literals, so renumbering a control fails here.
void TestBinding::controlTypes()
{
    CheckBox box;
    PushButton button;
    RadioButton radio;
    QCOMPARE(box.controlType(), 1);
    QCOMPARE(button.controlType(), 2);
    QCOMPARE(radio.controlType(), 12);
    QVERIFY(!box.isSignalConnected());
    // The framework finds controls by class name and a cross-cast.
    QVERIFY(QString(box.metaObject()->className()).contains("CustomControls"));
    QVERIFY(dynamic_cast<UniversalControl *>(static_cast<QObject *>(&button)));
}

// Pins that a connection made by connectActivated outlives disconnectActivated: the flag stays
// true and a second click still reaches the receiver.
void TestBinding::activationSurvivesDisconnect()
{
    Receiver receiver;
    CheckBox box;
    // The box is never shown, so no layout sizes it. A fixed size makes the click at (8, 10) fall
    // on the indicator at the left edge, half way down.
    box.resize(100, 20);
    UniversalControl *control = &box;
    QVERIFY(control->connectActivated(SLOT(slot_ControlTriggered()), &receiver));
    QVERIFY(control->isSignalConnected());

    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(8, 10));
    QCOMPARE(receiver.triggered, 1);

    // A refresh never writes back: setValue emits no activation.
    control->setValue(0);
    // The click had checked the box, so setting 0 was a real change and the unmoved count means
    // something.
    QCOMPARE(receiver.triggered, 1);

    control->disconnectActivated();
    QVERIFY(control->isSignalConnected());
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(8, 10));
    QCOMPARE(receiver.triggered, 2);
}

// Supplies main() with a QApplication, which widgets need. The moc output is included after it
// because the Q_OBJECT classes are defined in this source file.
QTEST_MAIN(TestBinding)
#include "tst_binding.moc"
