// The board outputs of a chip applet: the rows' set-up and drive steps.
#include "chips/common/ChipApplet.h"

#include "chips/common/ChipLog.h"
#include "link/ChipLink.h"
#include "link/McuCommunicate.h"
#include "model/Variable.h"

void ChipApplet::setOutputChannels(const QList<OutputChannel> &channels)
{
    outputRows = channels;
    for (const OutputChannel &channel : channels) {
        const QString setup = channel.setupItem;
        addSyncStep(setup, [this, setup] { return setUpOutputs(setup); });
        for (const QString &item : { channel.levelVariable, channel.pwmVariable })
            addSyncStep(item, [this, item] { return driveOutput(item); }, SyncStepRun::ByNameOnly);
    }
}

bool ChipApplet::setOutputSignal(quint8 output, quint8 duty, quint32 frequency)
{
    if (!channelValid() || !link()) {
        qCDebug(lcChip) << "no SPI channel, output" << output << "left as it was";
        return false;
    }
    return link()->outputs().setPwm(spiChannel(), output, duty, frequency);
}

bool ChipApplet::setUpOutputs(const QString &name)
{
    const bool all = name == QLatin1String("*");
    bool answered = true;
    for (const OutputChannel &channel : std::as_const(outputRows)) {
        if (!all && name != channel.setupItem)
            continue;
        qCDebug(lcChip).noquote() << "CVmcu" << channel.setupItem << "configuration";
        if (channelValid() && link())
            answered = link()->outputs().setTcsWave(spiChannel(), boardOutput(channel)) && answered;
        answered = setOutputSignal(boardOutput(channel), 0, 0) && answered;
    }
    return answered;
}

void ChipApplet::showIndicator(const OutputChannel &channel, const char *image)
{
    if (auto *label = findChild<QWidget *>(channel.indicator))
        label->setStyleSheet(QStringLiteral("image: url(:/board/images/%1.png)").arg(QLatin1String(image)));
}

// While the applet is active a variable's change runs its own sync at once;
// the partner cleared here must not run its step, or it would turn the
// output off again and clear the item that was just turned on.
void ChipApplet::clearQuietly(Variable &variable)
{
    const QString outer = clearing;
    clearing = variable.name();
    variable.setValue(0);
    clearing = outer;
    slot_updateControls(variable);
}

bool ChipApplet::driveOutput(const QString &name)
{
    for (const OutputChannel &channel : std::as_const(outputRows)) {
        const bool levelStep = name == channel.levelVariable;
        if (!levelStep && name != channel.pwmVariable)
            continue;
        Variable *level = itemVariable(channel.levelVariable);
        Variable *pwm = itemVariable(channel.pwmVariable);
        if (!level || !pwm)
            return true;
        const quint8 output = boardOutput(channel);
        if (levelStep) {
            emit signal_log(0, channel.levelLog);
            bool answered = true;
            if (pwm->value() != 0) {
                answered = setOutputSignal(output, 0, 0);
                clearQuietly(*pwm);
            }
            if (level->value() == 0) {
                answered = setOutputSignal(output, 0, 0) && answered;
                showIndicator(channel, "img_signal_low");
            } else {
                answered = setOutputSignal(output, 100, 0) && answered;
                showIndicator(channel, "img_signal_high");
            }
            return answered;
        }
        emit signal_log(0, channel.pwmLog);
        if (level->value() != 0)
            clearQuietly(*level);
        const bool on = pwm->value() != 0;
        for (const QString &widgetName : channel.pwmWidgets) {
            if (auto *widget = findChild<QWidget *>(widgetName))
                widget->setEnabled(on);
        }
        if (!on) {
            const bool answered = setOutputSignal(output, 0, 0);
            showIndicator(channel, "img_signal_low");
            return answered;
        }
        const Variable *frequency = itemVariable(channel.frequencyVariable);
        const Variable *duty = itemVariable(channel.dutyVariable);
        const double hertz = frequency ? frequency->value() : 0.0;
        const double percent = duty ? duty->value() : 0.0;
        // Duty as a 16-bit whole number of which the low byte goes out;
        // frequency as a whole number of hertz.
        const bool answered = setOutputSignal(output, quint8(qint16(percent)), quint32(qint64(hertz)));
        showIndicator(channel, "img_signal_pwm");
        return answered;
    }
    return true;
}
