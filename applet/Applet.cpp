#include "applet/Applet.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QDrag>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMutexLocker>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QMetaMethod>
#include <QMimeData>
#include <QScrollArea>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>

#include "applet/AppletLog.h"
#include "applet/AppletRegistry.h"
#include "applet/Logs.h"
#include "applet/RegisterConfigFile.h"
#include "applet/StateRestore.h"
#include "controls/ReadOutNames.h"
#include "controls/UniversalControl.h"
#include "model/Register.h"
#include "model/RegisterBit.h"
#include "model/Variable.h"

using CustomControls::UniversalControl;

namespace {

// The scroll area that holds an applet's form in its sub-window. The
// sub-window asks its widget whether it may close: the question goes on to
// the form, whose answer (hide only, never close) is the window's.
class FormScroller : public QScrollArea
{
protected:
    void closeEvent(QCloseEvent *event) override
    {
        if (QWidget *form = widget())
            QCoreApplication::sendEvent(form, event);
        else
            QScrollArea::closeEvent(event);
    }
};

// A widget that holds widgets placed by their geometry (a plain widget, a
// frame or a group box with no layout of its own) while its own size is set
// from outside: by its parent's layout, by a tab widget's page stack, or, for
// the form itself, by the window's scroll area. Nothing stops such a widget
// from being made smaller than its placed widgets reach, and then it cuts
// them off. Each keeps at least the room they take, so the layouts above it
// give the form a least size that holds every placed widget, and the scroll
// area scrolls the form instead of squeezing it. Widgets that place their
// own parts (tab widgets, scroll areas, spin boxes) are left alone.
void keepRoomForPlacedWidgets(QWidget *form)
{
    const auto holdsPlacedWidgets = [form](const QWidget *widget) {
        if (widget->layout())
            return false;
        if (widget == form)
            return true;
        const QMetaObject *kind = widget->metaObject();
        if (kind != &QWidget::staticMetaObject && kind != &QFrame::staticMetaObject
            && !qobject_cast<const QGroupBox *>(widget))
            return false;
        const QWidget *parent = widget->parentWidget();
        return parent && parent->layout() && parent->layout()->indexOf(widget) >= 0;
    };
    QList<QWidget *> widgets = form->findChildren<QWidget *>();
    widgets.prepend(form);
    for (QWidget *widget : std::as_const(widgets)) {
        if (widget->isWindow() && widget != form)
            continue;
        if (!holdsPlacedWidgets(widget))
            continue;
        QSize room(0, 0);
        for (QObject *child : widget->children()) {
            const auto *placed = qobject_cast<QWidget *>(child);
            if (placed && !placed->isWindow())
                room = room.expandedTo(QSize(placed->geometry().right() + 1, placed->geometry().bottom() + 1));
        }
        if (!room.isEmpty())
            widget->setMinimumSize(widget->minimumSize().expandedTo(room));
    }
}

Applet::HelpPanelProvider &helpPanelProvider()
{
    static Applet::HelpPanelProvider provider;
    return provider;
}

// The name part of an item reference: "REG01L552[8:0]" -> "REG01L552".
QString keyOf(const QString &name)
{
    QString key;
    UniversalControl::parseName(name, nullptr, &key, nullptr);
    return key;
}

// The largest word that a reference of this many bits holds; a write sets
// at most 32 bits.
qint64 largestWord(int width)
{
    return width >= 32 ? qint64(0xFFFFFFFFu) : (qint64(1) << width) - 1;
}

// A value as a whole number, a real rounded as the toolkit's conversion
// rounds it; false for a value that is no number. Numbers far beyond every
// word stay far beyond it rather than wrapping.
bool variantToInteger(const QVariant &value, qint64 *number)
{
    constexpr qint64 beyond = qint64(1) << 62;
    const int type = value.metaType().id();
    if (type == QMetaType::Double || type == QMetaType::Float) {
        const double real = value.toDouble();
        if (!std::isfinite(real))
            return false;
        *number = qint64(qBound(-double(beyond), std::round(real), double(beyond)));
        return true;
    }
    bool ok = false;
    if (type == QMetaType::ULongLong) {
        *number = qint64(qMin(value.toULongLong(&ok), quint64(beyond)));
        return ok;
    }
    const qlonglong whole = value.toLongLong(&ok);
    if (!ok)
        return false;
    *number = whole;
    return true;
}

// Whether a value is a real number with a fraction (1.5; not 2.0, not an
// integer, not a text).
bool hasFraction(const QVariant &value)
{
    const int type = value.metaType().id();
    if (type != QMetaType::Double && type != QMetaType::Float)
        return false;
    const double real = value.toDouble();
    return std::isfinite(real) && real != std::trunc(real);
}

bool variantToReal(const QVariant &value, double *real)
{
    bool ok = false;
    const double result = value.toDouble(&ok);
    if (!ok || !std::isfinite(result))
        return false;
    *real = result;
    return true;
}

// Whether a reference names something of the entry's item: a bit, a range,
// a field or the whole of a register; a variable by its name alone.
bool namesItem(const ParameterEntry &entry, const QString &ref, const QString &key)
{
    if (entry.kind == ParameterEntry::RegisterItem)
        return entry.reg->referenceWidth(ref) >= 0;
    return ref == key;
}

QByteArray upToZero(const QByteArray &bytes)
{
    const qsizetype zero = bytes.indexOf('\0');
    return zero < 0 ? bytes : bytes.left(zero);
}

// Script texts are VBScript string literals: a quote is written twice.
QByteArray vbQuoted(const QByteArray &text)
{
    QByteArray quoted = text;
    return quoted.replace('"', "\"\"");
}

} // namespace

Applet::Applet(QWidget *parent)
    : QWidget(parent)
{
}

Applet::~Applet()
{
    if (ownsAction)
        delete menuAction.data();
    // A help panel is a top-level window of its own.
    delete helpPanel.data();
    // The form's widgets go with the QWidget base, after this part is gone:
    // their destruction must not reach formObjectDestroyed any more.
    for (auto it = formObjects.cbegin(); it != formObjects.cend(); ++it)
        disconnect(it.key(), &QObject::destroyed, this, &Applet::formObjectDestroyed);
}

// ---------------------------------------------------------------------------
// Changes of the items under way, shared by the roads of a value into the
// model (a set, a control's edit, a restored state, a register file).

// A change of one item under way: from its construction until finish() (or
// its end), the item's own write requests in this thread are taken by it,
// so that the change reaches the board once, when it is committed.
class Applet::ItemChange
{
public:
    ItemChange(Applet &owner, const QString &name)
        : applet(owner)
        , key(name)
        , changeThread(QThread::currentThread())
    {
        QMutexLocker lock(&applet.busyLock);
        applet.changes.append(this);
    }

    ~ItemChange() { finish(); }

    ItemChange(const ItemChange &) = delete;
    ItemChange &operator=(const ItemChange &) = delete;

    // The item's requests are served again from here on.
    void finish()
    {
        QMutexLocker lock(&applet.busyLock);
        applet.changes.removeOne(this);
    }

    Applet &applet;
    const QString key;
    QThread *const changeThread;
};

// A change from outside the applet's own code under way: what the applet
// changes meanwhile (what follows the value) counts as the outside's.
class Applet::OutsideChange
{
public:
    explicit OutsideChange(Applet &owner)
        : applet(owner)
    {
        if (applet.outsideChanges++ == 0)
            applet.outsideChangeStarting();
    }
    ~OutsideChange() { --applet.outsideChanges; }
    OutsideChange(const OutsideChange &) = delete;
    OutsideChange &operator=(const OutsideChange &) = delete;

private:
    Applet &applet;
};

