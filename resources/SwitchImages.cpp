// Draws the switch, button and LED images that the switch controls show and
// writes them as PNG files into the folder given as the only argument
// (sub-folders "switches" and "leds"). Run at build time; the files are
// compiled into lumatrix_resources.
//
// Selector images: state N is selected by a band of the image (see the model
// table in controls/MySwitch.cpp); each image puts its knob inside the band
// that selects it, so what the user sees is what a click there picks.

#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextStream>

#include <functional>

namespace {

const QColor plate(0xd8, 0xd8, 0xd8);
const QColor edge(0x60, 0x60, 0x60);
const QColor track(0x40, 0x40, 0x40);
const QColor knob(0xe0, 0x40, 0x20);       // the selected position, drawn crisp
const QColor mark(0x90, 0x90, 0x90);
const QColor lit(0x20, 0xb0, 0x30);

bool save(const QString &folder, const QString &name, const QSize &size,
          const std::function<void(QPainter &)> &draw)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        draw(painter);
    }
    const QString path = folder + u'/' + name + QLatin1String(".png");
    if (!image.save(path, "PNG")) {
        QTextStream(stderr) << "cannot write " << path << '\n';
        return false;
    }
    return true;
}

void drawPlate(QPainter &p, const QRectF &r, qreal radius = 3)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(edge, 1));
    p.setBrush(plate);
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

// Knob without antialiasing, so its colour is exact on every pixel.
void drawKnob(QPainter &p, const QRect &r)
{
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(r, knob);
}

// Vertical slide selector of 32 x 32 pixels: one knob rectangle per band.
// bands: y ranges (inclusive) from the top; selected: index into bands.
void drawSlideSelector(QPainter &p, const QList<QPair<int, int>> &bands, int selected)
{
    drawPlate(p, QRectF(0, 0, 32, 32));
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(QRect(13, 2, 6, 28), track);
    for (int i = 0; i < bands.size(); ++i) {
        const int centre = (bands.at(i).first + bands.at(i).second) / 2;
        p.fillRect(QRect(3, centre - 1, 5, 3), i == selected ? lit : mark);
        p.fillRect(QRect(24, centre - 1, 5, 3), i == selected ? lit : mark);
    }
    const auto &band = bands.at(selected);
    drawKnob(p, QRect(QPoint(10, band.first + 1), QPoint(21, band.second - 1)));
}

// Rotary selector of 50 x 50 pixels: the pointer runs from the hub to the
// selected position mark.
void drawRotarySelector(QPainter &p, const QList<QPoint> &marks, int selected)
{
    const QPointF hub(26, 25);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(edge, 1));
    p.setBrush(plate);
    p.drawEllipse(hub, 11, 11);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < marks.size(); ++i) {
        p.setBrush(i == selected ? lit : mark);
        p.drawEllipse(QPointF(marks.at(i)), 2.5, 2.5);
    }
    p.setPen(QPen(track, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(hub, QPointF(marks.at(selected)));
    drawKnob(p, QRect(marks.at(selected) - QPoint(3, 3), QSize(7, 7)));
}

void drawToggle(QPainter &p, bool on)
{
    drawPlate(p, QRectF(0, 6, 32, 18));
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(edge, 1));
    p.setBrush(QColor(0xa8, 0xa8, 0xa8));
    p.drawEllipse(QPointF(16, 17), 5, 5);
    const QPointF tip(on ? 26 : 6, 5);
    p.setPen(QPen(track, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(16, 17), tip);
    p.setPen(Qt::NoPen);
    p.setBrush(on ? lit : mark);
    p.drawEllipse(tip, 4, 4);
}

void drawSignal(QPainter &p, bool high)
{
    drawPlate(p, QRectF(0, 0, 20, 20), 2);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(high ? lit : track, 2));
    p.setBrush(Qt::NoBrush);
    if (high) {
        p.drawLine(QPointF(10, 4), QPointF(10, 16));   // "1"
        p.drawLine(QPointF(10, 4), QPointF(7, 7));
        p.drawLine(QPointF(7, 16), QPointF(13, 16));
    } else {
        p.drawEllipse(QRectF(6, 4, 8, 12));            // "0"
    }
}

