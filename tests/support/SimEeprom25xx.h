#pragma once

#include "tests/support/SimSpiDevice.h"

// A 25xx SPI EEPROM of 4096 bytes (erased: 0xFF), as the firmware clocks
// frames to it: instruction byte, two address bytes (high first), data.
//   0x03 read: the bytes from the address on (wrapping at the end);
//   0x02 write: needs the write-enable latch; writes wrap inside their
//        32-byte page; clears the latch and starts a write cycle;
//   0x05 read status: bit 0 write in progress, bit 1 write-enable latch;
//   0x06 / 0x04: set / reset the latch; 0x01 write status (needs the latch).
// A write cycle lasts for the next busyReads status reads; meanwhile every
// other instruction is ignored and reads 0xFF, as a real part does.
class SimEeprom25xx : public SimSpiDevice
{
public:
    static constexpr int Size = 4096;
    static constexpr int Page = 32;
    // Where a daughter board keeps the complements of its blocks.
    static constexpr int ComplementDistance = 480;

    SimEeprom25xx();

    // Fills the memory from address on (test set-up, no write cycle).
    void load(int address, const QByteArray &bytes);
    // Fills a complemented block: the length byte and the data at address,
    // their complements (0xFF - byte) 480 bytes further on.
    void loadBlock(int address, const QByteArray &data);
    static QByteArray complementOf(const QByteArray &bytes);
    QByteArray memory(int address, int count) const;
    quint8 status() const;
    // Status reads that a write cycle lasts (default 2); a negative number
    // keeps the part busy for ever.
    void setBusyReads(int reads);
    // Makes the write-enable instruction have no effect.
    void setIgnoreWriteEnable(bool on);
    int statusReads() const;
    int writeCycles() const;

protected:
    QByteArray clock(const QByteArray &out) override;

private:
    QByteArray mem;
    bool latch = false;
    quint8 statusBits = 0; // bits 2, 3 and 7 as written
    int busyLeft = 0;
    int busyReads = 2;
    bool ignoreEnable = false;
    int statusReadCount = 0;
    int cycles = 0;
};
