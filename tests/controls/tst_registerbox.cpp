// Register box and its field rows, built from real registers.
#include <QtTest>

#include <QGridLayout>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QScrollBar>

#include "controls/CheckBox.h"
#include "controls/ComboBox.h"
#include "controls/LineEdit.h"
#include "controls/RegisterBox.h"
#include "controls/RegisterBoxControl.h"
#include "model/Register.h"

using namespace CustomControls;

namespace {

// One "@" register with a grouping attribute: fields EN (bit 0), MODE
// (1-2, with a dictionary), VTHR (3-11, styled), "_" (12, described) and
// VDD_TRIM (13-16, starting a new grid row).
const char *const trimDescription =
    "@register=EE10@adr=0x10@caption=Trim;"
    "@field=EN[0]@descr=enable@dict=0:'no';"
    "@field=MODE[1:0]@value=3@dict=0:'off' 1:'on' 3:'auto';"
    "@field=VTHR[8:0]@value=0x1F3@style=color:green;"
    "@field=_[0]@descr= spare bit ;"
    "@field=VDD_TRIM[3:0]@break";

// Joins both arguments, so a label text such as "volts/R[F]" shows which buddy text and which
// binding the row passed, and in what order.
QString buddyOf(const QString &buddyText, const QString &binding)
{
    return buddyText + QLatin1Char('/') + binding;
}

// Returns the column as x and the row as y, so QPoint(2, 1) is the third column of the second grid
// row. A widget that is not in the grid leaves the start values and gives (-1, -1). The group's
// layout must be a grid, because the cast is not checked.
QPoint cellOf(QGroupBox *group, QWidget *row)
{
    auto *grid = static_cast<QGridLayout *>(group->layout());
    int r = -1, c = -1, rs = 0, cs = 0;
    grid->getItemPosition(grid->indexOf(row), &r, &c, &rs, &cs);
    return {c, r};
}

// Spacers are layout items and not widgets, so they can't be found as children and the grid's
// items are walked instead. An item counts for the row it starts in.
int spacersInRow(QGroupBox *group, int row)
{
    auto *grid = static_cast<QGridLayout *>(group->layout());
    int n = 0;
    for (int i = 0; i < grid->count(); ++i) {
        int r = -1, c = -1, rs = 0, cs = 0;
        grid->getItemPosition(i, &r, &c, &rs, &cs);
        if (r == row && grid->itemAt(i)->spacerItem())
            ++n;
    }
    return n;
}

// Takes direct children only, so nothing inside a row can be mistaken for a row. Tests index into
// the result, which makes the creation order part of what they check.
QList<RegisterBoxControl *> rowsOf(QGroupBox *group)
{
    // In the order the rows were made.
    return group->findChildren<RegisterBoxControl *>(Qt::FindDirectChildrenOnly);
}

// Returns null when no row has the binding. Callers use the result at once, so they must ask for a
// field that was really built.
RegisterBoxControl *rowBound(QGroupBox *group, const QString &binding)
{
    for (RegisterBoxControl *row : rowsOf(group)) {
        if (row->binding() == binding)
            return row;
    }
    return nullptr;
}

} // namespace

// Builds boxes from Register descriptions and checks what comes out: group boxes, grid cells,
// label texts, the kind of editor and its binding. Most tests set columns and flags first and then
// call setRegisters() or setRegister(), since the build reads these settings. The last three tests
// turn to the single row, RegisterBoxControl, which is also created there without a box.
class TstRegisterBox : public QObject
{
    Q_OBJECT

private slots:
    void chipLayout();
    void editorsBindToFields();
    void labels_data();
    void labels();
    void firstRowSpacers();
    void sameNameSharesGroup();
    void rebuildReplaces();
    void search_data();
    void search();
    void searchByCtrlF();
    void singleRegisterGroups();
    void checkedGroupsAndSize();
    void dict_data();
    void dict();
    void colours_data();
    void colours();

