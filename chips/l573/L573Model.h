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

// mA for the 9-bit code in the range; none for a range outside 0 to 4
// (code 6, "no range"): no current is set there.
std::optional<double> currentForCode(int range, int code);

// The off-time constant toff x VLED (us x V) of each ripple code 0 to 65.
const QList<double> &rippleTable();

// The full current axis of a channel's plot: 0 to 40000 / L (whole uH, whole
// division) plus the range's headroom; none for a range outside 0 to 4. A wave's
// own axis is fitted to it, past this if need be (CurrentGraph::fittedRange).
std::optional<double> currentAxisEnd(int range, int inductance);

struct Inputs
{
    double rippleConstant = 5; // us x V
    int inductance = 100;      // uH
    double averageCurrent = 14; // mA
    double inputVoltage = 24;  // V
    double ledVoltage = 12;    // V
    bool zeroCurrentDetectionOff = false;
    int range = 0;
};

struct Result
{
    // The coil current's swing, valley to peak, as the wave draws it: the
    // peak itself when the current falls to zero (CoilSwing).
    double ripple = 0; // mA
    double peak = 0;   // mA
    // Times in us and the switching frequency in kHz (that of the wave's
    // period).
    double onTime = 0;
    double offTime = 0;
    double frequency = 0;
    bool continuous = false;
    // The coil current over two periods.
    CurrentWave wave;
};

// The channel at its working point. The coil current falls by K / L in an
// off-time and peaks at the average plus half that fall. Continuous (the
// fall below the peak): the triangle between valley and peak of period
// ton + toff. Discontinuous with zero-current detection off: up to the
// peak, down to zero within tfall, zero until the period ends. Otherwise
// the next period starts at zero current: a triangle of period ton + tfall.
//
// None when the inputs give no working point: an average current of 0 or
// less (the channel regulates no current), no coil, no ripple constant, no
// LED voltage, an input voltage not above the LED voltage, an input that
// is not a number, or a time, period or frequency that is not finite and
// above zero (an LED voltage so small that the off-time never ends).
std::optional<Result> compute(const Inputs &inputs);

} // namespace L573Model
