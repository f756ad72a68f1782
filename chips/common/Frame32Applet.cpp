#include "chips/common/Frame32Applet.h"

#include <QApplication>
#include <QCheckBox>
#include <QLoggingCategory>
#include <QMessageBox>

#include "link/ChipLink.h"
#include "link/Crc4.h"
#include "model/Variable.h"

Q_LOGGING_CATEGORY(lcFrame32, "lumatrix.chips.frame32")

namespace {

void showBox(const QString &text)
{
    QApplication::beep();
    QMessageBox box(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok);
    box.exec();
}

} // namespace

Frame32Applet::Frame32Applet(QWidget *parent)
    : ChipApplet(parent)
{
}

Frame32Applet::~Frame32Applet() = default;

// --- frames -----------------------------------------------------------------

namespace {

quint8 nibbleCrc(const Register &reg, int lowestNibble)
{
    const int width = reg.size();
    if (width % 4 != 0)
        return 0xF;
    quint64 nibbles = 0;
    for (int k = width / 4 - 1; k >= lowestNibble; --k)
        nibbles = (nibbles << 4) | reg.bitsValue(4 * k + 3, 4 * k);
    return crcNibbles(nibbles, width / 4 - lowestNibble, 0xF);
}

} // namespace

quint8 Frame32Applet::requestCrc(const Register &reg)
{
    return nibbleCrc(reg, 1);
}

quint8 Frame32Applet::replyCrc(const Register &reg)
{
    return nibbleCrc(reg, 0);
}

Frame32Applet::Frame Frame32Applet::exchangeFrame(quint32 request)
{
    Frame frame;
    frame.request = withRequestCrc(request);
    qCDebug(lcFrame32).noquote() << "Raw" << QString::number(frame.request, 16);
    ChipLink *road = link();
    if (!road || !channelValid() || !road->transferFrame(spiChannel(), frame.request, &frame.reply))
        return frame;
    frame.transferred = true;
    frame.crcOk = replyCrcValid(frame.reply, frame.request);
    const bool write = (frame.request >> 31) & 1;
    if (!frame.crcOk)
        replyCrcFailed(write);
    if (frameVerdict == Verdict::ReplyCrc)
        frame.good = frame.crcOk || mockupLink();
    else
        frame.good = ((frame.reply >> 31) & 1) == 0;
    return frame;
}

Frame32Applet::Frame Frame32Applet::writeFrame(int address, quint32 value)
{
    return exchangeFrame((1u << 31) | (quint32(address & 63) << 25) | ((value & 0x1FFFFF) << 4));
}

Frame32Applet::Frame Frame32Applet::readFrame(int address)
{
    return exchangeFrame(quint32(address & 63) << 25);
}

void Frame32Applet::replyCrcFailed(bool write)
{
    const QString text = write ? QStringLiteral("CRC failed, Written data invalid!")
                               : QStringLiteral("CRC failed, Read data invalid!");
    emit signal_log(-1, text);
    if (interactive && crcPopupEnabled())
        showBox(text);
}

bool Frame32Applet::crcPopupEnabled() const
{
    const auto *box = findChild<QCheckBox *>(QStringLiteral("cbCRC"));
    return box && box->isChecked();
}

void Frame32Applet::warnSpiReadFailed()
{
    const QString text = QStringLiteral("SPI read failed!");
    emit signal_log(-1, text);
    if (interactive)
        showBox(text);
}

bool Frame32Applet::reportError(const QString &text, bool show)
{
    emit signal_log(interactive ? 1000 : -1, text);
    if (show && interactive)
        showBox(text);
    return true;
}

// --- board outputs -------------------------------------------------------------

Variable *Frame32Applet::itemVariable(const QString &name)
{
    ParameterEntry *entry = parameter(name);
    return entry ? entry->var : nullptr;
}

bool Frame32Applet::setOutputSignal(quint8 output, quint8 duty, quint32 frequency)
{
    if (!channelValid() || !link()) {
        qCDebug(lcFrame32) << "no SPI channel, output" << output << "left as it was";
        return false;
    }
    return link()->outputs().setPwm(spiChannel(), output, duty, frequency);
}

bool Frame32Applet::setUpOutputs(const QString &name)
{
    const bool all = name == QLatin1String("*");
    bool answered = true;
    for (const OutputChannel &channel : std::as_const(outputs)) {
        if (!all && name != channel.setupItem)
            continue;
        qCDebug(lcFrame32).noquote() << "CVmcu" << channel.setupItem << "configuration";
        if (channelValid() && link())
            answered = link()->outputs().setTcsWave(spiChannel(), channel.output) && answered;
        answered = setOutputSignal(channel.output, 0, 0) && answered;
    }
    return answered;
}

void Frame32Applet::showIndicator(const OutputChannel &channel, const char *image)
{
    if (auto *label = findChild<QWidget *>(channel.indicator))
        label->setStyleSheet(QStringLiteral("image: url(:/board/images/%1.png)").arg(QLatin1String(image)));
}

// While the applet is active a variable's change runs its own sync at once;
// the partner cleared here must not run its step, or it would turn the
// output off again and clear the item that was just turned on.
void Frame32Applet::clearQuietly(Variable &variable)
{
    const QString outer = clearing;
    clearing = variable.name();
    variable.setValue(0);
    clearing = outer;
    slot_updateControls(variable);
}

bool Frame32Applet::driveOutput(const QString &name)
{
    for (const OutputChannel &channel : std::as_const(outputs)) {
        const bool levelStep = name == channel.levelVariable;
        if (!levelStep && name != channel.pwmVariable)
            continue;
        Variable *level = itemVariable(channel.levelVariable);
        Variable *pwm = itemVariable(channel.pwmVariable);
        if (!level || !pwm)
            return true;
        if (levelStep) {
            emit signal_log(0, channel.levelLog);
            bool answered = true;
            if (pwm->value() != 0) {
                answered = setOutputSignal(channel.output, 0, 0);
                clearQuietly(*pwm);
            }
            if (level->value() == 0) {
                answered = setOutputSignal(channel.output, 0, 0) && answered;
                showIndicator(channel, "img_signal_low");
            } else {
                answered = setOutputSignal(channel.output, 100, 0) && answered;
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
            const bool answered = setOutputSignal(channel.output, 0, 0);
            showIndicator(channel, "img_signal_low");
            return answered;
        }
        const Variable *frequency = itemVariable(channel.frequencyVariable);
        const Variable *duty = itemVariable(channel.dutyVariable);
        const double hertz = frequency ? frequency->value() : 0.0;
        const double percent = duty ? duty->value() : 0.0;
        // Duty as a 16-bit whole number of which the low byte goes out;
        // frequency as a whole number of hertz.
        const bool answered = setOutputSignal(channel.output, quint8(qint16(percent)), quint32(qint64(hertz)));
        showIndicator(channel, "img_signal_pwm");
        return answered;
    }
    return true;
}
