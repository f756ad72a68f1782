/*
 * Reads one stored text as a number, a truth value or bytes, falling back to 0 or false where a
 * number cannot be read.
 */
#include "controls/Property.h"

int Property::toInt(int base) const
{
    if (m_value.isEmpty())
        return 0;
    bool ok = false;
    int result = 0;
    if (m_value.startsWith(QLatin1String("0x")))
        result = m_value.mid(2).toInt(&ok, 16);
    else if (m_value.startsWith(QLatin1String("0b")))
        result = m_value.mid(2).toInt(&ok, 2);
    else
        result = m_value.toInt(&ok, base);
    return ok ? result : 0;
}

bool Property::toBool() const
{
    if (m_value.isEmpty())
        return false;
    // The sign is not a number character, so "-1" takes the word comparison below and gives false,
    // as "1.5" does by failing toInt.
    if (m_value.at(0).isNumber()) {
        bool ok = false;
        const int number = m_value.toInt(&ok, 10);
        return ok && number != 0;
    }
    return m_value.toUpper() == QLatin1String("TRUE");
}

double Property::toDouble() const
{
    bool ok = false;
    const double result = m_value.toDouble(&ok);
    return ok ? result : 0.0;
}

QByteArray Property::toByteArray()
{
    m_value.remove(u' ');
    return QByteArray::fromHex(m_value.toLatin1());
}
