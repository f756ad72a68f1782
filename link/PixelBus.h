#pragma once

#include "link/PixelBusTransfer.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class ChipLink;
class Register;

// The pixel bus below its windows: bank access, command frames, the OTP bank
// frames and the auto-addressing procedure, over the chip link's pixel-bus
// carriage. The windows (raw frame, configuration, OTP, auto addressing) and
// the matrix applet are handed one and call it; none of them is needed for
// another to work.
//
// Every operation takes numbers and answers its real outcome: true only when
// every exchange it made worked. The frames are composed in the shared frame
// tables (PixelBusTables), so a window that shows them sees the last frame;
// framesChanged() tells it to show them again.
//
// Every data frame passes sendWriteFrame, so a frame that programs OTP
// (PixelFrame::programsOtp), whichever operation composed it and whatever
// its fields were set to, goes out only after the OTP confirmation hook
// said yes; without a hook it is refused and nothing is sent. Requests are
// tried up to four times, the first with the lead byte 0x0e and the others
// with 0x1c; nothing is stored from a failed or short answer.
//
// GUI thread only: the frame tables are not locked, and every operation
// blocks while the board answers.
class PixelBus : public QObject
{
    Q_OBJECT

public:
    // The OTP write a frame would make.
    struct OtpWrite
    {
        int slave = 0;          // the address in PID1
        int bank = 0;           // bits 0-1 of the first data byte
        bool everyDevice = false;  // B (bit 7 of that byte): every device takes it
    };
    // Answers whether the OTP write may go out; called once per frame.
    using OtpConfirmation = std::function<bool(const OtpWrite &write)>;
    // True when a user's control started the action that runs now.
    using ControlProbe = std::function<bool()>;
    // Shows the text of a CRC failure of a read started from a control.
    using CrcNotice = std::function<void(const QString &text)>;

    // The command frames to one slave.
    enum class Command {
        ReadSlaveIdent,
        OpModeStatusRead,
        WriteI2cEepromRequest,
        WriteI2cEeprom,
        ReadI2cEeprom,
        AutoAddressWrite,
        AssignAddressWrite,
        UartSpeedWrite,
        ChangeModeWrite,
        SoftwareResetWrite,
        MapEnableWrite,
        WriteQvlModeRequest,
        ReadQvlModeRequest,
        ReadAllConfiguration,
    };

    explicit PixelBus(ChipLink *link, QObject *parent = nullptr);

    void setOtpConfirmation(OtpConfirmation confirmation);
    void setControlProbe(ControlProbe probe);
    void setCrcNotice(CrcNotice notice);
    // Whether an answer's CRC must match ("CRC check read data"); on at first.
    void setCrcCheck(bool check);
    bool crcCheck() const { return checkCrc; }

    // The header bytes of a frame register.
    struct Header
    {
        quint8 pid1 = 0;
        quint8 pid2 = 0;
    };
    // Sets P1 and P2 of a frame register (bits 7 and 15) so that each header
    // byte holds an odd number of one bits, and returns the header bytes.
    static Header sealHeader(Register &frame);
    // The debug line "pid1 = <PID1> pid2 = <PID2>", the bytes in the base.
    static void logHeader(const Header &header, int base);

    // --- frames ---------------------------------------------------------------
    // Sends the data frame (see the class comment for OTP writes).
    bool sendWriteFrame(quint8 pid1, quint8 pid2, const QByteArray &payload);
    // One try of a request; see PixelBusTransfer::sendReadFrame.
    bool sendReadFrame(quint8 pid1, quint8 pid2, int answerLength, quint8 leadByte, QByteArray *answer,
                       quint8 *crcRead);
    // Up to four tries; true when one brought answerLength bytes.
    bool request(quint8 pid1, quint8 pid2, int answerLength, QByteArray *answer);
    bool setBusRate(int bitsPerSecond);

    // Reads one bank register (read true) or writes count (1 to 4) consecutive
    // ones from rba on, of the slave sa (0 to 31), between the caller's bank
    // register, whose bits the attribute "REG" groups by bank address, and
    // the frame (W_BANK or R_BANK). A write with broadcast 1 goes to every
    // slave (frame type 2). Refused, with nothing sent, for an address or
    // count out of range or a bank address the bank register lacks. A read
    // stores the value only when a whole answer came.
    bool accessBank(Register *bank, int sa, int rba, bool read, int count, int broadcast);

