/*
 * Converts between text and whole numbers in bases 2, 10 and 16. read settles the base and passes
 * the remaining text to readDigits, which builds an unsigned 64-bit magnitude and keeps the sign
 * apart; format goes the other way. Values travel as double, so whole numbers beyond 2^53 may be
 * rounded.
 */
#include "controls/NumberText.h"

#include <cmath>
#include <limits>

namespace CustomControls {

bool NumberText::readDigits(const QString &digits, int base, double *out)
{
    if (base != 2 && base != 10 && base != 16)
        return false;
    int pos = 0;
    bool negative = false;
    if (pos < digits.size() && (digits[pos] == u'-' || digits[pos] == u'+')) {
        negative = digits[pos] == u'-';
        ++pos;
    }
    if (pos >= digits.size())
        return false;

    const quint64 limit = negative ? quint64(1) << 63 : std::numeric_limits<quint64>::max();
    quint64 magnitude = 0;
    for (; pos < digits.size(); ++pos) {
        const QChar c = digits[pos];
        int d = -1;
        if (c >= u'0' && c <= u'9')
            d = c.unicode() - u'0';
        else if (c >= u'a' && c <= u'f')
            d = c.unicode() - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            d = c.unicode() - u'A' + 10;
        if (d < 0 || d >= base)
            return false;
        // The test comes before the multiplication, which would otherwise wrap unnoticed. In base
        // 10 without a minus sign, 1844674407370955161 can take a final 5 but not a 6, as (limit -
        // 6) / 10 is one less.
        if (magnitude > (limit - quint64(d)) / quint64(base))
            return false;
        magnitude = magnitude * quint64(base) + quint64(d);
    }
    *out = negative ? -double(magnitude) : double(magnitude);
    return true;
}

NumberText::Reading NumberText::read(const QString &text, int base)
{
    Reading r;
    r.base = base;
    r.rest = text;
    bool prefixed = true;
    // A prefix outranks the current base: in base 16, 0b1 reads as binary 1, not as hex B1. The
    // sign follows the prefix, so 0x-10 gives -16 and -0x10 fails.
    if (text.startsWith(QLatin1String("0x")))
        r.base = 16;
    else if (text.startsWith(QLatin1String("0b")))
        r.base = 2;
    else if (text.startsWith(QLatin1String("0d")))
        r.base = 10;
    else
        prefixed = false;
    if (!prefixed && text.startsWith(u'#')) {
        r.array = true;
        r.rest = text.mid(1);
        r.ok = true;
        return r;
    }
    if (prefixed)
        r.rest = text.mid(2);
    r.ok = readDigits(r.rest, r.base, &r.value);
    if (!r.ok)
        r.value = 0.0;
    return r;
}

QString NumberText::format(double value, int base)
{
    if (std::isnan(value))
        value = 0.0;
    const double t = std::trunc(value);
    QString text;
    if (t < 0) {
        const double two63 = 9223372036854775808.0;
        const quint64 magnitude = -t >= two63 ? quint64(1) << 63 : quint64(-t);
        text = QLatin1Char('-') + QString::number(magnitude, base);
    } else {
        const double two64 = 18446744073709551616.0;
        // Casting a double of 2^64 or more to quint64 is undefined, so the clamp must come before
        // the cast.
        const quint64 magnitude = t >= two64 ? std::numeric_limits<quint64>::max() : quint64(t);
        text = QString::number(magnitude, base);
    }
    return text.toUpper();
}

} // namespace CustomControls
