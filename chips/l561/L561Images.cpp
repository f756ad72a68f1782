// Draws the KXL40561 Application pages' schematics at build time: the
// two-phase booster, or on the SEPIC board the two-phase SEPIC stage, from
// the battery to VBST, each input coil and sense resistor where the page
// puts its edit, and the chip it feeds.
//   lumatrix_l561_images <output directory>
#include "drawing/SchematicSymbols.h"

#include <QImage>
#include <QPainter>

namespace {

using namespace SchematicSymbols;

// The page's background label starts at the page's origin: picture and
// page coordinates are the same.
constexpr double phase2Row = 32;   // battery rail, L2 (edit at 310, 0)
constexpr double phase1Row = 110;  // L1 (edit at 200, 75)
constexpr double senseTop = 160;   // both sense resistors, left of their edits (y 170)
const QRectF chipBox(20, 400, 380, 240);
const QColor chipFill(236, 240, 248);

// Where the stage's right-hand parts stand: the booster's VBST rail and
// output capacitor, or the SEPIC stage's, which leave room for the coupling
// capacitors and output coils (its settings group sits lower on that page).
struct Stage
{
    double diodeX;
    double railX;
    double tapRow;
    double capX;
    double capTop;
    bool sepic;
};
constexpr Stage boostStage { 560, 640, 300, 680, 310, false };
constexpr Stage sepicStage { 590, 660, 50, 720, 56, true };

// One phase: coil from the battery rail, switch node, transistor with its
// sense resistor to ground (the resistor left of the page's "Rsense" edit),
// on a SEPIC stage the coupling capacitor and the output coil, and the
// diode to the VBST rail.
struct Phase
{
    double row;
    double coilX;
    double nodeX;
    double senseX;
    QString name;
    SepicCoupling output; // SEPIC stage only
};

void phase(QPainter &p, const Stage &stage, const Phase &ph)
{
    const BoostPhase parts { .row = ph.row,
                             .coilX = ph.coilX,
                             .coilLength = 80,
                             .nodeX = ph.nodeX,
                             .switchTop = ph.row + 15,
                             .bendY = ph.row + 50,
                             .senseX = ph.senseX,
                             .senseTop = senseTop,
                             .groundY = senseTop + 68,
                             .diodeX = stage.diodeX,
                             .railX = stage.railX,
                             .name = ph.name };
    if (stage.sepic)
        sepicPhase(p, parts, ph.output);
    else
        boostPhase(p, parts);
}

void stage(QPainter &p, const Stage &s)
{
    boostBattery(p, { .x = 40,
                      .capTop = 50,
                      .upperRow = phase2Row,
                      .upperCoilX = 270,
                      .tapX = 120,
                      .lowerRow = phase1Row,
                      .lowerCoilX = 165,
                      .label = QPointF(58, 74) });

    // The first phase's output coil stands left of the second phase's
    // switch, the second's above the first phase's row.
    phase(p, s, { phase1Row, 165, 275, 135, QStringLiteral("Q1"), { 320, 350, 56, QStringLiteral("L12") } });
    phase(p, s, { phase2Row, 270, 380, 400, QStringLiteral("Q2"), { 440, 490, 50, QStringLiteral("L22") } });

    // The VBST rail with its output capacitor, feeding the chip.
    boostRail(p, { .x = s.railX,
                   .upperRow = phase2Row,
                   .lowerRow = phase1Row,
                   .feedY = 430,
                   .chipX = chipBox.right(),
                   .tapRow = s.tapRow,
                   .capX = s.capX,
                   .capTop = s.capTop });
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

QImage schematic(const Stage &s)
{
    QImage img(1261, 1121, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(QPen(wire, 2));
    chip(p);
    stage(p, s);
    return img;
}

} // namespace

int main(int argc, char **argv)
{
    return generateImages(argc, argv, [] {
        return QList<QPair<QString, QImage>> { { QStringLiteral("boost_561.png"), schematic(boostStage) },
                                               { QStringLiteral("boost_561_sepic.png"), schematic(sepicStage) } };
    });
}
