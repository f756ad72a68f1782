/*
 * Carries bytes, words and frames to a chip by setting and reading back text variables of the
 * control board. transferWord() and transferFrame() pack their value and go through exchange(),
 * which encodes, sets, gets, decodes and announces under the exchange lock; send() leaves out the
 * read-back. Watches on a channel are kept apart from this, under a lock of their own.
 */
#include "link/ChipLink.h"

#include "board/ControlBoard.h"
#include "link/SpiFrame.h"
#include "link/SpiLog.h"

#include <QMutexLocker>
#include <QVarLengthArray>

quint32 ChipLink::Exchange::requestWord() const
{
    return quint32(SpiFrame::fromBigEndian(request.right(4)));
}

// Check ok and the kind first: the reply is empty after a failure or a send, so the number then
// says nothing about the chip.
quint32 ChipLink::Exchange::replyWord() const
{
    return quint32(SpiFrame::fromBigEndian(reply.right(4)));
}

ChipLink::ChipLink(ControlBoard *board, QObject *parent)
    : QObject(parent)
    , link(board)
    , eepromAccess(*this)
    , boardOutputs(*this)
    , pixelCarriage(*this)
{
    // A queued connection to exchanged() copies its argument through the meta type system, which
    // must know the type by then.
    qRegisterMetaType<ChipLink::Exchange>();
}

ChipLink::~ChipLink() = default;

// First drops this keeper's earlier watch and those whose keeper has been destroyed (their
// QPointer is null). A null keeper, a negative channel or an empty function then adds nothing,
// which is how a watch is ended.
void ChipLink::watchAround(QObject *keeper, int channel, std::function<void()> told)
{
    QMutexLocker locker(&watchLock);
    for (auto it = aroundWatches.begin(); it != aroundWatches.end();)
        it = (!it->keeper || it->keeper == keeper) ? aroundWatches.erase(it) : std::next(it);
    if (keeper && channel >= 0 && told)
        aroundWatches.insert(channel, { keeper, std::move(told) });
}

// Copies the callbacks first because watchLock is not recursive: a callback that called
// watchAround() under it would deadlock.
void ChipLink::announceAround(int channel)
{
    // Told outside the lock: a keeper may watch anew.
    QVarLengthArray<std::function<void()>, 2> keepers;
    {
        QMutexLocker locker(&watchLock);
        // A multi-hash keeps the entries of one key next to each other, so the loop can stop at
        // the first other channel.
        for (auto it = aroundWatches.constFind(channel); it != aroundWatches.cend() && it.key() == channel; ++it) {
            if (it->keeper)
                keepers.append(it->told);
        }
    }
    for (const std::function<void()> &told : keepers)
        told();
}

ControlBoard *ChipLink::board() const
{
    return link.data();
}

QRecursiveMutex &ChipLink::exchangeLock()
{
    if (ControlBoard *board = link.data())
        return board->exchangeLock();
    return spare;
}

bool ChipLink::isMockup() const
{
    ControlBoard *board = link.data();
    return board && board->currentPort() == QLatin1String("mockup");
}

void ChipLink::announce(Kind kind, int channel, const QByteArray &request, const QByteArray &reply, bool ok)
{
    Exchange exchange;
    exchange.kind = kind;
    exchange.channel = channel;
    exchange.request = request;
    exchange.reply = ok ? reply : QByteArray();
    exchange.ok = ok;
    emit exchanged(exchange);
}

// Refusals and failures run through to the announcement instead of returning early; received is
// written just on success.
bool ChipLink::exchange(int channel, const QByteArray &frame, QByteArray *received, Kind kind)
{
    // Held over both set and get, since another thread's set on the same variable in between would
    // replace the bytes to be read back.
    QMutexLocker locker(&exchangeLock());
    ControlBoard *board = link.data();
    const QByteArray text = SpiFrame::encode(frame);
    qCDebug(lcSpi).noquote() << "Written data to device" << text;
    QByteArray bytes;
    bool ok = board && SpiFrame::isValidChannel(channel) && !text.isEmpty();
    if (ok) {
        const QString name = SpiFrame::dataVariable(channel);
        QByteArray value;
        ok = board->set(name, text) && board->get(name, &value);
        // The read-back is decoded against the size of the frame sent, and a value that does not
        // decode fails the whole exchange.
        if (ok && !SpiFrame::decode(value, int(frame.size()), &bytes)) {
            qCWarning(lcSpi).noquote() << "Malformed SPI read-back" << name << value.left(80);
            ok = false;
        }
    }
    if (ok && received)
        *received = bytes;
    announce(kind, channel, frame, bytes, ok);
    return ok;
}

// True means that the board accepted the set; it tells nothing about the chip's answer.
bool ChipLink::send(int channel, const QByteArray &frame, Kind kind)
{
    QMutexLocker locker(&exchangeLock());
    ControlBoard *board = link.data();
    const QByteArray text = SpiFrame::encode(frame);
    qCDebug(lcSpi).noquote() << "Written data to device" << text;
    const bool ok = board && SpiFrame::isValidChannel(channel) && !text.isEmpty()
                    && board->set(SpiFrame::dataVariable(channel), text);
    announce(kind, channel, frame, {}, ok);
    return ok;
}

// Bad arguments are refused before anything is sent, and unlike send() no outcome is announced.
bool ChipLink::setClock(int channel, qint64 hertz)
{
    ControlBoard *board = link.data();
    if (!board || !SpiFrame::isValidChannel(channel) || hertz <= 0)
        return false;
    return board->transaction(SpiFrame::clockCommand(channel, hertz));
}

bool ChipLink::transferWord(int channel, quint16 request, quint16 *reply)
{
    QByteArray received;
    if (!exchange(channel, SpiFrame::toBigEndian(request, 2), &received, Kind::Word))
        return false;
    if (reply)
        *reply = quint16(SpiFrame::fromBigEndian(received));
    return true;
}

QRecursiveMutex &ChipLink::transferLock()
{
    return exchangeLock();
}

// The value 0x12345678 leaves as the bytes 12 34 56 78. Passing null for reply discards the
// answer, but the read-back still has to succeed.
bool ChipLink::transferFrame(int channel, quint32 request, quint32 *reply)
{
    QByteArray received;
    if (!exchange(channel, SpiFrame::toBigEndian(request, 4), &received, Kind::Frame))
        return false;
    if (reply)
        *reply = quint32(SpiFrame::fromBigEndian(received));
    return true;
}
