/*
 * Turns threshold and range codes into a peak current and TOFF codes into an off-time constant,
 * keeping no state.
 */
#include "chips/l552/L552Controls.h"

#include "chips/common/BuckTiming.h"

std::optional<double> L552Controls::peakCurrent(unsigned threshold, unsigned range)
{
    if (range > rangeMax)
        return std::nullopt;
    // The slope doubles per range: range 1, threshold 100 gives 80.27 + 58.594 = 138.86 mA.
    return peakStep * double(1u << range) * double(threshold) + peakOffset[range];
}

double L552Controls::offConstant(int code)
{
    return BuckTiming::offTimeConstant(code, rippleStepRatio);
}

QString L552Controls::offConstantText(int code)
{
    return BuckTiming::offTimeConstantText(code, rippleStepRatio);
}
