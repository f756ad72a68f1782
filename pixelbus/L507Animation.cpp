/*
 * Turns step tables into flash images, uploads them to the board and sends the text lines that
 * drive the board's player. A button click uploads one image with message boxes and a progress
 * window, while a script start uploads a row of images and reports to the log. Both routes meet in
 * uploadStepImage, which takes its target from flashStartAddress, so that field must be set before
 * the call. flashBusy marks an upload during which the event loop still turns.
 */
#include "pixelbus/L507.h"

#include "applet/DialogProgressBar.h"
#include "board/FlashRecord.h"
#include "link/ChipLink.h"
#include "link/SpiLog.h"
#include "pixelbus/AnimationFlash.h"
#include "pixelbus/CSVReader.h"
#include "pixelbus/OperatorPrompts.h"
#include "ui_L507.h"

#include <QCheckBox>
#include <QEventLoop>
#include <QLabel>
#include <QSpinBox>
#include <QThread>

#include <memory>

// --- step files into the board's animation flash, and the board's player ------

namespace {

const QString SendError = QStringLiteral("An error appeard while sending");

// Lower-case hex, so 10 gives "0a". The padding does not cut: 256 would give the three digits
// "100" and shift what follows in a board line, so values must stay within 0 to 255.
QByteArray twoHexDigits(int value)
{
    return QByteArray::number(value, 16).rightJustified(2, '0');
}

QString hexAddress(quint32 address)
{
    return QStringLiteral("0x%1").arg(address, 8, 16, QLatin1Char('0'));
}

// The passes of one step-file upload: the write, then the read-back when
// it is checked and the write went.
struct StepUpload
{
    AnimationFlash::Result written;
    // Stays empty when no check was asked for or the write failed, so a set value implies a
    // complete write.
    std::optional<AnimationFlash::Result> read;
};

// Runs on the calling thread and returns when both passes are over. The progress callback is
// called from that same thread.
StepUpload uploadPasses(AnimationFlash &flash, quint32 start, const QByteArray &image, bool check,
                        const AnimationFlash::Progress &progress)
{
    StepUpload upload { flash.write(start, image, progress), std::nullopt };
    if (check && upload.written.outcome == AnimationFlash::Outcome::Written)
        upload.read = flash.verify(start, image, progress);
    return upload;
}

// Runs the passes on a worker thread while a progress window counts the
// blocks; the window's event loop turns until the worker is done. Board
// transactions are serialised, so other work of the program goes on.
StepUpload uploadWithProgress(QWidget *parent, AnimationFlash &flash, quint32 start, const QByteArray &image,
                              bool check)
{
    const int blocks = int(AnimationFlash::paddedSize(image.size()) / AnimationFlash::BlockSize);
    DialogProgressBar window(parent);
    window.setWindowTitle(QStringLiteral("Flash MCU"));
    // The nested event loop below keeps delivering input, and modality keeps the user from
    // clicking in the program's other windows meanwhile.
    window.setWindowModality(Qt::ApplicationModal);
    const auto show = [&window](const QString &pass, int done, int total) {
        window.setProgress(done, total);
        window.setText(QStringLiteral("%1 %2 of %3").arg(pass).arg(done).arg(total));
    };
    show(QStringLiteral("Records sent"), 0, blocks);
    window.show();

    // The worker reports each block to the window's thread; the first pass's
    // count reaching its total means the read-back has begun.
    bool reading = false;
    // Called on the worker thread, so it touches no widget itself and only queues a call to the
    // window's thread. The counts are copied because they are gone when the call runs; reading is
    // used only in the window's thread and needs no lock.
    const AnimationFlash::Progress progress = [&window, &show, &reading](int done, int total) {
        QMetaObject::invokeMethod(
            &window,
            [&show, &reading, done, total] {
                show(reading ? QStringLiteral("Blocks read back") : QStringLiteral("Records sent"), done, total);
                // Tested after the text is shown, so the last count of the write keeps its label.
                // With 3 blocks, "Records sent 3 of 3" is followed by "Blocks read back 1 of 3".
                if (done == total)
                    reading = true;
            },
            Qt::QueuedConnection);
    };
    StepUpload upload;
    QEventLoop loop;
    // The thread object belongs to the caller, hence the unique_ptr. The lambda holds references
    // to this function's locals, so the function must not return while the worker runs.
    const std::unique_ptr<QThread> worker(QThread::create(
        [&] { upload = uploadPasses(flash, start, image, check, progress); }));
    // Connected before the start, so even a very short upload cannot finish unnoticed: the quit is
    // queued to this thread and handled once the loop runs.
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec();
    // The finished signal comes shortly before the thread really ends. Waiting here makes the
    // result complete to read and lets the thread object be destroyed.
    worker->wait();
    return upload;
}

} // namespace

void L507::on_pbFlashMCU_clicked()
{
    if (const std::optional<QByteArray> image = stepFileImage(*csvReader, Feedback::Box))
        uploadStepImage(*image, Feedback::Box);
}

