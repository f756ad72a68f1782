// Draws the KXL40517 "Application" page schematics at build time: the
// three-phase and the two-phase booster. lumatrix_l517_images <output directory>.
#include "drawing/SchematicSymbols.h"

#include <QImage>
#include <QPainter>

namespace {

using namespace SchematicSymbols;

// The schematic label lies 161 pixels above the page; the drawing follows
// the page's widgets shifted down by that.
constexpr int labelOffset = 161;
// Each phase's widgets sit this far below the one before.
constexpr int phaseStep[] = { 0, 171, 345 };

QPointF at(double x, double y)
{
    return QPointF(x, y + labelOffset);
}

void phase(QPainter &p, int k, QPointF gateFrom)
{
    const double dy = phaseStep[k];
    const double y = 110 + dy;
    p.setPen(QPen(wire, 2));
    p.drawLine(at(20, y), at(40, y));
    p.setPen(QPen(part, 2));
    coil(p, at(40, y), 90);
    p.setPen(QPen(wire, 2));
    p.drawLine(at(130, y), at(300, y));
    dot(p, at(240, y));
    // Low-side switch with its sense resistor to ground.
    p.setPen(QPen(part, 2));
    mosfet(p, at(240, y), at(240, y + 40));
    resistor(p, at(240, y + 45), at(240, y + 85));
    p.setPen(QPen(wire, 2));
    p.drawLine(at(240, y + 40), at(240, y + 45));
    ground(p, at(240, y + 85));
    // Gate drive from the controller, dashed.
    QPen gate(part, 1, Qt::DashLine);
    p.setPen(gate);
    const QPointF g = at(226, y + 20);
    p.drawLine(gateFrom, QPointF(gateFrom.x(), g.y()));
    p.drawLine(QPointF(gateFrom.x(), g.y()), g);
    // Diode to the output bus, from 300 to 340.
    p.setPen(QPen(part, 2));
    diodeRight(p, at(320, y));
    p.setPen(QPen(wire, 2));
    p.drawLine(at(340, y), at(370, y));
    dot(p, at(370, y));
}

QImage schematic(int phases)
{
    QImage image(841, 1021, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f = p.font();
    f.setPixelSize(12);
    f.setBold(true);
    p.setFont(f);

    // Input rail.
    const double last = 110 + phaseStep[phases - 1];
    p.setPen(QPen(wire, 2));
    p.drawLine(at(20, 60), at(20, last));
    p.setPen(part);
    p.drawText(QRectF(at(4, 36), at(80, 56)), Qt::AlignLeft, QStringLiteral("VIN 12 V"));

    // Controller with one gate line per phase.
    const QRectF chip(at(10, 470), at(110, 560));
    p.setPen(QPen(part, 2));
    p.setBrush(QColor(230, 236, 248));
    p.drawRoundedRect(chip, 6, 6);
    p.setBrush(Qt::NoBrush);
    p.drawText(chip, Qt::AlignCenter, phases == 3 ? QStringLiteral("KXL40517") : QStringLiteral("KXL40516"));
    for (int k = 0; k < phases; ++k)
        phase(p, k, QPointF(chip.right() - 15 - 25 * k, chip.top()));

    // Output bus, its capacitor and the feedback divider to the controller.
    p.setPen(QPen(wire, 2));
    p.drawLine(at(370, 60), at(370, last));
    p.drawLine(at(370, 60), at(560, 60));
    p.setPen(QPen(part, 2));
    capacitor(p, at(370, last + 20), at(370, last + 60));
    p.setPen(QPen(wire, 2));
    p.drawLine(at(370, last), at(370, last + 20));
    ground(p, at(370, last + 60));
    p.drawLine(at(475, 60), at(475, 90));
    p.setPen(QPen(part, 2));
    resistor(p, at(475, 90), at(475, 130));
    resistor(p, at(475, 145), at(475, 185));
    p.setPen(QPen(wire, 2));
    p.drawLine(at(475, 130), at(475, 145));
    dot(p, at(475, 137));
    ground(p, at(475, 185));
    p.setPen(QPen(part, 1, Qt::DashLine));
    p.drawLine(at(475, 137), at(490, 137));
    p.drawLine(at(490, 137), at(490, 275));
    p.drawLine(at(490, 275), at(360, 275));
    p.drawLine(at(360, 275), QPointF(at(360, 0).x(), chip.center().y()));
    p.drawLine(QPointF(at(360, 0).x(), chip.center().y()), QPointF(chip.right(), chip.center().y()));
    p.setPen(part);
    p.drawText(QRectF(at(500, 64), at(600, 84)), Qt::AlignLeft, QStringLiteral("VBOOST"));
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    return generateImages(argc, argv, [] {
        return QList<QPair<QString, QImage>> {
            { QStringLiteral("boost.png"), schematic(3) },
            { QStringLiteral("boostTwo.png"), schematic(2) },
        };
    });
}
