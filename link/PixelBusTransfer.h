#pragma once

#include <QByteArray>
#include <QFlags>
#include <QtGlobal>

// The road of the pixel bus: a data frame out, or a request out and the
// devices' answer back (see PixelFrame for the frame and its travel). Code
// that talks to pixel devices uses only this and never knows how the bytes
// travel.
class PixelBusTransfer
{
public:
    enum ReadOption {
        NoReadOption = 0,
        CheckCrc = 0x1,     // an answer whose CRC does not match fails the read
        FromControl = 0x2,  // a control started the action: a CRC failure is shown
    };
    Q_DECLARE_FLAGS(ReadOptions, ReadOption)

    virtual ~PixelBusTransfer() = default;

    // Sends the data frame of PID1, PID2 (parity bits included) and the data;
    // true when the board took it. No answer is expected.
    virtual bool sendWriteFrame(quint8 pid1, quint8 pid2, const QByteArray &data) = 0;

    // Sends the request frame of PID1 and PID2 with the lead byte and fetches
    // the answer, expecting answerLength bytes. True when the board took the
    // request, a well-formed answer came back and, with CheckCrc, its CRC
    // matched. The answer bytes and the received CRC are stored whenever a
    // well-formed answer came, also when its CRC did not match; after any
    // other failure both are left as they were.
    virtual bool sendReadFrame(quint8 pid1, quint8 pid2, int answerLength, quint8 leadByte,
                               ReadOptions options, QByteArray *answer, quint8 *crcRead) = 0;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(PixelBusTransfer::ReadOptions)
