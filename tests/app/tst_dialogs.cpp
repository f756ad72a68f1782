/*
 * Checks two dialogs through their public calls and their real widgets: a modal progress dialog
 * with a bar, a text and a picture row, and a list dialog whose mode decides what kind of button
 * each row is. Each test makes its own dialog, drives it by calls, clicks or keys, and reads the
 * result back from the dialog. The list tests mostly end in checkedItems(), which returns the
 * number of ticked rows and fills a list with their texts.
 */
#include <QtTest>

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>

#include "app/DialogCheckBoxes.h"
#include "controls/AccessibleToggle.h"
#include "applet/DialogProgressBar.h"

class TestDialogs : public QObject
{
    Q_OBJECT

private slots:
    void progressLayout();
    void progressPicture();
    void progressValues_data();
    void progressValues();
    void progressCanBeDeletedLater();

    void checkBoxesAllOnAllOff();
    void checkBoxesEmpty();
    void checkBoxesAppendAndIndexes();
    void radioModeIsSingleChoice();
    void pushButtonModeNeverChecked();
    void cancelRejectsAndKeepsStates();
    void rowsAreReadWithTheirTicks();
};

void TestDialogs::progressLayout()
{
    DialogProgressBar dialog;
    QVERIFY(dialog.isModal());
    QVERIFY(!dialog.isVisible());
    // The picture row stays in the layout without an image, so the rows keep their positions in
    // both cases; progressPicture() relies on that when it asks for item 2.
    QVERIFY(!dialog.hasImage());
    // Bar, text, then the (empty) picture row.
    QCOMPARE(dialog.layout()->count(), 3);
    dialog.setText(QStringLiteral("Initializing ..."));
    QCOMPARE(dialog.text(), QStringLiteral("Initializing ..."));
}

void TestDialogs::progressPicture()
{
    QImage logo(64, 32, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    DialogProgressBar dialog(nullptr, logo);
    QVERIFY(dialog.hasImage());
    // Item 2 follows the bar and the text. The cast gives null for any other widget, and the check
    // after it stops the test before the pointer is used.
    auto *picture = qobject_cast<QLabel *>(dialog.layout()->itemAt(2)->widget());
    QVERIFY(picture);
    // The image is 64 by 32, so 200 by 200 shows that the label's size does not follow the image.
    // The equal minimum size keeps a layout from shrinking it.
    QCOMPARE(picture->size(), QSize(200, 200));
    QCOMPARE(picture->minimumSize(), QSize(200, 200));
}

void TestDialogs::progressValues_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("maximum");
    QTest::newRow("within 100") << 50 << 100;
    QTest::newRow("quarter of 200") << 50 << 200;
    // On a fresh bar (maximum 100) a value above the old maximum still shows.
    QTest::newRow("150 of 200") << 150 << 200;
    QTest::newRow("step of many") << 340 << 400;
}

void TestDialogs::progressValues()
{
    QFETCH(int, value);
    QFETCH(int, maximum);
    DialogProgressBar dialog;
    // Value and maximum go in with one call. For 150 of 200 the value is above the fresh bar's
    // maximum, so it only survives if the new maximum counts before the value is held against the
    // range.
    dialog.setProgress(value, maximum);
    QCOMPARE(dialog.value(), value);
    QCOMPARE(dialog.maximum(), maximum);

    // Start-up adds its steps to the current value.
    dialog.setProgress(dialog.value() + 1, maximum);
    // Each row leaves room for one more step, so the sum stays in range: 340 of 400 becomes 341.
    QCOMPARE(dialog.value(), value + 1);
}

void TestDialogs::progressCanBeDeletedLater()
{
    QPointer<DialogProgressBar> dialog = new DialogProgressBar;
    dialog->show();
    dialog->deleteLater();
    // deleteLater() only takes effect in the event loop, which this check keeps running while it
    // waits. The QPointer turns null once the dialog is destroyed.
    QTRY_VERIFY(dialog.isNull());
}

