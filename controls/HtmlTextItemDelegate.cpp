#include "controls/HtmlTextItemDelegate.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFormat>
#include <QVariant>
#include <QtMath>

namespace CustomControls {

namespace {

const QUrl blockedImage(QStringLiteral("lumatrix-row:blocked-image"));

// Rows come from board replies, pipe requests and files: nothing they name
// (an <img> source, a style sheet) is ever read from disk or resources.
class RowDocument : public QTextDocument
{
public:
    RowDocument()
    {
        QImage blank(1, 1, QImage::Format_ARGB32);
        blank.fill(Qt::transparent);
        addResource(ImageResource, blockedImage, blank);
    }

    void setRowHtml(const QString &html)
    {
        setHtml(html);
        // The image handler falls back to loading an image's name as a file
        // path: point every image at the blank one instead.
        QTextImageFormat blank;
        blank.setName(blockedImage.toString());
        for (QTextBlock block = begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                if (!fragment.charFormat().isImageFormat())
                    continue;
                QTextCursor cursor(this);
                cursor.setPosition(fragment.position());
                cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
                cursor.mergeCharFormat(blank);
            }
        }
    }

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
    document.setRowHtml(opt.text);

    // Background, selection and focus frame without the text.
    opt.text.clear();
    QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);

    painter->translate(opt.rect.topLeft());
    const QRectF clip(0, 0, opt.rect.width(), opt.rect.height());
    document.drawContents(painter, clip);

    painter->restore();

    // A row shown wider than the rows so far widens them all.
    const int width = qCeil(document.idealWidth());
    if (width > m_widest) {
        m_widest = width;
        if (!m_layoutAsked) {
            m_layoutAsked = true;
            // Not while the view paints: it lays its rows out again after.
            auto *self = const_cast<HtmlTextItemDelegate *>(this);
            QMetaObject::invokeMethod(
                self,
                [self] {
                    self->m_layoutAsked = false;
                    emit self->sizeHintChanged(QModelIndex());
                },
                Qt::QueuedConnection);
        }
    }
}

// Rows keep their height; a row whose text is wider than the set width is
// as wide as its text, and every row as wide as the widest, so the list
// scrolls sideways to show all of it.
QSize HtmlTextItemDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const QString html = index.data(Qt::DisplayRole).toString();
    if (!html.isEmpty()) {
        RowDocument document;
        document.setRowHtml(html);
        m_widest = qMax(m_widest, qCeil(document.idealWidth()));
    }
    return { qMax(m_itemWidth, m_widest), m_itemHeight };
}

void HtmlTextItemDelegate::forgetWidths()
{
    m_widest = 0;
    emit sizeHintChanged(QModelIndex());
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
