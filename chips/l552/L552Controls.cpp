#include "chips/l552/L552Controls.h"

#include "chips/common/FigureText.h"

#include <cmath>

std::optional<double> L552Controls::peakCurrent(unsigned threshold, unsigned range)
{
    if (range > rangeMax)
        return std::nullopt;
    return peakStep * double(1u << range) * double(threshold) + peakOffset[range];
}

double L552Controls::offConstant(int code)
{
    return 50.0 * std::pow(rippleStepRatio, code);
}

QString L552Controls::offConstantText(int code)
{
    return FigureText::fixed(offConstant(code), 2);
}