    // Sends the command request of a command register (its CSID in PID2) to
    // the slave of W_BANK[SA] and stores the answer's bytes from bit 16 on;
    // false, the answer fields unchanged, without a whole answer.
    bool readFrame(Register *target, int answerBytes);

    // --- command frames -------------------------------------------------------
    // Runs the command to the slave (0 to 31, which also becomes SACONF and
    // W_BANK[SA]) with its frame's fields as they stand. A write seals the
    // header (SA, BC 0, parities) and sends; a read stores the answer. The
    // UART speed write also switches the board's channel to the new rate
    // once the frame went out; the read of all four answering registers
    // tries each and is true only when all came back.
    bool runCommand(Command command, int slave);
    // The OP mode the slave reports; empty when no answer came.
    std::optional<int> readOpMode(int slave);
    // The change-mode frame with the new mode (NMD).
    bool changeMode(int slave, int mode);
    // The map-enable frame, B set (every device takes it) and MAPENA 1.
    bool enableMaps(int slave);

    // --- OTP ------------------------------------------------------------------
    // The data bytes of an OTP bank.
    static constexpr int OtpDataBytes = 5;

    // Selects the bank in the device (RQ_OTP).
    bool requestOtpBank(int slave, int bank);
    // Reads the selected bank: the bank select byte and five data bytes into
    // R_OTP and the answer; false, R_OTP unchanged, without a whole answer.
    bool readOtpBank(int slave, QByteArray *answer);

    enum class OtpOutcome { Written, NotSent, LockUnread, OtherBank, Locked };
    struct OtpResult
    {
        OtpOutcome outcome = OtpOutcome::NotSent;
        int answeredBank = -1;   // OtherBank: the bank the device answered for
    };
    // Programs the bank of the slave with the value (the map's bits of that
    // bank), for good: first the bank is selected and read in the device
    // whose lock is checked (lockSlave); a lock that cannot be read, an
    // answer for another bank or a locked bank refuse the write, nothing
    // more is sent. Then the OTP confirmation is asked (NotSent on No or a
    // failed send). W_OTP's B goes out as it stands.
    OtpResult writeOtpBank(int slave, int lockSlave, int bank, quint32 value);

    // --- auto addressing ------------------------------------------------------
    struct AddressRow
    {
        int address = 0;    // negative: the row is skipped
        int threshold = 0;
        int buck = 0;       // 1 and 2 switch their outputs; others need the operator
    };
    // What the procedure asks of the operator, with the row (0-based).
    enum class OperatorStep { TurnOffOutput, EnableOutput, DisableOutput, Pause };
    using OperatorHook = std::function<void(OperatorStep step, int row)>;
    enum class AddressingOutcome { Done, RepeatedAddress, BadRow, AddressTaken, NoDevice };
    struct AddressingResult
    {
        AddressingOutcome outcome = AddressingOutcome::Done;
        int row = -1;       // the row that stopped the run
        int otherRow = -1;  // RepeatedAddress: the earlier row of the address
        int address = -1;
    };
    static bool needsOperator(int buck) { return buck != 1 && buck != 2; }
    // Gives the rows' addresses to the devices row by row (an empty row is a
    // row whose cells are not numbers). A table that names an address twice
    // is refused before anything is sent; a row whose address a device
    // already answers at stops the run before its first try; 11 tries
    // without the device reporting auto-addressing mode at its address stop
    // it. Every device addressed is left in auto-addressing off and normal
    // mode, also after a stop. An empty hook asks nothing. True only when
    // the run was not cut short and every exchange of it worked.
    bool autoAddress(const QList<std::optional<AddressRow>> &rows, const OperatorHook &hook,
                     AddressingResult *result);

signals:
    // The frame tables changed; windows that show them show them again.
    void framesChanged();

private:
    bool confirmOtpWrite(quint8 pid1, const QByteArray &payload);
    bool writeCommandFrame(Register &frame, const char *commandField);
    bool readCommandFrame(Register &frame, int answerBytes);
    bool addressSlave(int slave);
    bool addressRow(const AddressRow &row);
    bool leaveAutoAddressing(int address);

    QPointer<ChipLink> chipLink;
    OtpConfirmation otpConfirmation;
    ControlProbe fromControl;
    bool checkCrc = true;
};
