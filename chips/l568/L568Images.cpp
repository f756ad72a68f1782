// Draws the KXL40568 Application page's schematic at build time.
//   lumatrix_l568_images <output directory>
#include "chips/common/SchematicSymbols.h"

#include <QFont>
#include <QPainter>

namespace {

using namespace SchematicSymbols;

// The page's background label starts 50 pixels above the page, so page
// position (x, y) is picture pixel (x, y + 50). The drawing works in page
// coordinates to line up with the widgets on it.
constexpr double pageToPictureY = 50;

// Chip block, in page coordinates: the LEDCTRL groups of the page sit just
// left of its LEDCTRL pins.
constexpr double chipLeft = 130;
constexpr double chipRight = 330;
constexpr double chipTop = 20;
constexpr double chipBottom = 500;

// The wire row of each channel's switch node and coil; the coil edits
// (20 pixels high, at 119 and 320) sit on them.
constexpr double channelRow[2] = { 129, 330 };
// Where each channel's LED string hangs, left of the buck channel boxes.
constexpr double ledColumn = 940;

// A pin: a small square on the block's edge and its name inside the block.
void pin(QPainter &p, double y, const QString &name, bool rightEdge)
{
    const double x = rightEdge ? chipRight : chipLeft;
    p.save();
    p.setBrush(Qt::white);
    p.drawRect(QRectF(x - 4, y - 4, 8, 8));
    p.setFont(font(11));
    p.setPen(part);
    const QRectF box = rightEdge ? QRectF(x - 98, y - 8, 90, 16) : QRectF(x + 8, y - 8, 90, 16);
    p.drawText(box, (rightEdge ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, name);
    p.restore();
}

void chip(QPainter &p)
{
    p.save();
    p.setPen(QPen(part, 2));
    p.setBrush(QColor(236, 240, 248));
    p.drawRoundedRect(QRectF(chipLeft, chipTop, chipRight - chipLeft, chipBottom - chipTop), 6, 6);
    p.setFont(font(20, true));
    p.drawText(QRectF(chipLeft, 240, chipRight - chipLeft, 28), Qt::AlignCenter, QStringLiteral("KXL40568"));
    p.setFont(font(12));
    p.drawText(QRectF(chipLeft, 268, chipRight - chipLeft, 18), Qt::AlignCenter, QStringLiteral("2-channel buck"));
    p.restore();

    p.setPen(QPen(wire, 1.5));
    const struct
    {
        double y;
        const char *name;
    } left[] = {
        { 40, "VBAT" }, { 65, "VDD" },   { 90, "VDRV" },  { 190, "LEDCTRL1" }, { 320, "LEDCTRL2" },
        { 380, "CSN" }, { 400, "SCK" },  { 420, "SDI" },  { 440, "SDO" },      { 465, "TEST" },
        { 485, "GND" },
    };
    for (const auto &l : left)
        pin(p, l.y, QString::fromLatin1(l.name), false);
    // The LEDCTRL inputs come from the board's outputs, left of the block.
    for (double y : { 190.0, 320.0 })
        p.drawLine(QPointF(122, y), QPointF(chipLeft - 4, y));
    p.drawLine(QPointF(chipLeft - 4, 485), QPointF(100, 485));
    ground(p, QPointF(100, 485));
}

// One buck channel right of the chip: input, bootstrap capacitor, switch
// node with its diode, the coil L_BCK_n, output capacitor, LED-voltage sense
// resistor and capacitor, and an LED string to ground.
void channel(QPainter &p, int index)
{
    const double y = channelRow[index];
    const QString n = QString::number(index + 1);
    p.setPen(QPen(wire, 1.5));
    pin(p, y - 50, QStringLiteral("VIN") + n, true);
    pin(p, y - 25, QStringLiteral("BST") + n, true);
    pin(p, y, QStringLiteral("SW") + n, true);
    pin(p, y + 70, QStringLiteral("VLED") + n, true);

    p.drawLine(QPointF(chipRight + 4, y - 50), QPointF(360, y - 50));
    p.drawLine(QPointF(360, y - 50), QPointF(360, y - 62));
    p.drawLine(QPointF(352, y - 62), QPointF(368, y - 62));
    text(p, QPointF(374, y - 58), QStringLiteral("VIN"), 11, false, wire);

    p.drawLine(QPointF(chipRight + 4, y - 25), QPointF(375, y - 25));
    capacitor(p, QPointF(375, y - 25), QPointF(375, y));

    p.drawLine(QPointF(chipRight + 4, y), QPointF(420, y));
    dot(p, QPointF(375, y));
    dot(p, QPointF(400, y));
    diode(p, QPointF(400, y), QPointF(400, y + 40));
    ground(p, QPointF(400, y + 40));
    p.save();
    p.setPen(QPen(part, 2));
    coil(p, QPointF(420, y), 90);
    p.restore();
    text(p, QPointF(435, y - 16), QStringLiteral("L_BCK_") + n, 11, false, wire);

    p.drawLine(QPointF(510, y), QPointF(ledColumn, y));
    dot(p, QPointF(540, y));
    capacitor(p, QPointF(540, y), QPointF(540, y + 40));
    ground(p, QPointF(540, y + 40));
    dot(p, QPointF(600, y));
    resistor(p, QPointF(600, y), QPointF(600, y + 70));
    dot(p, QPointF(600, y + 70));
    capacitor(p, QPointF(600, y + 70), QPointF(600, y + 96));
    ground(p, QPointF(600, y + 96));
    p.drawLine(QPointF(chipRight + 4, y + 70), QPointF(600, y + 70));

    const double ledTop = y + 20;
    p.drawLine(QPointF(ledColumn, y), QPointF(ledColumn, ledTop));
    for (int i = 0; i < 4; ++i) {
        const double c = ledTop + 12 + i * 28;
        led(p, QPointF(ledColumn, c));
        p.drawLine(QPointF(ledColumn, c + 6), QPointF(ledColumn, c + 22));
    }
    ground(p, QPointF(ledColumn, ledTop + 124));
}

QImage schematic()
{
    QImage img(1549, 1311, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.translate(0, pageToPictureY);
    chip(p);
    for (int i = 0; i < 2; ++i)
        channel(p, i);
    return img;
}

} // namespace

int main(int argc, char **argv)
{
    return generateImages(argc, argv, [] {
        return QList<QPair<QString, QImage>> { { QStringLiteral("buck_568.png"), schematic() } };
    });
}
