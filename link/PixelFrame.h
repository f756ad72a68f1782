#pragma once

#include <QByteArray>
#include <QtGlobal>

// Frames of the pixel bus, the serial bus on the board's second serial
// channel that reaches the pixel-matrix controllers, and how they travel as
// board commands. Pure functions.
//
// A frame, bytes in bus order: SYNC 0x55; PID1 (slave address in bits 0-4,
// frame type in bits 5-6, parity in bit 7); PID2 (bank register number or
// command identifier in bits 0-4, bank count minus one in bits 5-6, parity in
// bit 7); the data bytes; the CRC-8 over PID1, PID2 and the data. A data
// frame (bank write, command) carries all of it, also with no data bytes; a
// request frame, which asks a device for an answer, is SYNC, PID1 and PID2
// alone, without a CRC.
//
// On the wire: "set SER2QVLDATA=" + a lead byte + the frame length + the
// frame bytes, two lower-case hexadecimal digits each; the answer is fetched
// with "get SER2DATA", whose value is the count of the bytes that follow, the
// request's three bytes as the board echoes them, the answer bytes and their
// CRC-8 (CRC over PID1, PID2 and the answer bytes).
namespace PixelFrame {

constexpr quint8 Sync = 0x55;

// Frame types (PID1 bits 5-6).
enum FrameType { BankRead = 0, BankWrite = 1, BroadcastBankWrite = 2, Command = 3 };

// The command identifier (PID2 bits 0-4 of a command frame) of the OTP
// write, which programs a bank of a device's one-time memory for good.
constexpr int OtpWriteCommand = 9;

// True for a frame whose header makes it an OTP write: a command frame with
// the OTP write's identifier, whatever the rest of the frame holds.
constexpr bool programsOtp(quint8 pid1, quint8 pid2)
{
    return ((pid1 >> 5) & 3) == Command && (pid2 & 0x1F) == OtpWriteCommand;
}

// Lead bytes the board takes with a frame: every data frame and the first
// try of a request carry LeadFirst, later tries of a request LeadRetry.
constexpr quint8 LeadFirst = 0x0e;
constexpr quint8 LeadRetry = 0x1c;

// The longest frame the length field can describe, and so the most data
// bytes a data frame can carry.
constexpr int MaxFrameBytes = 255;
constexpr int MaxDataBytes = MaxFrameBytes - 4;

// The parity bit of a PID byte, from its bits 0-6 (bit 7 is ignored): 1 when
// those bits hold an even number of ones, so that the whole byte holds an odd
// number.
int parity(quint8 bits);
// Bits 0-6 of the byte with the parity bit in bit 7.
quint8 withParity(quint8 bits);

// The pixel bus CRC-8: generator x^8 + x^2 + x + 1, seed 0xFF ahead of the
// message, each byte taken from its least significant bit, eight zero bits
// appended, the remainder neither reflected nor inverted.
quint8 crc8(const QByteArray &bytes);

// The byte with its bit order reversed (bit k becomes bit 7 - k).
quint8 reverseBits(quint8 byte);

// SYNC, PID1, PID2, the data and the CRC; empty when the data is longer than
// MaxDataBytes.
QByteArray dataFrame(quint8 pid1, quint8 pid2, const QByteArray &data);
// SYNC, PID1, PID2.
QByteArray requestFrame(quint8 pid1, quint8 pid2);

// "set SER2QVLDATA=0e0755a18012345657" for the lead byte 0x0e and that
// frame; empty for an empty frame or one longer than MaxFrameBytes.
QByteArray sendCommand(quint8 leadByte, const QByteArray &frame);
// "get SER2DATA".
QByteArray fetchCommand();
// "set SER2BAUD=500000": the rate of the board's pixel-bus channel.
QByteArray rateCommand(int bitsPerSecond);

struct Answer
{
    QByteArray bytes;   // the answer bytes asked for
    quint8 crc = 0;     // the CRC that came with them
};

// Reads the reply line of "get SER2DATA" (matched as "SER2DATA=(\w+)", the
// line taken up to a NUL byte) for a request that expects answerLength bytes.
// True only for an even number of hexadecimal digits (either case) whose
// first byte, the count, is at least 5 and equals the number of bytes after
// it, and whose answer bytes (the count less the three echoed request bytes
// and the CRC) are at least answerLength; the last answerLength answer bytes
// and the CRC are stored then. Anything else (no answer "00", a count of 4
// or less, a short or overlong value, odd or non-hexadecimal digits) stores
// nothing.
bool splitAnswer(const QByteArray &reply, int answerLength, Answer *answer);

} // namespace PixelFrame