    void rowValues();
    void rowUnknownKind();
    void rowBuddy();
};

void TstRegisterBox::chipLayout()
{
    Register reg(QString::fromLatin1(trimDescription), QStringLiteral("EE10"));
    // Field widths add up: EN 1 + MODE 2 + VTHR 9 + "_" 1 + VDD_TRIM 4 = 17 bits.
    QCOMPARE(reg.size(), 17);
    // Must come before setRegisters(), which makes the label from this text. The blanks at both
    // ends show up again in the label check below.
    reg.bitAt(12)->setText(QStringLiteral(" spare bit "));     // used untrimmed
    RegisterBox box;
    box.columns = 3;
    box.groupAttribute = QStringLiteral("adr");
    // Two of these bits are tried separately in labels_data(): 0x04 numbers the bits by their
    // place in the register and 0x80 writes the bold form.
    box.setFlags(0xD5);
    box.setRegisters({&reg});

    QCOMPARE(box.groupBoxes().size(), 1);
    QGroupBox *group = box.groupBoxAt(0);
    QVERIFY(!box.groupBoxAt(1));
    // Put together from the value of the grouping attribute, the register name in brackets and the
    // caption.
    QCOMPARE(group->title(), QStringLiteral("0x10 (EE10) - Trim"));
    QCOMPARE(group->property("name").toString(), QStringLiteral("EE10"));
    QCOMPARE(group->property("adr").toString(), QStringLiteral("0x10"));
    QCOMPARE(group->property("caption").toString(), QStringLiteral("Trim"));
    QVERIFY(!group->isCheckable());

    // Reversed: most significant field first; "break" opens grid row 1.
    const QList<RegisterBoxControl *> rows = rowsOf(group);
    QStringList bindings;
    for (RegisterBoxControl *row : rows)
        bindings << row->binding();
    QCOMPARE(bindings, (QStringList{"EE10[VDD_TRIM]", "EE10[_]", "EE10[VTHR]", "EE10[MODE]", "EE10[EN]"}));
    // VDD_TRIM comes first in reversed order and carries the break, so grid row 0 stays empty.
    // Three columns then take VDD_TRIM, "_" and VTHR, and MODE wraps to row 2.
    QCOMPARE(cellOf(group, rows[0]), QPoint(0, 1));
    QCOMPARE(cellOf(group, rows[1]), QPoint(1, 1));
    QCOMPARE(cellOf(group, rows[2]), QPoint(2, 1));
    QCOMPARE(cellOf(group, rows[3]), QPoint(0, 2));
    QCOMPARE(cellOf(group, rows[4]), QPoint(1, 2));
    QCOMPARE(spacersInRow(group, 0), 0);
    QCOMPARE(spacersInRow(group, 1), 1);
    QCOMPARE(spacersInRow(group, 2), 0);

    // The field starts at bit 13 and is 4 wide, so its top bit is 13 + 4 - 1 = 16.
    QCOMPARE(rows[0]->label()->text(), QStringLiteral("<b>[16:13]</b>  VDD_TRIM"));
    // An underscore field is labelled with the text of its bit. The three blanks are the two of
    // the label format and the one that begins the text.
    QCOMPARE(rows[1]->label()->text(), QStringLiteral("<b>[12]</b>   spare bit "));
    QCOMPARE(rows[2]->label()->text(), QStringLiteral("<b>[11:3]</b>  VTHR"));
    QCOMPARE(rows[2]->label()->styleSheet(), QStringLiteral("color:green"));
    QCOMPARE(rows[4]->label()->text(), QStringLiteral("<b>[0]</b>  EN"));

    // Editors by width and dictionary; a one-bit field stays a check box.
    QCOMPARE(rows[0]->kind(), int(RegisterBoxControl::LineEditKind));
    QCOMPARE(rows[1]->kind(), int(RegisterBoxControl::CheckBoxKind));
    QCOMPARE(rows[2]->kind(), int(RegisterBoxControl::LineEditKind));
    QCOMPARE(rows[3]->kind(), int(RegisterBoxControl::ComboBoxKind));
    // EN has a dictionary too, but with one bit it does not become a combo box.
    QCOMPARE(rows[4]->kind(), int(RegisterBoxControl::CheckBoxKind));
    QCOMPARE(rows[3]->comboBox()->count(), 3);
    // MODE holds 3, which is the third entry at index 2. The entry is found by its value, not by
    // its position.
    QCOMPARE(rows[3]->comboBox()->currentText(), QStringLiteral("auto"));
    // The description gives 0x1F3; the editor shows it in decimal, 499.
    QCOMPARE(rows[2]->lineEdit()->text(), QStringLiteral("499"));
}

