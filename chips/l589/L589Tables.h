#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include "chips/common/BoardParts.h"
#include "chips/common/Buck32Page.h"
#include "chips/common/ChipTable.h"
#include "chips/common/Map32Applet.h"

// The KXL40589's tables: the register texts (the frame registers, the
// 64-address map and the variables), its address lists, board outputs,
// default set-up and buck channels.
namespace L589Tables {

// The KXL40589 descriptor's device code, for its internal-EEPROM map.
constexpr int DeviceCode = 12;
// Map addresses of the booster source (BST_SRC, BST_SRC_FREQ, ...) and of
// the booster's phases, set point and soft start.
constexpr quint32 BoosterSourceAddress = 17;
constexpr quint32 BoosterControlAddress = 18;

// The map "SPI_MAPL589": 64 addresses of 21 data bits, every field with its
// address in "ADD" and "DATA" 0 for reserved ("NA...") fields, 1 otherwise;
// the two booster voltage limits start at 50, everything else at 0.
QString mapDescription();

// The 25 variable descriptions, in registration order.
QStringList variableDescriptions();

// The model: the request, the two replies, the map and the reply-check
// input, then the variables, in registration order.
// Made once: every applet of the family builds its model from it.
const ChipTable &chipTable();

// Addresses the MemoryRead/MemoryWrite buttons act on.
QList<quint32> controlRegisterAddresses();
// Addresses saved in the board EEPROM, entry by entry.
QList<quint32> savedRegisterAddresses();

// The board outputs: the booster clock, the two LEDCTRL lines, and the
// LEDCTRL outputs at their own frequencies (commands only).
QList<ChipApplet::OutputChannel> outputChannels();
// Rows of outputChannels() the output commands use.
enum OutputRow { BoosterRow = 0, Ledctrl1Row = 1, Ledctrl2Row = 2, Ledctrl1OwnRow = 3, Ledctrl2OwnRow = 4 };
// What switched-off channels and booster phases get on resume.
Map32Applet::DefaultSetup defaultSetup();
// The map fields and the variables that follow them.
QList<QPair<QString, QString>> modeMirrors();
// The map addresses of the two buck channels.
Buck32Page::Layout buckLayout();
// The 32-byte buck-boost parameter block.
BoardPartsSource boardParts();

} // namespace L589Tables
