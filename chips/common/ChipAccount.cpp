#include "chips/common/ChipAccount.h"

#include "chips/common/ChipRecord.h"

#include "applet/LogRows.h"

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
    // What the applet changed untold while the item's value went in (what
    // follows it) goes with it, as does every word of the item.
    catchUp(outside);
    if (addresses.isEmpty()) {
        if ((!mark || !resuming) && followDepth == 0) {
            // An item of no chip word: given from outside (also by a load
            // under way), or the applet's own again.
            if (!outside)
                givenItems.removeAll(item);
            else if (!givenItems.contains(item))
                givenItems.append(item);
        }
        // Which of a resume's steps changed it: a read of the chip that
        // came just before, or its own.
        if (mark && resuming)
            itemsFound.insert(item, lastChangeFound());
    }
}

void ChipAccount::noteWord(quint32 address, bool outside)
{
    const quint32 now = words.modelWord(address);
    const auto was = seen.find(address);
    if (was == seen.end())
        return;
    if (*was == now)
        return;
    const std::optional<quint32> held = record.held(address);
    const quint32 before = std::exchange(*was, now);
    // A user gives a value; the word a read brought is the chip's.
    const bool fromRead = held && *held == now && lastByRead.contains(address);
    const bool fromUser = outside && !fromRead;
    if (fromUser)
        byUser.insert(address);
    else
        byUser.remove(address);
    // The word as a user gave it: the fields that still show it are
    // given, whatever else changes the word after; the chip's word a
    // read brought ends it.
    if (fromUser)
        userWords.insert(address, now);
    else if (fromRead)
        userWords.remove(address);
    if (mark) {
        touched.insert(address);
        // The word a read brought during the road (the chip's).
        if (fromRead)
            readWords.insert(address, now);
        // A value given during the road (a load's line) is what the
        // road's own steps are told against.
        if (outside && !fromRead) {
            modelAtStart.insert(address, now);
            if (fromUser)
                byUserAtStart.insert(address);
            else
                byUserAtStart.remove(address);
        }
    }
    if (held && *held == now) {
        given.remove(address);
        return;
    }
    // The applet's own changes give nothing outside a road, nor to an
    // address the road wrote (a word sent as a command and put back).
    if (!outside) {
        if (!mark)
            return;
        const QList<ChipRecord::Change> road = record.since(*mark);
        const bool wrote = std::any_of(road.cbegin(), road.cend(), [address](const ChipRecord::Change &change) {
            return change.address == address && change.event == ChipRecord::Event::Written;
        });
        if (wrote)
            return;
    }
    if (!given.contains(address))
        given.insert(address, held.value_or(before));
}

void ChipAccount::catchUp(bool outside)
{
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        noteWord(it.key(), outside);
}

bool ChipAccount::lastChangeFound() const
{
    const qint64 end = record.mark();
    if (!mark || end <= *mark)
        return false;
    const QList<ChipRecord::Change> last = record.since(end - 1);
    return !last.isEmpty()
        && (last.constLast().event == ChipRecord::Event::Read || last.constLast().event == ChipRecord::Event::NotTaken);
}

void ChipAccount::recordChanged(quint32 address)
{
    // Told right after the change: the journal's last entry is this one.
    // A read-back that found a write not taken brought the chip's word.
    const QList<ChipRecord::Change> last = record.since(record.mark() - 1);
    if (!last.isEmpty()
        && (last.constLast().event == ChipRecord::Event::Read || last.constLast().event == ChipRecord::Event::NotTaken))
        lastByRead.insert(address);
    else
        lastByRead.remove(address);
    const std::optional<quint32> held = record.held(address);
    if (held && seen.contains(address) && *held == words.modelWord(address))
        given.remove(address);
}

