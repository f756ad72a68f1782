#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QPointer>
#include <QRecursiveMutex>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <map>

#include "applet/ParameterEntry.h"
#include "applet/RegisterConfigFile.h"
#include "applet/WriteOutcome.h"

class QAction;
class QDockWidget;
class QMdiSubWindow;
class QMimeData;
class QThread;
class Register;
class Variable;

namespace CustomControls {
class UniversalControl;
}

// Base of every applet: a widget shown in an MDI sub-window (window mode 0)
// or a dock widget (mode 1), with a checkable menu action, a parameter table
// of the registers and variables it exposes, the custom controls on its form
// bound to them by name, and the uniform set/get/run/sync interface through
// which controls, the help panel and the named pipe drive it.
//
// One edit: a bound control emits its activation signal -> slot_ControlTriggered
// writes the control's value into the item, refreshes every control bound to
// the name, writes the item to the board when the change calls for it and
// emits signal_RegisterChanged(), all as the user's action (ControlScope).
// Model write/read requests (signal_updateSet/Get of the items) reach sync()
// only while the applet is active.
//
// One change, one sync: a change of an item from set(), setFromOutside(), a
// control's edit or a restored text state reaches sync(0, item) once, after
// the value is in and the controls show it. The item's own write request,
// raised while the value goes in, is taken by the change and not served on
// its own. A set or an edit syncs whatever the item's update mode (the
// subclass's sync decides what an inactive applet does; the pipe refuses
// requests for inactive applets where they enter); a restored state syncs
// only while the applet is active. Requests the model raises on its own (the
// applet's code writing an item directly) are served as they come, once each,
// while the applet is active.
//
// Input that does not parse is refused: a value control showing NaN, a set()
// value that is not a number and a text-state line that is not a number
// write nothing to the model or the board.
//
// Values from outside the applet's own code (setFromOutside() for the pipe,
// scripts and the help panel, control edits, restored state) are refused as
// well when they do not fit their item: a register word wider than the bits
// its reference selects, or negative; a number outside a variable's limits
// or for a read-only variable; a reference that names nothing of the item.
// A refused value writes nothing and asks for no board write. Controls with
// a range of their own (spin boxes, dials, sliders) have their values
// clamped to the item instead. The applet's own set() calls keep the low
// bits of a computed word, as the register model does.
class Applet : public QWidget
{
    Q_OBJECT

public:
    enum WindowMode { SubWindow = 0, DockWidget = 1 };

    // Builds (or refreshes) the F1 help panel of an applet: called with the
    // panel made before (null the first time); returns the panel to show.
    using HelpPanelProvider = std::function<QWidget *(Applet *applet, QWidget *existing)>;

    explicit Applet(QWidget *parent = nullptr);
    ~Applet() override;

