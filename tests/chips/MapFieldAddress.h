#pragma once

#include "chips/common/Map32Applet.h"
#include "model/Register.h"
#include "model/RegisterBit.h"

#include <QString>

// The map address that holds a field of a map chip's register map; -1 when
// the map has no such field.
inline int mapAddressOf(Map32Applet &applet, const QString &field)
{
    Register &map = applet.mapRegister();
    for (int i = 0; i < map.size(); ++i) {
        if (map.bitAt(i)->fieldName() == field)
            return map.bitAt(i)->attribute(QStringLiteral("ADD")).toInt();
    }
    return -1;
}