// The applet as a saved state's road sees it: its items, and each line as
// a change from outside through the same protocol as a set.
class Applet::RestoreTarget final : public StateRestore::Target
{
public:
    explicit RestoreTarget(Applet &owner)
        : applet(owner)
    {
    }

    QString name() const override { return applet.objectName(); }
    void log(int level, const QString &text) override { emit applet.signal_log(level, text); }
    ParameterEntry *item(const QString &key) override { return applet.parameter(key); }
    bool namesReport(const QString &name) override { return applet.namesReport(name); }
    QString whyNoValue(const QString &key) const override { return applet.whyNoValue(key); }

    bool change(const QString &key, ParameterEntry &entry, const std::function<bool()> &write) override
    {
        const QByteArray before = itemState(entry);
        ItemChange change(applet, key);
        const bool taken = write();
        change.finish();
        applet.itemWritten(key, taken);
        if (!taken)
            return false;
        applet.tellChange(key, before, entry);
        applet.itemRestored(key, false);
        // A restored state goes to the board only while the applet is active.
        applet.commitChange(key, applet.isActive());
        return true;
    }

    bool write(ParameterEntry &entry, const QString &ref, const QVariant &value, QString *why) override
    {
        return applet.writeItem(entry, ref, value, ValueSource::Outside, why) != WriteResult::Refused;
    }

    QByteArray keptReports(const QString &key, const Register &reg, const QByteArray &bits) const override
    {
        return applet.keptReports(key, reg, bits);
    }

    void idleStoredOperations(const QString &key, Register &reg) const override
    {
        applet.idleStoredOperations(key, reg);
    }

    void withhold(const QString &name, const QString &key) override
    {
        applet.itemRestored(name, true);
        applet.commitChange(key, false);
    }

    bool withholdsName(const QString &name, const QString &key) const override
    {
        return applet.withholdsName(name, key);
    }

    QString refusedLineText(const QString &name, const ParameterEntry *entry, const QString &misfit) const override
    {
        return applet.refusedLineText(name, entry, misfit);
    }

private:
    Applet &applet;
};

// ---------------------------------------------------------------------------
// Virtual interface

bool Applet::set(const QString &name, const QVariant &value, int /*tag*/)
{
    return setItem(name, value, ValueSource::Own);
}

bool Applet::setFromOutside(const QString &name, const QVariant &value, QString *why)
{
    return setItem(name, value, ValueSource::Outside, why);
}

