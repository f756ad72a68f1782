#pragma once

#include <QVector>
#include <optional>
#include <utility>

// Coil current of a switching converter over two periods, as points for a
// current graph: time in us, current in mA. Every wave has the same number
// of points; the points a shape does not use stay at (0, 0) and are not
// drawn (a graph sorts its points by time, so a spare (0, 0) would pull the
// start of the curve to zero).
struct CurrentWave
{
    static constexpr int pointCount = 9;

    QVector<double> time = QVector<double>(pointCount, 0.0);
    QVector<double> current = QVector<double>(pointCount, 0.0);
    double period = 0; // us; the time axis spans 0 to 2.2 periods
    // Current axis range (mA) when the chip gives one; otherwise unchanged.
    std::optional<std::pair<double, double>> currentRange;
    // Indexes of the points the shape uses, in time order; empty (a wave
    // filled by hand) draws all points.
    QVector<int> shape;

    // The points of the shape alone, ready for a graph.
    QVector<double> shapeTime() const;
    QVector<double> shapeCurrent() const;

    double timeSpan() const { return 2.2 * period; }

    // A flat line at 0 over one period (channel off).
    static CurrentWave flat(double period);
    // The current never reaches zero: valleys at 0, T and 2T, peaks at
    // ton and T + ton.
    static CurrentWave continuous(double onTime, double offTime, double valley, double peak);
    // The current falls to zero within each period after fallTime.
    static CurrentWave discontinuous(double onTime, double offTime, double fallTime, double peak);
    // A channel that regulates its peak with a constant off-time, the
    // currents (mA) read as whole numbers as the chip counts them: between
    // the valley (average less half the ripple, halved as integers) and the
    // peak while the peak is above the ripple (or always, for a channel that
    // may run below zero), otherwise down to zero within the time the coil
    // (uH) needs at the LED voltage.
    static CurrentWave peakRegulated(double onTime, double offTime, double peak, double ripple, double average,
                                     double inductance, double vled, bool alwaysContinuous = false);
    // A current (mA) as peakRegulated draws it: in whole mA.
    static double wholeMilliamps(double current);
    // Whether peakRegulated draws the current stopping at zero: its peak
    // not above its ripple, both in whole mA (never for a channel that may
    // run below zero).
    static bool peakRegulatedStops(double peak, double ripple, bool alwaysContinuous = false);
};
