/*
 * Keeps variables in step with the register fields they stand for, the field being the source. A
 * register's change runs followRegister and then follow, which translates the field's code with
 * readingOf and sets the variable. A write to a variable goes the other way through
 * variableWritten and codeOf, and then follows the field again, so the variable ends up showing
 * what the field took. During a restore the codes reached are noted as well, and endRestore names
 * the variables whose fields have moved since.
 */
#include "applet/FieldVariables.h"

#include <QObject>

#include "applet/Applet.h"
#include "applet/ParameterEntry.h"
#include "model/Register.h"
#include "model/Variable.h"

FieldVariables::FieldVariables(QObject &owner, Host &items)
    : context(owner)
    , host(items)
{
}

Register *FieldVariables::Host::appletItemRegister(Applet &applet, const QString &name)
{
    const ParameterEntry *entry = applet.parameter(name);
    return entry ? entry->reg : nullptr;
}

Variable *FieldVariables::Host::appletItemVariable(Applet &applet, const QString &name)
{
    const ParameterEntry *entry = applet.parameter(name);
    return entry ? entry->var : nullptr;
}

QString FieldVariables::registerOf(const QString &field)
{
    // "SPI_MAPL589[BST_SRC]" gives "SPI_MAPL589"; a name without a bracket comes back whole.
    return field.section(u'[', 0, 0);
}

void FieldVariables::declare(const QList<Pair> &declared)
{
    for (const Pair &pair : declared) {
        pairs.append(pair);
        const QString name = registerOf(pair.field);
        Register *reg = host.fieldRegister(name);
        // One connection serves all pairs of a register; a second would run followRegister twice
        // for each change.
        if (reg && !watched.contains(name)) {
            watched.insert(name);
            // Direct: the variable answers the field as soon as the write
            // is in, whichever thread made it.
            QObject::connect(reg, &Register::changed, &context, [this, name] { followRegister(name); },
                             Qt::DirectConnection);
        }
        // Brings the variable into line with the code the field already holds, without waiting for
        // a change.
        follow(pair);
    }
}

void FieldVariables::withdraw(const QString &variable)
{
    // The register stays watched and connected; with the pairs gone, followRegister finds nothing
    // to do for this variable, and declaring it again makes no second connection.
    pairs.removeIf([&variable](const Pair &pair) { return pair.variable == variable; });
    restoredCodes.remove(variable);
}

std::optional<uint> FieldVariables::fieldCode(const QString &field) const
{
    const QString name = registerOf(field);
    Register *reg = host.fieldRegister(name);
    // No code is returned as nullopt, never as 0, since 0 is a code that a field can hold.
    if (!reg || reg->referenceWidth(field.mid(name.size())) <= 0)
        return std::nullopt;
    return reg->value(field.mid(name.size()));
}

std::optional<uint> FieldVariables::readCode(const Pair &pair) const
{
    if (pair.reading != Reading::AllAlike)
        return fieldCode(pair.field);
    std::optional<uint> alike;
    for (const Pair &other : pairs) {
        if (other.variable != pair.variable || other.reading != Reading::AllAlike)
            continue;
        const std::optional<uint> code = fieldCode(other.field);
        // Fields at 3 and 3 read as 3; fields at 3 and 4 have no common reading, and follow then
        // leaves the variable as it is.
        if (!code || (alike && *alike != *code))
            return std::nullopt;
        alike = code;
    }
    return alike;
}

std::optional<double> FieldVariables::readingOf(Reading reading, uint code)
{
    switch (reading) {
    case Reading::Code:
    case Reading::AllAlike:
        return double(code);
    case Reading::NonZero:
        return code != 0 ? 1.0 : 0.0;
    case Reading::SourcePosition:
        // Positions count from 0 and source codes from 1, so code 1 is position 0 and code 0 has
        // no position.
        return code != 0 ? std::optional<double>(double(code) - 1) : std::nullopt;
    case Reading::ModeSwitch:
        return code <= 2 ? std::optional<double>(double(code)) : std::nullopt;
    case Reading::VoltageModeBox:
        return code == 2 ? 1.0 : 0.0;
    case Reading::VoltageModeSwitch:
        if (code == 2)
            return std::nullopt;
        // Code 2 belongs to the box and is left out of the switch: codes 0, 1 and 3 read as
        // positions 0, 1 and 2.
        return double(code > 2 ? code - 1 : code);
    }
    return std::nullopt;
}