void TestDialogs::checkBoxesAllOnAllOff()
{
    DialogCheckBoxes dialog(DialogCheckBoxes::CheckBoxes);
    dialog.setWindowTitle(QStringLiteral("Select windows save..."));
    const QStringList texts = {QStringLiteral("Buck 1"), QStringLiteral("Boost 2"),
                               QStringLiteral("Buck 3")};
    dialog.setItems(texts);
    QCOMPARE(dialog.texts(), texts);
    QCOMPARE(dialog.buttons().size(), texts.size());     // a check box per row
    for (QAbstractButton *button : dialog.buttons())
        QVERIFY(qobject_cast<QCheckBox *>(button));

    // The old entry proves that checkedItems() empties the list it is given, even when no row is
    // ticked. checkedIndexes() differs: it appends.
    QStringList checked = {QStringLiteral("stale")};
    QCOMPARE(dialog.checkedItems(checked), 0);
    QVERIFY(checked.isEmpty());

    // The two action buttons are found by their label, so a changed label leaves a pointer null
    // and the test stops before clicking it.
    QPushButton *allOn = nullptr;
    QPushButton *allOff = nullptr;
    for (QAbstractButton *button : dialog.buttonBox()->buttons()) {
        if (button->text() == QLatin1String("All On"))
            allOn = qobject_cast<QPushButton *>(button);
        if (button->text() == QLatin1String("All Off"))
            allOff = qobject_cast<QPushButton *>(button);
    }
    QVERIFY(allOn && allOff);

    QSignalSpy finished(&dialog, &QDialog::finished);
    allOn->click();
    QCOMPARE(finished.count(), 0);     // action buttons do not close
    dialog.buttonBox()->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The ticks are read after OK has closed the dialog, so closing must not clear them.
    QCOMPARE(dialog.checkedItems(checked), 3);
    QCOMPARE(checked, texts);
    // Asking twice gives the same list.
    QCOMPARE(dialog.checkedItems(checked), 3);
    QCOMPARE(checked, texts);

    // Row 1 is the middle one; without it the texts of rows 0 and 2 remain, in row order.
    dialog.setChecked(1, false);
    QCOMPARE(dialog.checkedItems(checked), 2);
    QCOMPARE(checked, QStringList({QStringLiteral("Buck 1"), QStringLiteral("Buck 3")}));

    allOff->click();
    QCOMPARE(dialog.checkedItems(checked), 0);
}

void TestDialogs::checkBoxesEmpty()
{
    DialogCheckBoxes dialog;
    dialog.setItems({});
    QStringList checked = {QStringLiteral("x")};
    QCOMPARE(dialog.checkedItems(checked), 0);
    QVERIFY(checked.isEmpty());
}

void TestDialogs::checkBoxesAppendAndIndexes()
{
    DialogCheckBoxes dialog;
    dialog.setItems({QStringLiteral("a"), QStringLiteral("b")});
    // A second setItems() adds its rows behind the existing ones, so "c" gets index 2.
    dialog.setItems({QStringLiteral("c")});
    QCOMPARE(dialog.texts(), QStringList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));

    dialog.setChecked(0, true);
    dialog.setChecked(2, true);
    dialog.setChecked(3, true);     // no such row
    // Asking for a row that does not exist answers false, just as ticking it did nothing.
    QVERIFY(dialog.isChecked(2) && !dialog.isChecked(1) && !dialog.isChecked(3));
    QList<int> indexes;
    QCOMPARE(dialog.checkedIndexes(indexes), 2);
    QCOMPARE(dialog.checkedIndexes(indexes), 4);      // appends, does not empty
    // The count returned is the length of the list after the call, not the number added: two old
    // entries and two new ones give 4.
    QCOMPARE(indexes, QList<int>({0, 2, 0, 2}));
}

void TestDialogs::radioModeIsSingleChoice()
{
    DialogCheckBoxes dialog(DialogCheckBoxes::RadioButtons);
    dialog.setItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    QVERIFY(qobject_cast<QRadioButton *>(dialog.buttons().first()));
    // The first row is chosen from the start, so a radio dialog has a choice before the user
    // touches it.
    QVERIFY(dialog.buttons().at(0)->isChecked());
    // Only OK and Cancel.
    QCOMPARE(dialog.buttonBox()->buttons().size(), 2);

    // Choosing the third row releases the first, which leaves one text in the result.
    dialog.buttons().at(2)->click();
    QStringList checked;
    QCOMPARE(dialog.checkedItems(checked), 1);
    QCOMPARE(checked, QStringList({QStringLiteral("c")}));
}

