#include <QtTest>

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "app/DialogCheckBoxes.h"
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
    auto *picture = qobject_cast<QLabel *>(dialog.layout()->itemAt(2)->widget());
    QVERIFY(picture);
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
    dialog.setProgress(value, maximum);
    QCOMPARE(dialog.value(), value);
    QCOMPARE(dialog.maximum(), maximum);

    // Start-up adds its steps to the current value.
    dialog.setProgress(dialog.value() + 1, maximum);
    QCOMPARE(dialog.value(), value + 1);
}

void TestDialogs::progressCanBeDeletedLater()
{
    QPointer<DialogProgressBar> dialog = new DialogProgressBar;
    dialog->show();
    dialog->deleteLater();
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
    QVERIFY(dialog.buttons().isEmpty());     // the rows are the list's own items

    QStringList checked = {QStringLiteral("stale")};
    QCOMPARE(dialog.checkedItems(checked), 0);
    QVERIFY(checked.isEmpty());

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
    QCOMPARE(dialog.checkedItems(checked), 3);
    QCOMPARE(checked, texts);
    // Asking twice gives the same list.
    QCOMPARE(dialog.checkedItems(checked), 3);
    QCOMPARE(checked, texts);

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
    dialog.setItems({QStringLiteral("c")});
    QCOMPARE(dialog.texts(), QStringList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));

    dialog.setChecked(0, true);
    dialog.setChecked(2, true);
    dialog.setChecked(3, true);     // no such row
    QVERIFY(dialog.isChecked(2) && !dialog.isChecked(1) && !dialog.isChecked(3));
    QList<int> indexes;
    QCOMPARE(dialog.checkedIndexes(indexes), 2);
    QCOMPARE(dialog.checkedIndexes(indexes), 4);      // appends, does not empty
    QCOMPARE(indexes, QList<int>({0, 2, 0, 2}));
}

void TestDialogs::radioModeIsSingleChoice()
{
    DialogCheckBoxes dialog(DialogCheckBoxes::RadioButtons);
    dialog.setItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    QVERIFY(qobject_cast<QRadioButton *>(dialog.buttons().first()));
    QVERIFY(dialog.buttons().at(0)->isChecked());
    // Only OK and Cancel.
    QCOMPARE(dialog.buttonBox()->buttons().size(), 2);

    dialog.buttons().at(2)->click();
    QStringList checked;
    QCOMPARE(dialog.checkedItems(checked), 1);
    QCOMPARE(checked, QStringList({QStringLiteral("c")}));
}

void TestDialogs::pushButtonModeNeverChecked()
{
    DialogCheckBoxes dialog(DialogCheckBoxes::PushButtons);
    dialog.setItems({QStringLiteral("a"), QStringLiteral("b")});
    dialog.slot_SetAllOn();
    QStringList checked;
    QCOMPARE(dialog.checkedItems(checked), 0);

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
    QCOMPARE(dialog.checkedItems(checked), 1);
    QCOMPARE(checked, QStringList({QStringLiteral("b")}));
}

// A row is read by its text and its tick, as the list's accessibility
// reports them (the workspace's applets, an export's registers), and the
// keys a screen reader's user has change the tick: the space key on the
// current row, as a click on the tick does.
void TestDialogs::rowsAreReadWithTheirTicks()
{
    DialogCheckBoxes dialog;
    dialog.setWindowTitle(QStringLiteral("REGISTER"));
    const QStringList texts = {QStringLiteral("REG01L531"), QStringLiteral("REG02L531")};
    dialog.setItems(texts);
    dialog.setChecked(1, true);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *list = dialog.findChild<QListWidget *>();
    QVERIFY(list);
    QAccessibleInterface *view = QAccessible::queryAccessibleInterface(list);
    QVERIFY(view && view->tableInterface());
    const auto cell = [&](int row) { return view->tableInterface()->cellAt(row, 0); };
    for (int row = 0; row < texts.size(); ++row) {
        QVERIFY(cell(row));
        QCOMPARE(cell(row)->text(QAccessible::Name), texts.at(row));
        QVERIFY(cell(row)->state().checkable);
        QCOMPARE(bool(cell(row)->state().checked), row == 1);
    }

    list->setFocus();
    list->setCurrentRow(0);
    QTest::keyClick(list->viewport(), Qt::Key_Space);
    QVERIFY(cell(0)->state().checked);
    QTest::keyClick(list->viewport(), Qt::Key_Down);
    QTest::keyClick(list->viewport(), Qt::Key_Space);
    QVERIFY(!cell(1)->state().checked);
    QStringList checked;
    QCOMPARE(dialog.checkedItems(checked), 1);
    QCOMPARE(checked, QStringList{texts.first()});

    // A click on the tick box of a row.
    const QRect rowRect = list->visualItemRect(list->item(1));
    QStyleOptionViewItem option;
    option.initFrom(list);
    option.rect = rowRect;
    option.features = QStyleOptionViewItem::HasCheckIndicator;
    const QRect tick = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, tick.center());
    QVERIFY(cell(1)->state().checked);
    QCOMPARE(dialog.checkedItems(checked), 2);
}

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
