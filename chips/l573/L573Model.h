#pragma once

#include <QList>

#include <optional>

#include "chips/common/CurrentWave.h"

// The output-current model of a KXL40573 buck channel, pure: the average
// current a dial code gives in a current range, the ripple that an off-time
// constant (us x V) gives in the coil, and the coil current over two periods.
namespace L573Model {

// Current ranges 0 to 4 of the ISENS_THR field.
constexpr int RangeCount = 5;
// Ripple codes the slider offers (0 to 65); the register field holds 0 to 127.
constexpr int RippleSteps = 66;

// mA for the 9-bit code in the range; 0 for a range outside 0 to 4.
double currentForCode(int range, int code);

// The off-time constant toff x VLED (us x V) of each ripple code 0 to 65.
const QList<double> &rippleTable();

// The full current axis of a channel's plot: 0 to 40000 / L (whole uH, whole
// division) plus the range's headroom; none for a range outside 0 to 4. A wave's
// own axis is fitted to it, past this if need be (CurrentGraph::fittedRange).
std::optional<double> currentAxisEnd(int range, int inductance);

struct Inputs
{
    double rippleConstant = 5; // us x V
    int inductance = 100;      // uH, above 0
    double averageCurrent = 14; // mA
    double inputVoltage = 24;  // V
    double ledVoltage = 12;    // V
    bool zeroCurrentDetectionOff = false;
    int range = 0;
};

struct Result
{
    double ripple = 0; // mA
    double peak = 0;   // mA
    // Times in us and the switching frequency in kHz; NaN when the inputs
    // give no finite figure (VIN not above VLED, VLED 0).
    double onTime = 0;
    double offTime = 0;
    double frequency = 0;
    bool continuous = false;
    // The coil current over two periods; none without finite times.
    std::optional<CurrentWave> wave;
};

// Ripple and peak always; times, frequency and wave only when finite.
// Continuous (valley above 0): the triangle between valley and peak of
// period ton + toff. Discontinuous with zero-current detection off: up to
// the peak, down to zero within tfall, zero until the period ends.
// Otherwise the next period starts at zero current: a triangle of period
// ton + tfall.
Result compute(const Inputs &inputs);

} // namespace L573Model
