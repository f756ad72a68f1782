/*
 * Keeps the last known word of each chip address and a journal of how it changed. Reads, write
 * results and forgetting all pass through enter(), which masks the words, journals the change and
 * then calls told. A caller takes mark() before an operation and hands it to since() or the
 * outcome methods afterwards. One mutex guards words, masks and journal.
 */
#include "chips/common/ChipRecord.h"

#include <QMutexLocker>

namespace {

// The journal keeps this many of the latest changes: an account reads a
// resume's or an Import's, never more.
constexpr qsizetype JournalLength = 4096;

} // namespace

ChipRecord::ChipRecord()
{
    masks.fill(~quint32(0));
}

// Applies to later entries only; a word already held is not masked again.
void ChipRecord::setMask(quint32 address, quint32 mask)
{
    QMutexLocker locker(&lock);
    if (address < Addresses)
        masks[address] = mask;
}

std::optional<quint32> ChipRecord::held(quint32 address) const
{
    QMutexLocker locker(&lock);
    return address < Addresses ? words[address] : std::nullopt;
}

quint32 ChipRecord::mask(quint32 address) const
{
    QMutexLocker locker(&lock);
    return address < Addresses ? masks[address] : 0;
}

void ChipRecord::read(quint32 address, quint32 word)
{
    enter(address, Event::Read, word);
}

void ChipRecord::written(quint32 address, quint32 word)
{
    enter(address, Event::Written, word, word);
}

void ChipRecord::refused(quint32 address, quint32 word)
{
    enter(address, Event::Refused, held(address), word);
}

void ChipRecord::notTaken(quint32 address, quint32 sent, quint32 held)
{
    enter(address, Event::NotTaken, held, sent);
}

void ChipRecord::lost(quint32 address, quint32 word)
{
    enter(address, Event::Lost, std::nullopt, word);
}

void ChipRecord::forget()
{
    for (quint32 address = 0; address < Addresses; ++address)
        forget(address);
}

// An address that holds nothing gets no journal entry and no callback.
void ChipRecord::forget(quint32 address)
{
    if (held(address))
        enter(address, Event::Forgotten, std::nullopt);
}

void ChipRecord::enter(quint32 address, Event event, std::optional<quint32> after, std::optional<quint32> sent)
{
    if (address >= Addresses)
        return;
    {
        QMutexLocker locker(&lock);
        if (after)
            *after &= masks[address];
        if (sent)
            *sent &= masks[address];
        journal.append({ address, event, words[address], after, sent });
        words[address] = after;
        // Trimming waits for twice the length: at 8193 entries 4097 go and 4096 stay. Adding the
        // drop to cut keeps earlier marks valid.
        if (journal.size() > 2 * JournalLength) {
            const qsizetype drop = journal.size() - JournalLength;
            journal.remove(0, drop);
            cut += drop;
        }
    }
    // Runs after the lock is released, so the callback can read the record.
    if (told)
        told(address);
}

qint64 ChipRecord::mark() const
{
    QMutexLocker locker(&lock);
    return cut + journal.size();
}

QList<ChipRecord::Change> ChipRecord::since(qint64 position) const
{
    QMutexLocker locker(&lock);
    // A position already trimmed away starts at the oldest entry left; with cut at 4097, position
    // 4100 is index 3.
    const qint64 first = std::max<qint64>(position - cut, 0);
    return first >= journal.size() ? QList<Change>() : journal.mid(qsizetype(first));
}

// The last write to an address decides, as its insert replaces the earlier one; a later read or
// forget changes nothing.
QMap<quint32, WriteOutcome> ChipRecord::writeOutcomesSince(qint64 position) const
{
    QMap<quint32, WriteOutcome> outcomes;
    for (const Change &change : since(position)) {
        switch (change.event) {
        case Event::Written: outcomes.insert(change.address, WriteOutcome::Done); break;
        case Event::Refused:
        case Event::NotTaken: outcomes.insert(change.address, WriteOutcome::NotTaken); break;
        case Event::Lost: outcomes.insert(change.address, WriteOutcome::NotKnown); break;
        case Event::Read:
        case Event::Forgotten: break;
        }
    }
    return outcomes;
}

// With no writes since the position the result is Done.
WriteOutcome ChipRecord::writeOutcomeSince(qint64 position) const
{
    WriteOutcome outcome = WriteOutcome::Done;
    for (const WriteOutcome each : writeOutcomesSince(position))
        outcome = WriteOutcomes::worst(outcome, each);
    return outcome;
}
