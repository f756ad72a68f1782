// Check box, push button and radio button as bound controls.
#include "controls/AccessibleToggle.h"
#include "controls/CheckBox.h"
#include "controls/PushButton.h"
#include "controls/RadioButton.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCheckBox>
#include <QImage>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>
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
    void accessibleToggleOnlyWhereAClickActs_data();
    void accessibleToggleOnlyWhereAClickActs();
    void accessiblePressReturnsBeforeItsDialog();
    void readOutTakesNoClick();
    void readOutLooksAndReadsAsOne();
    void commandPropertyLeavesTheNameToPeople();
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

// A screen reader's toggle changes the box (or the checkable button) and
// says it was clicked, as a click does, so what runs on the click (the
// model's write, a connect) runs; the box keeps its role, its name and its
// states.
void TestButtons::accessibleToggleIsAClick_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("checkedBefore");
    QTest::addColumn<bool>("checkedAfter");
    QTest::newRow("bound check box, unticked") << "CheckBox" << true << false;
    QTest::newRow("bound check box, ticked") << "CheckBox" << false << true;
    QTest::newRow("plain check box") << "QCheckBox" << false << true;
    QTest::newRow("radio button") << "RadioButton" << false << true;
    // A connect button that stays down while connected.
    QTest::newRow("checkable push button, down") << "QPushButton" << true << false;
    QTest::newRow("checkable push button, up") << "QPushButton" << false << true;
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
    else if (kind == "QPushButton")
        button = std::make_unique<QPushButton>();
    else
        button = std::make_unique<QCheckBox>();
    button->setCheckable(true);
    button->setText("&Enable && run");
    button->setChecked(checkedBefore);
    button->show();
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
    // Qt's actions of the box stay: the click ones and the focus.
    QCOMPARE(actions->actionNames(), QStringList({QAccessibleActionInterface::pressAction(),
                                                  QAccessibleActionInterface::toggleAction(),
                                                  QAccessibleActionInterface::setFocusAction()}));

    QSignalSpy clicked(button.get(), &QAbstractButton::clicked);
    actions->doAction(QAccessibleActionInterface::toggleAction());
    // The tool's call returns first; the click follows.
    QCOMPARE(clicked.size(), 0);
    QTRY_COMPARE(clicked.size(), 1);
    QCOMPARE(clicked.first().first().toBool(), checkedAfter);
    QCOMPARE(button->isChecked(), checkedAfter);
    QCOMPARE(bool(accessible->state().checked), checkedAfter);

    // "Press" is the same click.
    actions->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(clicked.size(), 2);
    QCOMPARE(button->isChecked(), radio ? checkedAfter : checkedBefore);
}

