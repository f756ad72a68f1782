#include "chips/l589/L589Losses.h"

#include "chips/common/CoilSwing.h"

#include <cmath>
#include <limits>

namespace L589Losses {

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// a / b, NaN for a divisor of 0 or anything not finite.
double over(double a, double b)
{
    if (b == 0.0 || !std::isfinite(a) || !std::isfinite(b))
        return NaN;
    return a / b;
}

} // namespace

BuckResult buck(double boostVolts, const std::array<BuckChannel, 2> &channels)
{
    BuckResult result {};
    double losses = 0.0, output = 0.0;
    bool running = false;
    for (size_t n = 0; n < 2; ++n) {
        const BuckChannel &c = channels[n];
        if (!c.on) {
            result.channel[n] = { NaN, NaN, NaN, NaN, NaN, NaN };
            continue;
        }
        running = true;
        const double f = c.kiloHertz;
        const double duty = over(c.ledVolts, boostVolts);
        const double on = over(duty * 1000.0, f);
        const double off = over(1000.0 * (1.0 - duty), f);
        const double ripple = over(c.ledVolts * off, c.microHenry);
        const double peak = c.amperes + ripple / 2.0;
        const double valley = c.amperes - ripple / 2.0;
        BuckLosses &l = result.channel[n];
        l.outputWatts = c.ledVolts * c.amperes;
        output += l.outputWatts;
        // The estimate holds for a coil current that never stops; where the
        // valley would fall below zero the current stops for part of the
        // period, which it does not describe. An LED voltage at or above the
        // booster's leaves no on- and off-time: no estimate either.
        if (!CoilSwing::neverStops(c.amperes, valley) || !(on > 0.0 && off > 0.0)) {
            l.top = l.bottom = l.switching = l.inductor = l.total = NaN;
            losses = NaN;
            continue;
        }
        const double squares = 12.0 * c.amperes * c.amperes + ripple * ripple;
        l.top = squares * c.topOhm * on * f / 12.0 / 1000.0;
        l.bottom = squares * double(buckBottomResistance) / 12.0 * off * f / 1000.0;
        l.switching = (valley * buckValleySwitchTime + peak * buckPeakSwitchTime) * (boostVolts * 0.5) * f / 1e6;
        const double valleyTerm = valley * f * boostVolts * buckValleyTermTime / 1e6;
        l.inductor = squares * c.coilOhm / 12.0;
        l.total = l.top + l.bottom + l.switching + valleyTerm + l.inductor;
        losses = l.total + losses;
    }
    result.total = running ? losses : NaN;
    result.efficiency = running ? over(output, losses + output) * 100.0 : NaN;
    return result;
}

BoostResult boost(double boostVolts, double batteryVolts, double outputWatts, double kiloHertz, double driveVolts,
                  const std::array<BoostPhase, 2> &phases)
{
    BoostResult result {};
    result.phase.fill({ NaN, NaN, NaN, NaN, NaN });
    result.total = result.efficiency = NaN;
    if (!phases[0].on && !phases[1].on)
        return result;
    const double duty = over(boostVolts - batteryVolts, boostVolts);
    // A booster whose output is not above its battery has no on-time to
    // estimate from.
    if (!CoilSwing::isDuty(duty))
        return result;
    std::array<double, 2> slope {}, ripple {}, gain {};
    for (size_t n = 0; n < 2; ++n) {
        slope[n] = over(duty * phases[n].slope, kiloHertz);
        ripple[n] = over(over(batteryVolts * duty, kiloHertz), phases[n].microHenry) * 1000.0;
        gain[n] = phases[n].divider * phases[n].senseMilliOhm / 1000.0;
    }
    // The common control level at which the phases that run together
    // deliver the output current (summed from the second phase down, the
    // order the balance is written in).
    double terms = 0.0, weights = 0.0;
    for (size_t n = 2; n-- > 0;) {
        if (!phases[n].on)
            continue;
        terms += ((slope[n] + boostSlopeOffset) / gain[n] + ripple[n] / 2.0) * (duty - 1.0);
        weights += over(duty - 1.0, gain[n]);
    }
    const double level = over(terms - over(outputWatts, boostVolts), weights);
    // The balance holds for coil currents that never stop: where a phase
    // that runs would have a valley below zero, or an average not above
    // zero, the level it gives the phases is not theirs, and no phase has an
    // estimate.
    std::array<double, 2> currents {};
    for (size_t n = 0; n < 2; ++n) {
        currents[n] = over(level - slope[n] - boostSlopeOffset, gain[n]) - ripple[n] / 2.0;
        if (phases[n].on && !CoilSwing::neverStops(currents[n], currents[n] - ripple[n] / 2.0))
            return result;
    }
    // A loss below zero is none the booster can have (a part typed below
    // zero gives one): it has no figure.
    double losses = 0.0;
    for (size_t n = 0; n < 2; ++n) {
        const BoostPhase &p = phases[n];
        if (!p.on)
            continue;
        const double current = currents[n];
        const double squares = 12.0 * current * current + ripple[n] * ripple[n];
        const double gateCurrent = over(driveVolts, p.gateOhm + p.driverOhm);
        BoostLosses &l = result.phase[n];
        l.sense = CoilSwing::loss(current * p.senseMilliOhm * duty * current / 1000.0);
        l.inductor = CoilSwing::loss(squares * p.coilMilliOhm / 12000.0);
        l.diode = CoilSwing::loss(p.diodeVolts * current * (1.0 - duty));
        const double switching = kiloHertz * current * (boostVolts * 0.5) * (p.gateSourceNc + p.gateDrainNc);
        l.mosfet = CoilSwing::loss(p.onMilliOhm * duty * squares / 12.0 / 1000.0 + over(switching, gateCurrent) / 1e6
                                   + p.gateTotalNc * kiloHertz * driveVolts / 1e6);
        l.total = l.sense + l.inductor + l.diode + l.mosfet;
        losses = l.total + losses;
    }
    result.total = losses;
    result.efficiency = over(outputWatts, losses + outputWatts) * 100.0;
    return result;
}

} // namespace L589Losses
