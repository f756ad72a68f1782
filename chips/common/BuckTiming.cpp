/*
 * Derives a channel's off-time, on-time and switching frequency, and adjusts the ripple current
 * and the boost voltage when values they depend on change. compute works out both times and passes
 * them to fromTimes, which alone decides whether the result is valid, so a division by zero on the
 * way needs no test of its own.
 */
#include "chips/common/BuckTiming.h"

#include "chips/common/FigureText.h"

#include <cmath>

namespace {

// QVariant::toUInt of a double variable rounds to the nearest whole number.
unsigned wholeMilliamps(double v)
{
    if (!std::isfinite(v) || v <= 0)
        return 0;
    // The cap comes before the conversion, because a larger number would wrap to a small one in 32
    // bits.
    return unsigned(std::llround(std::fmin(v, 4294967295.0)));
}

} // namespace

QString BuckTiming::Result::frequencyText() const
{
    return valid ? FigureText::fixed(frequency, 1) : FigureText::noValue();
}

double BuckTiming::offTime(double offConstant, double vled)
{
    return offConstant / vled;
}

double BuckTiming::rampCurrent(int mode, double ipeak, double iripple)
{
    if (mode == SyncRev)
        return iripple;
    // With a peak of 350.4 and a ripple of 350.2 mA both round to 350, so the peak is returned.
    return wholeMilliamps(ipeak) > wholeMilliamps(iripple) ? iripple : ipeak;
}

double BuckTiming::onTime(double inductance, double current, double vboost, double vled)
{
    // uH times A over V gives us: 47 uH, 500 mA and 47 V across the coil take 0.5 us.
    return (inductance * current / 1000.0) / (vboost - vled);
}

BuckTiming::Result BuckTiming::compute(const Inputs &in)
{
    const double off = offTime(in.offConstant, in.vled);
    const double on = onTime(in.inductance, rampCurrent(in.mode, in.ipeak, in.iripple),
                             in.vboost, in.vled);
    return fromTimes(in, off, on);
}

BuckTiming::Result BuckTiming::fromTimes(const Inputs &in, double offTimeUs, double onTimeUs)
{
    Result r;
    r.offTime = offTimeUs;
    r.onTime = onTimeUs;
    const double period = offTimeUs + onTimeUs;
    // Finite times are not enough: with VBOOST below VLED the on-time is negative, yet a longer
    // off-time could still make the period positive.
    const bool inputsSound = in.vled > 0 && in.inductance > 0 && in.vboost > in.vled;
    if (inputsSound && std::isfinite(offTimeUs) && std::isfinite(onTimeUs)
        && std::isfinite(period) && period > 0) {
        // Periods are in us, so 2.5 us gives 400 kHz.
        r.frequency = 1000.0 / period;
        r.valid = std::isfinite(r.frequency);
    }
    if (!r.valid)
        r.frequency = 0;
    return r;
}

BuckTiming::RippleUpdate BuckTiming::rippleUpdate(double offConstant, double inductance,
                                                  int mode, double ipeak, double rippleMin,
                                                  double rippleMax, bool wholeMa)
{
    RippleUpdate u;
    const double quotient = offConstant / inductance * 1000.0;
    if (!std::isfinite(quotient))
        return u;
    const double r = wholeMa ? std::trunc(quotient) : quotient;
    // The peak as whole mA decides, but the ripple never passes the peak
    // the model holds: a peak of 109.56 mA, 110 as whole mA, takes a ripple
    // of 109.8 or 110 mA as 109.56.
    const double peak = wholeMilliamps(ipeak);
    // fmax turns a negative or NaN peak into 0, which keeps the ceiling from going below zero.
    const double ceiling = std::fmin(peak, std::fmax(ipeak, 0.0));
    // SyncRev skips the comparison with the peak, so there only rippleMin and rippleMax bound the
    // ripple.
    if (mode == SyncRev || (r < peak && r <= ceiling)) {
        u.action = RippleUpdate::StoreRipple;
        u.ripple = std::fmax(rippleMin, std::fmin(rippleMax, r));
    } else {
        u.action = RippleUpdate::ClampToPeak;
        u.ripple = ceiling;
    }
    return u;
}

double BuckTiming::offTimeConstant(int code, double ratio)
{
    return 50.0 * std::pow(ratio, code);
}

QString BuckTiming::offTimeConstantText(int code, double ratio)
{
    return FigureText::fixed(offTimeConstant(code, ratio), 2);
}

std::optional<double> BuckTiming::clampedBoost(double vboost, double vled1, double vled2)
{
    // Equality counts as reached: 20 V boost with LED voltages of 12 and 20 V becomes 20.5 V.
    if (vled1 >= vboost || vled2 >= vboost)
        return std::fmax(vled1, vled2) + 0.5;
    return std::nullopt;
}

QString BuckTiming::boostText(double vboost)
{
    return FigureText::fixed(vboost, 2);
}
