// Draws the program icon and the menu/status-bar button images at build time:
//   <dir>/icon/cvlogo.ico      the program icon (an ICO holding one PNG)
//   <dir>/buttons/<name>.png   refresh, word, load_config, export, import
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtEndian>

namespace {

// The fill is needed because a new QImage holds uninitialised pixels, which would show wherever a
// drawing leaves the background free.
QImage canvas(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// A blue rounded square with a white "L" and three LED dots.
QImage logo(int size)
{
    QImage image = canvas(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1f, 0x5f, 0xa8));
    p.drawRoundedRect(QRectF(s * 0.04, s * 0.04, s * 0.92, s * 0.92), s * 0.18, s * 0.18);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(s * 0.22, s * 0.18, s * 0.14, s * 0.60));
    p.drawRect(QRectF(s * 0.22, s * 0.64, s * 0.36, s * 0.14));
    const QColor leds[] = {QColor(0xff, 0x40, 0x40), QColor(0x40, 0xe0, 0x60), QColor(0xff, 0xd0, 0x30)};
    for (int i = 0; i < 3; ++i) {
        p.setBrush(leds[i]);
        // The dots sit at 0.26, 0.48 and 0.70 of the height: at size 256, about y 67, 123 and 179.
        p.drawEllipse(QPointF(s * 0.72, s * (0.26 + 0.22 * i)), s * 0.08, s * 0.08);
    }
    return image;
}

// An ICO file with one 256 x 256 PNG entry.
QByteArray icoFile(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");

    // A 6-byte header and one 16-byte entry, zero-filled so that fields not set below stay 0. The
    // width and height bytes at 6 and 7 are among them, so the image passed in must be 256 pixels
    // square, as main makes it.
    QByteArray ico(6 + 16, '\0');
    auto put16 = [&ico](int at, quint16 v) { qToLittleEndian(v, ico.data() + at); };
    auto put32 = [&ico](int at, quint32 v) { qToLittleEndian(v, ico.data() + at); };
    put16(2, 1);        // type: icon
    put16(4, 1);        // one image
    // width and height 0 stand for 256
    put16(6 + 4, 1);    // colour planes
    put16(6 + 6, 32);   // bits per pixel
    put32(6 + 8, quint32(png.size()));
    // The PNG starts at byte 22, directly after the entry, which is the order the return joins
    // them in.
    put32(6 + 12, 6 + 16);
    return ico + png;
}

QImage refresh()
{
    QImage image = canvas(32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x20, 0x80, 0x30), 4, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. The arc
    // runs from 60 to 340 degrees, leaving its gap at the right; the arrowhead drawn next covers
    // the 60-degree end near (21, 7).
    p.drawArc(QRectF(6, 6, 20, 20), 60 * 16, 280 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x20, 0x80, 0x30));
    p.drawPolygon(QPolygonF({QPointF(19, 2), QPointF(28, 7), QPointF(19, 13)}));
    return image;
}

QImage document(const QColor &colour, const QString &letter)
{
    QImage image = canvas(32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::darkGray, 1.5));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(6, 3, 20, 26));
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRect(QRectF(2, 10, 18, 14));
    // Text is drawn with the pen, so the NoPen set for the badge must be replaced or the letter
    // would not appear.
    p.setPen(Qt::white);
    QFont font = p.font();
    font.setPixelSize(12);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRectF(2, 10, 18, 14), Qt::AlignCenter, letter);
    return image;
}

QImage arrowBox(bool out)
{
    QImage image = canvas(32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::darkGray, 2));
    p.setBrush(QColor(0xf0, 0xd0, 0x80));
    p.drawRect(QRectF(4, 14, 24, 14));
    p.setPen(Qt::NoPen);
    p.setBrush(out ? QColor(0x20, 0x70, 0xc0) : QColor(0x20, 0x90, 0x40));
    const qreal tip = out ? 2 : 18;
    const qreal base = out ? 12 : 8;
    p.drawPolygon(QPolygonF({QPointF(16, tip), QPointF(9, base), QPointF(23, base)}));
    // The shaft overlaps the head by 2 pixels: outward it spans y 10 to 18 with the head's base at
    // 12, inward 2 to 10 with the base at 8.
    p.drawRect(QRectF(13, out ? 10 : 2, 6, 8));
    return image;
}

bool save(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool savePng(const QString &path, const QImage &image)
{
    return image.save(path, "PNG");
}

} // namespace

int main(int argc, char *argv[])
{
    // Must exist before document draws its letter, as Qt's fonts need the application object.
    QGuiApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString dir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(dir + QStringLiteral("/icon"));
    QDir().mkpath(dir + QStringLiteral("/buttons"));
    bool ok = save(dir + QStringLiteral("/icon/cvlogo.ico"), icoFile(logo(256)));
    // The save stands left of "&& ok" so that the remaining images are still written after one
    // fails, while the failure is kept for the exit code.
    ok = savePng(dir + QStringLiteral("/buttons/refresh.png"), refresh()) && ok;
    ok = savePng(dir + QStringLiteral("/buttons/word.png"), document(QColor(0x2b, 0x57, 0x9a), QStringLiteral("W"))) && ok;
    ok = savePng(dir + QStringLiteral("/buttons/load_config.png"), document(QColor(0xc0, 0x60, 0x20), QStringLiteral("P"))) && ok;
    ok = savePng(dir + QStringLiteral("/buttons/export.png"), arrowBox(true)) && ok;
    ok = savePng(dir + QStringLiteral("/buttons/import.png"), arrowBox(false)) && ok;
    return ok ? 0 : 1;
}
