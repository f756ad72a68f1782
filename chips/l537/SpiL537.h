#pragma once

#include "chips/common/BoardParts.h"
#include "chips/common/Word16Applet.h"

namespace Ui {
class SpiL537;
}

// The applet of the buck-boost controller KXL40537 (one boost stage feeding
// two buck channels; 16-bit SPI words).
//
// The register commands, the ADC readings, the board-EEPROM copy, the board
// parameters and the board outputs are the 16-bit toolkit's (Word16Applet,
// ChipApplet), filled with this chip's tables (L537Tables). The chip takes
// every written word twice; a write is good only when both transfers
// worked, and the reply register takes the whole reply word.
//
// Editing a register item changes only the model: a register reaches the
// chip through a Write command, "WriteCRALL" or the start-up sequence. The
// sync steps (all of them on resume, in this order) read the board's
// descriptor, set up the booster clock (output 0 of position 3, wherever
// the applet sits) and the two LEDCTRL outputs, read the board's parts,
// start the booster and both bucks, take the chip out of the daisy chain
// and read the ADCs.
//
// After a write of 0x01 to 0x06 the Application page's controls follow the
// register; a combo box (or the booster enable box) that moves that way
// stores its field and writes the register once more, so the chip and the
// page agree.
class SpiL537 : public Word16Applet
{
    Q_OBJECT

public:
    explicit SpiL537(QWidget *parent = nullptr);
    ~SpiL537() override;

    void refresh() override;
    bool init() override;

    // The board's parts the converter model works with (the defaults until
    // a valid parameter block was read).
    const BoardParts &boardParts() const { return parts; }

    // The form; its first use builds the window.
    WindowForm<Ui::SpiL537> ui { this };

protected:
    QStringList replyRegisterNames() const override;
    QString logPrefix() const override;
    QList<Register *> eepromRegisters() const override;
    int bytesPerRegister() const override { return 2; }
    int parameterBlockSize() const override;
    void buildWindow() override;

private:
    void buildModel();
    void buildSyncSteps();
    void buildCommands();

    bool runBoost();
    bool leaveDaisyChain();
    bool driveBoostClock();
    // A flag register's read (0x17, 0x18) and the Application page's boxes.
    bool readFlags(quint32 address);
    void showFlags(quint32 address);
    // The Application page's controls of a written register follow it.
    void showWritten(quint32 address);
    // A control's field into the model, then its register's write.
    void writeField(const QString &field, uint value, quint32 address);
    // The board's parameter block (or the defaults) for the model and the
    // form; true when the block's parts were taken.
    bool readParameters();
    void takeParts(const BoardParts &taken);

    QList<Register *> chipRegisters;
    BoardParts parts;
    bool partsRead = false;
    // What the Application page's combo boxes and booster enable box show,
    // by field: one that a write's follow-up moves writes its register once
    // more, whether the window is built or not.
    QHash<QString, uint> shownFields;
};
