#pragma once

#include <array>
#include <span>

// Turns the 12 duty cycles of one matrix device into the ON, OFF and TR
// values of its switch banks (banks 1 to 12).
//
// The switching edges are staggered over the 10-bit PWM period by the
// dimming-frequency code's phase row, an interval may wrap past the end of
// the period, colliding OFF edges are moved apart, and a channel whose
// interval starts or stops wrapping compared with the previous calculation
// gets a transition number (TR; 15 means no transition).
//
// One calculator serves one device address: between two calculations it
// keeps, per channel, whether the interval wrapped. A new calculator counts
// every channel as not wrapped. Plain value class, no allocation.
class PwmPhaseCalculator
{
public:
    static constexpr int Channels = 12;
    static constexpr int MaxDuty = 1023;
    static constexpr int NoTransition = 15;

    using Values = std::array<int, Channels>;

    // Forgets everything, as a new calculator.
    void reset();

    // Computes channels 0 to count - 1 from duty (0 to 1023; clamped) and the
    // phase row of dimming-frequency code m (codes without a row of their own
    // use the zero row), and copies all 12 ON, OFF and TR values out; the
    // channels at or above count keep their last values. Always true.
    bool calculate(int count, int m, std::span<const int, Channels> duty,
                   Values &onOut, Values &offOut, Values &trOut);

private:
    Values on {};
    Values off {};
    Values tr {};
    Values wrapped {};
};
