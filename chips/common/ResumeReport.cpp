/*
 * Keeps lists of item names between resumes and compares snapshots of what those items show around
 * one. Calls to changed() and sent() fill the lists; starting() must come before the resume's
 * steps, as it takes the snapshot, and finished() after them, as it compares, builds the line and
 * resets the lists for the next round. In between, the resuming flag keeps the resume's own
 * changes and sends out of the lists.
 */
#include "chips/common/ResumeReport.h"

#include "chips/common/ChipApplet.h"
#include "model/Register.h"
#include "model/Variable.h"

ResumeReport::ResumeReport(ChipApplet &owner)
    : applet(owner)
{
}

void ResumeReport::changed(const QString &key, bool outside)
{
    if (resuming)
        return;
    const ParameterEntry *entry = applet.parameter(key);
    if (!entry)
        return;
    const bool isRegister = entry->kind == ParameterEntry::RegisterItem;
    // The item leaves both lists, but a register in sentSince stays noted there, so a resume that
    // replaces it is still told.
    if (!outside) {
        given.removeAll(key);
        unsent.remove(key);
        return;
    }
    if (!given.contains(key))
        given.append(key);
    if (isRegister)
        unsent.insert(key);
    if (!applet.isActive())
        givenWhileSuspended = true;
}

void ResumeReport::sent(const QString &registerName)
{
    // Kept apart from sentSince: a send within the resume only settles that the register no longer
    // waits.
    if (resuming) {
        sentInResume.insert(registerName);
        return;
    }
    // The name stays in given, so its value is still compared at the next resume.
    unsent.remove(registerName);
    if (!sentSince.contains(registerName) && applet.parameter(registerName))
        sentSince.append(registerName);
}

QStringList ResumeReport::noted() const
{
    // Given items come first; one both given and sent is listed once.
    QStringList items = given;
    for (const QString &name : sentSince)
        if (!items.contains(name))
            items.append(name);
    return items;
}

void ResumeReport::starting()
{
    resuming = true;
    sentInResume.clear();
    before.clear();
    for (const QString &item : noted())
        before.insert(item, shown(item));
}

QMap<QString, QString> ResumeReport::shown(const QString &item) const
{
    QMap<QString, QString> parts;
    ParameterEntry *entry = applet.parameter(item);
    if (!entry)
        return parts;
    // The placeholder stands in for the value, so a withheld value never reaches the log line.
    if (applet.withholdsItem(item)) {
        parts.insert(item, QStringLiteral("-"));
    } else if (entry->kind == ParameterEntry::RegisterItem) {
        Register &reg = *entry->reg;
        // Up to 32 bits a register is one hexadecimal part, 31 giving "0x1f"; a wider one is split
        // by field, or shown whole in binary when it names none.
        const QStringList fields = reg.size() > 32 ? reg.fieldNames() : QStringList();
        if (fields.isEmpty()) {
            parts.insert(item, reg.size() > 32 ? QStringLiteral("0b") + QString::fromLatin1(reg.toBinary(true))
                                               : QStringLiteral("0x") + QString::number(reg.toUInt(), 16));
        } else {
            for (const QString &field : fields) {
                const QString ref = item + u'[' + field + u']';
                parts.insert(ref, QString::number(reg.value(ref)));
            }
        }
    } else if (entry->var->type() == Variable::String) {
        parts.insert(item, u'"' + QString::fromLatin1(entry->var->text()) + u'"');
    } else {
        parts.insert(item, QString::number(entry->var->value()));
    }
    return parts;
}

QString ResumeReport::finished(const std::function<bool(const QString &)> &hasWrite)
{
    resuming = false;
    QStringList replaced;
    QSet<QString> changedItems;
    for (const QString &item : noted()) {
        const QMap<QString, QString> was = before.value(item);
        const QMap<QString, QString> now = shown(item);
        for (auto it = now.cbegin(); it != now.cend(); ++it) {
            const QString old = was.value(it.key());
            // A part absent from the snapshot gives an empty string and is not counted as
            // replaced. An empty String variable shows its two quotes, so it still compares.
            if (!old.isEmpty() && old != it.value()) {
                replaced.append(QStringLiteral("%1 %2 by %3").arg(it.key(), old, it.value()));
                // The register's name, not the field's, since the waiting check below looks up
                // whole items.
                changedItems.insert(item);
            }
        }
    }
    QStringList waiting;
    for (const QString &item : std::as_const(given)) {
        if (unsent.contains(item) && !sentInResume.contains(item) && !changedItems.contains(item)
            && hasWrite(item))
            waiting.append(item);
    }
    const bool loaded = givenWhileSuspended;
    // What waits is noted on; everything else is the chip's or the
    // resume's now.
    given = waiting;
    unsent = QSet<QString>(waiting.cbegin(), waiting.cend());
    sentSince.clear();
    sentInResume.clear();
    before.clear();
    givenWhileSuspended = false;

    QStringList told;
    if (!replaced.isEmpty())
        told.append(QStringLiteral("it put its set-up's or the chip's values over what was loaded or set: %1")
                        .arg(replaced.join(QStringLiteral(", "))));
    if (!waiting.isEmpty())
        told.append(QStringLiteral("%1 %2 for a Write, not sent to the chip")
                        .arg(waiting.join(QStringLiteral(", ")),
                             waiting.size() == 1 ? QStringLiteral("waits") : QStringLiteral("wait")));
    // Said only when nothing was replaced and nothing waits.
    if (told.isEmpty() && loaded)
        told.append(QStringLiteral("what was loaded while suspended stands"));
    if (told.isEmpty())
        return {};
    return applet.windowTitle() + QStringLiteral(" resume: ") + told.join(QStringLiteral("; "));
}
