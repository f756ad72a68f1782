#pragma once

#include "chips/common/Word16Applet.h"

class PowerSlider;

namespace Ui {
class SpiL517;
}

// The applet of the three-phase boost controller KXL40517 and of the
// two-phase KXL40516 in its three packages (16-bit SPI words): one class for
// the four variants, told apart by their object names only.
//
// The register commands, the board-EEPROM copy of the control registers and
// the OTP zap are the 16-bit toolkit's (Word16Applet, ChipApplet), filled
// with this chip's tables (L517Tables); what stays here are the chip's
// reply layouts, its follow-ups of a write and its commands.
//
// Editing a register item changes only the model: a register reaches the
// chip through a Write command ("WriteREG05L517", "WriteCRALL", a Write
// button, a script, the pipe). After every write of a register, whatever its
// road (a Read or Write command, the pipe, a control, a restored state, a
// register file, a copy), the Application page's boxes, dial, boost voltage
// and losses follow the fields without writing them again: one write sends
// its word once, window or not.
//
// Every command answers its real outcome: true only when all of its
// transfers worked. A failed read leaves its register as it was.
class SpiL517 : public Word16Applet
{
    Q_OBJECT

public:
    explicit SpiL517(QWidget *parent = nullptr);
    ~SpiL517() override;

    void refresh() override;
    bool init() override;

    // The form; its first use builds the window.
    WindowForm<Ui::SpiL517> ui { this };

protected:
    QStringList replyRegisterNames() const override;
    QList<ReplyItem> decodeReply(bool write, quint16 word) const override;
    QString logPrefix() const override;
    QList<Register *> eepromRegisters() const override;
    int bytesPerRegister() const override { return 2; }
    int parameterBlockSize() const override;
    void showBoardParts(const BoardParts &parts) override;
    // Every piece of form work: the form and the handlers of its plain
    // widgets, which then show the model's fields.
    void buildWindow() override;

private slots:
    // The Application page's controls of chip fields: each stores its field
    // and writes the register.
    void on_cmBoostVLIMIT1_currentIndexChanged(int index);
    void on_cmBoostVLIMIT2_currentIndexChanged(int index);
    void on_cmBoostVLIMIT3_currentIndexChanged(int index);
    void on_cmPDISTRIBUTION1_currentIndexChanged(int index);
    void on_cmPDISTRIBUTION2_currentIndexChanged(int index);
    void on_cmPDISTRIBUTION3_currentIndexChanged(int index);
    void on_cbBOOSTEN1_clicked(bool checked);
    void on_cbBOOSTEN2_clicked(bool checked);
    void on_cbBOOSTEN3_clicked(bool checked);
    void on_cbBoostDiv_clicked(bool checked);
    // The phase-count bit of the register page shows on the Application
    // page; nothing is written.
    void on_cbREG01L517_9_toggled(bool checked);
    // Dragging shows the boost voltage of the code and the losses; the
    // release writes the threshold and the set-point.
    void on_dialVoltage_sliderMoved(int code);
    void on_dialVoltage_sliderReleased();

private:
    // The figures of the Application page (window only): the stage's
    // losses and the feedback divider's ratio.
    void calcLosses();
    void bstdivCalc();
    void buildSyncSteps();
    void buildCommands();

    // A current-limit or power-distribution box: its index into the field,
    // then the register's write.
    void boxChosen(const QString &field, quint32 address, int index);
    // The Application page's plain widgets of a register show its fields;
    // nothing is written.
    void showFields(quint32 address);
    // After every write of a shown register (followItem): the boost voltage
    // and, once the window is built, the widgets follow its fields.
    void followRegister(quint32 address);
    bool setClockFrequency();
    // Stores the field and writes its register (the window's controls).
    bool writeField(const QString &field, uint value, quint32 address);

    // Sync steps.
    bool setUpEnablePins();
    bool driveEnable(int phase);
    bool driveClock();
    bool runBoost();
    // The dial's code: the boost voltage and the losses follow, then the
    // threshold (five codes above, at most 127) and the set-point are
    // written.
    bool writeSetpoint(uint code);
    bool leaveDaisyChain();
    // The two-phase booster: the third phase's widgets hidden, its fields
    // cleared and the four registers written. True when every write worked.
    bool setTwoPhaseLayout();

    // The losses' named inputs: "coil 2", "DCR 1" (phase from 0).
    static QString lossInput(const char *name, int phase);
    // The output power the losses are worked out for (window only).
    PowerSlider *power = nullptr;

    QList<Register *> chipRegisters;
};
