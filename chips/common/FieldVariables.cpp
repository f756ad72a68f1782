/*
 * Keeps variables and the register fields they stand for in step, with the field as the source. A
 * register change runs followRegister and follow, which turn the field's code into the variable's
 * value through readingOf. A written variable goes the other way: variableWritten gets a code from
 * codeOf, sets the field and then reads it back through follow. Pairs must be declared before
 * either way works, and during a restore endRestore closes the round.
 */
#include "chips/common/FieldVariables.h"

#include <QMetaObject>

#include "chips/common/ChipApplet.h"
#include "model/Register.h"
#include "model/Variable.h"

FieldVariables::FieldVariables(ChipApplet &owner)
    : applet(owner)
{
}

QString FieldVariables::registerOf(const QString &field)
{
    return field.section(u'[', 0, 0);
}

void FieldVariables::declare(const QList<ChipTable::FieldVariable> &declared)
{
    for (const ChipTable::FieldVariable &pair : declared) {
        pairs.append(pair);
        const QString name = registerOf(pair.field);
        ParameterEntry *entry = applet.parameter(name);
        Register *reg = entry ? entry->reg : nullptr;
        if (!reg)
            reg = applet.register_(name);
        // One connection serves all pairs of a register, as followRegister looks them up by name.
        // The lambda holds this object, which must therefore last as long as the connection.
        if (reg && !watched.contains(name)) {
            watched.insert(name);
            // Direct: the variable answers the field as soon as the write
            // is in, whichever thread made it.
            QObject::connect(reg, &Register::changed, &applet, [this, name] { followRegister(name); },
                             Qt::DirectConnection);
        }
        // The variable takes the field's present value at once, without waiting for a first
        // change.
        follow(pair);
    }
}

std::optional<uint> FieldVariables::fieldCode(const QString &field) const
{
    const QString name = registerOf(field);
    ParameterEntry *entry = applet.parameter(name);
    Register *reg = entry ? entry->reg : applet.register_(name);
    // What follows the register's name, such as "[FIELD]", selects the field; a field without a
    // width has no code.
    if (!reg || reg->referenceWidth(field.mid(name.size())) <= 0)
        return std::nullopt;
    return reg->value(field.mid(name.size()));
}

// No result means the code has no counterpart in this reading, and follow then leaves the variable
// as it is.
std::optional<double> FieldVariables::readingOf(ChipTable::Reading reading, uint code)
{
    using Reading = ChipTable::Reading;
    switch (reading) {
    case Reading::Code:
        return double(code);
    case Reading::NonZero:
        return code != 0 ? 1.0 : 0.0;
    case Reading::SourcePosition:
        // Codes 1 and 2 read as positions 0 and 1; code 0 has no position.
        return code != 0 ? std::optional<double>(double(code) - 1) : std::nullopt;
    case Reading::ModeSwitch:
        return code <= 2 ? std::optional<double>(double(code)) : std::nullopt;
    case Reading::VoltageModeBox:
        return code == 2 ? 1.0 : 0.0;
    case Reading::VoltageModeSwitch:
        if (code == 2)
            return std::nullopt;
        // The switch skips code 2, so codes 0, 1 and 3 read as 0, 1 and 2.
        return double(code > 2 ? code - 1 : code);
    }
    return std::nullopt;
}

