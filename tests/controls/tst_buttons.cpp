// Check box, push button and radio button as bound controls.
#include "controls/AccessibleToggle.h"
#include "controls/CheckBox.h"
#include "controls/PushButton.h"
#include "controls/RadioButton.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCheckBox>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QVBoxLayout>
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
    void onePressOneClick();
    void noPressThroughAModalWindow_data();
    void noPressThroughAModalWindow();
    void menuItemPressReturnsBeforeItsDialog();
    void commandButtonHeardByWhatItActsOn_data();
    void commandButtonHeardByWhatItActsOn();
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
// button hidden, disabled or gone before the click follows takes none.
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

    // None where the button is gone from view by then.
    QSignalSpy clicked(button, &QAbstractButton::clicked);
    button->disconnect(&window);
    for (const auto &away : std::initializer_list<std::function<void()>> { [&] { button->hide(); }, [&] { button->setEnabled(false); } }) {
        actions->doAction(QAccessibleActionInterface::pressAction());
        away();
        QTest::qWait(20);
        QCOMPARE(clicked.size(), 0);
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

namespace {

// The interface's action by name.
void act(QObject *object, const QString &action)
{
    QAccessible::queryAccessibleInterface(object)->actionInterface()->doAction(action);
}

} // namespace

// One click per Press, as a mouse gives it: Presses that come while the
// click of the first waits merge into it (as Qt's animated click merges
// them); a Press while the dialog the click opened is still open does
// nothing; once it is closed, the next Press clicks again.
void TestButtons::onePressOneClick()
{
    CustomControls::installAccessibleToggles();
    QWidget window;
    auto *button = new PushButton(&window);
    button->setText(QStringLiteral("Write"));
    int asked = 0;
    QPointer<QMessageBox> open;
    connect(button, &QAbstractButton::clicked, &window, [&] {
        ++asked;
        // A second question over the first is counted, not opened.
        if (open)
            return;
        QMessageBox box(QMessageBox::Question, QStringLiteral("EEPROM"), QStringLiteral("Write?"),
                        QMessageBox::Yes | QMessageBox::No, &window);
        open = &box;
        box.exec();
    });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Presses in quick succession on a button whose click asks nothing: one click.
    auto *read = new PushButton(&window);
    read->setText(QStringLiteral("Read"));
    read->show();
    QSignalSpy reads(read, &QAbstractButton::clicked);
    act(read, QAccessibleActionInterface::pressAction());
    act(read, QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(reads.size(), 1);
    QTest::qWait(30);
    QCOMPARE(reads.size(), 1);

    // Whenever the question is up: pressed once more, then answered.
    QTimer answering;
    answering.setInterval(5);
    connect(&answering, &QTimer::timeout, &window, [&] {
        if (!open || !open->isVisible() || open->property("pressedAgain").toBool())
            return;
        open->setProperty("pressedAgain", true);
        act(button, QAccessibleActionInterface::pressAction());
        QTimer::singleShot(30, open.data(), [&] { open->reject(); });
    });
    answering.start();
    act(button, QAccessibleActionInterface::pressAction());
    act(button, QAccessibleActionInterface::pressAction());
    QTRY_VERIFY(asked >= 1 && !open);
    QTest::qWait(30);
    QCOMPARE(asked, 1);
    // Answered, the button is pressed again as a user presses it again.
    act(button, QAccessibleActionInterface::pressAction());
    QTRY_VERIFY(asked >= 2 && !open);
    QTest::qWait(30);
    QCOMPARE(asked, 2);
}

// A modal window keeps a screen reader's actions from the windows it
// blocks, as it keeps the user's mouse and keys: a button's Press, a box's
// Toggle and a menu item's Press do nothing there and offer no click, at
// the time of the call and when the click falls due (the modal window
// opened in between). A window the modal one does not block, and the modal
// window's own buttons, are reached.
void TestButtons::noPressThroughAModalWindow_data()
{
    QTest::addColumn<QString>("modal");
    QTest::addColumn<bool>("blocked");
    QTest::newRow("application-modal") << "application" << true;
    QTest::newRow("window-modal over the window") << "window" << true;
    QTest::newRow("window-modal over another window") << "other" << false;
}

void TestButtons::noPressThroughAModalWindow()
{
    QFETCH(QString, modal);
    QFETCH(bool, blocked);
    CustomControls::installAccessibleToggles();
    QWidget window;
    QWidget other;
    auto *layout = new QVBoxLayout(&window);
    auto *bar = new QMenuBar(&window);
    layout->setMenuBar(bar);
    QAction *item = bar->addMenu(QStringLiteral("&Config"))->addAction(QStringLiteral("Save config"));
    auto *button = new PushButton(&window);
    button->setText(QStringLiteral("Write All"));
    auto *box = new CheckBox(&window);
    box->setText(QStringLiteral("BUCKEN1"));
    layout->addWidget(button);
    layout->addWidget(box);
    window.show();
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy pressed(button, &QAbstractButton::clicked);
    QSignalSpy toggled(box, &QAbstractButton::clicked);
    QSignalSpy triggered(item, &QAction::triggered);
    // The menu item is reached through the menu bar, as a tool finds it.
    QAccessibleInterface *menu = QAccessible::queryAccessibleInterface(bar)->child(0)->child(0);
    QVERIFY(menu);
    QAccessibleInterface *entry = menu->child(0);
    QCOMPARE(entry->text(QAccessible::Name), QStringLiteral("Save config"));
    QCOMPARE(entry->role(), QAccessible::MenuItem);
    QCOMPARE(menu->indexOfChild(entry), 0);

    QMessageBox question(QMessageBox::Question, QStringLiteral("OTP"), QStringLiteral("Zap?"),
                         QMessageBox::Yes | QMessageBox::No, modal == "application" ? nullptr : modal == "window" ? &window : &other);
    question.setWindowModality(modal == "application" ? Qt::ApplicationModal : Qt::WindowModal);
    const auto pressAll = [&] {
        act(button, QAccessibleActionInterface::pressAction());
        act(box, QAccessibleActionInterface::toggleAction());
        entry->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    };
    // Asked before the question opens, due while it is open.
    pressAll();
    question.show();
    QVERIFY(QTest::qWaitForWindowExposed(&question));
    QTest::qWait(30);
    // Asked while it is open.
    pressAll();
    QTest::qWait(30);
    const int reached = blocked ? 0 : 2;
    QCOMPARE(pressed.size(), reached);
    QCOMPARE(toggled.size(), reached);
    QCOMPARE(triggered.size(), reached);
    QCOMPARE(box->isChecked(), false);
    QCOMPARE(QAccessible::queryAccessibleInterface(button)->actionInterface()->actionNames().contains(
                 QAccessibleActionInterface::pressAction()),
             !blocked);
    // The question's own buttons are reached.
    QSignalSpy answered(&question, &QMessageBox::finished);
    act(question.button(QMessageBox::No), QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(answered.size(), 1);
    QVERIFY(!question.isVisible());
    // Closed, the window is reached again.
    pressAll();
    QTRY_COMPARE(triggered.size(), reached + 1);
    QCOMPARE(pressed.size(), reached + 1);
    QCOMPARE(toggled.size(), reached + 1);
}

// A menu item's Press returns at once and the item acts after, as a
// button's Press: the dialog it opens ("About") is open only once the call
// returned, is read while open, and a second Press meanwhile opens no
// second one. An item of a disabled menu takes no Press.
void TestButtons::menuItemPressReturnsBeforeItsDialog()
{
    CustomControls::installAccessibleToggles();
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *bar = new QMenuBar(&window);
    layout->setMenuBar(bar);
    layout->addWidget(new QWidget(&window));
    QMenu *service = bar->addMenu(QStringLiteral("&Service"));
    QAction *about = service->addAction(QStringLiteral("&About"));
    QMenu *application = bar->addMenu(QStringLiteral("&Application"));
    QAction *shown = application->addAction(QStringLiteral("SpiBuck"));
    application->setEnabled(false);
    QPointer<QMessageBox> open;
    int opened = 0;
    connect(about, &QAction::triggered, &window, [&] {
        QMessageBox box(QMessageBox::NoIcon, QStringLiteral("About"), QStringLiteral("Lumatrix"), QMessageBox::Ok, &window);
        open = &box;
        ++opened;
        box.exec();
    });
    QSignalSpy shownTriggered(shown, &QAction::triggered);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QAccessibleInterface *item = QAccessible::queryAccessibleInterface(about);
    QVERIFY(item);
    QCOMPARE(item->text(QAccessible::Name), QStringLiteral("About"));
    QCOMPARE(item->parent()->object(), service);
    QCOMPARE(item->actionInterface()->actionNames(), QStringList { QAccessibleActionInterface::pressAction() });
    // The bar's entry opens its menu.
    QAccessibleInterface *entry = QAccessible::queryAccessibleInterface(service->menuAction());
    QCOMPARE(entry->actionInterface()->actionNames(), QStringList { QAccessibleActionInterface::showMenuAction() });
    QCOMPARE(entry->childCount(), 1);
    QCOMPARE(entry->child(0)->object(), service);

    QString read;
    QTimer reader;
    reader.setInterval(5);
    connect(&reader, &QTimer::timeout, &window, [&] {
        if (!open || !open->isVisible())
            return;
        QAccessibleInterface *dialog = QAccessible::queryAccessibleInterface(open.data());
        for (int i = 0; i < dialog->childCount(); ++i)
            read += dialog->child(i)->text(QAccessible::Name) + u'|';
        reader.stop();
        // Pressed again while it is open: nothing more.
        item->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTimer::singleShot(30, open.data(), [&] { open->accept(); });
    });
    reader.start();
    item->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(opened, 0);
    QTRY_VERIFY(opened == 1 && !open);
    QTest::qWait(30);
    QCOMPARE(opened, 1);
    QVERIFY2(read.contains(QStringLiteral("Lumatrix")), qPrintable(read));

    QAccessible::queryAccessibleInterface(shown)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTest::qWait(30);
    QCOMPARE(shownTriggered.size(), 0);
    application->setEnabled(true);
    QAccessible::queryAccessibleInterface(shown)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(shownTriggered.size(), 1);
}

// A command button the form names by its command, or not at all, is heard
// by its label and what the command acts on; its binding stays.
void TestButtons::commandButtonHeardByWhatItActsOn_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("accessibleName");
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QString>("heard");
    QTest::newRow("map address") << "Read" << "Read(32)" << "pbRead_64" << "Read address 32";
    QTest::newRow("map addresses") << "Write all" << "Write(1;2;3;5;6;7;13;17;18)" << ""
                                   << "Write all addresses 1 to 3, 5 to 7, 13, 17 and 18";
    QTest::newRow("two addresses") << "Read all" << "Read(59;60)" << "" << "Read all addresses 59 and 60";
    QTest::newRow("register, suffix off") << "Write" << "WriteREG05L573()" << "" << "Write REG05";
    QTest::newRow("register by object name") << "Read" << "" << "pbSpiL552_ReadREG0EL552_2" << "Read REG0E";
    QTest::newRow("pixel device bank") << "Write" << "Write_REG_3()" << "" << "Write bank 3";
    QTest::newRow("label says it all") << "Save to External EEPROM" << "WriteEE" << "" << "Save to External EEPROM";
    QTest::newRow("own name stays") << "Read" << "Read status flags" << "pbSpiL531_ReadREGTOP" << "Read status flags";
}

void TestButtons::commandButtonHeardByWhatItActsOn()
{
    QFETCH(QString, label);
    QFETCH(QString, accessibleName);
    QFETCH(QString, objectName);
    QFETCH(QString, heard);
    CustomControls::installAccessibleToggles();
    PushButton button;
    button.setObjectName(objectName);
    button.setAccessibleName(accessibleName);
    button.setText(label);
    const QString binding = button.bindingName(UniversalControl::FullText);
    QCOMPARE(QAccessible::queryAccessibleInterface(&button)->text(QAccessible::Name), heard);
    QCOMPARE(button.bindingName(UniversalControl::FullText), binding);
}

QTEST_MAIN(TestButtons)
#include "tst_buttons.moc"
