// Button box, bit box, bit grid box and folding box.
#include <QtTest>

#include <QAbstractButton>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QStyleOptionGroupBox>

#include "controls/BitBox.h"
#include "controls/ButtonBox.h"
#include "controls/CheckBox.h"
#include "controls/FoldingBox.h"
#include "controls/SuperBox.h"
#include "model/Register.h"

using namespace CustomControls;

namespace {

// Returns the cell as (column, row), while the grid reports row first. The -1 start values remain
// for a widget that is not in the grid, so it yields (-1, -1) rather than a valid cell.
QPoint cellOf(QGridLayout *grid, QWidget *w)
{
    int r = -1, c = -1, rs = 0, cs = 0;
    grid->getItemPosition(grid->indexOf(w), &r, &c, &rs, &cs);
    return {c, r};
}

// Knows where the title's check box is drawn.
class TestFoldingBox : public FoldingBox
{
public:
    using FoldingBox::FoldingBox;
    // The style decides where the indicator sits, so the point is computed on each call instead of
    // being fixed. The subclass is needed because initStyleOption is protected.
    QPoint indicator() const
    {
        QStyleOptionGroupBox option;
        initStyleOption(&option);
        return style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxCheckBox, this).center();
    }
};

// Answers the next modal input dialog.
void answerDialog(bool accept, const QString &text = QString())
{
    // Must be called before the action that opens the dialog. The modal dialog runs its own event
    // loop and blocks the test, so the answer is queued now and runs inside that loop once the
    // dialog is up.
    QTimer::singleShot(0, [accept, text] {
        auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        if (accept) {
            // The text has to be in place before accept() closes the dialog and hands back the
            // result.
            dialog->setTextValue(text);
            dialog->accept();
        } else {
            dialog->reject();
        }
    });
}

} // namespace

// Each test makes its own boxes, either on the stack or as children of a stack window that deletes
// them, so no state carries over between tests.
class TstBoxes : public QObject
{
    Q_OBJECT

private slots:
    void buttonBoxBuildsOnce();
    void buttonBoxValues();
    void buttonBoxClicks();
    void buttonBoxReadOnly();

    void bitBoxRowsOf8();
    void bitBoxLines();
    void bitBoxField();
    void bitBoxRefusesRanges_data();
    void bitBoxRefusesRanges();
    void bitBoxRegister();

    void superBoxLayout_data();
    void superBoxLayout();
    void superBoxRowHeaders();
    void superBoxField();
    void superBoxUnderscoreName();
    void superBoxRegister();
    void superBoxHighlight();

    void foldingUnfolds();
    void foldingNotCheckable();
    void foldingKeepsFirstHeight();
    void foldingDragSignal();
    void foldingRename();
};

// An empty label list builds nothing and does not use up the single build, so the next call still
// chooses style and direction. After that the buttons are fixed.
void TstBoxes::buttonBoxBuildsOnce()
{
    ButtonBox box;
    box.createButtons(0, ButtonBox::RadioButtons, {});
    QVERIFY(box.buttons().isEmpty());
    box.createButtons(1, ButtonBox::RadioButtons, {"a", "b", "c"});
    QCOMPARE(box.buttons().size(), 3);
    // The second list is ignored altogether: three buttons remain, not four or one.
    box.createButtons(1, ButtonBox::PushButtons, {"d"});
    QCOMPARE(box.buttons().size(), 3);
    QVERIFY(qobject_cast<QVBoxLayout *>(box.layout()));
    QCOMPARE(box.controlType(), 7);
    box.setText(QStringLiteral("Mode"));
    QCOMPARE(box.title(), QStringLiteral("Mode"));
    QCOMPARE(box.text(), QStringLiteral("Mode"));
}

