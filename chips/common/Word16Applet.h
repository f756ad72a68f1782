#pragma once

#include <QBitArray>
#include <QStringList>

#include <optional>

#include "chips/common/ChipApplet.h"
#include "chips/common/PeriodicRegisterReader.h"
#include "chips/common/RegisterAccess.h"
#include "chips/common/RegisterAdc.h"
#include "chips/common/RegisterCommands.h"
#include "chips/common/WordOtp.h"
#include "chips/common/WriteReadBack.h"

class QThread;

// Base of the chip applets with 16-bit SPI words (KXL40552, KXL40531,
// KXL40537, KXL40517): the word exchange as the applet's register access,
// with the shared pieces a family uses over it: the register commands it
// describes as data (RegisterCommands), its ADC and the ADC poll
// (RegisterAdc) and the periodic register reader (PeriodicReaderThread).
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
// reply is stored; the write is good only when every transfer worked (a
// failed repeat is logged like a failed write, and no later repeat goes out).
//
// Transfers go through the link's transferWord, which holds the exchange
// lock over the whole exchange. Everything here runs in the GUI thread,
// except the periodic reader, which reads on its own thread ("My Thread")
// through the same link.
class Word16Applet : public ChipApplet, public RegisterAccess, private ChipWords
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

    // The register commands of a family, as data (see RegisterCommands).
    using RegisterTable = ::RegisterTable;

    explicit Word16Applet(QWidget *parent = nullptr);
    ~Word16Applet() override;

    static quint16 oddParity(quint16 word, int parityBit);
    static quint16 readRequest(quint32 address);
    static quint16 writeRequest(quint32 address, quint32 value);

    // One register read; the whole reply word on success, reply untouched
    // otherwise. The reply's data is what the chip holds (chipRecord(), the
    // bits a read command stores), whatever its error flag (bit 15).
    bool spiRead(quint32 address, quint32 &reply);
    // One register write (bits 9..0 of data). A write of the family's OTP
    // control register whose operation field holds the zap code programs
    // the OTP: it is confirmed first (see confirmOtpZap) and sends nothing,
    // answering false, when it is not; once it was sent, whatever its
    // outcome, the model's operation field holds the idle code again (so it
    // does after any write of a register with an operation code). A zap
    // whose reply did not tell whether the chip took it has an outcome not
    // known: the chip's fail flag is read, and the write answers false.
    // A group write leaves the zap out before it comes here (setOtp).
    // A write is taken when every transfer of it (the repeats too) worked
    // and no reply carries the error flag (bit 15): it is told as sent
    // (signal_registerSent, the table's name of the address and the data
    // bits 9..0 that went) and recorded as what the chip holds. The flag is
    // the chip's latched one, stored like the other flags: a reply with it
    // says nothing of this write. Such a write, and one with a transfer
    // that failed, leaves the outcome not known: the register is read back
    // once (WriteReadBack), the record and the model take the chip's word,
    // and the log tells a word the chip did not take, or that the read
    // failed too. A write whose reply was lost and whose read-back finds
    // the word sent (in the bits it sets) did its work: true, the log says
    // the reply was lost and the chip holds the word, and no write error is
    // logged. False when the read-back found another word or failed too
    // (see WriteOutcome), whatever the reply was.
    bool spiWrite(quint32 address, quint32 value);

    // The OTP image the model's registers give (see WordOtp::image), all of
    // its bits; empty without an OTP.
    QBitArray otpImageBits() const;
    // Its bits 63..0; 0 without an OTP.
    quint64 otpImage() const;

    // The register access: a read answers the whole reply word.
    bool readRegister(quint32 address, quint32 &value) override { return spiRead(address, value); }
    bool writeRegister(quint32 address, quint32 value) override { return spiWrite(address, value); }
    Register *chipRegister(quint32 address) const override { return tableCommands.chipRegister(address); }
    ChipApplet &chipApplet() override { return *this; }

    // The name of an address of the table.
    QString registerName(quint32 address) const { return tableCommands.registerName(address); }

    // --- periodic register reader ("My Thread") ----------------------------
    bool readerRunning() const { return reader.running(); }
    PeriodicRegisterReader *readerObject() const { return reader.reader(); }
    QThread *readerThread() const { return reader.thread(); }

    // --- periodic ADC poll --------------------------------------------------
    bool adcPollActive() const { return adcReadings.pollActive(); }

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

    // Enters the model's items as the applet's: the table's registers in
    // table order, then its variables but the ones named.
    void addTableItems(const ChipTable &table, const QStringList &leftOutVariables = {});
    // The names of the table's registers at rows first to first + count - 1
    // (the chip registers, the reply parts that follow them).
    static QStringList tableNames(const ChipTable &table, int first, int count);

    // Takes the table and enters its Read/Write commands and groups (the
    // registers must exist).
    void addRegisterCommands(const RegisterTable &table);
    RegisterCommands &registerCommands() { return tableCommands; }
    RegisterAdc &registerAdc() { return adcReadings; }

    // The reader and its thread are made once, by the first set-up.
    void makeReader();
    void startReader() { reader.start(); }
    void stopReader() { reader.stop(); }

    // The poll runs adcPoll() every interval while started; it stops on
    // suspend, when the applet is unbound and at destruction.
    void startAdcPoll(int intervalMs) { adcReadings.startPoll(intervalMs); }
    void stopAdcPoll() { adcReadings.stopPoll(); }
    // One poll (the family's change check and what follows it).
    virtual void adcPoll() {}

    // Unbound (both channels 0): the reader and the poll stop.
    void channelsChanged() override;

    // --- OTP ----------------------------------------------------------------
    // The family's OTP, handed in once: the write path knows its control
    // register and zap code from then on.
    void setOtp(const WordOtp &otp);
    // The zap procedure of the OTP handed in (see WordOtp); false without one.
    bool zapOtp();
    // True when a write of value to address would start programming the OTP.
    bool startsOtpZap(quint32 address, quint32 value) const;
    // The confirmation of an OTP zap: a control's action asks the question
    // (No is its default button); a pipe or script request is itself the
    // confirmation. False when the user did not answer Yes, which the log
    // says (logOtpZap).
    bool confirmOtpZap(const QString &question);

    // How a zap ended: the zap went out (and, for the procedure, checked
    // good), the user answered No, it failed on the way, or it went out and
    // nothing told whether the chip acted (its reply lost or not telling,
    // and no effect read).
    enum class ZapOutcome { Programmed, Refused, Failed, NotKnown };
    // The one log line of every zap, from a control or from automation: the
    // applet, the request ("run OTPZap", "run WriteREG0BL552", "set ...")
    // and the outcome; level -1 when it failed, else 0. An automation
    // request says that it was taken as the confirmation.
    void logOtpZap(ZapOutcome outcome);

