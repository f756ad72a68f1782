#pragma once

#include <QMap>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <optional>

#include "chips/common/ChipApplet.h"
#include "chips/common/WordAdc.h"
#include "chips/common/WordOtp.h"

class MyObject;
class QThread;

// Base of the chip applets with 16-bit SPI words (KXL40552, KXL40531,
// KXL40537, KXL40517): the word exchange, the register commands a family
// describes as data, the periodic register reader and the periodic ADC poll.
//
// Request words have odd parity: a read is bit 15 = 0, the address (5 bits)
// in bits 14..10, the parity in bit 9; a write is bit 15 = 1, the address
// (4 bits) in bits 14..11, the parity in bit 10, the data (10 bits) in bits
// 9..0. Wider addresses and data are cut to their fields.
//
// Every reply is spread over the family's reply items by decodeReply (the
// default: a read reply carries the SPI error flag in bit 15, five status
// flags in bits 14..10 and the data in bits 9..0; a write reply the error
// flag in bit 15, seven data bits in 14..8 and the same five flags in bits
// 4..0) with set(), so their controls follow. A failed transfer changes none
// of them, logs "<prefix>:Spi register read error" (or write) at level -1
// and answers false. A family whose chip takes every written word more than
// once sets writeRepeat: the repeats go out after the first transfer, whose
// reply and outcome count.
//
// Transfers go through the link's transferWord, which holds the exchange
// lock over the whole exchange. Everything here runs in the GUI thread,
// except the periodic reader, which reads on its own thread ("My Thread")
// through the same link.
class Word16Applet : public ChipApplet
{
    Q_OBJECT

public:
    // How a family's chip takes its words.
    struct WordOptions
    {
        int writeRepeat = 1;            // transfers of each written word
        bool dataTakesWholeWord = false; // the data item gets the whole reply word
    };

    // One item a reply word sets, in the order they are set.
    struct ReplyItem
    {
        QString item; // a set() text ("TWL552[]", "DATAL552[15:0]")
        uint value = 0;
    };

    // The register commands of a family, as data. Register names are
    // prefix + two upper-case hex digits + suffix ("REG0BL552").
    struct RegisterTable
    {
        QString prefix = QStringLiteral("REG");
        QString suffix;
        QString nameOf(quint32 address) const
        {
            return prefix + QString::number(address, 16).rightJustified(2, QLatin1Char('0')).toUpper() + suffix;
        }
        int readCount = 0;  // "Read<name>" for addresses 0 .. readCount-1
        int writeCount = 0; // "Write<name>" for addresses 0 .. writeCount-1
        // Bits of a read reply a read command stores (per address, else the default).
        uint defaultReadMask = 0x3FF;
        QMap<quint32, uint> readMasks;
        // Registers that also take what a read of the address stores.
        QMap<quint32, QStringList> topCopies;
        // Read commands that do more than store (an ADC register): they
        // replace the plain read of their address.
        struct Special
        {
            QString help;
            std::function<bool()> action;
        };
        QMap<quint32, Special> specialReads;
        // Run after a write command, whatever its outcome (controls that show
        // the register follow it).
        QMap<quint32, std::function<void()>> writeFollowUps;
        // Commands that run a list of commands: every one runs, the answer is
        // all of their outcomes and-ed; a write that would zap the OTP runs
        // only when every command before it worked.
        struct Group
        {
            QString name;
            QString help;
            QStringList commands;
        };
        QList<Group> groups;
    };

    explicit Word16Applet(QWidget *parent = nullptr);
    ~Word16Applet() override;

    static quint16 oddParity(quint16 word, int parityBit);
    static quint16 readRequest(quint32 address);
    static quint16 writeRequest(quint32 address, quint32 value);

    // One register read; the whole reply word on success, reply untouched
    // otherwise.
    bool spiRead(quint32 address, quint32 &reply);
    // One register write (bits 9..0 of data). A write of the family's OTP
    // control register whose operation field holds the zap code programs
    // the OTP: it is confirmed first (see confirmOtpZap) and sends nothing,
    // answering false, when it is not; once it was sent, whatever its
    // outcome, the model's operation field holds the idle code again.
    bool spiWrite(quint32 address, quint32 value);

    // The OTP image the model's registers give (see WordOtp::image); 0
    // without an OTP.
    quint64 otpImage() const;

    // The name and the register of an address of the table.
    QString registerName(quint32 address) const;
    Register *chipRegister(quint32 address) const;

    // --- periodic register reader ("My Thread") ----------------------------
    bool readerRunning() const;
    MyObject *readerObject() const { return worker; }
    QThread *readerThread() const { return workerThread; }

