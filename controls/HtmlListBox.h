#pragma once

#include <QListView>
#include <QStringList>

namespace CustomControls {

class HtmlRows;
class HtmlTextItemDelegate;

// One-column list whose rows are HTML fragments (the log). Row texts are
// stored and painted as HTML unchanged: callers escape outside text
// (QString::toHtmlEscaped) before it goes into a row. Rows are as wide as
// the list and wrap within it, each as tall as its lines, so a row is read
// whole without scrolling sideways (see HtmlTextItemDelegate). The model
// keeps what a layout needs of each row (the characters it shows, the size
// it was measured at), so laying the list out, or moving to a row, lays
// out the rich text of the rows shown only, however long the list grows.
// A list scrolled to its end stays there as rows come or grow.
//
// A list that takes a row per event changes its model once per turn of the
// event loop: the rows added (addItem) wait until the loop next turns and
// then go in together, one insertion on the model, and when a row limit is
// set the oldest rows beyond it go out first, one removal. Whatever reads
// the model (the view, an assistive tool that knows its rows) pays for a
// change in proportion to the rows it knows, so this keeps a batch of rows
// from costing that once per row.
//
// Rows are numbered as they will stand after the next flush: count(),
// itemText(), currentRow(), setCurrentRow() and setItemText() all see the
// rows still waiting as the list's own, at the places they will take, and
// an oldest row that the flush drops has no number any more (currentRow()
// answers -1 while it is current). So itemText(currentRow()) is the current
// row's text, rows waiting or not.
//
// A row's display text is its HTML; its accessible text
// (Qt::AccessibleTextRole, what a screen reader reads) is its plain text.
class HtmlListBox : public QListView
{
    Q_OBJECT

public:
    explicit HtmlListBox(QWidget *parent = nullptr);       // starts with one empty row
    HtmlListBox(int rowCount, QWidget *parent = nullptr);

    // Adds a row after the last; it reaches the model when the event loop
    // next turns, or at flush().
    void addItem(const QString &html);
    // Puts the rows that wait into the model now, in one insertion, after
    // dropping the oldest beyond the row limit in one removal.
    void flush();
    // Keeps only the newest `rows` rows (0: no limit). A smaller limit drops
    // the oldest rows now.
    void setRowLimit(int rows);
    int rowLimit() const { return m_rowLimit; }
    // Puts the rows that wait in first.
    void setItemText(int row, const QString &html);
    // Replaces every row, those that wait too (the newest up to the limit).
    void setItems(const QStringList &htmlRows);
    QString itemText(int row) const;       // empty for a row that does not exist
    int count() const;
    int currentRow() const;                // -1 when no row is current, or it is dropped at the flush
    void setCurrentRow(int row);           // puts the rows that wait in first
    // Makes the last row current once the event loop next turns, however
    // often it is asked in between: a list that takes a row per event moves
    // to its newest once per turn, not once per row.
    void followLastRow();
    void clear();                          // no row left, none waiting

    HtmlTextItemDelegate *delegate() const { return m_delegate; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Asks for one call at the next turn of the event loop that puts the
    // waiting rows in and follows the last row when asked.
    void askTurn();
    // The rows of the model that stay at the next flush.
    int keptRows() const;

    HtmlTextItemDelegate *m_delegate = nullptr;
    HtmlRows *m_rows = nullptr;
    // Rows added since the last flush, oldest first; never more than the
    // row limit.
    QStringList m_waiting;
    int m_rowLimit = 0;
    bool m_turnAsked = false;
    bool m_followAsked = false;
    bool m_atEnd = true;
};

} // namespace CustomControls