// Takes the field's present code as well, because some readings lose part of it: a NonZero
// variable at 1 cannot tell which source is on.
std::optional<uint> FieldVariables::codeOf(ChipTable::Reading reading, double value, uint code)
{
    using Reading = ChipTable::Reading;
    // Negative values become 0 and fractions are cut off, so 1.9 counts as 1.
    const uint whole = value < 0 ? 0u : uint(value);
    switch (reading) {
    case Reading::Code:
    case Reading::ModeSwitch:
        return whole;
    case Reading::NonZero:
        // Switched on, a source keeps the one it has; from off it takes the
        // first (internal).
        return whole == 0 ? 0u : (code != 0 ? code : 1u);
    case Reading::SourcePosition:
        // A position alone does not switch a source on: while the code is 0, nothing is written.
        return code != 0 ? std::optional<uint>(whole + 1) : std::nullopt;
    case Reading::VoltageModeBox:
        // Leaving the voltage mode takes the first mode of the switch.
        return whole != 0 ? 2u : (code == 2 ? 0u : code);
    // The inverse of the same reading in readingOf; while the field is in code 2, the switch
    // cannot change it.
    case Reading::VoltageModeSwitch: {
        static constexpr uint modeOfPosition[] = { 0, 1, 3 };
        if (code == 2 || whole > 2)
            return std::nullopt;
        return modeOfPosition[whole];
    }
    }
    return std::nullopt;
}

void FieldVariables::followRegister(const QString &name)
{
    for (const ChipTable::FieldVariable &pair : std::as_const(pairs)) {
        if (registerOf(pair.field) == name)
            follow(pair);
    }
}

void FieldVariables::follow(const ChipTable::FieldVariable &pair)
{
    Variable *variable = applet.itemVariable(pair.variable);
    if (!variable)
        variable = applet.variable(pair.variable);
    const std::optional<uint> code = fieldCode(pair.field);
    if (!variable || !code)
        return;
    const std::optional<double> value = readingOf(pair.reading, *code);
    // Stopping at an equal value also ends the round when a field and its variable already agree.
    if (!value || variable->value() == *value)
        return;
    // The name is listed only while setValue runs, marking the write as coming from the field;
    // variableWritten turns such a write away.
    following.append(pair.variable);
    const bool taken = variable->setValue(*value);
    following.removeOne(pair.variable);
    if (!taken)
        return;
    // What shows or follows the variable; nothing goes to the board.
    const QString name = pair.variable;
    // Runs in the applet's thread, queued if the change came from another one, so the name is
    // captured by value.
    QMetaObject::invokeMethod(&applet, [owner = &applet, name] { owner->slot_updateControls(name); });
    applet.followWrite(name);
}

void FieldVariables::variableWritten(const QString &variable, const QSet<QString> *given)
{
    // Without this, a value taken from the field would be written back to it.
    if (isFollowing(variable))
        return;
    for (const ChipTable::FieldVariable &pair : std::as_const(pairs)) {
        if (pair.variable != variable)
            continue;
        const Variable *held = applet.itemVariable(variable);
        if (!held)
            held = applet.variable(variable);
        const std::optional<uint> code = fieldCode(pair.field);
        if (!held || !code)
            continue;
        // An older state whose variable line disagrees with its register
        // line: the register's line holds, the field being the source.
        const bool fieldGiven = given && given->contains(registerOf(pair.field));
        const std::optional<uint> wanted = fieldGiven ? std::nullopt : codeOf(pair.reading, held->value(), *code);
        // An unchanged code is not written: a NonZero variable set to 5 over code 2 keeps 2, and
        // follow then puts the variable at 1.
        if (wanted && *wanted != *code)
            applet.set(pair.field, *wanted);
        // Taken or not, the variable reads the field.
        follow(pair);
        if (given) {
            // Notes the code after this variable's line was handled, for endRestore to compare.
            if (const std::optional<uint> now = fieldCode(pair.field))
                restoredCodes.insert(variable, *now);
        }
    }
}

// Names the variables whose field has since moved away from the noted code, or can no longer be
// read, each once. Clearing the notes lets the next restore start empty.
QStringList FieldVariables::endRestore()
{
    QStringList again;
    for (auto it = restoredCodes.cbegin(); it != restoredCodes.cend(); ++it) {
        for (const ChipTable::FieldVariable &pair : std::as_const(pairs)) {
            if (pair.variable == it.key() && fieldCode(pair.field) != std::optional<uint>(it.value())
                && !again.contains(it.key()))
                again << it.key();
        }
    }
    restoredCodes.clear();
    return again;
}
