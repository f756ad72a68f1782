#pragma once

#include <QByteArray>
#include <QtGlobal>

// The daughter board's descriptor, decoded: 15 bytes at EEPROM address 1 to
// 15 (a complemented block at address 0). Dates are packed as
// (year - 2000) << 16 | month << 8 | day. A plain value, copied freely;
// callers look at valid before any other field.
struct DeviceConfig
{
    qint32 release = 0;
    qint32 manufactured = 0;
    qint32 lastUpdate = 0;
    qint32 operatorCode = 0;
    qint32 boardType = 0;
    qint32 deviceCode = 0;
    qint32 phases = 0;
    quint8 controlRegisterCount = 0;
    quint8 byteCount = 0;
    quint8 controlRegistersAddress = 0;
    quint8 deviceParamsAddress = 0;
    bool valid = false;

    // Fills the fields from the 15 data bytes (valid set); any other size
    // gives an invalid descriptor with every field 0.
    static DeviceConfig fromBytes(const QByteArray &data);

    bool operator==(const DeviceConfig &) const = default;
};