bool Applet::setItem(const QString &name, const QVariant &value, ValueSource source, QString *why)
{
    const auto refused = [why](const QString &reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (name.isEmpty())
        return refused(QStringLiteral("no item named"));
    if (!value.isValid() || value.isNull())
        return refused(QStringLiteral("no value given"));
    const QString key = keyOf(name);
    ParameterEntry *entry = parameter(key);
    if (key.isEmpty() || !entry)
        return refused(QStringLiteral("no item of that name"));

    QMutexLocker locker(itemLock());
    std::optional<OutsideChange> outside;
    if (source != ValueSource::Own)
        outside.emplace(*this);
    const QByteArray before = itemState(*entry);
    ItemChange change(*this, key);
    const bool named = namesItem(*entry, name, key);
    const WriteResult result = named ? writeItem(*entry, name, value, source, why) : WriteResult::Refused;
    change.finish();
    itemWritten(key, result == WriteResult::Taken);
    if (result == WriteResult::Taken)
        tellChange(key, before, *entry);
    if (result == WriteResult::Refused) {
        // Nothing was written, so nothing goes to the board.
        refreshControlsSafely(key);
        return named ? false : refused(QStringLiteral("no bit, range or field of the item of that name"));
    }
    const WriteOutcome outcome = deviceOutcome([this, &key] { commitChange(key, true); });
    return result == WriteResult::Taken && (WriteOutcomes::answer(outcome) || source != ValueSource::Outside);
}

// The one road of a value into the model. A refused value writes nothing, so
// no model update request (and no board write) can follow from it; why, when
// given, takes the reason, in the words a refused workspace line has.
Applet::WriteResult Applet::writeItem(ParameterEntry &entry, const QString &ref,
                                      const QVariant &value, ValueSource source, QString *why)
{
    const auto refused = [why](const QString &reason) {
        if (why)
            *why = reason;
        return WriteResult::Refused;
    };
    const auto shown = [&value] { return value.toString(); };
    const QString notWhole = QStringLiteral("\"%1\" is not a whole number, and the %2 holds whole numbers only");
    const QString noNumber = QStringLiteral("\"%1\" is no number");
    const QString readOnly = QStringLiteral("the item is read-only");
    // A value a user gives (the pipe, a saved state, a control) holds a
    // whole number where the item does.
    const bool fromUser = source == ValueSource::Outside || source == ValueSource::Control;
    if (entry.kind == ParameterEntry::RegisterItem) {
        // What the device reported (a register read-only as a whole, a
        // report field) is a read-out: only the applet's own code writes it.
        // A code the user types into a report's own control is the one
        // exception, where the report takes it (takesTypedCode).
        const bool report = source != ValueSource::Own && namesReport(entry, ref);
        const bool typedReport = report && source == ValueSource::Control && takesTypedCode(ref);
        if (report && !typedReport)
            return refused(QStringLiteral("it holds what the chip reported; only a read of the chip fills it"));
        const int width = entry.reg->referenceWidth(ref);
        if (width < 0)
            return refused(QStringLiteral("no bit, range or field of the register of that name"));
        qint64 number = 0;
        if (!variantToInteger(value, &number))
            return refused(noNumber.arg(shown()));
        // A register holds whole numbers: a value from outside with a
        // fraction is refused, as a bound edit refuses "1.5".
        if (fromUser && hasFraction(value))
            return refused(notWhole.arg(shown(), QStringLiteral("register")));
        const qint64 top = largestWord(width);
        if (source == ValueSource::Ranged)
            number = qBound<qint64>(0, number, top);
        else if (fromUser && (number < 0 || number > top))
            return refused(QStringLiteral("\"%1\" is outside the limits of %2, 0 to %3").arg(shown(), ref).arg(top));
        // The applet's own words keep their low bits (a negative one as its
        // two's complement).
        const uint word = uint(quint64(number));
        // A word from outside that spans report fields keeps them.
        FieldCodes reports = source == ValueSource::Own ? FieldCodes() : reportCodes(entry.reg->name(), *entry.reg);
        if (typedReport) {
            const QString typed = ref.sliced(ref.indexOf(u'[') + 1).chopped(1);
            reports.removeIf([&typed](const QPair<QString, uint> &code) { return code.first == typed; });
        }
        const bool taken = entry.reg->setValue(ref, word);
        keepReports(*entry.reg, reports);
        return taken ? WriteResult::Taken : WriteResult::NotTaken;
    }

    Variable *var = entry.var;
    const bool checked = source != ValueSource::Own;
    if (checked) {
        if (const QString reason = whyNoValue(var->name()); !reason.isEmpty())
            return refused(reason);
    }
    if (var->type() == Variable::String) {
        if (checked && var->isReadOnly())
            return refused(readOnly);
        return var->setValue(value.toByteArray()) ? WriteResult::Taken : WriteResult::NotTaken;
    }
    double real = 0;
    if (!variantToReal(value, &real))
        return refused(noNumber.arg(shown()));
    if (source == ValueSource::Ranged)
        real = qBound(var->minimum(), real, var->maximum());
    // So does a variable the program keeps as a whole number (a channel,
    // an address, a count).
    if (fromUser && var->type() == Variable::Integer && real != std::trunc(real))
        return refused(notWhole.arg(shown(), QStringLiteral("item")));
    // Checked before the write: a variable that asks for a board write on
    // every set would ask for one on a refused value too.
    if (checked && !var->accepts(real))
        return refused(var->isReadOnly() ? readOnly
                                         : QStringLiteral("\"%1\" is outside the item's limits, %2 to %3")
                                               .arg(shown(), QString::number(var->minimum()),
                                                    QString::number(var->maximum())));
    return var->setValue(real) ? WriteResult::Taken : WriteResult::NotTaken;
}

// The end of every change from outside the model: the only place where a
// change reaches the board.
void Applet::commitChange(const QString &key, bool toBoard)
{
    refreshControlsSafely(key);
    if (toBoard)
        syncItem(0, key);
    emit signal_RegisterChanged();
}

namespace {

// The item a name or reference names, and its key; null when it names
// nothing of an item.
ParameterEntry *namedItem(Applet &applet, const QString &name, QString *key)
{
    *key = keyOf(name);
    ParameterEntry *entry = key->isEmpty() ? nullptr : applet.parameter(*key);
    return entry && namesItem(*entry, name, *key) ? entry : nullptr;
}

} // namespace

QVariant Applet::get(const QString &name, int /*tag*/)
{
    QString key;
    ParameterEntry *entry = namedItem(*this, name, &key);
    // A reference that names nothing of the item is no value: nothing is
    // read, and the answer is invalid rather than a 0 the item does not hold.
    if (!entry)
        return {};

    QMutexLocker locker(itemLock());
    syncItem(1, key);
    QVariant result;
    // An item withheld after the read has no value, as its read-out shows.
    if (!withholdsName(name, key)) {
        if (entry->kind == ParameterEntry::RegisterItem)
            result = QVariant::fromValue(entry->reg->value(name));
        else if (entry->var->type() == Variable::String)
            result = QString::fromLatin1(upToZero(entry->var->text()));
        else
            result = entry->var->value();
    }
    refreshControlsSafely(key);
    return result;
}

QString Applet::namesNothing(const QString &name)
{
    QString key;
    if (parameters.empty() || namedItem(*this, name, &key))
        return {};
    return parameter(name.section(u'[', 0, 0).trimmed()) ? QStringLiteral("no bit, range or field of the item of that name")
                                                         : QStringLiteral("no item of that name");
}

bool Applet::withholdsItem(const QString &name)
{
    QString key;
    if (!namedItem(*this, name, &key))
        return false;
    QMutexLocker locker(itemLock());
    return withholdsName(name, key);
}

bool Applet::withholdsName(const QString &name, const QString &key) const
{
    if (withholds(key))
        return true;
    if (name.size() < key.size() + 3 || !name.startsWith(key) || name.at(key.size()) != u'[' || !name.endsWith(u']'))
        return false;
    return withheldFields(key).contains(name.sliced(key.size() + 1).chopped(1));
}

bool Applet::sync(int, const QString &)
{
    return true;
}

QRecursiveMutex *Applet::itemLock()
{
    return nullptr;
}

bool Applet::withholds(const QString &) const
{
    return false;
}

QStringList Applet::withheldFields(const QString &) const
{
    return {};
}

QStringList Applet::ItemRules::deviceFilledFields(const QString &) const
{
    return {};
}

QString Applet::ItemRules::whyNoValue(const QString &) const
{
    return {};
}

QStringList Applet::deviceFilled(const QString &key) const
{
    return itemRules ? itemRules->deviceFilledFields(key) : QStringList();
}

QString Applet::whyNoValue(const QString &key) const
{
    return itemRules ? itemRules->whyNoValue(key) : QString();
}

bool Applet::takesTypedCode(const QString &) const
{
    return false;
}

bool Applet::namesReport(const QString &name)
{
    const QString key = keyOf(name);
    const ParameterEntry *entry = key.isEmpty() ? nullptr : parameter(key);
    return entry && namesReport(*entry, name);
}

bool Applet::namesReport(const ParameterEntry &entry, const QString &name) const
{
    if (entry.kind != ParameterEntry::RegisterItem || !entry.reg)
        return false;
    if (entry.reg->isReadOnly())
        return true;
    // A register's entry goes by the register's name.
    const QString key = entry.reg->name();
    if (name.size() < key.size() + 3 || !name.startsWith(key) || name.at(key.size()) != u'[' || !name.endsWith(u']'))
        return false;
    return deviceFilled(key).contains(name.sliced(key.size() + 1).chopped(1));
}

Applet::FieldCodes Applet::reportCodes(const QString &key, Register &reg) const
{
    FieldCodes codes;
    for (const QString &field : deviceFilled(key))
        codes.append({ field, reg.value(u'[' + field + u']') });
    return codes;
}

QByteArray Applet::keptReports(const QString &key, const Register &reg, QByteArray bits) const
{
    const QStringList fields = deviceFilled(key);
    if (fields.isEmpty())
        return bits;
    for (int i = 0; i < reg.size() && i < bits.size(); ++i) {
        if (fields.contains(reg.bitAt(i)->fieldName()))
            bits[i] = reg.bit(i) ? '1' : '0';
    }
    return bits;
}

void Applet::keepReports(Register &reg, const FieldCodes &codes)
{
    for (const auto &[field, code] : codes) {
        const QString ref = u'[' + field + u']';
        if (reg.value(ref) != code)
            reg.setValue(ref, code);
    }
}

void Applet::itemRestored(const QString &, bool) {}

void Applet::itemWritten(const QString &, bool) {}

WriteOutcome Applet::deviceOutcome(const std::function<void()> &commit, QStringList *notTaken)
{
    Q_UNUSED(notTaken);
    commit();
    return WriteOutcome::Done;
}

void Applet::itemChanged(const QString &, bool) {}

void Applet::outsideChangeStarting() {}

void Applet::resumeStarting() {}

void Applet::resumeFinished() {}

QByteArray Applet::itemState(const ParameterEntry &entry)
{
    if (entry.kind == ParameterEntry::RegisterItem)
        return entry.reg ? entry.reg->toBinary(true) : QByteArray();
    if (!entry.var)
        return {};
    if (entry.var->type() == Variable::String)
        return 's' + entry.var->text();
    return QByteArray::number(entry.var->value(), 'g', 17);
}

void Applet::tellChange(const QString &key, const QByteArray &before, const ParameterEntry &entry)
{
    if (itemState(entry) != before)
        itemChanged(key, outsideChanges > 0);
}

void Applet::closeApplet() {}

void Applet::refresh() {}

void Applet::emptyHook(const QVariant &) {}

// One line per parameter, "name:value\n":
//   withheld  "-": the window shows no value of the item, and the state
//             holds none (a restore gives it to no item);
//   register  "0b" and its bits, bit 0 first (a register read-only as a
//             whole too: the state holds what the window shows, and a
//             restore passes it over);
//   variable  its value with 6 decimals; a text variable "s" and its text
//             percent-encoded, so that ":" and line feeds survive.
// After an item's line, "name[field]:-" for each of its withheld fields.
QByteArray Applet::saveState()
{
    QMutexLocker locker(itemLock());
    QByteArray state;
    for (const auto &[name, entry] : parameters) {
        const QByteArray key = name.toLatin1();
        state += key + ':';
        if (withholds(name)) {
            state += StateRestore::WithheldText;
        } else if (entry.kind == ParameterEntry::RegisterItem) {
            Register stored(*entry.reg);
            idleStoredOperations(name, stored);
            state += "0b" + stored.toBinary(true);
        } else if (entry.var->type() == Variable::String) {
            state += 's' + entry.var->text().toPercentEncoding();
        } else {
            state += QByteArray::number(entry.var->value(), 'f', 6);
        }
        state += '\n';
        for (const QString &field : withheldFields(name))
            state += key + '[' + field.toLatin1() + "]:" + StateRestore::WithheldText + '\n';
    }
    return state;
}

bool Applet::restoreState(const QByteArray &state)
{
    QMutexLocker locker(itemLock());
    const OutsideChange outside(*this);
    RestoreTarget target(*this);
    const bool restored = StateRestore(target).restore(state);
    slot_updateAllControls();
    return restored;
}

QString Applet::refusedLineText(const QString &name, const ParameterEntry *entry, const QString &misfit,
                                const QString &where) const
{
    const QString text = QStringLiteral("Error LOAD: %1 %2: %3; skipped").arg(where, name, misfit);
    if (!entry)
        return text;
    // What the window shows of the item, and nothing it does not.
    const QString key = name.section(u'[', 0, 0);
    const QString kind = entry->kind == ParameterEntry::RegisterItem ? QStringLiteral("register") : QStringLiteral("item");
    if (withholds(key))
        return text + QStringLiteral(", the %1 keeps no value (it shows \"-\")").arg(kind);
    if (entry->kind == ParameterEntry::RegisterItem) {
        const QStringList withheldOnes = withheldFields(key);
        if (!withheldOnes.isEmpty())
            return text + QStringLiteral(", the register keeps what it held (%1 %2 \"-\")")
                              .arg(withheldOnes.join(QStringLiteral(", ")),
                                   withheldOnes.size() > 1 ? QStringLiteral("show") : QStringLiteral("shows"));
        // A word wider than a number: its low bits alone would say what it
        // does not hold.
        if (entry->reg->size() > 32)
            return text + QStringLiteral(", the register keeps what it held (its %1 bits unchanged)").arg(entry->reg->size());
        return text + QStringLiteral(", the register keeps 0x%1").arg(entry->reg->toUInt(), 0, 16);
    }
    if (entry->var->type() == Variable::String)
        return text + QStringLiteral(", the item keeps \"%1\"").arg(QString::fromLatin1(upToZero(entry->var->text())));
    return text + QStringLiteral(", the item keeps %1").arg(shownNumber(key, *entry));
}

QString Applet::shownNumber(const QString &key, const ParameterEntry &entry) const
{
    // The applet's own display of the item, window or not.
    if (const QString own = figureText(key); !own.isEmpty())
        return own;
    for (const UniversalControl *control : entry.controls) {
        const auto *field = dynamic_cast<const QLineEdit *>(control);
        // A field the user is typing into shows the user's text; a widget
        // is read in its own thread only.
        if (!field || field->isModified() || field->thread() != QThread::currentThread())
            continue;
        const QString shown = field->text().trimmed();
        if (!shown.isEmpty())
            return shown;
    }
    // No field shows the model: a whole number as such, any other to six
    // digits, as the program's rows give an item without its field.
    const double value = entry.var->value();
    if (entry.var->type() == Variable::Integer && std::isfinite(value))
        return QString::number(qint64(std::trunc(value)));
    return QString::number(value, 'g', 6);
}

QString Applet::figureText(const QString &) const
{
    return {};
}

Applet::FileLine Applet::loadRegisterLine(const RegisterConfigFile::Line &line, const QString &file)
{
    const QString where = QStringLiteral("Import of %1, line").arg(file);
    const auto refuse = [&](const QString &item, const ParameterEntry *entry, const QString &why) {
        emit signal_log(-1, refusedLineText(item, entry, why, where));
        return FileLine::Refused;
    };
    // A broken line is told by its text, cut where it would fill the row.
    const auto lineText = [](QString text) {
        constexpr qsizetype shown = 40;
        return text.size() > shown ? text.first(shown) + QStringLiteral("...") : text;
    };
    if (!line.wellFormed)
        return refuse(lineText(line.name), nullptr, QStringLiteral("no \"NAME::bits\" line"));
    ParameterEntry *entry = line.name.isEmpty() ? nullptr : parameter(line.name);
    if (!entry || entry->kind != ParameterEntry::RegisterItem || !entry->reg)
        return refuse(line.name.isEmpty() ? lineText(QStringLiteral("::") + QString::fromLatin1(line.bits)) : line.name,
                      nullptr, QStringLiteral("no register of that name"));
    if (entry->reg->isReadOnly())
        return FileLine::PassedOver;

    QMutexLocker locker(itemLock());
    const QString misfit = StateRestore::bitsMisfit(lineText(QString::fromLatin1(line.bits)), line.bits,
                                                    entry->reg->size(), StateRestore::BitCount::Whole);
    if (!misfit.isEmpty())
        return refuse(line.name, entry, misfit);
    const OutsideChange outside(*this);
    const QByteArray before = itemState(*entry);
    ItemChange change(*this, line.name);
    const QByteArray bits = keptReports(line.name, *entry->reg, line.bits);
    entry->reg->setBinaryAtOnce(bits, true);
    idleStoredOperations(line.name, *entry->reg);
    const bool idled = entry->reg->toBinary(true) != bits;
    change.finish();
    itemWritten(line.name, true);
    tellChange(line.name, before, *entry);
    commitChange(line.name, false);
    return idled ? FileLine::TakenIdled : FileLine::Taken;
}

bool Applet::init()
{
    return true;
}

// ---------------------------------------------------------------------------
// Window container and menu action

QWidget *Applet::createContainer(int newMode, QWidget *parent)
{
    mode = newMode;
    if (mode == SubWindow) {
        if (subWindow)
            return subWindow;
        subWindow = new QMdiSubWindow(nullptr, Qt::WindowFlags());
        const QRect geometry = this->geometry();
        const Qt::WindowFlags ownFlags = windowFlags();
        auto *scroller = new FormScroller;
        scroller->setObjectName(objectName() + QStringLiteral("Scroller"));
        scroller->setFrameShape(QFrame::NoFrame);
        scroller->setWidgetResizable(true);
        scroller->setWidget(this);
        // The scroll area takes no focus: an activated window gives it to
        // the form's first control, so its keys (F1 for help) reach the
        // applet.
        scroller->setFocusPolicy(Qt::NoFocus);
        // The sub-window takes its title and icon from its widget.
        scroller->setWindowTitle(windowTitle());
        scroller->setWindowIcon(windowIcon());
        connect(this, &QWidget::windowTitleChanged, scroller, &QWidget::setWindowTitle);
        connect(this, &QWidget::windowIconChanged, scroller, &QWidget::setWindowIcon);
        subWindow->setWidget(scroller);
        sizeSubWindow(geometry, true);
        subWindow->setWindowFlags(ownFlags & ~Qt::WindowMaximizeButtonHint);
        subWindow->hide();
        connect(this, &Applet::signal_HideWindow, this, &Applet::slot_SetInactiveWindow,
                Qt::UniqueConnection);
        return subWindow;
    }
    if (mode == DockWidget) {
        if (dockWidget)
            return dockWidget;
        dockWidget = new QDockWidget(windowTitle(), parent, Qt::WindowFlags());
        dockWidget->setObjectName(objectName() + QStringLiteral("Dock"));
        dockWidget->setWidget(this);
        dockWidget->hide();
        return dockWidget;
    }
    return nullptr;
}

// The form sits in a scroll area: a window made smaller than its form (a
// small screen) scrolls the form instead of cutting it off. A form of fixed
// size keeps that size; the others follow the window down to their least
// size, which holds every widget the form places by its geometry.
void Applet::sizeSubWindow(const QRect &geometry, bool place)
{
    // A form still to be built has no size of its own to keep yet.
    const bool built = windowBuilt();
    const bool fixWidth = fixedWidth && built;
    const bool fixHeight = fixedHeight && built;
    if (fixWidth)
        setMinimumWidth(geometry.width());
    if (fixHeight)
        setMinimumHeight(geometry.height());
    if (built)
        keepRoomForPlacedWidgets(this);
    if (place) {
        // A window already in its workspace stays where it was put.
        QRect around = subWindowAround(geometry);
        if (subWindow->parentWidget())
            around.moveTopLeft(subWindow->pos());
        subWindow->setGeometry(around);
        subWindowMade = subWindow->geometry();
    }
    if (fixWidth)
        subWindow->setMaximumWidth(geometry.width() + 10);
    if (fixHeight)
        subWindow->setMaximumHeight(geometry.height() + 35);
}

void Applet::fitContainer()
{
    // A window placed or sized meanwhile (a restored workspace) keeps its
    // geometry; the form's fixed size holds either way.
    if (mode == SubWindow && subWindow)
        sizeSubWindow(geometry(), subWindow->geometry() == subWindowMade);
}

void Applet::deferSubWindow(std::function<void(QMdiSubWindow *)> place)
{
    mode = SubWindow;
    placeSubWindow = std::move(place);
}

QWidget *Applet::ensureContainer()
{
    if (mode == SubWindow && !subWindow && placeSubWindow) {
        createContainer(SubWindow, nullptr);
        placeSubWindow(subWindow);
        // Where the workspace put it is no place given: a form built later
        // still sizes it.
        subWindowMade = subWindow->geometry();
    }
    return container();
}

// The sub-window of a form: room for its frame and title bar.
QRect Applet::subWindowAround(const QRect &form)
{
    return QRect(form.x(), form.y(), form.width() + 20, form.height() + 40);
}

QRect Applet::windowPlace() const
{
    if (const QWidget *box = container())
        return box->geometry();
    if (mode == SubWindow && placeSubWindow)
        return subWindowAround(geometry());
    return QRect();
}

QWidget *Applet::container() const
{
    if (mode == SubWindow)
        return subWindow;
    if (mode == DockWidget)
        return dockWidget;
    return nullptr;
}

QAction *Applet::action()
{
    if (menuAction)
        return menuAction;
    if (mode == DockWidget) {
        if (!dockWidget)
            return nullptr;
        menuAction = dockWidget->toggleViewAction();
        ownsAction = false;
        menuAction->setIcon(windowIcon());
        connect(dockWidget, &QDockWidget::visibilityChanged, this,
                &Applet::slot_SetInactiveWindow, Qt::UniqueConnection);
        return menuAction;
    }
    if (mode == SubWindow) {
        auto *newAction = new QAction(windowTitle(), nullptr);
        newAction->setCheckable(true);
        newAction->setWhatsThis(objectName());
        newAction->setIcon(windowIcon());
        connect(newAction, &QAction::triggered, this, &Applet::slot_ActionTriggered);
        menuAction = newAction;
        ownsAction = true;
        return menuAction;
    }
    return nullptr;
}

void Applet::showWindow()
{
    // The sub-window first, so the form is built where it lives: a form
    // built first and moved into its window is styled over again.
    QWidget *box = ensureContainer();
    ensureWindow();
    if (box)
        box->show();
    if (QAction *act = action())
        act->setChecked(true);
}

void Applet::hideWindow()
{
    if (QWidget *box = container())
        box->hide();
    if (QAction *act = action())
        act->setChecked(false);
}

void Applet::setName(const QString &name)
{
    setObjectName(name);
    if (menuAction)
        menuAction->setText(name);
    setWindowTitle(name);
}

void Applet::releaseAction()
{
    disconnect(this, &Applet::signal_HideWindow, this, &Applet::slot_SetInactiveWindow);
    if (dockWidget)
        disconnect(dockWidget, &QDockWidget::visibilityChanged, this,
                   &Applet::slot_SetInactiveWindow);
    if (menuAction) {
        disconnect(menuAction, &QAction::triggered, this, &Applet::slot_ActionTriggered);
        // The dock's toggle-view action belongs to the dock.
        if (ownsAction)
            delete menuAction.data();
    }
    menuAction = nullptr;
    ownsAction = false;
}

static QString keyPrefix(int number)
{
    return QStringLiteral("(Ctrl+%1) ").arg(number);
}

void Applet::assignShortcut(int number)
{
    shortcutKey = '0' + number;
    setWindowTitle(keyPrefix(number) + windowTitle());
}

void Applet::setKeyedTitle(const QString &text)
{
    setWindowTitle(shortcutKey != 0 ? keyPrefix(shortcutKey - '0') + text : text);
}

void Applet::slot_ActionTriggered()
{
    if (menuAction && menuAction->isChecked()) {
        QWidget *box = ensureContainer();
        ensureWindow();
        if (box)
            box->show();
    } else if (QWidget *box = container()) {
        box->hide();
    }
}

void Applet::slot_SetInactiveWindow()
{
    if (mode == DockWidget) {
        // The dock's own toggle action follows what the user sees.
        if (menuAction && dockWidget)
            menuAction->setChecked(dockWidget->isVisible());
        return;
    }
    if (menuAction)
        menuAction->setChecked(false);
    if (mode == SubWindow && subWindow)
        subWindow->hide();
}

void Applet::slot_adjustSize()
{
    adjustSize();
    if (QWidget *box = container())
        box->adjustSize();
}

// ---------------------------------------------------------------------------
// Life cycle

// A suspended applet's form is disabled, so its window does not look as if
// a board were behind it; resuming gives the controls back.
void Applet::resume()
{
    resumeStarting();
    refresh();
    if (QAction *act = action())
        act->setEnabled(true);
    setEnabled(true);
    active = true;
    emit signal_log(0, windowTitle() + QStringLiteral(" has been resumed"));
    resumeFinished();
}

void Applet::suspend()
{
    if (QAction *act = action())
        act->setEnabled(false);
    closeApplet();
    setEnabled(false);
    active = false;
    emit signal_log(0, windowTitle() + QStringLiteral(" has been suspended"));
}

void Applet::closeEvent(QCloseEvent *event)
{
    // Closing only hides: the applet lives until shut-down.
    event->ignore();
    emit signal_HideWindow();
}

void Applet::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier)
        slot_showHelp();
    event->accept();
}

