/*
 * Describes this chip to the generic word chip and keeps the parts that related chips reuse. The
 * file's own layout starts from replyLayout and adds the error flag and the OTP, whose program
 * function packs control registers into four words. benchCodes takes the ADC addresses as
 * parameters, so chips with the same conversions at other addresses can call it.
 */
#include "tests/support/SimL552Chip.h"


namespace {

SimWordChip::Layout l552Layout()
{
    SimWordChip::Layout layout = SimL552Chip::replyLayout();
    layout.spiErrorAddress = 0x16;
    layout.otp = SimWordChip::Otp {};
    SimWordChip::Otp &otp = *layout.otp;
    otp.controlAddress = 0x0B;
    otp.dataAddress = 0x1E;
    otp.failAddress = 0x16;
    otp.failBit = 7;
    otp.program = [](const SimWordChip::Registers &regs) {
        const auto bits = [&regs](int address, int high, int low) {
            return quint16((regs[address] >> low) & ((1u << (high - low + 1)) - 1));
        };
        // Each word is ten bits wide. The first takes register 1's bits 8..1 as its low eight and
        // register 3's bits 4..3 as bits 9..8, so 0x1FE in register 1 gives 0xFF below them. Bit 9
        // of the last word is set whatever the registers hold.
        return std::array<quint16, 4>{
            quint16(bits(1, 8, 1) | bits(3, 4, 3) << 8),
            quint16(bits(2, 8, 1) | bits(3, 1, 0) << 8),
            quint16(bits(4, 9, 5) | bits(4, 4, 0) << 5),
            quint16(bits(5, 1, 1) | bits(5, 0, 0) << 1 | bits(5, 4, 2) << 2 | bits(7, 9, 9) << 5
                    | bits(7, 8, 8) << 6 | bits(5, 6, 5) << 7 | 1u << 9),
        };
    };
    return layout;
}

} // namespace

SimWordChip::Layout SimL552Chip::replyLayout()
{
    SimWordChip::Layout layout;
    layout.readReply = [](quint16 data, quint8 flags) { return quint16((flags & 0x1F) << 10 | data); };
    layout.writeReply = [](quint16 data, quint8 flags) { return quint16((data & 0x7F) << 8 | (flags & 0x1F)); };
    return layout;
}

SimReadings::Codes SimL552Chip::benchCodes(int vboost, int vled1, int vled2, int junction)
{
    using namespace BenchReadings;
    // VBOOST and the LED voltages (the lowest range) 0.274 V a count, the
    // junction (count - 50.5) / 0.805 degrees Celsius.
    return { { vboost, code(BoosterVolts, 0.274) },
             { vled1, code(LedVolts, 0.274) },
             { vled2, code(LedVolts, 0.274) },
             { junction, code(Degrees, 1, 50.5, 0.805) } };
}

SimL552Chip::SimL552Chip()
    : SimWordChip(l552Layout())
    , SimReadings(benchCodes(0x11, 0x0E, 0x0F, 0x10))
{
    setBenchReadings();
}

void SimL552Chip::setReading(int address, quint32 value)
{
    setRegister(address, quint16(value));
}
