#pragma once

#include "tests/support/BenchReadings.h"
#include "tests/support/SimFrameChip.h"

// A KXL40573 as its 32-bit frames see it: the plain frame chip, its ADCs
// reading as the working bench of BenchReadings on every channel n (from
// 1): the LED voltages on and off at 0x22 + 5 (n - 1) (bits 17..9 and
// 8..0, the lowest range), the LED voltage beside the fault flags at
// 0x23 + 5 (n - 1) (bits 8..0) and the input voltage at 0x24 + 5 (n - 1)
// (bits 8..0), the junction at 0x3A (bits 8..0). setReg sets any other
// reading, clearReadings code 0 in each.
class SimL573Chip : public SimFrameChip, public SimReadings
{
public:
    SimL573Chip()
        : SimReadings(benchCodes())
    {
        setBenchReadings();
        // The chip status register 0x20 shows the latched SPIERR in bit 8.
        setSpiErrorBit(0x20, 8);
    }

protected:
    void setReading(int address, quint32 value) override { setReg(address, value); }

private:
    static Codes benchCodes()
    {
        using namespace BenchReadings;
        // The voltages 0.137 V a count on the lowest range, the junction
        // (count - 208) / 0.82 degrees Celsius.
        const quint32 led = code(LedVolts, 0.137);
        Codes codes;
        for (int n = 0; n < 3; ++n) {
            codes << std::pair(0x22 + 5 * n, led << 9 | code(LedOffVolts, 0.137)) << std::pair(0x23 + 5 * n, led)
                  << std::pair(0x24 + 5 * n, code(BoosterVolts, 0.137));
        }
        return codes << std::pair(0x3A, code(Degrees, 1, 208, 0.82));
    }
};