void ChipAccount::starting(bool resume)
{
    // What the applet's own code changed untold before (a read's words, a
    // set-up's fields) is its own.
    catchUp(false);
    mark = record.mark();
    resuming = resume;
    byUserAtStart = byUser;
    touched.clear();
    readWords.clear();
    modelAtStart.clear();
    for (const quint32 address : words.chipAddresses())
        modelAtStart.insert(address, words.modelWord(address));
    // Only a resume's set-up puts its values over an item of no chip word:
    // a load's or an Import's own lines change what they change, and so
    // does what follows them.
    itemsAtStart.clear();
    itemsFound.clear();
    if (resume) {
        for (const QString &item : std::as_const(givenItems))
            itemsAtStart.insert(item, shows(item));
    }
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
    catchUp(false);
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
        // The word the road's last read brought.
        std::optional<quint32> read;
        bool wrote = false;
    };
    QMap<quint32, Road> byAddress;
    // Each step is credited with what it did, field by field: what a read
    // (or a read-back) found on the chip is its find only where the road
    // never sent that value to the chip; a value the road's own steps sent
    // is theirs, whether a read found it before or after.
    using Fields = QList<QPair<QString, QString>>;
    QMap<quint32, Fields> sentFields;
    QMap<quint32, Fields> foundFields;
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
        if (change.event == ChipRecord::Event::Read)
            entry.read = change.after;
        if (change.sent)
            sentFields[change.address] += words.parts(change.address, *change.sent);
        const bool found = change.event == ChipRecord::Event::Read || change.event == ChipRecord::Event::NotTaken;
        if (found && change.after)
            foundFields[change.address] = words.parts(change.address, *change.after);
    }
    for (auto it = foundFields.begin(); it != foundFields.end(); ++it) {
        const Fields sent = sentFields.value(it.key());
        it->removeIf([&sent](const QPair<QString, QString> &field) { return sent.contains(field); });
    }
    // The words the road's reads brought into the model (the chip's), as
    // the model saw them or the record took them.
    QMap<quint32, quint32> brought = readWords;
    for (auto it = byAddress.cbegin(); it != byAddress.cend(); ++it)
        if (it->read && !brought.contains(it.key()))
            brought.insert(it.key(), *it->read);

    QSet<quint32> settled;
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
            if (parts.isEmpty() && words.writesByAddress()) {
                told.sentAsHeld.append(address);
                continue;
            }
            if (parts.isEmpty())
                parts = differing(address, std::nullopt, *now);
            for (Part &part : parts)
                part.before = entry.first ? part.after : QString();
        }
        told.wrote += parts;
    }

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
        if (modelAtStart.value(address) == now)
            continue;
        // Said which of the two, field by field: what a read found on the
        // chip (and the road had not sent), or what its own steps put
        // there. A load's or an Import's own lines re-based the word.
        const Fields found = foundFields.value(address);
        for (const Part &part : differing(address, modelAtStart.value(address), now))
            (found.contains(qMakePair(part.name, part.after)) ? told.found : told.replaced).append(part);
    }

    // What its own steps put in the model and never sent (a set-up
    // stopped by a write that failed): a word the road changed, from the
    // word before it or the one a read brought, that it did not write and
    // the chip is not known to hold; told over the chip's word, or the
    // word before the road. A load's or an Import's own lines re-based the
    // word, and a value a user gave is told as waiting for a Write.
    const bool stopped = !told.refused.isEmpty() || !told.unknown.isEmpty();
    for (const quint32 address : words.chipAddresses()) {
        const quint32 now = words.modelWord(address);
        const std::optional<quint32> held = record.held(address);
        // Changed by the road: from the word before it, or, where a write
        // that failed stopped it, from the word a read of it brought (a
        // set-up that reads the chip first, then puts its values in).
        const auto read = brought.constFind(address);
        const bool changed = (modelAtStart.contains(address) && modelAtStart.value(address) != now)
            || (stopped && read != brought.cend() && *read != now);
        if (settled.contains(address) || !words.writable(address) || held == now || !changed)
            continue;
        if (const auto found = byAddress.constFind(address); found != byAddress.constEnd() && found->wrote)
            continue;
        const auto user = userWords.constFind(address);
        const QList<QPair<QString, QString>> userParts
            = user == userWords.cend() ? QList<QPair<QString, QString>>() : words.parts(address, *user);
        for (const Part &part : differing(address, held.value_or(modelAtStart.value(address)), now))
            if (!userParts.contains(qMakePair(part.name, part.after)))
                told.unsent.append(part.name);
    }

    // What the road put over the values given to items of no chip word.
    // What the road put over the values given to items of no chip word:
    // a read's find where a read of the chip changed it last.
    for (auto it = itemsAtStart.cbegin(); it != itemsAtStart.cend(); ++it) {
        const std::optional<QString> now = shows(it.key());
        if (it.value() && now && *now != *it.value())
            (itemsFound.value(it.key()) ? told.found : told.replaced).append({ it.key(), *it.value(), *now });
    }
    itemsFound.clear();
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
        // A value a user gave that no road sent waits for a Write, whatever
        // the record knows of the chip's word: a Read would replace it. A
        // value the road's own steps put in the model and did not send (a
        // set-up stopped by a write that failed) is named as not sent. Only
        // a word nobody gave, of which the chip's is not known, is for a
        // Read to tell.
        const auto user = userWords.constFind(address);
        const QList<QPair<QString, QString>> userParts
            = user == userWords.cend() ? QList<QPair<QString, QString>>() : words.parts(address, *user);
        bool waits = false;
        for (const Part &part : std::as_const(parts)) {
            if (told.unsent.contains(part.name))
                continue;
            QStringList *kind = &told.waiting;
            if (!words.writable(address))
                kind = &told.modelOnly; // no command sends it: the value stays in the window alone
            else if (userParts.contains(qMakePair(part.name, part.after)))
                kind = &told.waiting;
            else if (!held)
                kind = &told.unread; // the chip may hold it already: a Read tells
            kind->append(part.name);
            waits = waits || kind == &told.waiting;
        }
        if (waits)
            waiting.append(address);
    }
    touched.clear();
    readWords.clear();
    if (words.writesByAddress())
        told.writeAddresses = waiting;
    return told;
}

