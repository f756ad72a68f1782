/*
 * Answers decoded 32-bit requests from a register map with an EEPROM behind it. The test sets
 * cells and faults through the setters, which lock the mutex, while answer() works with that state
 * for each request. A write to register 28 moves data between a cell and registers 27 or 62, and
 * reads of register 63 count the busy time down.
 */
#include "tests/support/SimL574Chip.h"

#include <QStringList>

namespace {
constexpr quint32 BusyBit = 1u << 13;
constexpr quint32 WriteFailBit = 1u << 15;
} // namespace

quint32 SimL574Chip::cell(int address) const
{
    std::lock_guard lock(mutex);
    return cells[address & 31];
}

void SimL574Chip::setCell(int address, quint32 value)
{
    std::lock_guard lock(mutex);
    // The address wraps at 32, so 33 means cell 1, and the value is cut to 20 bits.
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

QString SimL574Chip::requestsText() const
{
    QStringList list;
    for (const Frame &frame : requests())
        list.append(QStringLiteral("%1 %2").arg(frame.write ? "W" : "R").arg(frame.address));
    return list.join(QStringLiteral(", "));
}

void SimL574Chip::clearRequests()
{
    std::lock_guard lock(mutex);
    seen.clear();
}

quint32 SimL574Chip::answer(bool write, int address, quint32 data, bool crcOk)
{
    // Recorded before the checks, so refused requests are listed too. A refused one changes no
    // register and uses up no busy poll.
    seen.append({ write, address, data, crcOk });
    if (!crcOk || address == errorAddress)
        return 1u << 31;
    if (write) {
        regs[address] = data;
        // The low four bits are the code and the next five the cell: 0x3A programs cell 3 from
        // register 27.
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
        return (quint32(address) << 25) | (data << 4);
    }
    if (address == 63) {
        quint32 status = regs[63] & ~(BusyBit | WriteFailBit);
        // Not zero rather than above zero: a negative count is never decremented, so it stays busy
        // for ever. With a count of 2, two status reads show busy and the third does not.
        if (stuck || busyLeft != 0)
            status |= BusyBit;
        if (writeFail)
            status |= WriteFailBit;
        if (busyLeft > 0)
            --busyLeft;
        regs[63] = status;
    }
    return (readFlags << 25) | (regs[address] << 4);
}