// A screen reader's Press returns at once and the click follows, as Qt's
// own button has it: where the click opens a modal dialog, the dialog is
// open after the call and the tool reads it, and closing it works. A
// button hidden, disabled or gone before the click follows takes none; two
// Presses are two clicks.
void TestButtons::accessiblePressReturnsBeforeItsDialog()
{
    CustomControls::installAccessibleToggles();
    QWidget window;
    auto *button = new PushButton(&window);
    button->setText(QStringLiteral("Write to EEPROM"));
    button->setAccessibleName(QStringLiteral("WriteEE"));      // a command, as forms give it
    QPointer<QMessageBox> asked;
    int answered = 0;
    connect(button, &QAbstractButton::clicked, &window, [&] {
        QMessageBox box(QMessageBox::Question, QStringLiteral("EEPROM"), QStringLiteral("Write the chip's EEPROM?"),
                        QMessageBox::Yes | QMessageBox::No, &window);
        asked = &box;
        answered = box.exec();
    });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(button);
    QCOMPARE(accessible->role(), QAccessible::Button);
    // Heard by the label it shows, not by its command.
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Write to EEPROM"));
    QCOMPARE(button->bindingName(UniversalControl::FullText), QStringLiteral("WriteEE"));
    QAccessibleActionInterface *actions = accessible->actionInterface();
    QCOMPARE(actions->actionNames().first(), QAccessibleActionInterface::pressAction());

    QString read;
    QTimer reader;
    reader.setInterval(5);
    connect(&reader, &QTimer::timeout, &window, [&] {
        // In the dialog's own event loop: the tool's call has long returned.
        if (!asked || !asked->isVisible())
            return;
        QAccessibleInterface *dialog = QAccessible::queryAccessibleInterface(asked.data());
        for (int i = 0; i < dialog->childCount(); ++i)
            read += dialog->child(i)->text(QAccessible::Name) + u'|';
        reader.stop();
        // Its "No", pressed as the tool presses.
        QAccessible::queryAccessibleInterface(asked->button(QMessageBox::No))
            ->actionInterface()
            ->doAction(QAccessibleActionInterface::pressAction());
    });
    reader.start();
    actions->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(!asked);
    QTRY_VERIFY(answered != 0);
    QVERIFY2(read.contains(QStringLiteral("Write the chip's EEPROM?")), qPrintable(read));
    QCOMPARE(answered, int(QMessageBox::No));

    // Two Presses, two clicks; none where the button is gone from view by then.
    QSignalSpy clicked(button, &QAbstractButton::clicked);
    button->disconnect(&window);
    actions->doAction(QAccessibleActionInterface::pressAction());
    actions->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(clicked.size(), 2);
    for (const auto &away : std::initializer_list<std::function<void()>> { [&] { button->hide(); }, [&] { button->setEnabled(false); } }) {
        actions->doAction(QAccessibleActionInterface::pressAction());
        away();
        QTest::qWait(20);
        QCOMPARE(clicked.size(), 2);
        button->show();
        button->setEnabled(true);
    }
    actions->doAction(QAccessibleActionInterface::pressAction());
    delete button;
    QTest::qWait(20);
}

// A box no user can click (never shown, its window closed, disabled, a
// read-out) lists no click action and takes none, neither Toggle nor Press:
// its state and the model behind it stay as they were.
void TestButtons::accessibleToggleOnlyWhereAClickActs_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("never shown") << "never shown";
    QTest::newRow("window closed") << "window closed";
    QTest::newRow("disabled") << "disabled";
    QTest::newRow("read-out") << "read-out";
}

void TestButtons::accessibleToggleOnlyWhereAClickActs()
{
    QFETCH(QString, how);
    CustomControls::installAccessibleToggles();
    QWidget window;
    auto *box = new CheckBox(&window);
    box->setText("BUCKEN1L573");
    if (how != "never shown")
        window.show();
    if (how == "window closed")
        window.close();
    if (how == "disabled")
        box->setEnabled(false);
    if (how == "read-out")
        box->setReadOut(true);

    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(box);
    QVERIFY(accessible);
    QAccessibleActionInterface *actions = accessible->actionInterface();
    QVERIFY(actions);
    QVERIFY(!actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    QVERIFY(!actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    QSignalSpy clicked(box, &QAbstractButton::clicked);
    actions->doAction(QAccessibleActionInterface::toggleAction());
    actions->doAction(QAccessibleActionInterface::pressAction());
    QTest::qWait(20);
    QCOMPARE(clicked.size(), 0);
    QVERIFY(!box->isChecked());
    // The state is read all the same, a read-out's as one a user cannot change.
    box->setChecked(true);
    QVERIFY(accessible->state().checked);
    QCOMPARE(bool(accessible->state().readOnly), how == "read-out");

    // Shown and enabled again, a click acts.
    if (how == "read-out")
        return;
    box->setEnabled(true);
    window.show();
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    actions->doAction(QAccessibleActionInterface::toggleAction());
    QTRY_COMPARE(clicked.size(), 1);
    QVERIFY(!box->isChecked());
}

// A read-out box (a chip's status flag) shows the model's state; no mouse
// click, key or mnemonic changes it or says it was clicked.
void TestButtons::readOutTakesNoClick()
{
    QWidget window;
    auto *box = new CheckBox(&window);
    box->setText("&OPENLED");
    box->setGeometry(0, 0, 120, 20);
    auto *other = new QCheckBox(&window);
    other->setGeometry(0, 30, 120, 20);
    QVERIFY(box->setProperty("readOut", true));    // as a form sets it
    QVERIFY(box->isReadOut());
    QCOMPARE(box->focusPolicy(), Qt::NoFocus);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy clicked(box, &QAbstractButton::clicked);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, 10));
    QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
    box->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(box, Qt::Key_Space);
    QTest::keyClick(&window, Qt::Key_O, Qt::AltModifier);
    QCOMPARE(clicked.size(), 0);
    QVERIFY(!box->isChecked());
    // The model shows through it.
    box->setValue(1);
    QVERIFY(box->isChecked());
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, 10));
    QVERIFY(box->isChecked());
    QCOMPARE(clicked.size(), 0);
}