    // --- virtual interface, in this order ---------------------------------
    // Writes an item ("REG01L552[8:0]", "FREQ1L574"); true when the model took
    // the value. The tag changes nothing.
    virtual bool set(const QString &name, const QVariant &value, int tag = 0);
    // Reads an item from the board, then returns the model's value; invalid,
    // with nothing read, for a name or reference that names nothing, and
    // invalid too for an item whose value the applet withholds after that
    // read (withholds()).
    virtual QVariant get(const QString &name, int tag = 0);
    // Why the name or reference names nothing of the applet's items ("no
    // item of that name", "no bit, range or field of the item of that
    // name"); empty where it names an item, and where the applet has no
    // items entered yet (it cannot tell). Reads nothing.
    QString namesNothing(const QString &name);
    // Runs a named command; subclasses enter their commands into functionHelp.
    virtual QVariant run(const QString &command, QVariant &argument) = 0;
    // Direction 0 writes the item (every item for "*") to the board, 1 reads
    // it; false reports a failed transfer. The base does nothing.
    virtual bool sync(int direction, const QString &name);
    virtual void closeApplet();     // on suspend
    virtual void refresh();         // on resume
    virtual void emptyHook(const QVariant &argument);
    // Text state, one "name:value\n" line per parameter in name order:
    // a register "0b" and its bits, bit 0 first; a variable its value with 6 decimals; a text
    // variable "s" and its percent-encoded text. The state holds what the
    // window shows: an item the applet withholds (withholds()) is stored as
    // "name:-", with no value, and each field of an item that
    // withheldFields() names follows the item's line as "name[field]:-".
    // restoreState reads "0x", "0b" or decimal for registers, skips lines
    // that do not parse or do not fit, each told in the log with what its
    // item keeps, passes over the lines of what only the device fills (a
    // register read-only as a whole, a report field; a value or "-"), told
    // in one log line, applies each other line as a change
    // of its item (written to the board while the applet is active, see
    // above), then hands each line of "-" to itemRestored() with nothing
    // written, and refreshes every control. The state is judged whole: a
    // running figure whose stage does not run once every line is in takes
    // no value from it, whatever the order of its lines (StateRestore). A
    // state saved before items were stored as withheld holds a value for
    // every item: each is taken.
    virtual QByteArray saveState();
    virtual bool restoreState(const QByteArray &state);
    // Takes one line of a register file (RegisterConfigFile) into the
    // register item of its name, as a restored state takes its register
    // lines, whole or not at all: the line must hold the register's whole
    // word, one "0" or "1" per bit (StateRestore::bitsMisfit, Whole). A line it does not
    // take changes nothing and is told in the log, one "Error LOAD" row
    // naming the file (`file`), the line's item and the reason: a line that
    // is not name "::" bits, a name of no register item, bits that are not
    // the register's word. A register the chip alone fills (read-only as a
    // whole: a status, flag, monitor or reply register) holds nothing a file
    // could give: its line is passed over, untold here; the fields only the
    // device fills (ItemRules) of a register taken keep what they hold.
    // A line taken puts the operation fields to their idle codes (a file
    // never starts an operation of the chip): TakenIdled where that changed
    // the file's word, for the caller to tell. The write is told as any
    // write of the item is (itemWritten: what follows the register
    // follows), the item's controls are refreshed, and nothing goes to the
    // board.
    enum class FileLine { Taken, TakenIdled, PassedOver, Refused };
    FileLine loadRegisterLine(const RegisterConfigFile::Line &line, const QString &file);
    // What a stored copy of a register (the state, a register file) holds
    // and gives back: a chip applet puts the fields whose code would start
    // an irreversible operation of the chip to their idle codes. Nothing by
    // default.
    virtual void idleStoredOperations(const QString &name, Register &reg) const
    {
        Q_UNUSED(name);
        Q_UNUSED(reg);
    }
    // Whether one of the applet's commands writes the register to the
    // device as the model holds it: by default its own "Write" command
    // ("Write" and the register's name), as a chip's register table makes
    // them. A status register that no command writes answers false.
    virtual bool writtenByCommand(const QString &registerName) const
    {
        return functionHelp.contains(QStringLiteral("Write") + registerName);
    }
    // Registers the items (addRegister/addVariable); false stops start-up.
    virtual bool init();

    // set() of a value from outside (the pipe, a script, the help panel): a
    // value that does not fit its item is refused, and so is a value with a
    // fraction (1.5, not 2.0) for a register reference or an integer
    // variable, as their edits refuse it; nothing is written then and
    // nothing goes to the board. What only the device fills (a register
    // read-only as a whole, a report field) takes no value from outside:
    // refused, with the reason in why when given (empty for the other
    // refusals).
    bool setFromOutside(const QString &name, const QVariant &value, QString *why = nullptr);
    // What the applet asks of the one who knows which of its items take no
    // value from outside. The fields of a register item that only the
    // device fills, where the register holds settings as well (a chip's
    // flags and states in its map of settings): a set or a control's edit
    // of one is refused, a word of the register from outside (a set, a
    // restored state's line, a register file's line) keeps them, and a
    // restored state's line of one is passed over. A register read-only as
    // a whole is the device's report in all its bits. An applet asks no one
    // until one is given (setItemRules): none of its items is refused then.
    class ItemRules
    {
    public:
        // The register item's fields that only the device fills, by field
        // name; none for a name of no such register (and by default).
        virtual QStringList deviceFilledFields(const QString &key) const;
        // Why the variable takes no value from outside now (a figure of a
        // channel that does not run: switched off, or not on the board), in
        // a user's words; empty while it takes one (and by default). A set
        // or a control's edit of it is refused with that reason, and so is a
        // restored state's line of it once the state's other lines are in;
        // a figure a state's line gave is dropped with it where the stage
        // does not run once the state's lines are all in.
        virtual QString whyNoValue(const QString &key) const;

    protected:
        ~ItemRules() = default;
    };
    // The register item's fields only the device fills (ItemRules).
    QStringList deviceFilled(const QString &key) const;
    // Whether a report field ("REG[FIELD]") also takes a code the user types
    // into its own control (a monitor's code, which the window converts):
    // that edit is taken as any field's; every other road from outside is
    // still refused. None by default.
    virtual bool takesTypedCode(const QString &ref) const;
    // Whether the name names an item whose value the applet withholds now
    // (withholds()): get() answers it with no value, as its read-out shows
    // "-", though the request was good. False for a name or reference that
    // names nothing.
    bool withholdsItem(const QString &name);

