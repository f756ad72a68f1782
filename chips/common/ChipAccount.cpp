#include "chips/common/ChipAccount.h"

#include "chips/common/ChipRecord.h"

#include <QRegularExpression>

#include <algorithm>

using Part = ChipApplets::ChipChanges::Part;

ChipAccount::ChipAccount(ChipRecord &chipRecord, const ChipWords &chipWords, ItemText itemText, IsReport isReport)
    : record(chipRecord)
    , words(chipWords)
    , shows(std::move(itemText))
    , report(std::move(isReport))
{
    for (const quint32 address : words.chipAddresses())
        seen.insert(address, words.modelWord(address));
    record.setListener([this](quint32 address) { recordChanged(address); });
}

void ChipAccount::modelChanged(const QString &item, bool outside)
{
    const QList<quint32> addresses = words.addressesOf(item);
    if (addresses.isEmpty() && (!mark || !resuming) && followDepth == 0) {
        // An item of no chip word: given from outside (also by a load under
        // way), or the applet's own again.
        if (!outside)
            givenItems.removeAll(item);
        else if (!givenItems.contains(item))
            givenItems.append(item);
    }
    for (const quint32 address : addresses) {
        const quint32 now = words.modelWord(address);
        const auto was = seen.find(address);
        if (was == seen.end() || *was == now)
            continue;
        const quint32 before = std::exchange(*was, now);
        const std::optional<quint32> held = record.held(address);
        // A user gives a value; the word a read brought is the chip's.
        const bool fromRead = held && *held == now && lastByRead.contains(address);
        const bool fromUser = outside && !fromRead;
        if (fromUser)
            byUser.insert(address);
        else
            byUser.remove(address);
        if (mark) {
            touched.insert(address);
            // A value given during the road (a load's line) is what the
            // road's own steps are told against.
            if (outside) {
                modelAtStart.insert(address, now);
                if (fromUser)
                    byUserAtStart.insert(address);
                else
                    byUserAtStart.remove(address);
            }
        }
        if (held && *held == now) {
            given.remove(address);
            continue;
        }
        // The applet's own changes give nothing outside a road, nor to an
        // address the road wrote (a word sent as a command and put back).
        if (!outside) {
            if (!mark)
                continue;
            const QList<ChipRecord::Change> road = record.since(*mark);
            const bool wrote = std::any_of(road.cbegin(), road.cend(), [address](const ChipRecord::Change &change) {
                return change.address == address && change.event == ChipRecord::Event::Written;
            });
            if (wrote)
                continue;
        }
        if (!given.contains(address))
            given.insert(address, held.value_or(before));
    }
}

void ChipAccount::recordChanged(quint32 address)
{
    // Told right after the change: the journal's last entry is this one.
    const QList<ChipRecord::Change> last = record.since(record.mark() - 1);
    if (!last.isEmpty() && last.constLast().event == ChipRecord::Event::Read)
        lastByRead.insert(address);
    else
        lastByRead.remove(address);
    const std::optional<quint32> held = record.held(address);
    if (held && seen.contains(address) && *held == words.modelWord(address))
        given.remove(address);
}

void ChipAccount::starting(bool resume)
{
    mark = record.mark();
    resuming = resume;
    byUserAtStart = byUser;
    touched.clear();
    modelAtStart.clear();
    for (const quint32 address : words.chipAddresses())
        modelAtStart.insert(address, words.modelWord(address));
    itemsAtStart.clear();
    for (const QString &item : std::as_const(givenItems))
        itemsAtStart.insert(item, shows(item));
}

namespace {

// A reserved field of a map address ("SPI_MAPL589[NA131]"): the window
// shows none, so no row names one.
bool reservedPart(const QString &name)
{
    static const QRegularExpression reserved(QStringLiteral("\\[NA\\d*\\]$"));
    return reserved.match(name).hasMatch();
}

} // namespace

QList<Part> ChipAccount::differing(quint32 address, std::optional<quint32> before, quint32 after) const
{
    const QList<QPair<QString, QString>> now = words.parts(address, after);
    QList<QPair<QString, QString>> was;
    if (before)
        was = words.parts(address, *before);
    QList<Part> parts;
    for (qsizetype i = 0; i < now.size(); ++i) {
        if (reservedPart(now.at(i).first) || report(now.at(i).first))
            continue;
        const QString old = i < was.size() ? was.at(i).second : QString();
        if (!before || old != now.at(i).second)
            parts.append({ now.at(i).first, old, now.at(i).second });
    }
    return parts;
}

