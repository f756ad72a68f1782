#pragma once

#include <QFont>
#include <QStyledItemDelegate>

namespace CustomControls {

// Paints a row's text as rich text, wrapped to the row width the view sets
// (setRowWidth): a long row takes as many lines as it needs and is read
// whole, without scrolling sideways; a word longer than the row breaks
// anywhere.
//
// Rows differ in height, and a view that lays out rows of different
// heights asks the size of every row at each layout. So the size costs no
// reading of the row's rich text:
// - a row measured at the current width (Qt::SizeHintRole holding a size
//   of that width, which the delegate stores through setData when it paints
//   the row) has that size;
// - any other row's height is estimated from the number of characters it
//   shows (ShownLengthRole, which the model answers without laying the row
//   out), and a model that does not answer it has the row laid out.
// A row painted at a height other than its own asks for a new layout (the
// view's sizeHintChanged, from the event loop), so every row shown holds
// its whole text from then on. A row's text takes the colours its HTML
// gives it, else the list's text colour; a selected row is drawn all in the
// selection's text colour (QPalette::HighlightedText), so that a row of any
// colour reads on the selection. Rows cannot be edited in place. The row
// document loads no external resource: images and style sheets named by a
// row are never fetched.
class HtmlTextItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // The number of characters a row shows (its text without tags, an
    // entity as one), as an int.
    static constexpr int ShownLengthRole = Qt::UserRole + 1;

    explicit HtmlTextItemDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;

    // Every row is this wide and wraps within it; 0 or less: a row is as
    // wide as its text on one line.
    void setRowWidth(int width);
    int rowWidth() const { return m_rowWidth; }
    // The number of row texts laid out so far (each paint of a row lays out
    // one): what drawing and sizing the rows has cost.
    int rowsLaidOut() const { return m_rowsLaidOut; }

    // The height of the html laid out at the width in the font, the row's
    // margins included.
    static int measuredHeight(const QString &html, int width, const QFont &font);

private:
    // The height of a row of `shown` characters at the width, from the
    // font's figures alone.
    int estimatedHeight(int shown, int width, const QFont &font) const;

    int m_rowWidth = 0;
    mutable int m_rowsLaidOut = 0;
    mutable bool m_layoutAsked = false;
    // The figures of the font last asked about.
    mutable QFont m_font;
    mutable bool m_fontKnown = false;
    mutable int m_charWidth = 0;
    mutable int m_lineHeight = 0;
    mutable int m_oneLineHeight = 0;
    mutable int m_margins = 0;
};

} // namespace CustomControls
