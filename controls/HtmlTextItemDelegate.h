#pragma once

#include <QSize>
#include <QStyledItemDelegate>

namespace CustomControls {

// Paints a row's text as rich text. Every row has the set size, except that
// a row whose text is wider is as wide as its text (the view scrolls). Rows
// cannot be edited in place. The row document loads no external resource:
// images and style sheets named by a row are never fetched.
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

private:
    int m_itemWidth = -1;
    int m_itemHeight = -1;
};

} // namespace CustomControls
