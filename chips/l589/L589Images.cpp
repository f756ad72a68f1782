// Draws the KXL40589 Application page's schematic at build time: the
// two-phase booster from the battery to VBST and the two buck channels with
// their LED strings, each part where the page puts its edit.
//   lumatrix_l589_images <output directory>
#include "drawing/SchematicSymbols.h"

#include <QFont>
#include <QImage>
#include <QPainter>

namespace {

using namespace SchematicSymbols;

// The page's background label starts at the page's origin: picture and
// page coordinates are the same.
constexpr double railX = 520;           // VBST
constexpr double batteryRow = 32;       // battery rail, phase-2 coil
constexpr double phase1Row = 100;       // phase-1 coil
constexpr double buckRow[2] = { 395, 590 };

const QColor chipFill(236, 240, 248);

void booster(QPainter &p)
{
    boostBattery(p, { .x = 30,
                      .capTop = 45,
                      .upperRow = batteryRow,
                      .upperCoilX = 220,
                      .tapX = 110,
                      .lowerRow = phase1Row,
                      .lowerCoilX = 130,
                      .label = QPointF(40, 60) });

    // Each phase: coil, switch node, transistor and sense resistor, diode.
    boostPhase(p, { .row = phase1Row,
                    .coilX = 130,
                    .coilLength = 70,
                    .nodeX = 230,
                    .switchTop = 115,
                    .bendY = 148,
                    .senseX = 170,
                    .senseTop = 150,
                    .groundY = 215,
                    .diodeX = 380,
                    .railX = railX,
                    .name = QStringLiteral("Q1") });
    boostPhase(p, { .row = batteryRow,
                    .coilX = 220,
                    .coilLength = 70,
                    .nodeX = 310,
                    .switchTop = 50,
                    .bendY = 140,
                    .senseX = 440,
                    .senseTop = 150,
                    .groundY = 215,
                    .diodeX = 460,
                    .railX = railX,
                    .name = QStringLiteral("Q2") });

    // VBST rail with its output capacitor, feeding the chip.
    boostRail(p, { .x = railX,
                   .upperRow = batteryRow,
                   .lowerRow = phase1Row,
                   .feedY = 300,
                   .chipX = 335,
                   .tapRow = 160,
                   .capX = 570,
                   .capTop = 175 });
}

void chip(QPainter &p)
{
    p.save();
    p.setBrush(chipFill);
    p.setPen(QPen(part, 2));
    p.drawRoundedRect(QRectF(5, 230, 330, 470), 8, 8);
    p.restore();
    text(p, QPointF(120, 685), QStringLiteral("KXL40589"), 16, true);
}

void buckChannel(QPainter &p, int index)
{
    const double y = buckRow[index];
    line(p, { QPointF(335, y), QPointF(400, y) });
    coil(p, QPointF(400, y), 80);
    line(p, { QPointF(480, y), QPointF(570, y), QPointF(570, y + 12) });
    for (int n = 0; n < 3; ++n)
        led(p, QPointF(570, y + 25 + 30 * n));
    line(p, { QPointF(570, y + 98), QPointF(570, y + 110) });
    ground(p, QPointF(570, y + 110));
    text(p, QPointF(345, y - 6), QStringLiteral("BUCK%1").arg(index + 1), 11);
}

QImage schematic()
{
    QImage img(1437, 1000, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(QPen(wire, 2));
    chip(p);
    booster(p);
    for (int i = 0; i < 2; ++i)
        buckChannel(p, i);
    return img;
}

} // namespace

int main(int argc, char **argv)
{
    return generateImages(argc, argv, [] {
        return QList<QPair<QString, QImage>> { { QStringLiteral("buckBoostTwo.png"), schematic() } };
    });
}
