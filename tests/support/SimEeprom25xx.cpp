/*
 * Answers SPI frames from a 4096-byte array while the test fills and inspects the same array
 * directly. clock() takes one whole frame per call and acts on its first byte. A write needs a
 * fixed order: enable sets the latch, the write uses it up and starts a busy count, and status
 * reads run that count down. The test and the bus share this state, so it is touched under the
 * lock.
 */
#include "tests/support/SimEeprom25xx.h"

SimEeprom25xx::SimEeprom25xx()
    : mem(Size, char(0xFF))
{
}

void SimEeprom25xx::load(int address, const QByteArray &bytes)
{
    std::lock_guard lock(mutex);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        mem[(address + i) % Size] = bytes.at(i);
}

// The length takes a single byte, so a block holds at most 255 bytes of data. It is complemented
// along with the data: three bytes loaded at 192 put 0x03 at 192 and 0xFC at 672.
void SimEeprom25xx::loadBlock(int address, const QByteArray &data)
{
    const QByteArray block = char(data.size()) + data;
    load(address, block);
    load(address + ComplementDistance, complementOf(block));
}

QByteArray SimEeprom25xx::complementOf(const QByteArray &bytes)
{
    QByteArray out;
    for (const char c : bytes)
        out.append(char(0xFF - quint8(c)));
    return out;
}

QByteArray SimEeprom25xx::memory(int address, int count) const
{
    std::lock_guard lock(mutex);
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes.append(mem.at((address + i) % Size));
    return bytes;
}

// Unlike instruction 0x05, this neither counts as a status read nor shortens a running write
// cycle.
quint8 SimEeprom25xx::status() const
{
    std::lock_guard lock(mutex);
    return quint8(statusBits | (latch ? 0x02 : 0) | (busyLeft != 0 ? 0x01 : 0));
}

void SimEeprom25xx::setBusyReads(int reads)
{
    std::lock_guard lock(mutex);
    busyReads = reads;
}

void SimEeprom25xx::setIgnoreWriteEnable(bool on)
{
    std::lock_guard lock(mutex);
    ignoreEnable = on;
}

int SimEeprom25xx::statusReads() const
{
    std::lock_guard lock(mutex);
    return statusReadCount;
}

int SimEeprom25xx::writeCycles() const
{
    std::lock_guard lock(mutex);
    return cycles;
}

QByteArray SimEeprom25xx::clock(const QByteArray &out)
{
    std::lock_guard lock(mutex);
    QByteArray in(out.size(), '\0');
    const quint8 op = quint8(out.at(0));
    const bool busy = busyLeft != 0;
    if (op == 0x05) {
        ++statusReadCount;
        const quint8 value = quint8(statusBits | (latch ? 0x02 : 0) | (busy ? 0x01 : 0));
        for (qsizetype i = 1; i < in.size(); ++i)
            in[i] = char(value);
        // The reply was built before this step, so with busyReads at 2 two status reads show busy
        // and the third shows ready. A negative count stays as it is.
        if (busyLeft > 0)
            --busyLeft;
        return in;
    }
    if (busy)
        return QByteArray(out.size(), char(0xFF));
    const int address = out.size() >= 3 ? ((quint8(out.at(1)) << 8) | quint8(out.at(2))) % Size : 0;
    switch (op) {
    case 0x03:
        for (qsizetype i = 3; i < in.size(); ++i)
            in[i] = mem.at((address + int(i) - 3) % Size);
        break;
    case 0x02:
        if (latch && out.size() > 3) {
            // Four bytes written at 62 land at 62, 63, 32 and 33; data longer than a page
            // overwrites its own start.
            const int page = address - address % Page;
            for (qsizetype i = 3; i < out.size(); ++i)
                mem[page + (address % Page + int(i) - 3) % Page] = out.at(i);
            latch = false;
            busyLeft = busyReads;
            ++cycles;
        }
        break;
    case 0x06:
        if (!ignoreEnable)
            latch = true;
        break;
    case 0x04:
        latch = false;
        break;
    case 0x01:
        if (latch && out.size() >= 2) {
            statusBits = quint8(out.back()) & 0x8C;
            latch = false;
            busyLeft = busyReads;
            ++cycles;
        }
        break;
    default:
        break;
    }
    return in;
}
