#pragma once

#include "tests/support/BenchReadings.h"
#include "tests/support/SimFrameChip.h"

#include <QList>
#include <QMap>

// A 32-bit chip with a register map of 64 addresses of 21 bits and an
// internal EEPROM behind four of them, configured per family. A read answers
// the register with the reply flags in bits 30..25 (see SimFrameChip), a
// write answers the address and the data written. A write of the control
// address with the read code loads the cell of the cell field into the
// data-read address; with the program code it programs the cell from the
// data-write address and keeps the busy bit of the status address set for
// the next busyPolls reads of it. Its monitors read as the working bench of
// BenchReadings; setReg sets any other reading, clearReadings code 0 in
// each.
class SimMapChip : public SimFrameChip, public SimReadings
{
public:
    struct Family
    {
        // Cells 0 to cellCount - 1, addressed by the cell field of
        // addressBits bits above the 4-bit code of the control address.
        int cellCount = 32;
        int addressBits = 5;
        int dataWriteAddress = 27;
        int controlAddress = 28;
        int dataReadAddress = 62;
        int statusAddress = 63;
        quint32 readCode = 0x9;
        quint32 programCode = 0xA;
        quint32 busyBit = 1u << 13;
        quint32 writeFailBit = 1u << 15;
        // Registers that read as a fixed value whatever was written.
        QMap<int, quint32> answers;
    };
    static Family kxl40574();
    // The KXL40561's window: 16 cells behind a 4-bit cell field.
    static Family kxl40561();

    explicit SimMapChip(const Family &family);

    // The monitor registers of the 32-bit map chips with the bench's codes,
    // as their pages convert them: each channel n's LED (VLEDn, bits 8..0)
    // and input (VINn, bits 18..10) voltages at 35 + 7 (n - 1), its LED
    // voltages off and on (the same places) at 36 + 7 (n - 1), the booster
    // voltage VBST at 55, VINT and VCC at 59, VTEMP and VDRV at 60. All of
    // them for three channels: a family whose map lacks an address never
    // reads it.
    static Codes monitorCodes();

    const Family &family() const { return config; }
    quint32 cell(int address) const;
    void setCell(int address, quint32 value);

    // Reads of the status address that stay busy after programming; -1 for ever.
    void setBusyPolls(int polls);
    // Busy for ever, from now on (also before any programming).
    void setStuckBusy(bool on);
    void setWriteFail(bool on);
    // Sets SPIERR in the replies to frames for this address (-1: none).
    void setErrorAddress(int address);
    // Refuses every write: SPIERR in its reply, the register kept as it
    // was. Reads are answered as usual.
    void setRefuseWrites(bool on);
    // Bits of every register that the chip does not keep: a write stores
    // them as 0 (its reply still echoes the data written).
    void setUnkeptBits(quint32 mask);
    // This cell reads back with its lowest bit flipped (-1: none).
    void setBadCell(int address);
    // Once it acted on a code of the control address, the chip clears the
    // code (the cell field and the rest stay as written).
    void setClearsOperationCode(bool on);
    // The cells programmed so far, one entry a programming.
    QList<int> programmed() const;

protected:
    quint32 answer(bool write, int address, quint32 data, bool crcOk) override;
    void setReading(int address, quint32 value) override { setReg(address, value); }

private:
    void control(quint32 data);
    // Sets one of the settings below, which the link's thread reads.
    template <class T>
    void setLocked(T &setting, T value)
    {
        std::lock_guard lock(mutex);
        setting = value;
    }

    Family config;
    QList<quint32> cells;
    int busyLeft = 0;
    int busyPolls = 2;
    bool stuck = false;
    bool writeFail = false;
    int errorAddress = -1;
    bool refuseWrites = false;
    quint32 unkeptBits = 0;
    int badCell = -1;
    bool clearsCode = false;
    QList<int> programmings;
};
