#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

#include "chips/common/Frame32Applet.h"
#include "chips/common/InternalEepromCells.h"

class InternalEepromPage;
class QWidget;
class Register;
class RegisterBit;
struct BoardPartsSource;

namespace CustomControls {
class RegisterBox;
}

// Map layer of the 32-bit chip applets, on the frame layer: the four frame
// registers and the register map (one Register of 64 addresses whose fields
// carry their address in the attribute "ADD"), map transfers by address
// (frames of the frame layer, the address's fields looked up in a table
// made once when the map is handed in), the
// frame commands, the copy of map addresses in the board EEPROM, the default
// set-up of switched-off channels and the chip's internal-EEPROM window over
// four map addresses.
//
// A family hands in its registers (setFrameRegisters), its address lists,
// its internal-EEPROM window and its default set-up as data; the chip's
// texts (register names, fields, addresses) come from the family. The frame
// registers show the last exchange: the request, the write and read replies
// (by the request's CMD) and the reply-check input. Everything runs in the
// GUI thread.
class Map32Applet : public Frame32Applet, public InternalEepromCells
{
    Q_OBJECT

public:
    // The internal-EEPROM window of a chip's map: four addresses, the field
    // names in them, the cells the window reaches, the control codes and the
    // busy-poll limits.
    struct InternalEepromWindow
    {
        quint32 dataWriteAddress = 27;
        quint32 controlAddress = 28;
        quint32 dataReadAddress = 62;
        quint32 statusAddress = 63;
        QString dataWriteField = QStringLiteral("EEPROM_DATA_WRITE");
        QString controlField = QStringLiteral("EEPROM_CTRL");
        QString cellField = QStringLiteral("EEPROM_ADDRESS");
        QString dataReadField = QStringLiteral("EEPROM_DATA_READ");
        QString busyField = QStringLiteral("EEPROM_BUSY");
        QString writeFailField = QStringLiteral("EEPROM_WRITEFAIL");
        // Cells 0 to cellCount - 1, addressed with addressBits bits.
        int cellCount = 32;
        int addressBits = 5;
        // Codes: open, read a cell, the pre-write code sent after the data
        // word, program a cell, close.
        uint openCode = 0x8, readCode = 0x9, preWriteCode = 0xE, programCode = 0xA, closeCode = 0;
        // Busy re-reads before giving up: on opening and after programming.
        int openRetries = 21;
        int programRetries = 101;

        // The codes the chip acts on and clears: loading a cell for reading
        // and programming one. The others (open, pre-write) are states the
        // chip keeps.
        QList<uint> acting() const { return { readCode, programCode }; }
        QList<uint> states() const { return { openCode, preWriteCode }; }
        // What a code asks of the chip, for a row ("program internal EEPROM
        // cell 0x0A"; without a cell: "program an internal EEPROM cell").
        QString codeText(uint code, std::optional<uint> cell = std::nullopt) const;
    };

    // One group of the default set-up: when every field of offFields reads
    // 0, the fields are set in order, the variables after them, and the
    // addresses go to the list written.
    struct DefaultGroup
    {
        QStringList offFields;
        QList<QPair<QString, uint>> fields;
        QList<QPair<QString, int>> variables;
        QList<quint32> addresses;
    };

    // The default set-up of a family: the log line, the addresses read
    // first, the groups in order, and the address written last when any of
    // enableFields reads 1 afterwards (none when empty).
    struct DefaultSetup
    {
        QString logLine;
        QList<quint32> reads;
        QList<DefaultGroup> groups;
        QStringList enableFields;
        std::optional<quint32> enableAddress;
    };

    explicit Map32Applet(QWidget *parent = nullptr);
    ~Map32Applet() override;

    // Resume: a full sync ("*"), then every control shows the model.
    void refresh() override;
    // Suspend: the window hides, the applet and its model stay.
    void closeApplet() override;

