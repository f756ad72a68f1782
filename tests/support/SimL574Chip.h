#pragma once

#include "tests/support/SimFrameChip.h"

#include <QList>
#include <QString>

// A KXL40574 as its 32-bit frames see it: 64 registers of 21 bits; a read answers the register with the status
// flags in bits 30..25, a write answers the address and the data written.
// Its internal EEPROM of 32 cells of 20 bits sits behind the map: a write of
// address 28 with EEPROM_CTRL 9 loads the cell of EEPROM_ADDRESS into
// address 62, with 10 programs the cell from address 27 and keeps
// EEPROM_BUSY (address 63, bit 13) set for the next busyPolls reads of 63.
class SimL574Chip : public SimFrameChip
{
public:
    quint32 cell(int address) const;
    void setCell(int address, quint32 value);

    // Reads of address 63 that stay busy after programming; -1 for ever.
    void setBusyPolls(int polls);
    // Busy for ever, from now on (also before any programming).
    void setStuckBusy(bool on);
    void setWriteFail(bool on);
    // The six status flags (bits 30..25) of every read reply.
    void setReadFlags(quint32 flags);
    // Sets SPIERR in the replies to frames for this address (-1: none).
    void setErrorAddress(int address);
    // Cells programmed with this value read back wrong (-1: none).
    void setBadCell(int address);

    // The requests seen so far, decoded: (write, address, data).
    struct Frame
    {
        bool write;
        int address;
        quint32 data;
        bool crcOk;
    };
    QList<Frame> requests() const;
    // The same as one line, "R 2, W 2", so a failing comparison shows them all.
    QString requestsText() const;
    void clearRequests();

protected:
    quint32 answer(bool write, int address, quint32 data, bool crcOk) override;

private:
    quint32 cells[32] = {};
    int busyLeft = 0;
    int busyPolls = 2;
    bool stuck = false;
    bool writeFail = false;
    int errorAddress = -1;
    int badCell = -1;
    quint32 readFlags = 0;
    QList<Frame> seen;
};
