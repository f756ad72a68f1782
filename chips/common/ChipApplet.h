#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QMessageBox>
#include <QSet>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QPointer>

#include "applet/Applet.h"
#include "applet/ChipApplets.h"
#include "applet/FieldVariables.h"
#include "applet/OutputsSent.h"
#include "chips/common/BoardParts.h"
#include "chips/common/ChipAccount.h"
#include "chips/common/ChipRecord.h"
#include "chips/common/ChipTable.h"
#include "chips/common/FigureFields.h"
#include "chips/common/FigureInputs.h"
#include "link/DeviceConfig.h"

class ChipLink;
class QComboBox;
class QLineEdit;
class Register;
class Variable;

// Base of every chip applet, whatever its SPI word size.
//
// What it gives a chip family:
//  - Its own model: every instance builds its registers and variables from
//    the family's description texts (makeRegister / makeVariable); two
//    boards with the same chip never share a model. register_(name) and
//    variable(name) find them again.
//  - Channels: the fields "leSPIChannel" and "leEEPROMChannel" (the board
//    page writes them when it binds a device, setFieldText; the form's line
//    edits once it is built) are followed into spiChannel() and
//    eepromChannel(); a text that is not 0 to 15 leaves the channel unset
//    (channelValid() false), so nothing goes out on an old one. Both
//    channels 0 is how the board page leaves an applet it has not bound:
//    nothing goes out either, and requests answer false. (An applet without
//    channel fields, made outside a form and not by the board page, stays
//    on channel 0.)
//  - A command table: addCommand(name, help, action). run() matches the
//    name exactly and answers the action's real outcome; an unknown name
//    answers false. Help texts go to the help panel; an action reads its
//    argument with commandArgument().
//  - The board descriptor ("ReadConfig": readDeviceConfig) and its labels
//    (showDeviceInfo: lbRelease, lbBoard, lbPhase, lbDevice, lbManufactured,
//    lbUpdate, whichever the form has).
//  - The board-EEPROM copy of the control registers (writeRegistersToEeprom,
//    readRegistersFromEeprom): a complemented block at the descriptor's
//    control-registers address, each register word low byte first, for the
//    registers of eepromRegisters() and the family's bytesPerRegister() (or
//    the descriptor's). A descriptor whose count, byte size or address do
//    not fit is refused. A copy whose first words read erased in both data
//    and complements is read once more before it is judged. Its save asks
//    once when a control started it; automation is logged as confirmed.
//  - The link: every exchange with the chip, the board EEPROM and the
//    board's outputs goes through the ChipLink handed in (setLink); without
//    one they all fail.
//  - Board outputs as rows (OutputChannel): each row is one board output
//    feeding a control input of the chip, with its set-up item, its static
//    level and PWM variables and its indicator; the rows' sync steps set the
//    outputs up and drive them.
//  - Sync as named steps (addSyncStep): the default sync() runs the step of
//    the item's name, or for "*" every step meant for a full sync, in the
//    order they were added, and answers whether all of them worked.
//  - Messages: report() and ask() show a box only for an action the user
//    started from a control; otherwise the text goes to the log at level -1
//    (and ask() answers the automation's default).
//
//  - The window, built on first use: the family builds its form in
//    buildWindow(), which runs once, when the window is first shown or
//    something needs one of its widgets (a family's `ui->`, see WindowForm).
//    Until then the applet works from its model: its channels, the texts
//    and looks of its fields (setFieldText, showText, setFormProperty) and
//    the board's parts are kept and given to the form once it is built
//    (the family's model takes the parts at once, takeBoardParts).
//    A subclass whose constructor builds its form has its window from the
//    start.
//  - Withheld read-outs: the items whose bound fields may show no figure
//    (figureFields(), see FigureFields), entered by the family from its
//    construction on. Every write of an item reaches them, and get()
//    answers a withheld item with no value (the pipe's "err"), window or
//    not.
class ChipApplet : public Applet,
                   public ChipApplets::FormFields,
                   public ChipApplets::ChipAccounts,
                   private FieldVariables::Host
{
    Q_OBJECT

public:
    using Action = std::function<bool()>;

    // Whether a sync step runs for "*" or only for its own name.
    enum class SyncStepRun { InAll, ByNameOnly };

    // One board output feeding a control input of the chip, at the applet's
    // position: its set-up item, the variables of its static level and of its
    // PWM signal, the indicator label, the widgets that apply frequency and
    // duty (enabled only while the PWM is on) and the log lines of its steps.
    struct OutputChannel
    {
        quint8 output = 0;
        QString setupItem;
        QString levelVariable;
        QString pwmVariable;
        QString frequencyVariable;
        QString dutyVariable;
        QString indicator;
        QStringList pwmWidgets;
        QString levelLog;
        QString pwmLog;
        // Turning one of the pair on: ClearItem clears the other's variable
        // (the output turned off first when that was the PWM); ClearBox
        // only unticks the other's check box (levelBox, pwmBox) and leaves
        // its variable as it is, and the new level or duty replaces the old
        // one. Either way the variables drive the row: their steps run
        // before the window is built as after. A ClearBox row's box not
        // bound to its variable stores its tick there (when the model has
        // the variable) and runs the row's step.
        enum class Partner { ClearItem, ClearBox };
        Partner partner = Partner::ClearItem;
        QString levelBox;
        QString pwmBox;
        // The digital pin (setDio) that drives the static level; -1: the
        // output itself at duty 100 or 0.
        int levelPin = -1;
        // Whether set-up turns the output off after its default waveform;
        // false leaves that waveform running (a clock the chip needs).
        bool offAfterSetup = true;
        // The board position whose output this is; -1: the applet's own
        // (its SPI channel). A fixed position is still driven only while
        // the applet has a valid channel.
        int position = -1;
    };

    // How a set-up item with several rows sends its lines: each row's
    // waveform and turn-off in turn, or every waveform first and then the
    // turn-offs.
    enum class OutputSetupOrder { RowByRow, WaveformsFirst };

    explicit ChipApplet(QWidget *parent = nullptr);
    ~ChipApplet() override;

    // The board-output rows (setOutputChannels).
    const QList<OutputChannel> &outputChannels() const { return outputRows; }

    QVariant run(const QString &command, QVariant &argument) override;
    // Command names entered more than once (each later entry replaced the
    // one before): two parts of the applet claiming one name.
    QStringList repeatedCommands() const { return commandRepeats; }
    // Direction 0 runs the sync steps of the name ("*": every step meant for a
    // full sync, in table order) and answers whether all of them worked; an
    // item an output step is clearing, another direction or a name without a
    // step answers true and does nothing.
    bool sync(int direction, const QString &name) override;

    // --- channels ----------------------------------------------------------
    quint8 spiChannel() const { return spiChan; }
    quint8 eepromChannel() const { return eepromChan; }
    // True while either channel edit reads other than 0: the board page bound
    // the applet.
    bool isBound() const
    {
        return !(followsChannels || ChipApplets::isChipApplet(this)) || spiChan != 0 || eepromChan != 0;
    }
    // False while either line edit holds no channel of 0 to 15, or while the
    // applet is not bound.
    bool channelValid() const { return spiOk && eepromOk && isBound(); }

    // True while the link runs in mock-up mode (port "mockup").
    bool mockupLink() const;

    // --- the window ------------------------------------------------------------
    // Builds the form (buildWindow), binds it and gives it what was kept
    // meanwhile; once.
    void ensureWindow() override;
    bool windowBuilt() const override;
    // The fields' texts: the channel edits and labels of the form, kept
    // while the window is not built ("0" for a channel not yet written).
    QString fieldText(const QString &objectName) const override;
    void setFieldText(const QString &objectName, const QString &text) override;
    bool hasField(const QString &objectName) const override;
    // Sets a Qt property ("text", "styleSheet", "enabled") of the form's
    // widget of that name; while the window is not built the latest value
    // of each is kept and set when it is.
    void setFormProperty(const QString &objectName, const char *property, const QVariant &value);

    // --- descriptor ----------------------------------------------------------
    const DeviceConfig &deviceConfig() const { return config; }
    // Reads the descriptor of the board at eepromChannel() into
    // deviceConfig(), valid or not; true when it is valid. A change of the
    // EEPROM channel drops it (not valid) until it is read again, so the
    // board copy never uses the descriptor of another board. The figures
    // that depend on the board's description take it as the named inputs
    // "phases" (the descriptor's phase code) and "board valid" (1 while the
    // descriptor and the parameter block last read are both valid), told
    // after every read of either.
    bool readDeviceConfig();
    // Shows deviceConfig() in the form's info labels.
    virtual void showDeviceInfo();

    // --- device parameters ----------------------------------------------------
    // Reads the board's parameter block in the source's layout (descriptor
    // from the last readDeviceConfig) and hands the parts on
    // (presentBoardParts).
    // When the descriptor or the block is not valid, the source's defaults
    // are shown instead (none: the panel stays as it was) and its problem
    // text is reported (none: nothing). The descriptor's labels follow a
    // read of the block. True when the block's parts were taken.
    bool readBoardParts(const BoardPartsSource &source);
    // Whether the last read of the block took its parts.
    bool boardPartsValid() const { return partsValid; }

    // --- board-EEPROM copy of the control registers ------------------------
    // Writes the words of eepromRegisters() as one complemented block, each
    // with its operation fields idle (see OperationField); false (reported)
    // when the descriptor is not valid or does not fit, or a write failed.
    virtual bool writeRegistersToEeprom();
    // Reads the block back and, only when every word checks against its
    // complement and fits its register, loads the words into the registers
    // (model only), their operation fields idle whatever the block holds.
    // False, with the model unchanged, otherwise.
    virtual bool readRegistersFromEeprom();

    // An operation of the chip: a field whose code makes the chip act on
    // its one-time or non-volatile memory (an OTP zap, an internal-EEPROM
    // command), by the name of its register in the model and its reference
    // ("[1:0]", "[EEPROM_CTRL]"), with its idle ("no operation") code.
    // Declared once per family (setOperationField), it decides on every
    // road that sends or brings back such a code:
    //  - a copy of the registers (the board EEPROM, the state, a register
    //    file) stores and gives back the idle code, so a stored value never
    //    starts an operation;
    //  - a code in `states` is one the chip keeps as its state (an
    //    internal EEPROM opened, a write prepared): it stays in the model
    //    as the chip holds it. Any other code but the idle one may act:
    //    once a word carrying it went out, whatever its reply told, the
    //    model holds the idle code again, so no later write repeats it
    //    unasked. A read that brings back a code declared `acting` (one the
    //    chip acts on and may clear: a zap, a refresh, a cell's programming
    //    or loading) stores the idle code; the chip's other codes show as
    //    it holds them;
    //  - an acting code in `programming` (a zap, the programming of a cell)
    //    has an outcome no reply can tell: its `effect` reads what the chip
    //    did (a fail flag, the memory read back), tells it and answers it,
    //    and that answer is the write's (done only where the effect says
    //    so). Without an effect reader it is not known, and a row says so;
    //  - the record and the accounts leave its bits out: what the program
    //    does with them is no value a user gave, and the chip may clear
    //    them.
    struct OperationField
    {
        QString registerName;
        QString field;
        uint idle = 0;
        QList<uint> states;
        QList<uint> acting;
        QList<uint> programming;
        // Reads and tells the effect of a programming code that went out.
        std::function<WriteOutcome(uint code)> effect;
        // What a code asks of the chip ("program an internal EEPROM cell"),
        // for the row operationSent tells of every code but the idle one;
        // none: the family tells its codes itself, or not at all.
        std::function<QString(uint code)> describe;

        // Whether a code sent goes back to idle, and a code read.
        bool idledOnceSent(uint code) const { return code != idle && !states.contains(code); }
        bool acts(uint code) const { return code != idle && acting.contains(code); }
    };
    // The operations the family declared (setOperationField).
    const QList<OperationField> &operations() const { return operationFields; }
    // Puts the operation fields of the register (by its name) to their idle
    // codes.
    void idleStoredOperations(const QString &name, Register &reg) const override;
    // A word of a register (or of a view over some of its bits, `shape`)
    // with its operation fields idle.
    quint32 storedWord(const QString &name, const Register &shape, quint32 word) const;
    // Whether the field (its name, without brackets) of the register is a
    // declared operation field.
    bool isOperationField(const QString &registerName, const QString &field) const;
    // The bits of the register's word that hold its operation fields.
    quint32 operationBits(const Register &reg) const;
    // Whether a word of the register carries a code other than the idle one
    // in one of its operation fields.
    bool carriesOperation(const Register &reg, quint32 word) const;
    // The one road of every word layer once a word of a register went out
    // (`frame`: what its reply and read-back told, see WriteOutcome):
    // `codeOf` gives the code the word carried in each declared operation
    // field of the register (none: the field is not in the word). An
    // acting code goes back to idle in the model (putOperationIdle), a
    // programming code's outcome is read from its effect and replaces the
    // write's own, and any other acting code is told in a row with the
    // write's outcome. Answers the write's outcome after its operations.
    WriteOutcome operationSent(const QString &registerName,
                               const std::function<std::optional<uint>(const OperationField &)> &codeOf,
                               WriteOutcome frame);
    // The same for a model register whose word `word` went out.
    WriteOutcome registerSent(const Register *reg, quint32 word, WriteOutcome frame);
    // A read brought the register's word into the model: an acting code in
    // it goes back to idle (putOperationIdle), sending nothing.
    void operationsRead(const Register &reg);
    // The bits of the register's word that a write of it sets, on which a
    // read-back judges whether the chip took it: all but its report fields
    // (FigureFields::deviceFilledFields) and its operation fields, which the chip may clear
    // once it acted.
    quint32 settingBits(const Register &reg) const;
    // Pure block codec (used by the two above, public for the tests): words
    // to bytes, low byte first, bytesPerWord bytes each; and back.
    static QByteArray encodeWords(const QList<quint32> &words, int bytesPerWord);
    static QList<quint32> decodeWords(const QByteArray &bytes, int bytesPerWord);
    // True when a copy of count words of bytesPerWord bytes fits at address
    // (clear of the descriptor, the parameter block of parameterBlockSize
    // bytes at parameterAddress, and the complement area).
    static bool copyPlacementValid(int address, int count, int bytesPerWord, int parameterAddress,
                                   int parameterBlockSize);

    // --- model -----------------------------------------------------------------
    Register *register_(const QString &name) const;
    Variable *variable(const QString &name) const;

    // The road to the chip, its board EEPROM and the board's outputs; set
    // once by whoever makes the applet (the board page, a test). An output
    // or pin the link sets for the applet's position, or for a fixed
    // position of one of its output rows, is told as the applet's
    // (signal_outputSent). An exchange the link tells went around the
    // applets on its SPI channel (a raw SPI tool's) makes the record of the
    // chip not known.
    virtual void setLink(ChipLink *link);
    ChipLink *link() const;

    // --- the form, for the applet's page components ------------------------
    // Shows the text in the form's line edit of that name, if it has one.
    void showText(const QString &objectName, const QString &text);
    // The number a field of the form holds: a register line edit's value in
    // the base it shows (DEC, HEX or BIN), a plain line edit's text as a
    // decimal number; NaN when it holds no number, so that nothing is worked
    // out from it.
    static double fieldValue(const QLineEdit *edit);
    // Brings a box in line with the model without raising its change
    // signals: showing a field is no choice of the user's, so the box's
    // handler, which stores and writes the field, does not run.
    static void showChoice(QComboBox *box, int index);

    // The variable bound under the item name (nullptr for none).
    Variable *itemVariable(const QString &name);

    // The items of the applet whose read-outs may show no figure: the family
    // and its page components enter them and say when one has none.
    FigureFields &figureFields() { return figures; }
    const FigureFields &figureFields() const { return figures; }

    // Runs the follower after every write the item (a register or variable
    // name) takes, whatever its road (a set, a read from the chip, the pipe,
    // a control's edit, a restored state, a register file, a copy), after a
    // register command wrote the register to the chip (runFollowers), and
    // when a restored state withholds the item; window or not, active or
    // suspended, with itemLock() held. It is the one road of what follows an
    // item in the model: a figure worked out from it, a control that shows
    // its fields. A follower sends nothing to the board (that is a sync
    // step's, and a suspended applet runs none). A follower entered again
    // under its name replaces the one before; an item's followers run in
    // the order of their names.
    void followItem(const QString &key, const QString &name, std::function<void()> follower);
    // Runs the item's followers, as a write of it does: for a command that
    // wrote the register's word to the chip, after which what shows the
    // register follows the word sent, and the figures that Write sets are
    // worked out again (FigureInputs::registerSent).
    void runFollowers(const QString &key);
    // Runs what follows a write the item took: its followers, then the
    // figures worked out from it (FigureInputs::itemWritten). For a write
    // that no set of the applet made (a variable brought in line with its
    // field), as every write the applet takes runs it.
    void followWrite(const QString &key);

    // What each figure is worked out from (see FigureInputs): the family
    // and its page components declare their figures there from their
    // construction; every write of an item tells it, after the item's
    // followers ran, and a figure is worked out again only when one of its
    // inputs changed.
    FigureInputs &figureInputs() { return inputs; }
    const FigureInputs &figureInputs() const { return inputs; }

    // Restores the state (Applet::restoreState); a figure a line of it gave
    // stands against what the followers work out (keepsGivenFigure). A
    // variable that stands for a register field answers the field's line
    // where the state holds both (fieldVariables()). Into a connected
    // window (active), the load tells in one log line "<title> load: ..."
    // what it sent and what it left in the model alone (ChipAccount),
    // unless it is a part of a road whose account is under way.
    bool restoreState(const QByteArray &state) override;

    // The variables that stand for a register field, each following its
    // field (see FieldVariables): those of the family's table (makeModel)
    // and those a family declares (standFor).
    const FieldVariables &fieldVariables() const { return fieldVars; }

    // --- figures worked out from other items --------------------------------
    // Whether a figure that a follower works out from other items (a peak
    // current from its threshold and range codes, an average from its
    // current code, a mode from its field) keeps what the item holds now:
    // while a state is being restored whose lines gave the item (a value
    // or "-") so far, and while the window is being built. So a restored
    // state shows the figures it holds in whatever order its lines come,
    // and building a window writes nothing to the model. Every follower
    // that works out a figure a state also holds asks here, through
    // followFigure where it can.
    bool keepsGivenFigure(const QString &item) const;
    // Gives the item (a variable) the figure a follower worked out; none,
    // or a value the variable refuses, withholds it (figureFields(), where
    // it is entered). Nothing changes while keepsGivenFigure(item). Answers
    // the figure the item holds afterwards, none while it is withheld: what
    // the follower works out further follows the figure kept.
    std::optional<double> followFigure(const QString &item, std::optional<double> figure);

protected:
    // A withheld item (figureFields()) has no value to answer.
    bool withholds(const QString &key) const override;
    // Nor has a withheld report field (figureFields()).
    QStringList withheldFields(const QString &key) const override;
    // A field of figureFields() shows its "-" or its figure.
    bool showInControl(const QString &key, CustomControls::UniversalControl *control) override;
    // A figure of figureFields() is told as its field shows it, window or
    // not.
    QString figureText(const QString &key) const override;
    // Tells figureFields() of the write, then runs the item's followers
    // (followItem) for a write it took; a family that hears of writes too
    // calls this first.
    void itemWritten(const QString &key, bool taken) override;
    // The worst outcome of the writes the record's journal took meanwhile.
    WriteOutcome deviceOutcome(const std::function<void()> &commit, QStringList *notTaken = nullptr) override;
    // An item a restored state holds as withheld is withheld again
    // (figureFields()) and its followers run, active or not, so that what
    // the family works out from it (followItem) is withheld with it; nothing
    // goes to the board. A value the state holds shows, as any write does,
    // and is noted for keepsGivenFigure.
    void itemRestored(const QString &name, bool withheld) override;
    // What the model holds is compared with the record of what the chip
    // holds (ChipAccount): a resume forgets the record first (the chip may
    // have lost power, or another board sit in its place), so its writes
    // are told over words not known, and tells in one line what it did.
    void itemChanged(const QString &key, bool outside) override;
    void outsideChangeStarting() override;
    void resumeStarting() override;
    void resumeFinished() override;

    // While one lives, what the applet changes in its model is its own (a
    // procedure's settings, the idling of an operation code once sent):
    // never a value a user gave, whether a user's press or a pipe request
    // started it (itemChanged). Nests. GUI thread.
    class OwnChanges
    {
    public:
        explicit OwnChanges(ChipApplet &applet)
            : owner(applet)
        {
            ++owner.ownChanges;
        }
        ~OwnChanges() { --owner.ownChanges; }
        OwnChanges(const OwnChanges &) = delete;
        OwnChanges &operator=(const OwnChanges &) = delete;

    private:
        ChipApplet &owner;
    };

    // The accounts start comparing the record with the model the words
    // give, from now on (once the model's addresses are known); none ends
    // them (a word layer's destruction, before its words go).
    void keepAccount(const ChipWords *words);

    Register *makeRegister(const QString &description, const QString &name);
    Variable *makeVariable(const QString &description);
    // Makes the table's registers, then its variables, in table order, and
    // declares the variables that stand for a field (standFor).
    void makeModel(const ChipTable &table);
    // Declares what the chip alone fills: by its name a register (its
    // status, flag, monitor and trimming registers and the registers a
    // reply word is spread over), or "REG[FIELD]" a field of a register
    // that holds settings as well (a flag or state in a map of settings).
    // Each holds what the chip last reported: it shows "-" and answers no
    // value (the pipe's "err") until a reply or a read of it stores the
    // chip's word, and a saved state holds "-" for it until then (a field
    // as a withheld field of its register). Nothing from outside puts a
    // value into it: a pipe set and a control's edit are refused, a
    // restored state's line, a register file's line and a copy are passed
    // over, and a register's word from outside keeps the field (a register
    // is read-only as a whole; its report fields are those the figure
    // fields, the applet's ItemRules, name). No Write command sends a
    // register; a Write of a field's address sends the chip's last word
    // (Map32Applet). A name of no register or
    // field is skipped. The table's reports (makeModel) are declared here.
    void reportedByChip(const QStringList &names);
    // A read brought the chip's word of the register's fields (known), or
    // a word that may not be the chip's (not known): those of them that
    // are reports of the chip's show it, or "-".
    void reportReceived(const QString &key, const QStringList &fields, bool known);
    // Declares variables that stand for register fields (FieldVariables).
    void standFor(const QList<ChipTable::FieldVariable> &pairs) { fieldVars.declare(pairs); }

    // Enters a command with its help text into the table and the help panel.
    void addCommand(const QString &name, const QString &help, Action action);
    bool hasCommand(const QString &name) const { return commands.contains(name); }
    bool hasSyncStep(const QString &name) const;
    // Enters a sync step: run for its name, and for "*" when run is InAll.
    // Steps of one name run in the order they were added.
    void addSyncStep(const QString &name, Action action, SyncStepRun run = SyncStepRun::InAll);
    // Runs the steps of the name as sync(0, name) does.
    bool runSyncSteps(const QString &name);

    // --- board outputs ------------------------------------------------------
    // Sets the rows and enters their sync steps: each set-up item once (also
    // for "*"), the level and the PWM variable (their own names only). A row
    // may leave out its level variable (a PWM-only output), or both
    // variables (an output that is only set up). A set-up item that has a
    // step already gets none here: a family that places it among its own
    // steps enters it first (as setUpOutputs of its name).
    void setOutputChannels(const QList<OutputChannel> &channels,
                           OutputSetupOrder order = OutputSetupOrder::RowByRow);
    // Disables the frequency and duty widgets of every row whose PWM is not
    // running (pwmRunning): they stay so until it is. A row whose PWM runs
    // keeps them enabled, and a clock its family drives keeps the form's.
    // Called once the form's controls are bound.
    void disablePwmWidgets();
    // The board output a row drives; by default its output field.
    virtual quint8 boardOutput(const OutputChannel &channel) const { return channel.output; }
    // The board position of a row's output: its fixed one, else the applet's.
    quint8 boardPosition(const OutputChannel &channel) const
    {
        return channel.position >= 0 ? quint8(channel.position) : spiChannel();
    }
    // The row's output at its position (see setOutputSignal).
    bool setRowSignal(const OutputChannel &channel, quint8 duty, quint32 frequency);
    // A booster clock row turned on (duty 50 at the frequency the output
    // holds) or off: its frequency widgets are enabled with it and its
    // indicator shows it. Answers whether the board line was answered.
    bool driveClockRow(const OutputChannel &channel, bool on);
    // For "*" or a channel's set-up item: the output gets its default
    // waveform and, unless the row says otherwise, is turned off (duty 0,
    // frequency 0), in the order of setOutputChannels. Answers whether every
    // board line went out and was answered (true when nothing was due).
    bool setUpOutputs(const QString &name);
    // The set-up item of a board whose booster clock runs through pin 8:
    // "Setup PWM", the pin made an output, then the item's rows set up as
    // setUpOutputs does. True when every line was answered.
    bool setUpOutputsAfterSyncPin(const QString &name);
    // A channel's level or PWM variable: moves the output to off, static
    // high (the output at duty 100, or the row's pin at 1) or PWM and shows
    // it on the indicator. Turning one on clears its
    // partner without running the partner's own step, so the item just
    // turned on wins. Answers whether every board line went out and was
    // answered; true for any other name (nothing to do).
    bool driveOutput(const QString &name);
    // True while a step clears this variable: its sync must do nothing.
    bool isBeingCleared(const QString &name) const { return !clearing.isEmpty() && name == clearing; }
    // The output of a channel at the applet's position; nothing is sent, and
    // false answered, while the applet has no valid channel.
    bool setOutputSignal(quint8 output, quint8 duty, quint32 frequency);
    // A row's frequency (duty left as it is) or duty (frequency left as it
    // is) from the row's variable, as its "set" command sends it; false,
    // with nothing sent, without a valid channel or such a row.
    bool sendOutputSetting(int row, bool frequency);
    // For each row n (from 1): the commands "setFREQn" and "setDUTYn" that
    // send the row's frequency or duty (sendOutputSetting), with the help
    // texts "Set frequency for <input>n" and "Set duty for <input>n".
    void addOutputSettingCommands(const QString &input);

    // The argument of the command that is running, as text ("" for none).
    QString commandArgument() const { return argumentText; }
    // The same split at ";" (an address list).
    QStringList commandArguments() const { return argumentText.split(u';'); }
    // The request being served, for log lines: "run NAME" of the outermost
    // command that is running, else "set NAME" of the item whose change is
    // being synced; "" for none.
    QString requestText() const { return servedRequest; }

    // The family's form: ui->setupUi(this), the page components built over
    // it, connects to its widgets and their set-up. Runs once (ensureWindow),
    // followed by the channel edits' attaching and the binding of the
    // form's controls. Nothing else of the applet may need a widget.
    virtual void buildWindow() {}

    // Finds the channel line edits on the form and follows them (once each;
    // ensureWindow does it after buildWindow).
    void attachChannelEdits();
    // Called after a channel edit changed (the members are up to date).
    virtual void channelsChanged() {}

    // Enters the field of a register that holds an operation code (see
    // OperationField); a later entry for the same register replaces it.
    void setOperationField(const OperationField &field);
    // Puts the operation field to its idle code in the model, sending
    // nothing and counting as no value a user gave; by default a set of
    // the field. A layer whose register is a map of many addresses puts
    // its own way.
    virtual void putOperationIdle(const OperationField &field);

    // The family's part of the EEPROM copy: the registers it may hold (their
    // count is the most a descriptor may ask for) and the bytes of each, or
    // 0 when the descriptor's byte count (1 to 4) is taken.
    virtual QList<Register *> eepromRegisters() const = 0;
    virtual int bytesPerRegister() const = 0;
    bool byteCountFits(int byteCount) const;
    // Size of the device-parameter block (data bytes), kept clear of.
    virtual int parameterBlockSize() const = 0;

    // A message of an action: a box for a control's action, else a log line
    // (level 0 for information, -1 otherwise).
    void report(QMessageBox::Icon icon, const QString &title, const QString &text);
    // The yes/no question before an irreversible write of an action (an OTP
    // zap): asked only for a control's action, with No as its default button
    // and Escape answering No; automation gets automationAnswer without a box.
    bool ask(const QString &title, const QString &text, bool automationAnswer);
    // True when the descriptor is valid and leaves room for its copy of at
    // most available words of bytesPerRegister() bytes (see
    // copyPlacementValid); otherwise the problem is reported and nothing
    // moves.
    bool copyFits(int available);
    // Reads the copy of count words (length bytes) at the descriptor's
    // control-registers address: data and complements, no length byte.
    // False when a read failed or a word does not check.
    bool readCopy(int length, bool rereadErased, QByteArray *bytes);
    // Writes the bytes as the copy's complemented block, once confirmed (a
    // control's action asks, automation is logged as taken as confirmed);
    // reported on failure.
    bool writeCopy(const QByteArray &bytes);
    // True when every word fits the descriptor's byte count; otherwise the
    // first that does not is reported under its label ("REG03L552",
    // "Address 5") and nothing may be saved: a copy never wraps a value.
    bool copyWordsFit(const QList<quint32> &words, const QStringList &labels);
    // True when every word of a loaded copy fits the bits of the register it
    // goes to (widths in bits); otherwise the first that does not is
    // reported under its label and nothing may be loaded: a load never cuts
    // a value to its low bits.
    bool copyWordsLoadable(const QList<quint32> &words, const QList<int> &widths, const QStringList &labels);

public:
    // What the chip was last seen to hold; the word layers keep it.
    ChipRecord &chipRecord() { return heldWords; }
    // The accounts of a road (an Import): see ChipAccount.
    void accountStarting() override;
    ChipApplets::ChipChanges accountFinished() override;

protected:
    // Takes the parts of the board's parameter block (or the defaults) into
    // the family's model: at once, whether the window is built or not.
    virtual void takeBoardParts(const BoardParts &) {}
    // Shows the parts in the window.
    virtual void showBoardParts(const BoardParts &) {}
    // takeBoardParts, then showBoardParts now or once the window is built.
    void presentBoardParts(const BoardParts &parts);

    DeviceConfig config;

private:
    // Whether an output set for the board position feeds this applet's
    // chip: the applet's own position, or a row's fixed one.
    bool drivesPosition(int position) const;
    // Watches the applet's SPI channel on the link (ChipLink::watchAround):
    // a raw exchange there makes the record not known.
    void watchChannel();

    // The field variables' view of the applet: an item or the family's
    // own register or variable by name; a field's set as set() takes it; a
    // variable brought in line shows and runs what follows it
    // (followWrite).
    Register *fieldRegister(const QString &name) override;
    Variable *fieldVariable(const QString &name) override;
    bool setFieldCode(const QString &field, uint code) override { return set(field, code); }
    void variableFollowed(const QString &variable) override;

    struct SyncStep
    {
        QString name;
        Action action;
        SyncStepRun run;
    };

    void takeChannel(const QString &text, quint8 *channel, bool *ok);
    // The board's description as the figures take it (readDeviceConfig).
    void tellBoard();
    // The item's followers (followItem), with itemLock() held.
    void runItemFollowers(const QString &key);
    // Connects the check boxes of the rows driven by their boxes.
    void connectOutputBoxes();
    QVariant takeKeptProperty(const QString &objectName, const QByteArray &property);
    void clearQuietly(Variable &variable);
    // Sets the variable without running its own step.
    void setQuietly(Variable &variable, int value);
    bool setOutputLevel(const OutputChannel &channel, bool high);
    void showIndicator(const OutputChannel &channel, const char *image);
    bool driveBoxes(const OutputChannel &channel, bool levelStep, bool on);
    bool sendSetting(const OutputChannel &channel, bool frequency);
    void enablePwmWidgets(const OutputChannel &channel, bool on);
    // Whether a row's PWM runs, by its PWM variable; a row without one (a
    // LEDCTRL row driven by its boxes, a row of settings) does not, and a
    // clock that its family's own step drives (set up, with no level
    // partner and no variables) is not known here.
    std::optional<bool> pwmRunning(const OutputChannel &channel);

    std::vector<std::unique_ptr<Register>> registers;
    std::vector<std::unique_ptr<Variable>> variables;
    FigureFields figures { *this };
    FieldVariables fieldVars { *this, *this };
    // What figureInputs() looks up of the model: an input that is an item.
    FigureInputs::ItemValue figureItem(const QString &input) const;
    FigureInputs inputs { [this](const QString &input) { return figureItem(input); } };
    QHash<QString, QMap<QString, std::function<void()>>> itemFollowers;
    // The items a state being restored gave so far; none outside a restore.
    std::optional<QSet<QString>> restoring;
    ChipRecord heldWords;
    std::unique_ptr<ChipAccount> account;
    // The model's words the record and the account are kept over.
    const ChipWords *keptWords = nullptr;
    // The record keeps the bits of each address the model holds, but its
    // operation fields.
    void maskRecord();
    // From the start of the window's build until its form shows the model.
    bool buildingWindow = false;
    QMap<QString, Action> commands;
    QStringList commandRepeats;
    std::vector<SyncStep> syncSteps;
    QList<OutputChannel> outputRows;
    QList<OperationField> operationFields;
    // operationBits by register name, worked out once.
    mutable QHash<QString, quint32> operationBitsOf;
    OutputSetupOrder outputSetupOrder = OutputSetupOrder::RowByRow;
    QString clearing;
    QString argumentText;
    QString servedRequest;
    QPointer<ChipLink> chipLink;
    QMetaObject::Connection outputsTold;
    // The board outputs a resume under way set, named in its account.
    std::optional<OutputsSent> resumeOutputs;
    // The OwnChanges open.
    int ownChanges = 0;
    quint8 spiChan = 0;
    quint8 eepromChan = 0;
    bool spiOk = true;
    bool eepromOk = true;
    bool partsValid = false;
    // The descriptor was dropped by a change of the EEPROM channel and not
    // read since.
    bool descriptorDropped = false;
    // The channels follow the channel fields (found on the form or
    // written); a chip applet the board page made always follows them.
    bool followsChannels = false;
    QPointer<QLineEdit> spiEdit;
    QPointer<QLineEdit> eepromEdit;

    enum class FormState { NotBuilt, Building, Built };
    FormState formState = FormState::NotBuilt;
    // What the form is to show once built, in the order it was set.
    struct KeptProperty
    {
        QString objectName;
        QByteArray property;
        QVariant value;
    };
    QList<KeptProperty> keptProperties;
    std::optional<BoardParts> keptParts;
};

// A family's generated form (Ui::SpiXxx), reached as `ui->`: the first use
// builds the applet's window, so a widget is always there when used.
template <class Form>
class WindowForm
{
public:
    explicit WindowForm(ChipApplet *applet)
        : owner(applet)
    {
    }
    ~WindowForm() { delete form; }
    WindowForm(const WindowForm &) = delete;
    WindowForm &operator=(const WindowForm &) = delete;

    Form *operator->()
    {
        if (!form)
            form = new Form;
        owner->ensureWindow();
        return form;
    }
    Form &operator*() { return *operator->(); }

private:
    ChipApplet *owner;
    Form *form = nullptr;
};
