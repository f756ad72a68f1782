// Draws the KXL40589 Application page's schematic at build time: the
// two-phase booster from the battery to VBST and the two buck channels with
// their LED strings, each part where the page puts its edit.
//   lumatrix_l589_images <output directory>
#include "chips/common/SchematicSymbols.h"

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
    // Battery and its rail to both coils.
    capacitor(p, QPointF(30, 45), QPointF(30, 85));
    ground(p, QPointF(30, 95));
    line(p, { QPointF(30, 45), QPointF(30, batteryRow), QPointF(220, batteryRow) });
    line(p, { QPointF(110, batteryRow), QPointF(110, phase1Row), QPointF(130, phase1Row) });
    dot(p, QPointF(110, batteryRow));
    text(p, QPointF(40, 60), QStringLiteral("VBAT"), 12);

    // Phase 1: coil, switch node, transistor and sense resistor, diode.
    coil(p, QPointF(130, phase1Row), 70);
    line(p, { QPointF(200, phase1Row), QPointF(360, phase1Row) });
    dot(p, QPointF(230, phase1Row));
    line(p, { QPointF(230, phase1Row), QPointF(230, 115) });
    transistor(p, QRectF(215, 115, 30, 30), QStringLiteral("Q1"));
    line(p, { QPointF(230, 145), QPointF(230, 148), QPointF(170, 148), QPointF(170, 150) });
    resistor(p, QPointF(170, 150), QPointF(170, 210));
    ground(p, QPointF(170, 215));
    diodeRight(p, QPointF(380, phase1Row));
    line(p, { QPointF(400, phase1Row), QPointF(railX, phase1Row) });

    // Phase 2 the same, one row up.
    coil(p, QPointF(220, batteryRow), 70);
    line(p, { QPointF(290, batteryRow), QPointF(440, batteryRow) });
    dot(p, QPointF(310, batteryRow));
    line(p, { QPointF(310, batteryRow), QPointF(310, 50) });
    transistor(p, QRectF(295, 50, 30, 30), QStringLiteral("Q2"));
    line(p, { QPointF(310, 80), QPointF(310, 140), QPointF(440, 140), QPointF(440, 150) });
    resistor(p, QPointF(440, 150), QPointF(440, 210));
    ground(p, QPointF(440, 215));
    diodeRight(p, QPointF(460, batteryRow));
    line(p, { QPointF(480, batteryRow), QPointF(railX, batteryRow) });

    // VBST rail with its output capacitor, feeding the chip.
    line(p, { QPointF(railX, batteryRow), QPointF(railX, 300), QPointF(335, 300) });
    dot(p, QPointF(railX, phase1Row));
    line(p, { QPointF(railX, 160), QPointF(570, 160), QPointF(570, 175) });
    dot(p, QPointF(railX, 160));
    capacitor(p, QPointF(570, 175), QPointF(570, 215));
    ground(p, QPointF(570, 225));
    text(p, QPointF(railX + 8, 24), QStringLiteral("VBST"), 13, true);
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
