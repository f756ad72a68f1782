#pragma once

#include <QList>

#include "chips/common/BoardParts.h"
#include "chips/common/ChipApplet.h"
#include "chips/common/ChipTable.h"
#include "chips/common/RegisterCommands.h"
#include "chips/common/WordAdc.h"
#include "chips/common/WordOtp.h"

// The KXL40531's data for the 16-bit toolkit: the description texts of its
// model (each applet instance builds its own registers and variables from
// them), the register commands, the ADC readings, the OTP and the board
// outputs of the clock and duty commands. Pure data, no widgets.
namespace L531Tables {

// The model in the order the applet binds it: the 32 chip registers
// (address 0x00 to 0x1F, "REG00L531" ...), the parts of the last SPI reply
// (error flag, the five status flags from high to low, the data register),
// then the copies of the two flag registers 0x13 and 0x14 (the same fields,
// filled only by the read commands), then the 16 variables.
const ChipTable &table();
constexpr int ChipRegisterCount = 32;
constexpr int ReplyRegisterCount = 7;

// Bits of a read reply that a register read stores, by address.
uint readMask(quint32 address);
// The Read/Write commands and their groups; the ADC reads of 0x0E and 0x0F
// are the applet's.
RegisterTable registerTable();

// The ADC commands "adcVBOOST", "adcVLED1", "adcVLED2", "adcJunction".
WordAdc::Reading vboostReading();
WordAdc::Reading vledReading(int channel); // 1 or 2
WordAdc::Reading junctionReading();
// The VLED measurement time (LED_SEL_DUR), made before a voltage reading.
WordAdc::Setting measurementSetting();

// The OTP memory and its zap.
WordOtp otp();

// The buck parameter block and the parts of a board without one.
BoardPartsSource boardParts();

// The periodic ADC poll: LED_SEL_DUR made first, then VBOOST, VLED1 and
// VLED2 read and compared with the model's; the four ADC commands follow a
// move.
WordAdc::Watch adcWatch();

// The board outputs of the LEDCTRL inputs, one row a channel: channel 1
// drives output 1 (set up by "PWM0"), channel 2 output 0 ("PWM1"). Each is
// driven by its two check boxes (held high, PWM) alone, which change no
// item; the LEDCTRL variables drive nothing.
QList<ChipApplet::OutputChannel> outputChannels();

} // namespace L531Tables
