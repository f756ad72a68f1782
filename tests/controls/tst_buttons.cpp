// Check box, push button and radio button as bound controls.
#include "controls/CheckBox.h"
#include "controls/PushButton.h"
#include "controls/RadioButton.h"

#include <QSignalSpy>
#include <QTest>

#include <limits>

using CustomControls::CheckBox;
using CustomControls::PushButton;
using CustomControls::RadioButton;
using CustomControls::UniversalControl;

class TestButtons : public QObject
{
    Q_OBJECT

private slots:
    void valueMapping_data();
    void valueMapping();
    void readOnlyCheckBoxIgnoresMouseButNotKeyboard();
    void doubleClickEmitsOnce();
    void pushButtonKeepsItsLabel();
    void editableMeansCheckable();
    void interfaceText();
};

void TestButtons::valueMapping_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("shown");
    QTest::newRow("zero") << 0.0 << 0.0;
    QTest::newRow("one") << 1.0 << 1.0;
    QTest::newRow("half") << 0.5 << 1.0;
    QTest::newRow("minus one") << -1.0 << 1.0;
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << 1.0;
}

void TestButtons::valueMapping()
{
    QFETCH(double, value);
    CheckBox box;
    RadioButton radio;
    box.setChecked(value == 0);      // start from the other state
    radio.setChecked(value == 0);
    for (UniversalControl *c : {static_cast<UniversalControl *>(&box),
                                static_cast<UniversalControl *>(&radio)}) {
        c->setValue(value);
        QTEST(c->value(), "shown");
    }
}

void TestButtons::readOnlyCheckBoxIgnoresMouseButNotKeyboard()
{
    CheckBox box;
    box.resize(100, 20);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QSignalSpy clicked(&box, &QCheckBox::clicked);

    box.setEditable(false);
    QVERIFY(!box.isEditable());
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(8, 10));
    QVERIFY(!box.isChecked());
    QCOMPARE(clicked.count(), 0);

    box.setFocus();
    QTest::keyClick(&box, Qt::Key_Space);
    QVERIFY(box.isChecked());
    QCOMPARE(clicked.count(), 1);

    box.setEditable(true);
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(8, 10));
    QVERIFY(!box.isChecked());
    QCOMPARE(clicked.count(), 2);
}

void TestButtons::doubleClickEmitsOnce()
{
    CheckBox box;
    box.resize(100, 20);
    QSignalSpy doubleClick(&box, &CheckBox::doubleClick);
    QTest::mouseDClick(&box, Qt::LeftButton, {}, QPoint(8, 10));
    QCOMPARE(doubleClick.count(), 1);
}

void TestButtons::pushButtonKeepsItsLabel()
{
    PushButton button;
    button.setText("Read all");            // what a form does
    UniversalControl *control = &button;
    control->setText("ignored");
    QCOMPARE(control->text(), QString());
    QCOMPARE(button.text(), QString("Read all"));
    control->setValue(5);
    QCOMPARE(control->value(), 0.0);
    QVERIFY(button.hasMouseTracking());
}

void TestButtons::editableMeansCheckable()
{
    PushButton button;
    RadioButton radio;
    QVERIFY(!button.isEditable());
    QVERIFY(radio.isEditable());
    radio.setEditable(false);
    QVERIFY(!radio.isCheckable());
    button.setEditable(true);
    QVERIFY(button.isCheckable());
}

void TestButtons::interfaceText()
{
    CheckBox box;
    UniversalControl *control = &box;
    control->setText("BUCK1_EN");
    QCOMPARE(box.text(), QString("BUCK1_EN"));
    control->setToolTip("tip");
    QCOMPARE(box.toolTip(), QString("tip"));
    QCOMPARE(control->toolTip(), QString("tip"));
    QCOMPARE(control->data(), QByteArray());
}

QTEST_MAIN(TestButtons)
#include "tst_buttons.moc"
