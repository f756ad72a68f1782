// Draws the KXL40531 "Application" page schematics at build time:
// lumatrix_l531_images <output directory>.
#include "drawing/SchematicSymbols.h"

#include <QImage>
#include <QPainter>

namespace {

using namespace SchematicSymbols;

// The schematic label lies 51 pixels above its group box; widgets are placed
// in group coordinates, so the drawing follows them shifted down by that.
constexpr int labelOffset = 51;
// Channel 2's widgets sit this far below channel 1's twins.
constexpr int channelStep = 305;

// One buck channel: the chip's channel block with its pins (LEDCTRL in,
// VINBCK from the boost bus, the high-side switch out, LSFET, VLED), the
// freewheeling diode under the switch node, the coil (below the inductance
// field) and the LED string left of the peak dial.
// The one-channel KXL40519 is channel 2 alone; its block names the chip
// without a channel.
void channel(QPainter &p, int index, bool alone = false)
{
    const double oy = labelOffset + index * channelStep;
    auto at = [oy](double x, double y) { return QPointF(x, y + oy); };

    p.setPen(QPen(part, 2));
    p.setBrush(QColor(230, 236, 248));
    p.drawRoundedRect(QRectF(at(15, 15), at(110, 225)), 6, 6);
    p.setBrush(Qt::NoBrush);
    if (alone) {
        text(p, at(28, 212), QStringLiteral("KXL40519"), 12, true);
    } else {
        text(p, at(28, 205), QStringLiteral("KXL40531"), 12, true);
        text(p, at(48, 220), QStringLiteral("CH%1").arg(index + 1), 12, true);
    }
    text(p, at(44, 30), QStringLiteral("VINBCK"), 10);
    text(p, at(20, 64), QStringLiteral("LEDCTRL%1").arg(index + 1), 10);
    text(p, at(70, 136), QStringLiteral("OUT"), 10);
    text(p, at(66, 166), QStringLiteral("LSFET"), 10);
    text(p, at(74, 186), QStringLiteral("VLED"), 10);

    p.setPen(QPen(wire, 2));
    // VINBCK from the supply bus above the block; LEDCTRL from the left.
    p.drawLine(at(62, 15), at(62, 5));
    dot(p, at(62, 5));
    p.drawLine(at(15, 70), at(3, 70));
    // High-side switch out to the switch node, the diode below it.
    p.drawLine(at(110, 140), at(255, 140));
    dot(p, at(215, 140));
    p.setPen(QPen(part, 2));
    diode(p, at(215, 140), at(215, 212), 8);
    p.setPen(QPen(wire, 2));
    ground(p, at(215, 212));
    // LSFET and VLED stubs.
    p.drawLine(at(110, 160), at(122, 160));
    p.drawLine(at(110, 182), at(122, 182));

    // Coil, then the LED string down to ground.
    p.setPen(QPen(part, 2));
    coil(p, at(255, 140), 90);
    p.setPen(QPen(wire, 2));
    p.drawLine(at(345, 140), at(345, 152));
    p.setPen(QPen(part, 2));
    for (int i = 0; i < 3; ++i)
        led(p, at(345, 162 + i * 18));
    p.setPen(QPen(wire, 2));
    p.drawLine(at(345, 204), at(345, 214));
    ground(p, at(345, 214));
}

// The reset pin below channel 2's block.
void resetPin(QPainter &p)
{
    const double y = labelOffset + channelStep + 225;
    p.setPen(QPen(wire, 2));
    p.drawLine(QPointF(62, y), QPointF(62, y + 14));
    text(p, QPointF(50, y + 28), QStringLiteral("RSTB"), 10);
}

// The boost bus from the VBOOST field to the VINBCK pin of each channel
// drawn: along the top, then down the left edge to channel 2.
void boostBus(QPainter &p, bool firstChannel)
{
    p.setPen(QPen(wire, 2));
    const double top = labelOffset + 5, second = labelOffset + 5 + channelStep;
    p.drawLine(QPointF(250, top), QPointF(firstChannel ? 8 : 62, top));
    if (!firstChannel)
        p.drawLine(QPointF(62, top), QPointF(8, top));
    p.drawLine(QPointF(8, top), QPointF(8, second));
    p.drawLine(QPointF(8, second), QPointF(62, second));
}

QImage schematic(bool firstChannel)
{
    QImage img(841, 801, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    if (firstChannel)
        channel(p, 0);
    channel(p, 1, !firstChannel);
    resetPin(p);
    boostBus(p, firstChannel);
    return img;
}

} // namespace

int main(int argc, char **argv)
{
    return generateImages(argc, argv, [] {
        return QList<QPair<QString, QImage>> {
            { QStringLiteral("buckD_531.png"), schematic(true) },
            { QStringLiteral("buckDOne.png"), schematic(false) },
        };
    });
}
