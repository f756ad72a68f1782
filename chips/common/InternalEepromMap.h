#pragma once

#include <QList>
#include <QStringList>

// A chip internal-EEPROM map as read from its CSV file: the width of every
// register, then one entry per data row in file order in the five parallel
// lists (row i is address[i], msb[i], lsb[i], name[i], writeAccess[i]).
// The reader only appends.
struct InternalEepromMap
{
    int bitWidth = 0;
    QList<int> address;
    QList<int> msb;
    QList<int> lsb;
    QStringList name;
    QStringList writeAccess;

    int rowCount() const { return int(address.size()); }
};
