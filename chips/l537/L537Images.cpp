// Draws the KXL40537 "Application" page schematic at build time:
// lumatrix_l537_images <output directory>. The page's fields sit on the parts they
// describe: the boost stage along the top, channel 1 in the middle and
// channel 2 at the bottom, the chip's pins down the left edge, level with
// the board-output groups beside the page.
#include "drawing/SchematicSymbols.h"

#include <QImage>
#include <QPainter>

namespace {

using namespace SchematicSymbols;

// Channel 2's parts sit this far below channel 1's twins.
constexpr double channelStep = 312;
constexpr double chipRight = 100;

void pin(QPainter &p, double y, const QString &name)
{
    p.setPen(QPen(part, 1));
    p.drawText(QRectF(chipRight - 62, y - 8, 58, 16), Qt::AlignRight | Qt::AlignVCenter, name);
    p.setPen(QPen(wire, 2));
    p.drawLine(QPointF(chipRight, y), QPointF(chipRight + 8, y));
}

void boostStage(QPainter &p)
{
    p.setPen(QPen(wire, 2));
    // VBAT into the coil, the switch node, the diode to VBOOST.
    p.drawLine(QPointF(chipRight + 8, 37), QPointF(200, 37));
    dot(p, QPointF(180, 37));
    p.setPen(QPen(part, 2));
    coil(p, QPointF(200, 37), 80);
    p.setPen(QPen(wire, 2));
    p.drawLine(QPointF(280, 37), QPointF(320, 37));
    dot(p, QPointF(300, 37));
    // The diode lies along the bus: its cathode towards VBOOST.
    p.setPen(QPen(part, 2));
    p.save();
    p.translate(370, 37);
    p.rotate(-90);
    diode(p, QPointF(0, 50), QPointF(0, -50), 8);
    p.restore();
    p.setPen(QPen(wire, 2));
    p.drawLine(QPointF(420, 37), QPointF(450, 37));
    dot(p, QPointF(440, 37));
    p.setPen(QPen(part, 2));
    capacitor(p, QPointF(440, 37), QPointF(440, 120));
    p.setPen(QPen(wire, 2));
    ground(p, QPointF(440, 120));
    // The switch with its sense resistor to ground; VGATE and the sense pin.
    p.setPen(QPen(part, 2));
    mosfet(p, QPointF(300, 37), QPointF(300, 90));
    resistor(p, QPointF(300, 90), QPointF(300, 150));
    p.setPen(QPen(wire, 2));
    ground(p, QPointF(300, 150));
    p.drawLine(QPointF(chipRight + 8, 68), QPointF(288, 68));
    p.drawLine(QPointF(chipRight + 8, 95), QPointF(280, 95));
    p.drawLine(QPointF(280, 95), QPointF(300, 95));
    // VBOOST back to the chip and on to both channels.
    p.drawLine(QPointF(450, 37), QPointF(450, 160));
    p.drawLine(QPointF(450, 160), QPointF(chipRight + 8, 160));
    p.drawLine(QPointF(450, 160), QPointF(450, 175));
    p.drawLine(QPointF(450, 175), QPointF(230, 175));
    p.drawLine(QPointF(230, 175), QPointF(230, 195));
    // Channel 2's feed passes right of channel 1.
    p.drawLine(QPointF(450, 175), QPointF(460, 175));
    p.drawLine(QPointF(460, 175), QPointF(460, 195 + channelStep));
    p.drawLine(QPointF(460, 195 + channelStep), QPointF(230, 195 + channelStep));
}

void channel(QPainter &p, int index)
{
    const double oy = index * channelStep;
    const auto at = [oy](double x, double y) { return QPointF(x, y + oy); };
    p.setPen(QPen(wire, 2));
    dot(p, at(230, 195));
    // From VBOOST through the sense resistor to the LED string's anode.
    p.drawLine(at(230, 195), at(230, 240));
    p.setPen(QPen(part, 2));
    resistor(p, at(230, 240), at(230, 300));
    p.setPen(QPen(wire, 2));
    p.drawLine(at(230, 300), at(230, 310));
    dot(p, at(230, 250));
    dot(p, at(230, 310));
    p.drawLine(at(chipRight + 8, 250), at(230, 250));
    p.drawLine(at(chipRight + 8, 270), at(215, 270));
    p.drawLine(at(215, 270), at(215, 305));
    p.drawLine(at(215, 305), at(230, 305));
    // The LED string from the sense resistor down to the coil.
    p.drawLine(at(230, 310), at(420, 310));
    p.drawLine(at(420, 310), at(420, 322));
    p.setPen(QPen(part, 2));
    for (int i = 0; i < 3; ++i)
        led(p, at(420, 330 + i * 16));
    p.setPen(QPen(wire, 2));
    p.drawLine(at(420, 370), at(420, 380));
    // Coil back to the switch node, the freewheeling diode up to VBOOST.
    p.drawLine(at(420, 380), at(360, 380));
    p.setPen(QPen(part, 2));
    coil(p, at(280, 380), 80);
    p.setPen(QPen(wire, 2));
    p.drawLine(at(280, 380), at(200, 380));
    dot(p, at(200, 380));
    p.setPen(QPen(part, 2));
    diode(p, at(200, 310), at(200, 380), 8);
    p.setPen(QPen(wire, 2));
    p.drawLine(at(200, 310), at(230, 310));
    // The chip's low-side switch pin.
    p.drawLine(at(chipRight + 8, 420), at(200, 420));
    p.drawLine(at(200, 420), at(200, 380));
}

QImage schematic()
{
    QImage img(892, 808, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f = p.font();
    f.setPixelSize(10);
    p.setFont(f);
    // The chip along the left edge.
    p.setPen(QPen(part, 2));
    p.setBrush(QColor(230, 236, 248));
    p.drawRoundedRect(QRectF(2, 20, chipRight - 2, 725), 6, 6);
    p.setBrush(Qt::NoBrush);
    p.save();
    QFont title = f;
    title.setPixelSize(13);
    title.setBold(true);
    p.setFont(title);
    p.drawText(QRectF(2, 190, chipRight - 2, 20), Qt::AlignCenter, QStringLiteral("KXL40537"));
    p.restore();
    pin(p, 37, QStringLiteral("VBAT"));
    pin(p, 68, QStringLiteral("VGATE"));
    pin(p, 95, QStringLiteral("ISNSB"));
    pin(p, 125, QStringLiteral("BSTSYNC"));
    pin(p, 160, QStringLiteral("VBOOST"));
    for (int c = 0; c < 2; ++c) {
        const double oy = c * channelStep;
        pin(p, 250 + oy, QStringLiteral("ISNS%1P").arg(c + 1));
        pin(p, 270 + oy, QStringLiteral("ISNS%1N").arg(c + 1));
        pin(p, 335 + oy, QStringLiteral("LEDCTRL%1").arg(c + 1));
        pin(p, 420 + oy, QStringLiteral("SW%1").arg(c + 1));
    }
    boostStage(p);
    channel(p, 0);
    channel(p, 1);
    return img;
}

} // namespace

int main(int argc, char **argv)
{
    return generateImages(argc, argv, [] {
        return QList<QPair<QString, QImage>> { { QStringLiteral("buckBoost.png"), schematic() } };
    });
}