    // --- window container and menu action ---------------------------------
    QWidget *createContainer(int mode, QWidget *parent);
    // A sub-window made when the window is first shown (showWindow, the menu
    // entry, ensureContainer): until then the applet has its menu action
    // and no container. place() takes the new sub-window into the main
    // window.
    void deferSubWindow(std::function<void(QMdiSubWindow *)> place);
    // The container, made now if it was deferred.
    QWidget *ensureContainer();
    // The container, or nullptr while there is none (not yet made).
    QWidget *container() const;
    // The container's geometry; for a sub-window not made yet, the one it
    // will be made with.
    QRect windowPlace() const;
    int windowMode() const { return mode; }
    QAction *action();
    // Builds the applet's form now when the applet builds it on first use
    // (see windowBuilt); showing the window calls it first. Does nothing
    // for an applet whose form exists from its constructor.
    virtual void ensureWindow() {}
    // False while the form waits to be built on first use: until then the
    // applet works from its model alone and has no controls to bind.
    virtual bool windowBuilt() const { return true; }
    void showWindow();
    void hideWindow();
    void setName(const QString &name);
    QWidget *widget() { return this; }
    void releaseAction();

    // Start-up numbering of sub-window applets: key code 48 + number and the
    // title prefix "(Ctrl+number) ".
    void assignShortcut(int number);
    // Titles the window with text behind its "(Ctrl+n) " key, once it has one.
    void setKeyedTitle(const QString &text);
    int shortcut() const { return shortcutKey; }

    // While it lives, the applet's interactive flag is as the scope sets
    // it; the flag it had comes back when the scope ends.
    //
    // The innermost scope alive in a thread says who started the action that
    // runs there now, also while that action goes on in other applets (a
    // tool command run by the matrix applet's button): a user's click on
    // that applet, or automation. Scopes nest strictly (a pipe request served
    // while a box of a click is open ends before the box returns).
    class InteractiveScope
    {
    public:
        InteractiveScope(Applet *applet, bool interactive);
        ~InteractiveScope();
        InteractiveScope(const InteractiveScope &) = delete;
        InteractiveScope &operator=(const InteractiveScope &) = delete;

        // The innermost scope of the calling thread; null outside every
        // scope (start-up, timers), which counts as automation.
        static const InteractiveScope *innermost();
        Applet *applet() const { return m_applet; }
        bool isInteractive() const { return m_interactive; }

    private:
        QPointer<Applet> m_applet;
        bool m_wasInteractive = false;
        bool m_interactive = false;
        const InteractiveScope *m_outer = nullptr;
    };

    // The applet serves a request as automation (the pipe, a script): the
    // flag is off, also when a control-started command of the applet is
    // still running (waiting on its box), so the request opens no box and
    // takes its own arguments.
    class AutomationScope : public InteractiveScope
    {
    public:
        explicit AutomationScope(Applet *applet) : InteractiveScope(applet, false) {}
    };

    // The applet serves a user's action (a push button of its form, an edit
    // of any bound control, the help panel's Run): the flag is on, so its
    // commands and the item's sync ask and show their boxes.
    class ControlScope : public InteractiveScope
    {
    public:
        explicit ControlScope(Applet *applet) : InteractiveScope(applet, true) {}
    };

    // --- life cycle -------------------------------------------------------
    void resume();
    void suspend();
    bool isActive() const { return active; }
    bool isInteractive() const { return interactive; }

    // --- help and commands ------------------------------------------------
    QStringList functions() const;
    const QMap<QString, QString> &functionHelpTexts() const { return functionHelp; }
    static void setHelpPanelProvider(HelpPanelProvider provider);
    QWidget *helpPanelWidget() const { return helpPanel; }

    // Script snippets of a command, as dragged out of a control.
    static QMimeData *vbScriptMimeData(const QByteArray &command, const QByteArray &argument);
    static void exportVBScript(QWidget *source, const QByteArray &command,
                               const QByteArray &argument);

