#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "applet/ChipApplets.h"
#include "model/Register.h"

class ChipRecord;

// The chip's addresses as an applet's model holds them, for the accounts:
// the register access of a word layer and the names a user acts on.
class ChipWords
{
public:
    // Every address the model has a register or map word for.
    virtual QList<quint32> chipAddresses() const = 0;
    // The addresses an item (a register, the map) holds: by default those
    // whose model register (wordRegister) is the item.
    virtual QList<quint32> addressesOf(const QString &item) const
    {
        QList<quint32> addresses;
        for (const quint32 address : chipAddresses())
            if (const Register *reg = wordRegister(address); reg && reg->name() == item)
                addresses.append(address);
        return addresses;
    }
    // The word the model holds for the address, in the record's bits: by
    // default its model register's word.
    virtual quint32 modelWord(quint32 address) const
    {
        const Register *reg = wordRegister(address);
        return reg ? reg->toUInt(true) & wordMask(address) : 0;
    }
    // The bits of the address the model holds (the record keeps those).
    virtual quint32 wordMask(quint32 address) const = 0;
    // Whether a Write sends the address as the model holds it.
    virtual bool writable(quint32 address) const = 0;
    // The registers or fields of the address with their values in the word,
    // as their fields show them ("REG04L531", "0x2"; "SPI_MAPL589[BST_SRC]",
    // "1").
    virtual QList<QPair<QString, QString>> parts(quint32 address, quint32 word) const = 0;
    // Whether a Write is asked for by the addresses it sends (a map's)
    // rather than by the parts' names; not by default.
    virtual bool writesByAddress() const { return false; }

protected:
    ~ChipWords() = default;
    // The model's register that holds the address's word, where one
    // register holds it; none by default (a layer whose words are not
    // single registers gives addressesOf and modelWord itself).
    virtual const Register *wordRegister(quint32 address) const
    {
        Q_UNUSED(address);
        return nullptr;
    }
};

// Every account a chip applet gives of what a road did to the chip (a
// load, a resume, an Import), worked out as one comparison of the record
// of what the chip holds (ChipRecord) against the model (ChipWords):
//  - what reached the chip: each address a write of the road went to and
//    the chip took, over what the chip was last seen to hold (the same
//    word: it held it already) or, not known, with no word before (a
//    resume forgets the record first: the chip may have lost power);
//  - what the road put in the model over a value a user gave before it (a
//    pipe set, a typed value, a control, a load, an Import): the model's
//    word before and after, as the window shows them, told apart, field by
//    field from the record's journal, as what its own steps put there (a
//    set-up; also a value a read then found, where the road had sent it)
//    or what a read (or a write's read-back) found on the chip and the
//    road never sent; an item of no chip word is a read's find where a
//    read of the chip changed it last.
//    A load's or an Import's own lines, and what follows them, change what
//    they change: nothing of them is told as put over. The window's start
//    values and a read's words are given by nobody;
//  - not taken: a write whose read-back found the chip holding another
//    word, with the word sent and the chip's (so told even where the road
//    then sent the chip's word again), never as written;
//  - refused: a write the chip's reply refused, which left its word;
//  - not known: a write whose outcome is not known, with both words the
//    chip may hold; and a value in the model that nobody gave where the
//    record does not know the chip's word (a Read tells it);
//  - not sent: a value the road's own steps put in the model and never
//    sent (a set-up stopped by a write that failed);
//  - waiting: an address whose word a user gave in the model and no road
//    sent, whatever the record knows of the chip's (a Read would replace
//    it), or one whose word the chip is known to hold otherwise; a Write
//    sends it;
//  - in the model only: such an address that no command sends.
// A road tells what stands in the model unlike the chip only of the
// addresses it changed or sent; what stands from before is a resume's to
// tell. A value given to an item that holds no chip word (a figure, a
// setting a sync step converts) is told, where the road changed what the
// item shows, among what it put over what was loaded or set (an item the
// window withholds is not named), as its field shows it.
// An address counts as given while its model word differs from what the
// record says the chip holds (or the chip's word is not known) since a
// change of it; the record taking the model's word ends it. What the
// applet's code changes in the model without telling (a read's words taken
// in, a set-up's fields) is seen as its own when the account next looks:
// before a value from outside goes in (ownChangesUntilNow), at a road's
// start and end, and at every change told. A change the
// applet's own code makes during a road to an address the road wrote
// (a word sent as a command and put back) gives nothing. Only parts whose
// values changed are named, never a reserved field nor a report the chip
// alone writes, so nothing that nobody loaded, set or sent is.
// Runs in the GUI thread.
class ChipAccount
{
public:
    // itemText: what an item that is no register shows, as its field shows
    // it; none for an item withheld or of no such kind.
    using ItemText = std::function<std::optional<QString>(const QString &item)>;
    // Whether a part (a register, "MAP[FIELD]") is a report the chip alone
    // writes: no row names it as given, waiting or written.
    using IsReport = std::function<bool(const QString &part)>;
    ChipAccount(ChipRecord &record, const ChipWords &words, ItemText itemText, IsReport isReport);

