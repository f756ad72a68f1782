/*
 * Converts between numbers and short texts that carry at most one prefix letter. Writing picks the
 * prefix from the magnitude and divides by its factor; reading splits the letter off, checks the
 * rest as a plain number and multiplies. Both directions index the same two parallel tables.
 */
#include "controls/EngineeringText.h"

#include <QRegularExpression>

#include <cmath>

namespace CustomControls {

namespace {

const char kLetters[] = "GMk munp";
// Largest first, as prefixOfValue stops at the first factor that fits; positions match kLetters.
const double kFactors[EngineeringText::PrefixCount] = {1e9, 1e6, 1e3, 1.0, 1e-3, 1e-6, 1e-9, 1e-12};

bool inTable(int index)
{
    return index >= 0 && index < EngineeringText::PrefixCount;
}

// A plain real number in C notation, nothing around it.
bool readPlain(const QString &text, double *out)
{
    static const QRegularExpression plain(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$)"));
    if (!plain.match(text).hasMatch())
        return false;
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    *out = v;
    return true;
}

} // namespace

QChar EngineeringText::letter(int index)
{
    return inTable(index) ? QChar::fromLatin1(kLetters[index]) : QChar(u' ');
}

double EngineeringText::factor(int index)
{
    return inTable(index) ? kFactors[index] : 1.0;
}

int EngineeringText::prefixOfValue(double v)
{
    const double magnitude = std::fabs(v);
    for (int i = 0; i < PrefixCount; ++i) {
        if (kFactors[i] <= magnitude)
            return i;
    }
    // NaN ends here too, as its comparisons are all false.
    return NoPrefix;
}

int EngineeringText::prefixOfText(const QString &text)
{
    int found = NoPrefix;
    for (int i = 0; i < PrefixCount; ++i) {
        if (text.contains(letter(i)))
            found = i;
    }
    return found;
}

QString EngineeringText::formatField(double v, int decimals, int *prefix)
{
    if (v == 0.0)
        v = 0.0;    // no "-0.00"
    const int i = prefixOfValue(v);
    if (prefix)
        *prefix = i;
    // With one decimal, 0.00022 is divided by 1e-6 and becomes "220.0u".
    QString text = QString::number(v / kFactors[i], 'f', decimals);
    if (i != NoPrefix)
        text += letter(i);
    return text;
}

EngineeringText::Reading EngineeringText::parseField(const QString &text)
{
    static const QRegularExpression withSuffix(
        QStringLiteral(R"(^(.*)([GMkmunp])$)"));
    // The short form: the letter stands for the decimal point.
    static const QRegularExpression inner(QStringLiteral(R"(^([+-]?\d+)([GMkmunp])(\d+)$)"));

    Reading r;
    const QString t = text.trimmed();
    if (t.isEmpty())
        return r;

    double number = 0.0;
    if (const auto m = inner.match(t); m.hasMatch()) {
        // "4k7" is joined to "4.7", then scaled by 1e3 to 4700.
        const QString joined = m.captured(1) + QLatin1Char('.') + m.captured(3);
        if (!readPlain(joined, &number))
            return r;
        r.prefix = prefixOfText(m.captured(2));
    } else if (const auto s = withSuffix.match(t); s.hasMatch()) {
        // "4kk" is refused here, since "4k" remains once the last letter is split off.
        if (!readPlain(s.captured(1), &number))
            return r;
        r.prefix = prefixOfText(s.captured(2));
    } else {
        if (!readPlain(t, &number))
            return r;
        r.prefix = NoPrefix;
    }
    const double v = number * kFactors[r.prefix];
    // A finite number can overflow when scaled, as "1e308k" does. The prefix is set by then, so
    // only ok tells a failed reading.
    if (!std::isfinite(v))
        return r;
    r.ok = true;
    r.value = v;
    return r;
}

QString EngineeringText::formatCombo(double v)
{
    // Negative zero equals zero, so this drops its sign.
    if (v == 0.0)
        v = 0.0;
    const int i = prefixOfValue(v);
    // Large quotients turn to an exponent: 1e16 gives "1e+07G", which parseCombo still reads.
    return QString::number(v / kFactors[i], 'g', 6) + letter(i);
}

EngineeringText::Reading EngineeringText::parseCombo(const QString &text)
{
    QString compact = text;
    compact.remove(QRegularExpression(QStringLiteral("\\s")));
    return parseField(compact);
}

} // namespace CustomControls
