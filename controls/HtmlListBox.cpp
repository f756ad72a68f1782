#include "controls/HtmlListBox.h"

#include "controls/HtmlTextItemDelegate.h"

#include <QResizeEvent>
#include <QStandardItemModel>

namespace CustomControls {

namespace {
const int rowHeight = 20;
}

HtmlListBox::HtmlListBox(QWidget *parent)
    : HtmlListBox(1, parent)
{
}

HtmlListBox::HtmlListBox(int rowCount, QWidget *parent)
    : QListView(parent)
    , m_delegate(new HtmlTextItemDelegate(this))
    , m_model(new QStandardItemModel(rowCount, 1, this))
{
    m_delegate->setItemSize(width() / 2 - 10, rowHeight);
    setItemDelegate(m_delegate);
    setUniformItemSizes(true);
    setModel(m_model);
}

void HtmlListBox::resizeEvent(QResizeEvent *event)
{
    // Also called for the viewport's resize: take the list's own width.
    m_delegate->setItemSize(width() / 2 - 10, m_delegate->itemSize().height());
    // The base keeps the scroll bars and the row layout in step with the size.
    QListView::resizeEvent(event);
}

void HtmlListBox::setItemSize(int width, int height)
{
    m_delegate->setItemSize(width, height);
}

void HtmlListBox::addItem(const QString &html)
{
    m_model->appendRow(new QStandardItem(html));
}

void HtmlListBox::setItemText(int row, const QString &html)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    if (QStandardItem *item = m_model->item(row))
        item->setText(html);
    else
        m_model->setItem(row, 0, new QStandardItem(html));
}

void HtmlListBox::setItems(const QStringList &htmlRows)
{
    m_delegate->forgetWidths();
    m_model->setRowCount(int(htmlRows.size()));
    for (int row = 0; row < htmlRows.size(); ++row)
        setItemText(row, htmlRows.at(row));
}

QString HtmlListBox::itemText(int row) const
{
    const QStandardItem *item = m_model->item(row);
    return item ? item->text() : QString();
}

int HtmlListBox::count() const
{
    return m_model->rowCount();
}

int HtmlListBox::currentRow() const
{
    return currentIndex().row();
}

void HtmlListBox::setCurrentRow(int row)
{
    setCurrentIndex(m_model->index(row, 0));
}

void HtmlListBox::followLastRow()
{
    if (m_followPending)
        return;
    m_followPending = true;
    // Dropped with the list should it go first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_followPending = false;
            setCurrentRow(count() - 1);
        },
        Qt::QueuedConnection);
}

void HtmlListBox::clear()
{
    m_model->clear();
    m_model->setColumnCount(1);
    m_delegate->forgetWidths();
}

} // namespace CustomControls
