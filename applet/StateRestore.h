#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class Applet;
class Register;
struct ParameterEntry;

// The road of a saved state (a workspace block, the program's state file)
// into one applet's model, taken whole: Applet::restoreState (defined
// beside this road) hands each state to one StateRestore, which lives for
// that state only.
//
// A state is one "name:value" line per item. Registers are read as "0x"
// hexadecimal, "0b" bits (first digit to bit 0) or a whole decimal number,
// variables as a real number or (text variables) "s" and the
// percent-encoded text. A line the restore does not take (no "name:value"
// line, an unknown name, no number, a fraction for a whole number, a value
// outside the item's limits) changes nothing and is told in the log, one
// "Error LOAD" row each (Applet::refusedLineText). The lines of what only the device
// fills (a register read-only as a whole, a report field), a value or "-",
// are passed over: what the device last reported stays, known or not, and
// one log row tells them all; a register's word keeps its report fields.
// The line of a read-only variable holds nothing to take and is passed
// over. Every other line is a change of its item like any set, written to
// the board while the applet is active; whether active or not, each taken
// line is told (itemWritten, itemRestored), so what the applet works out
// from the item follows the state in a suspended applet too. Names and
// values are read without the blanks around them. A register line that
// would start an operation of the chip is taken with its operation fields
// idle, and told.
//
// The state is judged whole, whatever the order of its lines:
//  - a line of a figure that takes no value from outside now (a running
//    figure of a stage that does not run: Applet::ItemRules::whyNoValue)
//    waits for the other lines, so a later line that switches its stage on
//    gives it its figure; where the stage still does not run, the line is
//    refused with that reason;
//  - once every line is in, a running figure that a line gave while its
//    stage ran, and whose stage a later line switched off (or that the
//    board does not have), is dropped: the applet is told it as withheld
//    (itemRestored), so it shows no figure, and a row like the refusal's
//    gives the reason. The state ends as it would with its lines in any
//    other order;
//  - a line of "-" withholds its item or field last of all, so no value
//    after it shows the item once more; such a line for an item the window
//    never shows as "-" is refused and told.
// Every control is refreshed at the end. Runs with the applet's item lock
// held, in the thread that owns the applet's widgets.
class StateRestore
{
public:
    explicit StateRestore(Applet &applet);
    StateRestore(const StateRestore &) = delete;
    StateRestore &operator=(const StateRestore &) = delete;

    // Takes the state into the applet; true (a state is never refused as a
    // whole: each line is taken or told).
    bool restore(const QByteArray &state);

private:
    // One line of an item, past its checks: taken as a change of it, or
    // told when not taken.
    void takeLine(const QString &name, ParameterEntry &entry, const QByteArray &text);
    // Applies one line's value; false when it wrote nothing, with what is
    // wrong with the line in a user's words in misfit (empty for a line of
    // a read-only item, which holds nothing to take).
    bool readLine(const QString &name, ParameterEntry &entry, const QByteArray &text, QString *misfit);
    // The item (or the field of a register item) was withheld when the
    // state was saved: it is withheld again, whatever it shows now, and
    // keeps its value; its controls follow, nothing goes to the board. A
    // name of nothing is skipped and told.
    void withhold(const QString &name);
    // Once every value is in: each running figure a line gave whose stage
    // does not run now is dropped with its reason.
    void dropFiguresOfStoppedStages();
    // Puts the register's operation fields idle; "FIELD code, ..." of
    // those it changed, empty when none.
    QString idleOperations(const QString &name, Register &reg) const;
    QString refused(const QString &name, const ParameterEntry *entry, const QString &misfit) const;

    Applet &applet;
    // The variable lines taken, by item, in the order taken.
    QStringList takenVariables;
};
