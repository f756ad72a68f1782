#pragma once

#include <QPair>

namespace CustomControls {

// Shared rules of the integer widgets (dial, slider, spin box, progress bar).
class IntegerValue
{
public:
    // Truncated toward zero and kept inside the int range (NaN gives 0).
    static int truncate(double value);
    // The dial's and progress bar's range: the minimum not below 0, the
    // maximum between 1 and 60000, else 60000.
    static QPair<int, int> clampedRange(double minimum, double maximum);
};

} // namespace CustomControls
