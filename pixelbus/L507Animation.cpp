#include "pixelbus/L507.h"

#include "board/FlashRecord.h"
#include "link/ChipLink.h"
#include "link/SpiLog.h"
#include "pixelbus/AnimationFlash.h"
#include "pixelbus/CSVReader.h"
#include "pixelbus/OperatorPrompts.h"
#include "ui_L507.h"

#include <QCheckBox>
#include <QLabel>
#include <QSpinBox>

// --- step files into the board's animation flash, and the board's player ------

namespace {

const QString SendError = QStringLiteral("An error appeard while sending");

QByteArray twoHexDigits(int value)
{
    return QByteArray::number(value, 16).rightJustified(2, '0');
}

} // namespace

void L507::on_pbFlashMCU_clicked()
{
    if (const std::optional<QByteArray> image = stepFileImage(*csvReader))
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

bool L507::sendFlashData(quint32 address)
{
    AnimationFlash flash(AnimationFlash::boardTransaction(chipLink));
    const AnimationFlash::Result written =
        flash.write(address, QByteArray(AnimationFlash::BlockSize, AnimationFlash::RepeatMarker));
    if (written.outcome == AnimationFlash::Outcome::Written)
        return true;
    qCDebug(lcPixelBus) << SendError;
    return false;
}

std::optional<QByteArray> L507::stepFileImage(const CSVReader &steps)
{
    AnimationFlash::StepImage built =
        AnimationFlash::stepFileImage(steps.delay, steps.devices, steps.addresses, steps.rows);
    if (built.refusal.isEmpty())
        return built.image;
    emit signal_log(-1, QStringLiteral("L507: the step file %1 is no animation: %2")
                            .arg(steps.fileName.isEmpty() ? QStringLiteral("in memory") : steps.fileName,
                                 built.refusal));
    return std::nullopt;
}

bool L507::uploadStepImage(const QByteArray &image, Feedback feedback)
{
    const qsizetype padded = AnimationFlash::paddedSize(image.size());
    qCDebug(lcPixelBus) << "cnt" << image.size();
    ui->lbFlashSize->setText(QStringLiteral("Required flash size %1 B").arg(image.size()));
    qCDebug(lcPixelBus) << "Bytes to be written" << padded;
    if (!AnimationFlash::fitsArea(flashStartAddress, padded)) {
        ui->lbUsedFlashSize->setText(QStringLiteral("Reached max size %1 B").arg(AnimationFlash::AreaSize));
        emit signal_log(-1, QStringLiteral("L507: an animation of %1 B from 0x%2 does not fit the flash area")
                                .arg(padded)
                                .arg(flashStartAddress, 8, 16, QLatin1Char('0')));
        return false;
    }
    ui->lbUsedFlashSize->setText(QStringLiteral("Used flash size %1 B").arg(padded));

    AnimationFlash flash(AnimationFlash::boardTransaction(chipLink));
    const AnimationFlash::Result written = flash.write(flashStartAddress, image);
    flashAddress = written.nextAddress;
    if (written.outcome != AnimationFlash::Outcome::Written) {
        qCDebug(lcPixelBus) << SendError;
        emit signal_log(-1, QStringLiteral("L507: the board did not take the animation record at 0x%1")
                                .arg(flashAddress, 8, 16, QLatin1Char('0')));
        return false;
    }
    if (!ui->cbCheckData->isChecked())
        return true;

    const AnimationFlash::Result read = flash.verify(flashStartAddress, image);
    flashAddress = read.nextAddress;
    if (read.outcome == AnimationFlash::Outcome::Written)
        return true;
    if (feedback == Feedback::Box)
        prompts->warning(this, QStringLiteral("KXL40507"), SendError);
    else
        emit signal_log(-1, QStringLiteral("KXL40507: %1 (the block at 0x%2 did not read back alike)")
                                .arg(SendError)
                                .arg(flashAddress, 8, 16, QLatin1Char('0')));
    return false;
}

bool L507::startScript()
{
    // The uploads of a script are never read back.
    ui->cbCheckData->setChecked(false);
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
        const std::optional<QByteArray> image = stepFileImage(*entry);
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
        base += quint32(padded + AnimationFlash::BlockSize);
    }

    bool uploaded = true;
    for (qsizetype i = 0; i < scriptSteps.size() && uploaded; ++i) {
        csvReader = scriptSteps.at(i);
        flashStartAddress = bases.at(i);
        uploaded = uploadStepImage(images.at(i), Feedback::Log);
    }
    flashStartAddress = FirstFlashAddress;
    if (!uploaded) {
        emit signal_log(-1, QStringLiteral("L507: the script is not started: an upload failed"));
        return false;
    }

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
