/*
 * Carries SPI frames as text variables of the control board. Each transfer first resolves the
 * board, the carriage's own or else the shared default, and fails before any traffic if the board
 * is missing, the channel invalid or the encoded frame empty. exchange() sets the variable and
 * reads it back, while send() only sets it.
 */
#include "tools/BoardSpiCarriage.h"

#include "board/ControlBoard.h"
#include "tools/SpiFrame.h"
#include "tools/SpiLog.h"

BoardSpiCarriage::BoardSpiCarriage(ControlBoard *board)
    : link(board)
{
}

void BoardSpiCarriage::setBoard(ControlBoard *board)
{
    link = board;
}

namespace {
// Not nulled when the board is deleted, unlike link.
std::atomic<ControlBoard *> defaultBoard { nullptr };
}

void BoardSpiCarriage::setDefaultBoard(ControlBoard *board)
{
    defaultBoard = board;
}

ControlBoard *BoardSpiCarriage::board() const
{
    if (ControlBoard *own = link.data())
        return own;
    return defaultBoard.load();
}

bool BoardSpiCarriage::exchange(int channel, const QByteArray &frame, QByteArray *received)
{
    ControlBoard *board = this->board();
    const QByteArray text = SpiFrame::encode(frame);
    if (!board || !SpiFrame::isValidChannel(channel) || text.isEmpty())
        return false;
    // Held over both set and get, so no other holder of this lock can come between them. It is
    // recursive, so a caller already holding lock() can enter.
    QMutexLocker locker(&board->exchangeLock());
    const QString name = SpiFrame::dataVariable(channel);
    if (!board->set(name, text))
        return false;
    QByteArray value;
    if (!board->get(name, &value))
        return false;
    QByteArray bytes;
    if (!SpiFrame::decode(value, int(frame.size()), &bytes)) {
        qCWarning(lcSpi).noquote() << "Malformed SPI read-back" << name << value.left(80);
        return false;
    }
    // Written only after full success; null means the reply is not wanted.
    if (received)
        *received = bytes;
    return true;
}

bool BoardSpiCarriage::send(int channel, const QByteArray &frame)
{
    ControlBoard *board = this->board();
    const QByteArray text = SpiFrame::encode(frame);
    if (!board || !SpiFrame::isValidChannel(channel) || text.isEmpty())
        return false;
    return board->set(SpiFrame::dataVariable(channel), text);
}

bool BoardSpiCarriage::setClock(int channel, qint64 hertz)
{
    ControlBoard *board = this->board();
    if (!board || !SpiFrame::isValidChannel(channel) || hertz <= 0)
        return false;
    return board->transaction(SpiFrame::clockCommand(channel, hertz));
}

QRecursiveMutex &BoardSpiCarriage::lock()
{
    if (ControlBoard *board = this->board())
        return board->exchangeLock();
    return spare;
}
