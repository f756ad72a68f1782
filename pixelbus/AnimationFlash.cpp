/*
 * Builds animation images in memory and moves them to and from the board's flash in 256-byte
 * blocks. matrixImage() and stepFileImage() return unpadded images; write() and verify() hand an
 * image to eachBlock(), which pads it, checks the area and walks the blocks, while each caller
 * supplies only the exchange for one block. Both reach the board through the Transaction given to
 * the constructor, so they cover the same padded bytes at the same addresses.
 */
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
constexpr int MaxDuty = 1023;

// A field as a whole number first..last (white space around it ignored).
std::optional<int> wholeNumber(const QString &field, int first, int last)
{
    bool ok = false;
    const int value = field.trimmed().toInt(&ok, 10);
    if (!ok || value < first || value > last)
        return std::nullopt;
    return value;
}

} // namespace

AnimationFlash::Transaction AnimationFlash::boardTransaction(ChipLink *link)
{
    // The QPointer turns null when the link is destroyed, so this function may outlive the link
    // and then reports failure. The lock is taken before board() is read and held until the
    // transaction returns.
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
    // 256 bytes give 1 block, 257 give 2 and 600 give 3; an empty image still takes one block.
    const qsizetype blocks = qMax<qsizetype>(1, (size + BlockSize - 1) / BlockSize);
    return blocks * BlockSize;
}

bool AnimationFlash::fitsArea(quint32 start, qsizetype size)
{
    // 64-bit sums keep a start near the top of the 32-bit range from wrapping round to a small
    // end.
    const qint64 end = qint64(AreaStart) + AreaSize;
    return start >= AreaStart && size >= 0 && qint64(start) + size <= end;
}

QByteArray AnimationFlash::matrixImage(const QList<std::optional<int>> &deviceAddresses,
                                       const QList<int> &dutyCycles)
{
    QByteArray addresses;
    QByteArray values;
    for (qsizetype device = 0; device < deviceAddresses.size(); ++device) {
        if (!deviceAddresses.at(device))
            continue;
        addresses.append(char(*deviceAddresses.at(device)));
        // Indexes follow the device's place in the list, so a skipped device also skips its 12
        // duties instead of shifting those of later devices.
        for (qsizetype n = device * SwitchesPerDevice; n < (device + 1) * SwitchesPerDevice; ++n) {
            const int duty = qBound(0, dutyCycles.value(n), MaxDuty);
            // Multiplied before dividing, or whole-number division would lose the values below
            // 1023: 512 gives 102400 / 1023 = 100, and 1023 gives 200.
            values.append(char(duty * MaxStepValue / MaxDuty));
        }
    }
    QByteArray image(Start);
    image.append(char(MatrixDelayMs));
    image.append(char(addresses.size()));
    image.append(char(MatrixSteps));
    image.append(addresses);
    image.append(values);
    image.append(End);
    return image;
}

