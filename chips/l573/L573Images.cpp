// Draws the KXL40573 Application-page schematic at build time: the chip's
// pins on the left edge and its three buck channels stacked beside them, the
// right half left empty for the page's diagnostics, plots and read-outs.
//   lumatrix_l573_images <output directory>
#include "drawing/SchematicSymbols.h"

#include <QFont>
#include <QImage>
#include <QPainter>

namespace {

using namespace SchematicSymbols;

// The picture is drawn in the coordinates of the page's group box, whose
// background label starts at (-4, -17) and is 841 x 801; the picture is
// 3040 x 2920.
constexpr int pictureWidth = 3040;
constexpr int pictureHeight = 2920;
constexpr double labelWidth = 841;
constexpr double labelHeight = 801;

// The top of each channel's band and its coil row.
constexpr double channelTop[3] = { 0, 250, 490 };
constexpr double coilRow = 40;

// A chip pin on the block's right edge (x 18) with its name inside.
void pin(QPainter &p, double y, const QString &name)
{
    p.save();
    p.setBrush(Qt::white);
    p.drawRect(QRectF(14, y - 3, 6, 6));
    p.restore();
    p.save();
    p.translate(9, y);
    p.rotate(-90);
    text(p, QPointF(-22, 3), name, 6);
    p.restore();
}

// A high-side switch from (x, y) to (x + 30, y), its gate below at gateX.
void highSideSwitch(QPainter &p, double x, double y)
{
    p.drawLine(QPointF(x, y), QPointF(x + 8, y));
    p.drawLine(QPointF(x + 22, y), QPointF(x + 30, y));
    p.drawLine(QPointF(x + 8, y), QPointF(x + 8, y + 6));
    p.drawLine(QPointF(x + 22, y), QPointF(x + 22, y + 6));
    p.drawLine(QPointF(x + 6, y + 6), QPointF(x + 24, y + 6));
    p.drawLine(QPointF(x + 6, y + 10), QPointF(x + 24, y + 10));
}

void channel(QPainter &p, int n)
{
    const double top = channelTop[n - 1];
    const double row = top + coilRow;
    const double gateRow = top + 80;
    const double senseRow = top + 200;
    // VINBCK supply into the switch.
    text(p, QPointF(30, row - 6), QStringLiteral("VINBCK%1").arg(n), 8, true);
    p.drawLine(QPointF(70, row), QPointF(95, row));
    dot(p, QPointF(70, row));
    highSideSwitch(p, 95, row);
    // The gate, driven by LEDCTRLn.
    p.drawLine(QPointF(20, gateRow), QPointF(110, gateRow));
    p.drawLine(QPointF(110, gateRow), QPointF(110, row + 10));
    pin(p, gateRow, QStringLiteral("LEDCTRL%1").arg(n));
    // Switch node, freewheeling diode to ground, then the coil.
    p.drawLine(QPointF(125, row), QPointF(205, row));
    dot(p, QPointF(180, row));
    diode(p, QPointF(180, row), QPointF(180, row + 60));
    ground(p, QPointF(180, row + 60));
    coil(p, QPointF(205, row), 60);
    // The LED string.
    p.drawLine(QPointF(265, row), QPointF(345, row));
    dot(p, QPointF(330, row));
    p.drawLine(QPointF(345, row), QPointF(345, row + 20));
    led(p, QPointF(345, row + 32));
    p.drawLine(QPointF(345, row + 44), QPointF(345, row + 56));
    led(p, QPointF(345, row + 68));
    p.drawLine(QPointF(345, row + 80), QPointF(345, row + 110));
    ground(p, QPointF(345, row + 110));
    // The dashed VLED sense line back to the chip.
    p.save();
    QPen dashed = p.pen();
    dashed.setStyle(Qt::DashLine);
    p.setPen(dashed);
    p.drawLine(QPointF(330, row), QPointF(330, senseRow));
    p.drawLine(QPointF(330, senseRow), QPointF(20, senseRow));
    p.restore();
    pin(p, senseRow, QStringLiteral("VLED%1").arg(n));
}

QImage schematic()
{
    QImage image(pictureWidth, pictureHeight, QImage::Format_ARGB32);
    image.fill(QColor(238, 238, 238));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(pictureWidth / labelWidth, pictureHeight / labelHeight);
    p.translate(4, 17);
    p.setPen(QPen(wire, 1.2));
    // The chip's block along the left edge.
    p.save();
    p.setBrush(QColor(236, 240, 248));
    p.drawRect(QRectF(0, -10, 18, 740));
    p.restore();
    for (int n = 1; n <= 3; ++n)
        channel(p, n);
    pin(p, 700, QStringLiteral("RSTB"));
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    return generateImages(argc, argv,
                          [] { return QList<QPair<QString, QImage>> { { QStringLiteral("buckThree.png"), schematic() } }; });
}