// The value is the index of the checked button. No button checked also reads as 0, so value()
// alone cannot tell "none" from "first".
void TstBoxes::buttonBoxValues()
{
    ButtonBox box;
    box.createButtons(0, ButtonBox::PushButtons, {"a", "b", "c"});
    const auto b = box.buttons();
    QCOMPARE(box.value(), 0.0);         // none checked
    // The fraction is cut off, not rounded: 1.9 selects button 1, not 2.
    box.setValue(1.9);
    QVERIFY(!b[0]->isChecked());
    QVERIFY(b[1]->isChecked());
    QVERIFY(!b[2]->isChecked());
    QCOMPARE(box.value(), 1.0);
    box.setValue(2);
    QCOMPARE(box.value(), 2.0);
    // An index past the last button unchecks them all instead of keeping the old choice or
    // stopping at the last one.
    box.setValue(5);
    for (QAbstractButton *button : b)
        QVERIFY(!button->isChecked());
    box.setValue(-1);
    QCOMPARE(box.value(), 0.0);
}

void TstBoxes::buttonBoxClicks()
{
    QWidget window;
    auto *box = new ButtonBox(&window);
    box->createButtons(0, ButtonBox::RadioButtons, {"a", "b", "c"});
    box->resize(300, 60);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy clicked(box, &ButtonBox::signal_clicked);
    QAbstractButton *c = box->buttons().at(2);
    // The point lies near the left edge at half height, over the radio circle, because the button
    // may be wider than its visible content.
    QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(5, c->height() / 2));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(box->value(), 2.0);
    box->setValue(0);
    QCOMPARE(clicked.count(), 1);       // showing a value is no click
}

// Read-only must block the mouse and be reversible. The same window position is clicked in both
// states, so the accepted second click proves that the first one was aimed correctly.
void TstBoxes::buttonBoxReadOnly()
{
    QWidget window;
    auto *box = new ButtonBox(&window);
    box->createButtons(0, ButtonBox::RadioButtons, {"a", "b"});
    box->resize(300, 60);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy clicked(box, &ButtonBox::signal_clicked);
    // The option is recognised with blanks around it here and without them further down.
    box->setOptions(QStringLiteral(" @readonly=1 "));
    QVERIFY(!box->isEditable());
    QAbstractButton *b = box->buttons().at(1);
    // Clicks as the window system delivers them: to the widget under the pointer.
    const QPoint onButton = b->mapTo(&window, QPoint(5, b->height() / 2));
    // Going through the window handle lets Qt pick the receiving widget. A click sent to the
    // button directly would skip that choice.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, onButton);
    QCOMPARE(clicked.count(), 0);
    QVERIFY(!b->isChecked());
    box->setOptions(QStringLiteral("@readonly=0"));
    QVERIFY(box->isEditable());
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, onButton);
    QCOMPARE(clicked.count(), 1);
    QVERIFY(b->isChecked());
}

// Boxes run from the highest bit down, filling rows of eight from the left. Box i sits in column i
// % 8 and row i / 8, so box 8 opens the second row, and in this 16-bit register box 0 is bit 15
// and box 15 is bit 0.
void TstBoxes::bitBoxRowsOf8()
{
    BitBox box;
    box.setLayoutMode(BitBox::RowsOf8);
    Register reg(16, QStringLiteral("REG06L552"), 5);
    box.addRegister(&reg);
    const auto boxes = box.checkBoxes();
    QCOMPARE(boxes.size(), 16);
    QCOMPARE(cellOf(box.grid(), boxes[7]), QPoint(7, 0));
    QCOMPARE(cellOf(box.grid(), boxes[8]), QPoint(0, 1));
    QCOMPARE(cellOf(box.grid(), boxes[15]), QPoint(7, 1));
    QCOMPARE(boxes[0]->objectName(), QStringLiteral("cbREG06L552_15"));
    QCOMPARE(boxes[15]->bindingName(2), QStringLiteral("REG06L552[0]"));
}

