/*
 * Turns a two-line text into pairs of switch number and duty cycle: settings splits the text into
 * lines, fields parses each into integers, and the two lists are then joined by column. The second
 * line is parsed only after the first has passed, so the refusal names the first bad field of the
 * file. A wrong number of lines or too many fields gives an empty list without writing a refusal.
 */
#include "pixelbus/ScenarioFile.h"

#include <QStringList>

#include <optional>

namespace ScenarioFile {

namespace {

constexpr int FullDuty = 1023;

// The fields of line `index` (from 0), each a decimal integer; none, with
// the first other field in *refusal.
std::optional<QList<int>> fields(const QString &line, int index, QString *refusal)
{
    QList<int> numbers;
    // simplified also turns tabs into blanks and drops the CR of a CR LF line end, which would
    // otherwise stick to the last field.
    const QStringList parts = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (int k = 0; k < parts.size(); ++k) {
        bool ok = false;
        numbers.append(parts.at(k).toInt(&ok, 10));
        if (!ok) {
            if (refusal) {
                *refusal = QStringLiteral("line %1, field %2: \"%3\" is not a whole number")
                               .arg(index + 1)
                               .arg(k + 1)
                               .arg(parts.at(k));
            }
            return std::nullopt;
        }
    }
    return numbers;
}

} // namespace

QList<Setting> settings(const QString &text, int switchCount, QString *refusal)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    // A line end after the last line starts no line of its own.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.size() != 2)
        return {};
    const std::optional<QList<int>> switchLine = fields(lines.at(0), 0, refusal);
    const std::optional<QList<int>> dutyLine = switchLine ? fields(lines.at(1), 1, refusal) : std::nullopt;
    if (!switchLine || !dutyLine)
        return {};
    const QList<int> &switches = *switchLine;
    const QList<int> &dutyCycles = *dutyLine;
    if (switches.size() > switchCount || dutyCycles.size() > switchCount)
        return {};

    QList<Setting> result;
    // With three switches, "3 1 2" over "100 2000 -5" gives (3, 100), (1, 1023), (2, 0). A
    // repeated switch number keeps both entries, in column order.
    for (int k = 0; k < qMin(switches.size(), dutyCycles.size()); ++k) {
        const int s = switches.at(k);
        if (s >= 1 && s <= switchCount)
            result.append({ s, qBound(0, dutyCycles.at(k), FullDuty) });
    }
    return result;
}

} // namespace ScenarioFile