// Checks the link between editor and register in both directions: what an editor shows is the
// field's value, and what it names can be used to write the field.
void TstRegisterBox::editorsBindToFields()
{
    Register reg(QString::fromLatin1(trimDescription), QStringLiteral("EE10"));
    RegisterBox box;
    box.columns = 3;
    box.setRegisters({&reg});
    QGroupBox *group = box.groupBoxAt(0);

    // Every editor is a bound control whose reference reads its field.
    const auto controls = group->findChildren<QWidget *>();
    int bound = 0;
    for (QWidget *w : controls) {
        // Labels and the inner widgets of Qt are passed over by class name. Rows are in the same
        // namespace and are dropped by the cast below.
        if (!QString::fromLatin1(w->metaObject()->className()).contains(QLatin1String("CustomControls")))
            continue;
        auto *control = dynamic_cast<UniversalControl *>(w);
        if (!control)
            continue;       // the rows themselves
        QCOMPARE(control->bindingName(1), QStringLiteral("EE10"));
        const QString ref = control->bindingName(2);
        QVERIFY(ref.startsWith(QLatin1String("EE10[")));
        // For the combo box this asks for the dictionary value 3, not for the index 2 of the
        // chosen entry.
        QCOMPARE(control->value(), double(reg.value(ref)));
        ++bound;
    }
    // One editor for each of the five fields. Without this count the loop could skip everything
    // and still pass.
    QCOMPARE(bound, 5);

    // The applet writes an editor's value through its reference.
    LineEdit *vthr = rowBound(group, "EE10[VTHR]")->lineEdit();
    vthr->setValue(12);
    QVERIFY(reg.setValue(vthr->bindingName(2), uint(vthr->value())));
    QCOMPARE(reg.value(QStringLiteral("EE10[VTHR]")), 12u);
    // MODE lies right below VTHR in the register, so its unchanged 3 shows that the write touched
    // only the bits of VTHR.
    QCOMPARE(reg.value(QStringLiteral("EE10[MODE]")), 3u);
}

void TstRegisterBox::labels_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<QStringList>("labels");    // VDD_TRIM, _, VTHR, MODE, EN in bit order reversed
    // Without 0x04 a range counts inside the field, so four bits are [3:0], and a one-bit field
    // gets no range.
    QTest::newRow("plain") << 0x10 << QStringList{"VDD_TRIM[3:0]", "_", "VTHR[8:0]", "MODE[1:0]", "EN"};
    // Now the numbers are places in the register, and a one-bit field gets one as well, since it
    // tells something.
    QTest::newRow("bit numbers")
        << 0x14 << QStringList{"VDD_TRIM[16:13]", "_[12]", "VTHR[11:3]", "MODE[2:1]", "EN[0]"};
    // The rich form puts the range first and replaces "_" by its description. Here the blanks
    // around "spare bit" are gone, as the test does not set the bit text itself.
    QTest::newRow("rich") << 0x90
                          << QStringList{"<b>[3:0]</b>  VDD_TRIM", "spare bit", "<b>[8:0]</b>  VTHR",
                                         "<b>[1:0]</b>  MODE", "EN"};
}

