#include "controls/HtmlTextItemDelegate.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QTextDocument>
#include <QVariant>

namespace CustomControls {

namespace {

// Rows come from board replies, pipe requests and files: nothing they name
// (an <img> source, a style sheet) is ever read from disk or resources.
class RowDocument : public QTextDocument
{
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int, const QUrl &) override { return {}; }
};

} // namespace

HtmlTextItemDelegate::HtmlTextItemDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

void HtmlTextItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);

    painter->save();

    RowDocument document;
    document.setHtml(opt.text);

    // Background, selection and focus frame without the text.
    opt.text.clear();
    QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);

    painter->translate(opt.rect.topLeft());
    const QRectF clip(0, 0, opt.rect.width(), opt.rect.height());
    document.drawContents(painter, clip);

    painter->restore();
}

QSize HtmlTextItemDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return itemSize();
}

QWidget *HtmlTextItemDelegate::createEditor(QWidget *, const QStyleOptionViewItem &,
                                            const QModelIndex &) const
{
    return nullptr;
}

void HtmlTextItemDelegate::setItemSize(int width, int height)
{
    m_itemWidth = width;
    m_itemHeight = height;
    emit sizeHintChanged(QModelIndex());
}

} // namespace CustomControls