void L507::on_pbStartAnimation_clicked()
{
    sendBoardLine(animationStartLine(ui->sbLoops->value()));
}

void L507::on_pbStopAnimation_clicked()
{
    sendBoardLine(QByteArrayLiteral("set l507stopanim"));
}

void L507::on_pbContinueAnimation_clicked()
{
    sendBoardLine(QByteArrayLiteral("set l507contanim"));
}

void L507::on_pbStartScript_clicked()
{
    startScript();
}

// Fills a single block at the address with the repeat marker. A failed write goes only to the
// debug log and the return value, with no box, and flashAddress is left as it was.
bool L507::sendFlashData(quint32 address)
{
    if (!flashIsFree(QStringLiteral("an erase block")))
        return false;
    // Cleared before the write, so that it is empty even when the write fails part way.
    flashedMatrix = {};
    AnimationFlash flash(AnimationFlash::boardTransaction(chipLink));
    const AnimationFlash::Result written =
        flash.write(address, QByteArray(AnimationFlash::BlockSize, AnimationFlash::RepeatMarker));
    if (written.outcome == AnimationFlash::Outcome::Written)
        return true;
    qCDebug(lcPixelBus) << SendError;
    return false;
}

std::optional<QByteArray> L507::stepFileImage(const CSVReader &steps, Feedback feedback)
{
    AnimationFlash::StepImage built =
        AnimationFlash::stepFileImage(steps.delay, steps.devices, steps.addresses, steps.rows);
    if (built.refusal.isEmpty())
        return built.image;
    // Nothing of an earlier upload stays on show for an image that never went.
    ui->lbFlashSize->clear();
    ui->lbUsedFlashSize->clear();
    // Both texts go into one arg call, which replaces the markers in a single pass; a percent sign
    // in a file name is then not taken for a marker.
    reportFlashFailure(feedback, QStringLiteral("the step file %1 is no animation: %2")
                                     .arg(steps.fileName.isEmpty() ? QStringLiteral("in memory") : steps.fileName,
                                          built.refusal));
    return std::nullopt;
}

bool L507::confirmFlashWrite(const QString &title, const QString &what)
{
    return prompts->question(this, title, what + QLatin1Char('?'));
}

void L507::reportFlashFailure(Feedback feedback, const QString &detail)
{
    if (feedback == Feedback::Box)
        prompts->warning(this, QStringLiteral("KXL40507"), SendError + QStringLiteral(":\n") + detail);
    else
        emit signal_log(-1, QStringLiteral("KXL40507: %1 (%2)").arg(SendError, detail));
}

// True only when all records were written and, if checked, read back alike. Size, free flash and
// consent are settled in that order before the first record goes out, so a refusal up to there
// leaves the flash and flashedMatrix untouched.
bool L507::uploadStepImage(const QByteArray &image, Feedback feedback)
{
    const qsizetype padded = AnimationFlash::paddedSize(image.size());
    qCDebug(lcPixelBus) << "cnt" << image.size();
    ui->lbFlashSize->setText(QStringLiteral("Required flash size %1 B").arg(image.size()));
    qCDebug(lcPixelBus) << "Bytes to be written" << padded;
    if (!AnimationFlash::fitsArea(flashStartAddress, padded)) {
        ui->lbUsedFlashSize->setText(QStringLiteral("Reached max size %1 B").arg(AnimationFlash::AreaSize));
        reportFlashFailure(feedback, QStringLiteral("an animation of %1 B from %2 does not fit the flash area")
                                         .arg(padded)
                                         .arg(hexAddress(flashStartAddress)));
        return false;
    }
    ui->lbUsedFlashSize->setText(QStringLiteral("Used flash size %1 B").arg(padded));
    if (!flashIsFree(QStringLiteral("the step file upload")))
        return false;
    // The user's click asks; a script start asked once for all its images.
    if (feedback == Feedback::Box
        && !confirmFlashWrite(QStringLiteral("Flash MCU"),
                              QStringLiteral("Write the animation (%1 B) into the board's flash from %2")
                                  .arg(padded)
                                  .arg(hexAddress(flashStartAddress)))) {
        ui->lbUsedFlashSize->clear();
        return false;
    }

    flashedMatrix = {};
    AnimationFlash flash(AnimationFlash::boardTransaction(chipLink));
    // Read here because widgets may be used only from the window's thread, not from the worker.
    const bool check = ui->cbCheckData->isChecked();
    StepUpload upload;
    if (feedback == Feedback::Box) {
        // Set around the nested event loop, in which other slots of this object can run. The other
        // branch calls the passes directly on this thread, without a window.
        flashBusy = true;
        upload = uploadWithProgress(this, flash, flashStartAddress, image, check);
        flashBusy = false;
    } else {
        upload = uploadPasses(flash, flashStartAddress, image, check, {});
    }

    // After a failure this is the address of the record that was not taken, as the message below
    // reports it. A read-back replaces it with its own end or the block that differed.
    flashAddress = upload.written.nextAddress;
    if (upload.written.outcome != AnimationFlash::Outcome::Written) {
        qCDebug(lcPixelBus) << SendError;
        reportFlashFailure(feedback, QStringLiteral("the board did not take the record at %1 (%2 of %3 records taken)")
                                         .arg(hexAddress(flashAddress))
                                         .arg(upload.written.recordsWritten)
                                         .arg(padded / AnimationFlash::BlockSize));
        return false;
    }
    if (upload.read) {
        flashAddress = upload.read->nextAddress;
        // The read-back uses the same result type as the write, so Written here means that the
        // blocks matched.
        if (upload.read->outcome != AnimationFlash::Outcome::Written) {
            reportFlashFailure(feedback,
                               QStringLiteral("the block at %1 did not read back alike").arg(hexAddress(flashAddress)));
            return false;
        }
    }
    if (feedback == Feedback::Box) {
        prompts->information(this, QStringLiteral("KXL40507"),
                             QStringLiteral("Done: %1 records written from %2%3.")
                                 .arg(upload.written.recordsWritten)
                                 .arg(hexAddress(flashStartAddress))
                                 .arg(upload.read ? QStringLiteral(" and read back alike") : QString()));
    }
    return true;
}

