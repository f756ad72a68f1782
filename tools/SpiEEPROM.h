#pragma once

#include <QByteArray>

#include "model/Register.h"
#include "model/Variable.h"
#include "tools/SpiTool.h"

namespace Ui {
class SpiEEPROM;
}

// The "External SPI EEPROM" tool: single 25xx instructions from its window.
// The routines on whole blocks are the link's (ChipLink::eeprom()).
//
// Items: "EEPROMFreq" (MHz), "EEPROMChannel", "OpCode" (1 to 6), "Address",
// "DataIn", "DataOut" (8 bits). Commands: "setEEPROMFreq", "readStatus",
// "writeStatus", "readByte", "writeByte", "enableWrite", "disableWrite";
// each answers its real outcome. "writeByte" and "writeStatus" change what
// the EEPROM keeps: from a button they ask once, from automation the
// request is logged as taken as confirmed.
//
// It follows the link's single EEPROM instructions (a status poll, a write
// enable), its own and everyone else's: "DataOut" takes the byte clocked in
// when it worked. "EEPROMChannel", "OpCode", "Address" and "DataIn" stay the
// user's: they change only by a set, a control's edit, a restored state or
// one of the tool's own commands (which shows its instruction in them), so
// no instruction of another caller changes what the tool's next instruction
// sends, or where.
class SpiEEPROM : public SpiTool
{
    Q_OBJECT

public:
    explicit SpiEEPROM(QWidget *parent = nullptr);
    ~SpiEEPROM() override;

    QVariant run(const QString &command, QVariant &argument) override;
    bool init() override;

    // One instruction frame from "OpCode", "Address" and "DataIn"; the byte
    // clocked in during the data byte goes to "DataOut".
    bool transfer();

    Ui::SpiEEPROM *ui;

protected:
    void followExchange(const ChipLink::Exchange &exchange) override;

private:
    bool instruction(quint8 opcode, int address, int value);
    // The items of an instruction of the tool's own, and their controls.
    void showRequest(quint8 opcode, int address, int value);
    bool readByteCommand();
    bool confirmWrite(const QString &what);
    bool writeStatusCommand();
    bool writeByteCommand();
    bool setFrequency();

    Variable eepromFreq { 0.3, QStringLiteral("EEPROMFreq"), QStringLiteral("SPI EEPROM Clk. Freq."), 0.25, 10 };
    Variable eepromChannel { 6, QStringLiteral("EEPROMChannel"), QStringLiteral("SPI EEPROM channel"), 0, 15 };
    Variable opCodeItem { 1, QStringLiteral("OpCode"), QStringLiteral("Operation code"), 1, 6 };
    Variable addressItem { 0, QStringLiteral("Address"), QStringLiteral("EEPROM address"), 0, 4095 };
    Variable dataInItem { 0, QStringLiteral("DataIn"), QStringLiteral("Input data"), 0, 255 };
    Register dataOutItem { 8, QStringLiteral("DataOut"), 5 };
};