    // --- frames of the map ----------------------------------------------------
    // Exchanges the frame the request register holds (its CRC recomputed);
    // the reply goes to the reply register of the request's CMD and the
    // reply-check input. True when the frame is good (see Frame32Applet).
    bool spiTransfer();

    // Map transfers, one frame per address, in list order. Every address
    // must be 0 to 63 and name map bits; otherwise nothing is sent. False at
    // the first failed frame; a read refreshes all controls after the last
    // address. A write whose reply was lost or did not check is read back
    // once, judged on the bits it sets (settingBitsAt): the chip holding the
    // word sent means it went (a row says so, the list goes on); another
    // word, or a read-back that fails (the word sent stays, not known), ends
    // the list. A write the chip's own reply refused ends it too, the
    // address back at the chip's last confirmed word (read when not known),
    // and its row names the word sent and the chip's. A stopped list names
    // the addresses after it, which went nowhere. Once a write of the
    // internal-EEPROM control address went out, its code goes back to idle
    // in the model and a row tells what the code asked of the chip. A write of an address the chip alone writes (its status,
    // monitors and revision: every field of it a report) sends the word the
    // chip last reported there; while that is not known (no read yet, or
    // forgotten) the address is not sent, which a row tells, and the list
    // goes on but answers false.
    bool readMap(const QList<quint32> &addresses);
    bool writeMap(const QList<quint32> &addresses);
    // The same for addresses as text (a pipe or a form): every text must be
    // a decimal address without leading zeros, else nothing is sent.
    bool SPIMemoryRead(const QStringList &addresses);
    bool SPIMemoryWrite(const QStringList &addresses);
    // Whether the address is one of the map (0 to 63, has bits).
    bool isMapAddress(quint32 address) const;
    // The 21-bit value the map holds for an address (0 for no address).
    uint mapValue(quint32 address) const;
    // A field of the map by name, and its store (the model only).
    uint field(const QString &name) const;
    void setField(const QString &name, uint value);

    // --- a control's writes ---------------------------------------------------
    // What a control's handler writes for the user: the fields are stored
    // (none when the control or its binding stored them already) and the
    // addresses written. A write is taken when the chip's reply takes it,
    // or, where the reply does not tell (lost, or not checking), when the
    // address read back holds the word sent. Whatever else happens, no word
    // the chip may not hold stays in the model, so that no later copy,
    // state or group write carries it, and the controls show the model again:
    // - a write the chip's own reply refused, and an address after a failed
    //   frame that was not sent, go back to the chip's word as the last good
    //   read or write of the address since the resume gave it;
    // - a write whose outcome is not known and any of those addresses whose
    //   word is not known (the raw frame wrote it, the channel changed, a
    //   refresh) are read back, and the model takes what the chip holds; a
    //   read-back that shows other values than those sent in the fields the
    //   write set is a write the chip did not take (a bit the chip does not
    //   keep, in an unused field, is not judged);
    // - when that read fails too (no reply, a refusal, or a reply that does
    //   not check), a word sent stays in the model, as on every word layer;
    //   an address not sent goes back to what the model held before the
    //   user's edit (a control's binding may have stored it before its
    //   handler runs); the box says that the chip's value is not known.
    // A write not taken is reported as "SPI write failed!" with the fields
    // and the register of the first such address, for a refusal also the
    // word sent and the chip's (logged, a box for the user's action). Putting back writes nothing: while it runs a call here
    // does nothing and answers true, and handlers that take values from their
    // widgets first ask puttingBack. True when every write was taken.
    bool writeControlFields(const QList<QPair<QString, uint>> &fields, const QList<quint32> &addresses);
    // True while a failed control write puts its addresses back.
    bool puttingBack() const { return restoringWords; }

