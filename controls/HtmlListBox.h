#pragma once

#include <QListView>
#include <QStringList>

class QStandardItemModel;

namespace CustomControls {

class HtmlTextItemDelegate;

// One-column list whose rows are HTML fragments (the log). Row texts are
// stored and painted as HTML unchanged: callers escape outside text
// (QString::toHtmlEscaped) before it goes into a row. All rows have one
// size (see HtmlTextItemDelegate), so laying the list out, or moving to a
// row, costs no reading of every row's text however long the list grows.
class HtmlListBox : public QListView
{
    Q_OBJECT

public:
    explicit HtmlListBox(QWidget *parent = nullptr);       // starts with one empty row
    HtmlListBox(int rowCount, QWidget *parent = nullptr);

    void setItemSize(int width, int height);
    void addItem(const QString &html);
    void setItemText(int row, const QString &html);
    void setItems(const QStringList &htmlRows);
    QString itemText(int row) const;       // empty for a row that does not exist
    int count() const;
    int currentRow() const;                // -1 when no row is current
    void setCurrentRow(int row);
    // Makes the last row current once the event loop next turns, however
    // often it is asked in between: a list that takes a row per event moves
    // to its newest once per turn, not once per row.
    void followLastRow();
    void clear();                          // no row left

    HtmlTextItemDelegate *delegate() const { return m_delegate; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    HtmlTextItemDelegate *m_delegate = nullptr;
    QStandardItemModel *m_model = nullptr;
    bool m_followPending = false;
};

} // namespace CustomControls
