#include "chips/common/BoostConversions.h"

#include <QtGlobal>

#include "chips/common/FigureText.h"

#include <cmath>

namespace BoostConversions {

namespace {

constexpr double ThresholdStep = 2.35;   // mV a code
constexpr double ThresholdOffset = 2.0;  // mV at code 0
constexpr double SetpointSpan = 52.3;    // V over the 127 codes
constexpr double SetpointOffset = 9.7;   // V at code 0
constexpr double SetpointStep = SetpointSpan / 127.0;

// Truncated toward zero and clamped; a value that is no number is code 0.
int code(double value, int max)
{
    if (std::isnan(value))
        return 0;
    return int(qBound(0.0, std::trunc(value), double(max)));
}

} // namespace

float thresholdMillivolts(int value)
{
    return float(value * ThresholdStep + ThresholdOffset);
}

int thresholdCode(double millivolts)
{
    return code((millivolts - ThresholdOffset) / ThresholdStep, ThresholdCodeMax);
}

float setpointVolts(int value)
{
    return float(value * SetpointStep + SetpointOffset);
}

int setpointCode(double volts)
{
    return code((volts - SetpointOffset) * 127.0 / SetpointSpan, SetpointCodeMax);
}

QString thresholdText(int code)
{
    return FigureText::fixed(double(thresholdMillivolts(code)), 1, QLatin1StringView(" mV"));
}

QString setpointText(int code)
{
    return FigureText::fixed(double(setpointVolts(code)), 1, QLatin1StringView(" V"));
}

std::optional<double> typedFigure(const QString &text, QLatin1StringView unit)
{
    QString figure = text.trimmed();
    if (figure.endsWith(unit, Qt::CaseInsensitive))
        figure.chop(unit.size());
    bool ok = false;
    const double value = figure.trimmed().toDouble(&ok);
    // "nan" and "inf" parse, but stand for no code.
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

} // namespace BoostConversions
