#pragma once

#include <optional>

// The coil current of a buck channel that switches off at its peak and
// then falls for its off-time, pure. The coil current cannot turn below
// zero: when the fall the off-time would give reaches the peak, the current
// stops at zero and the swing, valley to peak, is the peak itself. The
// figures a page shows (its ripple and its average beside its peak) and the
// wave it draws all come from here, so that they agree.
//
// A time, period or mean that is not finite (an LED voltage so small that
// the fall never ends) or a time not above zero is no result: none.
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

// Whether a time (us) is one: finite and above zero.
bool isTime(double time);

// Whether an estimate written for a coil current that never stops holds
// for a current of this mean and valley (any one unit): the mean above zero
// and the valley not below zero. A buck's or a booster phase's losses are
// estimated only where it does; a mean or valley that is not a number
// gives no.
bool neverStops(double mean, double valley);

// Whether a switching stage runs at a duty (the share of a period its
// switch is on): a number strictly between 0 and 1. A booster whose output
// is not above its input less the drops has none, and no estimate of its
// losses holds.
bool isDuty(double duty);

// A loss estimate (any unit) as a figure: the estimate, or NaN where it is
// below zero, which no part can lose (a part given below zero gives one).
double loss(double estimate);

struct Times
{
    double onTime = 0;   // us: the rise from the valley to the peak
    double fallTime = 0; // us: the fall from the peak to the valley
};

// How long the swing takes in a coil (uH) between an input and an LED
// voltage (V): it rises at the input less the LED voltage and falls at the
// LED voltage. None without a working point: no coil, no LED voltage, an
// input voltage not above the LED voltage, an input that is not a number,
// or a time that is no time (isTime).
std::optional<Times> times(const Swing &swing, double inductance, double inputVoltage, double ledVoltage);

// The mean coil current (mA) over one period of the on-time and the
// off-time (us), as the wave is drawn: mid-way between valley and peak
// while the current stays above zero; otherwise the triangle of the rise
// and the fall (Times) over the period, the current resting at zero for the
// rest of the off-time. None when the off-time, the period or a time of the
// triangle is no time.
std::optional<double> mean(const Swing &swing, const Times &times, double offTime);

} // namespace CoilSwing
