#pragma once

#include "chips/common/PeakBuckPage.h"
#include "chips/common/Word16Applet.h"


namespace Ui {
class SpiL552;
}

// The applet of the two-channel buck controller KXL40552 (16-bit SPI words).
//
// The register commands, the ADC reads and poll, the OTP zap, the board
// parameters, the LEDCTRL output rows and the sync steps are the 16-bit
// toolkit's (Word16Applet, ChipApplet), filled with this chip's tables
// (L552Tables); the "Application" page is the peak buck page component
// (PeakBuckPage) with the chip's layout, whose model chain lives in the
// window: a change of a peak or ripple current before the window exists
// builds it, and the averages are withheld from the start where the page
// would show none (PeakBuckPage::prepareApplet). What stays here are the
// chip's hooks: its sync steps, commands and the few controls of its own
// form.
//
// Editing a register item changes only the model: a register reaches the
// chip through a Write command ("WriteREG05L552", "WriteCRALL", a Write
// button, a script, the pipe). The sync steps set up the board around the
// chip (reset pin, the two LEDCTRL outputs), read the board's descriptor
// and buck parameter block, and start or stop the periodic register reader;
// they never write a chip register.
//
// Every command answers its real outcome: true only when all of its
// transfers worked. A failed read leaves its register as it was, and a step
// that depends on a failed read is not made.
//
// The periodic reader ("My Thread") runs while PERIODICALLYL552 was last
// synced as 1 and the applet is active and bound; suspend, unbinding and
// the destructor stop it and wait for it.
class SpiL552 : public Word16Applet
{
    Q_OBJECT

public:
    explicit SpiL552(QWidget *parent = nullptr);
    ~SpiL552() override;

    void refresh() override;
    bool init() override;

    // The change check of the ADC poll: true when the readings (VBOOST,
    // VLED1, VLED2) moved out of their bands (4, 7, 7 counts) since the
    // model's previous ones; a previous reading of 1 never counts as moved.
    static bool adcMoved(const quint32 previous[3], const quint32 current[3]);
    // Reads the three ADC registers and answers adcMoved against the model;
    // stores nothing, and answers false when a read failed.
    bool adcRead();

    // The form; its first use builds the window.
    WindowForm<Ui::SpiL552> ui { this };

    // The "Application" page: converter model, graphs, peak, ripple, range
    // and mode controls; part of the window, which it builds.
    PeakBuckPage &buckPage()
    {
        ensureWindow();
        return *page;
    }

protected:
    QStringList replyRegisterNames() const override;
    QString logPrefix() const override;
    QList<Register *> eepromRegisters() const override;
    int bytesPerRegister() const override { return 2; }
    int parameterBlockSize() const override;
    void showBoardParts(const BoardParts &parts) override;
    void buildWindow() override;
    // Runs the ADC poll and, when the readings moved, the four ADC commands.
    void adcPoll() override;

private:
    void buildModel();
    void buildCommands();

    bool readVTempComp();
    // The LEDCTRL output of a row: channel 1 on output 0 and channel 2 on
    // output 1, swapped on release 2 boards.
    quint8 boardOutput(const OutputChannel &channel) const override;
    void buildSyncSteps();
    void setLevelImage(int channel, const char *image);
    // The bank box beside the mode boxes writes REG06L552[0].
    void selectBank();

    PeakBuckPage *page = nullptr;
    QList<Register *> chipRegisters;
};
