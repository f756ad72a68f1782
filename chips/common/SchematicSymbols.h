#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPair>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <functional>
#include <initializer_list>

class QPainter;

// Circuit symbols for the schematics the chip pages draw behind their
// widgets. Each symbol uses the painter's current pen for its wires and
// leaves the painter as it found it.
namespace SchematicSymbols {

inline const QColor wire(40, 40, 40);
inline const QColor part(20, 60, 140);

void ground(QPainter &p, QPointF at);
// A filled junction dot.
void dot(QPainter &p, QPointF at);
// Horizontal coil of four turns from its left end.
void coil(QPainter &p, QPointF left, double length);
// Vertical capacitor and resistor between top and bottom.
void capacitor(QPainter &p, QPointF top, QPointF bottom);
void resistor(QPainter &p, QPointF top, QPointF bottom);
// Diode with its cathode at the top; `half` is half the body's height.
void diode(QPainter &p, QPointF top, QPointF bottom, double half = 7);
// A diode from left to right (cathode on the right) centred at c.
void diodeRight(QPainter &p, QPointF c);
// A switch transistor as a labelled box between its drain (top) and source.
void transistor(QPainter &p, QRectF box, const QString &name);
// A wire through the points, in order.
void line(QPainter &p, std::initializer_list<QPointF> points);
// LED pointing down (current flows from top to bottom) centred at c.
void led(QPainter &p, QPointF c);

// The schematics' lettering: DejaVu Sans at a pixel size.
QFont font(int pixelSize, bool bold = false);
// Words on their base line at `at`, in the colour given.
void text(QPainter &p, QPointF at, const QString &words, int pixelSize, bool bold = false,
          const QColor &colour = part);

// The main() of an image generator: "<program> <output directory>". Makes
// the GUI application the painting needs, then saves each image drawn under
// its file name in the directory. 0 when all were saved, 1 when one was
// not, 2 without a directory.
int generateImages(int argc, char **argv, const std::function<QList<QPair<QString, QImage>>()> &draw);

// The image as it is best stored: a picture without a single translucent
// pixel loses its alpha channel, so that the program loads it straight into
// the screen's opaque format rather than converting every pixel on each
// first show; a picture with translucent pixels is kept as it is.
QImage storable(const QImage &image);

} // namespace SchematicSymbols
