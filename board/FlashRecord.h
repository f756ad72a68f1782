#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

// The "set flash=" lines that carry a firmware image to the board's loader.
// A record is: command, address, CRC, length, data (all lower-case hex, 8 digits per
// number, 2 per byte) and a carriage return; the board link adds the line feed.
class FlashRecord
{
public:
    // Record i is written to FlashBase + 256 * i, whatever the HEX file's addresses.
    static constexpr quint32 FlashBase = 0x80050000;
    static constexpr int RecordSize = 256;
    // The loader takes the last word of the flash area as "image complete".
    static constexpr quint32 ClosingAddress = 0x8007FFFC;
    static constexpr quint32 ClosingMarker = 0x4C4D5458; // "LMTX", what the loader waits for
    // An image may not reach the closing record's word.
    static constexpr int MaxImageSize = int(ClosingAddress - FlashBase);

    // CRC-32 (polynomial 0x04C11DB7, start 0, no reflection, no final XOR, no zero
    // bits appended), most significant bit of each byte first.
    static quint32 crc(QByteArrayView data);

    // A number as the flash lines write it: 8 lower-case hex digits.
    static QByteArray hexWord(quint32 value);

    // One record line for `data` (at most RecordSize bytes) at `address`.
    static QByteArray line(quint32 address, QByteArrayView data);

    // The record lines of an image, in sending order (closing record not included).
    static QList<QByteArray> lines(QByteArrayView image);

    // The closing record. Its address is written "8007fffC", the way the loader matches it.
    static QByteArray closingLine();
};

static_assert(FlashRecord::ClosingAddress == 0x8007FFFC, "closingLine() spells this address out");
static_assert(FlashRecord::MaxImageSize <= 200000, "an image this size must fit FirmwareImage");