void TstRegisterBox::labels()
{
    QFETCH(int, flags);
    QFETCH(QStringList, labels);
    Register reg(QString::fromLatin1(trimDescription), QStringLiteral("EE10"));
    RegisterBox box;
    box.columns = 2;
    box.setFlags(flags);
    box.setRegisters({&reg});
    QStringList got;
    for (RegisterBoxControl *row : rowsOf(box.groupBoxAt(0)))
        got << row->label()->text();
    QCOMPARE(got, labels);
    // With these flags and no grouping attribute the box has no title.
    QVERIFY(box.groupBoxAt(0)->title().isEmpty());
}

// Seven one-bit fields in three columns fill the grid rows with 3, 3 and 1, so the row with index
// 6 lands at column 6 % 3 = 0 in row 6 / 3 = 2.
void TstRegisterBox::firstRowSpacers()
{
    Register reg(QStringLiteral("A[0];B[0];C[0];D[0];E[0];F[0];G[0]"), QStringLiteral("R"));
    RegisterBox box;
    box.columns = 3;
    box.setFlags(RegisterBox::FirstRowSpacer | RegisterBox::Checkable | RegisterBox::SkipUnderscored);
    box.setRegisters({&reg});
    QGroupBox *group = box.groupBoxAt(0);
    QVERIFY(group->isCheckable());
    const QList<RegisterBoxControl *> rows = rowsOf(group);
    // SkipUnderscored is set as well, but no name here starts with an underscore, so all seven
    // fields stay.
    QCOMPARE(rows.size(), 7);
    QCOMPARE(cellOf(group, rows[6]), QPoint(0, 2));
    QCOMPARE(spacersInRow(group, 0), 3);
    QCOMPARE(spacersInRow(group, 1), 1);    // the fourth was marked while in row 0
    QCOMPARE(spacersInRow(group, 2), 0);
}

void TstRegisterBox::sameNameSharesGroup()
{
    // The box gets plain pointers. The registers are declared before it, so they are destroyed
    // after it.
    Register a(QStringLiteral("A[0];B[0]"), QStringLiteral("R"));
    Register b(QStringLiteral("C[0];_X[0]"), QStringLiteral("R"));
    Register other(QStringLiteral("D[0]"), QStringLiteral("S"));
    RegisterBox box;
    box.columns = 3;
    box.setFlags(RegisterBox::SkipUnderscored);
    box.setRegisters({&a, &b, &other});
    QCOMPARE(box.groupBoxes().size(), 2);
    QGroupBox *group = box.groupBox(QStringLiteral("R"));
    const QList<RegisterBoxControl *> rows = rowsOf(group);
    QCOMPARE(rows.size(), 3);               // _X skipped
    // The second register goes on where the first one stopped: A and B take columns 0 and 1, C
    // takes column 2 of the same grid row.
    QCOMPARE(cellOf(group, rows[2]), QPoint(2, 0));
    // The index follows the order in which the groups were made, and both ways of asking give the
    // same box.
    QCOMPARE(box.groupBoxAt(1), box.groupBox(QStringLiteral("S")));
}

void TstRegisterBox::rebuildReplaces()
{
    Register a(QStringLiteral("A[0]"), QStringLiteral("R"));
    Register b(QStringLiteral("B[0]"), QStringLiteral("S"));
    RegisterBox box;
    box.columns = 1;
    box.setRegisters({&a});
    // The guarded pointer turns null when its group box is deleted. It is checked right after the
    // second build with no event loop in between, so the old box has to be gone when
    // setRegisters() returns.
    QPointer<QGroupBox> first = box.groupBoxAt(0);
    box.setRegisters({&b});
    QVERIFY(first.isNull());
    QCOMPARE(box.groupBoxes().size(), 1);
    QVERIFY(box.groupBox(QStringLiteral("S")));
    QVERIFY(!box.groupBox(QStringLiteral("R")));
    // One spacer keeps the boxes at the top, not one per build.
    int spacers = 0;
    // Counts over the layout of the content widget after two builds. A spacer left over from the
    // first build would make it 2.
    for (int i = 0; i < box.widget()->layout()->count(); ++i)
        spacers += box.widget()->layout()->itemAt(i)->spacerItem() ? 1 : 0;
    QCOMPARE(spacers, 1);
}

