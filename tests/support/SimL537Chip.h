#pragma once

#include "tests/support/BenchReadings.h"
#include "tests/support/SimL552Chip.h"

// A KXL40537 behind an SPI channel: registers 0x00 to 0x1A with the
// KXL40552's replies (addresses 0x0 to 0xF writable), no OTP; the latched
// SPI error flag is bit 2 of 0x18. Its ADCs read
// as the working bench of BenchReadings: VLED1 and VLED2 (0x10, 0x11), the
// junction (0x12), VBOOST (0x13) and the battery (0x14); setRegister sets
// any other reading, clearReadings code 0 in each.
class SimL537Chip : public SimWordChip, public SimReadings
{
public:
    SimL537Chip()
        : SimWordChip(layout())
        , SimReadings(benchCodes())
    {
        setBenchReadings();
    }

protected:
    void setReading(int address, quint32 value) override { setRegister(address, quint16(value)); }

private:
    static Layout layout()
    {
        Layout layout = SimL552Chip::replyLayout();
        layout.spiErrorAddress = 0x18;
        return layout;
    }
    static Codes benchCodes()
    {
        using namespace BenchReadings;
        // VBOOST and the LED voltages 0.274 V a count, the battery 0.157 V,
        // the junction count - 20 degrees Celsius.
        return { { 0x10, code(LedVolts, 0.274) },
                 { 0x11, code(LedVolts, 0.274) },
                 { 0x12, code(Degrees, 1, 20) },
                 { 0x13, code(BoosterVolts, 0.274) },
                 { 0x14, code(SupplyVolts, 0.157) } };
    }
};
