/*
 * Builds the text lines that carry an image to the loader. lines() cuts the image into pieces and
 * line() frames each one with its address, CRC and length; closingLine() frames the marker in the
 * same layout.
 */
#include "board/FlashRecord.h"

namespace {

constexpr quint32 Polynomial = 0x04C11DB7;

} // namespace

QByteArray FlashRecord::hexWord(quint32 value)
{
    return QByteArray::number(value, 16).rightJustified(8, '0');
}

quint32 FlashRecord::crc(QByteArrayView data)
{
    // Data bits enter at the low end, so the polynomial first acts once a set bit leaves bit 31.
    // Four bytes or fewer therefore come back unchanged.
    quint32 reg = 0;
    for (char c : data) {
        const quint8 byte = quint8(c);
        for (int bit = 7; bit >= 0; --bit) {
            const bool out = reg & 0x80000000u;
            reg = (reg << 1) | ((byte >> bit) & 1u);
            if (out)
                reg ^= Polynomial;
        }
    }
    return reg;
}

QByteArray FlashRecord::line(quint32 address, QByteArrayView data)
{
    Q_ASSERT(data.size() <= RecordSize);
    QByteArray text = QByteArrayLiteral("set flash=");
    text.reserve(10 + 24 + 2 * data.size() + 1);
    text += hexWord(address);
    text += hexWord(crc(data));
    text += hexWord(quint32(data.size()));
    text += data.toByteArray().toHex();
    text += '\r';
    return text;
}

QList<QByteArray> FlashRecord::lines(QByteArrayView image)
{
    QList<QByteArray> out;
    // An image of 600 bytes gives records of 256, 256 and 88 bytes at 0x80050000, 0x80050100 and
    // 0x80050200.
    for (qsizetype at = 0, i = 0; at < image.size(); at += RecordSize, ++i)
        out.append(line(FlashBase + quint32(i) * RecordSize, image.sliced(at, qMin<qsizetype>(RecordSize, image.size() - at))));
    return out;
}

QByteArray FlashRecord::closingLine()
{
    const char marker[4] = {char(ClosingMarker >> 24), char(ClosingMarker >> 16),
                            char(ClosingMarker >> 8), char(ClosingMarker)};
    const QByteArrayView data(marker, 4);
    // hexWord() would write the address with a small "c".
    return QByteArrayLiteral("set flash=8007fffC") + hexWord(crc(data)) + hexWord(4)
           + data.toByteArray().toHex() + '\r';
}