// ---------------------------------------------------------------------------
// Help and commands

QStringList Applet::functions() const
{
    // QMap keeps its keys in code-unit order: upper case before lower case.
    return functionHelp.keys();
}

void Applet::setHelpPanelProvider(HelpPanelProvider provider)
{
    helpPanelProvider() = std::move(provider);
}

void Applet::slot_showHelp()
{
    const HelpPanelProvider &provider = helpPanelProvider();
    if (!provider)
        return;
    QWidget *panel = provider(this, helpPanel);
    if (!panel)
        return;
    helpPanel = panel;
    panel->setVisible(true);
    panel->raise();
    panel->activateWindow();
}

QMimeData *Applet::vbScriptMimeData(const QByteArray &command, const QByteArray &argument)
{
    const QByteArray app = "Lumatrix";
    auto *mime = new QMimeData;
    mime->setData(QStringLiteral("VBScript Init Object"),
                  "Set @" + app + " = GetObject(,\"" + app + ".Rozud\") ");
    mime->setData(QStringLiteral("VBScript Set Data"),
                  "call @" + app + ".run(\"" + vbQuoted(command) + "\", \"" + vbQuoted(argument)
                      + "\" ) ");
    mime->setData(QStringLiteral("VBScript Clean-up"), "Set @" + app + " = Nothing ");
    mime->setText(QStringLiteral("%1 #%2: run")
                      .arg(QString::fromLatin1(command), QString::fromLatin1(app)));
    return mime;
}

