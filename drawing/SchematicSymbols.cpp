/*
 * Paints circuit schematics with QPainter and saves pictures as files. The small symbols are drawn
 * at pixel offsets from a given point, and the sideways ones turn the painter and reuse the
 * upright code. The larger drawings place those symbols and run wires up to their ends, so symbol
 * sizes are repeated there as plain numbers and both must change together. Changes of pen, brush,
 * font and rotation stay between save and restore, because the wires drawn next rely on the
 * caller's pen. Apart from these, generateImages calls a caller's drawing function and passes each
 * picture through storable before saving.
 */
#include "drawing/SchematicSymbols.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace SchematicSymbols {

void ground(QPainter &p, QPointF at)
{
    p.drawLine(at, at + QPointF(0, 6));
    p.drawLine(at + QPointF(-9, 6), at + QPointF(9, 6));
    p.drawLine(at + QPointF(-6, 9), at + QPointF(6, 9));
    p.drawLine(at + QPointF(-3, 12), at + QPointF(3, 12));
}

void dot(QPainter &p, QPointF at)
{
    p.save();
    p.setBrush(wire);
    p.drawEllipse(at, 3, 3);
    p.restore();
}

// Each hump is a half circle a quarter of the length wide, swept clockwise from its left end over
// the top, so it ends where the next one starts. A length of 80 gives humps 20 wide that rise 10
// above the wire.
void coil(QPainter &p, QPointF left, double length)
{
    QPainterPath path(left);
    const int humps = 4;
    const double w = length / humps;
    for (int i = 0; i < humps; ++i)
        path.arcTo(QRectF(left.x() + i * w, left.y() - w / 2, w, w), 180, -180);
    p.drawPath(path);
}

namespace {

// Draws a symbol turned a quarter clockwise about `at`: what points up from
// there points right, what runs right runs down.
template <class Draw>
void turnedRight(QPainter &p, QPointF at, Draw draw)
{
    // Moving the origin before rotating makes `at` the pivot; in the other order the offset itself
    // would be turned and the symbol would land elsewhere. `draw` therefore works in coordinates
    // relative to (0, 0).
    p.save();
    p.translate(at);
    p.rotate(90);
    draw();
    p.restore();
}

} // namespace

void coilDown(QPainter &p, QPointF top, double length)
{
    turnedRight(p, top, [&p, length] { coil(p, QPointF(0, 0), length); });
}

void capacitorRight(QPainter &p, QPointF c)
{
    turnedRight(p, c, [&p] { capacitor(p, QPointF(0, -20), QPointF(0, 20)); });
}

void capacitor(QPainter &p, QPointF top, QPointF bottom)
{
    // The plates stay 8 pixels apart whatever the span, and only the leads stretch: a span of 40
    // has leads of 16. A span under 8 would put the plates outside the two ends.
    const QPointF c = (top + bottom) / 2;
    p.drawLine(top, c + QPointF(0, -4));
    p.drawLine(c + QPointF(0, 4), bottom);
    p.save();
    p.setPen(QPen(part, 2.5));
    p.drawLine(c + QPointF(-11, -4), c + QPointF(11, -4));
    p.drawLine(c + QPointF(-11, 4), c + QPointF(11, 4));
    p.restore();
}

void resistor(QPainter &p, QPointF top, QPointF bottom)
{
    const QPointF c = (top + bottom) / 2;
    p.drawLine(top, c + QPointF(0, -13));
    p.drawLine(c + QPointF(0, 13), bottom);
    p.save();
    p.setPen(QPen(part, 2));
    p.drawRect(QRectF(c.x() - 5, c.y() - 13, 10, 26));
    p.restore();
}

void diode(QPainter &p, QPointF top, QPointF bottom, double half)
{
    const QPointF c = (top + bottom) / 2;
    const double wing = half + 1;
    p.drawLine(top, c + QPointF(0, -half));
    p.drawLine(c + QPointF(0, half), bottom);
    p.save();
    p.setBrush(part);
    p.drawPolygon(QPolygonF{c + QPointF(-wing, half), c + QPointF(wing, half), c + QPointF(0, -half)});
    p.restore();
    p.drawLine(c + QPointF(-wing, -half), c + QPointF(wing, -half));
}

