// Draws the KXL40552 "Application" page schematics and the signal-level
// images at build time: lumatrix_l552_images <output directory>.
#include "drawing/SchematicSymbols.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace {

using namespace SchematicSymbols;

// The schematic label lies 51 pixels above its group box; widgets are placed
// in group coordinates, so the drawing follows them shifted down by that.
constexpr int labelOffset = 51;
// Channel 2's widgets sit this far below channel 1's twins.
constexpr int channelStep = 305;

// Synchronous rectifier switch between the node (above) and ground (below),
// gate driven from the left.
void mosfet(QPainter &p, QPointF top, QPointF bottom)
{
    const QPointF c = (top + bottom) / 2;
    p.drawLine(top, c + QPointF(0, -10));
    p.drawLine(c + QPointF(0, 10), bottom);
    p.drawLine(c + QPointF(0, -10), c + QPointF(8, -10));
    p.drawLine(c + QPointF(0, 10), c + QPointF(8, 10));
    p.drawLine(c + QPointF(8, -14), c + QPointF(8, 14));
    p.drawLine(c + QPointF(12, -14), c + QPointF(12, 14));
    p.drawLine(c + QPointF(12, 0), c + QPointF(22, 0));
}

void channel(QPainter &p, int index, bool withDiode)
{
    const double oy = labelOffset + index * channelStep;
    auto at = [oy](double x, double y) { return QPointF(x, y + oy); };

    // Chip channel with its high-side switch path.
    p.setPen(QPen(part, 2));
    p.setBrush(QColor(230, 236, 248));
    p.drawRoundedRect(QRectF(at(15, 15), at(110, 225)), 6, 6);
    p.setBrush(Qt::NoBrush);
    p.setPen(part);
    QFont f = p.font();
    f.setPixelSize(12);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRectF(at(15, 195), at(110, 222)), Qt::AlignCenter,
               QStringLiteral("KXL40552\nCH%1").arg(index + 1));

    p.setPen(QPen(wire, 2));
    // VBOOST reaches the chip from the supply bus above it.
    p.drawLine(at(62, 15), at(62, 5));
    p.setBrush(wire);
    p.drawEllipse(at(62, 5), 2.5, 2.5);
    p.setBrush(Qt::NoBrush);
    // Switch node: chip output, coil, freewheeling element.
    p.drawLine(at(110, 140), at(255, 140));
    p.setBrush(wire);
    p.drawEllipse(at(215, 140), 3, 3);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(part, 2));
    if (withDiode)
        diode(p, at(215, 140), at(215, 212), 8);
    else
        mosfet(p, at(215, 140), at(215, 212));
    p.setPen(QPen(wire, 2));
    ground(p, at(215, 212));

    // Coil to the LED string.
    p.setPen(QPen(part, 2));
    coil(p, at(255, 140), 90);
    p.setPen(QPen(wire, 2));
    p.drawLine(at(345, 140), at(480, 140));
    p.setPen(QPen(part, 2));
    for (int i = 0; i < 3; ++i)
        led(p, at(480, 160 + i * 18));
    p.setPen(QPen(wire, 2));
    p.drawLine(at(480, 140), at(480, 154));
    p.drawLine(at(480, 202), at(480, 212));
    ground(p, at(480, 212));
}

QImage schematic(bool diode1, bool diode2)
{
    QImage img(841, 801, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    channel(p, 0, diode1);
    channel(p, 1, diode2);
    // Both channels share VBOOST: a bus from the VBOOST field down the
    // left edge to channel 2, clear of channel 1's switch node.
    p.setPen(QPen(wire, 2));
    const double top = labelOffset + 5, second = labelOffset + 5 + channelStep;
    p.drawLine(QPointF(250, top), QPointF(8, top));
    p.drawLine(QPointF(8, top), QPointF(8, second));
    p.drawLine(QPointF(8, second), QPointF(62, second));
    return img;
}

// Level of a control line: low, high or a pulse train, on a small tile.
QImage signal(int kind)
{
    QImage img(31, 31, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(150, 150, 150), 1));
    p.setBrush(QColor(245, 245, 245));
    p.drawRoundedRect(QRectF(0.5, 0.5, 30, 30), 4, 4);
    p.setPen(QPen(kind == 1 ? QColor(200, 30, 30) : kind == 0 ? QColor(30, 30, 160) : QColor(30, 130, 30), 2.5));
    const double lo = 24, hi = 7;
    QPolygonF line;
    if (kind == 0)
        line << QPointF(4, lo) << QPointF(27, lo);
    else if (kind == 1)
        line << QPointF(4, hi) << QPointF(27, hi);
    else
        line << QPointF(4, lo) << QPointF(8, lo) << QPointF(8, hi) << QPointF(14, hi)
             << QPointF(14, lo) << QPointF(18, lo) << QPointF(18, hi) << QPointF(24, hi)
             << QPointF(24, lo) << QPointF(27, lo);
    p.drawPolyline(line);
    return img;
}

// Connector from the control panel to the page on its right: signal lines
// at the given heights from `from` to an arrow head at the right edge.
QImage connector(int width, int height, const QList<QPointF> &lines)
{
    QImage img(width, height, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor line(120, 140, 175);
    p.setPen(QPen(line, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(line);
    for (const QPointF &from : lines) {
        const double y = from.y();
        p.drawLine(from, QPointF(width - 14, y));
        p.drawPolygon(QPolygonF{QPointF(width - 2, y), QPointF(width - 14, y - 6), QPointF(width - 14, y + 6)});
    }
    return img;
}

} // namespace

int main(int argc, char **argv)
{
    return generateImages(argc, argv, [] {
        return QList<QPair<QString, QImage>> {
            { QStringLiteral("buck.png"), schematic(false, false) },
            { QStringLiteral("buckD.png"), schematic(true, true) },
            { QStringLiteral("buckD1.png"), schematic(true, false) },
            { QStringLiteral("buckD2.png"), schematic(false, true) },
            { QStringLiteral("img_signal_low.png"), signal(0) },
            { QStringLiteral("img_signal_high.png"), signal(1) },
            { QStringLiteral("img_signal_pwm.png"), signal(2) },
            // The LEDCTRL line leaves the channel's level image.
            { QStringLiteral("dir_small.png"), connector(301, 71, { QPointF(205, 41) }) },
            // The ADC bus leaves "Read ADC All", the reset line the RSTB box.
            { QStringLiteral("dir_big.png"), connector(231, 191, { QPointF(125, 17), QPointF(5, 82) }) },
        };
    });
}
