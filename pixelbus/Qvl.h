#pragma once

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>

#include "applet/Applet.h"

#include <span>

class ChipLink;
class OperatorPrompts;
class QLineEdit;
class Register;

namespace Ui {
class Qvl;
}

// The raw-frame tool of the pixel bus ("Qvl frame control"), and the frame
// layer that the other pixel-bus applets use through qvlApplet.
//
// Items: "Bank_layout", "W_BANK", "R_BANK" (the shared bank frame tables).
// Commands: "Write_raw_data" sends W_BANK as a bank write with the data bytes
// its count code BC and the layout give (dataByteCount); "Read_raw_data"
// sends R_BANK as a bank read and stores the answer from DATA1 on. Both
// answer their real outcome. The form enables exactly the data edits a frame
// of its panel's BC carries.
//
// Frame layer: sendWriteFrame/sendReadFrame hand frames to the chip link's
// pixel-bus carriage. Every data frame of every pixel-bus tool passes
// sendWriteFrame, so an OTP write (PixelFrame::programsOtp) is confirmed
// there, whichever tool composed it and whatever its fields were set to: an
// action started from a control (Applet::InteractiveScope::innermost) asks,
// and No sends nothing and answers false; automation is itself the
// confirmation and the applet it addressed logs so. A read checks the answer's CRC when "CRC check read
// data" is ticked, and shows a CRC failure only for a command started from a
// control); accessBank reads or writes bank registers of one slave through
// W_BANK and R_BANK; readFrame sends a command request and stores its answer.
// A request is tried up to four times, the first with the lead byte 0x0e and
// the others with 0x1c. Nothing is stored from a failed or short answer.
//
// GUI thread only: the frame tables and the form are not locked, and every
// operation blocks while the board answers.
class Qvl : public Applet
{
    Q_OBJECT

public:
    // What a count of data bytes is used for: the bytes a write sends, the
    // bytes a read asks for, the data edits a panel enables.
    enum class ByteUse { Write, Read, Enabled };

    // The header bytes of a frame register.
    struct Header
    {
        quint8 pid1 = 0;
        quint8 pid2 = 0;
    };

    explicit Qvl(QWidget *parent = nullptr);
    ~Qvl() override;

    // The link whose pixel-bus carriage the frames travel on.
    void setLink(ChipLink *link);
    // Where the question before an OTP write goes; the shared standard
    // prompts unless a caller sets others (null restores the standard ones).
    void setPrompts(OperatorPrompts *prompts);

    bool init() override;
    QVariant run(const QString &command, QVariant &argument) override;
    // Direction 0 of "W_BANK" or "R_BANK" adjusts that panel's data edits; of
    // "Bank_layout" both panels, when the layout changed. Never reaches the
    // board.
    bool sync(int direction, const QString &name) override;
    // On resume: every item through sync, then every control refreshed;
    // nothing goes on the bus.
    void refresh() override;

    // The number of data bytes of a frame with the count code under the
    // layout (0 "3x8bit", 1 "2x8bit", 2 "1x8bit").
    static int dataByteCount(int bc, int layout, ByteUse use);

    // Sets P1 and P2 of a frame register (bits 7 and 15) so that each header
    // byte holds an odd number of one bits, and returns the header bytes.
    static Header sealHeader(Register &frame);
    // The debug line "pid1 = <PID1> pid2 = <PID2>", the bytes in the base.
    static void logHeader(const Header &header, int base);

    // --- frame layer ------------------------------------------------------
    bool sendWriteFrame(quint8 pid1, quint8 pid2, const QByteArray &payload);
    bool sendReadFrame(quint8 pid1, quint8 pid2, int answerLength, quint8 leadByte,
                       QByteArray *answer, quint8 *crcRead);
    static void dumpData(const QByteArray &bytes);

    // Reads one bank register (read true) or writes count (1 to 4) consecutive
    // ones from rba on, of the slave sa (0 to 31), between the caller's bank
    // register, whose bits the attribute "REG" groups by bank address, and
    // the frame. A write with broadcast 1 goes to every slave (frame type 2).
    // Refused, with nothing sent, for an address or count out of range or a
    // bank address the bank register lacks. A read stores the value only
    // when a whole answer came; false leaves the bank register and R_BANK's
    // data as they were.
    bool accessBank(Register *bank, int sa, int rba, bool read, int count, int broadcast);

    // Sends the command request of a command register (frame type 3, its
    // CSID in PID2) to the slave of W_BANK[SA] and stores the answer's bytes
    // from bit 16 on. False, the answer fields unchanged, when no whole
    // answer came; refresh shows this applet's controls again either way.
    bool readFrame(Register *target, int answerBytes, bool refresh);

    // Sets the rate of the board's pixel-bus channel; false when the board
    // refused it or there is no link.
    bool setBusRate(int bitsPerSecond);

    Ui::Qvl *ui;

private:
    struct Command;
    static std::span<const Command> commands();
    bool writeRawData();
    bool readRawData();
    // The confirmation of a frame that programs OTP (see the class comment).
    bool confirmOtpWrite(quint8 pid1, const QByteArray &payload);
    // Up to four tries of a request; the answer of the first that worked.
    bool request(const Header &header, int answerLength, QByteArray *answer);
    void enableDataEdits(const QList<QLineEdit *> &edits, Register &frame);

    QPointer<ChipLink> chipLink;
    OperatorPrompts *prompts;
    QList<QLineEdit *> writeDataEdits;
    QList<QLineEdit *> readDataEdits;
    // The layout the panels were last adjusted to.
    int appliedLayout = 0;
};