void TstRegisterBox::search_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QStringList>("marked");
    // The text has to match from the start of the field name: "VDD" finds VDD_TRIM, while "TRIM"
    // below finds nothing.
    QTest::newRow("prefix") << "VDD" << true << QStringList{"EE10[VDD_TRIM]"};
    QTest::newRow("longer prefix") << "VDD_T" << true << QStringList{"EE10[VDD_TRIM]"};
    QTest::newRow("not at start") << "TRIM" << true << QStringList{};
    // The text is a regular expression, so "V.*" marks both names that start with V.
    QTest::newRow("pattern") << "V.*" << true << QStringList{"EE10[VDD_TRIM]", "EE10[VTHR]"};
    // A broken pattern marks nothing, but it is still kept as the last search text.
    QTest::newRow("invalid pattern") << "V(" << true << QStringList{};
    QTest::newRow("empty") << "" << true << QStringList{};
    // Cancelling marks nothing, removes the earlier mark and keeps no text.
    QTest::newRow("cancelled") << "VDD" << false << QStringList{};
}

void TstRegisterBox::search()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(QStringList, marked);
    Register reg(QString::fromLatin1(trimDescription), QStringLiteral("EE10"));
    RegisterBox box;
    box.columns = 3;
    box.setRegisters({&reg});
    box.search(QStringLiteral("EN"));       // an earlier mark that must go
    box.search(text, accepted);
    QStringList got;
    for (RegisterBoxControl *row : rowsOf(box.groupBoxAt(0))) {
        const QString style = row->label()->styleSheet();
        // Searching sets the whole style sheet of a label. Even VTHR, whose field has a style of
        // its own, ends up empty when it is not marked.
        QVERIFY(style.isEmpty() || style == QLatin1String("background-color:red"));
        if (!style.isEmpty())
            got << row->binding();
    }
    // Sorted so that the table does not depend on the order of the rows: VDD_TRIM comes before
    // VTHR.
    got.sort();
    QCOMPARE(got, marked);
    QCOMPARE(box.searchText(), accepted ? text : QString());
}

