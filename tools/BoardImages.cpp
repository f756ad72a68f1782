// Draws the board page's pictures: the two evaluation-board drawings with
// their numbered daughter-board positions, and one drawing per daughter
// board. Run at build time: BoardImages <output dir>.
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include "tools/BoardPicture.h"

namespace {

// Palette shared by both kinds of board. Pcb fills the main boards only, since each daughter board
// brings its own fill colour.
const QColor Pcb(22, 92, 58);
const QColor PcbEdge(10, 50, 30);
const QColor Copper(196, 160, 72);
const QColor Silk(235, 235, 225);

// Fills the whole of r and leaves the painter with a copper pen and a white brush, so callers set
// their own pen and brush before drawing on top. The holes are painted white, not cut through to
// transparency.
void drawPcb(QPainter &p, const QRect &r, const QColor &colour)
{
    p.setPen(QPen(PcbEdge, 4));
    p.setBrush(colour);
    // The 4-pixel pen straddles the outline, so the 2-pixel inset keeps its outer half inside the
    // image.
    p.drawRoundedRect(r.adjusted(2, 2, -2, -2), 14, 14);
    // Mounting holes.
    p.setPen(QPen(Copper, 3));
    p.setBrush(Qt::white);
    const int d = 18;
    for (const QPoint &c : { r.topLeft() + QPoint(20, 20), r.topRight() + QPoint(-20, 20),
                             r.bottomLeft() + QPoint(20, -20), r.bottomRight() + QPoint(-20, -20) })
        p.drawEllipse(c, d / 2, d / 2);
}

// A main board: the MCU, the USB socket and the board's name in the strip
// on the left, and one numbered socket in the place of each position.
QImage mainBoard(const QSize &size, const QString &name, const QList<QRect> &places, int positions)
{
    QImage image(size, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels. Clearing it to transparent also keeps the area outside
    // the rounded corners see-through.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    drawPcb(p, image.rect(), Pcb);

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 30, 30));
    p.drawRect(30, size.height() / 2 - 50, 100, 100); // MCU
    p.setBrush(QColor(170, 170, 180));
    p.drawRect(0, size.height() / 2 + 80, 40, 50); // USB

    p.setPen(Silk);
    QFont font = p.font();
    font.setPixelSize(18);
    font.setBold(true);
    p.setFont(font);
    // Up the left strip, below the MCU and clear of the sockets.
    p.save();
    p.translate(60, size.height() - 24);
    // After the turn, local x runs up the board and local y runs right. The text box therefore
    // covers x 60 to 100, right of the USB socket, and rises from height - 24 to height / 2 + 56,
    // 6 pixels short of the MCU's lower edge.
    p.rotate(-90);
    p.drawText(QRect(0, 0, size.height() / 2 - 80, 40), Qt::AlignLeft | Qt::AlignVCenter, name);
    // Drops the shift and rotation, because the places below are in plain image coordinates.
    p.restore();

    font.setPixelSize(16);
    p.setFont(font);
    // The shorter of the count and the list sets the limit. Numbering starts at 0, so 16 positions
    // with enough places end at POS 15.
    for (int k = 0; k < positions && k < places.size(); ++k) {
        const QRect place = places.at(k);
        p.setPen(QPen(Copper, 2, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(place.adjusted(1, 1, -1, -1), 6, 6);
        p.setPen(QPen(Copper, 2));
        p.setBrush(QColor(40, 40, 40));
        // The socket has a fixed size and is centred in its place. With the label below, the
        // drawing reaches about 38 pixels under the centre, so a lower place would let the text
        // cross its dashed outline.
        const QRect socket(place.center().x() - 50, place.center().y() - 11, 100, 22);
        p.drawRect(socket);
        p.setPen(Silk);
        p.drawText(QRect(place.left(), socket.bottom() + 6, place.width(), 22), Qt::AlignCenter,
                   QStringLiteral("POS %1").arg(k));
    }
    return image;
}

// A daughter board: the chip, its inductors and the LED connector.
QImage daughterBoard(const QSize &size, const QString &chip, const QString &note, const QColor &colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    drawPcb(p, image.rect(), colour);

    const int w = size.width();
    const int h = size.height();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(25, 25, 25));
    // Both sides come from the width, which keeps the chip square whatever the board's
    // proportions. A 690 x 604 image gives a 172-pixel square at (259, 216).
    const QRect chipRect(w / 2 - w / 8, h / 2 - w / 8, w / 4, w / 4);
    p.drawRect(chipRect);
    p.setBrush(QColor(80, 80, 85));
    for (int i = 0; i < 2; ++i)
        p.drawRoundedRect(QRect(w / 12 + i * (w * 2 / 3), h / 6, w / 6, w / 6), 8, 8);
    p.setBrush(QColor(240, 240, 240));
    p.drawRect(QRect(w / 3, h - h / 8, w / 3, h / 14)); // connector

    QFont font = p.font();
    font.setBold(true);
    // Text scales with the board but never drops below 16 pixels; a width of 690 gives 31.
    font.setPixelSize(qMax(16, w / 22));
    p.setFont(font);
    p.setPen(Silk);
    p.drawText(QRect(0, 10, w, h / 8), Qt::AlignCenter, chip);
    font.setPixelSize(qMax(12, w / 34));
    p.setFont(font);
    p.drawText(QRect(0, h / 8, w, h / 10), Qt::AlignCenter, note);
    p.setPen(Copper);
    // Marks the chip with the last five characters of the name's first word: "KXL40561 SEPIC"
    // gives "40561" and "KXL40531LC" gives "531LC".
    p.drawText(chipRect, Qt::AlignCenter, chip.section(QLatin1Char(' '), 0, 0).right(5));
    return image;
}

// The format is given explicitly, so the spelling of the file's extension plays no part in the
// encoding. False means the image could not be written.
bool save(const QImage &image, const QString &dir, const QString &file)
{
    return image.save(dir + QLatin1Char('/') + file, "PNG");
}

} // namespace

