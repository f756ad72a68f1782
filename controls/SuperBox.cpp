/*
 * Builds a scrollable grid of check boxes for register bits and lays it out in one of three modes.
 * The add methods create cells as children of m_inner, setMode derives the grid's measures from
 * the mode and the number of cells, and relayout turns these into positions. addCell and addBit
 * leave new cells unplaced, so a caller must finish with relayout; addBits, addField and
 * addRegister do that themselves.
 */
#include "controls/SuperBox.h"

#include "model/Register.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QMouseEvent>

namespace CustomControls {

SuperBox::CheckBoxForSuperBox::CheckBoxForSuperBox(QWidget *parent)
    : CheckBox(parent)
{
}

SuperBox::CheckBoxForSuperBox::~CheckBoxForSuperBox() = default;

void SuperBox::CheckBoxForSuperBox::setHighlighted(bool on)
{
    setStyleSheet(on ? QStringLiteral("background-color: rgb(255, 170, 0);") : QString());
    m_highlighted = on;
}

void SuperBox::CheckBoxForSuperBox::mousePressEvent(QMouseEvent *event)
{
    CheckBox::mousePressEvent(event);
    if (event->button() == Qt::RightButton)
        setHighlighted(!m_highlighted);
}

void SuperBox::CheckBoxForSuperBox::contextMenuEvent(QContextMenuEvent *event)
{
    // Accepting the event keeps Qt from passing it on to the parent widgets, so a right press only
    // toggles the highlight and opens no menu of theirs.
    event->accept();
}

SuperBox::Cell::~Cell()
{
    // Both widgets are also children of m_inner; deleting them here takes them off its child list,
    // so they are not deleted twice.
    delete checkBox;
    delete label;
}

SuperBox::SuperBox(QWidget *parent)
    : QScrollArea(parent)
    , m_inner(new QWidget)
{
    m_inner->setStyleSheet(QStringLiteral("background-color: rgb(255, 252, 235);"));
    setWidget(m_inner);
    setMode(0);
}

SuperBox::~SuperBox()
{
    // Labels and cells must go before the base destructor deletes m_inner: it would delete these
    // children first and leave both lists with dangling pointers.
    qDeleteAll(m_rowLabels);
    m_rowLabels.clear();
    qDeleteAll(m_cells);
    m_cells.clear();
}

void SuperBox::setMode(int mode)
{
    // Only the measures change here; no cell moves until relayout. An unknown mode is stored but
    // keeps the previous measures.
    m_mode = mode;
    const int n = count();
    switch (mode) {
    case 0:
        // Columns grow with the cells: 45 cells give 45 / 40 + 1 = 2 columns of 40 rows.
        m_columns = n / 40 + 1;
        m_rows = 40;
        m_labelWidth = 40;
        m_boxWidth = 120;
        break;
    case 1:
        m_columns = 1;
        m_rows = n;
        m_labelWidth = 50;
        m_boxWidth = 500;
        break;
    case 2:
        m_columns = 10;
        m_rows = n / 10 + 1;
        m_labelWidth = 0;
        m_boxWidth = 17;
        break;
    default:
        break;
    }
}

void SuperBox::addCell(const QString &objectName, const QString &text, const QString &colour)
{
    auto *cell = new Cell;
    cell->label = new QLabel(m_inner);
    cell->checkBox = new CheckBoxForSuperBox(m_inner);
    // The number is the count before this cell is appended, so the first label reads "1.0" and the
    // next "1.1".
    cell->label->setText(QStringLiteral("%1.%2").arg(1).arg(count()));
    cell->label->setStyleSheet(QStringLiteral("background-color: rgb(255, 226, 178);"));
    cell->checkBox->setObjectName(objectName);
    cell->checkBox->QCheckBox::setText(text);
    if (!colour.isEmpty())
        cell->checkBox->setStyleSheet(QStringLiteral("background-color :%1;").arg(colour));
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    cell->label->show();
    cell->checkBox->show();
    m_cells.append(cell);
}

void SuperBox::addBit(const QString &registerName, int bit, const QString &text, const QString &colour)
{
    addCell(QStringLiteral("cb%1_%2").arg(registerName).arg(bit), text, colour);
}

void SuperBox::addBits(const QString &registerName, int count, int firstBit)
{
    for (int bit = firstBit; bit < firstBit + count; ++bit) {
        const QString name = QStringLiteral("cb%1_%2").arg(registerName).arg(bit);
        // The caption is the field the object name stands for: "cbLEDSET_3" reads "LEDSET[3]".
        addCell(name, UniversalControl::objectNameToField(name), QString());
    }
    relayout();
}

void SuperBox::addField(const QString &item)
{
    // A throwaway register parses the item, just to learn how many bits it has. The cells are then
    // numbered from 0; an item without a name before its bracket gets an empty register name.
    Register temporary(nullptr);
    temporary.addField(QString::fromLatin1(item.toLatin1()), -1);
    const int bracket = item.indexOf(u'[');
    const QString name = bracket > 0 ? item.left(bracket) : QString();
    addBits(name, temporary.size(), 0);
}

void SuperBox::addRegister(const QString &name, const Register *reg)
{
    if (reg) {
        for (int i = 0; i < reg->size(); ++i)
            addCell(QStringLiteral("__%1_%2").arg(name).arg(i), reg->bitAt(i)->fieldName(), QString());
    }
    relayout();
}

void SuperBox::place(Cell *cell, int x, int y)
{
    if (m_labelWidth != 0) {
        cell->label->setGeometry(x, y, m_labelWidth, 17);
        cell->label->show();
    } else {
        // With no label width (mode 2) the label is hidden and the box starts at x itself; other
        // modes show it again after a change of mode.
        cell->label->hide();
    }
    cell->checkBox->setGeometry(x + m_labelWidth, y, m_boxWidth, 17);
    cell->checkBox->show();
}

void SuperBox::relayout()
{
    // Rows and columns depend on the number of cells, so they are worked out again before anything
    // is placed.
    setMode(m_mode);
    const int height = m_rows * 18;
    int width = 0;
    qDeleteAll(m_rowLabels);
    m_rowLabels.clear();

    if (m_mode != 2) {
        const int pitch = m_labelWidth + m_boxWidth + 8;
        // Cells run down each column first. In mode 0 the pitch is 40 + 120 + 8 = 168, so cell 45
        // lands in column 1, row 5, at x 173, y 90. The test of m_rows prevents a division by zero
        // in mode 1 without cells.
        for (int i = 0; i < count() && m_rows > 0; ++i)
            place(m_cells.at(i), pitch * (i / m_rows) + 5, 18 * (i % m_rows));
        width = 5 + pitch * (m_columns - 1) + m_labelWidth + m_boxWidth;
    } else {
        width = (m_labelWidth + m_boxWidth) * m_columns + 5 + ((m_columns / 5) * 5 + 5) * 2 + 60;
        for (int r = 0; r < m_rows; ++r) {
            const int y = 18 * r;
            const int first = r * m_columns;
            auto *header = new QLabel(m_inner);
            header->setText(QString::asprintf("%4u:%4u", unsigned(first), unsigned(first + m_columns - 1)));
            header->setGeometry(5, y, 55, 17);
            header->show();
            m_rowLabels.append(header);
            int x = 55;
            for (int pos = first; pos < first + m_columns && pos < count(); ++pos) {
                x += m_labelWidth + m_boxWidth;
                // A gap of 10 precedes each group of five: in the first row, box 0 stands at 82,
                // box 4 at 150 and box 5 at 177.
                if (pos % 5 == 0)
                    x += 10;
                place(m_cells.at(pos), x, y);
            }
        }
    }
    m_inner->setGeometry(0, 0, width, height);
}

void SuperBox::highlight(const QString &text)
{
    for (Cell *cell : std::as_const(m_cells)) {
        // Matching is case-sensitive and only adds highlights; those of an earlier search stay
        // until clearHighlight.
        if (cell->checkBox->QCheckBox::text().contains(text))
            cell->checkBox->setHighlighted(true);
    }
}

void SuperBox::clearHighlight()
{
    for (Cell *cell : std::as_const(m_cells))
        cell->checkBox->setHighlighted(false);
}

void SuperBox::clear()
{
    // Pointers handed out by checkBoxAt and labelAt are dead after this, and numbering starts
    // again at 0.
    qDeleteAll(m_cells);
    m_cells.clear();
    qDeleteAll(m_rowLabels);
    m_rowLabels.clear();
}

SuperBox::CheckBoxForSuperBox *SuperBox::checkBoxAt(int position) const
{
    // QList::value returns a null pointer for a position outside the list, so a bad index gives
    // null.
    const Cell *cell = m_cells.value(position);
    return cell ? cell->checkBox : nullptr;
}

QLabel *SuperBox::labelAt(int position) const
{
    const Cell *cell = m_cells.value(position);
    return cell ? cell->label : nullptr;
}

} // namespace CustomControls
