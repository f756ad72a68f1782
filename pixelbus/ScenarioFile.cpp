#include "pixelbus/ScenarioFile.h"

#include <QStringList>

namespace ScenarioFile {

namespace {

constexpr int FullDuty = 1023;

// The fields of one line, each a decimal integer or 0.
QList<int> fields(const QString &line)
{
    QList<int> numbers;
    const QStringList parts = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &part : parts)
        numbers.append(part.toInt(nullptr, 10));
    return numbers;
}

} // namespace

QList<Setting> settings(const QString &text, int switchCount)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    // A line end after the last line starts no line of its own.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.size() != 2)
        return {};
    const QList<int> switches = fields(lines.at(0));
    const QList<int> dutyCycles = fields(lines.at(1));
    if (switches.size() > switchCount || dutyCycles.size() > switchCount)
        return {};

    QList<Setting> result;
    for (int k = 0; k < qMin(switches.size(), dutyCycles.size()); ++k) {
        const int s = switches.at(k);
        if (s >= 1 && s <= switchCount)
            result.append({ s, qBound(0, dutyCycles.at(k), FullDuty) });
    }
    return result;
}

} // namespace ScenarioFile