void Applet::exportVBScript(QWidget *source, const QByteArray &command,
                            const QByteArray &argument)
{
    auto *drag = new QDrag(source);
    drag->setMimeData(vbScriptMimeData(command, argument));
    drag->exec(Qt::CopyAction);
    drag->deleteLater();
}

// ---------------------------------------------------------------------------
// Parameter table

bool Applet::addRegister(Register *reg, int expectedWidth)
{
    if (!reg || reg->name().isEmpty())
        return false;
    if (expectedWidth >= 1 && expectedWidth != reg->size()) {
        qCWarning(lcApplet).noquote()
            << QStringLiteral("Register size control fail : %1 .size %2 != %3")
                   .arg(reg->name())
                   .arg(reg->size())
                   .arg(expectedWidth);
        return false;
    }
    qCDebug(lcApplet) << QStringLiteral("%3.add(reg:%2:%1)")
                             .arg(reg->size())
                             .arg(reg->name(), objectName());
    return addParameter(reg->name(), reg);
}

bool Applet::addVariable(Variable *var)
{
    if (!var || var->name().isEmpty())
        return false;
    return addParameter(var->name(), var);
}

bool Applet::addParameter(const QString &name, Register *reg)
{
    if (parameters.count(name)) {
        qCWarning(lcApplet)
            << QStringLiteral("Applet %1 already contains %2").arg(objectName(), name);
        return false;
    }
    if (!reg)
        return false;
    ParameterEntry &entry = parameters[name];
    entry.kind = ParameterEntry::RegisterItem;
    entry.reg = reg;
    // Direct, so that a write request raised by a set() from a worker thread
    // is served in that thread, inside that set(), as in the GUI thread.
    constexpr auto direct = Qt::ConnectionType(Qt::DirectConnection | Qt::UniqueConnection);
    connect(reg, &Register::signal_updateSet, this, &Applet::slot_updateSet, direct);
    connect(reg, &Register::signal_updateGet, this, &Applet::slot_updateGet, direct);
    if (!reg->subRegister())
        reg->createSub();
    connect(reg, &Register::removed, this, &Applet::register_removed, Qt::UniqueConnection);
    return true;
}

