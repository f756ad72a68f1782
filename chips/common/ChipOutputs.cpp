// The board outputs of a chip applet: the rows' set-up and drive steps.
#include "chips/common/ChipApplet.h"

#include "board/ControlBoard.h"
#include "chips/common/ChipLog.h"
#include "controls/UniversalControl.h"
#include "link/ChipLink.h"
#include "link/McuCommunicate.h"
#include "model/Variable.h"

#include <QAbstractButton>

#include <utility>

void ChipApplet::setOutputChannels(const QList<OutputChannel> &channels, OutputSetupOrder order)
{
    outputRows = channels;
    outputSetupOrder = order;
    QStringList setups;
    for (const OutputChannel &channel : channels) {
        const QString setup = channel.setupItem;
        if (!setup.isEmpty() && !setups.contains(setup) && !hasSyncStep(setup)) {
            setups << setup;
            addSyncStep(setup, [this, setup] { return setUpOutputs(setup); });
        }
        for (const QString &item : { channel.levelVariable, channel.pwmVariable }) {
            if (!item.isEmpty())
                addSyncStep(item, [this, item] { return driveOutput(item); }, SyncStepRun::ByNameOnly);
        }
    }
    if (windowBuilt())
        connectOutputBoxes();
}

// A box bound to its row's item needs nothing more: the binding stores the
// tick and the item's step drives the output. Any other box stores its tick
// in the row's variable (when the model has one) and drives the output.
void ChipApplet::connectOutputBoxes()
{
    for (const OutputChannel &channel : std::as_const(outputRows)) {
        if (channel.partner != OutputChannel::Partner::ClearBox)
            continue;
        for (const bool levelBox : { true, false }) {
            const QString item = levelBox ? channel.levelVariable : channel.pwmVariable;
            auto *button = findChild<QAbstractButton *>(levelBox ? channel.levelBox : channel.pwmBox);
            if (!button)
                continue;
            auto *control = dynamic_cast<CustomControls::UniversalControl *>(button);
            if (control && !item.isEmpty() && control->bindingName(CustomControls::UniversalControl::NamePart) == item
                && itemVariable(item))
                continue;
            connect(button, &QAbstractButton::clicked, this, [this, channel, item, levelBox](bool checked) {
                if (Variable *state = variable(item))
                    setQuietly(*state, checked ? 1 : 0);
                driveBoxes(channel, levelBox, checked);
            });
        }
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

bool ChipApplet::setRowSignal(const OutputChannel &channel, quint8 duty, quint32 frequency)
{
    if (channel.position < 0)
        return setOutputSignal(boardOutput(channel), duty, frequency);
    if (!channelValid() || !link()) {
        qCDebug(lcChip) << "no SPI channel, output" << boardOutput(channel) << "of position" << channel.position
                        << "left as it was";
        return false;
    }
    return link()->outputs().setPwm(boardPosition(channel), boardOutput(channel), duty, frequency);
}

bool ChipApplet::sendOutputSetting(int row, bool frequency)
{
    if (row < 0 || row >= outputRows.size())
        return false;
    const OutputChannel &channel = outputRows.at(row);
    if (!channelValid()) {
        emit signal_log(-1, QStringLiteral("%1: the applet has no SPI channel")
                                .arg(frequency ? channel.frequencyVariable : channel.dutyVariable));
        return false;
    }
    return sendSetting(channel, frequency);
}

// The frequency as a whole number of hertz, the duty as a 16-bit whole
// number of which the low byte goes out.
bool ChipApplet::sendSetting(const OutputChannel &channel, bool frequency)
{
    const Variable *setting = itemVariable(frequency ? channel.frequencyVariable : channel.dutyVariable);
    const double value = setting ? setting->value() : 0.0;
    qCDebug(lcChip).noquote() << (frequency ? "CLK Frequency @pos" : "Duty @pos") << boardPosition(channel) << ", @out"
                              << boardOutput(channel) << "changed to" << value;
    if (frequency)
        return setRowSignal(channel, 0, quint32(qint64(value)));
    return setRowSignal(channel, quint8(qint16(value)), 0);
}

bool ChipApplet::setUpOutputsAfterSyncPin(const QString &name)
{
    emit signal_log(0, QStringLiteral("Setup PWM"));
    bool answered = true;
    // The sync pin goes through the board's outputs, which tell it as set
    // for the applet's position like every other output.
    if (channelValid() && link()) {
        if (!link()->board())
            return false;
        answered = link()->outputs().configureInputPin(spiChannel(), 8);
    }
    return setUpOutputs(name) && answered;
}

bool ChipApplet::setUpOutputs(const QString &name)
{
    const bool all = name == QLatin1String("*");
    QList<const OutputChannel *> rows;
    for (const OutputChannel &channel : std::as_const(outputRows)) {
        if (!channel.setupItem.isEmpty() && (all || name == channel.setupItem))
            rows << &channel;
    }
    const auto waveform = [this](const OutputChannel &channel) {
        qCDebug(lcChip).noquote() << "CVmcu" << channel.setupItem << "configuration";
        if (!channelValid() || !link())
            return true;
        return link()->outputs().setTcsWave(boardPosition(channel), boardOutput(channel));
    };
    const auto turnOff = [this](const OutputChannel &channel) {
        return !channel.offAfterSetup || setRowSignal(channel, 0, 0);
    };
    bool answered = true;
    if (outputSetupOrder == OutputSetupOrder::WaveformsFirst) {
        for (const OutputChannel *channel : std::as_const(rows))
            answered = waveform(*channel) && answered;
        for (const OutputChannel *channel : std::as_const(rows))
            answered = turnOff(*channel) && answered;
        return answered;
    }
    for (const OutputChannel *channel : std::as_const(rows)) {
        answered = waveform(*channel) && answered;
        answered = turnOff(*channel) && answered;
    }
    return answered;
}

bool ChipApplet::setOutputLevel(const OutputChannel &channel, bool high)
{
    if (channel.levelPin < 0)
        return setRowSignal(channel, high ? 100 : 0, 0);
    if (!channelValid() || !link())
        return false;
    return link()->outputs().setDio(boardPosition(channel), quint8(channel.levelPin), high ? 1 : 0);
}

void ChipApplet::showIndicator(const OutputChannel &channel, const char *image)
{
    setFormProperty(channel.indicator, "styleSheet",
                    QStringLiteral("image: url(:/board/images/%1.png)").arg(QLatin1String(image)));
}

// While the applet is active a variable's change runs its own sync at once;
// the partner cleared here must not run its step, or it would turn the
// output off again and clear the item that was just turned on.
void ChipApplet::clearQuietly(Variable &variable)
{
    setQuietly(variable, 0);
}

void ChipApplet::setQuietly(Variable &variable, int value)
{
    const QString outer = clearing;
    clearing = variable.name();
    variable.setValue(value);
    clearing = outer;
    slot_updateControls(variable);
}

bool ChipApplet::driveOutput(const QString &name)
{
    for (const OutputChannel &channel : std::as_const(outputRows)) {
        const bool levelStep = name == channel.levelVariable;
        if (!levelStep && name != channel.pwmVariable)
            continue;
        if (channel.partner == OutputChannel::Partner::ClearBox) {
            const Variable *state = variable(name);
            return driveBoxes(channel, levelStep, state && state->value() != 0);
        }
        // A PWM-only output has no level variable.
        Variable *level = itemVariable(channel.levelVariable);
        Variable *pwm = itemVariable(channel.pwmVariable);
        if (levelStep ? !level : !pwm)
            return true;
        if (levelStep) {
            emit signal_log(0, channel.levelLog);
            bool answered = true;
            if (pwm && pwm->value() != 0) {
                answered = setRowSignal(channel, 0, 0);
                clearQuietly(*pwm);
                // The frequency and duty apply only while the PWM is on.
                enablePwmWidgets(channel, false);
            }
            const bool high = level->value() != 0;
            answered = setOutputLevel(channel, high) && answered;
            showIndicator(channel, high ? "img_signal_high" : "img_signal_low");
            return answered;
        }
        emit signal_log(0, channel.pwmLog);
        if (level && level->value() != 0)
            clearQuietly(*level);
        const bool on = pwm->value() != 0;
        enablePwmWidgets(channel, on);
        if (!on) {
            const bool answered = setRowSignal(channel, 0, 0);
            showIndicator(channel, "img_signal_low");
            return answered;
        }
        const Variable *frequency = itemVariable(channel.frequencyVariable);
        const Variable *duty = itemVariable(channel.dutyVariable);
        const double hertz = frequency ? frequency->value() : 0.0;
        const double percent = duty ? duty->value() : 0.0;
        // Duty as a 16-bit whole number of which the low byte goes out;
        // frequency as a whole number of hertz.
        const bool answered = setRowSignal(channel, quint8(qint16(percent)), quint32(qint64(hertz)));
        showIndicator(channel, "img_signal_pwm");
        return answered;
    }
    return true;
}

bool ChipApplet::driveClockRow(const OutputChannel &channel, bool on)
{
    enablePwmWidgets(channel, on);
    showIndicator(channel, on ? "img_signal_pwm" : "img_signal_low");
    // A frequency of 0 leaves the output's frequency as it is.
    return setRowSignal(channel, on ? 50 : 0, 0);
}

void ChipApplet::enablePwmWidgets(const OutputChannel &channel, bool on)
{
    for (const QString &widgetName : channel.pwmWidgets)
        setFormProperty(widgetName, "enabled", on);
}

// On the widgets themselves: what a step kept for them while the window was
// not built is set after this and wins.
void ChipApplet::disablePwmWidgets()
{
    for (const OutputChannel &channel : std::as_const(outputRows)) {
        const std::optional<bool> running = pwmRunning(channel);
        if (!running)
            continue;
        for (const QString &widgetName : channel.pwmWidgets) {
            if (QWidget *widget = findChild<QWidget *>(widgetName))
                widget->setEnabled(*running);
            else
                setFormProperty(widgetName, "enabled", *running);
        }
    }
}

std::optional<bool> ChipApplet::pwmRunning(const OutputChannel &channel)
{
    if (const Variable *pwm = itemVariable(channel.pwmVariable))
        return pwm->value() != 0;
    // A clock that its family's own step drives, set up and left running.
    if (channel.levelVariable.isEmpty() && channel.levelBox.isEmpty() && !channel.setupItem.isEmpty())
        return std::nullopt;
    return false;
}

// The partner's box is unticked on the form only (kept until the window is
// built): its variable keeps its value, and its step does not run.
bool ChipApplet::driveBoxes(const OutputChannel &channel, bool levelStep, bool on)
{
    if (levelStep) {
        if (on) {
            setFormProperty(channel.pwmBox, "checked", false);
            enablePwmWidgets(channel, false);
        }
        const bool answered = setOutputLevel(channel, on);
        showIndicator(channel, on ? "img_signal_high" : "img_signal_low");
        return answered;
    }
    enablePwmWidgets(channel, on);
    if (!on) {
        const bool answered = setRowSignal(channel, 0, 0);
        showIndicator(channel, "img_signal_low");
        return answered;
    }
    setFormProperty(channel.levelBox, "checked", false);
    const bool answered = sendSetting(channel, false);
    showIndicator(channel, "img_signal_pwm");
    return answered;
}

void ChipApplet::addOutputSettingCommands(const QString &input)
{
    for (int n = 1; n <= int(outputRows.size()); ++n) {
        addCommand(QStringLiteral("setFREQ%1").arg(n), QStringLiteral("Set frequency for %1%2").arg(input).arg(n),
                   [this, n] { return sendOutputSetting(n - 1, true); });
        addCommand(QStringLiteral("setDUTY%1").arg(n), QStringLiteral("Set duty for %1%2").arg(input).arg(n),
                   [this, n] { return sendOutputSetting(n - 1, false); });
    }
}
