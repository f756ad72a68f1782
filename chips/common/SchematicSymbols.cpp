/*
 * Draws circuit symbols from fixed pixel offsets around the points given, with y growing
 * downwards, and saves finished pictures to disk. The two-ended symbols run their leads from the
 * end points to a body of fixed size at the middle, so the ends must lie vertically above each
 * other and further apart than the body is high. Pen, brush, font or transform changes sit between
 * save() and restore(), so leads drawn outside them take the caller's pen. generateImages() passes
 * what its callback draws through storable() before saving.
 */
#include "chips/common/SchematicSymbols.h"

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

void coil(QPainter &p, QPointF left, double length)
{
    // Each hump is a half circle from its left end (180 degrees) clockwise over the top, ending
    // where the next begins. A length of 40 gives humps 10 wide and 5 high.
    QPainterPath path(left);
    const int humps = 4;
    const double w = length / humps;
    for (int i = 0; i < humps; ++i)
        path.arcTo(QRectF(left.x() + i * w, left.y() - w / 2, w, w), 180, -180);
    p.drawPath(path);
}

void capacitor(QPainter &p, QPointF top, QPointF bottom)
{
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
    // With half at 7 the triangle is 14 high and 16 wide.
    const double wing = half + 1;
    p.drawLine(top, c + QPointF(0, -half));
    p.drawLine(c + QPointF(0, half), bottom);
    p.save();
    p.setBrush(part);
    p.drawPolygon(QPolygonF{c + QPointF(-wing, half), c + QPointF(wing, half), c + QPointF(0, -half)});
    p.restore();
    // Drawn after restore(), though the bar would look the same inside: only the brush was
    // changed.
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
    p.save();
    // Moving the origin to c first makes the turn go about c. The quarter turn is clockwise, so
    // the top end (0, -20) lands 20 to the right of c.
    p.translate(c);
    p.rotate(90);
    diode(p, QPointF(0, -20), QPointF(0, 20));
    p.restore();
}

void transistor(QPainter &p, QRectF box, const QString &name)
{
    p.save();
    // The white fill hides whatever was drawn under the box, so wires may be drawn through it
    // beforehand.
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
    // No leads are drawn: the caller's wires have to reach 6 above and 6 below c.
    p.drawPolygon(QPolygonF{c + QPointF(-8, -6), c + QPointF(8, -6), c + QPointF(0, 6)});
    p.restore();
    p.drawLine(c + QPointF(-8, 6), c + QPointF(8, 6));
    p.drawLine(c + QPointF(10, -2), c + QPointF(16, -8));
    p.drawLine(c + QPointF(12, 2), c + QPointF(18, -4));
}

QFont font(int pixelSize, bool bold)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    // A pixel size keeps the lettering the same whatever the resolution of the device painted on.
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
    // Has to exist before draw() runs, as fonts need the application object.
    QGuiApplication app(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    if (arguments.size() < 2)
        return 2;
    const QDir directory(arguments.at(1));
    bool saved = QDir().mkpath(directory.path());
    // After a first failure the && skips the remaining saves. The file name's suffix picks the
    // image format.
    for (const auto &image : draw())
        saved = saved && storable(image.second).save(directory.filePath(image.first));
    return saved ? 0 : 1;
}

QImage storable(const QImage &image)
{
    if (!image.hasAlphaChannel())
        return image;
    // Converted so that each pixel can be read as one QRgb, whatever format the image came in.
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
