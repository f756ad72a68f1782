#pragma once

#include <QByteArray>
#include <QRecursiveMutex>

// The road of SPI frames to the daughter boards: a frame goes out on a
// channel (0 to 15) and the bytes clocked in meanwhile come back. The SPI
// tools reach their chips and EEPROMs only through this.
class SpiCarriage
{
public:
    virtual ~SpiCarriage() = default;

    // Sends the frame and reads back as many bytes as were sent. False when
    // the channel is not 0 to 15, the frame cannot be carried, either step
    // fails or the read-back is malformed; received is set only on success.
    virtual bool exchange(int channel, const QByteArray &frame, QByteArray *received) = 0;
    // Sends the frame without reading anything back.
    virtual bool send(int channel, const QByteArray &frame) = 0;
    // Sets the channel's SPI clock.
    virtual bool setClock(int channel, qint64 hertz) = 0;
    // Held across several exchanges that belong together (set the channel,
    // send, read back, take the reply) so that no other thread interleaves.
    virtual QRecursiveMutex &lock() = 0;
};
