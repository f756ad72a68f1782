#pragma once

#include <QRecursiveMutex>
#include <QtGlobal>

// The road of a chip with 16-bit SPI words: one word out on the chip's
// channel, the word clocked in meanwhile back. Chip code uses only this and
// never knows how the bytes travel.
class SpiWordTransfer
{
public:
    virtual ~SpiWordTransfer() = default;
    // False when the channel is not 0 to 15 or the exchange failed; the
    // reply is set only on success.
    virtual bool transferWord(int channel, quint16 request, quint16 *reply) = 0;
    // The lock transferWord holds (the link's exchange lock). A worker that
    // must not block takes it first with tryLock and gives up when it cannot.
    virtual QRecursiveMutex &transferLock() = 0;
};
