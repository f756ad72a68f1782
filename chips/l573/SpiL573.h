#pragma once

#include "chips/common/Frame32Applet.h"
#include "chips/l573/L573Panel.h"
#include "chips/common/RegisterAdc.h"
#include "chips/common/RegisterCommands.h"
#include "link/DeviceParams.h"

namespace Ui {
class SpiL573;
}

// The applet of the three-channel buck controller KXL40573 and its LC
// variant ("SpiBuck573_0/1", "SpiBuck573LC_0/1"): 64 registers of 21 bits
// addressed one by one in CRC-4 32-bit frames, seven TOP copies of status
// registers, the registers of the last reply frame and the variables of
// the board outputs and the channel model (tables in L573Tables).
//
// A frame is judged by its reply CRC (SPIERR is only stored): a good read
// reply stores its six flags, the data and CRCERR 0; a good write reply the
// data and CRCERR 0; a reply whose CRC does not match sets CRCERR 1 and
// fails the frame, leaving everything else as it was. SPIERR is the flag
// the chip latches: a write answered with it, like one whose reply was lost
// or did not check, is of an outcome not known and its register is read
// back once. The register
// commands, their groups and the ADC readings are the shared pieces over
// that access; setCLKFreqn/setDutyn drive the board output of LEDCTRLn
// (output 3 - n); the control registers are copied into the board EEPROM
// at the descriptor's place, one to four bytes each.
class SpiL573 : public Frame32Applet
{
    Q_OBJECT

public:
    explicit SpiL573(QWidget *parent = nullptr);
    ~SpiL573() override;

    bool init() override;
    void refresh() override;
    // Suspend: the periodic check stops, then the window closes.
    void closeApplet() override;

    // One frame to the address, its reply stored into the reply registers;
    // a read answers the reply's 21 data bits. False, with nothing but the
    // CRC outcome stored, when the transfer or the reply CRC failed.
    bool spiRead(quint32 address, quint32 *value);
    // One write frame; one whose reply did not tell is read back once and
    // answers as Frame32Applet::settled has it. Once it went out, the
    // internal EEPROM's operation code is idle again in the model.
    bool spiWrite(quint32 address, quint32 value);

    bool readRegister(quint32 address, quint32 &value) override { return spiRead(address, &value); }
    bool writeRegister(quint32 address, quint32 value) override { return spiWrite(address, value); }
    Register *chipRegister(quint32 address) const override;

    // The loaded registers, and those the copy does not hold set to 0.
    bool readRegistersFromEeprom() override;

    RegisterCommands &registerCommands() { return commands; }
    RegisterAdc &registerAdc() { return adc; }

    // The form; its first use builds the window.
    WindowForm<Ui::SpiL573> ui { this };

    // The three channels of the Application page.
    L573Panel &panel() { return channelPanel; }
    bool periodicCheckActive() const { return adc.pollActive(); }
    // How often the periodic check runs while it is on (10 s).
    void setCheckInterval(int ms) { checkIntervalMs = ms; }

private slots:
    // "Read EN" and "Read DIS" of the trimming page: the board's L573EN set
    // to 01 or 00, one board line each; the model does not change. A line
    // the board does not answer is counted by the board link and shown to
    // the user who clicked as a box.
    void on_pbL573ReadEN_clicked();
    void on_pbL573ReadDIS_clicked();

protected:
    void buildWindow() override;
    QList<Register *> eepromRegisters() const override;
    // The descriptor's byte count (1 to 4) decides.
    int bytesPerRegister() const override { return 0; }
    int parameterBlockSize() const override { return DeviceParams::size(DeviceParams::BuckLayout::L573); }
    void replyCrcFailed(bool write) override;
    QString logPrefix() const override { return QStringLiteral("SpiL573"); }
    // The coils work the channels out again (the edits follow).
    void takeBoardParts(const BoardParts &parts) override;
    // Unbound or moved to another channel: the periodic check stops.
    void channelsChanged() override;

private:
    void buildCommands();
    void buildSyncSteps();
    void setBoardEnable(const QByteArray &value);

    QList<Register *> chipRegisters; // by address
    RegisterCommands commands { *this };
    RegisterAdc adc { *this };
    L573Panel channelPanel { *this };
    int checkIntervalMs = 10000;
};
