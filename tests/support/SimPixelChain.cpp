/*
 * Simulates a chain of LED devices on a serial bus behind the board's SER2 names. set() checks a
 * frame and passes it to deliver(), which sorts requests from data frames and lets the devices at
 * the bus rate act on them. A request leaves its answer in the chain, and a later get() of
 * SER2DATA collects it through fetch(), which also applies queued faults. So a frame must be sent
 * before its answer is fetched, and the next frame discards it. The public methods take the mutex,
 * and the private helpers rely on it being held.
 */
#include "tests/support/SimPixelChain.h"

#include <optional>

namespace {

constexpr quint8 Sync = 0x55;

// The bus CRC-8 as the devices compute it, by long division: the seed 0xFF
// ahead of the message, each byte from its bit 0 up, eight zero bits after
// it, divided by x^8 + x^2 + x + 1.
quint8 busCrc(const QByteArray &bytes)
{
    QList<int> bits;
    for (int i = 7; i >= 0; --i)
        bits.append(1);
    for (const char c : bytes)
        for (int i = 0; i < 8; ++i)
            bits.append((quint8(c) >> i) & 1);
    for (int i = 0; i < 8; ++i)
        bits.append(0);
    const int generator[9] = { 1, 0, 0, 0, 0, 0, 1, 1, 1 };  // x^8 first
    // Each set leading bit is cancelled by the nine-bit generator, so after the loop only the last
    // eight bits can still be set, and they are the remainder.
    for (qsizetype top = 0; top + 8 < bits.size(); ++top) {
        if (!bits.at(top))
            continue;
        for (int k = 0; k < 9; ++k)
            bits[top + k] ^= generator[k];
    }
    quint8 crc = 0;
    for (int k = 0; k < 8; ++k)
        crc |= quint8(bits.at(bits.size() - 1 - k) << k);
    return crc;
}

// Bit 7 of a header byte is free to make the count of ones odd: 0x03 has two and fails, 0x83 has
// three and passes.
bool oddParity(quint8 byte)
{
    return qPopulationCount(byte) % 2 == 1;
}

// QByteArray::fromHex skips characters that are not hex digits, so they have to be caught before
// the conversion or the bytes after them would move.
bool isHex(const QByteArray &text)
{
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}

QByteArray hexByte(int value)
{
    return QByteArray::number(value & 0xFF, 16).rightJustified(2, '0');
}

int rateOfCode(int code)
{
    // Each code step doubles the rate: code 2 is four times the default.
    return SimPixelChain::DefaultRate << (code & 3);
}

// Restores what a device loses on a reset. EEPROM, OTP banks, their selections and the identity
// stay, while an address given by auto-addressing is replaced by the device's own. The rate also
// falls back, so a bus running at another rate no longer reaches the device.
void powerUp(SimPixelChain::Device &device)
{
    device.address = device.ownAddress;
    device.banks.fill(0);
    device.opMode = 1;
    device.autoAddressing = false;
    device.mapEnabled = false;
    device.qvlMode = false;
    device.rate = SimPixelChain::DefaultRate;
}

void normalOrConfig(SimPixelChain::Device &device, bool normal)
{
    device.opMode = normal ? (device.mapEnabled ? 5 : 4) : 1;
}

} // namespace

SimPixelChain::SimPixelChain(const QList<int> &addresses)
{
    for (int i = 0; i < addresses.size(); ++i) {
        Device device;
        device.ownAddress = addresses.at(i);
        device.identity = QByteArray::fromHex("0701020c0000");
        // The position in the chain goes into the identity, so devices can be told apart by it.
        device.identity[4] = char(i);
        for (QByteArray &eeprom : device.eeproms)
            eeprom = QByteArray(256, '\xff');
        // OTP starts at zero because writes can only set bits.
        for (QByteArray &bank : device.otpBanks)
            bank = QByteArray(5, '\0');
        // Comes after ownAddress is set, since it copies that into the address. An own address
        // below 0 makes a device that has none until it is assigned one.
        powerUp(device);
        devices.append(device);
    }
}

void SimPixelChain::attach(SimulatedBoard &board, const std::shared_ptr<SimPixelChain> &chain)
{
    // One chain serves all three names, because a frame sent under the first is answered under the
    // second, at the rate set under the third.
    board.addHandler("SER2QVLDATA", chain);
    board.addHandler("SER2DATA", chain);
    board.addHandler("SER2BAUD", chain);
}

