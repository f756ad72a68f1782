#include "tools/SpiTool.h"

#include "model/Register.h"
#include "model/Variable.h"
#include "tools/SpiFrame.h"
#include "tools/SpiLog.h"

#include <cmath>

SpiTool::SpiTool(QWidget *parent)
    : Applet(parent)
{
    // The tools keep their size in their sub-windows.
    fixedWidth = true;
    fixedHeight = true;
}

SpiTool::~SpiTool() = default;

void SpiTool::setBoard(ControlBoard *board)
{
    link.setBoard(board);
}

ControlBoard *SpiTool::board() const
{
    return link.board();
}

void SpiTool::setDefaultBoard(ControlBoard *board)
{
    BoardSpiCarriage::setDefaultBoard(board);
}

QRecursiveMutex &SpiTool::exchangeLock()
{
    return link.lock();
}

QRecursiveMutex *SpiTool::itemLock()
{
    return &exchangeLock();
}

void SpiTool::itemWritten(const QString &key, bool taken)
{
    if (channelVariable && key == channelVariable->name())
        channelRefused = !taken;
}

bool SpiTool::sync(int, const QString &)
{
    // The items exist only in the application.
    return true;
}

void SpiTool::closeApplet() {}

void SpiTool::refresh()
{
    Applet::sync(0, QStringLiteral("*"));
}

QVariant SpiTool::runCommand(const QString &name, const QList<Command> &table)
{
    for (const Command &command : table) {
        if (!command.help.isEmpty() && !functionHelp.contains(command.name))
            functionHelp.insert(command.name, command.help);
    }
    for (const Command &command : table) {
        if (command.name == name)
            return QVariant(command.action());
    }
    return QVariant(false);
}

void SpiTool::setChannelVariable(Variable *channel)
{
    channelVariable = channel;
}

bool SpiTool::currentChannel(int *channel) const
{
    if (!channelVariable || channelRefused)
        return false;
    const double value = channelVariable->value();
    if (!std::isfinite(value))
        return false;
    const int number = int(std::trunc(value));
    if (!SpiFrame::isValidChannel(number))
        return false;
    *channel = number;
    return true;
}

SpiCarriage &SpiTool::carriage()
{
    return link;
}

bool SpiTool::exchangeRegister(Register &request, const QString &replyItem, int bytes, quint32 *reply)
{
    QMutexLocker locker(&exchangeLock());
    int channel = 0;
    if (!currentChannel(&channel)) {
        qCWarning(lcSpi) << "No valid SPI channel:" << (channelVariable ? channelVariable->name() : QString());
        logTransferFailure();
        return false;
    }
    const QByteArray frame = SpiFrame::toBigEndian(request.toUInt(true), bytes);
    qCDebug(lcSpi).noquote() << "Written data to device" << SpiFrame::encode(frame);
    QByteArray received;
    if (!link.exchange(channel, frame, &received)) {
        logTransferFailure();
        return false;
    }
    const quint32 word = quint32(SpiFrame::fromBigEndian(received));
    Applet::set(replyItem, QVariant(word));
    if (reply)
        *reply = word;
    return true;
}

bool SpiTool::sendClock(qint64 hertz, QByteArray *command)
{
    QMutexLocker locker(&exchangeLock());
    int channel = 0;
    if (!currentChannel(&channel))
        return false;
    const QByteArray text = SpiFrame::clockCommand(channel, hertz);
    if (command)
        *command = text;
    return link.setClock(channel, hertz);
}

void SpiTool::logTransferFailure()
{
    qCWarning(lcSpi) << "SPI data transfer failed";
    emit signal_log(-1, QStringLiteral("SPI data transfer failed"));
}
