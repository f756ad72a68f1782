#pragma once

#include <QByteArray>

// Builds Intel HEX text for the firmware tests.
namespace HexText {

inline QByteArray record(int type, quint16 address, const QByteArray& data)
{
    QByteArray raw;
    raw.append(char(data.size()));
    raw.append(char(address >> 8));
    raw.append(char(address & 0xFF));
    raw.append(char(type));
    raw.append(data);
    quint8 sum = 0;
    for (char c : raw)
        sum = quint8(sum + quint8(c));
    raw.append(char(quint8(-sum)));
    return ':' + raw.toHex().toUpper() + "\r\n";
}

inline QByteArray linear(quint16 upper)
{
    return record(4, 0, QByteArray::fromHex(QByteArray::number(upper, 16).rightJustified(4, '0')));
}

inline QByteArray endOfFile()
{
    return ":00000001FF\r\n";
}

// `bytes` as data records of 16 bytes from `address`, after one extended linear address.
inline QByteArray image(quint32 address, const QByteArray& bytes)
{
    QByteArray text = linear(quint16(address >> 16));
    for (qsizetype at = 0; at < bytes.size(); at += 16)
        text += record(0, quint16(address + at), bytes.mid(at, 16));
    return text + endOfFile();
}

// Bytes 0, 1, 2, ... wrapping at 251 so records do not repeat each other.
inline QByteArray pattern(int size)
{
    QByteArray out(size, 0);
    for (int i = 0; i < size; ++i)
        out[i] = char(i % 251);
    return out;
}

} // namespace HexText
