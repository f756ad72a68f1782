#pragma once

// The applet's copy of a device's banks, one 24-bit bank at a time.
#include "model/Register.h"
#include "pixelbus/L507Tables.h"

#include <QString>

inline Register &bank()
{
    return L507Tables::bank();
}

inline uint bankValue(int n)
{
    return bank().selectByAttribute(QStringLiteral("REG"), QString::number(n))->toUInt(true);
}

inline void setBankValue(int n, uint value)
{
    bank().selectByAttribute(QStringLiteral("REG"), QString::number(n))->setUInt(value, true);
}
