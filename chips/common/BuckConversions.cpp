#include "chips/common/BuckConversions.h"

namespace BuckConversions {

namespace {

QString oneDecimal(float value, const char *unit)
{
    return QString::number(double(value), 'f', 1) + QLatin1String(unit);
}

} // namespace

float vledScale(uint rangeBit)
{
    return rangeBit != 0 ? VledHighScale : VledLowScale;
}

float volts(const QString &code, float scale)
{
    bool ok = false;
    const float value = float(code.toDouble(&ok));
    return ok ? value * scale : 0.0f;
}

float degrees(const QString &code)
{
    bool ok = false;
    int value = code.toInt(&ok, 10);
    if (!ok)
        value = 0;
    return float((value - 249) / 0.959);
}

float milliamperes(const QString &code, uint rangeBit)
{
    bool ok = false;
    double value = code.toDouble(&ok);
    if (!ok)
        value = 0.0;
    return float(value * (rangeBit != 0 ? IavgHighScale : IavgLowScale));
}

QString voltText(float volts)
{
    return oneDecimal(volts, " V");
}

QString degreeText(float degrees)
{
    return oneDecimal(degrees, " deg.C");
}

QString milliampereText(float milliamperes)
{
    return oneDecimal(milliamperes, " mA");
}

} // namespace BuckConversions
