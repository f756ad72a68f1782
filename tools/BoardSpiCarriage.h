#pragma once

#include "tools/SpiCarriage.h"

#include <QPointer>

#include <atomic>

class ControlBoard;

// SPI frames as board variables of the CVmcu link: "set SPILEDCS<n>DATA=..."
// then "get SPILEDCS<n>DATA" (see SpiFrame). Its lock is the link's exchange
// lock, so a whole SPI exchange excludes every other board transaction.
class BoardSpiCarriage : public SpiCarriage
{
public:
    explicit BoardSpiCarriage(ControlBoard *board = nullptr);

    void setBoard(ControlBoard *board);
    // Its own board, or else the default board.
    ControlBoard *board() const;
    // The board of every carriage without one of its own. The shell sets it
    // once the link exists and clears it before the link is deleted.
    static void setDefaultBoard(ControlBoard *board);

    bool exchange(int channel, const QByteArray &frame, QByteArray *received) override;
    bool send(int channel, const QByteArray &frame) override;
    bool setClock(int channel, qint64 hertz) override;
    QRecursiveMutex &lock() override;

private:
    QPointer<ControlBoard> link;
    // Used while there is no board, so callers can always lock.
    QRecursiveMutex spare;
};
