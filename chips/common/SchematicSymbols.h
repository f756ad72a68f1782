#pragma once

#include <QColor>
#include <QPointF>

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
// LED pointing down (current flows from top to bottom) centred at c.
void led(QPainter &p, QPointF c);

} // namespace SchematicSymbols