int main(int argc, char **argv)
{
    // Must exist before any text is painted, as Qt's fonts depend on it. It also removes Qt's own
    // options from argc and argv, so the check below counts only what remains.
    QGuiApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString dir = QString::fromLocal8Bit(argv[1]);
    // Creates missing parent directories too. The result is not checked here: if the directory
    // can't be made, the saves fail and the exit code becomes 1.
    QDir().mkpath(dir);

    bool ok = save(mainBoard(QSize(936, BoardPicture::KeystoneHeight), QStringLiteral("Keystone EVK"), BoardPicture::keystonePlaces(), 16),
                   dir, QStringLiteral("KeystoneBoard.PNG"));
    // &= does not short-circuit, so the remaining pictures are still drawn and saved after a
    // failure.
    ok &= save(mainBoard(QSize(935, BoardPicture::LumatrixHeight), QStringLiteral("Lumatrix EVK"),
                         BoardPicture::lumatrixPlaces(), 10), dir,
               QStringLiteral("Lumatrix.PNG"));

    struct Board
    {
        const char *file;
        const char *chip;
        const char *note;
        // Size at which the picture is shown, half the size of the image drawn for it.
        QSize label;
        QColor colour;
    };
    // The fill colour tells the converter types apart; the SEPIC and dummy boards get their own
    // colours in the table.
    const QColor boost(24, 70, 120);
    const QColor buck(110, 40, 40);
    const QColor buckBoost(90, 60, 110);
    const Board boards[] = {
        { "DB_KXL40516.png", "KXL40516", "boost", { 345, 302 }, boost },
        { "DB_KXL40516_CSTSSOP.png", "KXL40516", "boost, CSTSSOP", { 345, 302 }, boost },
        { "DB_KXL40516_TSSOP.png", "KXL40516", "boost, TSSOP", { 345, 302 }, boost },
        { "DB_KXL40517.png", "KXL40517", "three-phase boost", { 345, 302 }, boost },
        { "DB_KXL40589.PNG", "KXL40589", "booster-buck", { 345, 328 }, buckBoost },
        { "DB_KXL40531LC.PNG", "KXL40531LC", "buck", { 380, 318 }, buck },
        { "DB_KXL40531.png", "KXL40531", "buck", { 340, 258 }, buck },
        { "DB_KXL40519.png", "KXL40519", "one-channel buck", { 340, 258 }, buck },
        { "DB_KXL40552.PNG", "KXL40552", "buck", { 340, 258 }, buck },
        { "DB_KXL40537.PNG", "KXL40537", "buck-boost", { 340, 258 }, buckBoost },
        { "DB_KXL40573LC.PNG", "KXL40573LC", "three-channel buck", { 340, 404 }, buck },
        { "DB_KXL40573.PNG", "KXL40573", "three-channel buck", { 340, 404 }, buck },
        { "DB_KXL40573_V1.1.PNG", "KXL40573", "three-channel buck v1.1", { 340, 404 }, buck },
        { "DB_KXL40568.PNG", "KXL40568", "two-channel buck", { 340, 258 }, buck },
        { "DB_KXL40574_v1.0.png", "KXL40574", "three-channel buck v1.0", { 345, 415 }, buck },
        { "DB_KXL40574_v1.1.png", "KXL40574", "three-channel buck v1.1", { 345, 415 }, buck },
        { "DB_KXL40561.PNG", "KXL40561", "two-phase booster", { 345, 302 }, boost },
        { "DB_KXL40561_SEPIC.PNG", "KXL40561 SEPIC", "SEPIC booster", { 345, 302 }, QColor(20, 100, 110) },
        { "DB_DUMMY_BOOST.PNG", "DUMMY", "boost (no chip)", { 345, 302 }, QColor(70, 70, 70) },
    };
    for (const Board &board : boards) {
        // Twice the label size: the label scales the picture down.
        ok &= save(daughterBoard(board.label * 2, QLatin1String(board.chip), QLatin1String(board.note), board.colour),
                   dir, QLatin1String(board.file));
    }
    return ok ? 0 : 1;
}
