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
// widgets, the lettering, and the main() of the programs that draw pictures
// at build time (the pixel-bus pages' symbols too). Each symbol uses the
// painter's current pen for its wires and leaves the painter as it found it.
namespace SchematicSymbols {

inline const QColor wire(40, 40, 40);
inline const QColor part(20, 60, 140);

void ground(QPainter &p, QPointF at);
// A filled junction dot.
void dot(QPainter &p, QPointF at);
// Horizontal coil of four turns from its left end.
void coil(QPainter &p, QPointF left, double length);
// Vertical coil of four turns down from its top end.
void coilDown(QPainter &p, QPointF top, double length);
// A capacitor from left to right, 40 pixels long, centred at c.
void capacitorRight(QPainter &p, QPointF c);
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
// A switch between its drain (top) and source (bottom), gate from the left.
void mosfet(QPainter &p, QPointF top, QPointF bottom);
// A string of LEDs hanging from a wire at `top` of the column, 28 pixels
// apart and wired in series, to ground below the last.
void ledString(QPainter &p, double column, double top, int leds);

// A pin of a chip block at height y of its edge x: a small square on the
// edge and its name inside the block, in a box nameWidth wide beside the
// square (right-aligned along a right edge).
void pin(QPainter &p, double x, double y, const QString &name, bool rightEdge, double nameWidth = 90);

// One buck channel to the right of a chip's right edge: the supply input,
// the bootstrap capacitor, the switch node with its freewheeling diode, the
// coil, the output capacitor, the LED-voltage sense resistor and capacitor,
// and an LED string to ground. The pins VIN<n>, BST<n>, SW<n> and VLED<n>
// sit 50 and 25 pixels above the switch-node row, on it and 70 below it.
struct BuckChannel
{
    double chipRight;  // the chip's right edge
    double row;        // the switch node's and the coil's wire
    int number;        // n of the pin names
    QString supply;    // label of the supply input
    double bootstrapX; // bootstrap capacitor
    double diodeX;     // freewheeling diode
    double coilX;      // the coil's left end
    double coilLength;
    QString coilLabel; // written above the coil, when not empty
    double outputX;    // output capacitor
    double senseX;     // sense resistor and its capacitor
    double ledColumn;
    int leds;
};
void buckChannel(QPainter &p, const BuckChannel &channel);

// One booster phase: the coil from the battery rail, the switch node, the
// switch transistor with its sense resistor to ground, and the diode to the
// output rail.
struct BoostPhase
{
    double row;        // the coil's and the switch node's wire
    double coilX;      // the coil's left end
    double coilLength;
    double nodeX;      // switch node, with the transistor below it
    double switchTop;  // the transistor box's top
    double bendY;      // where the source wire turns towards the resistor
    double senseX;     // sense resistor, 60 pixels long from senseTop
    double senseTop;
    double groundY;
    double diodeX;     // the diode's centre
    double railX;      // the output rail
    QString name;      // the transistor's
};
void boostPhase(QPainter &p, const BoostPhase &phase);

// A SEPIC phase: the booster phase with, on its row between the switch node
// and the diode, the coupling capacitor and the node of the output coil,
// which hangs from the row to ground with its label beside it.
struct SepicCoupling
{
    double capacitorX; // the coupling capacitor's centre
    double coilX;      // the output coil's node
    double coilLength;
    QString label;
};
void sepicPhase(QPainter &p, const BoostPhase &phase, const SepicCoupling &coupling);

// A booster's battery: its capacitor to ground with the rail from its top
// along the upper phase's row to that coil, and a tap at tapX down to the
// lower phase's row and coil; "VBAT" at label.
struct BoostBattery
{
    double x;          // the battery capacitor, 40 pixels long from capTop
    double capTop;
    double upperRow;
    double upperCoilX;
    double tapX;
    double lowerRow;
    double lowerCoilX;
    QPointF label;
};
void boostBattery(QPainter &p, const BoostBattery &battery);

// A booster's output rail VBST at x: down from the upper phase's row to
// feedY and across to the chip at chipX, a junction where the lower phase's
// row meets it, and the output capacitor tapped off at tapRow, across to
// capX and down to its top capTop, 40 pixels long and grounded 10 below;
// "VBST" above the upper row.
struct BoostRail
{
    double x;
    double upperRow;
    double lowerRow;
    double feedY;
    double chipX;
    double tapRow;
    double capX;
    double capTop;
};
void boostRail(QPainter &p, const BoostRail &rail);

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
