/*
 * Turns computed numbers into field text, with one shared dash text for whatever cannot be shown.
 * The free functions keep no state, whereas Parts remembers whether a counted part came out as the
 * dash. Its part() calls therefore have to come before the total() that depends on them.
 */
#include "chips/common/FigureText.h"

#include "controls/EditField.h"

#include <algorithm>
#include <cmath>

namespace FigureText {

QString noValue()
{
    return QString::fromLatin1(CustomControls::EditField::NoFigureText);
}

QString fixed(double value, int decimals)
{
    return std::isfinite(value) ? QString::number(value, 'f', decimals) : noValue();
}

QString fixed(double value, int decimals, QLatin1StringView unit)
{
    return std::isfinite(value) ? QString::number(value, 'f', decimals) + unit : noValue();
}

QString bounded(double value, int decimals, double low, double high)
{
    return std::isfinite(value) && value >= low && value <= high ? QString::number(value, 'f', decimals) : noValue();
}

QString figure(double value, int decimals)
{
    if (!std::isfinite(value))
        return noValue();
    int shown = std::max(decimals, 0);
    if (value != 0 && std::abs(value) < std::pow(10.0, -shown)) {
        // The decimal of the first significant digit, and one more.
        const int first = -int(std::floor(std::log10(std::abs(value))));
        // For 0.004 at 2 decimals, log10 floors to -3, so first is 3 and 4 decimals give "0.0040".
        shown = std::clamp(first + 1, shown, 15);
    }
    const QString text = QString::number(value, 'f', shown);
    // Values below one escape the length limit: 0.00000012 takes 10 characters and is still shown.
    return text.size() <= MaxFigureLength || std::abs(value) < 1 ? text : noValue();
}

QString cutFigure(double value, int decimals)
{
    const double unit = std::pow(10.0, -std::max(decimals, 0));
    if (!std::isfinite(value) || std::abs(value) < unit)
        return figure(value, decimals);
    // In units of the last decimal; the scaling's rounding error is no cut.
    const double units = value / unit;
    // A quotient of 28.9999999999 that stands for 29 would otherwise be cut to 28; copysign gives
    // negative values the same nudge away from zero.
    const double cut = std::trunc(units + std::copysign(1e-9, units));
    return QString::number(cut * unit, 'f', std::max(decimals, 0));
}

QString Parts::part(double value, int decimals, bool counted)
{
    return part(figure(value, decimals), counted);
}

QString Parts::part(const QString &text, bool counted)
{
    // Nothing sets the flag back, so each new calculation needs a fresh Parts.
    if (counted && (text.isEmpty() || text == noValue()))
        shown = false;
    return text;
}

QString Parts::total(double value, int decimals) const
{
    return total(figure(value, decimals));
}

QString Parts::total(const QString &text) const
{
    return shown ? text : noValue();
}

} // namespace FigureText
