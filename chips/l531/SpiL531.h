#pragma once

#include "chips/common/Word16Applet.h"

namespace Ui {
class SpiL531;
}

// The applet of the two-channel buck controller KXL40531 and its LC variant
// (16-bit SPI words).
//
// The register commands, the ADC readings, the clock and duty outputs and
// the OTP zap are the 16-bit toolkit's (Word16Applet, ChipApplet), filled
// with this chip's tables (L531Tables). What stays here are the chip's
// hooks: the follow-ups that show a register on the form, the answer to an
// unknown command and the minimal form.
//
// Editing a register item changes only the model: a register reaches the
// chip through a Write command ("WriteREG05L531", "WriteCRALL", a button, a
// script, the pipe). Every command answers its real outcome: true only when
// all of its transfers worked; a failed read leaves its register, its copy
// and the reply registers as they were.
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

    // The board's parts the window shows: those of its parameter block (the
    // defaults without one); the applet keeps them until the window exists.
    const BoardParts &boardParts() const { return parts; }

protected:
    QStringList replyRegisterNames() const override;
    QString logPrefix() const override { return QStringLiteral("SpiL531"); }
    // The control registers 0x00 to 0x09.
    QList<Register *> eepromRegisters() const override;
    int bytesPerRegister() const override { return 2; }
    int parameterBlockSize() const override;
    // Keeps the parts and shows the two coils.
    void showBoardParts(const BoardParts &parts) override;
    // All work on the form: the widgets and their set-up.
    void buildWindow() override;

private:
    void buildCommands();
    // The off-time codes of REG03 in their edits and sliders (kept for the
    // form until the window is built).
    void showOffTimeCodes();
    // The channel-enable boxes from REG04's enable bits (kept for the form
    // until the window is built); the boxes act on a click only, so this
    // writes no item and sends nothing.
    void showEnables();

    BoardParts parts;
};
