// Check box, push button and radio button as bound controls.
#include "controls/AccessibleToggle.h"
#include "controls/CheckBox.h"
#include "controls/PushButton.h"
#include "controls/RadioButton.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCheckBox>
#include <QSignalSpy>
#include <QTest>

#include <limits>
#include <memory>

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
    void accessibleToggleIsAClick_data();
    void accessibleToggleIsAClick();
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

// A screen reader's toggle changes the box and says it was clicked, as a
// click does, so what runs on the click (the model's write) runs; the box
// keeps its role, its name and its states.
void TestButtons::accessibleToggleIsAClick_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("checkedBefore");
    QTest::addColumn<bool>("checkedAfter");
    QTest::newRow("bound check box, unticked") << "CheckBox" << true << false;
    QTest::newRow("bound check box, ticked") << "CheckBox" << false << true;
    QTest::newRow("plain check box") << "QCheckBox" << false << true;
    QTest::newRow("radio button") << "RadioButton" << false << true;
}

void TestButtons::accessibleToggleIsAClick()
{
    QFETCH(QString, kind);
    QFETCH(bool, checkedBefore);
    QFETCH(bool, checkedAfter);
    CustomControls::installAccessibleToggles();
    CustomControls::installAccessibleToggles();     // once is enough

    std::unique_ptr<QAbstractButton> button;
    if (kind == "CheckBox")
        button = std::make_unique<CheckBox>();
    else if (kind == "RadioButton")
        button = std::make_unique<RadioButton>();
    else
        button = std::make_unique<QCheckBox>();
    button->setText("&Enable && run");
    button->setChecked(checkedBefore);
    const bool radio = kind == "RadioButton";

    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(button.get());
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), radio ? QAccessible::RadioButton : QAccessible::CheckBox);
    QCOMPARE(accessible->text(QAccessible::Name), QString("Enable & run"));
    button->setAccessibleName("BUCKEN1L573");
    QCOMPARE(accessible->text(QAccessible::Name), QString("BUCKEN1L573"));
    QVERIFY(accessible->state().checkable);
    QCOMPARE(bool(accessible->state().checked), checkedBefore);
    QAccessibleActionInterface *actions = accessible->actionInterface();
    QVERIFY(actions);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));

    QSignalSpy clicked(button.get(), &QAbstractButton::clicked);
    actions->doAction(QAccessibleActionInterface::toggleAction());
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(clicked.first().first().toBool(), checkedAfter);
    QCOMPARE(button->isChecked(), checkedAfter);
    QCOMPARE(bool(accessible->state().checked), checkedAfter);

    // A disabled box takes no toggle.
    button->setEnabled(false);
    actions->doAction(QAccessibleActionInterface::toggleAction());
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(button->isChecked(), checkedAfter);
}

QTEST_MAIN(TestButtons)
#include "tst_buttons.moc"