    // --- periodic ADC poll --------------------------------------------------
    bool adcPollActive() const { return adcTimer.isActive(); }

    // Suspend: the reader and the poll stop, then the window closes.
    void closeApplet() override;
    // Also the road of the periodic reader.
    void setLink(ChipLink *link) override;

protected:
    void setWordOptions(const WordOptions &options) { wordOptions = options; }

    // Seven item names: error flag, flags 1 to 5 (bits 14..10 of a read
    // reply), data register; used by the default decodeReply.
    virtual QStringList replyRegisterNames() const = 0;
    // The items a reply word sets (see the class comment for the default).
    virtual QList<ReplyItem> decodeReply(bool write, quint16 word) const;
    // Prefix of the failure lines ("SpiL552").
    virtual QString logPrefix() const = 0;

    // Enters the Read/Write commands and the groups of the table (the
    // registers must exist).
    void addRegisterCommands(const RegisterTable &table);
    // The register commands: one transfer; a read stores the masked reply
    // into the register and its top copies (nothing on failure); a write
    // sends the register's value, then runs its follow-up.
    bool readRegisterCommand(quint32 address);
    bool writeRegisterCommand(quint32 address);
    // Runs every command of the list (empty argument); all outcomes and-ed.
    bool runCommands(const QStringList &names);

    // The reader and its thread are made once, by the first set-up.
    void makeReader();
    void startReader();
    // Asks the reader to stop and waits for it; a read that waits for the
    // link gives up, so this never waits on whoever holds the link.
    void stopReader();

    // The poll runs poll() every interval while started; it stops on
    // suspend, when the applet is unbound and at destruction.
    void startAdcPoll(int intervalMs);
    void stopAdcPoll();
    // One poll (the family's change check and what follows it).
    virtual void adcPoll() {}

    // Unbound (both channels 0): the reader and the poll stop.
    void channelsChanged() override;

    // --- ADC ----------------------------------------------------------------
    // Makes the measurement setting when the chip's field reads 0 (one read,
    // and a write only then); false when a transfer failed.
    bool prepareMeasurement(const WordAdc::Setting &setting);
    // One ADC command: the reads of the reading (see WordAdc::Reading),
    // the model item and the display. False at the first failed transfer;
    // what was not read is not stored or shown.
    bool readAdc(const WordAdc::Reading &reading);
    // The poll's check: the setting made when the model's field is 0 (then
    // the setting's register read back by settingRead), the watched
    // registers read and compared with the model's. Stores none of the new
    // readings. False (nothing moved) when any read failed.
    bool adcChanged(const WordAdc::Watch &watch);
    // The check, and the watch's commands when the readings moved.
    void pollAdc(const WordAdc::Watch &watch);

    // --- OTP ----------------------------------------------------------------
    // The family's OTP, handed in once: the write path knows its control
    // register and zap code from then on.
    void setOtp(const WordOtp &otp);
    // The zap procedure of the OTP handed in (see WordOtp); false without one.
    bool zapOtp();
    // True when a write of value to address would start programming the OTP.
    bool startsOtpZap(quint32 address, quint32 value) const;
    // The confirmation of an OTP zap: a control's action asks the question;
    // a pipe or script request is itself the confirmation and a log line
    // says so. False when the user did not answer Yes.
    bool confirmOtpZap(const QString &question);

private:
    bool transfer(quint16 request, quint16 *reply, const char *failure);
    // The write itself, with no OTP check.
    bool sendWrite(quint32 address, quint32 value);
    // The confirmation of a write of the OTP control register with the zap
    // code.
    bool confirmZapWrite();
    // The group's commands, confirmed once up front when one of them writes
    // the OTP control register with the zap code. Every command runs and the
    // outcomes are and-ed, except that the zapping write goes out only when
    // every command before it worked: otherwise the group stops there.
    bool runGroup(const QStringList &names);
    // True when the model's OTP control register holds the zap code.
    bool controlHoldsZap() const;
    // Puts the idle code into the model's operation field (after a zap,
    // whatever its outcome).
    void idleOtpOperation();
    void storeReply(bool write, quint16 word);

    WordOptions wordOptions;
    RegisterTable registers;
    QList<Register *> tableRegisters;
    MyObject *worker = nullptr;
    QThread *workerThread = nullptr;
    QTimer adcTimer;
    std::optional<WordOtp> familyOtp;
    // Set while an OTP zap confirmed up front (a group) sends its writes.
    bool otpZapConfirmed = false;
};