// A read-out is drawn as an indicator, not as a box to tick: its picture
// differs from an ordinary box's in the same state, and a set flag from a
// clear one; assistive tools hear that it is a read-out, unless the form
// describes it its own way.
void TestButtons::readOutLooksAndReadsAsOne()
{
    QWidget window;
    window.resize(200, 80);
    auto *ordinary = new CheckBox(&window);
    auto *readOut = new CheckBox(&window);
    for (CheckBox *box : { ordinary, readOut }) {
        box->setText(QStringLiteral("OPENLED"));
        box->resize(120, 20);
    }
    readOut->move(0, 40);
    readOut->setReadOut(true);
    window.show();
    const auto picture = [](CheckBox *box, bool checked) {
        box->setChecked(checked);
        return box->grab().toImage();
    };
    for (bool checked : { false, true })
        QVERIFY2(picture(ordinary, checked) != picture(readOut, checked), checked ? "set" : "clear");
    QVERIFY(picture(readOut, true) != picture(readOut, false));

    const QString description = QAccessible::queryAccessibleInterface(readOut)->text(QAccessible::Description);
    QVERIFY2(description.contains(QStringLiteral("Read-out")), qPrintable(description));
    QVERIFY(QAccessible::queryAccessibleInterface(ordinary)->text(QAccessible::Description).isEmpty());
    CheckBox described(&window);
    described.setAccessibleDescription(QStringLiteral("Open LED on channel 1"));
    described.setReadOut(true);
    QCOMPARE(described.accessibleDescription(), QStringLiteral("Open LED on channel 1"));
}

// A button whose form gives its command keeps its accessible name for
// people ("Read REG04"); without one the accessible name is the command.
void TestButtons::commandPropertyLeavesTheNameToPeople()
{
    PushButton named;
    named.setObjectName(QStringLiteral("pbSpiL531_ReadREG04L531"));
    named.setProperty("command", QStringLiteral("ReadREG04L531"));
    named.setAccessibleName(QStringLiteral("Read REG04"));
    QCOMPARE(named.bindingName(UniversalControl::NamePart), QStringLiteral("ReadREG04L531"));
    QCOMPARE(QAccessible::queryAccessibleInterface(&named)->text(QAccessible::Name), QStringLiteral("Read REG04"));

    PushButton listed;
    listed.setProperty("command", QStringLiteral("Read(1;2;5)"));
    listed.setAccessibleName(QStringLiteral("Read Registers for Losses Calculation"));
    QCOMPARE(listed.bindingName(UniversalControl::NamePart), QStringLiteral("Read"));
    QCOMPARE(listed.bindingName(UniversalControl::RangePart), QStringLiteral("1;2;5"));

    PushButton plain;
    plain.setAccessibleName(QStringLiteral("Read(1;2;3)"));
    QCOMPARE(plain.bindingName(UniversalControl::RangePart), QStringLiteral("1;2;3"));
}

QTEST_MAIN(TestButtons)
#include "tst_buttons.moc"
