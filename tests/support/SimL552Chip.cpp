#include "tests/support/SimL552Chip.h"

void SimL552Chip::setRegister(int address, quint16 value)
{
    std::lock_guard lock(mutex);
    regs[address & 0x1F] = value & 0x3FF;
}

quint16 SimL552Chip::registerValue(int address) const
{
    std::lock_guard lock(mutex);
    return regs[address & 0x1F];
}

void SimL552Chip::setFlags(quint8 value)
{
    std::lock_guard lock(mutex);
    flags = value & 0x1F;
}

void SimL552Chip::setSpiError(bool on)
{
    std::lock_guard lock(mutex);
    spiError = on;
}

void SimL552Chip::setOtpBehaviour(Otp value)
{
    std::lock_guard lock(mutex);
    behaviour = value;
}

void SimL552Chip::lockOtp()
{
    std::lock_guard lock(mutex);
    otp[3] |= 1u << 9;
}

int SimL552Chip::zaps() const
{
    std::lock_guard lock(mutex);
    return zapCount;
}

quint64 SimL552Chip::otpImage() const
{
    std::lock_guard lock(mutex);
    quint64 image = 0;
    for (int w = 0; w < 4; ++w)
        image |= quint64(otp[w]) << (10 * w);
    return image;
}

QList<quint16> SimL552Chip::words() const
{
    QList<quint16> result;
    for (const QByteArray &frame : frames()) {
        if (frame.size() == 2)
            result.append(quint16((quint8(frame.at(0)) << 8) | quint8(frame.at(1))));
    }
    return result;
}

void SimL552Chip::program()
{
    ++zapCount;
    if (otp[3] & (1u << 9))
        return;
    const auto bits = [this](int address, int high, int low) {
        return quint16((regs[address] >> low) & ((1u << (high - low + 1)) - 1));
    };
    otp[0] = quint16(bits(1, 8, 1) | bits(3, 4, 3) << 8);
    otp[1] = quint16(bits(2, 8, 1) | bits(3, 1, 0) << 8);
    otp[2] = quint16(bits(4, 9, 5) | bits(4, 4, 0) << 5);
    otp[3] = quint16(bits(5, 1, 1) | bits(5, 0, 0) << 1 | bits(5, 4, 2) << 2 | bits(7, 9, 9) << 5
                     | bits(7, 8, 8) << 6 | bits(5, 6, 5) << 7 | 1u << 9);
    if (behaviour == Otp::FailFlag)
        regs[0x16] |= 1u << 7;
}

QByteArray SimL552Chip::clock(const QByteArray &out)
{
    std::lock_guard lock(mutex);
    QByteArray in(out.size(), '\0');
    if (out.size() != 2)
        return in;
    const quint16 word = quint16((quint8(out.at(0)) << 8) | quint8(out.at(1)));
    quint16 reply = 0;
    if (word & 0x8000) {
        const int address = (word >> 11) & 0xF;
        const quint16 data = word & 0x3FF;
        regs[address] = data;
        if (address == 0x0B) {
            const int operation = data & 3;
            const int otpAddress = (data >> 2) & 3;
            if (operation == 2)
                program();
            if (operation == 1) {
                quint16 value = otp[otpAddress];
                // A weak cell reads differently with the high bias margin.
                if (behaviour == Otp::WeakHighBias && (data & (1u << 5)) && otpAddress == 1)
                    value ^= 1;
                regs[0x1E] = value;
            }
        }
        reply = quint16((data & 0x7F) << 8 | flags);
    } else {
        const int address = (word >> 10) & 0x1F;
        reply = quint16(flags << 10 | regs[address]);
    }
    if (spiError)
        reply |= 0x8000;
    in[0] = char(reply >> 8);
    in[1] = char(reply & 0xFF);
    return in;
}
