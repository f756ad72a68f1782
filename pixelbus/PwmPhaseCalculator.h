#pragma once

#include <array>
#include <span>

// Turns the 12 duty cycles of one matrix device into the ON, OFF and TR
// values of its switch banks (banks 1 to 12).
//
// A channel's interval runs from its ON tick for 1023 - duty ticks of the
// 10-bit PWM period. Ordinary channels (duty strictly between 0 and 1023)
// start at staggered ticks taken from the phase row of the dimming-frequency
// code; their interval may wrap past the end of the period, an OFF edge never
// sits at tick 0, and of two equal OFF edges the lower channel moves one tick
// later. A full channel (duty 0) is ON 0 / OFF 1023, an empty one (duty 1023)
// ON 0 / OFF 0.
//
// TR numbers the channels whose wrapping changed compared with the previous
// calculation; every other channel gets 15 (NoTransition):
// - those that start wrapping, from 0 by decreasing interval length, then
//   those that become full, in channel order;
// - separately, those that stop wrapping, from 0 by increasing interval
//   length, then those that become empty, in channel order.
// Equal lengths keep channel order.
//
// One calculator serves one device address: between two calculations it
// keeps, per channel, whether the interval wrapped (a full channel counts as
// wrapped). A new or reset calculator counts every channel as not wrapped.
// Plain value class on fixed arrays, no allocation.
class PwmPhaseCalculator
{
public:
    static constexpr int Channels = 12;
    static constexpr int MaxDuty = 1023;
    static constexpr int NoTransition = 15;

    using Values = std::array<int, Channels>;

    // Forgets everything, as a new calculator.
    void reset();

    // Computes channels 0 to count - 1 (count clamped to 0-12) from duty and
    // the phase row of dimming-frequency code m, and copies all 12 ON, OFF and
    // TR values out; the channels at or above count keep their last values
    // (they still take part in the OFF collision check). Duties outside
    // 0-1023 are clamped. Codes 0-20 have a phase row; every other code,
    // negative or above 20, uses the zero row (every ON at tick 0). duty is
    // only read. Always true.
    bool calculate(int count, int m, std::span<const int, Channels> duty,
                   Values &onOut, Values &offOut, Values &trOut);

private:
    Values on {};
    Values off {};
    Values tr {};
    std::array<bool, Channels> wrapped {};
};