    // --- chip monitors ---------------------------------------------------------
    // A monitor field holds a measurement the chip reports in its map (a
    // voltage, the temperature): a report of the chip's (reportedByChip),
    // which no pipe set, restored state or register file changes. It is
    // known once its address was read from the chip with a reply that
    // checks, or once the user typed a code into its bound field that the
    // field stored (it read as a number within the field's width): that
    // edit alone is taken from outside (takesTypedCode). A text the field
    // refused (no number, emptied, out of range) gives nothing. Until then
    // its code edit, its conversions and every figure worked out from it
    // show "-", the pipe's get of the field ("SPI_MAP...[VBST]") answers no
    // value, a saved state holds it as "-", and no variable is written from
    // it; once known it stays known until the channels change (another chip
    // may sit there) or a read's reply does not check. The chip-wide
    // monitors (VINT, VCC, VDRV, VTEMP, VBST) are watched wherever the map
    // has them; a family or its page adds its own (a field the map lacks is
    // left out).
    void addMonitor(const QString &field);
    bool monitorKnown(const QString &field) const;
    // The booster output voltage the model holds: the VBST monitor's code
    // converted as the "Actual" read-out shows it; NaN until the monitor is
    // known. The figures of a booster are worked out from it, never from
    // the read-out's text.
    double boosterVolts() const;

    // --- read-outs and dials of a family's form -------------------------------
    // Each chip monitor edit the form has (leVINT, leVCC, leVDRV, leVTEMP,
    // leVBST) shows its code converted in the edit beside it ("_V", "_degC";
    // the booster voltage also as a bare figure in leVBSTV), "-" while the
    // monitor is not known; the code is the one the model holds, never the
    // edit's text, and the conversion follows every new code of the model.
    // Every monitor's own edit ("le" and the field) shows "-" while it is
    // not known, its code once known. A code the user types into a
    // monitor's edit that the model already holds makes the monitor known
    // as well. Once, from the family's buildWindow.
    void connectMonitorReadouts();
    // Return or Enter while the dial (object name) has the focus writes the
    // map address as a control's write (writeControlFields); with a field,
    // the dial's value is stored in it first, otherwise the dial's binding
    // keeps the field. Once any dial is added, Return or Enter elsewhere in
    // the window is consumed and writes nothing.
    void addReturnDial(const QString &objectName, quint32 address, const QString &field = {});

    // --- chip internal EEPROM -----------------------------------------------
    // indexes: cell addresses in hexadecimal, matched against the cells'
    // attribute "adr" in any case. Every index must be hexadecimal, name a
    // cell of the window and a register of cells, and for a write one of the
    // customer area: otherwise nothing is sent. Reads store into the
    // matching cell; a write programs each cell and reads it back. Any
    // failed frame, echo mismatch, busy time-out or write-fail flag ends the
    // access with false (reported), and the control field goes back to the
    // close code in the model (no frame), so no later write of the map sends
    // a stale code; success closes the access with the close code.
    bool EEPROM_MemoryRead(const QStringList &indexes, Register *map, QList<Register *> &cells);
    bool EEPROM_MemoryWrite(const QStringList &indexes, Register *map, QList<Register *> &cells);
    bool readCells(const QList<Register *> &cells) override;
    bool writeCells(const QList<Register *> &cells) override;

    // --- control-register copy in the board EEPROM --------------------------
    // Saves / loads the map addresses of setSavedAddresses at the descriptor's
    // control-register address (complemented block, low byte first, 4 bytes
    // an address or, with setCopyBytesFromDescriptor, the descriptor's 1 to
    // 4). Refused when the descriptor is not valid or does not fit the list,
    // and a save when a value does not fit its bytes; loading applies the
    // descriptor's entries only when every check byte matches, and nothing
    // otherwise.
    bool writeRegistersToEeprom() override;
    bool readRegistersFromEeprom() override;

    // --- set-up -------------------------------------------------------------
    Register &requestRegister() { return *frameIn; }
    Register &writeReplyRegister() { return *frameOutWrite; }
    Register &readReplyRegister() { return *frameOutRead; }
    Register &crcExtRegister() { return *frameCrcExt; }
    Register &mapRegister() { return *spiMap; }