QByteArrayList SimPixelChain::takeBusLines(SimulatedBoard &board)
{
    QByteArrayList lines;
    for (const QByteArray &line : board.receivedLines()) {
        if (line.startsWith("set SER2") || line.startsWith("get SER2"))
            lines.append(line);
    }
    // Empties the whole list, so lines for other names are dropped as well.
    board.clearReceived();
    return lines;
}

int SimPixelChain::deviceCount() const
{
    std::lock_guard lock(mutex);
    return int(devices.size());
}

SimPixelChain::Device SimPixelChain::device(int index) const
{
    std::lock_guard lock(mutex);
    // Returns a copy of the device's state, a default one for an index outside the chain.
    return devices.value(index);
}

void SimPixelChain::setBank(int index, int bank, quint32 value)
{
    std::lock_guard lock(mutex);
    if (index >= 0 && index < devices.size() && bank >= 0 && bank < BankCount)
        devices[index].banks[bank] = value & 0xFFFFFF;
}

void SimPixelChain::setOpMode(int index, int mode)
{
    std::lock_guard lock(mutex);
    if (index >= 0 && index < devices.size())
        devices[index].opMode = mode;
}

int SimPixelChain::busRate() const
{
    std::lock_guard lock(mutex);
    return rate;
}

QList<QByteArray> SimPixelChain::frames() const
{
    std::lock_guard lock(mutex);
    return sent;
}

void SimPixelChain::queueFault(Fault fault)
{
    std::lock_guard lock(mutex);
    // Faults are used strictly in order, each waiting for its own kind of call. An ErrOnBaud at
    // the front holds back an ErrOnSend behind it until a valid rate is set.
    faults.push_back(fault);
}

QByteArray SimPixelChain::set(SimulatedBoard &, const QByteArray &name, const QByteArray &value)
{
    std::lock_guard lock(mutex);
    if (name == "SER2BAUD") {
        bool ok = false;
        const int bitsPerSecond = value.toInt(&ok);
        if (!ok || (bitsPerSecond != 125000 && bitsPerSecond != 250000 && bitsPerSecond != 500000
                    && bitsPerSecond != 1000000))
            return name + ":err";
        if (takeFault(Fault::ErrOnBaud))
            return name + ":err";
        // Changes the board's side only. Devices keep their rate until a speed command or a reset,
        // and those at another rate stop hearing.
        rate = bitsPerSecond;
        return name + ":ok";
    }
    if (name != "SER2QVLDATA")
        return name + ":err";
    // Four digits are two bytes, the least that lets the count in the second byte be read.
    if (value.size() < 4 || value.size() % 2 != 0 || !isHex(value))
        return name + ":err";
    const QByteArray bytes = QByteArray::fromHex(value);
    const QByteArray frame = bytes.mid(2);
    // The second byte counts the frame that follows: 00 03 55 83 C1 carries the three bytes 55 83
    // C1. The size is tested before the first frame byte is read, so an empty frame ends here.
    if (quint8(bytes.at(1)) != frame.size() || frame.size() < 3 || quint8(frame.at(0)) != Sync)
        return name + ":err";
    if (takeFault(Fault::ErrOnSend))
        return name + ":err";
    sent.append(frame);
    // An older answer is gone even if no device reacts to this frame.
    answered = false;
    deliver(frame);
    // Tells only that the board sent the frame. Whether a device took it shows in a later fetch.
    return name + ":ok";
}

QByteArray SimPixelChain::get(SimulatedBoard &, const QByteArray &name)
{
    std::lock_guard lock(mutex);
    if (name == "SER2BAUD")
        return QByteArray::number(rate);
    if (name != "SER2DATA")
        return {};
    return fetch();
}

bool SimPixelChain::takeFault(Fault fault)
{
    // Only the front fault counts, and one of another kind stays queued.
    if (faults.empty() || faults.front() != fault)
        return false;
    faults.pop_front();
    return true;
}