// The default mode fills one row and OneColumn fills one column. Both leave the first cell empty
// and start at index 1.
void TstBoxes::bitBoxLines()
{
    BitBox row;
    row.addCheckBox(QStringLiteral("cbA_0"));
    row.addCheckBox(QStringLiteral("cbA_1"));
    QCOMPARE(cellOf(row.grid(), row.checkBoxes()[0]), QPoint(1, 0));   // cell 0 stays empty
    QCOMPARE(cellOf(row.grid(), row.checkBoxes()[1]), QPoint(2, 0));
    BitBox column;
    column.setLayoutMode(BitBox::OneColumn);
    column.addCheckBox(QStringLiteral("cbA_0"));
    QCOMPARE(cellOf(column.grid(), column.checkBoxes()[0]), QPoint(0, 1));
    BitBox other;
    // For a mode number outside the known ones the position does not advance: the second box is at
    // (0, 0), where a row would have moved on.
    other.setLayoutMode(9);
    other.addCheckBox(QStringLiteral("cbA_0"));
    other.addCheckBox(QStringLiteral("cbA_1"));
    QCOMPARE(cellOf(other.grid(), other.checkBoxes()[1]), QPoint(0, 0));
    // Clearing must empty the grid as well as the list, or stale layout items would remain.
    other.clear();
    QVERIFY(other.checkBoxes().isEmpty());
    QCOMPARE(other.grid()->count(), 0);
}

// A range is laid out from the high bit to the low one, both ends included, so [8:0] makes 9
// boxes. A further field is appended, and [1] adds one box to reach 10.
void TstBoxes::bitBoxField()
{
    BitBox box;
    QVERIFY(box.addField(QStringLiteral("REG01L552[8:0]")));
    const auto boxes = box.checkBoxes();
    QCOMPARE(boxes.size(), 9);
    QCOMPARE(boxes.first()->objectName(), QStringLiteral("cbREG01L552_8"));
    QCOMPARE(boxes.last()->objectName(), QStringLiteral("cbREG01L552_0"));
    QVERIFY(box.addField(QStringLiteral("REG04L531[1]")));
    QCOMPARE(box.checkBoxes().size(), 10);
    QCOMPARE(box.checkBoxes().last()->bindingName(2), QStringLiteral("REG04L531[1]"));
}

// A reference is taken whole or not at all, and 0 expected boxes means refused. Empty brackets
// need a register to supply the width, and a range must stay within the register if one is given.
void TstBoxes::bitBoxRefusesRanges_data()
{
    QTest::addColumn<QString>("reference");
    QTest::addColumn<int>("registerWidth");     // 0: no register given
    QTest::addColumn<int>("boxes");
    QTest::newRow("whole register without width") << "REG[]" << 0 << 0;
    QTest::newRow("whole register") << "REG[]" << 8 << 8;
    // Bits 40 to 0 would be 41 boxes. The next row shows that exactly 32 are still accepted.
    QTest::newRow("wider than 32 bits") << "REG[40:0]" << 0 << 0;
    QTest::newRow("32 bits") << "REG[31:0]" << 0 << 32;
    QTest::newRow("inside the register") << "REG[7:4]" << 8 << 4;
    // An 8-bit register ends at bit 7, so bit 9 refuses the whole range instead of trimming it to
    // 8 boxes.
    QTest::newRow("beyond the register") << "REG[9:0]" << 8 << 0;
    QTest::newRow("field name") << "REG[EN]" << 8 << 0;
}

void TstBoxes::bitBoxRefusesRanges()
{
    QFETCH(QString, reference);
    QFETCH(int, registerWidth);
    QFETCH(int, boxes);
    BitBox box;
    Register reg(registerWidth, QStringLiteral("REG"), 5);
    // For width 0 the call omits the register, to test the reference on its own. The zero-width
    // register built above is then unused.
    const bool taken = registerWidth ? box.addField(reference, &reg) : box.addField(reference);
    // The return value and the box count must agree, so a refusal leaves no partly added field
    // behind.
    QCOMPARE(taken, boxes > 0);
    QCOMPARE(box.checkBoxes().size(), boxes);
}

// A register of width zero is accepted without adding a box.
void TstBoxes::bitBoxRegister()
{
    BitBox box;
    Register empty(0, QStringLiteral("E"), 5);
    box.addRegister(&empty);
    QVERIFY(box.checkBoxes().isEmpty());
}

