#pragma once

#include <QList>
#include <QStringList>

#include <optional>

#include "chips/common/BoardParts.h"
#include "chips/common/ChipApplet.h"
#include "chips/common/ChipTable.h"
#include "chips/common/RegisterCommands.h"
#include "chips/common/WordAdc.h"

// The description texts and data of the KXL40537 (a boost stage feeding
// two buck channels): each applet instance builds its own model from them.
namespace L537Tables {

// The chip's model in the order the applet binds it: the 27 chip registers
// (address 0x00 to 0x1A, "REG00L537" ...), the parts of the last SPI reply
// (error flag, the five status flags from high to low, the data register),
// then the 17 variables.
const ChipTable &table();
constexpr int ChipRegisterCount = 27;
constexpr int ReplyRegisterCount = 7;
// The control registers: written by the applet, copied into the board EEPROM.
constexpr int ControlRegisterCount = 14;

// The register commands: "Read"/"Write" per address with the bits each read
// keeps, and the groups ("ReadCRALL", "ReadSRALL", "WriteCRALL",
// "ReadREGTOP", "adcALL"). The applet adds the reads that act on its form
// and what its Writes do beyond sending.
RegisterTable registerTable();

// The ADC commands "adcVBOOST", "adcVBAT", "adcJunction", "adcVLED1" and
// "adcVLED2" (channel 1 or 2: the sampling time made first, the LED-on
// register read when the LED reading is 0).
WordAdc::Reading vboostReading();
WordAdc::Reading vbatReading();
WordAdc::Reading junctionReading();
WordAdc::Reading vledReading(int channel);

// The board outputs: the booster clock (output 0 of position 3, whatever
// the applet's position), then the LEDCTRL inputs of channel 2 (output 0)
// and channel 1 (output 1) of the applet's position.
QList<ChipApplet::OutputChannel> outputChannels();
constexpr int BoostClockRow = 0;
// The row of a LED channel (1 or 2).
constexpr int channelRow(int channel) { return channel == 1 ? 2 : 1; }

// The buck-boost parameter block and the board without one.
BoardPartsSource boardParts();

// The start-up fields of the chip (field, value) in the order they are
// written into the model, and the registers then written, in order.
QList<QPair<QString, uint>> startFields();
QList<quint32> startWrites();

// The Application page's controls that write their register on every
// change the user makes (the combo boxes and the booster enable box), in
// the order a Write that carries new values of them sends them once more.
struct PageControl
{
    QString widget;
    QString field;
    quint32 address;
    int high;
    int low;
};
QList<PageControl> rewritingControls();

// The flag boxes that show their bits but take no clicks.
QStringList displayOnlyBoxes();

// The booster output voltage (V) of a setpoint code, the buck comparator
// threshold (mV) of a threshold code.
double boostVoltageFromCode(int code);
double expCodeValue(int code);
// The threshold code whose threshold lies nearest to a figure (mV); none
// for a figure outside the thresholds of codes 0 to 255 as the page shows
// them (31.5 to 412.0 mV), or for no number.
constexpr int ThresholdCodeMax = 255;
std::optional<int> thresholdCode(double millivolts);

} // namespace L537Tables