QByteArray SimPixelChain::fetch()
{
    std::optional<Fault> fault;
    // Faults meant for sending or for the rate stay in the queue; the others are used up by this
    // fetch, even when no answer is waiting.
    if (!faults.empty() && faults.front() != Fault::ErrOnSend && faults.front() != Fault::ErrOnBaud) {
        fault = faults.front();
        faults.pop_front();
    }
    if (fault == Fault::ErrOnFetch)
        return {};
    // A count of zero bytes stands for no answer.
    if (!answered || fault == Fault::Silence)
        return "00";
    QByteArray bytes = answer.bytes;
    // Shortened before the CRC is worked out, so the CRC fits and only the length is wrong.
    // CountFour drops all data bytes, leaving three request bytes and the CRC.
    if (fault == Fault::ShortAnswer)
        bytes.chop(1);
    else if (fault == Fault::CountFour)
        bytes.clear();
    // The CRC covers the request without its sync byte, then the data.
    quint8 crc = busCrc(answer.request.mid(1) + bytes);
    if (fault == Fault::WrongCrc)
        crc ^= 0x01;
    // The request is echoed ahead of the data: a bank read gives 3 + 3 + 1 = 7 bytes, so the text
    // starts with 07. The answer is kept, and another fetch returns it again.
    const QByteArray body = answer.request + bytes + char(crc);
    return hexByte(int(body.size())) + body.toHex();
}

// A device at another rate than the bus is left out, so it neither answers nor obeys. The pointers
// lead into the chain's own devices, so changes made through them last.
QList<SimPixelChain::Device *> SimPixelChain::hearing()
{
    QList<Device *> listeners;
    for (Device &device : devices) {
        if (device.rate == rate)
            listeners.append(&device);
    }
    return listeners;
}

void SimPixelChain::deliver(const QByteArray &frame)
{
    // A header byte with even parity makes the devices ignore the frame without an answer.
    if (!oddParity(quint8(frame.at(1))) || !oddParity(quint8(frame.at(2))))
        return;
    // Three bytes are sync and header alone, which asks for data; a longer frame brings its own.
    if (frame.size() == 3)
        deliverRequest(frame);
    else
        deliverData(frame);
}

SimPixelChain::Header SimPixelChain::header(const QByteArray &frame)
{
    const auto pid1 = quint8(frame.at(1));
    const auto pid2 = quint8(frame.at(2));
    // Example: 83 C1 is slave 3, type 0, id 1 and count 3, the count being stored less one.
    return { pid1 & 0x1F, (pid1 >> 5) & 3, pid2 & 0x1F, ((pid2 >> 5) & 3) + 1 };
}

void SimPixelChain::deliverRequest(const QByteArray &frame)
{
    const auto [slave, type, id, count] = header(frame);
    Device *device = nullptr;
    for (Device *listener : hearing()) {
        // If two devices share an address, the first in the chain answers.
        if (listener->address == slave) {
            device = listener;
            break;
        }
    }
    if (!device)
        return;
    QByteArray bytes;
    if (type == 0) {
        if (id >= BankCount)
            return;
        // Sent lowest byte first: 0x123456 goes out as 56 34 12.
        const quint32 value = device->banks[id];
        bytes.append(char(value)).append(char(value >> 8)).append(char(value >> 16));
    } else if (type == 3) {
        switch (id) {
        case 0:
            bytes = device->identity;
            break;
        case 3: {
            // Reads where command 2 last pointed, so that command has to come first. The eight
            // bytes wrap from address 255 to 0.
            const QByteArray &eeprom = device->eeproms[device->eepromSelected];
            bytes.append(char(device->eepromSelected)).append(char(device->eepromAddress));
            for (int i = 0; i < 8; ++i)
                bytes.append(eeprom.at((device->eepromAddress + i) % 256));
            break;
        }
        case 6:
            bytes.append(char(device->opMode));
            break;
        case 8:
            bytes.append(char(device->qvlMode ? 1 : 0));
            break;
        case 11: {
            const QByteArray &bank = device->otpBanks[device->otpSelected];
            // Bit 0 of the bank's first byte is its lock, reported in bit 7 of the selection: bank
            // 2 locked gives 0x82.
            const bool locked = bank.at(0) & 1;
            bytes.append(char(device->otpSelected | (locked ? 0x80 : 0))).append(bank);
            break;
        }
        default:
            return;     // not a command that answers
        }
    } else {
        return;
    }
    // The request is kept with the data because fetch() echoes it and includes it in the CRC.
    answer = { frame, bytes };
    answered = true;
}