ChipApplets::ChipChanges ChipAccount::finished()
{
    ChipApplets::ChipChanges told;
    if (!mark)
        return told;
    const QList<ChipRecord::Change> road = record.since(*mark);
    const bool resumeRoad = std::exchange(resuming, false);
    mark.reset();

    struct Road
    {
        std::optional<quint32> first;
        std::optional<ChipRecord::Change> last;
        std::optional<ChipRecord::Change> lastWrite;
        // The road's last write the chip did not take.
        std::optional<ChipRecord::Change> notTaken;
        bool wrote = false;
    };
    QMap<quint32, Road> byAddress;
    for (const ChipRecord::Change &change : road) {
        Road &entry = byAddress[change.address];
        if (!entry.last)
            entry.first = change.before;
        entry.last = change;
        if (change.event != ChipRecord::Event::Read && change.event != ChipRecord::Event::Forgotten)
            entry.lastWrite = change;
        entry.wrote = entry.wrote || change.event == ChipRecord::Event::Written;
        if (change.event == ChipRecord::Event::NotTaken)
            entry.notTaken = change;
    }

    QSet<quint32> settled;
    // Words sent as the window held them, told by their addresses where
    // those name them (a map's), not field by field.
    QList<quint32> sentAsHeld;
    for (const quint32 address : words.chipAddresses()) {
        const auto found = byAddress.constFind(address);
        if (found == byAddress.constEnd())
            continue;
        const Road &entry = *found;
        const std::optional<quint32> now = record.held(address);
        const std::optional<ChipRecord::Change> &write = entry.lastWrite;
        if (entry.notTaken && now != entry.notTaken->sent) {
            // A word the chip did not take stays so, whatever the road sent
            // after it (the chip's word, which the read-back put back): told
            // as not taken, never as written.
            const quint32 sent = entry.notTaken->sent.value_or(0);
            const quint32 held = entry.notTaken->after.value_or(0);
            QList<Part> parts = differing(address, held, sent);
            if (parts.isEmpty()) {
                parts = differing(address, std::nullopt, sent);
                const QList<QPair<QString, QString>> chip = words.parts(address, held);
                for (Part &part : parts)
                    for (const auto &[name, value] : chip)
                        if (name == part.name)
                            part.before = value;
            }
            told.notTaken += parts;
            settled.insert(address);
            continue;
        }
        if (write && write->event == ChipRecord::Event::Lost && !now) {
            // The chip holds the word sent or the one before it.
            const QList<Part> parts = differing(address, write->before, write->sent.value_or(0));
            told.unknown += parts.isEmpty() ? differing(address, std::nullopt, write->sent.value_or(0)) : parts;
            settled.insert(address);
            continue;
        }
        if (write && write->event == ChipRecord::Event::Refused) {
            QList<Part> parts = differing(address, now, write->sent.value_or(0));
            if (parts.isEmpty())
                parts = differing(address, std::nullopt, write->sent.value_or(0));
            for (const Part &part : std::as_const(parts))
                told.refused.append(part.name);
            settled.insert(address);
            continue;
        }
        if (!now || !entry.wrote)
            continue;
        // Every word sent is told: over what the chip held ("before by
        // after"), over what it held already (before and after alike), or
        // over a word not known (no before).
        QList<Part> parts;
        if (entry.first && *entry.first != *now) {
            parts = differing(address, entry.first, *now);
        } else {
            // The parts the road changed in the model, else the whole word.
            parts = differing(address, modelAtStart.value(address), *now);
            if (parts.isEmpty() && !words.writeRoad({ address }).isEmpty()) {
                sentAsHeld.append(address);
                continue;
            }
            if (parts.isEmpty())
                parts = differing(address, std::nullopt, *now);
            for (Part &part : parts)
                part.before = entry.first ? part.after : QString();
        }
        told.wrote += parts;
    }
    if (!sentAsHeld.isEmpty())
        told.sentRoad = words.writeRoad(sentAsHeld);

    // What the road put in the model over a value a user gave before it
    // (or during it: a load's line): its own set-up's values or the chip's
    // (a read), written to the chip before or not; a write the chip refused
    // or left not known is told as such.
    QList<quint32> overGiven(byUserAtStart.cbegin(), byUserAtStart.cend());
    std::sort(overGiven.begin(), overGiven.end());
    for (const quint32 address : std::as_const(overGiven)) {
        if (settled.contains(address) || !modelAtStart.contains(address))
            continue;
        const quint32 now = words.modelWord(address);
        if (modelAtStart.value(address) != now)
            told.replaced += differing(address, modelAtStart.value(address), now);
    }

    // What the road put over the values given to items of no chip word.
    for (auto it = itemsAtStart.cbegin(); it != itemsAtStart.cend(); ++it) {
        const std::optional<QString> now = shows(it.key());
        if (it.value() && now && *now != *it.value())
            told.replaced.append({ it.key(), *it.value(), *now });
    }
    if (resumeRoad)
        givenItems.clear();

    // What the model holds unlike the chip: of what the road changed or
    // sent, or, after a resume, of every address (what stands from before
    // is the resume's to tell).
    for (auto it = byAddress.cbegin(); it != byAddress.cend(); ++it)
        touched.insert(it.key());
    QList<quint32> waiting;
    for (auto it = given.cbegin(); it != given.cend(); ++it) {
        const quint32 address = it.key();
        if (settled.contains(address) || (!resumeRoad && !touched.contains(address)))
            continue;
        const quint32 model = words.modelWord(address);
        const std::optional<quint32> held = record.held(address);
        if (held == model)
            continue;
        QList<Part> parts = differing(address, it.value(), model);
        if (parts.isEmpty() && held)
            parts = differing(address, held, model);
        QStringList *kind = &told.waiting;
        if (!words.writable(address))
            kind = &told.modelOnly; // no command sends it: the value stays in the window alone
        else if (!held)
            kind = &told.unread; // the chip may hold it already: a Read tells
        for (const Part &part : std::as_const(parts))
            kind->append(part.name);
        if (kind == &told.waiting && !parts.isEmpty())
            waiting.append(address);
    }
    touched.clear();
    if (!waiting.isEmpty())
        told.writeRoad = words.writeRoad(waiting);
    return told;
}