void TestDialogs::pushButtonModeNeverChecked()
{
    DialogCheckBoxes dialog(DialogCheckBoxes::PushButtons);
    dialog.setItems({QStringLiteral("a"), QStringLiteral("b")});
    // Turning all rows on has no effect on push buttons, so the result stays empty.
    dialog.slot_SetAllOn();
    QStringList checked;
    QCOMPARE(dialog.checkedItems(checked), 0);

    // With mode 7 setItems() makes no buttons at all; it does not fall back to another kind of
    // row.
    DialogCheckBoxes unknown(7);
    unknown.setItems({QStringLiteral("a")});
    QVERIFY(unknown.buttons().isEmpty());
}

void TestDialogs::cancelRejectsAndKeepsStates()
{
    DialogCheckBoxes dialog;
    dialog.setItems({QStringLiteral("a"), QStringLiteral("b")});
    dialog.show();
    dialog.setChecked(1, true);
    dialog.buttonBox()->button(QDialogButtonBox::Cancel)->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!dialog.isVisible());
    QStringList checked;
    // Cancel leaves the ticks as the user set them, so a caller has to look at result() before it
    // acts on the ticked rows.
    QCOMPARE(dialog.checkedItems(checked), 1);
    QCOMPARE(checked, QStringList({QStringLiteral("b")}));
}

// A row is read as a check box, by its text and its tick: an unticked row
// as an unticked box a user can tick (the workspace's applets, an export's
// registers). A screen reader's Toggle ticks the row and ticks it off
// again; so do the space key on the focused row and a click, and the arrow
// keys move between the rows.
void TestDialogs::rowsAreReadWithTheirTicks()
{
    // Qt keeps the accessible interface it first makes for a widget, so this has to come before
    // the first row is queried.
    CustomControls::installAccessibleToggles();
    DialogCheckBoxes dialog;
    dialog.setWindowTitle(QStringLiteral("REGISTER"));
    const QStringList texts = {QStringLiteral("REG01L531"), QStringLiteral("REG02L531")};
    dialog.setItems(texts);
    dialog.setChecked(1, true);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Asks Qt again on each use; Qt owns the interface, so it is not deleted here.
    const auto row = [&](int index) { return QAccessible::queryAccessibleInterface(dialog.buttons().at(index)); };
    for (int index = 0; index < texts.size(); ++index) {
        QVERIFY(row(index));
        QCOMPARE(row(index)->role(), QAccessible::CheckBox);
        QCOMPARE(row(index)->text(QAccessible::Name), texts.at(index));
        QVERIFY(row(index)->state().checkable);
        QCOMPARE(bool(row(index)->state().checked), index == 1);
    }

    QAccessibleActionInterface *actions = row(0)->actionInterface();
    QVERIFY(actions && actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    actions->doAction(QAccessibleActionInterface::toggleAction());
    QTRY_VERIFY(row(0)->state().checked);
    QStringList checked;
    // Row 1 was ticked by setChecked() and row 0 by the toggle, which makes 2; the second toggle
    // takes row 0 off again.
    QCOMPARE(dialog.checkedItems(checked), 2);
    actions->doAction(QAccessibleActionInterface::toggleAction());
    // The call is repeated until it gives 1. Since each call refills the list, the texts compared
    // next belong to the last try.
    QTRY_COMPARE(dialog.checkedItems(checked), 1);
    QCOMPARE(checked, QStringList{texts.last()});

    dialog.buttons().first()->setFocus();
    // Row 0 is off and row 1 on at this point. Space ticks row 0, Down moves only the focus, and
    // Space on row 1 unticks it, so the first text alone remains.
    QTest::keyClick(dialog.buttons().first(), Qt::Key_Space);
    QVERIFY(row(0)->state().checked);
    QTest::keyClick(dialog.buttons().first(), Qt::Key_Down);
    QTRY_VERIFY(dialog.buttons().at(1)->hasFocus());
    QTest::keyClick(dialog.buttons().at(1), Qt::Key_Space);
    QVERIFY(!row(1)->state().checked);
    QCOMPARE(dialog.checkedItems(checked), 1);
    QCOMPARE(checked, QStringList{texts.first()});

    // Clicks near the left edge at half height, where the box itself is drawn, as the middle of a
    // wide row can lie beyond its text.
    QTest::mouseClick(dialog.buttons().at(1), Qt::LeftButton, {}, QPoint(6, dialog.buttons().at(1)->height() / 2));
    QVERIFY(row(1)->state().checked);
    QCOMPARE(dialog.checkedItems(checked), 2);
}

// The widgets need a QApplication, which this macro creates before it runs the tests.
QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