void TstRegisterBox::searchByCtrlF()
{
    Register reg(QString::fromLatin1(trimDescription), QStringLiteral("EE10"));
    RegisterBox box;
    box.columns = 3;
    box.setRegisters({&reg});
    box.resize(400, 200);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));

    QString offered;
    // Has to be queued before the key press. Ctrl+F opens a modal dialog and the key click does
    // not return until it is closed, so the timer fires inside the dialog's own event loop and
    // answers it.
    QTimer::singleShot(0, [&offered] {
        auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QCOMPARE(dialog->labelText(), QStringLiteral("found"));
        // Read before the text is replaced, since the test wants what the dialog offered. The
        // variable is captured by reference and is filled by the time the key click returns.
        offered = dialog->textValue();
        dialog->setTextValue(QStringLiteral("MODE"));
        dialog->accept();
    });
    QTest::keyClick(&box, Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(offered, QString());
    QCOMPARE(box.searchText(), QStringLiteral("MODE"));
    // The pointer is used again after the second search, which works because a search changes
    // styles and does not rebuild the rows.
    RegisterBoxControl *mode = rowBound(box.groupBoxAt(0), "EE10[MODE]");
    QCOMPARE(mode->label()->styleSheet(), QStringLiteral("background-color:red"));

    // The next search offers the last text; cancelling clears every mark.
    QTimer::singleShot(0, [&offered] {
        auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        offered = dialog->textValue();
        dialog->reject();
    });
    QTest::keyClick(&box, Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(offered, QStringLiteral("MODE"));
    QCOMPARE(mode->label()->styleSheet(), QString());
}

// setRegister() splits one register into groups by the attribute of each field, where
// setRegisters() makes a group for each register name. A and C share bank 1 although B stands
// between them.
void TstRegisterBox::singleRegisterGroups()
{
    Register reg(QStringLiteral("@register=OTP;@field=A[0]@BANK=1;@field=B[3:0]@BANK=2@value=5;"
                                "@field=C[0]@BANK=1@color=rgb(1,2,3)"),
                 QStringLiteral("OTP"));
    RegisterBox box;
    box.columns = 1;
    box.groupAttribute = QStringLiteral("BANK");
    box.setFlags(RegisterBox::ShowTitle | RegisterBox::AlternateColors | RegisterBox::ShowBitNumbers);
    box.setRegister(&reg);
    // The list holds only groups built by setRegisters(). Groups of a single register are reached
    // by their attribute value.
    QVERIFY(box.groupBoxes().isEmpty());
    QGroupBox *bank1 = box.groupBox(QStringLiteral("1"));
    QGroupBox *bank2 = box.groupBox(QStringLiteral("2"));
    QVERIFY(bank1 && bank2);
    // The title is the name of the attribute with its value in brackets.
    QCOMPARE(bank1->title(), QStringLiteral("BANK (1)"));
    QCOMPARE(bank1->property("BANK").toString(), QStringLiteral("1"));
    // With alternating colours each bank gets its own background, and the colour given at field C
    // does not replace it.
    QVERIFY(bank1->styleSheet().contains(QLatin1String("rgba(255, 202, 156, 162)")));
    QVERIFY(bank2->styleSheet().contains(QLatin1String("rgba(142, 203, 255, 162)")));

    const QList<RegisterBoxControl *> rows1 = rowsOf(bank1);
    QCOMPARE(rows1.size(), 2);
    QCOMPARE(rows1[0]->label()->text(), QStringLiteral("A[0]"));
    // Numbers stay those of the register, not of the group: A is bit 0, B takes bits 1 to 4, so C
    // is bit 5 even as the second row of its bank.
    QCOMPARE(rows1[1]->label()->text(), QStringLiteral("C[5]"));
    QCOMPARE(cellOf(bank1, rows1[1]), QPoint(0, 1));
    RegisterBoxControl *b = rowsOf(bank2).first();
    QCOMPARE(b->label()->text(), QStringLiteral("B[4:1]"));
    QCOMPARE(b->lineEdit()->text(), QStringLiteral("5"));
    QCOMPARE(b->binding(), QStringLiteral("OTP[B]"));

    box.setGroupChecked(QStringLiteral("1"), true);     // not checkable: stays unchecked
    QVERIFY(box.checkedGroups().isEmpty());
    box.search(QStringLiteral("B"));        // only the registers' build can be searched
    QCOMPARE(b->label()->styleSheet(), QString());
}

// Checks the ticked groups first, then how the content widget follows the size of the scroll area.
void TstRegisterBox::checkedGroupsAndSize()
{
    Register reg(QStringLiteral("@register=OTP@color=rgb(9,9,9);@field=A[0]@BANK=2;@field=B[0]@BANK=1"),
                 QStringLiteral("OTP"));
    RegisterBox box;
    box.groupAttribute = QStringLiteral("BANK");
    box.setFlags(RegisterBox::Checkable);
    box.setRegister(&reg);
    QVERIFY(box.groupBox(QStringLiteral("1"))->title().isEmpty());
    // Without alternating colours the register's colour serves every group.
    QVERIFY(box.groupBox(QStringLiteral("1"))->styleSheet().contains(QLatin1String("rgb(9,9,9)")));
    box.setGroupChecked(QStringLiteral("2"), true);
    box.setGroupChecked(QStringLiteral("1"), true);
    // No group has this name. The call is ignored and "7" does not appear in the list.
    box.setGroupChecked(QStringLiteral("7"), true);
    // The list is sorted by name: bank 2 comes first in the register and was also ticked first,
    // yet "1" leads.
    QCOMPARE(box.checkedGroups(), (QStringList{"1", "2"}));
    box.setGroupChecked(QStringLiteral("1"), false);
    QCOMPARE(box.checkedGroups(), QStringList{"2"});

    box.resize(300, 200);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // The content is made narrower by the scroll bar and 5 pixels more, whether or not the bar is
    // in view.
    QCOMPARE(box.widget()->width(), 300 - box.verticalScrollBar()->width() - 5);
    box.setContentHeight(500);
    QCOMPARE(box.widget()->height(), 500);
}

// Two forms are read: pairs of number and quoted text, and a plain list of quoted texts that is
// numbered from 0.
void TstRegisterBox::dict_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("entries");   // "value=text"
    QTest::newRow("indexed") << "0:'off' 1:'on'" << QStringList{"0=off", "1=on"};
    QTest::newRow("indexed gaps") << "0:'off', 3:'auto'" << QStringList{"0=off", "3=auto"};
    QTest::newRow("later wins") << "1:'a' 1:'b'" << QStringList{"1=b"};
    // 99999999999 does not fit into an int. Only this entry is dropped and the one after it is
    // still read.
    QTest::newRow("too big skipped") << "99999999999:'x' 2:'y'" << QStringList{"2=y"};
    QTest::newRow("list") << "'low', 'mid', 'high'" << QStringList{"0=low", "1=mid", "2=high"};
    // An empty piece uses up no number, so 'b' becomes 1 and not 2. The same holds for the
    // unquoted piece in the next row, where 'c' becomes 1.
    QTest::newRow("list empty piece") << "'a',,'b'" << QStringList{"0=a", "1=b"};
    QTest::newRow("list bad piece") << "'a', b, 'c'" << QStringList{"0=a", "1=c"};
    QTest::newRow("no quotes") << "a, b" << QStringList{};
}