void line(QPainter &p, std::initializer_list<QPointF> points)
{
    QPolygonF path;
    for (const QPointF &point : points)
        path << point;
    p.drawPolyline(path);
}

void diodeRight(QPainter &p, QPointF c)
{
    turnedRight(p, c, [&p] { diode(p, QPointF(0, -20), QPointF(0, 20)); });
}

void transistor(QPainter &p, QRectF box, const QString &name)
{
    p.save();
    p.setBrush(Qt::white);
    p.setPen(QPen(part, 1.6));
    p.drawRect(box);
    p.setFont(font(11, true));
    p.drawText(box, Qt::AlignCenter, name);
    p.restore();
}

void led(QPainter &p, QPointF c)
{
    p.save();
    p.setBrush(QColor(250, 200, 60));
    p.drawPolygon(QPolygonF{c + QPointF(-8, -6), c + QPointF(8, -6), c + QPointF(0, 6)});
    p.restore();
    p.drawLine(c + QPointF(-8, 6), c + QPointF(8, 6));
    p.drawLine(c + QPointF(10, -2), c + QPointF(16, -8));
    p.drawLine(c + QPointF(12, 2), c + QPointF(18, -4));
}

void mosfet(QPainter &p, QPointF top, QPointF bottom)
{
    // The gate bar at c.x - 12 has no lead of its own, so a caller's gate wire has to end there;
    // the channel bar is 4 pixels to its right.
    const QPointF c = (top + bottom) / 2;
    p.drawLine(top, c + QPointF(0, -10));
    p.drawLine(c + QPointF(0, 10), bottom);
    p.drawLine(c + QPointF(0, -10), c + QPointF(-8, -10));
    p.drawLine(c + QPointF(0, 10), c + QPointF(-8, 10));
    p.drawLine(c + QPointF(-8, -14), c + QPointF(-8, 14));
    p.drawLine(c + QPointF(-12, -14), c + QPointF(-12, 14));
}

void ledString(QPainter &p, double column, double top, int leds)
{
    const double pitch = 28;
    for (int i = 0; i < leds; ++i) {
        const double c = top + 12 + i * pitch;
        led(p, QPointF(column, c));
        // Fills what the pitch leaves between two LED bodies 12 pixels high: from this one's bar
        // at c + 6 to c + 22, where the next one's flat top lies (c + 28 - 6).
        p.drawLine(QPointF(column, c + 6), QPointF(column, c + 22));
    }
    ground(p, QPointF(column, top + 12 + leds * pitch));
}

