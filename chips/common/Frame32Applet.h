#pragma once

#include <QString>

#include "chips/common/ChipApplet.h"
#include "chips/common/RegisterAccess.h"
#include "chips/common/WriteReadBack.h"
#include "model/Register.h"

// Frame layer of the chip applets with CRC-4 32-bit SPI frames: the exchange
// of one frame on the applet's SPI channel, its CRC-4 (request and reply)
// and the verdict on the reply; the board-output rows are the chip applet
// base's. Families that address their
// registers one by one sit on this layer alone; those with a 64-address
// register map sit on Map32Applet, which builds on it.
//
// Request: CMD (bit 31), address (30..25), data (24..4), CRC (3..0).
// Reply: flags in bits 31..25 (SPIERR in 31), data in 24..4, ECRC in 3..0
// over reply bits 31..4, a 0 bit and request bits 31..25.
//
// Verdict (setVerdict): by default a frame is good when the board transfer
// worked and its own reply's SPIERR is 0; a reply-CRC mismatch is logged at
// level -1 (and shown for a push button's command when the form's "cbCRC" is
// checked) but does not fail the frame. With Verdict::ReplyCrc the reply CRC
// decides instead and SPIERR is only data, the chip's latched flag that says
// nothing of the frame it comes with; on the mock-up port the CRC is not
// judged. Nothing is retried. Everything runs in the GUI thread.
//
// It is also the applet's register access (one frame an address) for the
// shared register pieces a family composes; a family that uses them says
// which model register stands for an address (chipRegister).
class Frame32Applet : public ChipApplet, public RegisterAccess, protected ChipWords
{
    Q_OBJECT

public:
    enum class Verdict { SpiErr, ReplyCrc };

    // One exchanged frame. reply is valid only when transferred.
    struct Frame
    {
        quint32 request = 0;
        quint32 reply = 0;
        bool transferred = false;
        bool crcOk = false;
        bool good = false;
        // A write that went out whose outcome the record does not know.
        bool outcomeUnknown = false;

        // Reply bits 24..4 and 31..25.
        quint32 data() const { return (reply >> 4) & 0x1FFFFF; }
        quint32 flags() const { return reply >> 25; }
    };

    explicit Frame32Applet(QWidget *parent = nullptr);
    ~Frame32Applet() override;

    // --- frames -------------------------------------------------------------
    // CRC-4 (seed 0xF, see Crc4.h) of the register's nibbles from the top one
    // down to nibble 1 (request) or nibble 0 (reply); 0xF for a width not a
    // multiple of 4.
    static quint8 requestCrc(const Register &reg);
    static quint8 replyCrc(const Register &reg);

    // Exchanges the request (its CRC put in) on the applet's SPI channel and
    // judges the reply. A reply-CRC mismatch of a read, or of a write whose
    // outcome it leaves known, is reported at once (replyCrcFailed); a
    // write's that leaves it not known is reported by its settling.
    // What the chip holds is recorded (chipRecord()): a good read whose
    // reply checks gives the address's word; a write is taken when its
    // frame is good and its reply checks (and, where the CRC judges, carries
    // no SPIERR), refused when a reply that checks carries SPIERR (where
    // SPIERR judges), and of an outcome not known otherwise (a frame that
    // went out and came back lost or unchecked, or with the latched SPIERR
    // where the CRC judges): Frame::outcomeUnknown. A write of an address
    // the chip alone writes (writtenByChipAlone) changes nothing recorded.
    Frame exchangeFrame(quint32 request);
    // A write of the value's low 21 bits to the address's low 6 bits. A
    // frame that went out is told by the name of the address's
    // chipRegister (else registerText) as the record has it: a taken one
    // as sent (signal_registerSent, with the 21 bits), one its reply
    // refused as refused (signal_registerRefused), one of an outcome not
    // known neither way.
    Frame writeFrame(quint32 address, quint32 value);
    Frame readFrame(quint32 address);

    // The register access: one frame; a read answers the reply's data
    // (bits 24..4). A frame that is not good answers false and logs "SPI
    // transfer to address <address> failed" at level -1. A write of an
    // outcome not known is read back once (settle) and answers as its
    // outcome (WriteOutcomes::answer); once it went out, its register's operation fields are idle in
    // the model (ChipApplet::registerSent).
    bool readRegister(quint32 address, quint32 &value) override;
    bool writeRegister(quint32 address, quint32 value) override;
    ChipApplet &chipApplet() override { return *this; }
    // No model register stands for an address unless the family says which.
    Register *chipRegister(quint32) const override { return nullptr; }

    void setVerdict(Verdict verdict) { frameVerdict = verdict; }
    Verdict verdict() const { return frameVerdict; }

    // Logs the text (level 1000 for a push button's command, -1 otherwise)
    // and, when show is set and a push button started the action, beeps and
    // shows it (titled as the window, as every box of these applets). True.
    bool reportError(const QString &text, bool show);
    // A failed frame of a read ("SPI read failed!") or of a write ("SPI
    // write failed!"), followed by what failed in brackets when given (the
    // fields and the register: "SPI write failed! (BST2_EN, register
    // 0x12)") and by a further sentence after a semicolon: logged, and shown
    // for the user's action in a box with the window's title.
    void warnSpiFailed(bool write, const QString &what = {}, const QString &after = {});
    // "register 0x12": how a box names a register of the chip.
    static QString registerText(quint32 address);

protected:
    // The record's view of single registers (chipRegister); a family calls
    // keepRecord once its registers are there.
    void keepRecord() { keepAccount(this); }
    QList<quint32> chipAddresses() const override;
    const Register *wordRegister(quint32 address) const override { return chipRegister(address); }
    quint32 wordMask(quint32 address) const override;
    bool writable(quint32 address) const override;
    QList<QPair<QString, QString>> parts(quint32 address, quint32 word) const override;
    // Whether the chip alone writes the address (a read-only address of a
    // map): a write of it leaves the record as it was. None by default.
    virtual bool writtenByChipAlone(quint32 address) const
    {
        Q_UNUSED(address);
        return false;
    }

    // What became of a write frame (see WriteOutcome): one whose reply
    // told is done when good, not taken otherwise (refused, or never sent);
    // one of an outcome not known (Frame::outcomeUnknown) is read back
    // once (WriteReadBack) and that read tells. A reply that did not check
    // is reported (replyCrcFailed) only where the read-back did not find
    // the word sent: a write that did its work is no failure.
    WriteOutcome settle(const Frame &frame);
    // Why a frame of an outcome not known did not tell (for the read-back's
    // row), and the reply-CRC report a write frame's settling owes where
    // its read-back did not find the word sent.
    static WriteReadBack::Reply untold(const Frame &frame);
    void tellUncheckedWrite(WriteReadBack::Reply reply, WriteOutcome outcome);
    // The read-back of a write whose outcome its reply did not tell.
    WriteReadBack writeReadBack { *this };
    // The name of an address in log lines and the accounts: its
    // chipRegister's, else registerText.
    QString wordName(quint32 address) const;
    // What a log line of the applet starts with; its object name by default.
    virtual QString logPrefix() const { return objectName(); }

    // The form's "Enable popup warning on CRC Error" check box, if any.
    bool crcPopupEnabled() const;

    // A reply whose ECRC does not check: logs "CRC failed, ..." at level -1
    // and shows it for a push button's command while "cbCRC" is checked.
    virtual void replyCrcFailed(bool write);

private:
    Verdict frameVerdict = Verdict::SpiErr;
};