bool Applet::addParameter(const QString &name, Variable *var)
{
    if (parameters.count(name)) {
        qCWarning(lcApplet)
            << QStringLiteral("Applet %1 already contains %2").arg(objectName(), name);
        return false;
    }
    if (!var)
        return false;
    ParameterEntry &entry = parameters[name];
    entry.kind = ParameterEntry::VariableItem;
    entry.var = var;
    // Unique, so re-adding a removed variable does not double its requests;
    // direct for the same reason as a register's.
    constexpr auto direct = Qt::ConnectionType(Qt::DirectConnection | Qt::UniqueConnection);
    connect(var, &Variable::signal_updateSet, this, &Applet::slot_updateSet, direct);
    connect(var, &Variable::signal_updateGet, this, &Applet::slot_updateGet, direct);
    return true;
}

void Applet::removeParameter(const QString &name)
{
    const auto it = parameters.find(name);
    if (it == parameters.end())
        return;
    clearParameter(name);
    parameters.erase(it);
}

void Applet::removeRegister(Register *reg)
{
    if (reg)
        removeParameter(reg->name());
}

void Applet::removeVariable(Variable *var)
{
    if (var)
        removeParameter(var->name());
}

void Applet::clearParameter(const QString &name)
{
    ParameterEntry *entry = parameter(name);
    if (!entry)
        return;
    // The controls' connections to slot_ControlTriggered stay: a chip applet
    // that removes and re-adds a register during its set-up keeps its form's
    // controls working, because each activation looks its name up again.
    for (UniversalControl *control : std::as_const(entry->controls))
        control->disconnectActivated();
    entry->controls.clear();
}

ParameterEntry *Applet::parameter(const QString &name)
{
    const auto it = parameters.find(name);
    return it == parameters.end() ? nullptr : &it->second;
}

QStringList Applet::parameterNames() const
{
    QStringList names;
    for (const auto &item : parameters)
        names.append(item.first);
    return names;
}

bool Applet::isReadOnly(const QString &name) const
{
    const auto it = parameters.find(name);
    if (it == parameters.end())
        return false;
    const ParameterEntry &entry = it->second;
    if (entry.kind == ParameterEntry::RegisterItem)
        return entry.reg->isReadOnly();
    return entry.var->isReadOnly();
}

void Applet::register_removed()
{
    // The register is being destroyed: only its QObject part is safe to use,
    // so the entry is found by pointer rather than by asking its name.
    QObject *gone = sender();
    if (!gone)
        return;
    for (auto it = parameters.begin(); it != parameters.end(); ++it) {
        if (it->second.kind == ParameterEntry::RegisterItem
            && static_cast<QObject *>(it->second.reg) == gone) {
            removeParameter(it->first);
            return;
        }
    }
}

void Applet::variable_removed() {}

// ---------------------------------------------------------------------------
// Binding

bool Applet::setup()
{
    const bool result = init();
    if (QAction *act = action())
        act->setEnabled(false);
    if (logsApplet)
        connect(this, &Applet::signal_log, logsApplet.data(), &Logs::slot_addText,
                Qt::UniqueConnection);
    if (windowBuilt())
        bindForm();
    active = false;
    return result;
}

void Applet::bindForm()
{
    connectControls();
    // Once the reports' boxes are lamps: what a screen reader calls each.
    CustomControls::nameReadOuts(*this);
    connectSlotsByNameOnce();
    slot_updateAllControls();
}

// Like QMetaObject::connectSlotsByName, but with unique connections, so a
// second set-up connects nothing twice. Slots that find no signal are kept
// and logged, as Qt does.
void Applet::connectSlotsByNameOnce()
{
    unmatched.clear();
    const QMetaObject *meta = metaObject();
    QList<QObject *> candidates = findChildren<QObject *>();
    candidates.prepend(this);
    for (int m = 0; m < meta->methodCount(); ++m) {
        const QMetaMethod slot = meta->method(m);
        const QByteArray slotName = slot.name();
        if (slot.methodType() != QMetaMethod::Slot || !slotName.startsWith("on_"))
            continue;
        bool connected = false;
        for (QObject *child : std::as_const(candidates)) {
            const QByteArray childName = child->objectName().toLatin1();
            if (childName.isEmpty())
                continue;
            const QByteArray prefix = "on_" + childName + '_';
            if (!slotName.startsWith(prefix))
                continue;
            const QByteArray signalName = slotName.mid(prefix.size());
            const QMetaObject *childMeta = child->metaObject();
            for (int s = 0; s < childMeta->methodCount() && !connected; ++s) {
                const QMetaMethod signal = childMeta->method(s);
                if (signal.methodType() != QMetaMethod::Signal || signal.name() != signalName
                    || !QMetaObject::checkConnectArgs(signal, slot)
                    || signal.parameterCount() != slot.parameterCount())
                    continue;
                connect(child, signal, this, slot, Qt::UniqueConnection);
                connected = true;
            }
            if (connected)
                break;
        }
        if (!connected) {
            unmatched.append(QString::fromLatin1(slot.methodSignature()));
            qCWarning(lcApplet).noquote()
                << QStringLiteral("%1: no matching signal for %2").arg(objectName(), unmatched.last());
        }
    }
}

