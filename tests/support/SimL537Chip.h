#pragma once

#include "tests/support/SimL552Chip.h"

// A KXL40537 behind an SPI channel: registers 0x00 to 0x1A with the
// KXL40552's replies (addresses 0x0 to 0xF writable), no OTP.
class SimL537Chip : public SimWordChip
{
public:
    SimL537Chip()
        : SimWordChip(SimL552Chip::replyLayout())
    {
    }
};