    // The map's register is written by the "Write" command (the SPI map).
    bool writtenByCommand(const QString &registerName) const override
    {
        return (spiMap && registerName == spiMap->name()) || Frame32Applet::writtenByCommand(registerName);
    }

protected:
    // The record's view of the map: its addresses, each named by its fields
    // ("SPI_MAPL589[BST_SRC]") and written by the map's Write of its address.
    QList<quint32> chipAddresses() const override;
    QList<quint32> addressesOf(const QString &item) const override;
    quint32 modelWord(quint32 address) const override { return mapValue(address); }
    quint32 wordMask(quint32 address) const override;
    // An address the chip alone writes (one that holds a report field of
    // the map: the tables declare every field of such an address that
    // carries something a report) is no setting: a Write sends it
    // as the chip last reported it, and the record takes nothing from that.
    bool writable(quint32 address) const override { return isMapAddress(address) && !writtenByChipAlone(address); }
    bool writtenByChipAlone(quint32 address) const override { return chipAlone.value(address); }
    QList<QPair<QString, QString>> parts(quint32 address, quint32 word) const override;
    // A map's Write is asked for by its addresses.
    bool writesByAddress() const override { return true; }

public:
signals:
    // The monitor field became known, or was forgotten on a change of
    // channels (monitorKnown tells which); the conversions of
    // connectMonitorReadouts show it already.
    void monitorKnownChanged(const QString &field);
    // A known monitor field took a new code (read, given or typed); the
    // conversions of connectMonitorReadouts show it already.
    void monitorCodeChanged(const QString &field);

protected:
    // Another chip may sit on the new channel: what the chip held, and
    // what its monitors measured, is forgotten.
    void channelsChanged() override;
    // The control field of the map goes back to its close code as the
    // program's own word: no edit of the user's, nothing sent.
    void putOperationIdle(const OperationField &operation) override;
    // A monitor's field takes the code the user types into it.
    bool takesTypedCode(const QString &ref) const override;
    // A monitor's own edit shows "-" while the monitor is not known, unless
    // the user typed into it (the typed code is applied and shown).
    bool showInControl(const QString &key, CustomControls::UniversalControl *control) override;

    // The frame registers and the map, owned by the family. Call once.
    void setFrameRegisters(Register *request, Register *writeReply, Register *readReply, Register *crcExt,
                           Register *map);
    // The same from the family's model by the item names' suffix ("L574"):
    // "SPI_IN_WR_T<suffix>", "SPI_OUT_WR_T", "SPI_OUT_RD_T", "SPI_CRC_EXT_T"
    // and the map "SPI_MAP<suffix>".
    void setFrameRegisters(const QString &suffix);
    // Whether each frame's reply fills the reply-check register (on by
    // default); off, the register keeps what it was set to.
    void setCrcExtFilled(bool on) { crcExtFilled = on; }
    // The window's control field is the map's operation field (see
    // ChipApplet::OperationField): copies hold its close code, reads and
    // writes leave its acting codes idle in the model, and a program code
    // is judged by its effect (programmingEffect).
    void setInternalEepromWindow(const InternalEepromWindow &window);
    // The map addresses of the board-EEPROM copy, entry by entry (at most
    // 15), as decimal texts.
    void setSavedAddresses(const QList<quint32> &addresses) { saved = addresses; }
    // The copy may hold more entries than saved addresses (at most 15):
    // the ones past the addresses are saved as zeros, checked on loading
    // and not applied. By default it holds one entry an address.
    void setCopyEntries(int entries) { copyEntries = entries; }
    // The copy's bytes an entry come from the descriptor (1 to 4) instead of
    // being 4.
    void setCopyBytesFromDescriptor(bool on) { copyBytesFromDescriptor = on; }
    // The addresses MemoryRead/MemoryWrite act on for a push button, as
    // decimal texts.
    void setControlAddresses(const QList<quint32> &addresses) { controlAddresses = addresses; }

