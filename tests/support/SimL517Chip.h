#pragma once

#include "tests/support/SimWordChip.h"

// A KXL40517 (or KXL40516) behind an SPI channel. A read answers its
// register's 10 bits under the flags TEMPOUT, BOOSTOV, TSD, TW and FSO (bits
// 14..10); a write (addresses 0x0 to 0x9) stores the data and answers its
// low 7 bits in bits 14..8 over FSO, TEMPOUT, BOOSTOV, TSD and TW (bits
// 4..0). Register 0x09 drives the OTP: operation 2 programs its eight words
// from the control registers (unless word 7's bit 4, the lock, is set),
// operation 1 loads the word at OTP_ADDR (bits 4..2) into register 0x0C;
// the fail flag is bit 1 of 0x0B, the latched SPI error flag bit 2 of 0x0A. Bits 9..5 of word 7 belong to no field
// and read set once the OTP was zapped. A weak cell (OtpBehaviour::WeakHighBias)
// is bit 0 of word 1 under OTP_BIAS_H (bit 6).
class SimL517Chip : public SimWordChip
{
public:
    SimL517Chip();
    // flags: bits 4..0 TEMPOUT, BOOSTOV, TSD, TW, FSO
};
