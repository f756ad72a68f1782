#pragma once

#include <QLatin1StringView>
#include <QString>

#include <optional>

#include "chips/common/BuckConversions.h"

// The booster fields of the 32-bit map chips (KXL40561 and kin) in physical
// units and back: the current-limit thresholds (8-bit codes) and the output
// set-point (7-bit code). Forward values are worked out in double precision
// and rounded to single precision; a typed value gives the code it stands
// for, truncated toward zero and clamped to the field's range, so a value
// beyond the range never wraps to a small code.
namespace BoostConversions {

// The booster voltage monitor: 70 V / 512 a code, as the buck input.
constexpr float VbstScale = BuckConversions::VinScale;

constexpr int ThresholdCodeMax = 255;
constexpr int SetpointCodeMax = 127;

// Millivolts of a threshold code, and the code of a typed value.
float thresholdMillivolts(int code);
int thresholdCode(double millivolts);
// Volts of a set-point code, and the code of a typed value.
float setpointVolts(int code);
int setpointCode(double volts);

// A code's figure as its edit shows it: "119.5 mV", "62.0 V".
QString thresholdText(int code);
QString setpointText(int code);
// The figure typed into such an edit, the unit it shows allowed after it
// ("120", "120 mV"); none when the text is no finite number.
std::optional<double> typedFigure(const QString &text, QLatin1StringView unit);

} // namespace BoostConversions
