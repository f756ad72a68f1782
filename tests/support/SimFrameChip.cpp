/*
 * Simulates a chip with 64 registers of 21 bits, reached through 32-bit frames that carry a CRC in
 * their low four bits. clock() decodes and logs a request, lets answer() apply it to the
 * registers, then seals the reply with a CRC of its own. The setters prepare faults that alter the
 * replies or the error flag. Test and bus share the registers, log and fault settings under one
 * lock.
 */
#include "tests/support/SimFrameChip.h"

#include <QStringList>

quint8 SimFrameChip::crc4(quint64 value, int count)
{
    // The remainder of seed * x^count + message * x^4 divided by x^4 + x + 1.
    const quint64 message = value & ((quint64(1) << count) - 1);
    // The seed lines up with the message's first four bits. With a count of 4, a value of 0xF
    // cancels it and gives 0, while a value of 0 gives 2.
    quint64 work = (quint64(0xF) << count) ^ (message << 4);
    for (int bit = count + 3; bit >= 4; --bit) {
        if (work & (quint64(1) << bit))
            work ^= quint64(0x13) << (bit - 4);
    }
    return quint8(work & 0xF);
}

quint32 SimFrameChip::reg(int address) const
{
    std::lock_guard lock(mutex);
    return shown(address & 63);
}

// Call with the lock held. The error flag is merged in on the way out and not stored in regs, so
// clearing the latch removes it from the register at once.
quint32 SimFrameChip::shown(int address) const
{
    const bool flagHere = spiErrorLatched && address == spiErrorAddress;
    return regs[address] | (flagHere ? 1u << spiErrorShift : 0u);
}

void SimFrameChip::setSpiError(bool on)
{
    std::lock_guard lock(mutex);
    spiErrorLatched = on;
}

void SimFrameChip::setSpiErrorBit(int address, int bit)
{
    std::lock_guard lock(mutex);
    spiErrorAddress = address;
    spiErrorShift = bit;
}

void SimFrameChip::setReg(int address, quint32 value)
{
    std::lock_guard lock(mutex);
    regs[address & 63] = value & 0x1FFFFF;
}

void SimFrameChip::setLostReplies(bool writes, bool reads)
{
    std::lock_guard lock(mutex);
    lostWriteReplies = writes;
    lostReadReplies = reads;
}

bool SimFrameChip::replyLost(const QByteArray &out) const
{
    const bool write = !out.isEmpty() && (quint8(out.at(0)) & 0x80);
    return SimSpiDevice::replyLost(out) || (write ? lostWriteReplies : lostReadReplies);
}

void SimFrameChip::setCorruptEcrc(bool on)
{
    std::lock_guard lock(mutex);
    corrupt = on;
}

void SimFrameChip::setGarbledWriteReplies(bool on)
{
    std::lock_guard lock(mutex);
    garbledWrites = on;
}

// The predicate gets the raw four-byte request and runs in clock() with the lock held. An empty
// function picks nothing.
void SimFrameChip::garbleRepliesWhere(std::function<bool(const QByteArray &frame)> picked)
{
    std::lock_guard lock(mutex);
    garblePicked = std::move(picked);
}

// The seven flags fill bits 25 to 31 of read replies only, so the highest one shares bit 31 with
// the SPI error.
void SimFrameChip::setReplyFlags(quint32 flags)
{
    std::lock_guard lock(mutex);
    replyFlags = flags & 0x7F;
}

QList<SimFrameChip::Frame> SimFrameChip::requests() const
{
    std::lock_guard lock(mutex);
    return seen;
}

QString SimFrameChip::requestsText() const
{
    QStringList list;
    for (const Frame &frame : requests())
        list.append(QStringLiteral("%1 %2").arg(frame.write ? "W" : "R").arg(frame.address));
    return list.join(QStringLiteral(", "));
}

void SimFrameChip::clearRequests()
{
    std::lock_guard lock(mutex);
    seen.clear();
}

// A write of 1 to register 1 gives 0x82000010 before the CRC, which covers the upper 28 bits.
quint32 SimFrameChip::request(bool write, int address, quint32 data)
{
    const quint32 word = (write ? 1u << 31 : 0) | (quint32(address & 63) << 25) | ((data & 0x1FFFFF) << 4);
    return word | crc4(word >> 4, 28);
}

// Needs the lock held. A bad CRC latches the error and blocks the write, so the reply to a failed
// write shows the old content.
quint32 SimFrameChip::answer(bool write, int address, quint32 data, bool crcOk)
{
    if (!crcOk)
        spiErrorLatched = true;
    const quint32 spiErr = spiErrorLatched ? 1u << 31 : 0;
    if (write) {
        if (crcOk)
            regs[address] = data;
        return spiErr | (shown(address) << 4);
    }
    return spiErr | (replyFlags << 25) | (shown(address) << 4);
}

QByteArray SimFrameChip::clock(const QByteArray &out)
{
    if (out.size() != 4)
        return QByteArray(out.size(), '\0');
    const quint32 word = (quint32(quint8(out.at(0))) << 24) | (quint32(quint8(out.at(1))) << 16)
                         | (quint32(quint8(out.at(2))) << 8) | quint8(out.at(3));
    std::lock_guard lock(mutex);
    const bool crcOk = crc4(word >> 4, 28) == (word & 0xF);
    seen.append({ bool(word >> 31), int((word >> 25) & 63), (word >> 4) & 0x1FFFFF, crcOk });
    quint32 reply = answer(word >> 31, int((word >> 25) & 63), (word >> 4) & 0x1FFFFF, crcOk) & ~0xFu;
    // The request has already taken effect here: a garbled write still changes its register.
    const bool garbled = (garbledWrites && (word >> 31)) || (garblePicked && garblePicked(out));
    if (garbled)
        reply &= ~(1u << 31);
    // The reply's CRC also covers the request's write bit and address, filled up to eight bits
    // with a leading zero, which ties the reply to the request it answers.
    const quint64 bits = (quint64(reply >> 4) << 8) | (word >> 25);
    quint8 ecrc = crc4(bits, 36);
    // Adding 1 modulo 16 always yields a different value, so the check is sure to fail.
    if (corrupt || garbled)
        ecrc = (ecrc + 1) & 0xF;
    reply |= ecrc;
    QByteArray in(4, '\0');
    for (int i = 0; i < 4; ++i)
        in[i] = char(reply >> (24 - 8 * i));
    return in;
}
