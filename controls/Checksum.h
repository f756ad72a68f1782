#pragma once

#include <QtGlobal>

// Plain MSB-first CRCs: register starts at 0, no reflection, no final XOR.
// A length of 0 or less gives 0. crc8(0x07, ...) over "123456789" is 0xF4;
// crc16(0x1021, ...) is CRC-16/XMODEM over the words sent high byte first.
quint8 crc8(quint8 polynomial, const quint8 *data, int length);
quint16 crc16(quint16 polynomial, const quint16 *words, int count);
