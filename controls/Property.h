#pragma once

#include <QByteArray>
#include <QString>

// One value text with typed readings.
class Property
{
public:
    Property() = default;
    explicit Property(const QString &value) : m_value(value) {}

    // "0x" (lower-case) reads base 16, "0b" base 2, anything else the given
    // base; empty or unreadable text gives 0.
    int toInt(int base = 10) const;
    // A leading number character reads a decimal integer (not 0 is true);
    // otherwise only "TRUE" in any case is true.
    bool toBool() const;
    double toDouble() const;               // C locale; unreadable gives 0
    // Hex digit pairs; drops the blanks from the stored value first.
    QByteArray toByteArray();
    QString text() const { return m_value; }

protected:
    QString m_value;
};