// Builds and places all images, asks once, uploads them one by one and then sends the start line.
// An empty script skips the question and the uploads but still sends the line, with a count of 00.
bool L507::startScript()
{
    // The uploads of a script are never read back.
    ui->cbCheckData->setChecked(false);
    if (!flashIsFree(QStringLiteral("the script start")))
        return false;
    if (scriptSteps.size() > MaxScriptEntries) {
        emit signal_log(-1, QStringLiteral("L507: a script of %1 entries is not started (at most %2)")
                                .arg(scriptSteps.size())
                                .arg(MaxScriptEntries));
        return false;
    }

    // Every image and its place, before anything goes to the board: each
    // image starts one free block after the end of the one before.
    QList<QByteArray> images;
    QList<quint32> bases;
    quint32 base = AnimationFlash::AreaStart;
    for (CSVReader *entry : std::as_const(scriptSteps)) {
        const std::optional<QByteArray> image = stepFileImage(*entry, Feedback::Log);
        if (!image)
            return false;
        const qsizetype padded = AnimationFlash::paddedSize(image->size());
        if (!AnimationFlash::fitsArea(base, padded)) {
            emit signal_log(-1, QStringLiteral("L507: the script does not fit the flash area of %1 B; nothing sent")
                                    .arg(AnimationFlash::AreaSize));
            return false;
        }
        images.append(*image);
        bases.append(base);
        // Counted in blocks from the area's start, images of 3 and 2 blocks begin at 0 and 4, and
        // a third would begin at 7.
        base += quint32(padded + AnimationFlash::BlockSize);
    }

    if (!images.isEmpty()
        && !confirmFlashWrite(QStringLiteral("Start Script"),
                              QStringLiteral("Write the script's %1 animation(s) into the board's flash from %2")
                                  .arg(images.size())
                                  .arg(hexAddress(AnimationFlash::AreaStart))))
        return false;

    bool uploaded = true;
    // Stops at the first failure; images already uploaded stay in the flash, but no start line is
    // sent.
    for (qsizetype i = 0; i < scriptSteps.size() && uploaded; ++i) {
        // csvReader is left on the last entry tried, and a later click on the flash button uses
        // whatever it points to.
        csvReader = scriptSteps.at(i);
        flashStartAddress = bases.at(i);
        uploaded = uploadStepImage(images.at(i), Feedback::Log);
    }
    // Put back before the result is tested, so a failed script also leaves the single upload its
    // usual start address.
    flashStartAddress = FirstFlashAddress;
    if (!uploaded) {
        emit signal_log(-1, QStringLiteral("L507: the script is not started: an upload failed"));
        return false;
    }

    // Loops and count take two digits each, then come the start addresses: 2 loops of 3 entries
    // begin with "0203". The first address is always the area's start, so the loop below begins at
    // the second.
    QByteArray value = twoHexDigits(ui->sbScriptLoops->value()) + twoHexDigits(int(scriptSteps.size()))
                       + FlashRecord::hexWord(AnimationFlash::AreaStart);
    for (qsizetype i = 1; i < bases.size(); ++i)
        value += FlashRecord::hexWord(bases.at(i));
    return sendBoardLine(QByteArrayLiteral("set l507script=") + value);
}

bool L507::sendBoardLine(const QByteArray &line)
{
    return AnimationFlash::boardTransaction(chipLink)(line, nullptr);
}

QByteArray L507::animationStartLine(int loops)
{
    return QByteArrayLiteral("set l507animation=") + twoHexDigits(loops);
}
