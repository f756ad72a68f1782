#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class Applet;
class ChipLink;

// The chip applet variants the board page makes, and the binding state every
// chip applet carries.
//
// The variant table is fixed (object-name prefix, title kind, device key,
// instances); a chip family supplies only the factory of its variants, one
// call per variant, before the board page's init runs. The factory gets the
// chip link the applet is to use:
//
//     ChipApplets::setFactory("KXL40552", [](ChipLink *link) { ... });
//
// Variants without a factory are left out, so the creation list, the scan
// and the binding work with whatever families exist.
//
// Each chip applet made from the table carries its device key and instance
// number as dynamic properties ("chipKey", "chipInstance"); binding matches
// them, never the window title. Its channels are the texts of its fields
// "leEEPROMChannel" and "leSPIChannel" (decimal text, "0" when unbound).
//
// The fields are read and written through the applet's FormFields when it
// has them (a chip applet keeps them whether its window is built or not),
// else through the line edits and labels of its form.
namespace ChipApplets {

// The texts of the fields the board page reads and writes (channel edits,
// the release label), kept by the applet itself.
class FormFields
{
public:
    virtual QString fieldText(const QString &objectName) const = 0;
    virtual void setFieldText(const QString &objectName, const QString &text) = 0;
    // Whether the applet has the field (its form has, or will have, it).
    virtual bool hasField(const QString &objectName) const = 0;

protected:
    ~FormFields() = default;
};

// What a road did to the chip, as a chip applet works it out from its record
// of what the chip holds against its model (see ChipAccount): each part is
// a register ("REG04L531") or a map field ("SPI_MAPL589[BST_SRC]") with its
// value as the field shows it.
struct ChipChanges
{
    struct Part
    {
        QString name;
        QString before; // what the chip or the model held; empty: not known
        QString after;
    };
    QList<Part> wrote;     // what reached the chip, over what it held (the same: it held it
                           // already; empty: not known)
    QList<Part> replaced;  // a value given before that the road's own steps (a set-up) put
                           // another over
    QList<Part> found;     // a value given before that a read found the chip holding otherwise
    QStringList refused;   // refused by the chip's reply: it keeps its word
    QList<Part> notTaken;  // sent, and a read-back found the chip holding another word:
                           // after is the word sent, before the word the chip holds
    QList<Part> unknown;   // a write whose outcome is not known: the chip holds before or after
    QStringList unread;    // in the model, given by nobody; the chip's word is not known (a Read
                           // tells it)
    QStringList unsent;    // put in the model by the road's own steps (a set-up), never sent
    QStringList waiting;   // given in the model by a user (or known otherwise on the chip), not
                           // sent: a Write sends them
    QList<quint32> writeAddresses; // the addresses a Write of the waiting parts is asked for by,
                                   // where a Write names addresses (a map's); empty: by their names
    QStringList modelOnly; // given in the model, not on the chip, and no command sends them
    QList<quint32> sentAsHeld; // the words sent as the window held them, where a Write names
                               // addresses (a map's): told by their addresses, not their parts
    bool empty() const
    {
        return wrote.isEmpty() && replaced.isEmpty() && found.isEmpty() && refused.isEmpty() && notTaken.isEmpty()
            && unknown.isEmpty() && unread.isEmpty() && unsent.isEmpty() && waiting.isEmpty() && modelOnly.isEmpty()
            && sentAsHeld.isEmpty();
    }
};

// The accounts of a chip applet: a road starts one (accountStarting) and
// takes what the chip's record says it did when it ends.
class ChipAccounts
{
public:
    virtual void accountStarting() = 0;
    virtual ChipChanges accountFinished() = 0;

protected:
    ~ChipAccounts() = default;
};

using Factory = std::function<Applet *(ChipLink *link)>;

struct Variant
{
    const char *key;       // device key of the scan and the devices dialog
    const char *prefix;    // object name = prefix + instance
    const char *kind;      // title = instance + ". " + kind + " (" + chip + ")"
    int instances;
};

// The variants in creation order: group A (two instances each) first, then
// group B (three each).
const QList<Variant> &variants();
// True for the variants of group A; the creation loop runs instance by
// instance within each group.
bool inGroupA(const Variant &variant);

// Sets (or, with an empty factory, removes) the factory of a variant; false
// for a key that names no variant.
bool setFactory(const QString &key, Factory factory);
Factory factory(const QString &key);
// The keys that have a factory, in creation order.
QStringList registeredKeys();
void clearFactories();

// Object name and title of one instance ("SpiBuck552_1", "1. SpiBuck (KXL40552)");
// the title names the variant's chip, or the chip given.
QString objectName(const Variant &variant, int instance);
QString title(const Variant &variant, int instance, const QString &chip = QString());
// The variant of a device key; null for a key that names none.
const Variant *variant(const QString &key);

// Binding key of an applet ("" for one not made from the table) and instance
// (-1 likewise).
void setKey(Applet *applet, const QString &key, int instance);
QString key(const Applet *applet);
int instance(const Applet *applet);
bool isChipApplet(const Applet *applet);

// The text of a field ("" when the applet has no such field) and its
// writing (false when it has none).
QString fieldText(const Applet *applet, const QString &objectName);
bool setFieldText(Applet *applet, const QString &objectName, const QString &text);
// True when the applet has both channel fields.
bool hasChannelFields(const Applet *applet);

// A channel field read as an unsigned decimal number; 0 when the field is
// missing or its text is not a number.
uint channel(const Applet *applet, const char *lineEditName);
// Bound: either channel field reads other than 0.
bool isBound(const Applet *applet);
// Writes the EEPROM channel, then the SPI channel, into the fields the
// applet has; false when it has neither.
bool setChannels(Applet *applet, int eepromChannel, int spiChannel);

// The name of the board the scan bound the applet to, where it differs from
// the applet's variant ("KXL40519", the one-channel board a KXL40531 applet
// serves); empty otherwise, and while the applet is not bound.
void setBoardName(Applet *applet, const QString &name);
QString boardName(const Applet *applet);
// A menu entry text of the applet with its board named in place of its
// variant's chip: "(Ctrl+27) 0. SpiBuck (KXL40531)" becomes "(Ctrl+27) 0.
// SpiBuck (KXL40519)". The text unchanged when the applet has no board name
// or the text does not end in the applet's title from the table.
QString entryTextForBoard(const Applet *applet, const QString &entryText);

} // namespace ChipApplets
