#pragma once

#include "chips/common/CoilSwing.h"
#include "chips/common/CurrentWave.h"

#include <limits>
#include <optional>
#include <utility>

struct BoardParts;
struct BuckBoostParams;

// The electrical model of a KXL40537 board: a boost stage from a 13 V
// supply feeding two buck channels that drive LED strings. Pure
// calculation: the applet keeps the inputs (what the Application page
// shows) and shows what comes back. A result that cannot be computed is not
// finite (a zero divisor, a boost voltage at or below the LED voltage) and
// its `valid` is false; a boost-stage figure without an estimate is NaN.
namespace L537Model {

// The parts of the board (its parameter block, or these defaults).
struct Parts
{
    double buckInductance[2] = { 100, 100 }; // uH
    double buckDcr[2] = { 110, 110 };        // mOhm
    double buckRSense[2] = { 200, 200 };     // mOhm
    double buckDiodeVoltage = 0.55;          // V
    double boostInductance = 10;             // uH
    double boostDcr = 26;                    // mOhm
    double boostRdsOn = 20;                  // mOhm
    double boostRSense = 10;                 // mOhm
    double boostDiodeVoltage = 0.45;         // V

    // The parts of the block (its boost inductance is in 0.1 uH).
    static Parts from(const BuckBoostParams &record);
    // The same from the block's board parts; a part they leave out keeps
    // its default.
    static Parts from(const BoardParts &board);
};

// The Toff x VLED product (V x us) of a 4-bit ripple code; not finite
// outside 0 to 15.
double offConstant(int code);

// Peak current (mA) of a comparator threshold (mV) over the sense resistor
// (mOhm); ripple current (mA, peak to peak) of an off-time product over the
// coil (uH).
double peakCurrent(double thresholdMv, double rsense);
double rippleCurrent(double offConstant, double inductance);

struct BoostInputs
{
    double vboost = 0;    // V
    double frequency = 0; // kHz
    double vled[2] {};    // V
    double iaverage[2] {}; // mA
};

// All four in mW; NaN where the estimate gives none. The stage boosts
// only with a duty between 0 and 1 and a ripple above zero (its output above
// the battery less the drops) and a load to carry: otherwise it has no
// figure. The diode's loss (the output current at its forward voltage and
// its charge each period) needs nothing more; the inductor's, the MOSFET's
// and the sense resistor's hold for a coil current that never stops, and
// are NaN where its valley would fall below zero. No figure is below zero.
struct BoostLosses
{
    double inductor = std::numeric_limits<double>::quiet_NaN();
    double diode = std::numeric_limits<double>::quiet_NaN();
    double mosfet = std::numeric_limits<double>::quiet_NaN();
    double rsense = std::numeric_limits<double>::quiet_NaN();
};
BoostLosses boostLosses(const Parts &parts, const BoostInputs &in);

// The currents of a buck channel that the chip's settings give: the peak of
// the comparator threshold (mV) over the sense resistor, and the swing the
// off-time product (V x us) gives the coil, clipped at zero (CoilSwing).
// None when either is not a number above zero.
std::optional<CoilSwing::Swing> channelSwing(const Parts &parts, int channel, double thresholdMv, double offConstant);

// The average current of a swing on its own: mid-way between valley and
// peak while the current stays above zero. None when it stops at zero: the
// time it rests there decides the average (BuckChannel::average).
std::optional<double> swingAverage(const CoilSwing::Swing &swing);

struct BuckInputs
{
    double vboost = 0;      // V
    double vled = 0;        // V
    double offConstant = 0; // V x us
    CoilSwing::Swing swing;
};

// A buck channel at its working point: it switches off at the peak for the
// off-time the off-time product gives at the LED voltage, and the coil
// current falls by the swing within it (down to zero and resting there when
// the swing is the peak).
struct BuckChannel
{
    double onTime = 0;  // us
    double offTime = 0; // us
    double average = 0; // mA, the mean of the wave
    // The coil current over two periods (valley, peak, valley, peak,
    // valley; with the rests at zero when the current stops), its current
    // axis fitted to it, past the peak's range if need be.
    CurrentWave wave;
    bool valid = false; // false for a boost voltage at or below VLED
};
BuckChannel buckChannel(const Parts &parts, int channel, const BuckInputs &in);

// All three in mW, from the working point, the boost voltage (V) and the
// channel's average and ripple currents (mA).
struct BuckLosses
{
    double inductor = 0;
    double rsense = 0;
    double diode = 0;
    bool valid = false;
};
BuckLosses buckLosses(const Parts &parts, int channel, const BuckChannel &point, double vboost, double iaverage,
                      double iripple);

// The whole current axis for a peak (mA): 0 to 800 up to 700 mA, then in steps
// of 400 mA up to 0 to 3200 above 2700 mA.
std::pair<double, double> currentRange(double peak);

} // namespace L537Model
