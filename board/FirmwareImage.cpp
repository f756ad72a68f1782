/*
 * Turns Intel HEX text into one flat block of bytes. loadHex() walks the text and hands each ":"
 * to readRecord(), which decodes and verifies one record and reports where scanning goes on.
 * Record addresses become offsets from the first data record, so the image starts at 0 wherever
 * the file places it. Every fault leaves through one exit that empties the image, so a failed load
 * never leaves part of a file behind.
 */
#include "board/FirmwareImage.h"

#include <optional>

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// One record of the file: the bytes after ":" decoded, checksum verified.
struct Record
{
    int count = 0;
    quint32 address = 0;
    int type = 0;
    QByteArray data;
};

// Decodes the record whose ":" stands at `start`; `end` is the first character after it.
std::optional<Record> readRecord(const QByteArray& text, qsizetype start, qsizetype* end,
                                 QString* fault)
{
    QByteArray raw;
    qsizetype pos = start + 1;
    auto readByte = [&]() -> int {
        // Both digits must lie inside the text, so a record cut short counts as damaged instead of
        // being read past the end.
        if (pos + 1 >= text.size())
            return -1;
        const int hi = hexDigit(text.at(pos));
        const int lo = hexDigit(text.at(pos + 1));
        if (hi < 0 || lo < 0)
            return -1;
        pos += 2;
        return hi * 16 + lo;
    };
    const int count = readByte();
    if (count < 0) {
        *fault = QStringLiteral("damaged record");
        return std::nullopt;
    }
    // The count byte is kept because the checksum covers it. With the count + 4 bytes that follow,
    // raw holds at least 5 bytes, so positions 1 to 3 exist even in a record without data.
    raw.append(char(count));
    // address (2), type (1), data (count), checksum (1)
    for (int i = 0; i < count + 4; ++i) {
        const int b = readByte();
        if (b < 0) {
            *fault = QStringLiteral("damaged record");
            return std::nullopt;
        }
        raw.append(char(b));
    }
    *end = pos;
    // The checksum byte is part of the sum, so a sound record adds up to 0 modulo 256:
    // ":00000001FF" gives 0x01 + 0xFF = 0x100, kept as 0 in 8 bits.
    quint8 sum = 0;
    for (char c : raw)
        sum = quint8(sum + quint8(c));
    if (sum != 0) {
        *fault = QStringLiteral("checksum error");
        return std::nullopt;
    }
    Record r;
    r.count = count;
    r.address = (quint8(raw.at(1)) << 8) | quint8(raw.at(2));
    r.type = quint8(raw.at(3));
    r.data = raw.mid(4, count);
    return r;
}

} // namespace

FirmwareImage::FirmwareImage()
    : m_bytes(Capacity, char(Erased))
{
}

void FirmwareImage::clear()
{
    // The buffer keeps its full Capacity, so loadHex() can write by index in whatever order the
    // records come.
    m_bytes.fill(char(Erased));
    m_size = 0;
}

bool FirmwareImage::loadHex(const QByteArray& hexText, int maxSize, QString* error)
{
    clear();
    const int limit = qMin(maxSize, int(Capacity));
    QString fault;
    int line = 1;
    quint64 upper = 0;          // last extended linear address, already shifted
    std::optional<quint64> origin;
    quint64 lastEnd = 0;        // one past the highest image byte written
    bool sawEnd = false;

    auto fail = [&](const QString& why) {
        clear();
        if (error)
            *error = QStringLiteral("line %1: %2").arg(line).arg(why);
        return false;
    };

    // The board's loader takes only a file that starts with a record of
    // fewer than 16 data bytes, at its very first character.
    if (hexText.isEmpty())
        return fail(QStringLiteral("no record"));
    if (!hexText.startsWith(':'))
        return fail(QStringLiteral("the file does not begin with a record"));
    // The digit after ":" is the high half of the count, so "0" there means 0 to 15 data bytes.
    if (!hexText.startsWith(":0"))
        return fail(QStringLiteral("the first record holds 16 bytes or more"));

    qsizetype pos = 0;
    const qsizetype n = hexText.size();
    bool sawRecord = false;
    while (pos < n) {
        const char c = hexText.at(pos);
        if (c == '\n') {
            ++line;
            ++pos;
            continue;
        }
        if (c == '\r' || c == ' ' || c == '\t') {
            ++pos;
            continue;
        }
        if (c != ':')
            return fail(QStringLiteral("text outside a record"));
        if (sawEnd)
            return fail(QStringLiteral("record after the end-of-file record"));
        qsizetype end = pos;
        const std::optional<Record> r = readRecord(hexText, pos, &end, &fault);
        if (!r)
            return fail(fault);
        sawRecord = true;
        pos = end;
        switch (r->type) {
        case 0x00: {
            const quint64 first = upper + r->address;
            if (!origin)
                origin = first;
            for (int i = 0; i < r->count; ++i) {
                // The first data record fixes offset 0, so a lower address has no place in the
                // image. With that record at 0x80050000, a byte for 0x80050100 lands at offset
                // 256.
                if (first + i < *origin || first + i - *origin >= quint64(limit))
                    return fail(QStringLiteral("data outside the image"));
                const quint64 offset = first + i - *origin;
                m_bytes[qsizetype(offset)] = r->data.at(i);
                // Records may arrive out of address order, so the size follows the highest offset
                // written, not the last record.
                lastEnd = qMax(lastEnd, offset + 1);
            }
            break;
        }
        case 0x04:
            if (r->count != 2)
                return fail(QStringLiteral("damaged record"));
            // Bytes 80 05 give 0x80050000, which is added to each data record until the next 04
            // record. The value is widened before the shift because 0x8005 << 16 does not fit an
            // int.
            upper = quint64((quint8(r->data.at(0)) << 8) | quint8(r->data.at(1))) << 16;
            break;
        case 0x01:
            sawEnd = true;
            break;
        case 0x03:
        case 0x05:
            break; // start address: nothing for the image
        default:
            return fail(QStringLiteral("unsupported record type %1").arg(r->type, 2, 16, QLatin1Char('0')));
        }
    }
    if (!sawRecord)
        return fail(QStringLiteral("no record"));
    m_size = int(lastEnd);
    return true;
}