void TstRegisterBox::dict()
{
    QFETCH(QString, text);
    QFETCH(QStringList, entries);
    const QMap<int, QString> map = RegisterBox::parseDict(text);
    QStringList got;
    // A QMap is walked in rising key order, so the expected lists are written in that order.
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        got << QStringLiteral("%1=%2").arg(it.key()).arg(it.value());
    QCOMPARE(got, entries);
}

void TstRegisterBox::colours_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("rgb") << "rgb(1, 2, 3)" << QColor(1, 2, 3);
    QTest::newRow("rgba") << "rgba(255, 202, 156, 162)" << QColor(255, 202, 156, 162);
    QTest::newRow("name") << "red" << QColor(Qt::red);
    QTest::newRow("hex") << "#00ff00" << QColor(0, 255, 0);
    // Two components are not enough. The result is an invalid colour and not one filled up with
    // zeros.
    QTest::newRow("nonsense") << "rgb(1,2)" << QColor();
}

void TstRegisterBox::colours()
{
    QFETCH(QString, text);
    QFETCH(QColor, colour);
    const QColor got = RegisterBox::parseColor(text);
    // Validity is compared first. For the bad text this is the whole check.
    QCOMPARE(got.isValid(), colour.isValid());
    if (colour.isValid())
        QCOMPARE(got, colour);
}


void TstRegisterBox::rowValues()
{
    RegisterBoxControl check(nullptr, RegisterBoxControl::CheckBoxKind);
    // Any value other than 0 ticks the box, not just 1.
    check.setValue(5);
    QVERIFY(check.checkBox()->isChecked());
    check.setValue(0);
    QVERIFY(!check.checkBox()->isChecked());
    QCOMPARE(check.checkBox()->width(), 17);

    RegisterBoxControl line(nullptr, RegisterBoxControl::LineEditKind);
    line.setValue(42);
    QCOMPARE(line.lineEdit()->text(), QStringLiteral("42"));
    // A row creates only the editor of its kind, and asking for the others gives null.
    QVERIFY(!line.comboBox() && !line.checkBox());
    line.setBinding(QStringLiteral("R[F]"));
    // The binding is stored as the editor's accessible name, from where the control can take its
    // reference.
    QCOMPARE(line.lineEdit()->accessibleName(), QStringLiteral("R[F]"));

    RegisterBoxControl combo(nullptr, RegisterBoxControl::ComboBoxKind);
    QVERIFY(!combo.comboBox()->isTextEditable());
    combo.setItems({{2, "two"}, {5, "five"}});
    // Only two entries exist, so 5 can't be an index; it has to be looked up as a value.
    combo.setValue(5);
    QCOMPARE(combo.comboBox()->currentText(), QStringLiteral("five"));
}

