/*
 * Builds and checks byte blocks that are stored with their complements. encode makes the two byte
 * strings to write, mismatches judges what was read back, and placementValid keeps a block out of
 * the reserved areas.
 */
#include "link/EepromBlock.h"

namespace EepromBlock {

QByteArray complement(const QByteArray &bytes)
{
    QByteArray result(bytes.size(), '\0');
    for (qsizetype i = 0; i < bytes.size(); ++i)
        result[i] = char(0xFF - quint8(bytes.at(i)));
    return result;
}

QList<int> mismatches(const QByteArray &data, int length, const QByteArray &complements)
{
    QList<int> bad;
    for (int i = 0; i < length; ++i) {
        // The size tests come first so that at() stays in range. The sum is an int: erased bytes
        // give 255 + 255 = 510 and fail.
        if (i >= data.size() || i >= complements.size()
            || quint8(data.at(i)) + quint8(complements.at(i)) != 0xFF)
            bad.append(i);
    }
    return bad;
}

bool placementValid(int address, int length)
{
    if (length < 1 || length > MaxLength)
        return false;
    if (address == DescriptorAddress)
        return length == DescriptorLength;
    // The length byte sits at the address itself, so address + length is the last data byte: 225 +
    // 254 = 479 still fits, 226 + 254 does not.
    return address > DescriptorLength && address + length < ComplementOffset;
}

bool encode(const QByteArray &data, QByteArray *block, QByteArray *complements)
{
    if (data.isEmpty() || data.size() > MaxLength)
        return false;
    const QByteArray whole = char(data.size()) + data;
    if (block)
        *block = whole;
    if (complements)
        *complements = complement(whole);
    return true;
}

} // namespace EepromBlock
