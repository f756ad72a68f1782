#include "controls/HtmlListBox.h"

#include "controls/HtmlTextItemDelegate.h"

#include <QAbstractListModel>
#include <QResizeEvent>
#include <QTextDocumentFragment>

#include <utility>

namespace CustomControls {

namespace {
const int rowHeight = 20;

// What a row says without its tags, for assistive tools: the row's text,
// its runs of blanks and line breaks made one blank.
QString plainText(const QString &html)
{
    return QTextDocumentFragment::fromHtml(html).toPlainText().remove(QChar::ObjectReplacementCharacter).simplified();
}
} // namespace

// The list's rows, in order. Each change tells the views of it once,
// whatever the number of rows it moves.
class HtmlRows : public QAbstractListModel
{
    Q_OBJECT

public:
    HtmlRows(int rowCount, QObject *parent)
        : QAbstractListModel(parent)
    {
        m_rows.resize(qMax(0, rowCount));
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
            return {};
        if (role == Qt::AccessibleTextRole)
            return plainText(m_rows.at(index.row()));
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return {};
        return m_rows.at(index.row());
    }

    QString text(int row) const { return m_rows.value(row); }

    void setText(int row, const QString &html)
    {
        m_rows[row] = html;
        const QModelIndex changed = index(row);
        emit dataChanged(changed, changed, {Qt::DisplayRole, Qt::EditRole});
    }

    void append(const QStringList &rows)
    {
        if (rows.isEmpty())
            return;
        const int first = int(m_rows.size());
        beginInsertRows(QModelIndex(), first, first + int(rows.size()) - 1);
        m_rows.append(rows);
        endInsertRows();
    }

    void dropOldest(int rows)
    {
        if (rows <= 0)
            return;
        beginRemoveRows(QModelIndex(), 0, rows - 1);
        m_rows.remove(0, rows);
        endRemoveRows();
    }

    void reset(const QStringList &rows)
    {
        beginResetModel();
        m_rows = rows;
        endResetModel();
    }

private:
    QStringList m_rows;
};

HtmlListBox::HtmlListBox(QWidget *parent)
    : HtmlListBox(1, parent)
{
}

HtmlListBox::HtmlListBox(int rowCount, QWidget *parent)
    : QListView(parent)
    , m_delegate(new HtmlTextItemDelegate(this))
    , m_rows(new HtmlRows(rowCount, this))
{
    m_delegate->setItemSize(width() / 2 - 10, rowHeight);
    setItemDelegate(m_delegate);
    setUniformItemSizes(true);
    setModel(m_rows);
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
    m_waiting.append(html);
    // Rows that could never be shown wait no longer.
    if (m_rowLimit > 0 && m_waiting.size() > m_rowLimit)
        m_waiting.removeFirst();
    askTurn();
}

int HtmlListBox::keptRows() const
{
    const int held = m_rows->rowCount();
    if (m_rowLimit <= 0)
        return held;
    return qBound(0, m_rowLimit - int(m_waiting.size()), held);
}

void HtmlListBox::flush()
{
    if (m_waiting.isEmpty())
        return;
    m_rows->dropOldest(m_rows->rowCount() - keptRows());
    m_rows->append(std::exchange(m_waiting, QStringList()));
}

void HtmlListBox::setRowLimit(int rows)
{
    m_rowLimit = qMax(0, rows);
    if (m_rowLimit == 0)
        return;
    if (m_waiting.size() > m_rowLimit)
        m_waiting.remove(0, m_waiting.size() - m_rowLimit);
    m_rows->dropOldest(m_rows->rowCount() - keptRows());
}

void HtmlListBox::askTurn()
{
    if (m_turnAsked)
        return;
    m_turnAsked = true;
    // Dropped with the list should it go first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_turnAsked = false;
            flush();
            if (std::exchange(m_followAsked, false))
                setCurrentRow(count() - 1);
        },
        Qt::QueuedConnection);
}

void HtmlListBox::setItemText(int row, const QString &html)
{
    flush();
    if (row >= 0 && row < m_rows->rowCount())
        m_rows->setText(row, html);
}

void HtmlListBox::setItems(const QStringList &htmlRows)
{
    m_waiting.clear();
    m_delegate->forgetWidths();
    const qsizetype extra = m_rowLimit > 0 ? qMax<qsizetype>(0, htmlRows.size() - m_rowLimit) : 0;
    m_rows->reset(htmlRows.mid(extra));
}

QString HtmlListBox::itemText(int row) const
{
    const int kept = keptRows();
    if (row < 0)
        return QString();
    if (row < kept)
        return m_rows->text(m_rows->rowCount() - kept + row);
    return m_waiting.value(row - kept);
}

int HtmlListBox::count() const
{
    return keptRows() + int(m_waiting.size());
}

int HtmlListBox::currentRow() const
{
    const int row = currentIndex().row();
    // The model's oldest rows that the next flush drops have no number.
    const int leaving = m_rows->rowCount() - keptRows();
    return row < leaving ? -1 : row - leaving;
}

void HtmlListBox::setCurrentRow(int row)
{
    flush();
    setCurrentIndex(m_rows->index(row, 0));
}

void HtmlListBox::followLastRow()
{
    m_followAsked = true;
    askTurn();
}

void HtmlListBox::clear()
{
    m_waiting.clear();
    m_rows->reset(QStringList());
    m_delegate->forgetWidths();
}

} // namespace CustomControls

#include "HtmlListBox.moc"