void Applet::findControls()
{
    QList<QObject *> found;
    QList<QObject *> level;
    for (QObject *child : children())
        level.append(child);
    found += level;
    // Descendants down to eleven levels below the applet.
    for (int round = 0; round < 10; ++round) {
        QList<QObject *> next;
        for (QObject *object : std::as_const(level))
            for (QObject *child : object->children())
                next.append(child);
        found += next;
        level = next;
    }

    controls.clear();
    widgets.clear();
    for (QObject *object : std::as_const(found)) {
        UniversalControl *control = nullptr;
        if (QString::fromLatin1(object->metaObject()->className()).contains("CustomControls")) {
            control = dynamic_cast<UniversalControl *>(object);
            if (control)
                controls.append(control);
        }
        if (object->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(object);
            widgets.append(widget);
            watchFormObject(widget, control);
        }
    }
}

void Applet::watchFormObject(QWidget *widget, UniversalControl *control)
{
    QObject *object = widget;
    const auto it = formObjects.find(object);
    if (it != formObjects.end()) {
        if (control)
            it->control = control;
        return;
    }
    formObjects.insert(object, { widget, control });
    connect(object, &QObject::destroyed, this, &Applet::formObjectDestroyed);
}

void Applet::formObjectDestroyed(QObject *object)
{
    // The widget is half gone: only the addresses kept while it lived are
    // compared, nothing of it is called.
    const FormObject gone = formObjects.take(object);
    widgets.removeAll(gone.widget);
    if (!gone.control)
        return;
    controls.removeAll(gone.control);
    for (auto &item : parameters)
        item.second.controls.removeAll(gone.control);
}

void Applet::connectControl(UniversalControl *control)
{
    if (!control)
        return;
    const QString name = control->bindingName(UniversalControl::NamePart);
    const QByteArray slot = SLOT(slot_ControlTriggered());

    // A control made after set-up joins the lists as if it had been found.
    if (auto *widget = dynamic_cast<QWidget *>(control)) {
        if (!controls.contains(control))
            controls.append(control);
        if (!widgets.contains(widget))
            widgets.append(widget);
        watchFormObject(widget, control);
    }
    // The activation stays connected once made (disconnectActivated leaves
    // it, see clearParameter): binding again must not make a second one.
    const auto connectOnce = [&] {
        if (!control->isSignalConnected())
            control->connectActivated(slot.constData(), this);
    };

    if (control->controlType() == UniversalControl::TypePushButton) {
        control->setToolTip(QStringLiteral("<font color=#0000ff>%1 (%2)</font><br>")
                                .arg(name, control->bindingName(UniversalControl::RangePart)));
        connectOnce();
        return;
    }

    control->setup();
    ParameterEntry *entry = parameter(name);
    if (!entry)
        return;     // unknown name: no tool tip, no connection
    if (!entry->controls.contains(control))
        entry->controls.append(control);
    control->setTextItem(entry->kind == ParameterEntry::VariableItem
                         && entry->var->type() == Variable::String);

    const QString binding = control->bindingName(UniversalControl::FullText);
    QString tipText;
    if (entry->kind == ParameterEntry::RegisterItem) {
        QString fieldName;
        entry->reg->describeField(&fieldName, &tipText, binding.toLatin1());
        if (control->text().isEmpty())
            control->setText(fieldName);
        // What only the device fills is shown, never edited, but for a
        // code the user may type into it.
        if (namesReport(binding) && !takesTypedCode(binding))
            control->showReadOut();
    } else {
        if (entry->var->isReadOnly())
            control->setEditable(false);
        control->setRange(entry->var->minimum(), entry->var->maximum());
        tipText = entry->var->caption();
    }
    control->setToolTip(
        QStringLiteral("%1 <font color=#0000ff><br>%2</font><br>").arg(tipText, binding));
    connectOnce();
}

void Applet::connectControls()
{
    findControls();
    const QList<UniversalControl *> found = controls;
    for (UniversalControl *control : found)
        if (!control->isSignalConnected())
            connectControl(control);
}

QStringList Applet::bindingNames() const
{
    QStringList names;
    for (UniversalControl *control : controls)
        names.append(control->bindingName(UniversalControl::FullText));
    return names;
}

void Applet::updateEnabled(const QString &name)
{
    for (QWidget *widget : std::as_const(widgets)) {
        const QString description = widget->accessibleDescription();
        bool enabled = true;
        if (!description.isEmpty() && description.contains(name)) {
            for (const QString &item : description.split(u';')) {
                const qsizetype colon = item.indexOf(u':');
                if (colon < 0 || item.left(colon) != name)
                    continue;
                enabled = item.mid(colon + 1).toInt() != 0;
            }
        }
        widget->setEnabled(enabled);
    }
}

// ---------------------------------------------------------------------------
// Controls and model

namespace {
thread_local const Applet::InteractiveScope *innermostScope = nullptr;
}

Applet::InteractiveScope::InteractiveScope(Applet *applet, bool interactive)
    : m_applet(applet)
    , m_wasInteractive(applet && applet->interactive)
    , m_interactive(interactive)
    , m_outer(innermostScope)
{
    if (applet)
        applet->interactive = interactive;
    innermostScope = this;
}

Applet::InteractiveScope::~InteractiveScope()
{
    innermostScope = m_outer;
    if (m_applet)
        m_applet->interactive = m_wasInteractive;
}

const Applet::InteractiveScope *Applet::InteractiveScope::innermost()
{
    return innermostScope;
}

void Applet::slot_ControlTriggered()
{
    auto *control = dynamic_cast<UniversalControl *>(sender());
    if (!control)
        return;
    const QString name = control->bindingName(UniversalControl::NamePart);
    // The user's own action, whatever the control: what its command or its
    // item's sync asks or reports goes to the user as boxes.
    const ControlScope click(this);

    if (control->controlType() == UniversalControl::TypePushButton) {
        QVariant argument(control->bindingName(UniversalControl::RangePart).toLatin1());
        run(name, argument);
        return;
    }

    ParameterEntry *entry = parameter(name);
    if (!entry)
        return;

    QMutexLocker locker(itemLock());
    QVariant value;
    QString ref = name;
    if (entry->kind == ParameterEntry::RegisterItem) {
        // Truncated toward zero: 3.9 writes 3, -0.5 writes 0.
        value = std::trunc(control->value());
        ref = control->bindingName(UniversalControl::FullText);
    } else if (entry->var->type() == Variable::String) {
        value = control->data();
    } else {
        value = control->value();
    }
    const ValueSource source = control->hasRange() ? ValueSource::Ranged : ValueSource::Control;
    const OutsideChange outside(*this);
    const QByteArray before = itemState(*entry);
    ItemChange change(*this, name);
    const WriteResult result = writeItem(*entry, ref, value, source);
    change.finish();
    itemWritten(name, result == WriteResult::Taken);
    if (result == WriteResult::Taken)
        tellChange(name, before, *entry);
    if (result == WriteResult::Refused) {
        // Nothing was written: the control keeps what the user entered, with
        // its error look, so the user can fix it; one without an error look
        // shows the item again.
        if (!control->showRefused())
            slot_updateControls(name);
        return;
    }
    // Every control of the item shows the model again, so a value the model
    // did not take is taken back on screen as well.
    commitChange(name, true);
}

