#include "controls/HtmlListBox.h"

#include "controls/HtmlTextItemDelegate.h"

#include <QAbstractListModel>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextDocumentFragment>

#include <utility>

namespace CustomControls {

namespace {

// What a row says without its tags, for assistive tools: the row's text,
// its runs of blanks and line breaks made one blank.
QString plainText(const QString &html)
{
    return QTextDocumentFragment::fromHtml(html).toPlainText().remove(QChar::ObjectReplacementCharacter).simplified();
}

// The number of characters the row shows: its text outside tags, an
// entity counted as one character. Read once, when the row comes.
int shownLength(const QString &html)
{
    int shown = 0;
    bool inTag = false;
    bool inEntity = false;
    for (const QChar c : html) {
        if (inTag) {
            inTag = c != u'>';
        } else if (inEntity) {
            inEntity = c != u';' && c != u' ';
        } else if (c == u'<') {
            inTag = true;
        } else {
            inEntity = c == u'&';
            ++shown;
        }
    }
    return shown;
}

} // namespace

// The list's rows, in order. Each change tells the views of it once,
// whatever the number of rows it moves. Besides its text, a row keeps the
// number of characters it shows and the size its delegate measured it at
// (HtmlTextItemDelegate): a layout reads no row's rich text.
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

    // Asked for every row at each layout: a plain bounds check.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (index.model() != this || index.row() < 0 || index.row() >= m_rows.size() || index.column() != 0)
            return {};
        const Row &row = m_rows.at(index.row());
        switch (role) {
        case Qt::AccessibleTextRole:
            return plainText(row.html);
        case Qt::DisplayRole:
        case Qt::EditRole:
            return row.html;
        case Qt::SizeHintRole:
            return row.measured.isValid() ? QVariant(row.measured) : QVariant();
        case HtmlTextItemDelegate::ShownLengthRole:
            return row.shown;
        default:
            return {};
        }
    }

    // The measured size is the delegate's note for the layouts to come: it
    // changes nothing shown, so the views are not told.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (role != Qt::SizeHintRole
            || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
            return false;
        m_rows[index.row()].measured = value.toSize();
        return true;
    }

    QString text(int row) const { return row >= 0 && row < m_rows.size() ? m_rows.at(row).html : QString(); }

    void setText(int row, const QString &html)
    {
        m_rows[row] = Row(html);
        const QModelIndex changed = index(row);
        emit dataChanged(changed, changed, {Qt::DisplayRole, Qt::EditRole});
    }

    void append(const QStringList &rows)
    {
        if (rows.isEmpty())
            return;
        const int first = int(m_rows.size());
        beginInsertRows(QModelIndex(), first, first + int(rows.size()) - 1);
        for (const QString &html : rows)
            m_rows.append(Row(html));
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
        m_rows.clear();
        for (const QString &html : rows)
            m_rows.append(Row(html));
        endResetModel();
    }

private:
    struct Row
    {
        Row() = default;
        explicit Row(const QString &text)
            : html(text)
            , shown(shownLength(text))
        {
        }
        QString html;
        int shown = 0;
        QSize measured;     // invalid until the delegate measured the row
    };
    QList<Row> m_rows;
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
    setItemDelegate(m_delegate);
    // Rows wrap to the list's width, each as tall as its lines.
    setUniformItemSizes(false);
    setWordWrap(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A scroll bar that came and went with the rows' height would change
    // the width they wrap at, and so their height, back and forth.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setModel(m_rows);
    m_delegate->setRowWidth(viewport()->width());

    // A list shown at its end stays at its end when rows grow taller (a row
    // measured once painted) or come.
    QScrollBar *bar = verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) { m_atEnd = value >= bar->maximum(); });
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int maximum) {
        if (m_atEnd)
            bar->setValue(maximum);
    });
}

void HtmlListBox::resizeEvent(QResizeEvent *event)
{
    // Also called for the viewport's resize: the rows are as wide as it.
    m_delegate->setRowWidth(viewport()->width());
    // The base keeps the scroll bars and the row layout in step with the size.
    QListView::resizeEvent(event);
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
}

} // namespace CustomControls

#include "HtmlListBox.moc"
