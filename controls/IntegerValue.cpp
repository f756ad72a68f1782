/*
 * Brings doubles into the int range first and compares limits afterwards, so a huge or NaN bound
 * is already an ordinary int when clampedRange tests it.
 */
#include "controls/IntegerValue.h"

#include <cmath>
#include <limits>

namespace CustomControls {

int IntegerValue::truncate(double value)
{
    if (std::isnan(value))
        return 0;
    const double t = std::trunc(value);
    if (t <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    if (t >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return int(t);
}

QPair<int, int> IntegerValue::clampedRange(double minimum, double maximum)
{
    int low = truncate(minimum);
    if (low < 0)
        low = 0;
    int high = truncate(maximum);
    // A maximum of 0.9 truncates to 0 and so gives 60000, not 1.
    if (high < 1 || high > 60000)
        high = 60000;
    return {low, high};
}

} // namespace CustomControls