// Cells are 18 high. Mode 0 puts 40 in a column (720 / 18) and columns are 168 apart, so cell 44
// is in column 1, row 4: x = 45 + 168 = 213, y = 4 * 18 = 72. Mode 2 puts ten in a row, 17 apart,
// so cell 22 is in row 2, third place: x = 82 + 2 * 17 = 116, y = 36.
void TstBoxes::superBoxLayout_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("cells");
    QTest::addColumn<QSize>("inner");
    QTest::addColumn<QList<QPoint>>("boxAt");   // check box corner of cells 0, 1, last
    QTest::newRow("empty columns") << 0 << 0 << QSize(165, 720) << QList<QPoint>{};
    QTest::newRow("two columns") << 0 << 45 << QSize(333, 720)
                                 << QList<QPoint>{{45, 0}, {45, 18}, {213, 72}};
    QTest::newRow("one wide column") << 1 << 3 << QSize(555, 54)
                                     << QList<QPoint>{{55, 0}, {55, 18}, {55, 36}};
    QTest::newRow("rows of ten") << 2 << 23 << QSize(265, 54)
                                 << QList<QPoint>{{82, 0}, {99, 0}, {116, 36}};
}

void TstBoxes::superBoxLayout()
{
    QFETCH(int, mode);
    QFETCH(int, cells);
    QFETCH(QSize, inner);
    QFETCH(QList<QPoint>, boxAt);
    SuperBox box;
    box.setMode(mode);
    for (int i = 0; i < cells; ++i)
        box.addBit(QStringLiteral("R"), i, QString(), QString());
    // Positions are read only after this call, which places the cells for the chosen mode.
    box.relayout();
    QCOMPARE(box.inner()->geometry(), QRect(QPoint(0, 0), inner));
    if (cells > 0) {
        QCOMPARE(box.checkBoxAt(0)->pos(), boxAt[0]);
        QCOMPARE(box.checkBoxAt(1)->pos(), boxAt[1]);
        QCOMPARE(box.checkBoxAt(cells - 1)->pos(), boxAt[2]);
        // The box is never shown, so isVisible() would be false for every label. isVisibleTo()
        // asks whether the label would appear along with the box; in mode 2 it would not.
        QCOMPARE(box.labelAt(0)->isVisibleTo(&box), mode != 2);
    }
    // Cell 40 is the first of the second column. Its label is 168 to the right of that column's
    // neighbour at x = 5, and back at the top.
    if (mode == 0 && cells == 45)
        QCOMPARE(box.labelAt(40)->pos(), QPoint(173, 0));
}

// Headers give the first and last cell number of each ten, padded to four characters. Twenty cells
// fill two rows, and the header for the next ten, 20 to 29, is expected as well.
void TstBoxes::superBoxRowHeaders()
{
    SuperBox box;
    box.setMode(2);
    for (int i = 0; i < 20; ++i)
        box.addBit(QStringLiteral("R"), i, QString(), QString());
    box.relayout();
    QStringList headers;
    for (QLabel *l : box.rowLabels())
        headers << l->text();
    QCOMPARE(headers, (QStringList{"   0:   9", "  10:  19", "  20:  29"}));
    // The fifth cell of a row is set apart: two groups of five.
    QCOMPARE(box.checkBoxAt(4)->x(), 150);
    // Cells step by 17, but 10 more is added after the fifth: 150 + 17 + 10 = 177. The tenth is
    // then four plain steps on, at 177 + 68 = 245.
    QCOMPARE(box.checkBoxAt(5)->x(), 177);
    QCOMPARE(box.checkBoxAt(9)->x(), 245);
    box.relayout();
    QCOMPARE(box.rowLabels().size(), 3);    // the old headers are replaced
}

// Bits are added from low to high, so cell i is bit i, the reverse of the order in BitBox. The
// text after # appears in neither the object name, the caption nor the binding.
void TstBoxes::superBoxField()
{
    SuperBox box;
    box.addField(QStringLiteral("LEDSET[3:0]#LED current"));
    QCOMPARE(box.count(), 4);
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(box.checkBoxAt(i)->objectName(), QStringLiteral("cbLEDSET_%1").arg(i));
        // The qualified call reads the caption held by QCheckBox itself, whatever CheckBox
        // declares under the same name.
        QCOMPARE(box.checkBoxAt(i)->QCheckBox::text(), QStringLiteral("LEDSET[%1]").arg(i));
        QCOMPARE(box.labelAt(i)->text(), QStringLiteral("1.%1").arg(i));
        QCOMPARE(box.checkBoxAt(i)->bindingName(2), QStringLiteral("LEDSET[%1]").arg(i));
    }
}

