#include "applet/StateRestore.h"

#include <QMutexLocker>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "applet/Applet.h"
#include "applet/AppletChanges.h"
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

// The item a name or reference names, and its key; null when it names
// nothing of an item.
ParameterEntry *namedItem(Applet &applet, const QString &name, QString *key)
{
    UniversalControl::parseName(name, nullptr, key, nullptr);
    ParameterEntry *entry = key->isEmpty() ? nullptr : applet.parameter(*key);
    if (!entry)
        return nullptr;
    if (entry->kind == ParameterEntry::RegisterItem)
        return entry->reg->referenceWidth(name) >= 0 ? entry : nullptr;
    return name == *key ? entry : nullptr;
}

} // namespace

// The applet's restore is this road, whatever the applet.
bool Applet::restoreState(const QByteArray &state)
{
    return StateRestore(*this).restore(state);
}

StateRestore::StateRestore(Applet &owner)
    : applet(owner)
{
}

bool StateRestore::restore(const QByteArray &state)
{
    const QList<QByteArray> lines = state.split('\n');
    QMutexLocker locker(applet.itemLock());
    const Applet::OutsideChange outside(applet);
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
            emit applet.signal_log(-1, refused(QString::fromLatin1(upToZero(line)), nullptr,
                                               QStringLiteral("no \"name:value\" line")));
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
        if (text == Applet::WithheldText) {
            withheld.append(name);
            continue;
        }
        ParameterEntry *entry = name.isEmpty() ? nullptr : applet.parameter(name);
        if (!entry) {
            emit applet.signal_log(-1, refused(name, nullptr, QStringLiteral("no item of that name")));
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
        takeLine(name, *applet.parameter(name), text);
    dropFiguresOfStoppedStages();
    for (const QString &name : std::as_const(withheld))
        withhold(name);
    if (!reports.isEmpty())
        emit applet.signal_log(0, reports.size() == 1
                                      ? QStringLiteral("Workspace block %1: line %2 passed over: the chip's own report")
                                            .arg(applet.objectName(), reports.constFirst())
                                      : QStringLiteral("Workspace block %1: %2 lines passed over: the chip's own reports")
                                            .arg(applet.objectName())
                                            .arg(reports.size()));
    applet.slot_updateAllControls();
    return true;
}

void StateRestore::takeLine(const QString &name, ParameterEntry &entry, const QByteArray &text)
{
    const QByteArray before = Applet::itemState(entry);
    Applet::ItemChange change(applet, name);
    QString misfit;
    const bool taken = readLine(name, entry, text, &misfit);
    QString idled;
    if (taken && entry.kind == ParameterEntry::RegisterItem)
        idled = idleOperations(name, *entry.reg);
    change.finish();
    // A line the item does not take is told: the item keeps what it
    // held, which is not what the file says.
    if (!taken && !misfit.isEmpty())
        emit applet.signal_log(-1, refused(name, &entry, misfit));
    // A stored copy never starts an operation of the chip: the line is
    // taken with its operation fields idle, and that is told.
    if (!idled.isEmpty())
        emit applet.signal_log(-1, QStringLiteral("Error LOAD: workspace line %1: %2 would start an operation of "
                                                  "the chip, which a stored line never does; taken with %3 idle")
                                       .arg(name, idled,
                                            idled.count(u',') > 0 ? QStringLiteral("them") : QStringLiteral("it")));
    applet.itemWritten(name, taken);
    if (!taken)
        return;
    if (entry.kind == ParameterEntry::VariableItem && !takenVariables.contains(name))
        takenVariables.append(name);
    applet.tellChange(name, before, entry);
    applet.itemRestored(name, false);
    // A restored state goes to the board only while the applet is active.
    applet.commitChange(name, applet.isActive());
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
        applet.itemRestored(name, true);
        applet.commitChange(name, false);
        emit applet.signal_log(-1, refused(name, applet.parameter(name), why));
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

QString StateRestore::refused(const QString &name, const ParameterEntry *entry, const QString &misfit) const
{
    return applet.refusedLineText(name, entry, misfit);
}

void StateRestore::withhold(const QString &name)
{
    QString key;
    if (!namedItem(applet, name, &key)) {
        const qsizetype open = name.indexOf(u'[');
        const bool fieldOfItem = open > 0 && applet.parameter(name.left(open));
        emit applet.signal_log(-1, refused(name, nullptr,
                                           fieldOfItem ? QStringLiteral("\"-\" for a field the item does not have")
                                                       : QStringLiteral("no item of that name")));
        return;
    }
    applet.itemRestored(name, true);
    applet.commitChange(key, false);
    // Only an item the window can show as "-" takes the line.
    if (!applet.withholdsName(name, key))
        emit applet.signal_log(-1, refused(name, applet.parameter(key),
                                           QStringLiteral("\"-\" (no value) for an item the window always shows a "
                                                          "value of")));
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
            if (const QString why = Applet::bitsMisfit(shown, bits, width, Applet::BitCount::UpToWidth); !why.isEmpty())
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
        if (applet.writeItem(entry, name + QStringLiteral("[]"), QVariant::fromValue(word), Applet::ValueSource::Outside)
            == Applet::WriteResult::Refused)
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
    if (applet.writeItem(entry, name, value, Applet::ValueSource::Outside, &why) == Applet::WriteResult::Refused)
        return misfits(why.isEmpty() ? QStringLiteral("\"%1\" does not fit the item").arg(shown) : why);
    return true;
}
