/*
 * Describes this chip to the generic word chip as a layout: how replies are packed, where the
 * error, fail and OTP registers sit, and how control registers become the four OTP words. The
 * constructor hands the layout to SimWordChip and the ADC codes to SimReadings, and setReading
 * stores a code as a plain register.
 */
#include "tests/support/SimL531Chip.h"

#include "tests/support/SimL552Chip.h"

namespace {

SimWordChip::Layout l531Layout()
{
    SimWordChip::Layout layout;
    layout.readReply = [](quint16 data, quint8 flags) { return quint16((flags & 0x1F) << 10 | data); };
    layout.writeReply = [](quint16 data, quint8 flags) { return quint16((data & 0x7F) << 8 | (flags & 0x1F)); };
    layout.spiErrorAddress = 0x14;
    layout.otp = SimWordChip::Otp {};
    SimWordChip::Otp &otp = *layout.otp;
    otp.controlAddress = 0x09;
    otp.dataAddress = 0x1E;
    otp.failAddress = 0x14;
    otp.failBit = 7;
    otp.program = [](const SimWordChip::Registers &regs) {
        // Takes bits high..low of a register down to bit 0: for 4 and 2 it shifts by 2 and masks
        // with (1 << 3) - 1 = 7.
        const auto bits = [&regs](int address, int high, int low) {
            return quint16((regs[address] >> low) & ((1u << (high - low + 1)) - 1));
        };
        // Word 2 holds the channel 1 off-time code low; word 3 the enables
        // (channel 1 first), FSO mode, the two recovery bits (channel 1
        // first), the overcurrent setting and the lock bit.
        return std::array<quint16, 4>{
            regs[1],
            regs[2],
            quint16(bits(3, 9, 5) | bits(3, 4, 0) << 5),
            quint16(bits(4, 1, 1) | bits(4, 0, 0) << 1 | bits(4, 4, 2) << 2 | bits(5, 9, 9) << 5
                    | bits(5, 8, 8) << 6 | bits(4, 6, 5) << 7 | 1u << 9),
        };
    };
    return layout;
}

} // namespace

SimL531Chip::SimL531Chip()
    : SimWordChip(l531Layout())
    , SimReadings(SimL552Chip::benchCodes(0x0F, 0x0C, 0x0D, 0x0E))
{
    // Belongs in this body: during the base constructors a virtual call would not yet reach this
    // class's setReading.
    setBenchReadings();
}

void SimL531Chip::setReading(int address, quint32 value)
{
    setRegister(address, quint16(value));
}