    // --- parameter table and binding --------------------------------------
    bool setup();
    bool addRegister(Register *reg, int expectedWidth);
    bool addVariable(Variable *var);
    bool addParameter(const QString &name, Register *reg);
    bool addParameter(const QString &name, Variable *var);
    void removeParameter(const QString &name);
    void removeRegister(Register *reg);
    void removeVariable(Variable *var);
    void clearParameter(const QString &name);
    ParameterEntry *parameter(const QString &name);
    QStringList parameterNames() const;
    bool isReadOnly(const QString &name) const;

    // Collects the custom controls and widgets of the form (the control and
    // widget lists). A control or widget that is destroyed leaves every list
    // of the applet: the control list, the found widgets and its item's
    // controls.
    void findControls();
    // Binds one control to its item (see the class comment), also a control
    // made after set-up, which then joins the control list. A control's
    // activation is connected once however often it is bound.
    void connectControl(CustomControls::UniversalControl *control);
    void connectControls();
    QStringList bindingNames() const;
    void updateEnabled(const QString &name);
    QList<CustomControls::UniversalControl *> customControls() const { return controls; }
    QList<QWidget *> foundWidgets() const { return widgets; }
    // on_<object>_<signal> slots that matched no child's signal at set-up.
    QStringList unmatchedSlots() const { return unmatched; }

    // --- synchronisation --------------------------------------------------
    bool syncItem(int direction, const QString &name);
    bool syncOnUpdate(int direction, const QString &name);
    bool readAll(const QString &names);
    bool writeAll(const QString &names);

    // Refresh by register or variable (plain functions beside the slots).
    void slot_updateControls(const Register &reg);
    void slot_updateControls(const Variable &var);

signals:
    void signal_updateAllControls();
    void signal_updateControls(QString name);
    void signal_HideWindow();
    void signal_RegisterChanged();
    void signal_RegisterChanged(QString name);
    // A log line in plain text: messages carry pipe arguments, file lines
    // and board replies as they are, and the log escapes them once where
    // they become a row (its file gets them unchanged).
    void signal_log(int level, QString text);
    // A register's word went to the device and the device took it: a
    // family's link layer tells it for every such write, whatever road
    // asked for it, by the name of the register ("REG04L531", or "register
    // 0x12" for an address the model has no register of) and the value
    // bits as they went out. A write that never went out is not told, nor
    // one whose reply refused it (that one is signal_registerRefused).
    void signal_registerSent(QString name, quint32 value);
    // A register's word went to the device, and the device's reply refused
    // it: named as signal_registerSent names it. A write whose outcome is
    // not known is told neither way, unless a read-back shows the word sent
    // (then it is told as sent).
    void signal_registerRefused(QString name);
    // A register's word went to the device, and neither its reply nor the
    // read-back that followed told what the device holds: the model keeps
    // the word sent, told as not known. Named as signal_registerSent
    // names it.
    void signal_registerNotKnown(QString name);
    // A board output or pin that feeds the applet's chip was set: the
    // board's own name of it ("PWM1", "TCSWAVEOUT8", "DIO7"), told once
    // per operation that set it, when the board answered all its lines.
    void signal_outputSent(QString output);

private slots:
    void slot_ActionTriggered();
    void slot_SetInactiveWindow();
    void slot_ControlTriggered();
    void slot_showHelp();
    void register_removed();
    void variable_removed();
    void formObjectDestroyed(QObject *object);

public slots:
    void slot_updateSet(QString name);
    void slot_updateGet(QString name);
    void slot_updateControls(QString names);
    void slot_updateAllControls();
    void slot_adjustSize();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

    // Subclass constructors set these to fix the sub-window's size.
    bool fixedHeight = false;
    bool fixedWidth = false;
    // Command names and their help texts, listed by the help panel.
    QMap<QString, QString> functionHelp;
    // True only while a user's action on a control runs (ControlScope):
    // message boxes, beeps and progress windows only for a user's action.
    bool interactive = false;

