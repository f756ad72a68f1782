#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

#include "chips/common/ChipApplet.h"
#include "model/Register.h"
#include "tools/InternalEepromCells.h"

class Variable;

// Base of the chip applets with CRC-4 32-bit SPI frames: the four frame
// registers and the register map (one Register of 64 addresses whose fields
// carry their address in the attribute "ADD"), the exchange of one frame,
// map transfers by address, the chip's internal-EEPROM protocol over four
// map addresses, the copy of control registers in the board EEPROM, the
// board outputs that feed the chip's control inputs (set-up, static level,
// PWM), the default set-up of switched-off channels, and the commands every
// such chip shares.
//
// Request: CMD (bit 31), WRITE_ADDR (30..25), WRITE_DATA (24..4), CRC (3..0).
// Replies: SPIERR in bit 31, data in 24..4, ECRC in 3..0; the read reply holds
// the data in READ_DATA. A frame is good when the board transfer worked and
// its own reply's SPIERR is 0; a reply-CRC mismatch is logged (and shown for
// a push button's command when the form's "cbCRC" is checked) but does not
// fail the frame. The chip's texts (register names, fields, addresses) come
// from the subclass; everything here runs in the GUI thread. Channels, the
// descriptor and the command table are the chip applet base's.
class Frame32Applet : public ChipApplet, public InternalEepromCells
{
    Q_OBJECT

public:
    // The internal-EEPROM window of a chip's map: four addresses, the field
    // names in them, the control codes and the busy-poll limits.
    struct InternalEepromWindow
    {
        QString dataWriteAddress = QStringLiteral("27");
        QString controlAddress = QStringLiteral("28");
        QString dataReadAddress = QStringLiteral("62");
        QString statusAddress = QStringLiteral("63");
        QString dataWriteField = QStringLiteral("EEPROM_DATA_WRITE");
        QString controlField = QStringLiteral("EEPROM_CTRL");
        QString cellField = QStringLiteral("EEPROM_ADDRESS");
        QString dataReadField = QStringLiteral("EEPROM_DATA_READ");
        QString busyField = QStringLiteral("EEPROM_BUSY");
        QString writeFailField = QStringLiteral("EEPROM_WRITEFAIL");
        uint openCode = 0x8, readCode = 0x9, loadCode = 0xE, programCode = 0xA, closeCode = 0;
        // Busy re-reads before giving up: on opening and after programming.
        int openRetries = 21;
        int programRetries = 101;
    };

    // The default set-up of a switched-off channel: the map fields set, in
    // order, when its enable field reads 0, and the addresses then written.
    struct DefaultChannel
    {
        QString enableField;
        QList<QPair<QString, uint>> fields;
        QStringList addresses;
    };

    explicit Frame32Applet(QWidget *parent = nullptr);
    ~Frame32Applet() override;

    // --- frames -------------------------------------------------------------
    // CRC-4 (seed 0xF, see Crc4.h) of the register's nibbles from the top one
    // down to nibble 1 (request) or nibble 0 (reply); 0xF for a width not a
    // multiple of 4.
    static quint8 requestCrc(const Register &reg);
    static quint8 replyCrc(const Register &reg);

    // Exchanges the frame the request register holds (its CRC recomputed)
    // on the applet's SPI channel; the reply goes to the reply register of
    // the request's CMD. True when the transfer worked and that reply's
    // SPIERR is 0.
    bool spiTransfer();

    // Map transfers, one frame per address, in list order. Every text must
    // be a decimal address 0 to 63 that names map bits; otherwise nothing is
    // sent. False at the first failed frame; a read refreshes all controls
    // after the last address.
    bool SPIMemoryRead(const QStringList &addresses);
    bool SPIMemoryWrite(const QStringList &addresses);
    // Whether the text is an address of the map (decimal, 0 to 63, has bits).
    bool isMapAddress(const QString &text);
    // The 21-bit value the map holds for an address (0 for no address).
    uint mapValue(const QString &address);