    // Enters the commands every map chip has: the raw frame under
    // transferName, "Clear", "MemoryRead", "Read", "MemoryWrite", "Write",
    // "ReadEE", "WriteEE". Each answers its real outcome.
    void addFrameCommands(const QString &transferName = QStringLiteral("Send_SPI_Transfere"));

    // Logs the set-up's line, reads its addresses, then gives every group
    // whose off fields read 0 its defaults and writes the changed addresses
    // and the enable address. Nothing is written unless every read
    // succeeded; the answer is whether every frame was good.
    bool writeDefaultConfig(const DefaultSetup &setup);
    // Called after every address of a map list went out and was answered
    // well (read: after the controls were refreshed); not after a refused or
    // failed list. A family works out what follows from the new values here.
    virtual void mapListDone(const QList<quint32> &addresses, bool write)
    {
        Q_UNUSED(addresses);
        Q_UNUSED(write);
    }

    // The copy's words are map addresses, not registers of their own.
    QList<Register *> eepromRegisters() const override { return {}; }
    // 4, or 0 (the descriptor's 1 to 4) with setCopyBytesFromDescriptor.
    int bytesPerRegister() const override;

    // --- a family's set-up, step by step ------------------------------------
    // The sync step "DevParam" of a full sync: off the mock-up link, reads
    // the descriptor and, when it is valid, the board's parts from the
    // source's block (the chip's name in the debug lines).
    void addBoardPartsStep(const QString &chip, const BoardPartsSource &source);
    // The sync step "DefaultConfig" of a full sync: off the mock-up link,
    // the default set-up (writeDefaultConfig).
    void addDefaultSetupStep(const DefaultSetup &setup);
    // The mode and clock-source variables stand for their map fields (pairs
    // of field and variable names), and so do the window's switch positions
    // for them that the family has (Var_BSTSRC_1/_2, Var_BCKnMD_1/_2; see
    // FieldVariables): every change of a field, whatever its road, brings
    // them in line, window or not, active or suspended, sending nothing; a
    // set of one sets its field and then acts as a set of the field does.
    void addMirrorStep(const QList<QPair<QString, QString>> &pairs);
    // The page's commands, each answering the page's real outcome; the
    // page's log lines become the applet's.
    void addInternalEepromCommands(InternalEepromPage &page);
    // Builds the page over the chip's cells and map from the map file of the
    // descriptor's device code and release (without a valid descriptor:
    // deviceCode, release 0) into the place it was shown in, if any
    // (InternalEepromPage::showIn, from buildWindow); a refused map file is
    // logged at level -1.
    void buildInternalEepromPage(InternalEepromPage &page, int deviceCode);
    // Enters the frame registers (32 bits each) and the map into the
    // parameter table; every store into the replies or the map asks for a
    // sync (update mode 0).
    void registerFrameItems();
    // The Return filter of addReturnDial.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool mapTransfer(const QStringList &texts, bool write);
    bool mapTransfer(const QList<quint32> &addresses, bool write, bool warn = true);
    // A failed frame stops the list; with warn, "SPI read/write failed!"
    // follows at once. failedIndex tells which address failed.
    bool transferAll(const QList<quint32> &addresses, bool write, bool warn);
    bool refuseAddress(const QString &text, bool write);
    // The most entries a descriptor may give the copy.
    int copyCapacity() const;
    // The map's bits of an address (empty for none); a view of the map
    // register over them, to store into.
    const QList<RegisterBit *> &bitsAt(quint32 address) const;
    Register *mapView(quint32 address);
    // Puts the request register's CRC in and answers the request it holds.
    quint32 sealRequest();
    // The reply register of the frame's CMD and the reply-check input.
    void showReply(const Frame &frame);
    // How the chip answered the last frame of transferOne: taken, refused by
    // its own reply (SPIERR in a reply whose check is good), or not known
    // (no reply, or one that does not check; on the mock-up port every reply
    // is taken as it reads).
    enum class Outcome { Taken, Refused, Unknown };
    Outcome outcomeOf(const Frame &frame) const;
    // The bits of the address's word that a write sets, on which its
    // read-back is judged: all but the chip's reports and the operation
    // field (a code the chip may clear once it acted).
    uint settingBitsAt(quint32 address) const;
    // The operation code a word of the address carries (none for an
    // address without the control field), and the cell it names.
    std::optional<uint> operationCodeAt(quint32 address, uint word, uint *cell = nullptr) const;
    // Whether the word of the address carries the program code.
    bool programmingAt(quint32 address, uint word) const;

