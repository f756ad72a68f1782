#include "controls/HtmlTextItemDelegate.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QImage>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFormat>
#include <QTextOption>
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
    explicit RowDocument(const QFont &font)
    {
        setDefaultFont(font);
        // A word longer than the row breaks anywhere rather than run out of it.
        QTextOption wrapping = defaultTextOption();
        wrapping.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        setDefaultTextOption(wrapping);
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

    // The row wrapped at the width; as wide as its text for 0 or less.
    void setRowWidth(int width) { setTextWidth(width > 0 ? width : -1); }
    int height() { return qCeil(size().height()); }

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

    RowDocument document(opt.font);
    document.setRowHtml(opt.text);
    document.setRowWidth(opt.rect.width());
    ++m_rowsLaidOut;

    // The list's own text colour; a selected row's is the selection's, for
    // every part of it, whatever colours the row gives its text (an
    // error's red, its grey date): on the selection only that colour reads.
    const bool selected = opt.state.testFlag(QStyle::State_Selected);
    const QPalette::ColorGroup group = !opt.state.testFlag(QStyle::State_Enabled) ? QPalette::Disabled
                                       : opt.state.testFlag(QStyle::State_Active) ? QPalette::Active
                                                                                  : QPalette::Inactive;
    const QColor ink = opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
    if (selected) {
        QTextCursor whole(&document);
        whole.select(QTextCursor::Document);
        QTextCharFormat colour;
        colour.setForeground(ink);
        whole.mergeCharFormat(colour);
    }

    // Background, selection and focus frame without the text.
    opt.text.clear();
    QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);

    painter->translate(opt.rect.topLeft());
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = opt.palette;
    context.palette.setColor(QPalette::Text, ink);
    context.clip = QRectF(0, 0, opt.rect.width(), opt.rect.height());
    painter->setClipRect(context.clip);
    document.documentLayout()->draw(painter, context);

    painter->restore();

    // The row's own size at this width, kept by the model for the next
    // layouts; a row laid out at another height (an estimate) asks for a
    // layout that gives it its own.
    const QSize measured(opt.rect.width(), document.height());
    if (index.data(Qt::SizeHintRole).value<QSize>() != measured)
        const_cast<QAbstractItemModel *>(index.model())->setData(index, measured, Qt::SizeHintRole);
    if (measured.height() != opt.rect.height() && !m_layoutAsked) {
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

QSize HtmlTextItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int width = m_rowWidth;
    if (width > 0) {
        const QSize measured = index.data(Qt::SizeHintRole).value<QSize>();
        if (measured.width() == width)
            return measured;
        const QVariant shown = index.data(ShownLengthRole);
        if (shown.isValid())
            return { width, estimatedHeight(shown.toInt(), width, option.font) };
    }
    RowDocument document(option.font);
    document.setRowHtml(index.data(Qt::DisplayRole).toString());
    document.setRowWidth(width);
    ++m_rowsLaidOut;
    return { width > 0 ? width : qCeil(document.idealWidth()), document.height() };
}

int HtmlTextItemDelegate::measuredHeight(const QString &html, int width, const QFont &font)
{
    RowDocument document(font);
    document.setRowHtml(html);
    document.setRowWidth(width);
    return document.height();
}

int HtmlTextItemDelegate::estimatedHeight(int shown, int width, const QFont &font) const
{
    if (!m_fontKnown || font != m_font) {
        m_font = font;
        m_fontKnown = true;
        const QFontMetrics metrics(font);
        m_charWidth = qMax(1, metrics.averageCharWidth());
        m_lineHeight = qMax(1, metrics.lineSpacing());
        RowDocument line(font);
        line.setPlainText(QStringLiteral("X"));
        m_oneLineHeight = line.height();
        m_margins = qCeil(2 * line.documentMargin());
    }
    const int room = qMax(1, width - m_margins);
    const int lines = qMax(1, int((qint64(shown) * m_charWidth + room - 1) / room));
    return m_oneLineHeight + (lines - 1) * m_lineHeight;
}

QWidget *HtmlTextItemDelegate::createEditor(QWidget *, const QStyleOptionViewItem &,
                                            const QModelIndex &) const
{
    return nullptr;
}

void HtmlTextItemDelegate::setRowWidth(int width)
{
    if (width == m_rowWidth)
        return;
    m_rowWidth = width;
    emit sizeHintChanged(QModelIndex());
}

} // namespace CustomControls
