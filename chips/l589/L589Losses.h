#pragma once

#include <array>

// The KXL40589's loss estimates: the two buck channels fed by the booster,
// and the booster's two phases. Pure functions of their inputs; a figure
// that cannot be computed (an input that is no number, a zero divisor, a
// channel whose frequency regulation is off) is NaN, and so is every figure
// built on it. A buck channel switched off has no losses (NaN) and adds
// nothing to the totals; with none running the totals are NaN.
//
// Each estimate gives figures only where it holds (see buck and boost);
// elsewhere they are NaN rather than a number it cannot give. A total is
// never below the sum of the parts it is shown beside.
namespace L589Losses {

// Full-scale average current in mA of the buck current-range codes 0 to 3.
constexpr std::array<double, 4> buckCurrentFullScale = { 200.0, 400.0, 800.0, 1600.0 };
// On-resistance in ohm of the top switch per current range, and of the
// bottom switch (the same for every range).
constexpr std::array<float, 4> buckTopResistance = { 1.8f, 0.9f, 0.45f, 0.22f };
constexpr float buckBottomResistance = 0.17f;
// Switching times in ns at the valley and peak current, and of the valley
// term that enters only the totals.
constexpr double buckValleySwitchTime = 18.0;
constexpr double buckPeakSwitchTime = 20.0;
constexpr double buckValleyTermTime = 20.0;
// Added to each booster phase's slope term.
constexpr double boostSlopeOffset = 0.5;

struct BuckChannel
{
    double ledVolts;     // V
    double amperes;      // average current, A
    double kiloHertz;    // switching frequency; NaN while regulation is off
    double microHenry;   // coil
    double coilOhm;      // coil resistance
    double topOhm;       // top switch for the channel's current range
    bool on = true;      // the channel's enable
};

struct BuckLosses
{
    double top, bottom, switching, inductor, total, outputWatts;
};

struct BuckResult
{
    std::array<BuckLosses, 2> channel;
    double total, efficiency; // W, %
};

// A running channel whose coil current would fall below zero within a
// period (its valley, the average current less half the ripple, below 0)
// has no estimate: its four losses and its total are NaN, and so are the
// buck total and efficiency. So has a channel whose LED voltage leaves no
// on- and off-time (at or above the booster's). Its outputWatts stays the
// LED power. A channel whose valley is 0 or above keeps the estimate; its
// total is its four losses plus the switching term at the valley current,
// which is not shown on its own and is not negative there.
BuckResult buck(double boostVolts, const std::array<BuckChannel, 2> &channels);

struct BoostPhase
{
    double microHenry;      // coil
    double senseMilliOhm;   // sense resistor
    double slope;           // mV/us
    double divider;         // current-sense divider
    double coilMilliOhm;    // coil resistance
    double diodeVolts;      // forward voltage
    double onMilliOhm;      // switch on-resistance
    double gateSourceNc, gateDrainNc, gateTotalNc;
    double gateOhm, driverOhm;
    bool on = true;         // the phase's enable
};

struct BoostLosses
{
    double sense, inductor, diode, mosfet, total;
};

struct BoostResult
{
    std::array<BoostLosses, 2> phase;
    double total, efficiency; // W, %
};

// The estimate is taken over the phases that run: they share the output at
// one control level, so a phase running alone carries all of it, and a phase
// switched off has no figures (NaN). With both phases off, or an output not
// above the battery, every figure is NaN. So is every figure where a running
// phase's coil current would fall below zero within a period (its valley,
// the average less half the ripple, below 0) or its average is not above
// zero: the level that balances the phases does not hold there, for that
// phase nor for the others. No loss is below zero: one that would be (a part
// typed below zero) is NaN.
BoostResult boost(double boostVolts, double batteryVolts, double outputWatts, double kiloHertz, double driveVolts,
                  const std::array<BoostPhase, 2> &phases);

} // namespace L589Losses
