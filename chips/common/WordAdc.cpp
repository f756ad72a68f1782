/*
 * Turns ADC counts into values and decides whether polled readings have moved, working only on its
 * arguments.
 */
#include "chips/common/WordAdc.h"

#include "chips/common/FigureText.h"

namespace WordAdc {

double convert(const Conversion &conversion, uint count)
{
    // The count becomes a double first, so one below the offset gives a negative value instead of
    // wrapping.
    return (double(count) - conversion.offset) * conversion.factor / conversion.divisor;
}

QString text(double value)
{
    return FigureText::fixed(value, 1);
}

bool anyZero(const QList<quint32> &previous)
{
    return previous.contains(0u);
}

bool notOne(quint32 previous)
{
    return previous != 1;
}

bool aboveOne(quint32 previous)
{
    return previous > 1;
}

bool moved(const QList<quint32> &previous, const QList<quint32> &current, const QList<int> &bands,
           const ZeroRule &zeroRule, const FromRule &fromRule)
{
    // Comes before the zero rule, so readings resting at 0 do not count as moved.
    if (previous == current)
        return false;
    if (zeroRule && zeroRule(previous))
        return true;
    for (int i = 0; i < previous.size() && i < current.size() && i < bands.size(); ++i) {
        // Signed 64-bit, so before minus band can go below 0.
        const qint64 before = previous.at(i);
        const qint64 now = current.at(i);
        // From 100 with band 3, 104 and 96 are away; 103, 97 and a drop to 1 are not.
        const bool away = now > before + bands.at(i) || (now < before - bands.at(i) && now > 1);
        if (away && (!fromRule || fromRule(previous.at(i))))
            return true;
    }
    return false;
}

bool moved(const Watch &watch, const QList<quint32> &previous, const QList<quint32> &current)
{
    return moved(previous, current, watch.bands, watch.zeroRule, watch.fromRule);
}

} // namespace WordAdc
