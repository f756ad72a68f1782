#pragma once

#include <QList>

#include "chips/common/BoardParts.h"
#include "chips/common/Buck32Tables.h"
#include "chips/common/ChipTable.h"

// The KXL40568's tables: its family row for the tables the 32-bit buck
// chips share (Buck32Tables: frame registers, variables, board outputs,
// default set-up, buck channels), its 64-address map and its address lists.
namespace L568Tables {

// The KXL40568 descriptor's device code, for its internal-EEPROM map.
constexpr int DeviceCode = 13;

// Chip name "KXL40568", suffix "L568", two channels.
const Buck32Tables::Family &family();

// The model: the request, the two replies, the map "SPI_MAPL568" (64
// addresses of 21 data bits, 212 fields) and the reply-check input, then the
// 16 variables, in registration order.
// Made once: every applet of the family builds its model from it.
const ChipTable &chipTable();

// Addresses MemoryRead/MemoryWrite act on for a push button.
QList<quint32> controlRegisterAddresses();
// Addresses saved in the board EEPROM, entry by entry.
QList<quint32> savedRegisterAddresses();

// The buck parameter block; its first two coils are the channels'.
BoardPartsSource boardParts();

} // namespace L568Tables
