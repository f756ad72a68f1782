#pragma once

#include <QByteArray>

#include "model/Register.h"
#include "model/Variable.h"
#include "tools/BoardEeprom.h"
#include "tools/DeviceConfig.h"
#include "tools/DeviceParams.h"
#include "tools/SpiTool.h"

namespace Ui {
class SpiEEPROM;
}

// The "External SPI EEPROM" tool: single 25xx instructions from its window,
// and the one road to a daughter board's SPI EEPROM for everyone else:
// blocks of bytes (readData, writeData), the descriptor and the
// device-parameter blocks.
//
// Every routine works on the channel in "EEPROMChannel": callers set it with
// set() first, holding exchangeLock() across that and the routine so no
// other thread moves the channel meanwhile (the BoardEeprom functions that
// take a channel do this themselves).
//
// Items: "EEPROMFreq" (MHz), "EEPROMChannel", "OpCode" (1 to 6), "Address",
// "DataIn", "DataOut" (8 bits). Commands: "setEEPROMFreq", "readStatus",
// "writeStatus", "readByte", "writeByte", "enableWrite", "disableWrite";
// each answers its real outcome.
class SpiEEPROM : public SpiTool, public BoardEeprom
{
    Q_OBJECT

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

    // How writeData reports a failure: a line at level -1 in the log, or
    // (for an action the user started from a control) the "EEPROM error" box,
    // which opens from the event loop once the write has given the link back.
    enum class Report { Log, Box };

    explicit SpiEEPROM(QWidget *parent = nullptr);
    ~SpiEEPROM() override;

    QVariant run(const QString &command, QVariant &argument) override;
    bool init() override;

    // One instruction frame from "OpCode", "Address" and "DataIn"; the byte
    // clocked in during the data byte goes to "DataOut".
    bool transfer();

    // count bytes from the address upward as hexadecimal text (two lower-case
    // digits a byte), read in as many frames as needed; empty when any
    // exchange failed or a reply was malformed.
    QByteArray readData(quint16 address, int count);
    // Writes the bytes given as hexadecimal text from the address upward, cut
    // at the 32-byte pages of the EEPROM; before each page write it waits for
    // the EEPROM to be idle and enables writing, and after the last one it
    // waits for the write cycle to end. False (reported as asked) when the
    // text is not hexadecimal, a status read or a frame failed, or the EEPROM
    // stayed busy. Empty text writes nothing and succeeds.
    bool writeData(quint16 address, const QByteArray &hex, Report report = Report::Log);

    // Writes a complemented block: the length byte and the data at the
    // address, then their complements 480 bytes further on, only after the
    // first write worked. Refused (reported) when the block would overlap the
    // descriptor or the complement area, unless it is the descriptor itself.
    bool writeBlock(quint16 address, const QByteArray &bytes, Report report = Report::Log);

    // The descriptor (complemented block of 15 bytes at address 0).
    DeviceConfig readDeviceConfig();

    // The device-parameter block at the descriptor's address into the
    // family's record; only the record's valid flag changes on failure.
    void readDeviceParamsBuck(DeviceConfig config);          // KXL40552, KXL40531
    void readDeviceParamsBuck573(DeviceConfig config);       // KXL40573
    void readDeviceParamsBuck568(DeviceConfig config);       // KXL40568, KXL40574
    void readDeviceParamsBoost(DeviceConfig config);         // KXL40516, KXL40517
    void readDeviceParamsBoost561(DeviceConfig config);      // KXL40561
    void readDeviceParamsBuckBoost(DeviceConfig config);     // KXL40537
    void readDeviceParamsBuckBoost589(DeviceConfig config);  // KXL40589

    // BoardEeprom: the same routines on a given channel.
    bool readBytes(int channel, quint16 address, int count, QByteArray *bytes) override;
    bool writeBytes(int channel, quint16 address, const QByteArray &bytes) override;
    DeviceConfig readDeviceConfig(int channel) override;

    // The last parameter blocks read; callers copy them right after a read.
    BuckParams buckParams;
    BoostParams boostParams;
    BuckBoostParams buckBoostParams;

    Ui::SpiEEPROM *ui;

private:
    enum class Block { Ok, ReadFailed, BadLength, BadData };

    bool instruction(quint8 opcode, int address, int data);
    bool readByteCommand();
    bool writeByteCommand();
    bool setFrequency();
    bool readCurrent(quint16 address, int count, QByteArray *bytes);
    bool waitForStatus(quint8 bit, bool set);
    bool writePages(quint16 address, const QByteArray &bytes);
    Block readBlock(quint16 address, int requiredLength, QByteArray *blockData);
    bool readParamBlock(const DeviceConfig &config, const char *firstLine, const char *family,
                        QByteArray *blockData);
    template <class Record, class Layout>
    void readParams(const DeviceConfig &config, const char *firstLine, const char *family, Layout layout,
                    Record *record);
    void reportWriteProblem(Report report);

    Variable eepromFreq { 0.3, QStringLiteral("EEPROMFreq"), QStringLiteral("SPI EEPROM Clk. Freq."), 0.25, 10 };
    Variable eepromChannel { 6, QStringLiteral("EEPROMChannel"), QStringLiteral("SPI EEPROM channel"), 0, 15 };
    Variable opCodeItem { 1, QStringLiteral("OpCode"), QStringLiteral("Operation code"), 1, 6 };
    Variable addressItem { 0, QStringLiteral("Address"), QStringLiteral("EEPROM address"), 0, 4095 };
    Variable dataInItem { 0, QStringLiteral("DataIn"), QStringLiteral("Input data"), 0, 255 };
    Register dataOutItem { 8, QStringLiteral("DataOut"), 5 };
};
