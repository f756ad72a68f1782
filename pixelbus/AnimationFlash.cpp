#include "pixelbus/AnimationFlash.h"

#include "board/ControlBoard.h"
#include "board/FlashWriter.h"
#include "link/ChipLink.h"

#include <QMutexLocker>
#include <QPointer>

namespace {

constexpr char Start[] = "START";
constexpr char End[] = "END";
constexpr int MatrixDelayMs = 50;
constexpr int MatrixSteps = 1;
constexpr int SwitchesPerDevice = 12;
constexpr int MaxDuty = 1023;
constexpr int MaxStepValue = 200;

} // namespace

AnimationFlash::Transaction AnimationFlash::boardTransaction(ChipLink *link)
{
    return [chipLink = QPointer<ChipLink>(link)](const QByteArray &line, QByteArray *reply) {
        if (!chipLink)
            return false;
        QMutexLocker locker(&chipLink->exchangeLock());
        ControlBoard *board = chipLink->board();
        return board && board->transaction(line, reply);
    };
}

qsizetype AnimationFlash::paddedSize(qsizetype size)
{
    const qsizetype blocks = qMax<qsizetype>(1, (size + BlockSize - 1) / BlockSize);
    return blocks * BlockSize;
}

bool AnimationFlash::fitsArea(quint32 start, qsizetype size)
{
    const qint64 end = qint64(AreaStart) + AreaSize;
    return start >= AreaStart && size >= 0 && qint64(start) + size <= end;
}

QByteArray AnimationFlash::matrixImage(const QList<std::optional<int>> &deviceAddresses,
                                       const QList<int> &pixelsPerRow, const QList<int> &dutyCycles)
{
    QByteArray addresses;
    for (const std::optional<int> &address : deviceAddresses) {
        if (address)
            addresses.append(char(*address));
    }
    QByteArray image(Start);
    image.append(char(MatrixDelayMs));
    image.append(char(addresses.size()));
    image.append(char(MatrixSteps));
    image.append(addresses);

    qsizetype next = 0;
    for (qsizetype row = 0; row < pixelsPerRow.size(); ++row) {
        if (!deviceAddresses.value(row)) {
            next += SwitchesPerDevice;
            continue;
        }
        for (int pixel = 0; pixel < pixelsPerRow.at(row); ++pixel, ++next) {
            const int duty = next < dutyCycles.size() ? qBound(0, dutyCycles.at(next), MaxDuty) : 0;
            image.append(char(duty * MaxStepValue / MaxDuty));
        }
    }
    image.append(End);
    return image;
}

AnimationFlash::AnimationFlash(Transaction send)
    : transaction(std::move(send))
{
}

AnimationFlash::Result AnimationFlash::write(quint32 start, QByteArrayView image)
{
    Result result;
    result.nextAddress = start;
    const qsizetype size = paddedSize(image.size());
    if (!fitsArea(start, size)) {
        result.outcome = Outcome::OutsideArea;
        return result;
    }
    QByteArray padded = image.toByteArray();
    padded.append(size - padded.size(), '\0');
    for (qsizetype at = 0; at < size; at += BlockSize) {
        const QByteArray line = FlashRecord::line(result.nextAddress, QByteArrayView(padded).sliced(at, BlockSize));
        QByteArray reply;
        const bool exchanged = transaction && transaction(line, &reply);
        if (!FlashWriter::accepted(exchanged, reply)) {
            result.outcome = Outcome::RecordFailed;
            return result;
        }
        ++result.recordsWritten;
        result.nextAddress += BlockSize;
    }
    result.outcome = Outcome::Written;
    return result;
}
