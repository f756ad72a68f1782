#pragma once

#include "chips/common/InternalEepromMap.h"

#include <QList>
#include <QString>

// Header-only: an internal-EEPROM map written out row by row in a test, as a
// map file would give it.
struct EepromCellRow
{
    int address = 0;
    int msb = 0;
    int lsb = 0;
    QString name;
    QString writeAccess;
};

inline InternalEepromMap eepromCellMap(int bitWidth, const QList<EepromCellRow> &rows)
{
    InternalEepromMap map;
    map.bitWidth = bitWidth;
    for (const EepromCellRow &row : rows) {
        map.address << row.address;
        map.msb << row.msb;
        map.lsb << row.lsb;
        map.name << row.name;
        map.writeAccess << row.writeAccess;
    }
    return map;
}