QString ChipAccount::notTakenText(const QList<Part> &parts)
{
    QStringList texts;
    for (const Part &part : parts)
        texts.append(QStringLiteral("%1 %2 (it holds %3)").arg(part.name, part.after, part.before));
    return texts.join(u", ");
}

QString ChipAccount::resumeText(const ChipApplets::ChipChanges &changes, const QStringList &outputs)
{
    const auto verb = [](const QStringList &names, const char *one, const char *many) {
        return QString::fromLatin1(names.size() == 1 ? one : many);
    };
    QStringList told;
    // What the user must act on first: what the chip did not take, what is
    // not known, what waits for a Write, what the window alone holds.
    if (!changes.notTaken.isEmpty())
        told.append(QStringLiteral("the chip did not take %1").arg(notTakenText(changes.notTaken)));
    if (!changes.refused.isEmpty())
        told.append(QStringLiteral("the chip refused %1").arg(changes.refused.join(u", ")));
    if (!changes.unknown.isEmpty()) {
        QStringList texts;
        for (const Part &part : changes.unknown)
            texts.append(part.before.isEmpty() ? QStringLiteral("%1 %2 or its word before").arg(part.name, part.after)
                                               : QStringLiteral("%1 %2 or %3").arg(part.name, part.after, part.before));
        told.append(QStringLiteral("a write failed, the chip's value is not known: %1").arg(texts.join(u", ")));
    }
    if (!changes.unread.isEmpty())
        told.append(QStringLiteral("%1 not known on the chip: a Read tells %2")
                        .arg(changes.unread.join(u", "), verb(changes.unread, "it", "them")));
    if (!changes.waiting.isEmpty())
        told.append(QStringLiteral("%1 %2 for a Write%3, not sent to the chip")
                        .arg(changes.waiting.join(u", "), verb(changes.waiting, "waits", "wait"), changes.writeRoad));
    if (!changes.modelOnly.isEmpty())
        told.append(QStringLiteral("%1 %2 the value given in the window only: no command sends %3 to the chip")
                        .arg(changes.modelOnly.join(u", "), verb(changes.modelOnly, "holds", "hold"),
                             verb(changes.modelOnly, "it", "them")));
    // Then what changed on the chip.
    if (!changes.wrote.isEmpty() || !changes.sentRoad.isEmpty()) {
        QStringList texts;
        for (const Part &part : changes.wrote) {
            if (part.before.isEmpty())
                texts.append(part.name + u' ' + part.after);
            else if (part.before == part.after)
                texts.append(QStringLiteral("%1 %2 (held already)").arg(part.name, part.after));
            else
                texts.append(QStringLiteral("%1 %2 by %3").arg(part.name, part.before, part.after));
        }
        if (!changes.sentRoad.isEmpty())
            texts.append(QStringLiteral("the window's words") + changes.sentRoad);
        told.append(QStringLiteral("it wrote to the chip %1").arg(texts.join(u", ")));
    }
    if (!changes.replaced.isEmpty()) {
        QStringList texts;
        for (const Part &part : changes.replaced)
            texts.append(QStringLiteral("%1 %2 by %3").arg(part.name, part.before, part.after));
        told.append(QStringLiteral("it put its set-up's or the chip's values over what was loaded or set: %1")
                        .arg(texts.join(u", ")));
    }
    if (!outputs.isEmpty())
        told.append(QStringLiteral("board outputs %1 set").arg(outputs.join(u", ")));
    return told.join(QStringLiteral("; "));
}
