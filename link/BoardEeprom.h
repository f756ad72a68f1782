#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include "link/DeviceConfig.h"
#include "link/DeviceParams.h"

class ChipLink;

// The SPI EEPROM (25xx) of a daughter board, on the EEPROM channel that
// every call names: single instructions, bytes in and out, the complemented
// blocks (see EepromBlock), the descriptor and the device-parameter blocks.
//
// Over the wire: an instruction is the four bytes opcode, address (high,
// low) and data byte, exchanged; a read sends 0x03, the address and as many
// zero bytes as it reads (at most MaxReadChunk a frame); a page write sends
// 0x02, the address and the bytes, without read-back.
//
// Threads: any; every call holds the link's exchange lock throughout, so a
// block is never read or written half by one thread and half by another.
// Failure: false (or an invalid result), out-arguments untouched; a write
// that failed half-way leaves the pages before it written.
class BoardEeprom
{
public:
    // 25xx instructions and status bits.
    enum Instruction : quint8 {
        WriteStatus = 0x01,
        WriteData = 0x02,
        ReadData = 0x03,
        ResetWriteEnable = 0x04,
        ReadStatus = 0x05,
        SetWriteEnable = 0x06,
    };
    enum StatusBit : quint8 { WriteInProgress = 0x01, WriteEnabled = 0x02 };
    static constexpr int PageSize = 32;
    static constexpr int MaxStatusReads = 10;
    // Data bytes of one read frame (the frame's count field holds 255).
    static constexpr int MaxReadChunk = 252;

    explicit BoardEeprom(ChipLink &link);

    // One instruction; the byte clocked in during the data byte into out.
    bool instruction(int channel, quint8 opcode, quint16 address, quint8 data, quint8 *out = nullptr);
    // count bytes (at least 1) from the address upward, in as many frames as
    // needed.
    bool readBytes(int channel, quint16 address, int count, QByteArray *bytes);
    // Writes the bytes from the address upward, cut at the 32-byte pages (a
    // 25xx part wraps a write inside its page): before each page it waits for
    // the EEPROM to be idle and enables writing, after the last one it waits
    // for the write cycle to end. No bytes: nothing sent, true. False when
    // the bytes would run past address 0xFFFF, a status read or a frame
    // failed, or the EEPROM stayed busy for MaxStatusReads reads.
    bool writeBytes(int channel, quint16 address, const QByteArray &bytes);

    // How a complemented block is read. By default: the length byte at the
    // address decides (1 to 254), then the data and the complements are
    // read. A copy of known size reads no length byte; the two options below
    // repeat a read that looks erased or failed, as some callers want.
    struct BlockReading
    {
        // Required length; 0 takes the length byte's (1 to 254).
        int length = 0;
        // False: no length byte is read, length gives the data count.
        bool lengthByte = true;
        // A length byte that failed or reads 0 or 255 is read once more.
        bool retryLength = false;
        // Data and complements both starting with two 0xFF bytes are read
        // once more.
        bool rereadErased = false;
    };
    enum class Block { Ok, ReadFailed, BadLength, BadData };
    struct BlockRead
    {
        Block result = Block::ReadFailed;
        int length = -1;        // the length byte as read (-1: not read or failed)
        // As read, for Ok and BadData (for a caller that shows them); only
        // Ok data are to be used.
        QByteArray data;
        QByteArray complements;
        QList<int> mismatches;  // positions whose bytes do not check
    };
    // A block out of place (see EepromBlock::placementValid) is BadLength and
    // its data are not read; any mismatch between a data byte and its
    // complement is BadData.
    BlockRead readBlock(int channel, quint16 address, const BlockReading &how);
    BlockRead readBlock(int channel, quint16 address);

    // The length byte and the data at the address, then their complements
    // 480 bytes on, only when the first write worked. Refused, with nothing
    // sent, when the block is empty, longer than 254 bytes or would overlap
    // the descriptor or the complement area (unless it is the descriptor).
    bool writeBlock(int channel, quint16 address, const QByteArray &data);

    // The descriptor (a block of 15 bytes at address 0); invalid when it is
    // missing, damaged or could not be read.
    DeviceConfig readDeviceConfig(int channel);

    // The device-parameter block at the descriptor's address, decoded into
    // the record of the family's layout. False, with only the record's valid
    // flag changed (to false), for an invalid descriptor, an address inside
    // the descriptor or a block that does not read back whole.
    bool readParams(int channel, const DeviceConfig &config, DeviceParams::BuckLayout layout, BuckParams *record);
    bool readParams(int channel, const DeviceConfig &config, DeviceParams::BoostLayout layout, BoostParams *record);
    bool readParams(int channel, const DeviceConfig &config, DeviceParams::BuckBoostLayout layout,
                    BuckBoostParams *record);

    // What the callers report when a write failed or was refused, and the
    // title of its box.
    static QString writeProblemText();
    static QString writeProblemTitle();

private:
    bool waitForStatus(int channel, quint8 bit, bool wanted);
    bool readParamBlock(int channel, const DeviceConfig &config, const char *family, QByteArray *data);
    template <class Record, class Layout>
    bool decodeParams(int channel, const DeviceConfig &config, Layout layout, const char *family, Record *record);

    ChipLink &link;
};
