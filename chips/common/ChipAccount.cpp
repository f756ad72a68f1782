#include "chips/common/ChipAccount.h"

#include "chips/common/ChipRecord.h"

using Part = ChipApplets::ChipChanges::Part;

ChipAccount::ChipAccount(ChipRecord &chipRecord, const ChipWords &chipWords, ItemText itemText)
    : record(chipRecord)
    , words(chipWords)
    , shows(std::move(itemText))
{
    for (const quint32 address : words.chipAddresses())
        seen.insert(address, words.modelWord(address));
    record.setListener([this](quint32 address) { recordChanged(address); });
}

void ChipAccount::modelChanged(const QString &item, bool outside)
{
    const QList<quint32> addresses = words.addressesOf(item);
    if (addresses.isEmpty() && !mark && followDepth == 0) {
        // An item of no chip word: given from outside, or the applet's own
        // again.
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
    const std::optional<quint32> held = record.held(address);
    if (held && seen.contains(address) && *held == words.modelWord(address))
        given.remove(address);
}

void ChipAccount::starting(bool resume)
{
    mark = record.mark();
    resuming = resume;
    givenAtStart = given;
    modelAtStart.clear();
    for (const quint32 address : words.chipAddresses())
        modelAtStart.insert(address, words.modelWord(address));
    itemsAtStart.clear();
    for (const QString &item : std::as_const(givenItems))
        itemsAtStart.insert(item, shows(item));
}

QList<Part> ChipAccount::differing(quint32 address, std::optional<quint32> before, quint32 after) const
{
    const QList<QPair<QString, QString>> now = words.parts(address, after);
    QList<QPair<QString, QString>> was;
    if (before)
        was = words.parts(address, *before);
    QList<Part> parts;
    for (qsizetype i = 0; i < now.size(); ++i) {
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
    };
    QMap<quint32, Road> byAddress;
    for (const ChipRecord::Change &change : road) {
        Road &entry = byAddress[change.address];
        if (!entry.last)
            entry.first = change.before;
        entry.last = change;
        if (change.event != ChipRecord::Event::Read && change.event != ChipRecord::Event::Forgotten)
            entry.lastWrite = change;
    }

    QSet<quint32> settled;
    for (const quint32 address : words.chipAddresses()) {
        const auto found = byAddress.constFind(address);
        if (found == byAddress.constEnd())
            continue;
        const Road &entry = *found;
        const std::optional<quint32> now = record.held(address);
        const std::optional<ChipRecord::Change> &write = entry.lastWrite;
        if (write && write->event == ChipRecord::Event::Lost && !now) {
            // The chip holds the word sent or the one before it.
            const QList<Part> parts = differing(address, write->before, write->sent.value_or(0));
            told.unknown += parts.isEmpty() ? differing(address, std::nullopt, write->sent.value_or(0)) : parts;
            settled.insert(address);
            continue;
        }
        if (write && write->event == ChipRecord::Event::Refused) {
            for (const Part &part : differing(address, now, write->sent.value_or(0)))
                told.refused.append(part.name);
            settled.insert(address);
        }
        if (!now)
            continue;
        const bool wrote = std::any_of(road.cbegin(), road.cend(), [address](const ChipRecord::Change &change) {
            return change.address == address && change.event == ChipRecord::Event::Written;
        });
        if (wrote && entry.first != now) {
            // Over a word not known: the parts the road changed in the
            // model, or the whole address where it sent the model's word.
            QList<Part> parts = entry.first ? differing(address, entry.first, *now)
                                            : differing(address, modelAtStart.value(address), *now);
            if (parts.isEmpty())
                parts = differing(address, std::nullopt, *now);
            if (!entry.first) {
                for (Part &part : parts)
                    part.before.clear();
            }
            told.wrote += parts;
        }
        if (givenAtStart.contains(address) && modelAtStart.value(address) != *now)
            told.replaced += differing(address, modelAtStart.value(address), *now);
    }

    // What the road put over the values given to items of no chip word.
    for (auto it = itemsAtStart.cbegin(); it != itemsAtStart.cend(); ++it) {
        const std::optional<QString> now = shows(it.key());
        if (it.value() && now && *now != *it.value())
            told.replaced.append({ it.key(), *it.value(), *now });
    }
    if (resumeRoad)
        givenItems.clear();

    QList<quint32> waiting;
    for (auto it = given.cbegin(); it != given.cend(); ++it) {
        const quint32 address = it.key();
        if (settled.contains(address) || !words.writable(address))
            continue;
        const quint32 model = words.modelWord(address);
        if (record.held(address) == model)
            continue;
        QList<Part> parts = differing(address, it.value(), model);
        if (parts.isEmpty())
            parts = differing(address, std::nullopt, model);
        for (const Part &part : std::as_const(parts))
            told.waiting.append(part.name);
        waiting.append(address);
    }
    if (!waiting.isEmpty())
        told.writeRoad = words.writeRoad(waiting);
    return told;
}

QString ChipAccount::resumeText(const ChipApplets::ChipChanges &changes)
{
    const auto listed = [](const QList<Part> &parts, bool both) {
        QStringList texts;
        for (const Part &part : parts) {
            if (!both)
                texts.append(part.name + u' ' + part.after);
            else if (part.before.isEmpty())
                texts.append(QStringLiteral("%1 %2 or its word before").arg(part.name, part.after));
            else
                texts.append(QStringLiteral("%1 %2 by %3").arg(part.name, part.before, part.after));
        }
        return texts.join(QStringLiteral(", "));
    };
    QStringList told;
    if (!changes.unknown.isEmpty()) {
        QStringList texts;
        for (const Part &part : changes.unknown)
            texts.append(part.before.isEmpty() ? QStringLiteral("%1 %2 or its word before").arg(part.name, part.after)
                                               : QStringLiteral("%1 %2 or %3").arg(part.name, part.after, part.before));
        told.append(QStringLiteral("a write failed, the chip's value is not known: %1").arg(texts.join(u", ")));
    }
    if (!changes.refused.isEmpty())
        told.append(QStringLiteral("the chip refused %1").arg(changes.refused.join(u", ")));
    if (!changes.wrote.isEmpty()) {
        QStringList texts;
        for (const Part &part : changes.wrote)
            texts.append(part.before.isEmpty() ? part.name + u' ' + part.after
                                               : QStringLiteral("%1 %2 by %3").arg(part.name, part.before, part.after));
        told.append(QStringLiteral("it wrote to the chip %1").arg(texts.join(u", ")));
    }
    if (!changes.replaced.isEmpty())
        told.append(QStringLiteral("it put its set-up's or the chip's values over what was loaded or set: %1")
                        .arg(listed(changes.replaced, true)));
    if (!changes.waiting.isEmpty())
        told.append(QStringLiteral("%1 %2 for a Write%3, not sent to the chip")
                        .arg(changes.waiting.join(u", "),
                             changes.waiting.size() == 1 ? QStringLiteral("waits") : QStringLiteral("wait"),
                             changes.writeRoad));
    return told.join(QStringLiteral("; "));
}