    // The lock of the items' values, for an applet whose items other threads
    // use as well; none by default. It is held around every write of an item
    // (set, a control's edit, a restored text state) and every read that
    // answers a value (get, the text state), so no other thread sees or
    // changes an item half-way.
    virtual QRecursiveMutex *itemLock();
    // Whether the item (by its name) holds no value the applet stands by:
    // its read-out shows "-" (a figure worked out from inputs not yet
    // known, a result that cannot be true, an input not yet read or
    // typed). get() answers such an item with no value, as it does a name
    // that names nothing. Asked with itemLock() held, after get()'s read of
    // the item. None by default.
    virtual bool withholds(const QString &key) const;
    // Where the applet asks for the fields only the device fills (see
    // ItemRules); it must outlive the applet's use of it.
    void setItemRules(const ItemRules *rules) { itemRules = rules; }
    // The fields of a register item (by its name) whose figures the window
    // withholds while the item itself shows (a chip's monitor not yet
    // measured: its code shows, its conversions "-"). A saved state holds
    // them as withheld after the item's line. None by default.
    virtual QStringList withheldFields(const QString &key) const;
    // A restored state gave the item (or, with withheld set, a field of a
    // register item, "name[field]"): withheld says its line held "-" (the
    // window withheld it when the state was saved) or that the state gives
    // the item no value after all (a running figure whose stage does not
    // run once the state's lines are all in), otherwise the item's value
    // was just taken. Asked with itemLock() held. Does nothing by default.
    virtual void itemRestored(const QString &name, bool withheld);
    // Told of every write of an item right after it, whatever path made it
    // (set, a control's edit, a restored text state), with itemLock() held:
    // taken is false when the value was refused (not a number, out of range,
    // read-only). Does nothing by default.
    virtual void itemWritten(const QString &key, bool taken);
    // Told after a write changed the item's value (register bits, a
    // variable's number or text), with itemLock() held: outside is set for
    // a value from outside the applet's own code (the pipe, a script, a
    // control's edit, a restored state, a register file) and for every
    // change the applet makes while such a value goes in (what follows it).
    // Does nothing by default.
    virtual void itemChanged(const QString &key, bool outside);
    // Told when a value from outside starts going in (none was under way),
    // before it changes anything: what changed until now is the applet's
    // own. Does nothing by default.
    virtual void outsideChangeStarting();
    // Runs the commit of a value taken (its controls and its sync) and
    // answers what became of the writes that sync sent (the worst of
    // them, see WriteOutcome): a set from outside answers as a refused one
    // unless it was done. `notTaken`, when given, gets the registers (by
    // name) whose last write meanwhile the device did not take. Runs it and
    // answers Done by default.
    virtual WriteOutcome deviceOutcome(const std::function<void()> &commit, QStringList *notTaken = nullptr);
    // Around a resume's own steps (refresh()): resumeStarting just before
    // them, resumeFinished once the applet is active and its resume told.
    // Do nothing by default.
    virtual void resumeStarting();
    virtual void resumeFinished();
    // Whether the name names what only the device fills: a register item
    // read-only as a whole, or one of its report fields ("REG[FIELD]").
    bool namesReport(const QString &name);

    // Shows the item in one of its controls the applet's own way (a read-out
    // with no figure, a figure cut to its digits) and answers true; false leaves the control to show the item's value,
    // as it does by default. Every refresh of the item's controls asks, so
    // a control never shows the value on its way to the applet's text.
    virtual bool showInControl(const QString &key, CustomControls::UniversalControl *control);
    // The number item's value as the applet's own display shows it, window
    // or not (a figure cut to its digits), for the rows that tell what an
    // item keeps; empty where the applet has no display of its own for the
    // item (by default).
    virtual QString figureText(const QString &key) const;

