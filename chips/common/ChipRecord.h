#pragma once

#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>

#include <array>
#include <functional>
#include <optional>

#include "applet/WriteOutcome.h"

// What a chip was last seen to hold, address by address (0 to 63): the word
// a read brought back whose reply checked, or the word a write sent that the
// chip's own reply took. An address is not known before either, again after
// a write whose outcome is not known, and every address after the record is
// forgotten (a resume, which follows a link drop or a reconnection, and a
// change of channel: another chip may sit there). A write the chip refused
// leaves what the address held; so does one the chip did not take (its
// read-back found another word than the one sent), which the journal keeps
// with the word sent and the chip's word.
//
// The applet's word layers keep it where the words go out and come back
// (the 16-bit word, the 32-bit frame, the map's transfers), so no road goes
// around it. Each address keeps the bits the model has of it (setMask).
//
// Every change goes into a journal that accounts read from a mark (mark,
// since) and is told at once to the listener. Thread: any; the listener
// runs in the thread that changed the record, without the record's lock.
class ChipRecord
{
public:
    static constexpr quint32 Addresses = 64;

    enum class Event { Read, Written, Refused, NotTaken, Lost, Forgotten };
    struct Change
    {
        quint32 address = 0;
        Event event = Event::Read;
        std::optional<quint32> before;
        std::optional<quint32> after;
        std::optional<quint32> sent; // the word a write sent
    };

    ChipRecord();

    // The bits of the address the chip's word is kept in (all by default).
    void setMask(quint32 address, quint32 mask);
    std::optional<quint32> held(quint32 address) const;
    quint32 mask(quint32 address) const;

    void read(quint32 address, quint32 word);
    void written(quint32 address, quint32 word);
    void refused(quint32 address, quint32 word);
    // The write of `sent` was not taken: a read-back found the chip holding
    // `held`, which the address keeps.
    void notTaken(quint32 address, quint32 sent, quint32 held);
    void lost(quint32 address, quint32 word);
    void forget();
    void forget(quint32 address);

    // A position in the journal, and the changes made after it (all that
    // are left when the journal was cut since: it keeps the latest ones).
    qint64 mark() const;
    QList<Change> since(qint64 position) const;

    // What became of the writes entered after the position, address by
    // address: the outcome of the last write of each address a write went
    // to (Written: done; Refused or NotTaken: not taken; Lost with nothing
    // after it that told: not known). Reads and forgettings in between
    // change nothing of it.
    QMap<quint32, WriteOutcome> writeOutcomesSince(qint64 position) const;
    // The worst of them (Done for none).
    WriteOutcome writeOutcomeSince(qint64 position) const;

    // Told of every change, with the address.
    void setListener(std::function<void(quint32)> listener) { told = std::move(listener); }

private:
    void enter(quint32 address, Event event, std::optional<quint32> after, std::optional<quint32> sent = {});

    mutable QMutex lock;
    std::array<std::optional<quint32>, Addresses> words {};
    std::array<quint32, Addresses> masks {};
    QList<Change> journal;
    qint64 cut = 0; // changes dropped from the journal's front
    std::function<void(quint32)> told;
};
