#include "chips/common/CurrentWave.h"

CurrentWave CurrentWave::flat(double period)
{
    CurrentWave w;
    w.period = period;
    w.time[1] = period;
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
    return w;
}

CurrentWave CurrentWave::discontinuous(double onTime, double offTime, double fallTime, double peak)
{
    CurrentWave w;
    const double t = onTime + offTime;
    w.period = t;
    w.time[1] = onTime;
    w.time[2] = onTime + fallTime;
    w.time[3] = t;
    w.time[4] = t + onTime;
    w.time[5] = t + onTime + fallTime;
    w.time[6] = t + t;
    w.current[1] = w.current[4] = peak;
    return w;
}
