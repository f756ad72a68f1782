// Draws the matrix controller's animation page pictures at build time: the
// seven button symbols, each filling its 48 x 48 button, and the table
// header's two sort arrows, all into the one output directory.
//   lumatrix_l507_images <output directory>
#include "drawing/SchematicSymbols.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>

namespace {

constexpr int buttonSide = 48;

const QColor outline(40, 40, 40);
const QColor green(46, 160, 67);
const QColor red(205, 50, 45);

QImage canvas(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// A round, lit-from-above disc of the colour over the whole button, on which
// the transport symbols stand in white.
void disc(QPainter &p, const QColor &colour)
{
    const QRectF face(2, 2, buttonSide - 4, buttonSide - 4);
    QRadialGradient light(face.center() - QPointF(6, 9), buttonSide * 0.7);
    light.setColorAt(0, colour.lighter(140));
    light.setColorAt(1, colour.darker(125));
    p.setPen(QPen(colour.darker(170), 1.5));
    p.setBrush(light);
    p.drawEllipse(face);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
}

// A right-pointing triangle with its left edge at x, centred on the button's
// middle line.
QPolygonF triangle(double x, double width, double height)
{
    const double middle = buttonSide / 2.0;
    return QPolygonF { QPointF(x, middle - height / 2), QPointF(x + width, middle), QPointF(x, middle + height / 2) };
}

QImage playSymbol()
{
    QImage image = canvas(buttonSide, buttonSide);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    disc(p, green);
    p.drawPolygon(triangle(18, 17, 20));
    return image;
}

QImage pauseSymbol()
{
    QImage image = canvas(buttonSide, buttonSide);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    disc(p, QColor(230, 140, 20));
    p.drawRoundedRect(QRectF(16, 14, 6, 20), 1.5, 1.5);
    p.drawRoundedRect(QRectF(26, 14, 6, 20), 1.5, 1.5);
    return image;
}

// Skip to the next: a triangle against a bar.
QImage nextSymbol()
{
    QImage image = canvas(buttonSide, buttonSide);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    disc(p, QColor(40, 110, 200));
    p.drawPolygon(triangle(15, 14, 18));
    p.drawRoundedRect(QRectF(30, 15, 5, 18), 1.5, 1.5);
    return image;
}

// A small round badge with a plus or a minus in the lower right corner.
void badge(QPainter &p, bool plus)
{
    const QPointF centre(35, 35);
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(plus ? green : red);
    p.drawEllipse(centre, 11, 11);
    p.setPen(QPen(Qt::white, 3.5, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(centre - QPointF(6, 0), centre + QPointF(6, 0));
    if (plus)
        p.drawLine(centre - QPointF(0, 6), centre + QPointF(0, 6));
}

// A table of three columns and four rows, the marked row tinted, with the
// badge of the change.
QImage tableRow(bool add)
{
    QImage image = canvas(buttonSide, buttonSide);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF table(3.5, 6.5, 36, 30);
    const double rowHeight = table.height() / 4;
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRect(table);
    // Heading row dark as the table's own header, the touched row tinted.
    p.setBrush(QColor(85, 85, 85));
    p.drawRect(QRectF(table.left(), table.top(), table.width(), rowHeight));
    p.setBrush(add ? QColor(200, 235, 205) : QColor(245, 200, 198));
    p.drawRect(QRectF(table.left(), table.top() + 3 * rowHeight, table.width(), rowHeight));
    p.setPen(QPen(outline, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(table);
    for (int row = 1; row < 4; ++row)
        p.drawLine(QPointF(table.left(), table.top() + row * rowHeight),
                   QPointF(table.right(), table.top() + row * rowHeight));
    for (int column = 1; column < 3; ++column)
        p.drawLine(QPointF(table.left() + column * table.width() / 3, table.top() + rowHeight),
                   QPointF(table.left() + column * table.width() / 3, table.bottom()));
    badge(p, add);
    return image;
}

// A sheet of paper with a folded corner and a few lines of text, and the
// plus badge.
QImage addFile()
{
    QImage image = canvas(buttonSide, buttonSide);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double left = 8.5, top = 3.5, right = 34.5, bottom = 43.5, fold = 10;
    QPainterPath sheet(QPointF(left, top));
    sheet.lineTo(right - fold, top);
    sheet.lineTo(right, top + fold);
    sheet.lineTo(right, bottom);
    sheet.lineTo(left, bottom);
    sheet.closeSubpath();
    p.setPen(QPen(outline, 1.2));
    p.setBrush(QColor(250, 250, 245));
    p.drawPath(sheet);
    p.setBrush(QColor(215, 215, 205));
    p.drawPolygon(QPolygonF { QPointF(right - fold, top), QPointF(right - fold, top + fold),
                              QPointF(right, top + fold) });
    p.setPen(QPen(QColor(120, 140, 170), 1.5));
    for (int line = 0; line < 4; ++line) {
        const double y = top + 16 + line * 5;
        p.drawLine(QPointF(left + 5, y), QPointF(line == 3 ? left + 14 : right - 5, y));
    }
    badge(p, true);
    return image;
}

// A floppy disk: blue case, metal shutter at the top, white label below.
QImage saveSymbol()
{
    QImage image = canvas(buttonSide, buttonSide);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF body(4, 4, 40, 40);
    QPainterPath disk;
    disk.moveTo(body.topLeft() + QPointF(3, 0));
    disk.lineTo(body.right() - 7, body.top());
    disk.lineTo(body.right(), body.top() + 7);
    disk.lineTo(body.right(), body.bottom() - 3);
    disk.quadTo(body.bottomRight(), body.bottomRight() - QPointF(3, 0));
    disk.lineTo(body.left() + 3, body.bottom());
    disk.quadTo(body.bottomLeft(), body.bottomLeft() - QPointF(0, 3));
    disk.lineTo(body.left(), body.top() + 3);
    disk.quadTo(body.topLeft(), body.topLeft() + QPointF(3, 0));
    QLinearGradient shade(body.topLeft(), body.bottomRight());
    shade.setColorAt(0, QColor(70, 120, 200));
    shade.setColorAt(1, QColor(30, 65, 140));
    p.setPen(QPen(QColor(20, 40, 90), 1.2));
    p.setBrush(shade);
    p.drawPath(disk);
    // Shutter with its window.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 205, 215));
    p.drawRect(QRectF(13, 4.6, 20, 13));
    p.setBrush(QColor(30, 65, 140));
    p.drawRect(QRectF(26, 7, 4, 8));
    // Label with its lines.
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(10, 24, 28, 17), 1.5, 1.5);
    p.setPen(QPen(QColor(190, 60, 50), 1.2));
    for (int line = 0; line < 3; ++line)
        p.drawLine(QPointF(13, 28.5 + line * 4.5), QPointF(35, 28.5 + line * 4.5));
    return image;
}

// The header's sort arrow, light on the dark header sections.
QImage sortArrow(bool down)
{
    QImage image = canvas(11, 7);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(235, 235, 235));
    if (down)
        p.drawPolygon(QPolygonF { QPointF(0.5, 0.5), QPointF(10.5, 0.5), QPointF(5.5, 6.5) });
    else
        p.drawPolygon(QPolygonF { QPointF(0.5, 6.5), QPointF(10.5, 6.5), QPointF(5.5, 0.5) });
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    return SchematicSymbols::generateImages(argc, argv, [] {
        return QList<QPair<QString, QImage>> {
            { QStringLiteral("play.png"), playSymbol() },
            { QStringLiteral("pause.png"), pauseSymbol() },
            { QStringLiteral("next.png"), nextSymbol() },
            { QStringLiteral("add_row.png"), tableRow(true) },
            { QStringLiteral("delete_row.png"), tableRow(false) },
            { QStringLiteral("add_file.png"), addFile() },
            { QStringLiteral("save.png"), saveSymbol() },
            { QStringLiteral("down_arrow.png"), sortArrow(true) },
            { QStringLiteral("up_arrow.png"), sortArrow(false) },
        };
    });
}
