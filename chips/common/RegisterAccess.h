#pragma once

#include <QStringList>

#include <optional>

class ChipApplet;
class Register;

// A chip applet's access to its chip one register address at a time, as
// the shared register pieces (RegisterCommands, RegisterAdc) use it,
// whatever the protocol under it (16-bit words, 32-bit frames). Addresses
// are quint32 throughout.
//
// readRegister and writeRegister are one transfer each and answer its real
// outcome: false when it failed (reported by the applet as its protocol
// does), with value untouched.
class RegisterAccess
{
public:
    // One read: the chip's answer to it (the bits the family's reads store
    // come out of it with the family's masks).
    virtual bool readRegister(quint32 address, quint32 &value) = 0;
    // One write of the value to the address.
    virtual bool writeRegister(quint32 address, quint32 value) = 0;
    // The model's register of the address; nullptr for none.
    virtual Register *chipRegister(quint32 address) const = 0;
    // The applet whose model items the pieces set and whose commands they run.
    virtual ChipApplet &chipApplet() = 0;

    // Runs every command of the list with an empty argument; all outcomes
    // and-ed (a failed one does not stop the others).
    bool runCommands(const QStringList &names);

    // After a write of the address whose outcome is not known (its reply
    // lost, or one that says nothing of this write: the record does not
    // know the address): one read of it (readRegister keeps what the chip
    // holds in the record). A word read that is the word sent is the write
    // taken: the record says so and the applet tells it as sent
    // (signal_registerSent, by name). The model's register takes the
    // chip's word. When the read fails too, the address stays not known and
    // the log says so at level -1 ("<who>: the chip's value is not known:
    // read it"). The chip's word, when the read gave it.
    std::optional<quint32> readBack(quint32 address, quint32 sent, const QString &name, const QString &who);

protected:
    ~RegisterAccess() = default;
};