void drawBuffer(QPainter &p, bool right)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath triangle;
    if (right) {
        triangle.moveTo(9, 7);
        triangle.lineTo(25, 16);
        triangle.lineTo(9, 25);
    } else {
        triangle.moveTo(23, 7);
        triangle.lineTo(7, 16);
        triangle.lineTo(23, 25);
    }
    triangle.closeSubpath();
    p.setPen(QPen(track, 2));
    p.drawLine(QPointF(1, 16), QPointF(right ? 9 : 7, 16));
    p.drawLine(QPointF(right ? 25 : 23, 16), QPointF(31, 16));
    p.setBrush(plate);
    p.drawPath(triangle);
}

void drawRound(QPainter &p, const QColor &centre, const QColor &rim)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    QRadialGradient gradient(QPointF(8, 8), 10);
    gradient.setColorAt(0, centre.lighter(150));
    gradient.setColorAt(0.6, centre);
    gradient.setColorAt(1, centre.darker(140));
    p.setPen(QPen(rim, 1.2));
    p.setBrush(gradient);
    p.drawEllipse(QRectF(1.5, 1.5, 17, 17));
}

void drawButton(QPainter &p, const QColor &face)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(edge, 1));
    p.setBrush(plate);
    p.drawRoundedRect(QRectF(0.5, 0.5, 19, 19), 3, 3);
    drawRound(p, face, track);
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        QTextStream(stderr) << "usage: lumatrix_switch_images <output folder>\n";
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    const QString switches = root + QLatin1String("/switches");
    const QString leds = root + QLatin1String("/leds");
    if (!QDir().mkpath(switches) || !QDir().mkpath(leds))
        return 1;

    // Bands of the selectors, in state order (last position first).
    const QList<QPair<int, int>> two = {{20, 31}, {0, 11}};
    const QList<QPair<int, int>> three = {{22, 31}, {11, 21}, {0, 9}};
    // Centres of the four rotary bands: (17,34)-(35,49), (0,25)-(16,44),
    // (0,5)-(16,24), (17,0)-(35,15).
    const QList<QPoint> four = {{26, 42}, {8, 35}, {8, 14}, {26, 7}};

    bool ok = true;
    const QSize s32(32, 32), s20(20, 20);
    ok &= save(switches, "img_sw_off", {32, 24}, [](QPainter &p) { drawToggle(p, false); });
    ok &= save(switches, "img_sw_on", {32, 24}, [](QPainter &p) { drawToggle(p, true); });
    ok &= save(switches, "img_sw1_2_on2", s32, [&](QPainter &p) { drawSlideSelector(p, two, 0); });
    ok &= save(switches, "img_sw1_2_on1", s32, [&](QPainter &p) { drawSlideSelector(p, two, 1); });
    ok &= save(switches, "img_sw1_3_on3", s32, [&](QPainter &p) { drawSlideSelector(p, three, 0); });
    ok &= save(switches, "img_sw1_3_on2", s32, [&](QPainter &p) { drawSlideSelector(p, three, 1); });
    ok &= save(switches, "img_sw1_3_on1", s32, [&](QPainter &p) { drawSlideSelector(p, three, 2); });
    for (int i = 0; i < 4; ++i) {
        ok &= save(switches, QStringLiteral("img_sw1_4_on%1").arg(4 - i), {50, 50},
                   [&](QPainter &p) { drawRotarySelector(p, four, i); });
    }
    ok &= save(switches, "img_signal_0", s20, [](QPainter &p) { drawSignal(p, false); });
    ok &= save(switches, "img_signal_1", s20, [](QPainter &p) { drawSignal(p, true); });
    ok &= save(switches, "img_buffer_left", s32, [](QPainter &p) { drawBuffer(p, false); });
    ok &= save(switches, "img_buffer_right", s32, [](QPainter &p) { drawBuffer(p, true); });
    ok &= save(switches, "img_btn_off", s20, [](QPainter &p) { drawButton(p, mark); });
    ok &= save(switches, "img_btn_on", s20, [](QPainter &p) { drawButton(p, lit); });
    ok &= save(switches, "img_btn_on_red", s20, [](QPainter &p) { drawButton(p, QColor(0xe0, 0x20, 0x20)); });
    ok &= save(leds, "img_led_gray", s20, [](QPainter &p) { drawRound(p, QColor(0x90, 0x90, 0x90), edge); });
    ok &= save(leds, "img_led_green", s20, [](QPainter &p) { drawRound(p, QColor(0x10, 0xc0, 0x20), edge); });
    ok &= save(leds, "img_led_red", s20, [](QPainter &p) { drawRound(p, QColor(0xe0, 0x10, 0x10), edge); });
    return ok ? 0 : 1;
}
