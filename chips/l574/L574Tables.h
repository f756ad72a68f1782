#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "chips/common/BoardParts.h"
#include "chips/common/Buck32Page.h"
#include "chips/common/Map32Applet.h"
#include "chips/common/ChipTable.h"

// The KXL40574's tables: the register texts (the frame registers, the
// 64-address map and the variables), its address lists, board outputs,
// default set-up and buck channels.
namespace L574Tables {

// The KXL40574 descriptor's device code, for its internal-EEPROM map.
constexpr int DeviceCode = 14;

// "@" description of the request.
QString requestDescription();

// The map "SPI_MAPL574": 64 addresses of 21 data bits, every field with its
// address in "ADD" and "DATA" 0 for reserved ("NA...") fields, 1 otherwise.
QString mapDescription();

// The 24 variable descriptions, in registration order.
QStringList variableDescriptions();

// The model: the request, the two replies, the map and the reply-check
// input, then the variables, in registration order.
// Made once: every applet of the family builds its model from it.
const ChipTable &chipTable();

// Addresses the MemoryRead/MemoryWrite buttons act on.
QList<quint32> controlRegisterAddresses();
// Addresses saved in the board EEPROM, entry by entry.
QList<quint32> savedRegisterAddresses();
// Entries the copy may hold: one more than the addresses, saved as zeros.
constexpr int CopyEntries = 15;

// The board outputs feeding the three LEDCTRL inputs.
QList<ChipApplet::OutputChannel> outputChannels();
// What switched-off channels get on resume.
Map32Applet::DefaultSetup defaultSetup();
// The LEDCTRL mode fields and the variables that follow them.
QList<QPair<QString, QString>> modeMirrors();
// The map addresses of the three buck channels.
Buck32Page::Layout buckLayout();
// The buck parameter block with the three coils.
BoardPartsSource boardParts();

} // namespace L574Tables
