/*
 * Computes the CRC of SPI frames bit by bit: crc4Step() is the shift register, crcNibbles() feeds
 * it from the highest nibble down, and the request and reply functions choose which bits go in.
 */
#include "link/Crc4.h"

namespace {
constexpr quint8 Seed = 0xF;
constexpr quint8 Polynomial = 0x3; // x^4 + x + 1 without the x^4 term
} // namespace

// Nibble 0x8 from register 0 passes through 0x3, 0x6 and 0xC and ends as 0xB.
quint8 crc4Step(quint8 nibble, quint8 crc)
{
    crc &= 0xF;
    for (int bit = 3; bit >= 0; --bit) {
        const bool feedback = ((nibble >> bit) & 1) != ((crc >> 3) & 1);
        crc = quint8((crc << 1) & 0xF);
        if (feedback)
            crc ^= Polynomial;
    }
    return crc;
}

quint8 crcNibbles(quint64 value, int count, quint8 seed)
{
    quint8 crc = seed & 0xF;
    // A count of 0 starts at shift -4, so the loop is skipped and the seed comes back.
    for (int shift = 4 * (qBound(0, count, 16) - 1); shift >= 0; shift -= 4)
        crc = crc4Step(quint8((value >> shift) & 0xF), crc);
    return crc;
}

quint8 crc28(quint32 value, quint8 seed)
{
    return crcNibbles(value, 7, seed);
}

quint8 crc36(quint64 value, quint8 seed)
{
    return crcNibbles(value, 9, seed);
}

quint8 crc4Request(quint32 request)
{
    return crc28(request >> 4, Seed);
}

quint32 withRequestCrc(quint32 request)
{
    return (request & ~quint32(0xF)) | crc4Request(request);
}

quint8 crc4Reply(quint32 reply, quint32 request)
{
    // Reply bits 31..4 (28 bits), a 0 bit, request bits 31..25 (7 bits).
    const quint64 bits = (quint64(reply >> 4) << 8) | (request >> 25);
    // 28 + 1 + 7 bits make 36, exactly nine nibbles.
    return crc36(bits, Seed);
}

bool replyCrcValid(quint32 reply, quint32 request)
{
    return (reply & 0xF) == crc4Reply(reply, request);
}
