#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "chips/common/BoardParts.h"
#include "chips/common/ChipApplet.h"
#include "chips/common/ChipTable.h"
#include "chips/common/RegisterCommands.h"
#include "chips/common/WordAdc.h"

// The KXL40573's tables: its 64 registers of 21 bits addressed one by one,
// the second (TOP) copies of seven status registers, the registers of the
// last reply frame, the variables, the register commands with their help
// texts, the ADC readings and the board outputs of the three LEDCTRL inputs.
// Both the KXL40573 and its LC variant use them.
namespace L573Tables {

// Bits of a register (and of a frame's data).
constexpr quint32 DataMask = 0x1FFFFF;

// "REG21L573"; "REG21TOPL573" for a TOP copy.
QString registerName(quint32 address);
QString topName(quint32 address);

// The model: the 64 registers, each followed by its TOP copy where it has
// one, the eight reply registers, then the 32 variables, in binding order.
// Made once: every applet of the family builds its model from it.
const ChipTable &chipTable();

// Reply registers, in the order of the reply's flag bits 31, 30, 29, 27,
// 26, 25; then the CRC outcome and the data.
QStringList flagRegisters();
QString crcRegister();
QString dataRegister();

// The control registers: read and written one by one, by ReadCRALL and
// WriteCRALL, and copied into the board EEPROM, in this order.
QList<quint32> controlAddresses();
// Status registers (ReadSRALL), trimming registers in command order, and
// the registers with a TOP copy (ReadREGTOP).
QList<quint32> statusAddresses();
QList<quint32> trimmingAddresses();
QList<quint32> topAddresses();

// The Read and Write commands of the registers and their groups. The ADC
// commands are entered as groups' members by name; adcAll is one of the
// groups.
RegisterTable registerTable();

// The ADC readings of channel 1 to 3 and of the junction temperature.
WordAdc::Reading inputVoltage(int channel);
WordAdc::Reading ledVoltage(int channel);
WordAdc::Reading junction();

// The board outputs feeding LEDCTRL1 to LEDCTRL3 (output 3 - n), with the
// variables of their switches (LEDCTRLn, PWMn), frequency and duty, their
// indicator, check boxes and PWM controls. Their set-up items PWM0, PWM1,
// PWM2 are outputs 2, 0, 1.
QList<ChipApplet::OutputChannel> outputChannels();

// The field whose code drives the chip's internal EEPROM (REG1FL573's
// EEPROM_CTRL, 0 for none): a register copy never holds another code.
ChipApplet::OperationField eepromOperation();

// The board's parameter block: three coils; 47 uH each when it is missing.
BoardPartsSource boardParts();

// The periodic check: VIN1, VLED1ON and VTEMP against the model's
// registers, bands 4, 7, 7; "adcAll" when they moved.
WordAdc::Watch periodicWatch();

} // namespace L573Tables
