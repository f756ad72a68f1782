/*
 * Carries the shared path of the SPI tools' exchanges. A derived tool gets link and channel from
 * exchangeRoad(), then runs its link call inside ownExchange(), which marks the exchange as its
 * own. The link's signal comes back during that call, is filtered by the mark, and reaches the
 * tool's followExchange(), which can hand it to showExchange() for the register and controls. The
 * exchange lock guards the mark, the link connection and the reply, so a caller holds it from
 * reading the request to the end of the exchange.
 */
#include "tools/SpiTool.h"

#include <QThread>

#include "controls/UniversalControl.h"
#include "link/SpiFrame.h"
#include "link/SpiLog.h"
#include "model/Register.h"
#include "model/Variable.h"

#include <cmath>

SpiTool::SpiTool(Following follows, QWidget *parent)
    : Applet(parent)
    , following(follows)
{
    // The tools keep their size in their sub-windows.
    fixedWidth = true;
    fixedHeight = true;
}

SpiTool::~SpiTool()
{
    // Under the lock: an exchange of another thread is either announced to
    // this tool completely or not at all.
    QMutexLocker locker(&exchangeLock());
    disconnect(followingLink);
}

void SpiTool::setLink(ChipLink *link)
{
    QMutexLocker locker(&exchangeLock());
    // The old link is dropped first, otherwise the tool would go on following both; a null link
    // just leaves it following none.
    disconnect(followingLink);
    chipLink = link;
    if (link) {
        followingLink = connect(
            link, &ChipLink::exchanged, this,
            [this](const ChipLink::Exchange &exchange) {
                // Announced inside the exchange lock, in the exchanging
                // thread: an own transfer under way is this exchange's.
                if (following == Following::Every
                    || (ownTransfer && ownTransfer->kind == exchange.kind && ownTransfer->channel == exchange.channel))
                    followExchange(exchange);
            },
            Qt::DirectConnection);
    }
}

ChipLink *SpiTool::link() const
{
    return chipLink.data();
}

QRecursiveMutex &SpiTool::exchangeLock()
{
    if (ChipLink *link = chipLink.data())
        return link->exchangeLock();
    return spare;
}

QRecursiveMutex *SpiTool::itemLock()
{
    return &exchangeLock();
}

void SpiTool::itemWritten(const QString &key, bool taken)
{
    // A later accepted write of the channel clears the refusal; writes of other items leave it
    // alone.
    if (channelVariable && key == channelVariable->name())
        channelRefused = !taken;
}

void SpiTool::setReplyItem(Register &replyItem)
{
    replyItem.setReadOnly(true);
    reply.setItem(replyItem.name());
}

bool SpiTool::withholds(const QString &key) const
{
    return reply.withholds(key);
}

void SpiTool::itemRestored(const QString &name, bool withheld)
{
    reply.restored(name, withheld);
}

bool SpiTool::showInControl(const QString &key, CustomControls::UniversalControl *control)
{
    return reply.showInControl(key, control);
}

bool SpiTool::sync(int, const QString &)
{
    // The items exist only in the application.
    return true;
}

void SpiTool::closeApplet() {}

void SpiTool::refresh()
{
    // Calls the base version on purpose: this class's own sync() does nothing.
    Applet::sync(0, QStringLiteral("*"));
}

QVariant SpiTool::runCommand(const QString &name, const QList<Command> &table)
{
    // A separate pass, so that the help of the whole table is entered even when the name matches
    // no command. Entries already present are kept.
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
    // Checked before the conversion, because casting NaN or infinity to int is undefined.
    if (!std::isfinite(value))
        return false;
    // Fractions are cut toward zero, so 5.9 selects channel 5.
    const int number = int(std::trunc(value));
    if (!SpiFrame::isValidChannel(number))
        return false;
    *channel = number;
    return true;
}

ChipLink *SpiTool::exchangeRoad(int *channel)
{
    ChipLink *link = chipLink.data();
    if (!currentChannel(channel) || !link) {
        qCWarning(lcSpi) << "No valid SPI channel:" << (channelVariable ? channelVariable->name() : QString());
        logTransferFailure();
        return nullptr;
    }
    return link;
}

bool SpiTool::ownExchange(ChipLink::Kind kind, int channel, const std::function<bool()> &transfer)
{
    QMutexLocker locker(&exchangeLock());
    // The previous mark is kept so that a nested call gives the outer transfer its mark back.
    const std::optional<OwnTransfer> outer = ownTransfer;
    ownTransfer = OwnTransfer { kind, channel };
    const bool ok = transfer();
    // Restored before the announcement below, so exchanges made in answer to it are not taken for
    // this transfer.
    ownTransfer = outer;
    // Whatever the tool's word did to a chip on the channel (a failed
    // read-back does not say it never reached it), the chip's applet did
    // not see it.
    if (ChipLink *link = chipLink.data())
        link->announceAround(channel);
    return ok;
}

bool SpiTool::showExchange(const ChipLink::Exchange &exchange, ChipLink::Kind kind, Register &replyItem,
                           const std::function<void()> &extra)
{
    if (exchange.kind != kind)
        return false;
    if (!exchange.ok) {
        logTransferFailure();
        return true;
    }
    QMutexLocker locker(&exchangeLock());
    replyItem.setUInt(exchange.replyWord());
    // Only the item named by setReplyItem() ends the withheld state; another register is just
    // filled.
    if (replyItem.name() == reply.item())
        reply.answered();
    refreshControls(replyItem.name(), extra);
    return true;
}

bool SpiTool::sendClock(qint64 hertz, QByteArray *command)
{
    QMutexLocker locker(&exchangeLock());
    int channel = 0;
    if (!currentChannel(&channel))
        return false;
    // The command text is built before the link is looked at, so the caller can log it even when
    // there is no link. With a refused channel it stays untouched.
    const QByteArray text = SpiFrame::clockCommand(channel, hertz);
    if (command)
        *command = text;
    ChipLink *link = chipLink.data();
    return link && link->setClock(channel, hertz);
}

void SpiTool::logTransferFailure()
{
    qCWarning(lcSpi) << "SPI data transfer failed";
    emit signal_log(-1, QStringLiteral("SPI data transfer failed"));
}

void SpiTool::refreshControls(const QString &names, const std::function<void()> &extra)
{
    // Names and extra step are captured by value, because the queued call runs after this function
    // has returned.
    const auto show = [this, names, extra] {
        slot_updateControls(names);
        if (extra)
            extra();
    };
    if (QThread::currentThread() == thread()) {
        show();
        return;
    }
    // With the tool as context object, Qt drops the pending call if the tool is destroyed first.
    QMetaObject::invokeMethod(this, show, Qt::QueuedConnection);
}
