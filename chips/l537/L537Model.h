#pragma once

#include "chips/common/CurrentWave.h"

#include <utility>

struct BoardParts;
struct BuckBoostParams;

// The electrical model of a KXL40537 board: a boost stage from a 13 V
// supply feeding two buck channels that drive LED strings. Pure
// calculation: the applet keeps the inputs (what the Application page
// shows) and shows what comes back. A result that cannot be computed is not
// finite (a zero divisor, a boost voltage at or below the LED voltage) and
// its `valid` is false.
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

// All four in mW.
struct BoostLosses
{
    double inductor = 0;
    double diode = 0;
    double mosfet = 0;
    double rsense = 0;
    bool valid = false;
};
BoostLosses boostLosses(const Parts &parts, const BoostInputs &in);

struct BuckInputs
{
    double vboost = 0;      // V
    double vled = 0;        // V
    double offConstant = 0; // V x us
    double iaverage = 0;    // mA
    double iripple = 0;     // mA
};

struct BuckChannel
{
    double onTime = 0;   // us
    double offTime = 0;  // us
    double inductor = 0; // mW
    double rsense = 0;   // mW
    double diode = 0;    // mW
    bool valid = false;  // also false for a boost voltage at or below VLED
};
BuckChannel buckChannel(const Parts &parts, int channel, const BuckInputs &in);

// The coil current of a channel over two periods (valley, peak, valley, peak,
// valley), its current axis fitted to it, past the peak's range if need be.
CurrentWave currentWave(double onTime, double offTime, double peak, double ripple);
// The whole current axis for a peak (mA): 0 to 800 up to 700 mA, then in steps
// of 400 mA up to 0 to 3200 above 2700 mA.
std::pair<double, double> currentRange(double peak);

} // namespace L537Model
