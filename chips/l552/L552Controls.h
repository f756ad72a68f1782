#pragma once

#include <QString>
#include <array>
#include <optional>

// What the peak, ripple and range controls of the KXL40552 "Application"
// page stand for: the peak current of a threshold code in a current range,
// and the off-time constant of a TOFF code. Pure calculation.
class L552Controls
{
public:
    static constexpr double rippleStepRatio = 0.9284; // between neighbouring TOFF codes
    static constexpr double peakStep = 0.401331;      // mA per threshold step in range 0
    static constexpr std::array<double, 5> peakOffset{29.297, 58.594, 117.19, 234.38, 468.75}; // mA at threshold 0

    static constexpr unsigned thresholdMax = 511; // BUCKx_VTHR, 9 bits
    static constexpr unsigned rangeMax = 4;       // the five current ranges
    static constexpr int offCodeMax = 31;         // BUCKx_TOFF, 5 bits

    // Peak current in mA; none for a range above 4 (the chip defines none).
    static std::optional<double> peakCurrent(unsigned threshold, unsigned range);

    // Off-time constant in us x V of a TOFF code: 50 at code 0 down to
    // 5.00 at code 31.
    static double offConstant(int code);
    static QString offConstantText(int code);
};
