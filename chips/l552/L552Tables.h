#pragma once

#include <QList>
#include <QStringList>

#include "chips/common/BoardParts.h"
#include "chips/common/WordAdc.h"
#include "chips/common/WordOtp.h"

// The description texts of the KXL40552's model: each applet instance builds
// its own registers and variables from them.
namespace L552Tables {

struct Text
{
    const char *name;
    const char *description;
};

// The 32 chip registers, address 0x00 to 0x1F in order ("REG00L552" ...).
const QList<Text> &chipRegisters();
// The parts of the last SPI reply: error flag, the five status flags from
// high to low, then the data register.
const QList<Text> &replyRegisters();
// The 16 variables ("@variable=CLKFreq1L552@value=1000@min=1 @max=60000" ...).
const QStringList &variables();

// --- the chip's data for the 16-bit toolkit ---------------------------------
// Bits of a read reply that a register read stores, by address.
uint readMask(quint32 address);
// The ADC commands "adcVBOOST", "adcVLED1", "adcVLED2", "adcJunction".
WordAdc::Reading vboostReading();
WordAdc::Reading vledReading(int channel); // 1 or 2
WordAdc::Reading junctionReading();
// The measurement time of the VLED ADC (LED_SEL_DUR) and the poll.
WordAdc::Setting measurementSetting();
WordAdc::Watch adcWatch();
// The OTP memory and its zap.
WordOtp otp();
// The buck parameter block and the board without one.
BoardPartsSource boardParts();

} // namespace L552Tables