private:
    // The model's addresses for the record and its accounts.
    QList<quint32> chipAddresses() const override;
    const Register *wordRegister(quint32 address) const override { return chipRegister(address); }
    quint32 wordMask(quint32 address) const override;
    bool writable(quint32 address) const override;
    QList<QPair<QString, QString>> parts(quint32 address, quint32 word) const override;

    bool transfer(quint16 request, quint16 *reply, const char *failure);
    // The write itself, with no OTP check: its outcome (see WriteOutcome),
    // after the operations its word carried.
    bool sendWrite(quint32 address, quint32 value);
    // The text of a zap whose outcome nothing told (`because`: what was
    // read, "the OTP memory could not be read back").
    QString zapNotKnownText(const QString &because) const;
    // The procedure's write of the OTP control register: its fields set as
    // the program's own (operation, word, biases), the register sent.
    bool sendControl(uint operation, int word, bool biasLow, bool biasHigh);
    // What the chip did with a zap that went out, on every road that sends
    // one (the procedure, a Write of the control register): the fail flag,
    // then the OTP read back in every pass and compared (the passes with
    // each other and with the image the model gives). Done only where all
    // of it says programmed; NotTaken where the fail flag or a comparison
    // says it failed; NotKnown where the flag or the OTP cannot be read.
    // Told in boxes (a control's action) or log lines, and kept for the
    // zap's log line (zapResult).
    WriteOutcome otpZapEffect();
    // The question of a zap: `start` says what starts it ("This starts an
    // OTP zap"), then that the OTP memory is programmed for good, then the
    // family's confirmation (WordOtp::confirmation); asked by confirmOtpZap.
    bool confirmZap(const QString &start);
    // The confirmation of a write of the OTP control register with the zap
    // code.
    bool confirmZapWrite();
    // True when the model's OTP control register holds the zap code.
    bool controlHoldsZap() const;
    // Puts the idle code into the model's operation field (after a zap,
    // whatever its outcome).
    void idleOtpOperation();
    void storeReply(bool write, quint16 word);

    WordOptions wordOptions;
    RegisterCommands tableCommands { *this };
    RegisterAdc adcReadings { *this };
    WriteReadBack writeReadBack { *this };
    PeriodicReaderThread reader;
    std::optional<WordOtp> familyOtp;
    // How the last zap ended, as its effect told.
    ZapOutcome zapResult = ZapOutcome::Failed;
};
