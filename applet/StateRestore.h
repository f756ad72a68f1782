#pragma once

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class Register;
struct ParameterEntry;

// The road of a saved state (a workspace block, the program's state file)
// into one applet's model, taken whole: the applet's restoreState hands
// each state to one StateRestore, which lives for that state only, and
// works on the applet through the narrow Target the applet hands in.
//
// A state is one "name:value" line per item. Registers are read as "0x"
// hexadecimal, "0b" bits (first digit to bit 0) or a whole decimal number,
// variables as a real number or (text variables) "s" and the
// percent-encoded text. A line the restore does not take (no "name:value"
// line, an unknown name, no number, a fraction for a whole number, a value
// outside the item's limits) changes nothing and is told in the log, one
// "Error LOAD" row each (Target::refusedLineText). The lines of what only
// the device fills (a register read-only as a whole, a report field), a
// value or "-", are passed over: what the device last reported stays,
// known or not, and one log row tells them all; a register's word keeps its
// report fields. The line of a read-only variable holds nothing to take and
// is passed over. Every other line is a change of its item like any set
// (Target::change), written to the board while the applet is active;
// whether active or not, each taken line is told, so what the applet
// works out from the item follows the state in a suspended applet too.
// Names and values are read without the blanks around them. A register
// line that would start an operation of the chip is taken with its
// operation fields idle, and told.
//
// The state is judged whole, whatever the order of its lines:
//  - a line of a figure that takes no value from outside now (a running
//    figure of a stage that does not run: Target::whyNoValue) waits for
//    the other lines, so a later line that switches its stage on gives it
//    its figure; where the stage still does not run, the line is refused
//    with that reason;
//  - once every line is in, a running figure that a line gave while its
//    stage ran, and whose stage a later line switched off (or that the
//    board does not have), is dropped: the applet is told it as withheld
//    (Target::restored), so it shows no figure, and a row like the
//    refusal's gives the reason. The state ends as it would with its lines
//    in any other order;
//  - a line of "-" withholds its item or field last of all, so no value
//    after it shows the item once more; such a line for an item the window
//    never shows as "-" is refused and told.
// The rows of the lines not taken are told once every line is in, so what
// a row says an item keeps is what the whole state left it with; a row
// that would say again what another row of the same state said (two lines
// of one figure of a stage that does not run) is told once.
// Runs in the thread that owns the applet's widgets, with the applet's
// item lock held by the caller (Applet::restoreState).
class StateRestore
{
public:
    // What the restore asks of the applet it restores into, in the
    // restore's own words; the applet implements it over its item table
    // and its change protocol. Each call acts on the applet at once.
    class Target
    {
    public:
        // The applet's object name, as its rows name it.
        virtual QString name() const = 0;
        // A row of the log (the applet's signal_log).
        virtual void log(int level, const QString &text) = 0;
        // The item of that key; null for none.
        virtual ParameterEntry *item(const QString &key) = 0;
        // Whether the name names what only the device fills: a register
        // read-only as a whole, or a report field ("REG[FIELD]").
        virtual bool namesReport(const QString &name) = 0;
        // Why the variable takes no value from outside now; empty while it
        // takes one.
        virtual QString whyNoValue(const QString &key) const = 0;
        // One line's change of its item, as any change from outside: the
        // item's own write requests wait while write() puts the value in
        // (false: nothing written); then the applet is told of the write,
        // and a value written is told as restored and committed (its
        // controls follow, and it goes to the board while the applet is
        // active). Answers what write() answered.
        virtual bool change(const QString &key, ParameterEntry &entry, const std::function<bool()> &write) = 0;
        // Writes a value from outside into the item or reference ("REG[]"
        // for a whole register): false when it refuses the value, with the
        // reason in why (empty where it gives none).
        virtual bool write(ParameterEntry &entry, const QString &ref, const QVariant &value, QString *why) = 0;
        // The word's bits from outside (bit 0 first) with the register's
        // report fields as it holds them.
        virtual QByteArray keptReports(const QString &key, const Register &reg, const QByteArray &bits) const = 0;
        // Puts the register's fields whose codes would start an operation of
        // the chip to their idle codes.
        virtual void idleStoredOperations(const QString &key, Register &reg) const = 0;
        // The item or field (name, of the item key) takes no value: the
        // line held "-", or the state gives a running figure no value after
        // all. It is withheld and its controls follow; nothing goes to the
        // board.
        virtual void withhold(const QString &name, const QString &key) = 0;
        // Whether the name (of the item key) is withheld now, as a saved
        // state stores it.
        virtual bool withholdsName(const QString &name, const QString &key) const = 0;
        // The "Error LOAD" row of a line not taken: the item, what is wrong
        // with the line and what the item keeps, as the window shows it.
        virtual QString refusedLineText(const QString &name, const ParameterEntry *entry,
                                        const QString &misfit) const = 0;

    protected:
        ~Target() = default;
    };

    explicit StateRestore(Target &target);
    StateRestore(const StateRestore &) = delete;
    StateRestore &operator=(const StateRestore &) = delete;

    // Takes the state into the applet; true (a state is never refused as a
    // whole: each line is taken or told).
    bool restore(const QByteArray &state);

    // What keeps a text of bits (bit 0 first; `shown` is the text the user
    // sees for it) from being taken into a register of width bits, in a
    // user's words; empty when it fits. A bit is "0" or "1"; UpToWidth takes
    // as many bits as the register has or fewer (the low bits, as a saved
    // state's "0b" line gives them), Whole exactly as many (a register
    // file's word).
    enum class BitCount { UpToWidth, Whole };
    static QString bitsMisfit(const QString &shown, const QByteArray &bits, int width, BitCount count);

    // A saved state's text of an item or field that the window withheld.
    static constexpr char WithheldText[] = "-";

private:
    // A line not taken, told once every line is in.
    struct Refusal
    {
        QString name;
        QString key;    // the item's, empty for a name of no item
        QString misfit;
    };
    // One line of an item, past its checks: taken as a change of it, or
    // noted as a refusal.
    void takeLine(const QString &name, ParameterEntry &entry, const QByteArray &text);
    // Applies one line's value; false when it wrote nothing, with what is
    // wrong with the line in a user's words in misfit (empty for a line of
    // a read-only item, which holds nothing to take).
    bool readLine(const QString &name, ParameterEntry &entry, const QByteArray &text, QString *misfit);
    // The item (or the field of a register item) was withheld when the
    // state was saved: it is withheld again, whatever it shows now, and
    // keeps its value. A name of nothing is skipped and told.
    void withhold(const QString &name);
    // Once every value is in: each running figure a line gave whose stage
    // does not run now is dropped with its reason.
    void dropFiguresOfStoppedStages();
    // Puts the register's operation fields idle; "FIELD code, ..." of
    // those it changed, empty when none.
    QString idleOperations(const QString &name, Register &reg) const;
    void refuse(const QString &name, const QString &key, const QString &misfit);
    // The rows of the refusals, each told once, as the state left each item.
    void tellRefusals();
    // The item a name or reference names, and its key; null when it names
    // nothing of an item.
    ParameterEntry *namedItem(const QString &name, QString *key);

    Target &applet;
    // The variable lines taken, by item, in the order taken.
    QStringList takenVariables;
    QList<Refusal> refusals;
};
