#include "chips/common/CoilSwing.h"

#include <cmath>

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

std::optional<Times> times(const Swing &swing, double inductance, double inputVoltage, double ledVoltage)
{
    if (!std::isfinite(inductance) || !std::isfinite(inputVoltage) || !std::isfinite(ledVoltage) || inductance <= 0
        || ledVoltage <= 0 || inputVoltage <= ledVoltage)
        return std::nullopt;
    Times t;
    t.onTime = inductance * swing.ripple / 1000 / (inputVoltage - ledVoltage);
    t.fallTime = inductance * swing.ripple / 1000 / ledVoltage;
    return t;
}

} // namespace CoilSwing
