#pragma once

#include <QString>
#include <QStringList>

// The KXL40574's register texts: the frame registers, the 64-address map and
// the variables, as the applet describes its items with them.
namespace L574Tables {

// "@" descriptions of the request, the two replies and the reply-check input.
QString requestDescription();
QString writeReplyDescription();
QString readReplyDescription();
QString crcExtDescription();

// The map "SPI_MAPL574": 64 addresses of 21 data bits, every field with its
// address in "ADD" and "DATA" 0 for reserved ("NA...") fields, 1 otherwise.
QString mapDescription();

// The 24 variable descriptions, in registration order.
QStringList variableDescriptions();

// Addresses the MemoryRead/MemoryWrite buttons act on.
QStringList controlRegisterAddresses();
// Addresses saved in the board EEPROM, entry by entry.
QStringList savedRegisterAddresses();

} // namespace L574Tables
