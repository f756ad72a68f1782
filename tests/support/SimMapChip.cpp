/*
 * Plays a family of 32-bit chips whose register map has an EEPROM behind it, with addresses, codes
 * and bits taken from a Family. Requests reach answer(), which refuses them, stores a write or
 * reads a register; a write to the control address goes on to control(), which loads or programs a
 * cell. Programming starts a busy count that later status reads run down. The setters change the
 * same state from the test's side under the mutex.
 */
#include "tests/support/SimMapChip.h"

#include "chips/common/BoostConversions.h"
#include "chips/common/BuckConversions.h"
#include "tests/support/BenchReadings.h"

SimMapChip::Family SimMapChip::kxl40574()
{
    // The defaults of Family are this family's window.
    return Family();
}

SimMapChip::Family SimMapChip::kxl40561()
{
    Family family;
    family.cellCount = 16;
    family.addressBits = 4;
    return family;
}

SimMapChip::SimMapChip(const Family &family)
    : SimReadings(monitorCodes())
    , config(family)
    , cells(family.cellCount, 0)
{
    setBenchReadings();
}

SimReadings::Codes SimMapChip::monitorCodes()
{
    using namespace BenchReadings;
    using namespace BuckConversions;
    // Two nine-bit codes in one register: bits 8..0 and 18..10.
    const auto pair = [](quint32 low, quint32 high) { return low | high << 10; };
    // The LED voltages on the low range.
    const quint32 led = code(LedVolts, VledLowScale);
    const quint32 ledOff = code(LedOffVolts, VledLowScale);
    const quint32 input = code(BoosterVolts, VinScale);
    // Channels lie seven registers apart: 35, 42 and 49 hold the first pair, the register after
    // each the second.
    Codes codes;
    for (int n = 0; n < 3; ++n)
        codes << std::pair(35 + 7 * n, pair(led, input)) << std::pair(36 + 7 * n, pair(ledOff, led));
    // VTEMP: (code - 249) / 0.959 degrees Celsius.
    return codes << std::pair(55, code(BoosterVolts, BoostConversions::VbstScale))
                 << std::pair(59, pair(code(InternalVolts, VintScale), code(VccVolts, VccScale)))
                 << std::pair(60, pair(code(Degrees, 1, 249, 0.959), code(DriveVolts, VccScale)));
}

quint32 SimMapChip::cell(int address) const
{
    std::lock_guard lock(mutex);
    return cells.value(address);
}

void SimMapChip::setCell(int address, quint32 value)
{
    std::lock_guard lock(mutex);
    // A cell outside the family's count is ignored here, and cell() reads it as 0.
    if (address >= 0 && address < cells.size())
        cells[address] = value & 0xFFFFF;
}

void SimMapChip::setBusyPolls(int polls)
{
    setLocked(busyPolls, polls);
}

void SimMapChip::setStuckBusy(bool on)
{
    setLocked(stuck, on);
}

void SimMapChip::setWriteFail(bool on)
{
    setLocked(writeFail, on);
}

void SimMapChip::setErrorAddress(int address)
{
    setLocked(errorAddress, address);
}

void SimMapChip::setRefuseWrites(bool on)
{
    setLocked(refuseWrites, on);
}

void SimMapChip::setUnkeptBits(quint32 mask)
{
    setLocked(unkeptBits, mask);
}

void SimMapChip::setBadCell(int address)
{
    setLocked(badCell, address);
}

void SimMapChip::setClearsOperationCode(bool on)
{
    setLocked(clearsCode, on);
}

QList<int> SimMapChip::programmed() const
{
    std::lock_guard lock(mutex);
    return programmings;
}

// The control word: the code in bits 3..0, the cell above it.
void SimMapChip::control(quint32 data)
{
    const quint32 code = data & 0xF;
    // The field width decides the cell: 0x13A names cell 19 with five address bits, but cell 3
    // with four.
    const int cell = int((data >> 4) & ((1u << config.addressBits) - 1));
    // Leaves before the code is cleared, so a code for a cell that does not exist stays in the
    // control register.
    if (cell >= cells.size())
        return;
    if (code == config.readCode)
        regs[config.dataReadAddress] = cells[cell] ^ (cell == badCell ? 1 : 0);
    if (code == config.programCode) {
        // The data must already be in the data-write register: the control word carries only the
        // code and the cell.
        cells[cell] = regs[config.dataWriteAddress] & 0xFFFFF;
        busyLeft = busyPolls;
        programmings.append(cell);
    }
    if (clearsCode && (code == config.readCode || code == config.programCode))
        regs[config.controlAddress] &= ~0xFu;
}

quint32 SimMapChip::answer(bool write, int address, quint32 data, bool crcOk)
{
    if (!crcOk || address == errorAddress || (write && refuseWrites))
        return 1u << 31;
    if (write) {
        // Only the stored value loses the unkept bits. The control word is acted on as sent and
        // the reply echoes it whole, so the loss shows only when the register is read back.
        regs[address] = data & ~unkeptBits;
        if (address == config.controlAddress)
            control(data);
        return (quint32(address) << 25) | (data << 4);
    }
    if (address == config.statusAddress) {
        quint32 status = regs[address] & ~(config.busyBit | config.writeFailBit);
        // A negative count means busy for ever, as the decrement below leaves it alone.
        if (stuck || busyLeft != 0)
            status |= config.busyBit;
        if (writeFail)
            status |= config.writeFailBit;
        if (busyLeft > 0)
            --busyLeft;
        regs[address] = status;
    }
    // A fixed answer replaces only what is sent; the register keeps its value and the busy count
    // above still runs.
    const quint32 value = config.answers.value(address, regs[address]);
    return (replyFlags << 25) | (value << 4);
}
