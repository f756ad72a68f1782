#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "chips/common/BoardParts.h"
#include "chips/common/Buck32Page.h"
#include "chips/common/ChipTable.h"
#include "chips/common/Map32Applet.h"

// The KXL40568's tables: the register texts (the frame registers, the
// 64-address map and the variables), its address lists, board outputs,
// default set-up and buck channels. The two-channel sibling of the
// KXL40574: what the two share comes from Buck32Tables.
namespace L568Tables {

// The KXL40568 descriptor's device code, for its internal-EEPROM map.
constexpr int DeviceCode = 13;

// "@" descriptions of the request, the two replies and the reply-check input.
QString requestDescription();
QString writeReplyDescription();
QString readReplyDescription();
QString crcExtDescription();

// The map "SPI_MAPL568": 64 addresses of 21 data bits, 212 fields, every
// field with its address in "ADD" and "DATA" 0 for reserved ("NA...")
// fields, 1 otherwise.
QString mapDescription();

// The 16 variable descriptions, in registration order.
QStringList variableDescriptions();

// The model: the request, the two replies, the map and the reply-check
// input, then the variables, in registration order.
ChipTable chipTable();

// Addresses MemoryRead/MemoryWrite act on for a push button.
QList<quint32> controlRegisterAddresses();
// Addresses saved in the board EEPROM, entry by entry.
QList<quint32> savedRegisterAddresses();

// The board outputs feeding the two LEDCTRL inputs: channel 1 output 1,
// channel 2 output 0.
QList<ChipApplet::OutputChannel> outputChannels();
// What switched-off channels get on resume.
Map32Applet::DefaultSetup defaultSetup();
// The LEDCTRL mode fields and the variables that follow them.
QList<QPair<QString, QString>> modeMirrors();
// The map addresses of the two buck channels.
Buck32Page::Layout buckLayout();
// The buck parameter block; its first two coils are the channels'.
BoardPartsSource boardParts();

} // namespace L568Tables
