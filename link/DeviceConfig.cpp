/*
 * Decodes the descriptor's data bytes by fixed offsets, checking their number but not their
 * values.
 */
#include "link/DeviceConfig.h"

#include "link/EepromBlock.h"

DeviceConfig DeviceConfig::fromBytes(const QByteArray &data)
{
    DeviceConfig config;
    if (data.size() != EepromBlock::DescriptorLength)
        return config;
    // The cast to quint8 prevents sign extension: 0xF0 becomes 240, not -16.
    const auto byte = [&data](int i) { return qint32(quint8(data.at(i))); };
    config.release = byte(0);
    // Lowest byte first: 05 03 18 (hex) become 0x180305.
    config.manufactured = (byte(3) << 16) | (byte(2) << 8) | byte(1);
    config.lastUpdate = (byte(6) << 16) | (byte(5) << 8) | byte(4);
    config.operatorCode = byte(7);
    config.boardType = byte(8);
    config.deviceCode = byte(9);
    config.phases = byte(10);
    config.controlRegisterCount = quint8(byte(11));
    config.byteCount = quint8(byte(12));
    config.controlRegistersAddress = quint8(byte(13));
    config.deviceParamsAddress = quint8(byte(14));
    config.valid = true;
    return config;
}
