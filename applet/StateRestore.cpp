#include "applet/StateRestore.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "applet/ParameterEntry.h"
#include "controls/UniversalControl.h"
#include "model/Register.h"
#include "model/Variable.h"

using CustomControls::UniversalControl;

namespace {

QByteArray upToZero(const QByteArray &bytes)
{
    const qsizetype zero = bytes.indexOf('\0');
    return zero < 0 ? bytes : bytes.left(zero);
}

// The largest word that a reference of this many bits holds; a write sets
// at most 32 bits.
qint64 largestWord(int width)
{
    return width >= 32 ? qint64(0xFFFFFFFFu) : (qint64(1) << width) - 1;
}

} // namespace

QString StateRestore::bitsMisfit(const QString &shown, const QByteArray &bits, int width, BitCount count)
{
    if (bits.isEmpty())
        return QStringLiteral("\"%1\" holds no bits").arg(shown);
    if (!std::all_of(bits.begin(), bits.end(), [](char c) { return c == '0' || c == '1'; }))
        return QStringLiteral("\"%1\" holds digits other than 0 and 1").arg(shown);
    if (bits.size() > width || (count == BitCount::Whole && bits.size() < width))
        return QStringLiteral("%1 bits where the register has %2").arg(bits.size()).arg(width);
    return {};
}

StateRestore::StateRestore(Target &target)
    : applet(target)
{
}

bool StateRestore::restore(const QByteArray &state)
{
    const QList<QByteArray> lines = state.split('\n');
    // Withheld last, whatever the order of the lines: no value after it (a
    // setting the applet works the item out from again) shows the item
    // once more.
    QStringList withheld;
    QStringList reports;
    QList<QPair<QString, QByteArray>> waiting;
    for (QByteArray line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        const QList<QByteArray> pieces = line.split(':');
        if (pieces.size() != 2) {
            refuse(QString::fromLatin1(upToZero(line)), QString(), QStringLiteral("no \"name:value\" line"));
            continue;
        }
        // The name is read as the value is, without the blanks around it.
        const QString name = QString::fromLatin1(upToZero(pieces.at(0).trimmed()));
        const QByteArray text = pieces.at(1).trimmed();
        if (applet.namesReport(name)) {
            if (!reports.contains(name))
                reports.append(name);
            continue;
        }
        if (text == WithheldText) {
            withheld.append(name);
            continue;
        }
        ParameterEntry *entry = name.isEmpty() ? nullptr : applet.item(name);
        if (!entry) {
            refuse(name, QString(), QStringLiteral("no item of that name"));
            continue;
        }
        // A figure of a stage the state may switch on in a later line
        // waits for the other lines.
        if (!applet.whyNoValue(name).isEmpty()) {
            waiting.append({ name, text });
            continue;
        }
        takeLine(name, *entry, text);
    }
    for (const auto &[name, text] : std::as_const(waiting))
        takeLine(name, *applet.item(name), text);
    dropFiguresOfStoppedStages();
    for (const QString &name : std::as_const(withheld))
        withhold(name);
    tellRefusals();
    if (!reports.isEmpty())
        applet.log(0, reports.size() == 1
                          ? QStringLiteral("Workspace block %1: line %2 passed over: the chip's own report")
                                .arg(applet.name(), reports.constFirst())
                          : QStringLiteral("Workspace block %1: %2 lines passed over: the chip's own reports")
                                .arg(applet.name())
                                .arg(reports.size()));
    return true;
}

void StateRestore::takeLine(const QString &name, ParameterEntry &entry, const QByteArray &text)
{
    QString misfit;
    const bool taken = applet.change(name, entry, [&] {
        if (!readLine(name, entry, text, &misfit))
            return false;
        // A stored copy never starts an operation of the chip: the line is
        // taken with its operation fields idle, and that is told.
        const QString idled = entry.kind == ParameterEntry::RegisterItem ? idleOperations(name, *entry.reg) : QString();
        if (!idled.isEmpty())
            applet.log(-1, QStringLiteral("Error LOAD: workspace line %1: %2 would start an operation of "
                                          "the chip, which a stored line never does; taken with %3 idle")
                               .arg(name, idled, idled.count(u',') > 0 ? QStringLiteral("them") : QStringLiteral("it")));
        return true;
    });
    // A line the item does not take is told: the item keeps what it
    // held, which is not what the file says.
    if (!taken) {
        if (!misfit.isEmpty())
            refuse(name, name, misfit);
        return;
    }
    if (entry.kind == ParameterEntry::VariableItem && !takenVariables.contains(name))
        takenVariables.append(name);
}

// A later line of the state switched the figure's stage off (or the board
// has no such stage): the figure goes as it would have gone had its line
// come after that one, and the row says why, as a refused line's does.
void StateRestore::dropFiguresOfStoppedStages()
{
    for (const QString &name : std::as_const(takenVariables)) {
        const QString why = applet.whyNoValue(name);
        if (why.isEmpty())
            continue;
        applet.withhold(name, name);
        refuse(name, name, why);
    }
}

QString StateRestore::idleOperations(const QString &name, Register &reg) const
{
    Register loaded(reg);
    applet.idleStoredOperations(name, reg);
    if (reg.toBinary(true) == loaded.toBinary(true))
        return {};
    QStringList fields;
    for (const QString &field : reg.fieldNames()) {
        const uint code = loaded.value(field);
        if (code != reg.value(field))
            fields << QStringLiteral("%1 %2").arg(field).arg(code);
    }
    return fields.isEmpty() ? QStringLiteral("its operation bits") : fields.join(QStringLiteral(", "));
}

