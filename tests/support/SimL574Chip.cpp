#include "tests/support/SimL574Chip.h"

#include "tests/support/SimFrameChip.h"

namespace {
constexpr quint32 BusyBit = 1u << 13;
constexpr quint32 WriteFailBit = 1u << 15;
} // namespace

quint32 SimL574Chip::reg(int address) const
{
    std::lock_guard lock(mutex);
    return regs[address & 63];
}

void SimL574Chip::setReg(int address, quint32 value)
{
    std::lock_guard lock(mutex);
    regs[address & 63] = value & 0x1FFFFF;
}

quint32 SimL574Chip::cell(int address) const
{
    std::lock_guard lock(mutex);
    return cells[address & 31];
}

void SimL574Chip::setCell(int address, quint32 value)
{
    std::lock_guard lock(mutex);
    cells[address & 31] = value & 0xFFFFF;
}

void SimL574Chip::setBusyPolls(int polls)
{
    std::lock_guard lock(mutex);
    busyPolls = polls;
}

void SimL574Chip::setStuckBusy(bool on)
{
    std::lock_guard lock(mutex);
    stuck = on;
}

void SimL574Chip::setWriteFail(bool on)
{
    std::lock_guard lock(mutex);
    writeFail = on;
}

void SimL574Chip::setCorruptEcrc(bool on)
{
    std::lock_guard lock(mutex);
    corrupt = on;
}

void SimL574Chip::setReadFlags(quint32 flags)
{
    std::lock_guard lock(mutex);
    readFlags = flags & 63;
}

void SimL574Chip::setErrorAddress(int address)
{
    std::lock_guard lock(mutex);
    errorAddress = address;
}

void SimL574Chip::setBadCell(int address)
{
    std::lock_guard lock(mutex);
    badCell = address;
}

QList<SimL574Chip::Frame> SimL574Chip::requests() const
{
    std::lock_guard lock(mutex);
    return seen;
}

void SimL574Chip::clearRequests()
{
    std::lock_guard lock(mutex);
    seen.clear();
}

quint32 SimL574Chip::request(bool write, int address, quint32 data)
{
    const quint32 word = (write ? 1u << 31 : 0) | (quint32(address & 63) << 25) | ((data & 0x1FFFFF) << 4);
    return word | SimFrameChip::crc4(word >> 4, 28);
}

QByteArray SimL574Chip::clock(const QByteArray &out)
{
    if (out.size() != 4)
        return QByteArray(out.size(), '\0');
    const quint32 word = (quint32(quint8(out.at(0))) << 24) | (quint32(quint8(out.at(1))) << 16)
                         | (quint32(quint8(out.at(2))) << 8) | quint8(out.at(3));
    std::lock_guard lock(mutex);
    const bool crcOk = SimFrameChip::crc4(word >> 4, 28) == (word & 0xF);
    const bool write = word >> 31;
    const int address = int((word >> 25) & 63);
    const quint32 data = (word >> 4) & 0x1FFFFF;
    seen.append({ write, address, data, crcOk });

    quint32 reply = 0;
    if (!crcOk || address == errorAddress) {
        reply = 1u << 31;
    } else if (write) {
        regs[address] = data;
        if (address == 28) {
            const quint32 code = data & 0xF;
            const int cellAddress = int((data >> 4) & 31);
            if (code == 0x9)
                regs[62] = cells[cellAddress] ^ (cellAddress == badCell ? 1 : 0);
            if (code == 0xA) {
                cells[cellAddress] = regs[27] & 0xFFFFF;
                busyLeft = busyPolls;
            }
        }
        reply = (quint32(address) << 25) | (data << 4);
    } else {
        if (address == 63) {
            quint32 status = regs[63] & ~(BusyBit | WriteFailBit);
            if (stuck || busyLeft != 0)
                status |= BusyBit;
            if (writeFail)
                status |= WriteFailBit;
            if (busyLeft > 0)
                --busyLeft;
            regs[63] = status;
        }
        reply = (readFlags << 25) | (regs[address] << 4);
    }
    const quint64 bits = (quint64(reply >> 4) << 8) | (word >> 25);
    quint8 ecrc = SimFrameChip::crc4(bits, 36);
    if (corrupt)
        ecrc = (ecrc + 1) & 0xF;
    reply |= ecrc;
    QByteArray in(4, '\0');
    for (int i = 0; i < 4; ++i)
        in[i] = char(reply >> (24 - 8 * i));
    return in;
}
