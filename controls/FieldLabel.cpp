/*
 * Finds the label that stands directly before a field in its layout. For one field, the search
 * descends from the parent's top layout to the nested one that holds it; linking instead walks a
 * whole layout tree and applies the same neighbour rule to each field met.
 */
#include "controls/FieldLabel.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

QLabel *labelOf(QLayoutItem *item)
{
    return item ? qobject_cast<QLabel *>(item->widget()) : nullptr;
}

// The label before the item at the index of the layout.
QLabel *labelBefore(QLayout *layout, int index)
{
    // Grid items are indexed apart from their cells, so the neighbour is looked up by position: a
    // field at row 2, column 1 asks for cell (2, 0).
    if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(index, &row, &column, &rows, &columns);
        return column > 0 ? labelOf(grid->itemAtPosition(row, column - 1)) : nullptr;
    }
    return index > 0 ? labelOf(layout->itemAt(index - 1)) : nullptr;
}

// The layout that holds the widget, searched from the top one.
QLayout *holder(QLayout *layout, QWidget *widget, int *index)
{
    if (!layout)
        return nullptr;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (item->widget() == widget) {
            *index = i;
            // The index counts within this layout, which may be a nested one, not within the top
            // layout.
            return layout;
        }
        if (QLayout *inner = holder(item->layout(), widget, index))
            return inner;
    }
    return nullptr;
}

bool isField(const QWidget *widget)
{
    return qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QComboBox *>(widget)
           || qobject_cast<const QAbstractSpinBox *>(widget);
}

} // namespace

QLabel *FieldLabel::beside(QWidget *field)
{
    // The search needs a real widget: a spacer's item has a null widget and would match a null
    // field.
    if (!field || !field->parentWidget())
        return nullptr;
    int index = -1;
    QLayout *layout = holder(field->parentWidget()->layout(), field, &index);
    return layout ? labelBefore(layout, index) : nullptr;
}

void FieldLabel::linkBuddies(QLayout *layout)
{
    if (!layout)
        return;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        linkBuddies(item->layout());
        if (!isField(item->widget()))
            continue;
        if (QLabel *label = labelBefore(layout, i); label && !label->buddy())
            label->setBuddy(item->widget());
    }
}
