#pragma once

#include "tests/support/SimSpiDevice.h"

// A chip with 16-bit SPI words: it keeps the words it receives and clocks
// back a reply word set by the test (first byte the high byte).
class SimWordChip : public SimSpiDevice
{
public:
    void setReply(quint16 word);
    QList<quint16> words() const;

protected:
    QByteArray clock(const QByteArray &out) override;

private:
    quint16 reply = 0;
};