std::optional<uint> FieldVariables::codeOf(Reading reading, double value, uint code)
{
    // Converting a negative double to unsigned is undefined, so it becomes 0 first; a fraction is
    // cut, 2.9 giving 2.
    const uint whole = value < 0 ? 0u : uint(value);
    switch (reading) {
    case Reading::Code:
    case Reading::ModeSwitch:
    case Reading::AllAlike:
        return whole;
    case Reading::NonZero:
        // Switched on, a source keeps the one it has; from off it takes the
        // first (internal).
        return whole == 0 ? 0u : (code != 0 ? code : 1u);
    case Reading::SourcePosition:
        return code != 0 ? std::optional<uint>(whole + 1) : std::nullopt;
    case Reading::VoltageModeBox:
        // Leaving the voltage mode takes the first mode of the switch.
        return whole != 0 ? 2u : (code == 2 ? 0u : code);
    case Reading::VoltageModeSwitch: {
        static constexpr uint modeOfPosition[] = { 0, 1, 3 };
        // The reverse of the reading: position 2 writes code 3. While the field holds 2 the switch
        // writes nothing, so the voltage mode is left through the box and not by moving the
        // switch.
        if (code == 2 || whole > 2)
            return std::nullopt;
        return modeOfPosition[whole];
    }
    }
    return std::nullopt;
}

void FieldVariables::followRegister(const QString &name)
{
    // A variable of several fields reads them all at once: once is enough.
    QStringList alike;
    for (const Pair &pair : std::as_const(pairs)) {
        if (registerOf(pair.field) != name)
            continue;
        if (pair.reading == Reading::AllAlike) {
            if (alike.contains(pair.variable))
                continue;
            alike << pair.variable;
        }
        follow(pair);
    }
}

void FieldVariables::follow(const Pair &pair)
{
    Variable *variable = host.fieldVariable(pair.variable);
    const std::optional<uint> code = readCode(pair);
    if (!variable || !code)
        return;
    const std::optional<double> value = readingOf(pair.reading, *code);
    // An unchanged value stops here, so the host is not told of a change that did not happen.
    if (!value || variable->value() == *value)
        return;
    // Listed before the write and removed after it, so that a variableWritten arriving from inside
    // setValue can be recognised and not sent back to the field.
    following.append(pair.variable);
    const bool taken = variable->setValue(*value);
    following.removeOne(pair.variable);
    if (!taken)
        return;
    host.variableFollowed(pair.variable);
}

void FieldVariables::variableWritten(const QString &variable, const QSet<QString> *given)
{
    if (isFollowing(variable))
        return;
    for (const Pair &pair : std::as_const(pairs)) {
        if (pair.variable != variable)
            continue;
        // Looked up afresh for each pair, as the follow of an earlier pair may have changed the
        // value. For two AllAlike fields at 3 and a variable set to 5, the first write leaves 5
        // and 3, which have no common reading, so the variable keeps 5 and the second field gets
        // it too.
        const Variable *held = host.fieldVariable(variable);
        const std::optional<uint> code = fieldCode(pair.field);
        if (!held || !code)
            continue;
        // An older state whose variable line disagrees with its register
        // line: the register's line holds, the field being the source.
        const bool fieldGiven = given && given->contains(registerOf(pair.field));
        const std::optional<uint> wanted = fieldGiven ? std::nullopt : codeOf(pair.reading, held->value(), *code);
        if (wanted && *wanted != *code)
            host.setFieldCode(pair.field, *wanted);
        // Taken or not, the variable reads the field.
        follow(pair);
        if (given) {
            // Notes the code the field holds now, which may not be the one asked for. The entry is
            // per variable, so with several fields the last one's code stays.
            if (const std::optional<uint> now = fieldCode(pair.field))
                restoredCodes.insert(variable, *now);
        }
    }
}

QStringList FieldVariables::endRestore()
{
    QStringList again;
    for (auto it = restoredCodes.cbegin(); it != restoredCodes.cend(); ++it) {
        for (const Pair &pair : std::as_const(pairs)) {
            // A field that no longer gives a code also compares unequal, so its variable is
            // reported too.
            if (pair.variable == it.key() && fieldCode(pair.field) != std::optional<uint>(it.value())
                && !again.contains(it.key()))
                again << it.key();
        }
    }
    restoredCodes.clear();
    return again;
}