namespace {

// One thing a road's account tells: its names, and how a row words some of
// them (LogRows::Telling).
struct Piece
{
    QStringList names;
    LogRows::Telling told;
};

// A thing told as a lead before the names and a tail after them.
Piece framed(const QString &lead, const QStringList &names, const QString &tail = {})
{
    return { names, [lead, tail](const QString &list, bool) { return lead + list + tail; } };
}

QStringList partTexts(const QList<Part> &parts)
{
    QStringList texts;
    for (const Part &part : parts)
        texts.append(QStringLiteral("%1 %2 by %3").arg(part.name, part.before, part.after));
    return texts;
}

// What a resume's or a load's account tells, in the order a row tells it:
// what the user must act on first (what the chip did not take or refused,
// what its set-up left unsent, what is not known, what waits for a Write,
// what the window alone holds), then what changed on the chip, what its
// own steps and its reads put over what was given, and the board outputs
// it set. Each row of a thing says what it tells, whichever of its names
// it holds.
QList<Piece> pieces(const ChipApplets::ChipChanges &changes, const QStringList &outputs, bool setUp)
{
    const auto verb = [](bool many, const char *one, const char *several) {
        return QString::fromLatin1(many ? several : one);
    };
    QList<Piece> told;
    if (!changes.notTaken.isEmpty()) {
        QStringList texts;
        for (const Part &part : changes.notTaken)
            texts.append(QStringLiteral("%1 %2 (it holds %3)").arg(part.name, part.after, part.before));
        told.append(framed(QStringLiteral("the chip did not take "), texts));
    }
    if (!changes.refused.isEmpty())
        told.append(framed(QStringLiteral("the chip refused "), changes.refused));
    if (!changes.unsent.isEmpty())
        told.append(framed({}, changes.unsent,
                           setUp ? QStringLiteral(" of its set-up not sent to the chip")
                                 : QStringLiteral(" changed in the window, not sent to the chip")));
    if (!changes.unknown.isEmpty()) {
        QStringList texts;
        for (const Part &part : changes.unknown)
            texts.append(part.before.isEmpty() ? QStringLiteral("%1 %2 or its word before").arg(part.name, part.after)
                                               : QStringLiteral("%1 %2 or %3").arg(part.name, part.after, part.before));
        told.append(framed(QStringLiteral("a write failed, the chip's value is not known: "), texts));
    }
    if (!changes.unread.isEmpty())
        told.append({ changes.unread, [verb](const QString &list, bool many) {
                         return list + QStringLiteral(" not known on the chip: a Read tells ") + verb(many, "it", "them");
                     } });
    if (!changes.waiting.isEmpty()) {
        told.append({ changes.waiting, [verb](const QString &list, bool many) {
                         return list
                             + QStringLiteral(" %1 for a Write, not sent to the chip").arg(verb(many, "waits", "wait"));
                     } });
        // The addresses a Write sends them by.
        if (!changes.writeAddresses.isEmpty())
            told.append({ LogRows::addressNames(changes.writeAddresses),
                          LogRows::addressesTelling(QStringLiteral("a Write of "),
                                                    QStringLiteral(" sends ") + verb(changes.waiting.size() > 1, "it", "them")) });
    }
    if (!changes.modelOnly.isEmpty())
        told.append({ changes.modelOnly, [verb](const QString &list, bool many) {
                         return list
                             + QStringLiteral(" %1 the value given in the window only: no command sends %2 to the chip")
                                   .arg(verb(many, "holds", "hold"), verb(many, "it", "them"));
                     } });
    if (!changes.wrote.isEmpty()) {
        QStringList texts;
        for (const Part &part : changes.wrote) {
            if (part.before.isEmpty())
                texts.append(part.name + u' ' + part.after);
            else if (part.before == part.after)
                texts.append(QStringLiteral("%1 %2 (held already)").arg(part.name, part.after));
            else
                texts.append(QStringLiteral("%1 %2 by %3").arg(part.name, part.before, part.after));
        }
        told.append(framed(QStringLiteral("it wrote to the chip "), texts));
    }
    // The words sent as the window held them, by their addresses.
    if (!changes.sentAsHeld.isEmpty())
        told.append({ LogRows::addressNames(changes.sentAsHeld),
                      LogRows::addressesTelling(QStringLiteral("it wrote to the chip the window's words of ")) });
    if (!changes.replaced.isEmpty())
        told.append(framed(setUp ? QStringLiteral("its set-up put its values over what was loaded or set: ")
                                 : QStringLiteral("its writes put other values over what was loaded or set: "),
                           partTexts(changes.replaced)));
    if (!changes.found.isEmpty())
        told.append(framed(QStringLiteral("a read put the chip's values over what was loaded or set: "),
                           partTexts(changes.found)));
    if (!outputs.isEmpty())
        told.append(framed(QStringLiteral("board outputs "), outputs, QStringLiteral(" set")));
    return told;
}

} // namespace

QString ChipAccount::resumeText(const ChipApplets::ChipChanges &changes, const QStringList &outputs, bool setUp)
{
    QStringList told;
    for (const Piece &piece : pieces(changes, outputs, setUp))
        told.append(piece.told(piece.names.join(QStringLiteral(", ")), piece.names.size() > 1));
    return told.join(QStringLiteral("; "));
}

QStringList ChipAccount::rows(const QString &head, const ChipApplets::ChipChanges &changes,
                              const QStringList &outputs, bool setUp)
{
    // Each thing told in rows of its own; the first row is headed.
    QStringList told;
    for (const Piece &piece : pieces(changes, outputs, setUp))
        told += LogRows::rowsTelling(told.isEmpty() ? head : QString(), piece.names, piece.told);
    return told;
}