void SimPixelChain::deliverData(const QByteArray &frame)
{
    // Leaves out the sync byte in front and the CRC at the end. A frame whose CRC differs is
    // dropped silently.
    const QByteArray covered = frame.mid(1, frame.size() - 2);
    if (busCrc(covered) != quint8(frame.back()))
        return;
    const auto [slave, type, id, count] = header(frame);
    const QByteArray payload = covered.mid(2);

    if (type == 1 || type == 2) {
        for (Device *device : hearing()) {
            // Type 1 is for the addressed device; type 2 goes to all that hear the bus, whatever
            // the address.
            if (type == 1 && device->address != slave)
                continue;
            for (int i = 0; i < payload.size(); ++i) {
                // Three payload bytes fill a bank, lowest first: with id 2, payload byte 4 lands
                // in bank 3, bits 15..8. A partly sent bank keeps its other bytes.
                const int bank = id + i / 3;
                if (bank >= BankCount)
                    break;
                const int shift = 8 * (i % 3);
                device->banks[bank] = (device->banks[bank] & ~(0xFFu << shift))
                                      | (quint32(quint8(payload.at(i))) << shift);
            }
        }
        return;
    }
    if (type != 3 || payload.isEmpty())
        return;
    // The top bit of the first payload byte addresses a command to all listening devices.
    const bool everyone = quint8(payload.at(0)) & 0x80;
    if (id == 5) {
        // An address goes to the first device that is auto-addressing
        // without one.
        if (payload.size() < 2)
            return;
        for (Device *device : hearing()) {
            if (device->autoAddressing && device->address < 0) {
                // One frame serves one device, so repeated frames number the chain in order. The
                // device's own address is untouched, and a reset brings it back.
                device->address = quint8(payload.at(0)) & 0x1F;
                return;
            }
        }
        return;
    }
    // The listeners are collected before the first command runs, so a speed command for everyone
    // still reaches the later devices.
    for (Device *device : hearing()) {
        if (everyone || device->address == slave)
            runCommand(*device, id, payload);
    }
}

void SimPixelChain::runCommand(Device &device, int command, const QByteArray &payload)
{
    // deliverData has already turned away an empty payload, so the first byte exists.
    const quint8 first = quint8(payload.at(0));
    switch (command) {
    case 1:     // I2C EEPROM write: EESA, address, 8 bytes
        if (payload.size() < 10)
            return;
        for (int i = 0; i < 8; ++i)
            device.eeproms[first & 7][(quint8(payload.at(1)) + i) % 256] = payload.at(2 + i);
        break;
    case 2:     // I2C EEPROM request: EESA, address
        if (payload.size() < 2)
            return;
        // Only notes the place; the bytes are read when a request for id 3 arrives.
        device.eepromSelected = first & 7;
        device.eepromAddress = quint8(payload.at(1));
        break;
    case 4:     // auto-addressing on or off
        // Turning it on does not remove an address, and a device that has one is passed over when
        // addresses are given out.
        device.autoAddressing = first & 1;
        device.opMode = device.autoAddressing ? 2 : 1;
        break;
    case 7:     // QVL mode
        device.qvlMode = first & 1;
        break;
    case 9: {   // OTP write: OTPBS, 5 bytes
        if (payload.size() < 6)
            return;
        QByteArray &bank = device.otpBanks[first & 3];
        if (bank.at(0) & 1)
            return;     // locked
        // Bits can be set but not cleared: 0x01 written over 0x02 leaves 0x03. The lock was tested
        // before the loop, so the write that sets it still stores all five bytes.
        for (int i = 0; i < 5; ++i)
            bank[i] = char(bank.at(i) | payload.at(1 + i));
        break;
    }
    case 10:    // OTP request: OTPBS
        device.otpSelected = first & 3;
        break;
    case 12:    // UART speed
        // Takes effect at once: the device misses further frames until SER2BAUD follows.
        device.rate = rateOfCode(first & 3);
        break;
    case 13:    // mode change
        normalOrConfig(device, first & 1);
        break;
    case 14:    // reset
        if (first & 1)
            powerUp(device);
        break;
    case 15:    // MAPENA
        device.mapEnabled = first & 1;
        // A device in normal mode switches between 4 and 5 immediately; in other modes the flag
        // waits for the next change to normal.
        if (device.opMode == 4 || device.opMode == 5)
            normalOrConfig(device, true);
        break;
    default:
        break;
    }
}
