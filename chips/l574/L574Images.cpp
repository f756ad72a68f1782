// Draws the KXL40574 form's pictures at build time: the Application page
// schematic, the control-panel logo and the checked check-box mark.
//   lumatrix_l574_images <output directory>
#include "drawing/SchematicSymbols.h"

#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace {

using namespace SchematicSymbols;

// The page's background label starts 10 pixels right of and 60 pixels above
// the page, so a page position (x, y) is picture pixel (x - 10, y + 60). The
// drawing works in page coordinates to line up with the widgets on it.
constexpr double pageToPictureX = -10;
constexpr double pageToPictureY = 60;

// The wire row of each channel's coil, 14 pixels above its coil edit.
constexpr double channelRow[3] = { 95, 296, 506 };

// Chip block, in page coordinates. The LEDCTRL groups sit inside it.
constexpr double chipLeft = 15;
constexpr double chipRight = 330;
constexpr double chipTop = 10;
constexpr double chipBottom = 640;

const QColor chipFill(236, 240, 248);
const QColor orange(233, 125, 46);

// A pin of the chip block, its name inside.
void pin(QPainter &p, double y, const QString &name)
{
    SchematicSymbols::pin(p, chipLeft, y, name, false, 120);
}

void chip(QPainter &p)
{
    p.save();
    p.setPen(QPen(part, 2));
    p.setBrush(chipFill);
    p.drawRoundedRect(QRectF(chipLeft, chipTop, chipRight - chipLeft, chipBottom - chipTop), 6, 6);
    p.setPen(part);
    // Between the LEDCTRL groups on the left and the pin names on the right.
    p.setFont(font(21, true));
    p.drawText(QRectF(136, 276, 150, 30), Qt::AlignCenter, QStringLiteral("KXL40574"));
    p.setFont(font(12));
    p.drawText(QRectF(136, 306, 150, 20), Qt::AlignCenter, QStringLiteral("3-channel buck"));
    p.drawText(QRectF(136, 324, 150, 20), Qt::AlignCenter, QStringLiteral("LED driver"));
    p.restore();

    p.setPen(QPen(wire, 1.5));
    const struct { double y; const char *name; } left[] = {
        { 30, "VBAT" },      { 55, "VDD" },       { 80, "VDD_IO" },     { 105, "GND" },
        { 232, "LED_CTRL1" }, { 362, "LED_CTRL2" }, { 492, "LED_CTRL3" },
        { 522, "CSN" },       { 542, "SCK" },       { 562, "SDI" },       { 582, "SDO" },
        { 605, "TEST1" },     { 625, "TEST2" },
    };
    for (const auto &l : left)
        pin(p, l.y, QString::fromLatin1(l.name));
}

// One buck channel to the right of the chip, fed from the battery or the
// boost voltage, three LEDs in its string.
void channel(QPainter &p, int index)
{
    p.setPen(QPen(wire, 1.5));
    buckChannel(p, { .chipRight = chipRight,
                     .row = channelRow[index],
                     .number = index + 1,
                     .supply = QStringLiteral("VBAT / VBOOST"),
                     .bootstrapX = 380,
                     .diodeX = 410,
                     .coilX = 430,
                     .coilLength = 80,
                     .coilLabel = {},
                     .outputX = 550,
                     .senseX = 620,
                     .ledColumn = 950,
                     .leds = 3 });
}

QImage schematic()
{
    QImage img(1485, 1311, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.translate(pageToPictureX, pageToPictureY);
    chip(p);
    for (int i = 0; i < 3; ++i)
        channel(p, i);
    return img;
}

// A vendor-neutral mark: three LED dots in a rounded square beside the
// program's name, on a white ground.
QImage logo()
{
    QImage img(1804, 641, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF mark(80, 80, 480, 480);
    QLinearGradient fill(mark.topLeft(), mark.bottomRight());
    fill.setColorAt(0, orange.lighter(115));
    fill.setColorAt(1, orange.darker(120));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(mark, 90, 90);
    p.setBrush(Qt::white);
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QPointF(mark.left() + 120 + i * 120, mark.center().y() + (i == 1 ? -70 : 50)), 48, 48);
    p.setPen(QPen(Qt::white, 24, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(mark.left() + 120, mark.center().y() + 50), QPointF(mark.left() + 240, mark.center().y() - 70));
    p.drawLine(QPointF(mark.left() + 240, mark.center().y() - 70), QPointF(mark.left() + 360, mark.center().y() + 50));
    p.setPen(QColor(60, 60, 70));
    p.setFont(font(200, true));
    p.drawText(QRectF(620, 110, 1160, 330), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Lumatrix"));
    p.setPen(orange);
    p.setFont(font(90));
    p.drawText(QRectF(630, 420, 1160, 130), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("LED driver kit"));
    return img;
}

// The check mark of a checked check box: 11 x 11, transparent around it.
QImage checkMark()
{
    QImage img(11, 11, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(30, 30, 30), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF{ QPointF(1.8, 5.6), QPointF(4.3, 8.4), QPointF(9.3, 2.2) });
    return img;
}

} // namespace

int main(int argc, char **argv)
{
    return generateImages(argc, argv, [] {
        return QList<QPair<QString, QImage>> { { QStringLiteral("buck_574.png"), schematic() },
                                               { QStringLiteral("corvane_logo.png"), logo() },
                                               { QStringLiteral("checkbox_checked.png"), checkMark() } };
    });
}
