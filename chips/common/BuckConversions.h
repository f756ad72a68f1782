#pragma once

#include <QString>

// The monitor codes of the 32-bit buck controllers (KXL40574 and kin) in
// physical units. Pure functions of the code a field holds (its value, in
// whatever base the field shows it): a code that is no number (NaN) gives
// NaN, which the texts show as a dash. Voltages are code times scale in
// single precision; the temperature and the average current are worked out
// in double precision and rounded to single precision.
namespace BuckConversions {

constexpr float VintScale = 0.009375f;      // 4.8 V / 512
constexpr float VccScale = 0.0120703125f;   // 6.18 V / 512, also VDRV
constexpr float VinScale = 0.13671875f;     // 70 V / 512
constexpr float VledLowScale = 0.13671875f; // range bit 0: 70 V / 512
constexpr float VledHighScale = 0.068359375f; // range bit 1: 35 V / 512
constexpr double IavgLowScale = 640.0 / 255.0;   // range bit 0, mA per code
constexpr double IavgHighScale = 1600.0 / 255.0; // range bit 1

// The scale of an LED voltage by its channel's range bit.
float vledScale(uint rangeBit);

// Volts of a monitor code.
float volts(double code, float scale);
// Degrees Celsius: (code - 249) / 0.959 of a whole code; NaN for a code
// that is not whole.
float degrees(double code);
// Milliamperes of an average-current code by its range bit.
float milliamperes(double code, uint rangeBit);

// One decimal and the unit: "2.8 V", "0.0 deg.C", "803.1 mA"; a dash for NaN.
QString voltText(float volts);
QString degreeText(float degrees);
QString milliampereText(float milliamperes);

} // namespace BuckConversions
