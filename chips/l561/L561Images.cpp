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
    coil(p, QPointF(coilX, row), 80);
    line(p, { QPointF(coilX + 80, row), QPointF(diodeX - 20, row) });
    dot(p, QPointF(nodeX, row));
    line(p, { QPointF(nodeX, row), QPointF(nodeX, row + 15) });
    transistor(p, QRectF(nodeX - 15, row + 15, 30, 30), name);
    line(p, { QPointF(nodeX, row + 45), QPointF(nodeX, row + 50), QPointF(senseX, row + 50), QPointF(senseX, senseTop) });
    resistor(p, QPointF(senseX, senseTop), QPointF(senseX, senseTop + 60));
    ground(p, QPointF(senseX, senseTop + 68));
    diodeRight(p, QPointF(diodeX, row));
    line(p, { QPointF(diodeX + 20, row), QPointF(railX, row) });
}

void booster(QPainter &p)
{
    // Battery and its rail to both coils.
    capacitor(p, QPointF(40, 50), QPointF(40, 90));
    ground(p, QPointF(40, 100));
    line(p, { QPointF(40, 50), QPointF(40, phase2Row), QPointF(270, phase2Row) });
    line(p, { QPointF(120, phase2Row), QPointF(120, phase1Row), QPointF(165, phase1Row) });
    dot(p, QPointF(120, phase2Row));
    text(p, QPointF(58, 74), QStringLiteral("VBAT"), 12);

    phase(p, phase1Row, 165, 275, 135, QStringLiteral("Q1"));
    phase(p, phase2Row, 270, 380, 400, QStringLiteral("Q2"));

    // The VBST rail with its output capacitor, feeding the chip.
    line(p, { QPointF(railX, phase2Row), QPointF(railX, 430), QPointF(chipBox.right(), 430) });
    dot(p, QPointF(railX, phase1Row));
    line(p, { QPointF(railX, 300), QPointF(680, 300), QPointF(680, 310) });
    dot(p, QPointF(railX, 300));
    capacitor(p, QPointF(680, 310), QPointF(680, 350));
    ground(p, QPointF(680, 360));
    text(p, QPointF(railX + 8, 24), QStringLiteral("VBST"), 13, true);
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
