/*
 * Works out a buck channel's coil current from plain numbers, with no access to registers or
 * widgets. The dial code and range give an average current, and the ripple table gives an off-time
 * constant. From these, the coil and the two voltages, compute derives the swing, the times and
 * the wave, then fits the plot axis to that wave. Input without a usable answer comes back as an
 * empty optional.
 */
#include "chips/l573/L573Model.h"

#include "chips/common/CoilSwing.h"
#include "chips/common/CurrentGraph.h"

#include <cmath>

namespace L573Model {

std::optional<double> currentForCode(int range, int code)
{
    // mA per code: 5/12 mA in range 0, doubling with each range.
    static constexpr double steps[RangeCount] = { 5.0 / 12, 10.0 / 12, 20.0 / 12, 40.0 / 12, 80.0 / 12 };
    if (range < 0 || range >= RangeCount)
        return std::nullopt;
    // The code itself is not range-checked. Code 120 in range 1 gives 120 * 10 / 12 = 100 mA.
    return code * steps[range];
}

const QList<double> &rippleTable()
{
    // The position is the ripple code, so the length must stay equal to RippleSteps: the panel
    // indexes up to RippleSteps - 1.
    static const QList<double> table = {
        3.1,  3.2,  3.4,  3.5,  3.7,  3.9,  4.0,  4.2,  4.4,  4.6,  4.8,  5.0,  5.2,  5.5,  5.7,  5.9,  6.2,
        6.5,  6.8,  7.1,  7.4,  7.7,  8.1,  8.4,  8.8,  9.2,  9.6,  10.0, 10.4, 10.9, 11.4, 11.9, 12.4, 13.0,
        13.5, 14.1, 14.8, 15.4, 16.1, 16.8, 17.6, 18.3, 19.2, 20.0, 20.9, 21.8, 22.8, 23.8, 24.8, 25.9, 27.1,
        28.3, 29.5, 30.8, 32.2, 33.6, 35.1, 36.7, 38.3, 40.0, 41.8, 43.6, 45.6, 47.6, 49.7, 51.9,
    };
    return table;
}

std::optional<double> currentAxisEnd(int range, int inductance)
{
    static constexpr int headroom[RangeCount] = { 200, 350, 600, 1100, 2100 };
    if (range < 0 || range >= RangeCount || inductance <= 0)
        return std::nullopt;
    // Integer division: 300 uH in range 0 gives 133 + 200 = 333 mA.
    return double(40000 / inductance + headroom[range]);
}

std::optional<Result> compute(const Inputs &in)
{
    const double coil = in.inductance;
    const bool finite = std::isfinite(in.rippleConstant) && std::isfinite(in.averageCurrent)
                        && std::isfinite(in.inputVoltage) && std::isfinite(in.ledVoltage);
    // NaN passes each of these comparisons, hence the separate finite test.
    if (!finite || in.averageCurrent <= 0 || coil <= 0 || in.rippleConstant <= 0 || in.ledVoltage <= 0
        || in.inputVoltage <= in.ledVoltage)
        return std::nullopt;
    // us x V over uH is amperes, so 1000 makes it mA: 5 / 100 * 1000 = 50 mA.
    const double fall = in.rippleConstant / coil * 1000;
    const std::optional<CoilSwing::Swing> swing = CoilSwing::atPeak(in.averageCurrent + fall * 0.5, fall);
    const std::optional<CoilSwing::Times> times =
        swing ? CoilSwing::times(*swing, coil, in.inputVoltage, in.ledVoltage) : std::nullopt;
    if (!times)
        return std::nullopt;
    Result r;
    r.peak = swing->peak;
    r.continuous = swing->continuous;
    r.ripple = swing->ripple;
    r.offTime = in.rippleConstant / in.ledVoltage;
    if (!CoilSwing::isTime(r.offTime))
        return std::nullopt;
    r.onTime = times->onTime;
    if (r.continuous) {
        r.wave = CurrentWave::continuous(r.onTime, r.offTime, r.peak - r.ripple, r.peak);
    } else {
        // offTime keeps the full constant over VLED even when the wave restarts after tfall.
        const double tfall = times->fallTime;
        r.wave = in.zeroCurrentDetectionOff ? CurrentWave::discontinuous(r.onTime, r.offTime, tfall, r.peak)
                                            : CurrentWave::continuous(r.onTime, tfall, 0, r.peak);
    }
    // The switching period is the wave's: with zero-current detection the
    // next on-time starts as the current reaches zero.
    r.frequency = 1000 / r.wave.period;
    if (!CoilSwing::isTime(r.wave.period) || !std::isfinite(r.frequency) || r.frequency <= 0)
        return std::nullopt;
    // A range of -1 only drops the preferred axis; the working point still stands.
    const std::optional<double> end = currentAxisEnd(in.range, in.inductance);
    r.wave.currentRange =
        CurrentGraph::fittedRange(r.wave, end ? std::make_optional(std::make_pair(0.0, *end)) : std::nullopt);
    return r;
}

} // namespace L573Model
