#pragma once

#include <optional>

// The coil current of a buck channel that switches off at its peak and
// then falls for its off-time, pure. The coil current cannot turn below
// zero: when the fall the off-time would give reaches the peak, the current
// stops at zero and the swing, valley to peak, is the peak itself. The
// figures a page shows (its ripple beside its peak) and the wave it draws
// both come from here, so that they agree.
namespace CoilSwing {

struct Swing
{
    double peak = 0;   // mA
    double ripple = 0; // mA, valley to peak as the current runs
    // The current stays above zero (the whole fall fits below the peak).
    bool continuous = false;
};

// The swing of a peak and of the fall an off-time gives the coil (mA).
// None when either is not a number above zero.
std::optional<Swing> atPeak(double peak, double fall);

struct Times
{
    double onTime = 0;   // us: the rise from the valley to the peak
    double fallTime = 0; // us: the fall from the peak to the valley
};

// How long the swing takes in a coil (uH) between an input and an LED
// voltage (V): it rises at the input less the LED voltage and falls at the
// LED voltage. None without a working point: no coil, no LED voltage, an
// input voltage not above the LED voltage, or an input that is not a number.
std::optional<Times> times(const Swing &swing, double inductance, double inputVoltage, double ledVoltage);

} // namespace CoilSwing
