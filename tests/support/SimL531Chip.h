#pragma once

#include "tests/support/BenchReadings.h"
#include "tests/support/SimWordChip.h"

// A KXL40531 behind an SPI channel. A read answers its register's 10 bits
// under the five status flags (bits 14..10); a write (addresses 0x0 to 0xF)
// stores the data and answers its low 7 bits over the flags (bits 4..0).
// Register 0x09 drives the OTP: operation 2 programs the four words from
// the control registers 0x01 to 0x05 (unless locked), operation 1 loads the
// word at OTP_ADDR into register 0x1E; the fail flag is bit 7 of 0x14, the
// latched SPI error flag bit 2.
// Its ADCs read as the working bench of BenchReadings: VLED1 and VLED2
// (0x0C, 0x0D), the junction (0x0E) and VBOOST (0x0F); setRegister sets any
// other reading, clearReadings code 0 in each.
class SimL531Chip : public SimWordChip, public SimReadings
{
public:
    SimL531Chip();

protected:
    void setReading(int address, quint32 value) override;
};
