#pragma once

#include <QString>

// How the chip applets show a computed figure. A figure that cannot be
// computed (a zero divisor, an input that is not a number, a value outside
// the range its field shows) is a dash, never "inf" or "nan"; whoever shows
// it writes no variable from it and clears its plot.
namespace FigureText {

// The text of a figure that cannot be computed; a bound edit shows it in
// its no-figure style.
QString noValue();

// Fixed-point with the given decimals; a dash when not finite.
QString fixed(double value, int decimals);
// The same followed by the unit ("2.8 V"); a dash alone when not finite.
QString fixed(double value, int decimals, QLatin1StringView unit);
// Fixed-point within low to high, a dash outside and when not finite.
QString bounded(double value, int decimals, double low, double high);

// The most characters of a worked-out figure of one unit and more: what a
// loss read-out of the booster pages shows whole (64 pixels inside, some 8
// digits of a desktop font). No figure a board's converter gives comes near
// it; one past it (from a power typed far beyond any board's) would show
// cut by its field, reading as another figure.
constexpr int MaxFigureLength = 8;

// A worked-out figure: fixed-point with the given decimals, but a value
// that is not 0 and below one unit of the last decimal (which would show
// as 0, or rounded up to that unit) shows its first two significant digits
// ("0.56", "0.0040"). A dash when not finite, and for a figure longer than
// MaxFigureLength: its field would show it cut, as if it were another.
QString figure(double value, int decimals);
// The same, but a value of one unit of the last decimal and more is cut
// toward zero there, as a whole-number field shows its value ("1468.5" at
// no decimals shows "1468").
QString cutFigure(double value, int decimals);

// The figures a total or an efficiency is worked out from, as their fields
// show them. A total is shown only where every part it adds up is shown: a
// part that shows "-" (no figure, or one too long for its field) leaves the
// total "-", whatever number it came to, and so the efficiency worked out
// from that total. A part that is not added up (the figures of a phase or a
// channel switched off) is shown but not counted. A total that is itself a
// part of a larger one is handed on as its text.
class Parts
{
public:
    // The text of a part (figure()), remembered for the totals.
    QString part(double value, int decimals, bool counted = true);
    // A part shown as this text (a total of other parts).
    QString part(const QString &text, bool counted = true);
    // figure(value, decimals), or "-" unless every counted part shows a
    // figure.
    QString total(double value, int decimals) const;
    // The total's own text (one bounded to its range), or "-" unless every
    // counted part shows a figure.
    QString total(const QString &text) const;
    bool allShown() const { return shown; }

private:
    bool shown = true;
};

} // namespace FigureText
