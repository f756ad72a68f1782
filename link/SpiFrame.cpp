/*
 * Converts between raw bytes, numbers and the hexadecimal text in which SPI frames travel as board
 * variables. encode and decode are the two directions of one layout, a two-digit count ahead of
 * the bytes, and the big-endian pair turns numbers into such bytes and back.
 */
#include "link/SpiFrame.h"

namespace SpiFrame {

bool isHexText(const QByteArray &text)
{
    for (const char c : text) {
        const bool digit = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!digit)
            return false;
    }
    return true;
}

bool isValidChannel(int channel)
{
    return channel >= 0 && channel <= MaxChannel;
}

QString dataVariable(int channel)
{
    return QStringLiteral("SPILEDCS%1DATA").arg(channel);
}

QByteArray clockCommand(int channel, qint64 hertz)
{
    return "set SPILEDCS" + QByteArray::number(channel) + "SPEED=" + QByteArray::number(hertz);
}

QByteArray encode(const QByteArray &bytes)
{
    if (bytes.isEmpty() || bytes.size() > MaxBytes)
        return {};
    return QByteArray::number(bytes.size(), 16).rightJustified(2, '0') + bytes.toHex();
}

bool decode(const QByteArray &value, int expectedCount, QByteArray *bytes)
{
    // fromHex skips characters that are not hexadecimal, so they are refused here; two expected
    // bytes need exactly six characters.
    if (expectedCount < 1 || expectedCount > MaxBytes || value.size() != 2 + 2 * expectedCount
        || !isHexText(value))
        return false;
    bool ok = false;
    const int count = value.left(2).toInt(&ok, 16);
    if (!ok || count != expectedCount)
        return false;
    if (bytes)
        *bytes = QByteArray::fromHex(value.mid(2));
    return true;
}

QByteArray toBigEndian(quint64 value, int count)
{
    QByteArray bytes(count, '\0');
    // Filled from the last byte back, so bits beyond count bytes are dropped: 0x1234 with a count
    // of 1 gives 0x34.
    for (int i = count - 1; i >= 0; --i) {
        bytes[i] = char(value & 0xFF);
        value >>= 8;
    }
    return bytes;
}

quint64 fromBigEndian(const QByteArray &bytes)
{
    quint64 value = 0;
    for (const char c : bytes)
        value = (value << 8) | quint8(c);
    return value;
}

} // namespace SpiFrame
