#pragma once

#include "chips/common/Word16Applet.h"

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
// button, a script, the pipe). After a write the Application page's boxes
// and dial follow the written fields; a current-limit or power-distribution
// box whose index moves that way writes its register once more.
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
    // Every piece of form work: the form and the handlers of its plain
    // widgets, which then show the model's fields.
    void buildWindow() override;

private:
    void buildSyncSteps();
    void buildCommands();

    // A current-limit or power-distribution box: its index into the field,
    // then the register's write.
    void boxChosen(const QString &field, quint32 address, int index);
    // The Application page's plain widgets of a register show its fields.
    void showFields(quint32 address);
    // After a write: the boost voltage and, once the window is built, the
    // widgets follow the written fields.
    void followWrite(quint32 address);
    // While the window's widgets are first given the model: no writes.
    bool showingModel = false;
    bool setClockFrequency();

    QList<Register *> chipRegisters;
};
