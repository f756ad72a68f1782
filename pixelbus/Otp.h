#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "applet/AnswerReadout.h"
#include "applet/Applet.h"

#include <span>

class OperatorPrompts;
class PixelBus;
class QGroupBox;
class Register;

namespace Ui {
class Otp;
}

// The OTP tool of the pixel bus ("Otp Registers"): one device's 27-bit OTP
// map, field by field in a register box grouped by bank, and the three
// frames that move a bank between the map and the device.
//
// Items: "OTP_REG" (the map; attribute BANK gives a field's bank, CRC "2"
// marks the bits the checksum covers, CRC1 holds it), "RQ_OTP", "R_OTP",
// "W_OTP" (bank request, read and write frames; RQ_OTP[SA] addresses all
// three). A write request of W_OTP or R_OTP keeps its BC at 0 or 1; nothing
// here syncs with the board.
//
// Commands: "Request_OTP_QVL" selects bank RQ_OTP[OTPBS] in the device;
// "Write_OTP_QVL" programs bank W_OTP[OTPBS] with the map's bits of that
// bank, for good: it first selects that bank in the device of RQ_OTP[SA]
// and reads it (R_OTP shows the answer, the map stays), and a locked bank,
// a read that fails or an answer for another bank refuses the write with a
// message (a box from a control, a level -1 log line otherwise) and sends
// nothing more; then the core confirms the write (see PixelBus), and No
// sends nothing; "Read_OTP_QVL" reads the selected bank into R_OTP and the map (a failed or
// short answer changes neither); "Default" clears the map; "OTP_CRC" stores
// the map's checksum in CRC1 and sends nothing. The read frame's answer
// (R_OTP: LOCKB, OTPS, OTPBS) shows "-", and the pipe's get answers no value,
// until a read gave one (a Read, or the read a Write makes first) or a value
// was given from outside. The bus commands run on the
// pixel-bus core the tool is handed, answer their real outcome and send
// nothing without one.
//
// GUI thread only.
class Otp : public Applet
{
    Q_OBJECT

public:
    explicit Otp(QWidget *parent = nullptr);
    ~Otp() override;

    // The core the bus commands run on.
    void setBus(PixelBus *bus);

    bool init() override;
    QVariant run(const QString &command, QVariant &argument) override;
    bool sync(int direction, const QString &name) override;

protected:
    bool withholds(const QString &key) const override;
    void itemWritten(const QString &key, bool taken) override;
    void itemRestored(const QString &name, bool withheld) override;
    bool showInControl(const QString &key, CustomControls::UniversalControl *control) override;

public:
    // Where the write's refusals go; the shared standard prompts unless a
    // caller sets others (null restores the standard ones).
    void setPrompts(OperatorPrompts *prompts);

    // The checksum of the map's bits 0-19: CRC-7 with generator 0xB7, seed
    // 0x7F, MSB first, seven zero bits appended.
    static uint otpCrc(Register &map);

    // --- the map for other code ---------------------------------------------
    // Clears the map (as "Default").
    bool setDefault();
    // The map as bytes, its bit 0 in bit 0 of the first byte.
    QByteArray otpBytes() const;
    int otpBitCount() const;
    // Sets one bit of the map and shows it.
    void setOtpBit(int index, bool value);
    // The group boxes of the register box, and the bank numbers of those that
    // are checked (none: the box has no check boxes).
    QList<QGroupBox *> groupBoxes() const;
    QStringList checkedBanks() const;

    Ui::Otp *ui;

private:
    struct Command;
    static std::span<const Command> commands();

    bool requestBank();
    bool writeBank();
    bool readBank();
    bool storeCrc();
    void refuseWrite(const QString &text);

    OperatorPrompts *prompts;
    QPointer<PixelBus> pixelBus;
    // R_OTP: "-" until a read answered (or a value was given from outside).
    AnswerReadout answerShown;
};