void StateRestore::refuse(const QString &name, const QString &key, const QString &misfit)
{
    refusals.append({ name, key, misfit });
}

void StateRestore::tellRefusals()
{
    // Each row as the state left its item; a row the same as one told
    // before (a figure's waiting line refused for the reason its earlier
    // line was dropped for) says nothing new.
    QSet<QString> told;
    for (const Refusal &refusal : std::as_const(refusals)) {
        const ParameterEntry *entry = refusal.key.isEmpty() ? nullptr : applet.item(refusal.key);
        const QString row = applet.refusedLineText(refusal.name, entry, refusal.misfit);
        if (told.contains(row))
            continue;
        told.insert(row);
        applet.log(-1, row);
    }
    refusals.clear();
}

ParameterEntry *StateRestore::namedItem(const QString &name, QString *key)
{
    UniversalControl::parseName(name, nullptr, key, nullptr);
    ParameterEntry *entry = key->isEmpty() ? nullptr : applet.item(*key);
    if (!entry)
        return nullptr;
    if (entry->kind == ParameterEntry::RegisterItem)
        return entry->reg->referenceWidth(name) >= 0 ? entry : nullptr;
    return name == *key ? entry : nullptr;
}

void StateRestore::withhold(const QString &name)
{
    QString key;
    if (!namedItem(name, &key)) {
        const qsizetype open = name.indexOf(u'[');
        const bool fieldOfItem = open > 0 && applet.item(name.left(open));
        refuse(name, QString(),
               fieldOfItem ? QStringLiteral("\"-\" for a field the item does not have") : QStringLiteral("no item of that name"));
        return;
    }
    applet.withhold(name, key);
    // Only an item the window can show as "-" takes the line.
    if (!applet.withholdsName(name, key))
        refuse(name, key, QStringLiteral("\"-\" (no value) for an item the window always shows a value of"));
}

bool StateRestore::readLine(const QString &name, ParameterEntry &entry, const QByteArray &text, QString *misfit)
{
    const QString shown = QString::fromLatin1(text);
    const auto misfits = [misfit](const QString &why) {
        *misfit = why;
        return false;
    };
    const QString notWhole = QStringLiteral("\"%1\" is not a whole number, and the %2 holds whole numbers only");
    const QString outside = QStringLiteral("\"%1\" is outside the %2's limits, %3 to %4");
    if (entry.kind == ParameterEntry::RegisterItem) {
        if (entry.reg->isReadOnly())
            return false;
        const int width = entry.reg->size();
        if (text.startsWith("0b")) {
            // Bits, bit 0 first; a text with bits the register does not
            // have does not fit it.
            const QByteArray bits = text.mid(2);
            if (const QString why = bitsMisfit(shown, bits, width, BitCount::UpToWidth); !why.isEmpty())
                return misfits(why);
            entry.reg->setBinaryAtOnce(applet.keptReports(name, *entry.reg, bits), true);
            return true;
        }
        const bool hex = text.startsWith("0x");
        const QByteArray digits = hex ? text.mid(2) : text;
        bool ok = false;
        qulonglong word = digits.toULongLong(&ok, hex ? 16 : 10);
        const QString tooLarge = QStringLiteral("%1 is too large for the register's %2 bits").arg(shown).arg(width);
        if (!ok) {
            // Digits alone that make no number are more than 64 bits.
            const bool onlyDigits = !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), [hex](char c) {
                return hex ? std::isxdigit(static_cast<unsigned char>(c)) : std::isdigit(static_cast<unsigned char>(c));
            });
            if (onlyDigits)
                return misfits(tooLarge);
            // Any other decimal number: a whole one of the register's
            // range is its word ("1e0", "-0"); a negative one is outside
            // it, and a fraction is none.
            const double real = hex ? qQNaN() : text.toDouble(&ok);
            if (!ok || std::isnan(real))
                return misfits(QStringLiteral("\"%1\" is no number").arg(shown));
            if (real != std::trunc(real))
                return misfits(notWhole.arg(shown, QStringLiteral("register")));
            if (real < 0)
                return misfits(outside.arg(shown, QStringLiteral("register"), QStringLiteral("0"),
                                           QStringLiteral("0x") + QString::number(largestWord(width), 16)));
            if (real >= 18446744073709551616.0)
                return misfits(tooLarge);
            word = qulonglong(real);
        }
        // The whole register, whatever name its entry has.
        if (!applet.write(entry, name + QStringLiteral("[]"), QVariant::fromValue(word), nullptr))
            return misfits(tooLarge);
        return true;
    }
    Variable *var = entry.var;
    if (var->isReadOnly())
        return false;
    QVariant value;
    if (var->type() == Variable::String) {
        if (!text.startsWith('s'))
            return misfits(QStringLiteral("\"%1\" is no text line, which starts with \"s\"").arg(shown));
        value = QByteArray::fromPercentEncoding(text.mid(1));
    } else {
        bool ok = false;
        const double real = text.toDouble(&ok);
        if (!ok || std::isnan(real))
            return misfits(QStringLiteral("\"%1\" is no number").arg(shown));
        if (var->type() == Variable::Integer && std::isfinite(real) && real != std::trunc(real))
            return misfits(notWhole.arg(shown, QStringLiteral("item")));
        if (!var->accepts(real))
            return misfits(outside.arg(shown, QStringLiteral("item"), QString::number(var->minimum()),
                                       QString::number(var->maximum())));
        value = real;
    }
    QString why;
    if (!applet.write(entry, name, value, &why))
        return misfits(why.isEmpty() ? QStringLiteral("\"%1\" does not fit the item").arg(shown) : why);
    return true;
}
