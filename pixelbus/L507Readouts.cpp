/*
 * Scales measurement codes linearly to display texts; ntcText then works from two such rounded
 * texts, not from the codes, so its temperature agrees with the voltages shown.
 */
#include "pixelbus/L507Readouts.h"

#include <cmath>

namespace L507Readouts {

namespace {

constexpr int DefaultShutdownCode = 193;
// The thermistor: 10 kOhm at 25 degrees C, B constant 3455 K.
constexpr double BConstant = 3455.0;
constexpr double InverseOf25C = 1.0 / 298.15;
constexpr double KelvinOffset = 273.15;

QString fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

} // namespace

QString vddText(int code)
{
    return fixed(code * (4.0 / 255.0), 1);
}

QString adcxText(int code)
{
    return fixed(code * (1.205 / 255.0), 3);
}

QString vbbText(int code)
{
    return fixed(code * (35.0 / 255.0), 1);
}

QString vledText(int code)
{
    return fixed(code * (66.1 / 255.0), 1);
}

QString temperatureText(int code, int shutdownCode)
{
    // The mask ignores bit 7, so 0 and 128 both select the default.
    const int tsd = (shutdownCode & 0x7F) == 0 ? DefaultShutdownCode : shutdownCode;
    // Equal codes give 443 - 273, so the text is "170.0" whenever the temperature code has reached
    // the shutdown code.
    return fixed(double(code + 184) / double(tsd + 184) * 443.0 - 273.0, 1);
}

QString ntcText(const QString &supplyText, const QString &adcText)
{
    bool supplyOk = false;
    bool adcOk = false;
    const double u = supplyText.toDouble(&supplyOk);
    const double v = adcText.toDouble(&adcOk);
    if (!supplyOk || !adcOk || !(v > 0.0) || !(u > v))
        return QStringLiteral("n/a");
    // At half the supply, such as "2.4" and "1.200", the ratio is 1, its logarithm 0 and the
    // result 25.0.
    const double ratio = v / (u - v);
    const double celsius = 1.0 / (std::log(ratio) / BConstant + InverseOf25C) - KelvinOffset;
    if (!std::isfinite(celsius))
        return QStringLiteral("n/a");
    return fixed(celsius, 1) + QStringLiteral(" \u00B0C");
}

} // namespace L507Readouts
