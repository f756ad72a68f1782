// Draws the KXL40561 Application page's schematic at build time: the
// two-phase booster from the battery to VBST, each coil and sense resistor
// where the page puts its edit, and the chip it feeds.
//   lumatrix_l561_images <output directory>
#include "chips/common/SchematicSymbols.h"

#include <QImage>
#include <QPainter>

namespace {

using namespace SchematicSymbols;

// The page's background label starts at the page's origin: picture and
// page coordinates are the same.
constexpr double phase2Row = 32;   // battery rail, L2 (edit at 310, 0)
constexpr double phase1Row = 110;  // L1 (edit at 200, 75)
constexpr double railX = 640;      // VBST
constexpr double diodeX = 560;
constexpr double senseTop = 160;   // both sense resistors, left of their edits (y 170)
const QRectF chipBox(20, 400, 380, 240);
const QColor chipFill(236, 240, 248);

// One phase: coil from the battery rail, switch node, transistor with its
// sense resistor to ground (the resistor left of the page's "Rsense" edit),
// and the diode to the VBST rail.
void phase(QPainter &p, double row, double coilX, double nodeX, double senseX, const QString &name)
{
    boostPhase(p, { .row = row,
                    .coilX = coilX,
                    .coilLength = 80,
                    .nodeX = nodeX,
                    .switchTop = row + 15,
                    .bendY = row + 50,
                    .senseX = senseX,
                    .senseTop = senseTop,
                    .groundY = senseTop + 68,
                    .diodeX = diodeX,
                    .railX = railX,
                    .name = name });
}

void booster(QPainter &p)
{
    boostBattery(p, { .x = 40,
                      .capTop = 50,
                      .upperRow = phase2Row,
                      .upperCoilX = 270,
                      .tapX = 120,
                      .lowerRow = phase1Row,
                      .lowerCoilX = 165,
                      .label = QPointF(58, 74) });

    phase(p, phase1Row, 165, 275, 135, QStringLiteral("Q1"));
    phase(p, phase2Row, 270, 380, 400, QStringLiteral("Q2"));

    // The VBST rail with its output capacitor, feeding the chip.
    boostRail(p, { .x = railX,
                   .upperRow = phase2Row,
                   .lowerRow = phase1Row,
                   .feedY = 430,
                   .chipX = chipBox.right(),
                   .tapRow = 300,
                   .capX = 680,
                   .capTop = 310 });
}

void chip(QPainter &p)
{
    p.save();
    p.setBrush(chipFill);
    p.setPen(QPen(part, 2));
    p.drawRoundedRect(chipBox, 8, 8);
    p.restore();
    text(p, QPointF(chipBox.left() + 140, chipBox.bottom() - 16), QStringLiteral("KXL40561"), 16, true);
    text(p, QPointF(chipBox.right() - 48, 424), QStringLiteral("VBST"), 11);
}

QImage schematic()
{
    QImage img(1261, 1121, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(QPen(wire, 2));
    chip(p);
    booster(p);
    return img;
}

} // namespace

int main(int argc, char **argv)
{
    return generateImages(argc, argv, [] {
        return QList<QPair<QString, QImage>> { { QStringLiteral("boost_561.png"), schematic() } };
    });
}
