/*
 * Table-free CRCs that fold each byte or word into the register, then divide it bit by bit.
 */
#include "controls/Checksum.h"

quint8 crc8(quint8 polynomial, const quint8 *data, int length)
{
    quint8 crc = 0;
    for (int i = 0; i < length; ++i) {
        crc ^= data[i];
        // The single byte 0x01 with polynomial 0x07 shifts up to 0x80, then leaves 0x07.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80) ? quint8((crc << 1) ^ polynomial) : quint8(crc << 1);
    }
    return crc;
}

quint16 crc16(quint16 polynomial, const quint16 *words, int count)
{
    quint16 crc = 0;
    for (int i = 0; i < count; ++i) {
        crc ^= words[i];
        for (int bit = 0; bit < 16; ++bit)
            crc = (crc & 0x8000) ? quint16((crc << 1) ^ polynomial) : quint16(crc << 1);
    }
    return crc;
}
