#pragma once

#include <QList>
#include <QStringList>

#include "chips/common/BoardParts.h"
#include "chips/common/ChipTable.h"
#include "chips/common/PeakBuckPage.h"
#include "chips/common/Word16Applet.h"
#include "chips/common/WordAdc.h"
#include "chips/common/WordOtp.h"

// The description texts of the KXL40552's model: each applet instance builds
// its own registers and variables from them.
namespace L552Tables {

// The chip's model in the order the applet binds it: the 32 chip registers
// (address 0x00 to 0x1F, "REG00L552" ...), the parts of the last SPI reply
// (error flag, the five status flags from high to low, the data register),
// the shadows of the two flag registers 0x15 and 0x16 (the same fields,
// filled only by the read commands), then the 16 variables.
const ChipTable &table();
constexpr int ChipRegisterCount = 32;
constexpr int ReplyRegisterCount = 7;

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

// The register commands: "Read"/"Write" per address with their read masks
// and flag shadows, and the groups ("ReadCRALL", "WriteCRALL", "adcALL" ...).
// The applet adds the reads that act on its form.
Word16Applet::RegisterTable registerTable();
// The two LEDCTRL outputs: set up by the PWM items (their values play no
// part), driven by the LEDCTRL and PWM boxes, the PWM with the duty alone.
QList<ChipApplet::OutputChannel> outputChannels();
// The flag boxes that show their bits but take no clicks.
QStringList displayOnlyBoxes();
// The peak and ripple buck page of the two channels.
PeakBuckPage::Layout buckPage();

} // namespace L552Tables
