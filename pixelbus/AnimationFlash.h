#pragma once

#include "board/FlashRecord.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <functional>
#include <optional>

class ChipLink;

// The board's animation area: an image the board plays by itself, written
// into its flash one "set flash=" record per 256-byte block (FlashRecord).
//
// An image is "START", the delay between steps (ms), the device count, the
// step count, the device addresses, the step data, "END", and 0x00 up to the
// next multiple of 256. Every field is one byte.
//
// The writer checks that the whole padded image lies inside the animation
// area [AreaStart, AreaStart + AreaSize) before it sends the first record,
// and stops at the first record the board does not take: nothing is sent
// after it. It knows no widgets; the link is one call.
class AnimationFlash
{
public:
    static constexpr quint32 AreaStart = 0x800300FF;
    static constexpr int AreaSize = 130560;
    static constexpr int BlockSize = FlashRecord::RecordSize;

    // Sends one line and gives back the board's reply; false when the
    // exchange failed.
    using Transaction = std::function<bool(const QByteArray &line, QByteArray *reply)>;

    enum class Outcome {
        Written,       // every record taken
        OutsideArea,   // refused before any record
        RecordFailed,  // a record was not taken; nothing was sent after it
    };

    struct Result
    {
        Outcome outcome = Outcome::OutsideArea;
        // The records the board took.
        int recordsWritten = 0;
        // After Written: start + padded size. After RecordFailed: the
        // address of the refused record. After OutsideArea: the start.
        quint32 nextAddress = 0;
    };

    // Board transactions on the link's board, each under the link's exchange
    // lock. Without a link or board every transaction fails.
    static Transaction boardTransaction(ChipLink *link);

    // The size rounded up to whole blocks (at least one block).
    static qsizetype paddedSize(qsizetype size);
    // Whether `size` bytes from `start` stay inside the animation area.
    static bool fitsArea(quint32 start, qsizetype size);

    // The image of a live matrix as a one-step animation with a delay of
    // 50 ms. deviceAddresses: the address of each device record in order,
    // empty for a device without one. pixelsPerRow: the number of pixels of
    // each map row; row r belongs to device record r. A row whose device has
    // no address (or no record) skips that device's 12 switches; every other
    // row takes the next duty cycles in switch order, each scaled from
    // 0..1023 to 0..200. Switches past dutyCycles send 0.
    static QByteArray matrixImage(const QList<std::optional<int>> &deviceAddresses,
                                  const QList<int> &pixelsPerRow, const QList<int> &dutyCycles);

    explicit AnimationFlash(Transaction transaction);

    // Pads the image and writes it block by block from `start`. A record is
    // taken as the firmware loader's are (FlashWriter::accepted): the
    // exchange worked and the board said "flash:ok" without "flash:err".
    Result write(quint32 start, QByteArrayView image);

private:
    Transaction transaction;
};
