#pragma once

#include "chips/common/PeakBuckPage.h"
#include "chips/common/Word16Applet.h"
#include "chips/l531/L531OneChannel.h"

namespace Ui {
class SpiL531;
}

// The applet of the two-channel buck controller KXL40531 and its LC variant
// (16-bit SPI words).
//
// The register commands, the ADC readings and poll, the board outputs, the
// register copy in the board EEPROM, the board parts and the OTP zap are the
// 16-bit toolkit's (Word16Applet, ChipApplet), filled with this chip's
// tables (L531Tables). What stays here are the chip's hooks: its sync steps,
// the enable boxes that follow their register, the answer to an unknown
// command and the form.
//
// Editing a register item changes only the model: a register reaches the
// chip through a Write command ("WriteREG05L531", "WriteCRALL", a button, a
// script, the pipe). Every command answers its real outcome: true only when
// all of its transfers worked; a failed read leaves its register, its copy
// and the reply registers as they were.
//
// A full sync (resume) reads the board's descriptor, sets the reset line up
// and drives it from RSTBL531, sets both LEDCTRL outputs up and stops them,
// starts or stops the ADC poll from PERIODICALLYL531, writes 0x04 with the
// enable bits the model holds (BUCKEN1L531 and BUCKEN2L531 stand for them and
// answer them, whichever road changed them), reads the board's parameter block
// (the defaults on the mock-up link; a single-phase board turns the applet
// into the KXL40519's, see setSingleChannelLayout) and takes the chip out of
// the daisy chain (0x3FF written to 0x00, the model's 0 kept). Outputs and
// the reset line send nothing while the applet has no valid channel.
//
// The "Application" page is the peak buck page component (PeakBuckPage)
// with this chip's layout (L531Page): the converter model of both channels
// and the peak, range and ripple controls. Its model chain lives in the
// window: a change of a peak or ripple current before the window exists
// builds it, so the currents that follow answer the same either way; the
// averages are withheld from the start where the page would show none
// (PeakBuckPage::prepareApplet).
//
// The ADC poll runs every 10 s in the GUI thread while PERIODICALLYL531 was
// last synced as 1 and the applet is active and bound; suspend, unbinding
// and the destructor stop it.
class SpiL531 : public Word16Applet
{
    Q_OBJECT

public:
    explicit SpiL531(QWidget *parent = nullptr);
    ~SpiL531() override;

    bool init() override;
    void refresh() override;
    // An empty name answers false; a name that is no command answers false
    // and says so ("Command"/"Unknown command": a box for a control, a log
    // line for automation).
    QVariant run(const QString &command, QVariant &argument) override;

    // The form; its first use builds the window.
    WindowForm<Ui::SpiL531> ui { this };

    // The board's parts: those of its parameter block (the defaults without
    // one), kept from the moment they are read.
    const BoardParts &boardParts() const { return parts; }

    // Turns the applet into the one-channel KXL40519's: the window titled
    // "SPI Controller KXL40519 - BUCK" behind its key "(Ctrl+n) ", the form
    // without channel 1 (L531OneChannel::reshape), channel 1's threshold,
    // off-time, enable and recovery bits cleared and registers 0x01, 0x03,
    // 0x04 and 0x05 written to the chip. A second call repeats every step.
    // A "DevParam" sync calls it when it reads a valid single-phase
    // descriptor and a valid parameter block; so does a full sync of an
    // instance whose object name holds "519". A window not built yet gets
    // the one-channel form when it is built.
    void setSingleChannelLayout();
    // Undoes setSingleChannelLayout: the KXL40531's title behind its key, the
    // two-channel form as it was (L531OneChannel::restore), and channel 1
    // a channel of the board again, whose figures are worked out and taken
    // from outside while it runs. Its settings stay as the model holds them
    // and nothing is written to the chip. Nothing on the two-channel look.
    // The look follows the descriptor last read, on every road that reads
    // it (the "ReadConfig" and "DevParam" syncs: EEPROMConfig, EEPROMParam,
    // a resume): a valid two-phase descriptor calls this, except on an
    // instance named for the KXL40519, which keeps its look.
    void setTwoChannelLayout();

    // The Info panel; on the one-channel board its "Device:" line names the
    // KXL40519, whichever of its two device codes the descriptor holds.
    void showDeviceInfo() override;

    // The "Application" page; part of the window, which it builds.
    PeakBuckPage &buckPage()
    {
        ensureWindow();
        return *page;
    }

protected:
    QStringList replyRegisterNames() const override;
    QString logPrefix() const override { return QStringLiteral("SpiL531"); }
    // The control registers 0x00 to 0x09.
    QList<Register *> eepromRegisters() const override;
    int bytesPerRegister() const override { return 2; }
    int parameterBlockSize() const override;
    // Keeps the parts, at once.
    void takeBoardParts(const BoardParts &parts) override;
    // Shows the two coils and works the channels out with them.
    void showBoardParts(const BoardParts &parts) override;
    // All work on the form: the widgets and their set-up.
    void buildWindow() override;
    // The change check of the ADC poll and, when the readings moved, the
    // four ADC commands.
    void adcPoll() override;

private:
    void buildSyncSteps();
    void buildCommands();
    // The channel-enable boxes from REG04's enable bits (kept for the form
    // until the window is built); the boxes act on a click only, so this
    // writes no item and sends nothing.
    void showEnables();

    // The look the descriptor just read asks for (setTwoChannelLayout);
    // partsRead: a valid parameter block was read with it.
    void followDescriptor(bool partsRead);

    BoardParts parts;
    PeakBuckPage *page = nullptr;
    // The form's one-channel look, and what it changed.
    L531OneChannel oneChannelLook;
    // The applet serves the one-channel KXL40519 (setSingleChannelLayout).
    bool oneChannel = false;
};