void TstRegisterBox::rowUnknownKind()
{
    // 7 is no known kind, so neither label nor editor is made. The calls below must therefore cope
    // with null pointers.
    RegisterBoxControl row(nullptr, 7);
    QVERIFY(!row.label());
    QCOMPARE(row.binding(), QString());
    row.setBinding(QStringLiteral("R[F]"));
    row.setValue(3);
    row.setLabelText(QStringLiteral("x"));
    QCOMPARE(row.children().size(), 1);     // its layout only
}

void TstRegisterBox::rowBuddy()
{
    Register reg(QStringLiteral("@register=R;@field=F[3:0]@buddy=volts;@field=G[1:0]@buddy=x@dict=0:'a';@field=H[0]"),
                 QStringLiteral("R"));
    RegisterBox box;
    box.columns = 3;
    // The function is handed over with the registers. A row gets a buddy label only if its field
    // also has the attribute, so H has none.
    box.setRegisters({&reg}, &buddyOf);
    RegisterBoxControl *f = rowBound(box.groupBoxAt(0), "R[F]");
    RegisterBoxControl *g = rowBound(box.groupBoxAt(0), "R[G]");
    RegisterBoxControl *h = rowBound(box.groupBoxAt(0), "R[H]");
    QVERIFY(f->buddyLabel() && g->buddyLabel());
    QVERIFY(!h->buddyLabel());
    // The change of the register is what fills the labels: F is refreshed without any call to its
    // row.
    reg.setValue(QStringLiteral("R[F]"), 3);
    QCOMPARE(f->buddyLabel()->text(), QStringLiteral("volts/R[F]"));
    QCOMPARE(g->buddyLabel()->text(), QString());   // combo rows are not refreshed

    // A null function adds nothing; a later one does, once.
    RegisterBoxControl row(nullptr, RegisterBoxControl::CheckBoxKind);
    // Without a function no label is made, but the row is not closed for it either: the next call
    // creates one.
    row.setBuddy(QStringLiteral("t"), nullptr);
    QVERIFY(!row.buddyLabel());
    row.setBuddy(QStringLiteral("t"), &buddyOf);
    QLabel *label = row.buddyLabel();
    QVERIFY(label);
    row.setBuddy(QStringLiteral("u"), &buddyOf);
    // The second call keeps the existing label. The text "u" is not taken over, as the result
    // below still begins with "t".
    QCOMPARE(row.buddyLabel(), label);
    row.setBinding(QStringLiteral("R[H]"));
    // Sets the text again by hand. This row belongs to no box, so no register change would do it.
    row.updateBuddy();
    QCOMPARE(label->text(), QStringLiteral("t/R[H]"));

    // Without a function the register's changes leave the labels alone.
    RegisterBox plain;
    plain.columns = 1;
    // F still has its buddy attribute, but no function is given, so the attribute has no effect.
    plain.setRegisters({&reg});
    RegisterBoxControl *pf = rowBound(plain.groupBoxAt(0), "R[F]");
    QVERIFY(!pf->buddyLabel());
    const QString before = pf->label()->text();
    reg.setValue(QStringLiteral("R[F]"), 1);
    QCOMPARE(pf->label()->text(), before);
}

QTEST_MAIN(TstRegisterBox)
#include "tst_registerbox.moc"
