#pragma once

#include "tests/support/SimulatedBoard.h"

#include <QByteArray>
#include <QList>
#include <QSet>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// A device behind an SPI channel of the simulated board, reached as the
// firmware carries frames: "set SPILEDCS<n>DATA=<count><hex>" clocks the
// bytes out (and the device's bytes in), "get SPILEDCS<n>DATA" answers the
// count and the bytes clocked in. A set whose value is not a well-formed
// frame answers "<name>:err". Subclasses say what a device clocks back.
class SimSpiDevice : public SimulatedBoard::Handler
{
public:
    // Registers the device for one channel of the board.
    static void attach(SimulatedBoard &board, int channel, const std::shared_ptr<SimSpiDevice> &device);

    QByteArray set(SimulatedBoard &board, const QByteArray &name, const QByteArray &value) override;
    QByteArray get(SimulatedBoard &board, const QByteArray &name) override;

    // Every frame clocked out so far, in order.
    QList<QByteArray> frames() const;
    void clearFrames();
    // Answers the next gets with this value instead of the clocked-in bytes
    // (a null array goes back to normal).
    void setReadBackOverride(const QByteArray &value);
    // Answers "<name>:err" to frames whose first byte is this (-1: none),
    // without clocking them to the device.
    void setRefusedFirstByte(int firstByte);
    // Clocks this frame to the device like any other, but loses its reply:
    // the read-back answers no bytes (a null array: none).
    void setLostReplyFrame(const QByteArray &frame);
    // The same for every frame the test picks (none: no more), from now on;
    // called with the device's lock held.
    void loseRepliesWhere(std::function<bool(const QByteArray &frame)> picked);
    // A fault on the wire: the next count frames reach the device with their
    // lowest bit flipped, so a word fails its parity and a frame its CRC
    // while its address and command arrive as sent (frames() keeps what
    // the device received).
    void corruptNext(int count);
    // The same fault on every frame the test picks (none: no more), from
    // now on.
    void corruptWhere(std::function<bool(const QByteArray &frame)> picked);
    // From now on every write of the register at the address (every write
    // with none) reaches the device damaged on the wire: a chip keeps its
    // word and latches its error flag, as it does with any word that fails
    // its check. Each call adds its address to those damaged before. Only a
    // device that tells its writes (writtenAddress) has any.
    void damageWrites(std::optional<quint32> address);
    // The register a frame writes; none when it writes none.
    virtual std::optional<quint32> writtenAddress(const QByteArray &frame) const
    {
        Q_UNUSED(frame);
        return std::nullopt;
    }

protected:
    // The bytes clocked in while the frame went out (same length).
    virtual QByteArray clock(const QByteArray &out) = 0;
    // Whether the reply to a frame the device took is lost on the way back
    // (called with the mutex held): by default only setLostReplyFrame's and
    // loseRepliesWhere's.
    virtual bool replyLost(const QByteArray &out) const
    {
        return out == lostReplyFrame || (lostPicked && lostPicked(out));
    }

    mutable std::mutex mutex;

private:
    // Whether damageWrites picked the frame (called with the mutex held).
    bool damaged(const QByteArray &frame) const;

    QList<QByteArray> sent;
    QByteArray lastIn;
    QByteArray overrideValue;
    int refusedFirstByte = -1;
    QByteArray lostReplyFrame;
    std::function<bool(const QByteArray &)> lostPicked;
    int corruptLeft = 0;
    std::function<bool(const QByteArray &)> corruptPicked;
    bool damageEveryWrite = false;
    QSet<quint32> damagedAddresses;
};
