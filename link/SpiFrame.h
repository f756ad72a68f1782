#pragma once

#include <QByteArray>
#include <QString>

// How an SPI frame travels as a board variable: the board variable
// "SPILEDCS<channel>DATA" is set to the byte count (two hexadecimal digits)
// and the bytes (two lower-case digits each, first byte first), and its
// read-back holds the count and the bytes clocked in meanwhile, in the same
// layout. Pure functions.
namespace SpiFrame {

constexpr int MaxChannel = 15;
// The count field has two digits.
constexpr int MaxBytes = 255;

bool isValidChannel(int channel);
// True when every character is a hexadecimal digit (either case); true for
// an empty text.
bool isHexText(const QByteArray &text);
// "SPILEDCS5DATA" for channel 5.
QString dataVariable(int channel);
// The clock command: "set SPILEDCS5SPEED=300000".
QByteArray clockCommand(int channel, qint64 hertz);
// "02abcd" for the bytes 0xAB 0xCD; empty for no bytes or more than MaxBytes.
QByteArray encode(const QByteArray &bytes);
// Reads a read-back value. True only when it is the count of expectedCount
// followed by exactly that many bytes in hexadecimal (either case); the
// bytes are stored then.
bool decode(const QByteArray &value, int expectedCount, QByteArray *bytes);

// The number as count bytes, most significant first, and back.
QByteArray toBigEndian(quint64 value, int count);
quint64 fromBigEndian(const QByteArray &bytes);

} // namespace SpiFrame