// The caption follows the object-name rule, where the first underscore opens the bracket and the
// second becomes a colon. A name with its own underscore is therefore split at it: BUCK1_VTHR with
// bit 8 reads BUCK1[VTHR:8].
void TstBoxes::superBoxUnderscoreName()
{
    SuperBox box;
    box.addField(QStringLiteral("BUCK1_VTHR[8:0]"));
    QCOMPARE(box.count(), 9);
    QCOMPARE(box.checkBoxAt(0)->QCheckBox::text(), QStringLiteral("BUCK1[VTHR:0]"));
    QCOMPARE(box.checkBoxAt(8)->QCheckBox::text(), QStringLiteral("BUCK1[VTHR:8]"));
}

// Fields fill the register from bit 0: EN takes bit 0 and MODE bits 1 and 2, three cells in all.
// Cell 2 shows the field name, yet is bound to the register bit, CFG[2], not to a bit number
// within MODE.
void TstBoxes::superBoxRegister()
{
    SuperBox box;
    Register reg(QStringLiteral("EN[0];MODE[1:0]"), QStringLiteral("CFG"));
    box.addRegister(QStringLiteral("CFG"), &reg);
    QCOMPARE(box.count(), 3);
    QCOMPARE(box.checkBoxAt(2)->objectName(), QStringLiteral("__CFG_2"));
    QCOMPARE(box.checkBoxAt(2)->QCheckBox::text(), QStringLiteral("MODE"));
    QCOMPARE(box.checkBoxAt(2)->bindingName(2), QStringLiteral("CFG[2]"));
    box.addCell(QStringLiteral("cbX_0"), QStringLiteral("x"), QStringLiteral("red"));
    QCOMPARE(box.checkBoxAt(3)->styleSheet(), QStringLiteral("background-color :red;"));
    box.clear();
    QCOMPARE(box.count(), 0);
}

// The search matches part of a name: SET finds LEDSET but not OTHER, whose first cell is number 4.
void TstBoxes::superBoxHighlight()
{
    SuperBox box;
    box.addField(QStringLiteral("LEDSET[3:0]"));
    box.addBits(QStringLiteral("OTHER"), 2, 0);
    box.resize(400, 300);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.highlight(QStringLiteral("SET"));
    const QString orange = QStringLiteral("background-color: rgb(255, 170, 0);");
    for (int i = 0; i < 4; ++i)
        QCOMPARE(box.checkBoxAt(i)->styleSheet(), orange);
    QVERIFY(!box.checkBoxAt(4)->isHighlighted());
    // A right click drops the highlight of that one cell and must not toggle its bit.
    QTest::mouseClick(box.checkBoxAt(1), Qt::RightButton, {}, QPoint(5, 5));
    QVERIFY(!box.checkBoxAt(1)->isHighlighted());
    QVERIFY(!box.checkBoxAt(1)->isChecked());
    box.clearHighlight();
    // Every style sheet has to be empty again, including that of the cell already cleared by hand.
    for (int i = 0; i < box.count(); ++i)
        QCOMPARE(box.checkBoxAt(i)->styleSheet(), QString());
}

// Unchecking folds the box to 20 and remembers its height, here 150; checking restores it. Each of
// the two changes is announced once.
void TstBoxes::foldingUnfolds()
{
    QWidget window;
    auto *box = new TestFoldingBox(&window);
    box->setCheckable(true);
    box->setChecked(true);
    box->setTitle(QStringLiteral("Trim"));
    box->setGeometry(0, 0, 200, 150);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy resized(box, &FoldingBox::signal_resized);

    QTest::mouseClick(box, Qt::LeftButton, {}, box->indicator());
    QVERIFY(!box->isChecked());
    QCOMPARE(box->height(), 20);
    QCOMPARE(box->unfoldedHeight(), 150);
    QCOMPARE(resized.count(), 1);
    QTest::mouseClick(box, Qt::LeftButton, {}, box->indicator());
    QVERIFY(box->isChecked());
    QCOMPARE(box->height(), 150);
    QCOMPARE(resized.count(), 2);
}

