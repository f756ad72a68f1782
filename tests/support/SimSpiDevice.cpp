/*
 * Turns the board's text commands into SPI frames and applies the faults a test has set up. A set
 * checks the value, damages the frame if asked, logs it as the device receives it and passes it to
 * clock(). The bytes clocked in wait in lastIn for the following gets, unless an override is set.
 */
#include "tests/support/SimSpiDevice.h"

void SimSpiDevice::attach(SimulatedBoard &board, int channel, const std::shared_ptr<SimSpiDevice> &device)
{
    board.addHandler("SPILEDCS" + QByteArray::number(channel) + "DATA", device);
}

QByteArray SimSpiDevice::set(SimulatedBoard &, const QByteArray &name, const QByteArray &value)
{
    bool ok = false;
    const int count = value.left(2).toInt(&ok, 16);
    const QByteArray hex = value.mid(2);
    const QByteArray bytes = QByteArray::fromHex(hex);
    // fromHex skips characters that are not hex digits, so the bytes are turned back into hex and
    // compared. "021234" passes as two bytes, "0212" fails on its length.
    if (!ok || count < 1 || hex.size() != 2 * count || bytes.size() != count || bytes.toHex() != hex.toLower())
        return name + ":err";
    QByteArray received = bytes;
    {
        std::lock_guard lock(mutex);
        if (refusedFirstByte == quint8(bytes.at(0)))
            return name + ":err";
        // A frame picked by a rule does not use up the count of corruptNext, and its bit is
        // flipped only once when both apply.
        const bool picked = (corruptPicked && corruptPicked(bytes)) || damaged(bytes);
        if (corruptLeft > 0 || picked) {
            corruptLeft -= picked ? 0 : 1;
            received.back() = char(received.back() ^ 1);
        }
        sent.append(received);
    }
    // clock() runs without the lock because a subclass may take the same mutex, which is not
    // recursive.
    const QByteArray in = clock(received);
    std::lock_guard lock(mutex);
    // The frame as received decides, so a flipped bit can keep it from matching the lost frame.
    lastIn = replyLost(received) ? QByteArray() : in;
    return name + ":ok";
}

QByteArray SimSpiDevice::get(SimulatedBoard &, const QByteArray &)
{
    std::lock_guard lock(mutex);
    if (!overrideValue.isNull())
        return overrideValue;
    if (lastIn.isEmpty())
        return "00";
    return QByteArray::number(lastIn.size(), 16).rightJustified(2, '0') + lastIn.toHex();
}

QList<QByteArray> SimSpiDevice::frames() const
{
    std::lock_guard lock(mutex);
    return sent;
}

void SimSpiDevice::clearFrames()
{
    std::lock_guard lock(mutex);
    sent.clear();
}

void SimSpiDevice::setReadBackOverride(const QByteArray &value)
{
    std::lock_guard lock(mutex);
    overrideValue = value;
}

void SimSpiDevice::setRefusedFirstByte(int firstByte)
{
    std::lock_guard lock(mutex);
    refusedFirstByte = firstByte;
}

void SimSpiDevice::setLostReplyFrame(const QByteArray &frame)
{
    std::lock_guard lock(mutex);
    lostReplyFrame = frame;
}

void SimSpiDevice::loseRepliesWhere(std::function<bool(const QByteArray &frame)> picked)
{
    std::lock_guard lock(mutex);
    lostPicked = std::move(picked);
}

void SimSpiDevice::corruptNext(int count)
{
    std::lock_guard lock(mutex);
    corruptLeft = count;
}

void SimSpiDevice::corruptWhere(std::function<bool(const QByteArray &frame)> picked)
{
    std::lock_guard lock(mutex);
    corruptPicked = std::move(picked);
}

void SimSpiDevice::damageWrites(std::optional<quint32> address)
{
    std::lock_guard lock(mutex);
    if (address)
        damagedAddresses.insert(*address);
    else
        damageEveryWrite = true;
}

bool SimSpiDevice::damaged(const QByteArray &frame) const
{
    if (!damageEveryWrite && damagedAddresses.isEmpty())
        return false;
    // The mutex is held here, so an override of writtenAddress must not lock it.
    const std::optional<quint32> written = writtenAddress(frame);
    return written && (damageEveryWrite || damagedAddresses.contains(*written));
}