void pin(QPainter &p, double x, double y, const QString &name, bool rightEdge, double nameWidth)
{
    p.save();
    p.setBrush(Qt::white);
    p.drawRect(QRectF(x - 4, y - 4, 8, 8));
    p.setFont(font(11));
    p.setPen(part);
    const QRectF box = rightEdge ? QRectF(x - 8 - nameWidth, y - 8, nameWidth, 16) : QRectF(x + 8, y - 8, nameWidth, 16);
    p.drawText(box, (rightEdge ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, name);
    p.restore();
}

void buckChannel(QPainter &p, const BuckChannel &c)
{
    const double y = c.row;
    const double edge = c.chipRight + 4;
    const QString n = QString::number(c.number);
    pin(p, c.chipRight, y - 50, QStringLiteral("VIN") + n, true);
    pin(p, c.chipRight, y - 25, QStringLiteral("BST") + n, true);
    pin(p, c.chipRight, y, QStringLiteral("SW") + n, true);
    pin(p, c.chipRight, y + 70, QStringLiteral("VLED") + n, true);

    // Supply input.
    p.drawLine(QPointF(edge, y - 50), QPointF(360, y - 50));
    // The supply's column is fixed at x 360, while the other columns come from the channel, so the
    // layout needs a chip edge left of 356.
    p.drawLine(QPointF(360, y - 50), QPointF(360, y - 62));
    p.drawLine(QPointF(352, y - 62), QPointF(368, y - 62));
    text(p, QPointF(374, y - 58), c.supply, 11, false, wire);

    // Bootstrap capacitor from BSTn to the switch node.
    p.drawLine(QPointF(edge, y - 25), QPointF(c.bootstrapX, y - 25));
    capacitor(p, QPointF(c.bootstrapX, y - 25), QPointF(c.bootstrapX, y));

    // Switch node, freewheeling diode and coil.
    p.drawLine(QPointF(edge, y), QPointF(c.coilX, y));
    dot(p, QPointF(c.bootstrapX, y));
    dot(p, QPointF(c.diodeX, y));
    diode(p, QPointF(c.diodeX, y), QPointF(c.diodeX, y + 40));
    ground(p, QPointF(c.diodeX, y + 40));
    p.save();
    p.setPen(QPen(part, 2));
    coil(p, QPointF(c.coilX, y), c.coilLength);
    p.restore();
    if (!c.coilLabel.isEmpty())
        text(p, QPointF(c.coilX + 15, y - 16), c.coilLabel, 11, false, wire);

    // Output: capacitor, sense resistor and filter capacitor, LED string.
    p.drawLine(QPointF(c.coilX + c.coilLength, y), QPointF(c.ledColumn, y));
    dot(p, QPointF(c.outputX, y));
    capacitor(p, QPointF(c.outputX, y), QPointF(c.outputX, y + 40));
    ground(p, QPointF(c.outputX, y + 40));
    dot(p, QPointF(c.senseX, y));
    resistor(p, QPointF(c.senseX, y), QPointF(c.senseX, y + 70));
    dot(p, QPointF(c.senseX, y + 70));
    capacitor(p, QPointF(c.senseX, y + 70), QPointF(c.senseX, y + 96));
    ground(p, QPointF(c.senseX, y + 96));
    // The VLED pin and the resistor's lower end are both 70 below the row, so this wire is
    // straight. It passes under the grounds of the diode and the output capacitor, which end at y
    // + 52.
    p.drawLine(QPointF(edge, y + 70), QPointF(c.senseX, y + 70));

    const double ledTop = y + 20;
    p.drawLine(QPointF(c.ledColumn, y), QPointF(c.ledColumn, ledTop));
    ledString(p, c.ledColumn, ledTop, c.leds);
}

namespace {

// A booster phase; with a coupling, its row is broken by the coupling
// capacitor and carries the output coil's node.
void drawPhase(QPainter &p, const BoostPhase &b, const SepicCoupling *c)
{
    coil(p, QPointF(b.coilX, b.row), b.coilLength);
    const QPointF coilEnd(b.coilX + b.coilLength, b.row);
    // A sideways diode or capacitor reaches 20 pixels either side of its centre, so the wires stop
    // there: with diodeX 300 the row ends at 280 and goes on from 320 to the rail.
    const QPointF diodeStart(b.diodeX - 20, b.row);
    if (c) {
        line(p, { coilEnd, QPointF(c->capacitorX - 20, b.row) });
        capacitorRight(p, QPointF(c->capacitorX, b.row));
        line(p, { QPointF(c->capacitorX + 20, b.row), diodeStart });
        dot(p, QPointF(c->coilX, b.row));
        coilDown(p, QPointF(c->coilX, b.row), c->coilLength);
        ground(p, QPointF(c->coilX, b.row + c->coilLength));
        // The hanging coil bulges to the right by an eighth of its length, so a label 12 pixels to
        // the right clears a coil shorter than 96. The 5 lowers the base line to bring the words
        // level with the coil's middle.
        text(p, QPointF(c->coilX + 12, b.row + c->coilLength / 2 + 5), c->label, 12, true);
    } else {
        line(p, { coilEnd, diodeStart });
    }
    dot(p, QPointF(b.nodeX, b.row));
    line(p, { QPointF(b.nodeX, b.row), QPointF(b.nodeX, b.switchTop) });
    transistor(p, QRectF(b.nodeX - 15, b.switchTop, 30, 30), b.name);
    line(p, { QPointF(b.nodeX, b.switchTop + 30), QPointF(b.nodeX, b.bendY), QPointF(b.senseX, b.bendY),
              QPointF(b.senseX, b.senseTop) });
    resistor(p, QPointF(b.senseX, b.senseTop), QPointF(b.senseX, b.senseTop + 60));
    ground(p, QPointF(b.senseX, b.groundY));
    diodeRight(p, QPointF(b.diodeX, b.row));
    line(p, { QPointF(b.diodeX + 20, b.row), QPointF(b.railX, b.row) });
}

} // namespace

void boostPhase(QPainter &p, const BoostPhase &b)
{
    drawPhase(p, b, nullptr);
}

void sepicPhase(QPainter &p, const BoostPhase &b, const SepicCoupling &c)
{
    drawPhase(p, b, &c);
}

void boostBattery(QPainter &p, const BoostBattery &b)
{
    capacitor(p, QPointF(b.x, b.capTop), QPointF(b.x, b.capTop + 40));
    ground(p, QPointF(b.x, b.capTop + 50));
    line(p, { QPointF(b.x, b.capTop), QPointF(b.x, b.upperRow), QPointF(b.upperCoilX, b.upperRow) });
    line(p, { QPointF(b.tapX, b.upperRow), QPointF(b.tapX, b.lowerRow), QPointF(b.lowerCoilX, b.lowerRow) });
    dot(p, QPointF(b.tapX, b.upperRow));
    text(p, b.label, QStringLiteral("VBAT"), 12);
}

void boostRail(QPainter &p, const BoostRail &r)
{
    line(p, { QPointF(r.x, r.upperRow), QPointF(r.x, r.feedY), QPointF(r.chipX, r.feedY) });
    // lowerRow and tapRow have to lie between upperRow and feedY, the stretch the rail covers, or
    // their dots sit on no wire. The phases' railX has to equal x for their rows to reach it.
    dot(p, QPointF(r.x, r.lowerRow));
    line(p, { QPointF(r.x, r.tapRow), QPointF(r.capX, r.tapRow), QPointF(r.capX, r.capTop) });
    dot(p, QPointF(r.x, r.tapRow));
    capacitor(p, QPointF(r.capX, r.capTop), QPointF(r.capX, r.capTop + 40));
    ground(p, QPointF(r.capX, r.capTop + 50));
    text(p, QPointF(r.x + 8, r.upperRow - 8), QStringLiteral("VBST"), 13, true);
}

QFont font(int pixelSize, bool bold)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    // Pixels rather than points keep the lettering in proportion to the symbols whatever the
    // screen's resolution. Where the family is not installed Qt substitutes another, and words
    // change width.
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

void text(QPainter &p, QPointF at, const QString &words, int pixelSize, bool bold, const QColor &colour)
{
    p.save();
    p.setFont(font(pixelSize, bold));
    p.setPen(colour);
    p.drawText(at, words);
    p.restore();
}

int generateImages(int argc, char **argv, const std::function<QList<QPair<QString, QImage>>()> &draw)
{
    QGuiApplication app(argc, argv);
    // QGuiApplication has already taken out the options it knows, such as -platform with its
    // value, so the directory is the first argument left over.
    const QStringList arguments = QGuiApplication::arguments();
    if (arguments.size() < 2)
        return 2;
    const QDir directory(arguments.at(1));
    bool saved = QDir().mkpath(directory.path());
    // After one failed save the && skips the remaining ones, while draw runs even when the
    // directory could not be made. An empty list counts as success. Qt picks the file format from
    // each name's suffix.
    for (const auto &image : draw())
        saved = saved && storable(image.second).save(directory.filePath(image.first));
    return saved ? 0 : 1;
}

QImage storable(const QImage &image)
{
    if (!image.hasAlphaChannel())
        return image;
    // One known 32-bit format lets the rows be read as QRgb whatever the source format,
    // premultiplied or not. The copy serves the scan alone: a single pixel with alpha 254 is
    // enough to return the original.
    const QImage straight = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < straight.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(straight.constScanLine(y));
        for (int x = 0; x < straight.width(); ++x)
            if (qAlpha(row[x]) != 255)
                return image;
    }
    return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace SchematicSymbols
