#pragma once

#include <QStringList>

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

protected:
    ~RegisterAccess() = default;
};
