#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>


class Applet;
class QObject;
class Register;
class Variable;

// The variables of an applet that stand for a register field (an enable, a
// mode, a clock source, the position a switch of the window shows for one,
// a value for several fields at once), each declared once (a chip table's
// ChipTable::standsFor, or declare()). The
// field is the one source of such a variable:
//  - every change of the field, whatever its road (a Read, a Write and what
//    it puts back, the pipe, a restored state, a register file, a copy from
//    the board EEPROM, a default set-up), brings its variables in line at
//    once, window or not, active or suspended; that follow sends nothing
//    (the variable's own sync step does not run for it, isFollowing);
//  - a write of the variable (its control, the pipe, a script, a restored
//    line) sets the field from it, as a set of that field does; what the
//    variable's own road sends then (its sync step) sends the register as
//    the field holds it. A value the field cannot take leaves the field as
//    it was, and the variable reads the field again.
// A reading that has no value for a code (a source switch's position while
// the source is off) leaves the variable as it is: it keeps the position
// the window shows, and a write of it changes no field then.
class FieldVariables
{
public:
    // How the variable reads the field's code.
    enum class Reading {
        Code,              // the code itself
        NonZero,           // 1 while the code is not 0 (a source's "on" box)
        SourcePosition,    // code - 1 while the code is not 0 (a source's switch)
        ModeSwitch,        // modes 0 to 2 at their own position (mode 3 has none)
        VoltageModeBox,    // 1 for mode 2 (the voltage mode's box)
        VoltageModeSwitch, // modes 0, 1 and 3 at positions 0, 1 and 2
        AllAlike           // one value for several fields at once: the code
                           // all the variable's AllAlike fields hold alike;
                           // while they differ it keeps the value it has, and
                           // a write of it sets every one of them
    };
    // A variable and the field it stands for.
    struct Pair
    {
        QString variable; // "BUCKEN1L531"
        QString field;    // the register item and its field: "REG04L531[1]"
        Reading reading = Reading::Code;
    };

    // What the variables need of the applet they serve: its registers and
    // variables by name (items or not), a set of a field taken as any set
    // of the applet is, and what follows a variable brought in line (its
    // controls, what is worked out from it; nothing goes to the board).
    class Host
    {
    public:
        virtual Register *fieldRegister(const QString &name) = 0;
        virtual Variable *fieldVariable(const QString &name) = 0;
        virtual bool setFieldCode(const QString &field, uint code) = 0;
        virtual void variableFollowed(const QString &variable) = 0;

    protected:
        ~Host() = default;

        // The register or the variable that the applet's item of that name
        // holds; none for a name that is no item of that kind. The lookup of
        // a host whose field registers and variables are its items.
        static Register *appletItemRegister(Applet &applet, const QString &name);
        static Variable *appletItemVariable(Applet &applet, const QString &name);
    };

    // context: the object the registers' connections live with (the
    // applet), in its thread.
    FieldVariables(QObject &context, Host &host);

    // Enters the pairs (their registers must exist) and brings each
    // variable in line with its field.
    void declare(const QList<Pair> &pairs);
    // Takes back every pair of the variable (a declaration that follows a
    // layout); the variable keeps its value.
    void withdraw(const QString &variable);
    const QList<Pair> &declared() const { return pairs; }

    // True while the variable is being brought in line with its field.
    bool isFollowing(const QString &variable) const { return following.contains(variable); }

    // A write of the variable was taken: its field follows it. While a
    // state is being restored whose lines gave the field's register
    // already (given), the register's line holds and the variable reads the
    // field again.
    void variableWritten(const QString &variable, const QSet<QString> *given);

    // Around a state's restore: the variables whose line set their field
    // and whose field a later line changed again, so that what their road
    // sent no longer matches the field; their road runs once more.
    void beginRestore() { restoredCodes.clear(); }
    QStringList endRestore();

    // The variable's value for the field's code (none: it stays as it is),
    // and the field's code for the variable's value given the code it holds
    // (none: the field stays as it is).
    static std::optional<double> readingOf(Reading reading, uint code);
    static std::optional<uint> codeOf(Reading reading, double value, uint code);
    // "REG04L531" of "REG04L531[1]".
    static QString registerOf(const QString &field);

private:
    void followRegister(const QString &name);
    void follow(const Pair &pair);
    std::optional<uint> fieldCode(const QString &field) const;
    // The code the pair's reading reads: the field's own, or for AllAlike
    // the one every field of the variable holds (none while they differ).
    std::optional<uint> readCode(const Pair &pair) const;

    QObject &context;
    Host &host;
    QList<Pair> pairs;
    QSet<QString> watched;
    QStringList following;
    QHash<QString, uint> restoredCodes;
};
