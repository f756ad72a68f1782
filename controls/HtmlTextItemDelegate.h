#pragma once

#include <QSize>
#include <QStyledItemDelegate>

namespace CustomControls {

// Paints a row's text as rich text. Every row has the set size, except that
// rows are as wide as the widest row text measured so far (the view scrolls
// sideways to its end). A row is measured when it is sized or painted, and
// a wider one makes the delegate ask for a new layout (sizeHintChanged,
// from the event loop). So every row has one size, and a view that takes
// it from one row (QListView::uniformItemSizes) lays out any number of rows
// without reading each row's rich text. Rows cannot be edited in place. The
// row document loads no external resource: images and style sheets named by
// a row are never fetched.
class HtmlTextItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit HtmlTextItemDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;

    void setItemSize(int width, int height);
    QSize itemSize() const { return {m_itemWidth, m_itemHeight}; }
    // Forgets the rows measured (the view's rows were all replaced).
    void forgetWidths();

private:
    int m_itemWidth = -1;
    int m_itemHeight = -1;
    // The widest row text measured, and whether a layout for it is asked.
    mutable int m_widest = 0;
    mutable bool m_layoutAsked = false;
};

} // namespace CustomControls
