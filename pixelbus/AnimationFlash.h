#pragma once

#include "board/FlashRecord.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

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
    // Blocks done so far of the blocks of the pass; called after each block
    // in the thread that runs the pass.
    using Progress = std::function<void(int done, int total)>;

    enum class Outcome {
        Written,       // every record taken (verify: every block read back alike)
        OutsideArea,   // refused before any record
        RecordFailed,  // a record was not taken (verify: a block differed);
                       // nothing was sent after it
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
    // 50 ms. deviceAddresses: the address of each device in order, empty
    // for a device without one. Every device with an address gets its 12
    // switches, device d switches 12*d + 1 .. 12*d + 12 (dutyCycles from
    // index 12*d), each scaled from 0..1023 to 0..200; switches past
    // dutyCycles send 0. So the data always hold 12 values per address of
    // the header, whatever the map's rows look like.
    static QByteArray matrixImage(const QList<std::optional<int>> &deviceAddresses, const QList<int> &dutyCycles);

    // A step file as an animation, or why it cannot be one.
    struct StepImage
    {
        QByteArray image; // unpadded; empty when refused
        QString refusal;  // empty when the image was built
    };
    static constexpr int MaxSteps = 255;
    static constexpr int MaxDeviceAddress = 31;
    static constexpr int SwitchesPerDevice = 12;
    static constexpr int MaxStepValue = 200;
    static constexpr char RepeatMarker = char(0xFF);

    // The image of a step file: the header with `delay`, `devices` (n), the
    // step count and the first n addresses; per step and device its 12
    // switch values (fields 12*d + 1 .. 12*d + 12 of the step; field 0 is the
    // step number), or the repeat marker 0xFF where the device's values
    // equal those of the previous step as it was read; "END".
    // Refused: more than MaxSteps steps, fewer addresses than devices, an
    // address that is not a whole number 0 to 31, a step shorter than
    // 1 + 12*n fields, a switch value that is not a whole number 0 to 200.
    static StepImage stepFileImage(int delay, int devices, const QStringList &addresses,
                                   const QList<QStringList> &steps);

    // The read request for the block at `address`: "get flash=", the address
    // and the length 256, 8 hex digits each.
    static QByteArray readRequest(quint32 address);
    // Where a read reply carries the block, as 2 * BlockSize hex digits.
    static constexpr int ReadReplyPrefix = 22;

    explicit AnimationFlash(Transaction transaction);

    // Pads the image and writes it block by block from `start`. A record is
    // taken as the firmware loader's are (FlashWriter::accepted): the
    // exchange worked and the board said "flash:ok" without "flash:err".
    Result write(quint32 start, QByteArrayView image, const Progress &progress = {});

    // Reads the padded image back from `start`, one readRequest() per
    // block. A block passes when the exchange worked and the reply, after
    // its first ReadReplyPrefix characters, is the block's hex digits (any
    // case). Written when every block passed (nextAddress: start + padded
    // size, recordsWritten: the blocks), RecordFailed at the first block
    // that did not (nextAddress its address, nothing read after it),
    // OutsideArea when the image does not lie inside the area.
    Result verify(quint32 start, QByteArrayView image, const Progress &progress = {});

private:
    // Runs `pass` over the padded image's blocks from `start`, stopping at
    // the first block it fails; nothing when the image leaves the area.
    Result eachBlock(quint32 start, QByteArrayView image, const Progress &progress,
                     const std::function<bool(quint32 address, QByteArrayView block)> &pass);

    Transaction transaction;
};
