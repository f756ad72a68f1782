#include "chips/common/FigureText.h"

#include <cmath>

namespace FigureText {

QString noValue()
{
    return QStringLiteral("-");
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

} // namespace FigureText
