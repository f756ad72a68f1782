#pragma once

#include "tests/support/BenchReadings.h"
#include "tests/support/SimWordChip.h"

// A KXL40552 behind an SPI channel. A read answers its register's 10 bits
// under the five status flags (bits 14..10); a write (addresses 0x0 to 0xF)
// stores the data and answers its low 7 bits over the flags (bits 4..0).
// Register 0x0B drives the OTP: operation 2 programs the four words from
// the control registers (unless locked), operation 1 loads the word at
// OTP_ADDR into register 0x1E; the fail flag is bit 7 of 0x16, the latched
// SPI error flag bit 2. Its ADCs
// read as the working bench of BenchReadings: VBOOST (0x11), VLED1 and
// VLED2 (0x0E, 0x0F) and the junction (0x10); setRegister sets any other
// reading, clearReadings code 0 in each.
class SimL552Chip : public SimWordChip, public SimReadings
{
public:
    using Otp = OtpBehaviour;

    SimL552Chip();
    // flags: bits 4..0 BUCKOC, LED2, LED1, TSD, TW

    // The replies of the KXL40552, which the other buck chips of its line
    // share: a read answers the register's 10 bits under the flags (bits
    // 14..10), a write the low 7 data bits over the flags (bits 4..0). No OTP.
    static Layout replyLayout();
    // The bench's codes of the ADCs this chip's line shares (VBOOST, the
    // LED voltages and the junction, one conversion each), at the family's
    // addresses.
    static Codes benchCodes(int vboost, int vled1, int vled2, int junction);

protected:
    void setReading(int address, quint32 value) override;
};