    // After a write of the address went out (`frame`: what its reply or
    // read-back told): a code of the control field goes through the
    // applet's operations (ChipApplet::operationSent: an acting code idle
    // in the model, a programming judged by its effect) and a row tells
    // what the code asked and what came of it. Answers the write's outcome
    // after it; nothing for another address or the close code.
    WriteOutcome operationSentAt(quint32 address, uint sentWord, WriteOutcome frame);
    // A read of the address brought its word: an acting code in it is idle
    // in the model.
    void operationsReadAt(quint32 address);
    // The effect of a program code sent to the control address: busy until
    // done, the write-fail flag, and the cell read back against the data
    // word the chip holds (read first, unless the road gives the word it
    // wrote and checked: `dataWord`) (Done only when it holds it; NotTaken for a fail flag or another
    // word; NotKnown where a read fails). Told in rows and, for a control's
    // action with the CRC warning on, boxes.
    WriteOutcome programmingEffect(std::optional<uint> dataWord);
    // The effect's own load of a cell for reading: the read code and the
    // cell sent, and the address read back: its cell field must hold the
    // cell (the chip may have cleared the code once it acted).
    bool loadCell(uint cell);
    // "the chip refused 0x29 and holds 0x28": the word a refused write sent
    // and the word the chip holds as the record has it (not known: said so).
    QString heldText(quint32 address, uint sentWord);
    // A list of writes (or reads) stopped at index `stopped`: the addresses
    // after it that went nowhere are named in one row.
    void tellNotSent(const QList<quint32> &addresses, qsizetype stopped, bool write);
    // One frame of the map. A good read stores the reply in the address's
    // fields; what the chip holds is recorded (chipRecord(), by the frame
    // layer), and forgotten after a read whose reply does not check. A read-back (readBack), which
    // exists to learn what the chip holds, fails as well when its reply does
    // not check, and then stores nothing; a plain read keeps such a word.
    bool transferOne(quint32 address, bool write, bool readBack = false);
    // The register access's read is such a read-back of a map address: the
    // map takes the chip's word.
    bool readRegister(quint32 address, quint32 &value) override;
    // The word a write of the address sends: the model's, or for an address
    // the chip alone writes the chip's last word (none while not known).
    std::optional<uint> wordToWrite(quint32 address);
    // After a control's write (writeControlFields): each address takes the
    // word the chip holds, its confirmed word or one read back, or the value
    // before the edit (`before`) where neither is known. `sent` holds the
    // word each address's frame sent where the chip may have taken it (none
    // for a write refused or not sent); `judged` the bits of each address's
    // word that the write set, on which a read-back (WriteReadBack) judges
    // it taken or not. The controls
    // are brought in line when anything was read back, or always with
    // showAlways.
    struct Settled
    {
        qsizetype failed = -1;       // the first address whose write was not taken
        bool valueUnknown = false;   // an address's word could not be read back
    };
    Settled settleToChip(const QList<quint32> &addresses, const QList<uint> &before,
                         const QList<std::optional<uint>> &sent, const QList<uint> &judged, bool showAlways,
                         WriteReadBack::Reply reply = WriteReadBack::Reply::Lost);
    static WriteReadBack::Reply replyOf(bool lost);
    // The bits of the address's word that hold the fields given; the whole
    // word when none of them is at the address.
    uint fieldBits(quint32 address, const QList<QPair<QString, uint>> &fields) const;
    // The map changed: an address the user's edit changed (a control's
    // binding, a handler) remembers what the model held before, until the
    // address is written or read or the program sets it.
    void noteMapChange();
    // "BST2_EN, register 0x12": the fields of the address among those
    // given, and the register.
    QString writtenText(quint32 address, const QList<QPair<QString, uint>> &fields) const;
    // With `operation`, the write's point is the chip's act (the program
    // code): a write whose reply was lost or did not check may have acted,
    // so it is told as not known and the access goes on to read the effect.
    bool echo(quint32 address, const QList<QPair<QString, uint>> &fields, const QString &mismatch,
              bool operation = false);
    bool openAccess(bool show);
    bool waitWhileBusy(int retries, bool show);
    bool closeAccess();
    bool failAccess();
    bool cellAccess(const QStringList &indexes, Register *map, const QList<Register *> &cells, bool write);
    static QStringList cellIndexes(const QList<Register *> &cells);
    bool checkCells(const QStringList &indexes, const QList<Register *> &cells, bool write,
                    QList<QPair<uint, Register *>> *targets);
    Register *findCell(const QString &index, const QList<Register *> &cells) const;
    bool readCell(uint cell, Register *target, bool show);
    bool programCell(uint cell, uint value, bool show);

