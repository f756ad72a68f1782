/*
 * Models a chip that answers each 16-bit word within the same transfer. clock() joins the two
 * bytes and passes the word to answer(), which works on the registers, shapes the reply through
 * the layout's hooks and may call program() to fill the OTP. These two and shown() rely on their
 * caller holding the mutex.
 */
#include "tests/support/SimWordChip.h"

#include <algorithm>
#include <bit>

SimWordChip::SimWordChip(const Layout &chosen)
    : layout(chosen)
{
}

void SimWordChip::setReply(quint16 word)
{
    std::lock_guard lock(mutex);
    fixedReply = word;
}

QList<quint16> SimWordChip::words() const
{
    QList<quint16> result;
    // frames() takes the mutex itself, so locking here as well would deadlock.
    for (const QByteArray &frame : frames()) {
        if (frame.size() == 2)
            result.append(quint16((quint8(frame.at(0)) << 8) | quint8(frame.at(1))));
    }
    return result;
}

void SimWordChip::setRegister(int address, quint16 value)
{
    std::lock_guard lock(mutex);
    regs[address & 0x1F] = value & 0x3FF;
}

quint16 SimWordChip::registerValue(int address) const
{
    std::lock_guard lock(mutex);
    return shown(address & 0x1F);
}

quint16 SimWordChip::shown(int address) const
{
    // The flag is merged in only on reading and stays out of regs, so clearing it brings back the
    // stored value.
    const bool flagHere = spiErrorLatched && layout && address == layout->spiErrorAddress;
    return quint16(regs[address] | (flagHere ? 1u << layout->spiErrorBit : 0u));
}

void SimWordChip::setFlags(quint8 value)
{
    std::lock_guard lock(mutex);
    flags = value;
}

void SimWordChip::setSpiError(bool on)
{
    std::lock_guard lock(mutex);
    spiErrorLatched = on;
}

bool SimWordChip::spiError() const
{
    std::lock_guard lock(mutex);
    return spiErrorLatched;
}

void SimWordChip::setOtpBehaviour(OtpBehaviour value)
{
    std::lock_guard lock(mutex);
    behaviour = value;
}

void SimWordChip::setClearsOperations(bool on)
{
    std::lock_guard lock(mutex);
    clearsOperations = on;
}

void SimWordChip::lockOtp()
{
    std::lock_guard lock(mutex);
    if (layout && layout->otp)
        otp[layout->otp->lockWord] |= quint16(1u << layout->otp->lockBit);
}

int SimWordChip::zaps() const
{
    std::lock_guard lock(mutex);
    return zapCount;
}

quint64 SimWordChip::otpImage() const
{
    std::lock_guard lock(mutex);
    quint64 image = 0;
    // Word w starts at bit 10 * w: a 1 in word 1 alone gives 0x400.
    for (int w = 0; w < 4; ++w)
        image |= quint64(otp[w]) << (10 * w);
    return image;
}

quint16 SimWordChip::otpWord(int word) const
{
    std::lock_guard lock(mutex);
    return otp[std::size_t(word & 7)];
}

void SimWordChip::program()
{
    const Otp &o = *layout->otp;
    // Counted before the lock check, so zaps() includes attempts that a locked OTP ignores.
    ++zapCount;
    if (otp[o.lockWord] & (1u << o.lockBit))
        return;
    // A zap replaces the whole OTP; with a four-word layout, words 4 to 7 end up 0.
    otp = {};
    if (o.programEight) {
        otp = o.programEight(regs);
    } else {
        const std::array<quint16, 4> four = o.program(regs);
        std::copy(four.begin(), four.end(), otp.begin());
    }
    if (behaviour == OtpBehaviour::FailFlag)
        regs[o.failAddress] |= quint16(1u << o.failBit);
}

quint16 SimWordChip::answer(quint16 word)
{
    // A word with a bad parity is not taken; the chip latches its error flag.
    const bool parityOk = std::popcount(uint(word)) % 2 == 1;
    if (!parityOk)
        spiErrorLatched = true;
    if (word & 0x8000) {
        const int address = (word >> 11) & 0xF;
        const quint16 data = word & 0x3FF;
        // A refused write changes no register, starts no OTP operation and answers with the old
        // data.
        if (!parityOk)
            return layout->writeReply(regs[address], flags);
        if (address < layout->writableAddresses)
            regs[address] = data;
        if (layout->otp && address == layout->otp->controlAddress) {
            // With the default shifts, data 0x009 gives operation 1, a refresh, and OTP word 2.
            const Otp &o = *layout->otp;
            const int operation = (data >> o.operationShift) & 3;
            const int otpWord = (data >> o.wordShift) & ((1 << o.wordFieldBits) - 1);
            if (operation == o.zapCode)
                program();
            if (operation == o.refreshCode) {
                quint16 value = otp[otpWord];
                // A weak cell reads differently with the high bias margin.
                if (behaviour == OtpBehaviour::WeakHighBias && (data & (1u << o.biasHighBit)) && otpWord == 1)
                    value ^= 1;
                regs[o.dataAddress] = value;
            }
            // Works on the register rather than on data, so a fail flag that program() set in this
            // same register is kept unless it lies in the operation field.
            if (clearsOperations && (operation == o.zapCode || operation == o.refreshCode))
                regs[address] = quint16(regs[address] & ~(3u << o.operationShift));
        }
        return layout->writeReply(data, flags);
    }
    return layout->readReply(shown((word >> 10) & 0x1F), flags);
}

QByteArray SimWordChip::clock(const QByteArray &out)
{
    std::lock_guard lock(mutex);
    QByteArray in(out.size(), '\0');
    if (out.size() != 2)
        return in;
    const quint16 word = quint16((quint8(out.at(0)) << 8) | quint8(out.at(1)));
    // A fixed reply bypasses answer(), so parity is not checked and no register changes.
    quint16 reply = fixedReply ? *fixedReply : layout ? answer(word) : 0;
    // Tested after answer(), so the reply to a word with bad parity already carries the flag.
    if (spiErrorLatched)
        reply |= 0x8000;
    in[0] = char(reply >> 8);
    in[1] = char(reply & 0xFF);
    return in;
}