    // The model changed the item; outside: given from outside the applet.
    void modelChanged(const QString &item, bool outside);
    // What the applet's code changed in the model untold until now is its
    // own: told before a value from outside goes in, so that only what
    // follows that value is counted with it.
    void ownChangesUntilNow() { catchUp(false); }
    // Around what follows a written item (its followers, its figures): an
    // item of no chip word changed meanwhile was worked out, not given.
    void following(bool on) { followDepth += on ? 1 : -1; }
    void starting(bool resume);
    ChipApplets::ChipChanges finished();
    // Whether a road's account is under way (started, not finished).
    bool underWay() const { return mark.has_value(); }

    // What a resume's or a load's account tells, as rows that each read
    // whole in the log dock, the first headed ("<title> resume: "): what
    // the user must act on first (what the chip did not take or refused,
    // what the road's own steps put in the window and did not send, what
    // is not known, what waits for a Write, what the window alone holds),
    // then what changed on the chip, what the road's own steps (setUp: a
    // set-up's) and its reads put over what was given, and the board
    // outputs the road set; none when there is nothing to tell. Each row
    // tells one thing whole on its own (LogRows::rowsTelling): a long list
    // goes on in rows that say again what they tell, and ends in a count.
    static QStringList rows(const QString &head, const ChipApplets::ChipChanges &changes,
                            const QStringList &outputs = {}, bool setUp = true);
    // The same, every name shown, in one text ("; " between the things
    // told).
    static QString resumeText(const ChipApplets::ChipChanges &changes, const QStringList &outputs = {},
                              bool setUp = true);

private:
    void recordChanged(quint32 address);
    // What the model holds of the address now against what the account saw
    // of it, noted as a change of it where it differs; outside: given from
    // outside the applet.
    void noteWord(quint32 address, bool outside);
    // Every address noted (noteWord): also the changes the applet's code
    // made without telling (a read's words taken in, a set-up's fields put
    // in), each as the applet's own, or with a value given from outside
    // that was going in meanwhile (outside).
    void catchUp(bool outside);
    // Whether the latest change of the record, within the road under way,
    // brought the chip's word (a read, or a read-back that found a write
    // not taken).
    bool lastChangeFound() const;
    // Parts of the word that differ from other (all of them with none),
    // reserved fields and reports left out.
    QList<ChipApplets::ChipChanges::Part> differing(quint32 address, std::optional<quint32> before,
                                                     quint32 after) const;

    ChipRecord &record;
    const ChipWords &words;
    // The model's word of each address as last seen.
    QMap<quint32, quint32> seen;
    // Addresses given, with the chip's word before (or the model's before,
    // where the chip's was not known).
    QMap<quint32, quint32> given;
    // Addresses whose record last changed by a read (or a read-back that
    // found a write not taken): the chip's word.
    QSet<quint32> lastByRead;
    // Addresses whose model word a user gave (any other change of the word
    // ends it; a word a read brought is the chip's, given by nobody).
    QSet<quint32> byUser;
    // The model word of each address as a user last gave it (a read's word
    // ends it): its fields that still show it are given.
    QMap<quint32, quint32> userWords;
    // The road under way: its journal mark, the model's words (every
    // address), the addresses given by a user at its start (and during it),
    // and those whose model word it changed.
    std::optional<qint64> mark;
    bool resuming = false;
    QMap<quint32, quint32> modelAtStart;
    QSet<quint32> byUserAtStart;
    QSet<quint32> touched;
    // Of those, the words a read brought into the model (the chip's).
    QMap<quint32, quint32> readWords;
    ItemText shows;
    IsReport report;
    // Items of no address given from outside, and what each showed at the
    // start of the road under way.
    QStringList givenItems;
    QMap<QString, std::optional<QString>> itemsAtStart;
    // Of the items of no address that changed during a resume, whether the
    // last change followed a read of the chip (else the resume's own steps).
    QMap<QString, bool> itemsFound;
    int followDepth = 0;
};