    Register *frameIn = nullptr;
    Register *frameOutWrite = nullptr;
    Register *frameOutRead = nullptr;
    Register *frameCrcExt = nullptr;
    Register *spiMap = nullptr;
    // The map's bits by address, in the map's bit order.
    QList<QList<RegisterBit *>> mapBitsByAddress;
    InternalEepromWindow eepromWindow;
    QList<quint32> saved;
    int copyEntries = 0;
    QList<quint32> controlAddresses;
    bool copyBytesFromDescriptor = false;
    bool crcExtFilled = true;
    struct ReturnDial
    {
        QString objectName;
        quint32 address = 0;
        QString field;
    };
    QList<ReturnDial> returnDials;
    bool restoringWords = false;
    // False while a read stores a word whose reply did not check: the
    // model takes it, but no monitor becomes known from it.
    bool wordChecked = true;
    // The outcome of the last transferOne and the index of the address
    // that stopped the last map list (-1: none failed or none was sent).
    Outcome lastOutcome = Outcome::Taken;
    // Whether the last frame of transferOne went out to the chip (whatever
    // came back).
    bool lastWentOut = false;
    // wordMask by address, worked out once the map and its operation are
    // known.
    mutable std::array<std::optional<quint32>, 65> wordMasks {};
    // Whether the last frame of transferOne came back at all (its outcome
    // may be not known all the same: a reply that does not check).
    bool lastTransferred = true;
    qsizetype failedIndex = -1;
    // The model's word of each address as last seen, and, for an address
    // the user's edit changed and no frame settled yet, its word before.
    QList<uint> modelWords;
    // The addresses the chip alone writes, by address (from the map's
    // report fields, when the map is handed in).
    QList<bool> chipAlone;
    QList<std::optional<uint>> editedFrom;
    // The watched monitor fields: the address, the code last seen in the
    // model, whether known, and the edits that show it (its own, its
    // conversions).
    struct Monitor
    {
        QString field;
        quint32 address = 0;
        uint seen = 0;
        bool known = false;
        QList<std::function<void()>> shows;
    };
    QList<Monitor> monitors;
    Monitor *monitor(const QString &field);
    void watchChipMonitors();
    void markKnown(Monitor &watched);
    // The model holds a new code of the monitor: it becomes known, or, known
    // already, its conversions show the new code.
    void takeMonitorCode(Monitor &watched);
    void forgetMonitor(Monitor &watched);
    void forgetMonitors();
};
