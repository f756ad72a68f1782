#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include "chips/common/BoardParts.h"
#include "chips/common/ChipTable.h"
#include "chips/common/Map32Applet.h"

// The KXL40561's tables: the register texts (the frame registers, the
// 64-address map and the six variables), its address lists, board outputs,
// default set-up and internal-EEPROM window. Pure data, no widgets.
namespace L561Tables {

// The device code of a KXL40561 booster board; a SEPIC board carries 16.
constexpr int DeviceCode = 15;
constexpr int SepicDeviceCode = 16;

// The map "SPI_MAPL561": 64 addresses of 21 data bits, 135 fields, every
// field with its address in "ADD" and "DATA" 0 for reserved fields.
QString mapDescription();

// The six variable descriptions, in registration order.
QStringList variableDescriptions();

// The model: the request, the two replies, the reply-check input and the
// map, then the variables.
// Made once: every applet of the family builds its model from it.
const ChipTable &chipTable();

// Addresses the MemoryRead/MemoryWrite buttons act on.
QList<quint32> controlRegisterAddresses();
// Addresses saved in the board EEPROM, entry by entry.
QList<quint32> savedRegisterAddresses();

// The booster sync signal on output 0 and the two outputs that are only set
// up; the log line of the set-up.
QList<ChipApplet::OutputChannel> outputChannels();
// What switched-off booster phases get on resume.
Map32Applet::DefaultSetup defaultSetup();
// The clock-source field and the variable that follows it.
QList<QPair<QString, QString>> sourceMirror();
// Cells 0 to 15 behind the 4-bit cell field.
Map32Applet::InternalEepromWindow internalEepromWindow();
// The parameter block of a board with the device code: the booster's own
// 14-byte layout, or the generic boost layout on a SEPIC board.
BoardPartsSource boardParts(int deviceCode);

} // namespace L561Tables