    // Binds the form's controls and on_<object>_<signal> slots and shows the
    // model in them: set-up does it for a form that exists then, a form
    // built on first use does it once built.
    void bindForm();
    // Sizes the window's container to the form, as its making did, when
    // nobody has placed or sized it since (a form built after its container
    // was made).
    void fitContainer();

private:
    // Where a value comes from; it decides what happens to one that does not
    // fit its item.
    enum class ValueSource {
        Own,        // the applet's own code: a register keeps the word's low bits
        Outside,    // pipe, script, restored state, register file: refused, as
                    // is a fraction for a register or an integer variable
        Ranged,     // a control with a range of its own: clamped to the item
        Control,    // a control's edit with no range of its own: as
                    // Outside, but a report that takes a typed code
                    // (takesTypedCode) takes it
    };
    enum class WriteResult {
        Refused,    // nothing written: no number, names nothing, does not fit
        Taken,
        NotTaken,   // written, but the model kept its value
    };
    bool setItem(const QString &name, const QVariant &value, ValueSource source, QString *why = nullptr);
    // why, when given, takes the reason of a refusal of what only the
    // device fills.
    WriteResult writeItem(ParameterEntry &entry, const QString &ref, const QVariant &value,
                          ValueSource source, QString *why = nullptr);
    // Why the variable takes no value from outside now (ItemRules).
    QString whyNoValue(const QString &key) const;
    // The same of a name of the entry's own item.
    bool namesReport(const ParameterEntry &entry, const QString &name) const;
    // The codes the register's report fields hold now, and the same put
    // back into it after a word from outside.
    using FieldCodes = QList<QPair<QString, uint>>;
    FieldCodes reportCodes(const QString &key, Register &reg) const;
    static void keepReports(Register &reg, const FieldCodes &codes);
    // A word's bits from outside (bit 0 first, as a state or a register
    // file gives them) with the register's report fields as it holds them.
    QByteArray keptReports(const QString &key, const Register &reg, QByteArray bits) const;
    // After a value was written: the item's controls show the model, the
    // item goes to the board (when asked) and the change is signalled.
    void commitChange(const QString &key, bool toBoard);
    // The "Error LOAD" line of a saved line a restore (StateRestore) or an
    // Import did not take: the item, what is wrong with the line and what
    // the item keeps, told as the window shows it: no value for an item or
    // field shown as "-", no number for a register wider than 32 bits, a
    // variable's value as its display shows it (shownNumber). `where` names
    // the file the line came from.
    QString refusedLineText(const QString &name, const ParameterEntry *entry, const QString &misfit,
                            const QString &where = QStringLiteral("workspace line")) const;
    // A number variable's value as the item's own display shows it, window
    // or not: the applet's own figure text where it has one (figureText);
    // otherwise the text of its bound field where one shows the model (not
    // one the user is typing into); otherwise a whole number for a
    // whole-number item and six significant digits for any other, as the
    // program's rows give an item with no field to show it.
    QString shownNumber(const QString &key, const ParameterEntry &entry) const;
    // Tells itemChanged() when the item no longer holds what it held
    // (before, as itemState() gave it); outside while outsideChanges runs.
    void tellChange(const QString &key, const QByteArray &before, const ParameterEntry &entry);
    static QByteArray itemState(const ParameterEntry &entry);
    class OutsideChange;
    // Whether get() answers the name with no value: the item is withheld
    // (withholds()), or the name is "key[field]" of a field the item
    // withholds (withheldFields()), as the state stores it.
    bool withholdsName(const QString &name, const QString &key) const;
    // The applet as a restore of a saved state sees it (StateRestore::Target).
    class RestoreTarget;
    // A change of one item under way in one thread, from just before its
    // value goes in until it is committed.
    class ItemChange;
    // Called by the model's write request: true when a change of the name
    // under way in this thread takes the request (the change syncs once
    // when it is committed).
    bool takenByChange(const QString &name);
    bool guardedSync(int direction, const QString &name);
    void refreshControlsSafely(const QString &key);
    bool transferAll(int direction, const QString &names);
    // Sizes the sub-window to the form's geometry (see createContainer),
    // placing it there when place is set.
    void sizeSubWindow(const QRect &form, bool place);
    void connectSlotsByNameOnce();
    // Keeps a widget of the form (and the control it is, if any) in view, so
    // that its destruction takes it off every list.
    void watchFormObject(QWidget *widget, CustomControls::UniversalControl *control);

    // Names whose sync is under way, per calling thread (a worker's sync of a
    // name must not count as done because the GUI thread syncs it).
    QList<QPair<QThread *, QString>> busyNames;
    // Changes under way, innermost last (any thread); under busyLock.
    QList<ItemChange *> changes;
    QMutex busyLock;
    static QRect subWindowAround(const QRect &form);
    QPointer<QMdiSubWindow> subWindow;
    std::function<void(QMdiSubWindow *)> placeSubWindow;
    // The geometry the sub-window was given from the form when it was made.
    QRect subWindowMade;
    QPointer<QDockWidget> dockWidget;
    QPointer<QAction> menuAction;
    bool ownsAction = false;
    // Ordered by name, so the text state and "all" transfers have a fixed order.
    std::map<QString, ParameterEntry> parameters;
    bool active = false;
    const ItemRules *itemRules = nullptr;
    // Changes from outside under way (set from outside, a control's edit, a
    // restored state, a register file): what the applet changes meanwhile
    // follows them.
    int outsideChanges = 0;
    int shortcutKey = 0;
    int mode = SubWindow;
    QPointer<QWidget> helpPanel;
    QList<CustomControls::UniversalControl *> controls;
    QList<QWidget *> widgets;
    // The form's widgets in view, by their QObject address (all that is left
    // to compare when one is destroyed), with the control each one is.
    struct FormObject
    {
        QWidget *widget = nullptr;
        CustomControls::UniversalControl *control = nullptr;
    };
    QHash<QObject *, FormObject> formObjects;
    QStringList unmatched;
};
