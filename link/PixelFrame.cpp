/*
 * Builds the bytes of pixel-bus frames, wraps them as board command text and takes the board's
 * answer apart again. An outgoing frame comes from dataFrame or requestFrame and goes through
 * sendCommand; an answer asked for with fetchCommand comes back through splitAnswer, which hands
 * over the received CRC without comparing it, so the check with crc8 is left to the caller. No
 * state is shared between calls apart from one compiled pattern.
 */
#include "link/PixelFrame.h"

#include "link/SpiFrame.h"

#include <QRegularExpression>

namespace PixelFrame {

namespace {

QByteArray hexByte(int value)
{
    // The mask keeps the result at two digits, and the padding turns 7 into "07".
    return QByteArray::number(value & 0xFF, 16).rightJustified(2, '0');
}

// The request's three bytes and the CRC around the answer bytes.
constexpr int EchoBytes = 3;
constexpr int FramingBytes = EchoBytes + 1;

} // namespace

int parity(quint8 bits)
{
    return (qPopulationCount(quint8(bits & 0x7F)) % 2) == 0 ? 1 : 0;
}

quint8 withParity(quint8 bits)
{
    // 0x21 holds two ones, so its parity bit is 1 and the byte becomes 0xA1.
    return quint8((bits & 0x7F) | (parity(bits) << 7));
}

quint8 crc8(const QByteArray &bytes)
{
    // 0xF3 is the seed 0xFF times x^8 modulo the generator: the shift
    // register starts where the seed has already been divided in.
    quint8 r = 0xF3;
    for (const char c : bytes) {
        const quint8 byte = quint8(c);
        for (int bit = 0; bit < 8; ++bit) {
            const bool feedback = ((r >> 7) ^ (byte >> bit)) & 1;
            r = quint8(r << 1);
            if (feedback)
                r ^= 0x07;
        }
    }
    return r;
}

quint8 reverseBits(quint8 byte)
{
    quint8 reversed = 0;
    for (int bit = 0; bit < 8; ++bit) {
        if (byte & (1 << bit))
            reversed |= quint8(0x80 >> bit);
    }
    return reversed;
}

QByteArray dataFrame(quint8 pid1, quint8 pid2, const QByteArray &data)
{
    if (data.size() > MaxDataBytes)
        return {};
    QByteArray covered;
    covered.append(char(pid1)).append(char(pid2)).append(data);
    return char(Sync) + covered + char(crc8(covered));
}

QByteArray requestFrame(quint8 pid1, quint8 pid2)
{
    QByteArray frame;
    frame.append(char(Sync)).append(char(pid1)).append(char(pid2));
    return frame;
}

QByteArray sendCommand(quint8 leadByte, const QByteArray &frame)
{
    if (frame.isEmpty() || frame.size() > MaxFrameBytes)
        return {};
    return "set SER2QVLDATA=" + hexByte(leadByte) + hexByte(int(frame.size())) + frame.toHex();
}

QByteArray fetchCommand()
{
    return QByteArrayLiteral("get SER2DATA");
}

QByteArray rateCommand(int bitsPerSecond)
{
    return QByteArrayLiteral("set SER2BAUD=") + QByteArray::number(bitsPerSecond);
}

bool splitAnswer(const QByteArray &reply, int answerLength, Answer *answer)
{
    static const QRegularExpression form(QStringLiteral("SER2DATA=(\\w+)"));
    const qsizetype nul = reply.indexOf('\0');
    const QString text = QString::fromLatin1(nul < 0 ? reply : reply.left(nul));
    const QByteArray digits = form.match(text).captured(1).toLatin1();
    // The pattern also lets through underscores and letters beyond f, which fromHex would skip
    // without an error, so the digits are checked first; a non-empty, even number of them also
    // guarantees the first byte read below.
    if (answerLength < 0 || digits.isEmpty() || digits.size() % 2 != 0 || !SpiFrame::isHexText(digits))
        return false;
    const QByteArray bytes = QByteArray::fromHex(digits);
    const int count = quint8(bytes.at(0));
    // With a count of 6, two answer bytes lie between the three echoed bytes and the CRC; if only
    // one was asked for, right() keeps the second.
    if (count <= FramingBytes || count != bytes.size() - 1 || count - FramingBytes < answerLength)
        return false;
    if (answer) {
        answer->bytes = bytes.mid(1 + EchoBytes, count - FramingBytes).right(answerLength);
        answer->crc = quint8(bytes.back());
    }
    return true;
}

} // namespace PixelFrame
