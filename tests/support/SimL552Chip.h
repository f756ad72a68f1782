#pragma once

#include "tests/support/SimWordChip.h"

// A KXL40552 behind an SPI channel. A read answers its register's 10 bits
// under the five status flags (bits 14..10); a write (addresses 0x0 to 0xF)
// stores the data and answers its low 7 bits over the flags (bits 4..0).
// Register 0x0B drives the OTP: operation 2 programs the four words from
// the control registers (unless locked), operation 1 loads the word at
// OTP_ADDR into register 0x1E; the fail flag is bit 7 of 0x16.
class SimL552Chip : public SimWordChip
{
public:
    using Otp = OtpBehaviour;

    SimL552Chip();
    // flags: bits 4..0 BUCKOC, LED2, LED1, TSD, TW

    // The replies of the KXL40552, which the other buck chips of its line
    // share: a read answers the register's 10 bits under the flags (bits
    // 14..10), a write the low 7 data bits over the flags (bits 4..0). No OTP.
    static Layout replyLayout();
};