// Without a title check box a click folds nothing. The unfolded height stays at -1, meaning none
// has been recorded.
void TstBoxes::foldingNotCheckable()
{
    QWidget window;
    auto *box = new TestFoldingBox(&window);
    box->setGeometry(0, 0, 200, 150);
    window.show();
    QSignalSpy resized(box, &FoldingBox::signal_resized);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(100, 100));
    QCOMPARE(box->height(), 150);
    QCOMPARE(box->unfoldedHeight(), -1);
    QCOMPARE(resized.count(), 0);
}

// The height to return to is recorded at the first fold action and not updated later, so a box
// resized to 300 still unfolds to 120.
void TstBoxes::foldingKeepsFirstHeight()
{
    QWidget window;
    auto *box = new TestFoldingBox(&window);
    box->setCheckable(true);
    box->setChecked(true);
    box->setGeometry(0, 0, 200, 120);
    window.show();
    QSignalSpy resized(box, &FoldingBox::signal_resized);
    // A release that toggles nothing still folds to the current state.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(100, 80));
    QCOMPARE(resized.count(), 1);
    QCOMPARE(box->unfoldedHeight(), 120);
    // Both height limits are lifted so that the resize to 300 takes effect whatever limits the
    // previous fold left behind.
    box->setMinimumHeight(0);
    box->setMaximumHeight(QWIDGETSIZE_MAX);
    box->resize(200, 300);
    box->fold(false);
    box->fold(true);
    QCOMPARE(box->height(), 120);
}

// A Ctrl click emits the drag signal only once dragging is enabled, and adding Shift suppresses
// it: the two clicks after enabling count as one. A Ctrl click on the title's indicator counts
// too.
void TstBoxes::foldingDragSignal()
{
    QWidget window;
    auto *box = new TestFoldingBox(&window);
    box->setCheckable(true);
    box->setChecked(true);
    box->setGeometry(0, 0, 200, 120);
    window.show();
    QSignalSpy dragged(box, &FoldingBox::signal_dragdrop);
    QTest::mouseClick(box, Qt::LeftButton, Qt::ControlModifier, QPoint(100, 80));
    QCOMPARE(dragged.count(), 0);
    box->setDragEnabled(true);
    QTest::mouseClick(box, Qt::LeftButton, Qt::ControlModifier, QPoint(100, 80));
    QTest::mouseClick(box, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier, QPoint(100, 80));
    QCOMPARE(dragged.count(), 1);
    QTest::mouseClick(box, Qt::LeftButton, Qt::ControlModifier, box->indicator());
    QCOMPARE(dragged.count(), 2);
}

// Each answer is queued before its double click, since the double click does not return until the
// dialog has closed. Cancelling keeps the title.
void TstBoxes::foldingRename()
{
    QWidget window;
    auto *box = new TestFoldingBox(&window);
    box->setTitle(QStringLiteral("Trim"));
    box->setGeometry(0, 0, 200, 120);
    window.show();
    answerDialog(false);
    QTest::mouseDClick(box, Qt::LeftButton, {}, QPoint(100, 80));
    QCOMPARE(box->title(), QStringLiteral("Trim"));
    answerDialog(true, QStringLiteral("Boost"));
    QTest::mouseDClick(box, Qt::LeftButton, {}, QPoint(100, 80));
    QCOMPARE(box->title(), QStringLiteral("Boost"));
    // Accepting an empty text is a valid rename that clears the title. It must not be treated like
    // a cancel.
    answerDialog(true, QString());
    QTest::mouseDClick(box, Qt::LeftButton, {}, QPoint(100, 80));
    QCOMPARE(box->title(), QString());
}

QTEST_MAIN(TstBoxes)
#include "tst_boxes.moc"