AnimationFlash::StepImage AnimationFlash::stepFileImage(int delay, int devices, const QStringList &addresses,
                                                       const QList<QStringList> &steps)
{
    StepImage refused;
    // The header stores the step count in one byte.
    if (steps.size() > MaxSteps) {
        refused.refusal = QStringLiteral("%1 steps (at most %2)").arg(steps.size()).arg(MaxSteps);
        return refused;
    }
    if (devices < 0 || devices > addresses.size()) {
        refused.refusal = QStringLiteral("%1 devices but %2 addresses").arg(devices).arg(addresses.size());
        return refused;
    }
    QByteArray image(Start);
    image.append(char(delay));
    image.append(char(devices));
    image.append(char(steps.size()));
    for (int device = 0; device < devices; ++device) {
        const std::optional<int> address = wholeNumber(addresses.at(device), 0, MaxDeviceAddress);
        if (!address) {
            refused.refusal = QStringLiteral("address \"%1\" of device %2 is not 0 to %3")
                                  .arg(addresses.at(device).trimmed())
                                  .arg(device + 1)
                                  .arg(MaxDeviceAddress);
            return refused;
        }
        image.append(char(*address));
    }

    // Two devices need 1 + 24 = 25 fields. The length check below keeps the at() calls in range;
    // further fields are ignored.
    const qsizetype fields = 1 + qsizetype(SwitchesPerDevice) * devices;
    QByteArray previous;
    for (qsizetype s = 0; s < steps.size(); ++s) {
        const QStringList &step = steps.at(s);
        if (step.size() < fields) {
            refused.refusal =
                QStringLiteral("step %1 has %2 fields (%3 needed)").arg(s + 1).arg(step.size()).arg(fields);
            return refused;
        }
        QByteArray values;
        for (qsizetype field = 1; field < fields; ++field) {
            const std::optional<int> value = wholeNumber(step.at(field), 0, MaxStepValue);
            if (!value) {
                refused.refusal = QStringLiteral("step %1, switch %2: \"%3\" is not 0 to %4")
                                      .arg(s + 1)
                                      .arg(field)
                                      .arg(step.at(field).trimmed())
                                      .arg(MaxStepValue);
                return refused;
            }
            values.append(char(*value));
        }
        for (int device = 0; device < devices; ++device) {
            const QByteArray block = values.mid(device * SwitchesPerDevice, SwitchesPerDevice);
            // The marker cannot be mistaken for a value, since values end at 200. The first step
            // is written in full because there is nothing to repeat.
            if (s > 0 && block == previous.mid(device * SwitchesPerDevice, SwitchesPerDevice))
                image.append(RepeatMarker);
            else
                image.append(block);
        }
        // Kept as read, not as written, so a third equal step still matches a second that was
        // stored as markers.
        previous = values;
    }
    image.append(End);
    return { image, QString() };
}

QByteArray AnimationFlash::readRequest(quint32 address)
{
    return QByteArrayLiteral("get flash=") + FlashRecord::hexWord(address) + FlashRecord::hexWord(BlockSize);
}

AnimationFlash::AnimationFlash(Transaction send)
    : transaction(std::move(send))
{
}

AnimationFlash::Result AnimationFlash::eachBlock(quint32 start, QByteArrayView image, const Progress &progress,
                                                 const std::function<bool(quint32, QByteArrayView)> &pass)
{
    Result result;
    result.nextAddress = start;
    const qsizetype size = paddedSize(image.size());
    // The padded size is tested, because the fill bytes are written too.
    if (!fitsArea(start, size)) {
        result.outcome = Outcome::OutsideArea;
        return result;
    }
    const QByteArray padded = image.toByteArray().leftJustified(size, '\0');
    for (qsizetype at = 0; at < size; at += BlockSize) {
        // nextAddress moves on only after a block passes, so a failure leaves it at the failing
        // block: if the second of three fails, recordsWritten is 1 and nextAddress is start + 256.
        if (!pass(result.nextAddress, QByteArrayView(padded).sliced(at, BlockSize))) {
            result.outcome = Outcome::RecordFailed;
            return result;
        }
        ++result.recordsWritten;
        result.nextAddress += BlockSize;
        if (progress)
            progress(result.recordsWritten, int(size / BlockSize));
    }
    result.outcome = Outcome::Written;
    return result;
}

AnimationFlash::Result AnimationFlash::write(quint32 start, QByteArrayView image, const Progress &progress)
{
    return eachBlock(start, image, progress, [this](quint32 address, QByteArrayView block) {
        QByteArray reply;
        // An empty Transaction counts as a failed exchange; calling it would throw.
        const bool exchanged = transaction && transaction(FlashRecord::line(address, block), &reply);
        return FlashWriter::accepted(exchanged, reply);
    });
}

AnimationFlash::Result AnimationFlash::verify(quint32 start, QByteArrayView image, const Progress &progress)
{
    return eachBlock(start, image, progress, [this](quint32 address, QByteArrayView block) {
        QByteArray reply;
        const bool exchanged = transaction && transaction(readRequest(address), &reply);
        // toHex() gives lower case, hence toLower(). The prefix is cut before trimming, so its
        // length counts from the raw reply; a reply cut short leaves fewer than 512 digits and
        // fails.
        return exchanged && reply.mid(ReadReplyPrefix).trimmed().toLower() == block.toByteArray().toHex();
    });
}
