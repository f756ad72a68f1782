#pragma once

#include <QByteArray>

#include "tools/DeviceConfig.h"

// The SPI EEPROM (25xx) of the daughter board on a channel: blocks of bytes
// in and out, and the board's descriptor.
class BoardEeprom
{
public:
    virtual ~BoardEeprom() = default;
    // Reads count bytes from the address upward; false (bytes untouched)
    // when any exchange failed or a reply was malformed.
    virtual bool readBytes(int channel, quint16 address, int count, QByteArray *bytes) = 0;
    // Writes the bytes from the address upward and waits for the write
    // cycle to end; false when any step failed.
    virtual bool writeBytes(int channel, quint16 address, const QByteArray &bytes) = 0;
    // The descriptor at address 0; valid is false when it is missing or bad.
    virtual DeviceConfig readDeviceConfig(int channel) = 0;
};