void Applet::slot_updateControls(QString names)
{
    if (names.isEmpty() || names.contains(u'*')) {
        slot_updateAllControls();
        return;
    }
    for (const QString &name : names.split(u';')) {
        ParameterEntry *entry = parameter(name);
        if (!entry)
            continue;
        for (UniversalControl *control : std::as_const(entry->controls)) {
            if (control->controlType() == UniversalControl::TypePushButton || showInControl(name, control))
                continue;
            if (entry->kind == ParameterEntry::RegisterItem) {
                control->setValue(
                    double(entry->reg->value(control->bindingName(UniversalControl::FullText))));
            } else if (entry->var->type() == Variable::String) {
                control->setData(entry->var->text());
            } else {
                control->setValue(entry->var->value());
            }
        }
    }
}

void Applet::slot_updateControls(const Register &reg)
{
    slot_updateControls(reg.name());
}

void Applet::slot_updateControls(const Variable &var)
{
    slot_updateControls(var.name());
}

void Applet::slot_updateAllControls()
{
    for (const QString &name : parameterNames())
        slot_updateControls(name);
}

bool Applet::showInControl(const QString &, UniversalControl *)
{
    return false;
}

void Applet::refreshControlsSafely(const QString &key)
{
    // Widgets belong to the GUI thread: a worker's set/get asks for the
    // refresh instead of doing it.
    if (QThread::currentThread() == thread()) {
        slot_updateControls(key);
        return;
    }
    QMetaObject::invokeMethod(
        this, [this, key] { slot_updateControls(key); }, Qt::QueuedConnection);
}

void Applet::slot_updateSet(QString name)
{
    // Taken also while inactive: the change decides on its write itself.
    const bool taken = takenByChange(name);
    if (!active)
        return;
    emit signal_updateControls(name);
    if (!taken)
        syncOnUpdate(0, name);
    emit signal_RegisterChanged(name);
}

bool Applet::takenByChange(const QString &name)
{
    QThread *self = QThread::currentThread();
    QMutexLocker lock(&busyLock);
    for (auto it = changes.crbegin(); it != changes.crend(); ++it) {
        ItemChange *change = *it;
        if (change->changeThread == self && change->key == name)
            return true;
    }
    return false;
}

void Applet::slot_updateGet(QString name)
{
    if (!active)
        return;
    syncOnUpdate(1, name);
    refreshControlsSafely(name);
}

// ---------------------------------------------------------------------------
// Synchronisation

bool Applet::syncItem(int direction, const QString &name)
{
    return guardedSync(direction, name);
}

bool Applet::syncOnUpdate(int direction, const QString &name)
{
    return guardedSync(direction, name);
}

// A request for a name whose sync is under way in this thread counts as
// done; other names, and other threads, run their own sync.
bool Applet::guardedSync(int direction, const QString &name)
{
    QThread *self = QThread::currentThread();
    const QPair<QThread *, QString> busy(self, name);
    {
        QMutexLocker lock(&busyLock);
        if (busyNames.contains(busy))
            return true;
        busyNames.append(busy);
    }
    const bool result = sync(direction, name);
    {
        QMutexLocker lock(&busyLock);
        busyNames.removeOne(busy);
    }
    return result;
}

bool Applet::readAll(const QString &names)
{
    return transferAll(1, names);
}

bool Applet::writeAll(const QString &names)
{
    return transferAll(0, names);
}

bool Applet::transferAll(int direction, const QString &names)
{
    const bool guiThread = QThread::currentThread() == qApp->thread();
    if (guiThread)
        QApplication::setOverrideCursor(Qt::WaitCursor);

    const QStringList items = (names.isEmpty() || names == QLatin1String("all")
                               || names == QLatin1String("*"))
                                  ? parameterNames()
                                  : names.split(u';');
    // What the model gives each register as the writes start (a file's
    // lines, for an Import): a write the device did not take puts its own
    // word into the model, and a later item that sends the same register
    // again sends this word, not the device's put back. A register the
    // device takes whole only: a map's words go out address by address.
    QMap<QString, QByteArray> given;
    if (direction == 0) {
        for (const QString &name : parameterNames()) {
            const ParameterEntry *entry = parameter(name);
            if (entry && entry->kind == ParameterEntry::RegisterItem && entry->reg && !entry->reg->isReadOnly()
                && entry->reg->size() <= 32)
                given.insert(name, entry->reg->toBinary(true));
        }
    }
    // The registers a write not taken put the device's word into, with
    // that word; and those a later write went to since, taken or of an
    // outcome not known (the model keeps the word sent, as it does after
    // any write not known).
    QMap<QString, QByteArray> putBack;
    QSet<QString> sent;
    QList<QMetaObject::Connection> sentTold;
    if (direction == 0) {
        sentTold << connect(this, &Applet::signal_registerSent, this,
                            [&sent](const QString &name, quint32) { sent.insert(name); })
                 << connect(this, &Applet::signal_registerNotKnown, this,
                            [&sent](const QString &name) { sent.insert(name); });
    }
    // The applet's own change of a register's word: its controls and what
    // follows it, nothing to the board.
    const auto putWord = [this](const QString &name, const QByteArray &bits) {
        ParameterEntry *entry = parameter(name);
        QMutexLocker locker(itemLock());
        const QByteArray before = itemState(*entry);
        ItemChange change(*this, name);
        entry->reg->setBinaryAtOnce(keptReports(name, *entry->reg, bits), true);
        change.finish();
        itemWritten(name, true);
        tellChange(name, before, *entry);
        commitChange(name, false);
    };
    bool result = true;
    for (const QString &item : items) {
        if (item == QLatin1String("*") || item == QLatin1String("all")) {
            transferAll(direction, QString());
            continue;
        }
        if (direction == 0 && isReadOnly(item))
            continue;
        sent.clear();
        bool ok = false;
        WriteOutcome outcome = WriteOutcome::Done;
        // The registers whose write the device did not take, as its record
        // tells them: no snapshot of every register around every item.
        QStringList refused;
        if (direction == 0)
            outcome = deviceOutcome([&] { ok = syncItem(direction, item); }, &refused);
        else
            ok = syncItem(direction, item);
        const bool notTaken = !WriteOutcomes::keepsWordSent(outcome);
        if (ok && direction == 1)
            refreshControlsSafely(item);
        for (const QString &name : sent)
            putBack.remove(name);
        // The device kept its word against what went: the register shows
        // it, and the write's own row names it as not taken. A later item
        // that sends it sends the word given.
        for (const QString &name : std::as_const(refused)) {
            if (!given.contains(name))
                continue;
            const QByteArray now = parameter(name)->reg->toBinary(true);
            if (now != given.value(name)) {
                putBack.insert(name, now);
                putWord(name, given.value(name));
            }
        }
        if (!ok) {
            result = false;
            // A write not taken is told by its own row, which names the
            // register, the word sent and the device's.
            if (notTaken)
                continue;
            const QString text = (direction == 1 ? tr("%1 Parameter %2 fail to read")
                                                 : tr("%1 Parameter %2 fail to write"))
                                     .arg(objectName(), item);
            // A box only for a user's action; automation logs and fails.
            if (interactive && guiThread)
                QMessageBox::warning(nullptr, QString(), text, QMessageBox::Ok);
            else
                emit signal_log(-1, text);
        }
    }
    for (const QMetaObject::Connection &connection : std::as_const(sentTold))
        disconnect(connection);
    // A register no later write sent shows the device's word again.
    for (auto it = putBack.cbegin(); it != putBack.cend(); ++it) {
        if (parameter(it.key())->reg->toBinary(true) == given.value(it.key()))
            putWord(it.key(), it.value());
    }

    if (guiThread)
        QApplication::restoreOverrideCursor();
    return result;
}
