/*
 * Builds the corner points of a coil current over two periods and hands out those its shape lists.
 * The builders place points in fixed slots of the nine; peakRegulated rounds its currents to whole
 * mA, then picks the continuous or the discontinuous builder.
 */
#include "chips/common/CurrentWave.h"

#include <cmath>

namespace {

// Variables are read as whole mA (QVariant::toInt rounds).
long long whole(double v)
{
    if (!std::isfinite(v))
        return 0;
    // The clamp keeps llround within the range of long long.
    return std::llround(std::fmax(-1e15, std::fmin(1e15, v)));
}

} // namespace

CurrentWave CurrentWave::flat(double period)
{
    CurrentWave w;
    w.period = period;
    w.time[1] = period;
    w.shape = {0, 1};
    return w;
}

CurrentWave CurrentWave::continuous(double onTime, double offTime, double valley, double peak)
{
    CurrentWave w;
    const double t = onTime + offTime;
    w.period = t;
    w.time[2] = onTime;
    w.time[4] = t;
    w.time[6] = onTime + t;
    w.time[8] = 2 * t;
    w.current[0] = w.current[4] = w.current[8] = valley;
    w.current[2] = w.current[6] = peak;
    // With 1 us on and 3 us off the points lie at 0, 1, 4, 5 and 8 us.
    w.shape = {0, 2, 4, 6, 8};
    return w;
}

CurrentWave CurrentWave::discontinuous(double onTime, double offTime, double fallTime, double peak)
{
    CurrentWave w;
    const double t = onTime + offTime;
    w.period = t;
    // Points 2 and 3 both stay at 0 mA, which draws the rest between the end of the fall and the
    // next rise.
    w.time[1] = onTime;
    w.time[2] = onTime + fallTime;
    w.time[3] = t;
    w.time[4] = t + onTime;
    w.time[5] = t + onTime + fallTime;
    w.time[6] = t + t;
    w.current[1] = w.current[4] = peak;
    w.shape = {0, 1, 2, 3, 4, 5, 6};
    return w;
}

CurrentWave CurrentWave::peakRegulated(double onTime, double offTime, double peak, double ripple, double average,
                                       double inductance, double vled, bool alwaysContinuous)
{
    const long long p = whole(peak);
    const long long r = whole(ripple);
    // Ripple 301 and average 850 give a valley of 850 - 150 = 700.
    if (!peakRegulatedStops(peak, ripple, alwaysContinuous))
        return continuous(onTime, offTime, double(whole(average) - r / 2), double(p));
    // uH times mA over V is ns, hence the 1000: 10 uH, 300 mA and 3 V fall in 1 us.
    return discontinuous(onTime, offTime, inductance * double(p) / vled / 1000, double(p));
}

double CurrentWave::wholeMilliamps(double current)
{
    return double(whole(current));
}

bool CurrentWave::peakRegulatedStops(double peak, double ripple, bool alwaysContinuous)
{
    // Rounding comes before the comparison: 300.4 against 299.6 is 300 against 300, which stops.
    return !alwaysContinuous && whole(peak) <= whole(ripple);
}

QVector<double> CurrentWave::shapeTime() const
{
    if (shape.isEmpty())
        return time;
    QVector<double> out;
    for (const int i : shape)
        out.append(time.at(i));
    return out;
}

QVector<double> CurrentWave::shapeCurrent() const
{
    if (shape.isEmpty())
        return current;
    QVector<double> out;
    for (const int i : shape)
        out.append(current.at(i));
    return out;
}
