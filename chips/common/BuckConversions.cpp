/*
 * Converts monitor codes to volts, degrees and milliamperes, and formats those values with one
 * decimal and their unit.
 */
#include "chips/common/BuckConversions.h"

#include "chips/common/FigureText.h"

#include <cmath>
#include <limits>

namespace BuckConversions {

float vledScale(uint rangeBit)
{
    return rangeBit != 0 ? VledHighScale : VledLowScale;
}

float volts(double code, float scale)
{
    return float(code) * scale;
}

float degrees(double code)
{
    // NaN never equals itself, so a NaN code leaves here too. Code 249 gives 0 degrees, code 345
    // gives 96 / 0.959, about 100.1.
    if (code != std::trunc(code))
        return std::numeric_limits<float>::quiet_NaN();
    return float((code - 249) / 0.959);
}

float milliamperes(double code, uint rangeBit)
{
    return float(code * (rangeBit != 0 ? IavgHighScale : IavgLowScale));
}

QString voltText(float volts)
{
    return FigureText::fixed(double(volts), 1, QLatin1StringView(" V"));
}

QString degreeText(float degrees)
{
    return FigureText::fixed(double(degrees), 1, QLatin1StringView(" deg.C"));
}

QString milliampereText(float milliamperes)
{
    return FigureText::fixed(double(milliamperes), 1, QLatin1StringView(" mA"));
}

} // namespace BuckConversions
