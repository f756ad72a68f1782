#pragma once

#include "link/PixelBusTransfer.h"

#include <QString>

#include <functional>

class ChipLink;

// The pixel bus through the board's second serial channel: each frame is
// handed to the board with "set SER2QVLDATA=..." and the answer to a request
// is fetched with "get SER2DATA" (PixelFrame says what the lines hold), over
// the chip link's board.
//
// Threads: any thread. A request and the fetch of its answer are one
// exchange under the link's exchange lock, so no other board transaction
// comes between them; a failed request sends no fetch. A CRC failure of a
// read started from a control is handed to the CRC notice in the GUI thread
// after the lock is released (the windows supply one that shows it); a read
// from anywhere else, outside the GUI thread or without a notice only writes
// its warning line.
//
// Debug lines go to the "lumatrix.pixelbus" category: the CRC of each data
// frame ("checksum"), the computed and the received CRC of each answer ("CRC
// calculate", "CRC read"), "Reading failed" for a read without a well-formed
// answer, and dumpData's bytes.
class PixelBusCarriage : public PixelBusTransfer
{
public:
    // Shows the text of a CRC failure to the user.
    using Notice = std::function<void(const QString &text)>;

    explicit PixelBusCarriage(ChipLink &link);

    bool sendWriteFrame(quint8 pid1, quint8 pid2, const QByteArray &data) override;
    bool sendReadFrame(quint8 pid1, quint8 pid2, int answerLength, quint8 leadByte,
                       ReadOptions options, QByteArray *answer, quint8 *crcRead) override;

    // Sets the rate of the board's pixel-bus channel; true when the board
    // took it.
    bool setBusRate(int bitsPerSecond);

    // One debug line "data <byte>" per byte, in lower-case hexadecimal
    // without leading zeros.
    static void dumpData(const QByteArray &bytes);

    // Shows a CRC failure (an empty notice only logs it). Called in the
    // thread of the read, only for reads from a control in the GUI thread.
    void setCrcNotice(Notice notice);

private:
    ChipLink &link;
    Notice crcNotice;
};
