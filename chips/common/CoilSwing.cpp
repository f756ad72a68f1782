#include "chips/common/CoilSwing.h"

#include <cmath>
#include <limits>

namespace CoilSwing {

std::optional<Swing> atPeak(double peak, double fall)
{
    if (!std::isfinite(peak) || !std::isfinite(fall) || peak <= 0 || fall <= 0)
        return std::nullopt;
    Swing swing;
    swing.peak = peak;
    swing.continuous = fall < peak;
    swing.ripple = swing.continuous ? fall : peak;
    return swing;
}

bool isTime(double time)
{
    return std::isfinite(time) && time > 0;
}

bool neverStops(double mean, double valley)
{
    return mean > 0 && valley >= 0;
}

bool isDuty(double duty)
{
    return duty > 0 && duty < 1;
}

double loss(double estimate)
{
    return estimate < 0 ? std::numeric_limits<double>::quiet_NaN() : estimate;
}

std::optional<Times> times(const Swing &swing, double inductance, double inputVoltage, double ledVoltage)
{
    if (!std::isfinite(inductance) || !std::isfinite(inputVoltage) || !std::isfinite(ledVoltage) || inductance <= 0
        || ledVoltage <= 0 || inputVoltage <= ledVoltage)
        return std::nullopt;
    Times t;
    t.onTime = inductance * swing.ripple / 1000 / (inputVoltage - ledVoltage);
    t.fallTime = inductance * swing.ripple / 1000 / ledVoltage;
    // A denormal LED voltage gives a fall that never ends; a tiny coil or
    // swing one that takes no time at all.
    if (!isTime(t.onTime) || !isTime(t.fallTime))
        return std::nullopt;
    return t;
}

std::optional<double> mean(const Swing &swing, const Times &times, double offTime)
{
    const double period = times.onTime + offTime;
    if (!isTime(times.onTime) || !isTime(offTime) || !isTime(period))
        return std::nullopt;
    if (swing.continuous)
        return swing.peak - 0.5 * swing.ripple;
    if (!isTime(times.fallTime))
        return std::nullopt;
    // A current that stops at zero ends its fall within the off-time; the
    // rounding of the two quotients may put it a hair past.
    const double fall = std::fmin(times.fallTime, offTime);
    const double average = 0.5 * swing.peak * (times.onTime + fall) / period;
    if (!std::isfinite(average))
        return std::nullopt;
    return average;
}

} // namespace CoilSwing
