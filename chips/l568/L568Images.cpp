// Draws the KXL40568 Application page's schematic at build time.
//   lumatrix_l568_images <output directory>
#include "drawing/SchematicSymbols.h"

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

// A pin of the chip block, its name inside.
void pin(QPainter &p, double y, const QString &name)
{
    SchematicSymbols::pin(p, chipLeft, y, name, false);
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
        pin(p, l.y, QString::fromLatin1(l.name));
    // The LEDCTRL inputs come from the board's outputs, left of the block.
    for (double y : { 190.0, 320.0 })
        p.drawLine(QPointF(122, y), QPointF(chipLeft - 4, y));
    p.drawLine(QPointF(chipLeft - 4, 485), QPointF(100, 485));
    ground(p, QPointF(100, 485));
}

// One buck channel right of the chip, its coil L_BCK_n, four LEDs in its
// string.
void channel(QPainter &p, int index)
{
    const QString n = QString::number(index + 1);
    p.setPen(QPen(wire, 1.5));
    buckChannel(p, { .chipRight = chipRight,
                     .row = channelRow[index],
                     .number = index + 1,
                     .supply = QStringLiteral("VIN"),
                     .bootstrapX = 375,
                     .diodeX = 400,
                     .coilX = 420,
                     .coilLength = 90,
                     .coilLabel = QStringLiteral("L_BCK_") + n,
                     .outputX = 540,
                     .senseX = 600,
                     .ledColumn = ledColumn,
                     .leds = 4 });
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
