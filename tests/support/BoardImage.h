#pragma once

#include "tests/support/SimEeprom25xx.h"

#include <QByteArray>
#include <QtGlobal>

// What a daughter board's EEPROM holds for any chip family: the descriptor
// (15 bytes, a complemented block at address 0) and the device-parameter
// block of the family's layout, built field by field.
namespace BoardImage {

struct Descriptor
{
    int release = 0;
    int made[3] = { 5, 3, 24 };    // day, month, year - 2000
    int updated[3] = { 6, 4, 24 };
    int operatorCode = 0;
    int boardType = 1;             // buck
    int deviceCode = 0;
    int phases = 0;
    int count = 0;                 // control registers copied
    int bytes = 0;                 // bytes a register
    int copyAddress = 0;
    int paramAddress = 0;

    QByteArray data() const
    {
        QByteArray out;
        for (const int b : { release, made[0], made[1], made[2], updated[0], updated[1], updated[2], operatorCode,
                             boardType, deviceCode, phases, count, bytes, copyAddress, paramAddress })
            out.append(char(b));
        return out;
    }
};

// The fields of a parameter block in their layout's order: 8-bit and
// 16-bit (low byte first) numbers.
class ParamBlock
{
public:
    ParamBlock &u8(int value)
    {
        out.append(char(value & 0xFF));
        return *this;
    }
    ParamBlock &u16(int value)
    {
        out.append(char(value & 0xFF)).append(char((value >> 8) & 0xFF));
        return *this;
    }
    QByteArray data() const { return out; }

private:
    QByteArray out;
};

// The descriptor and, when given, the parameter block at its address.
inline void place(SimEeprom25xx &eeprom, const Descriptor &descriptor, const QByteArray &params = {})
{
    eeprom.loadBlock(0, descriptor.data());
    if (!params.isEmpty())
        eeprom.loadBlock(quint16(descriptor.paramAddress), params);
}

} // namespace BoardImage
