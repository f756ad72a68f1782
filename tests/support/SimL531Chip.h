#pragma once

#include "tests/support/SimWordChip.h"

// A KXL40531 behind an SPI channel. A read answers its register's 10 bits
// under the five status flags (bits 14..10); a write (addresses 0x0 to 0xF)
// stores the data and answers its low 7 bits over the flags (bits 4..0).
// Register 0x09 drives the OTP: operation 2 programs the four words from
// the control registers 0x01 to 0x05 (unless locked), operation 1 loads the
// word at OTP_ADDR into register 0x1E; the fail flag is bit 7 of 0x14.
class SimL531Chip : public SimWordChip
{
public:
    SimL531Chip();
};
