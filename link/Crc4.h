#pragma once

#include <QtGlobal>

// CRC-4 of the 32-bit SPI frames: polynomial x^4 + x + 1, 4-bit register,
// most significant bit first, no reflection, no final XOR. The seed is 0xF in
// every use. Pure functions without state or tables.

// The CRC after the four bits of nibble (bit 3 first), starting from crc.
quint8 crc4Step(quint8 nibble, quint8 crc);
// The CRC of the low count nibbles of value (count 0 to 16), the highest
// of them first.
quint8 crcNibbles(quint64 value, int count, quint8 seed);
// The CRC of bits 27..0 of value (bits 31..28 are ignored).
quint8 crc28(quint32 value, quint8 seed);
// The CRC of bits 35..0 of value (higher bits are ignored).
quint8 crc36(quint64 value, quint8 seed);

// The request CRC of a frame: crc28 of bits 31..4 with seed 0xF.
quint8 crc4Request(quint32 request);
// The frame with its request CRC in bits 3..0 (whatever they held).
quint32 withRequestCrc(quint32 request);
// The reply CRC (ECRC) that a chip sends for the request: crc36 of reply
// bits 31..4, one 0 bit and request bits 31..25, seed 0xF.
quint8 crc4Reply(quint32 reply, quint32 request);
// True when the reply's bits 3..0 hold its ECRC.
bool replyCrcValid(quint32 reply, quint32 request);
