#include "tests/support/SimFrameChip.h"

quint8 SimFrameChip::crc4(quint64 value, int count)
{
    // The remainder of seed * x^count + message * x^4 divided by x^4 + x + 1.
    const quint64 message = value & ((quint64(1) << count) - 1);
    quint64 work = (quint64(0xF) << count) ^ (message << 4);
    for (int bit = count + 3; bit >= 4; --bit) {
        if (work & (quint64(1) << bit))
            work ^= quint64(0x13) << (bit - 4);
    }
    return quint8(work & 0xF);
}

quint32 SimFrameChip::reg(int address) const
{
    std::lock_guard lock(mutex);
    return regs[address & 63];
}

void SimFrameChip::setReg(int address, quint32 value)
{
    std::lock_guard lock(mutex);
    regs[address & 63] = value & 0x1FFFFF;
}

void SimFrameChip::setCorruptEcrc(bool on)
{
    std::lock_guard lock(mutex);
    corrupt = on;
}

QByteArray SimFrameChip::clock(const QByteArray &out)
{
    if (out.size() != 4)
        return QByteArray(out.size(), '\0');
    const quint32 request = (quint32(quint8(out.at(0))) << 24) | (quint32(quint8(out.at(1))) << 16)
                            | (quint32(quint8(out.at(2))) << 8) | quint8(out.at(3));
    std::lock_guard lock(mutex);
    const bool crcOk = crc4(request >> 4, 28) == (request & 0xF);
    const int address = int((request >> 25) & 63);
    quint32 reply = 0;
    if (!crcOk) {
        reply = quint32(1) << 31;
    } else {
        if (request & (quint32(1) << 31))
            regs[address] = (request >> 4) & 0x1FFFFF;
        reply = regs[address] << 4;
    }
    const quint64 bits = (quint64(reply >> 4) << 8) | (request >> 25);
    quint8 ecrc = crc4(bits, 36);
    if (corrupt)
        ecrc = (ecrc + 1) & 0xF;
    reply |= ecrc;
    QByteArray in(4, '\0');
    for (int i = 0; i < 4; ++i)
        in[i] = char(reply >> (24 - 8 * i));
    return in;
}