    // --- chip internal EEPROM -----------------------------------------------
    // indexes: cell addresses in hexadecimal, matched against the cells'
    // attribute "adr" in any case. Reads store into the matching cell; a
    // write programs only cells of the customer area and reads each back.
    // Any failed frame, echo mismatch, busy time-out or write-fail flag ends
    // the access with false (reported); success closes it with code 0.
    bool EEPROM_MemoryRead(const QStringList &indexes, Register *map, QList<Register *> &cells);
    bool EEPROM_MemoryWrite(const QStringList &indexes, Register *map, QList<Register *> &cells);
    bool readCells(const QList<Register *> &cells) override;
    bool writeCells(const QList<Register *> &cells) override;

    // --- control-register copy in the board EEPROM --------------------------
    // Saves / loads the map addresses of savedAddresses() at the descriptor's
    // control-register address (complemented block, 4 bytes an address, low
    // byte first). Refused when the descriptor is not valid or does not fit
    // the list; loading applies the descriptor's entries only when every
    // check byte matches, and nothing otherwise.
    bool writeRegistersToEeprom() override;
    bool readRegistersFromEeprom() override;

    // Logs the text (level 1000 for a push button's command, -1 otherwise)
    // and, when show is set and a push button started the action, beeps and
    // shows it. True.
    bool reportError(const QString &text, bool show);
    // "SPI read failed!": logged, and shown for a push button's command.
    void warnSpiReadFailed();

    // --- set-up -------------------------------------------------------------
    Register &requestRegister() { return *frameIn; }
    Register &writeReplyRegister() { return *frameOutWrite; }
    Register &readReplyRegister() { return *frameOutRead; }
    Register &crcExtRegister() { return *frameCrcExt; }
    Register &mapRegister() { return *spiMap; }

protected:
    // The frame registers and the map, owned by the subclass (declared in
    // its order). Call once, before describing them.
    void setFrameRegisters(Register *request, Register *writeReply, Register *readReply, Register *crcExt,
                           Register *map);
    void setInternalEepromWindow(const InternalEepromWindow &window) { eepromWindow = window; }
    // The map addresses of the board-EEPROM copy, entry by entry (at most 15).
    void setSavedAddresses(const QStringList &addresses) { saved = addresses; }
    QStringList savedAddresses() const { return saved; }
    // The addresses MemoryRead/MemoryWrite act on for a push button.
    void setControlAddresses(const QStringList &addresses) { controlAddresses = addresses; }

    // Enters the commands every 32-bit chip has: "Send_SPI_Transfere",
    // "Clear", "MemoryRead", "Read", "MemoryWrite", "Write", "ReadEE",
    // "WriteEE". Each answers its real outcome.
    void addFrameCommands();

    // --- default set-up -------------------------------------------------------
    // Reads the addresses, then gives every switched-off channel its
    // defaults and writes the changed addresses and the enable address.
    // Nothing is written unless every read succeeded.
    bool writeDefaultConfig(const QStringList &reads, const QList<DefaultChannel> &channels,
                            const QString &enableAddress);
    // Sets each variable to its map field's value where the two differ
    // (pairs of field and variable names).
    void mirrorFields(const QList<QPair<QString, QString>> &pairs);
    // The form's "Enable popup warning on CRC Error" check box, if any.
    bool crcPopupEnabled() const;

    // The copy's words are map addresses, not registers of their own.
    QList<Register *> eepromRegisters() const override { return {}; }
    int bytesPerRegister() const override { return 4; }

private:
    bool mapTransfer(const QStringList &addresses, bool write);
    bool checkAddresses(const QStringList &addresses, const char *operation);
    bool transferOne(const QString &address, bool write);
    bool echo(const QString &address, const QList<QPair<QString, uint>> &fields, const QString &mismatch);
    bool openAccess(bool show);
    bool waitWhileBusy(int retries, bool show);
    bool closeAccess();
    static uint cellAddress(const QString &text, bool *ok);
    Register *findCell(const QString &index, const QList<Register *> &cells) const;

    Register *frameIn = nullptr;
    Register *frameOutWrite = nullptr;
    Register *frameOutRead = nullptr;
    Register *frameCrcExt = nullptr;
    Register *spiMap = nullptr;
    InternalEepromWindow eepromWindow;
    QStringList saved;
    QStringList controlAddresses;
};
