#pragma once

#include <QStringList>

#include "chips/common/ChipApplet.h"

// Base of the chip applets with 16-bit SPI words (KXL40552, KXL40531,
// KXL40537, KXL40517).
//
// Request words have odd parity: a read is bit 15 = 0, the address (5 bits)
// in bits 14..10, the parity in bit 9; a write is bit 15 = 1, the address
// (4 bits) in bits 14..11, the parity in bit 10, the data (10 bits) in bits
// 9..0. Wider addresses and data are cut to their fields.
//
// A read reply carries the SPI error flag in bit 15, five status flags in
// bits 14..10 and the data in bits 9..0; a write reply the error flag in bit
// 15, seven data bits in 14..8 and the same five flags in bits 4..0. Every
// reply is spread over the family's reply registers (replyRegisterNames():
// the error flag, the five flags from high to low, then the data register)
// with set(), so their controls follow. A failed transfer changes none of
// them, logs "<Class>:Spi register read error" (or write) at level -1 and
// answers false.
//
// Transfers go through the link's transferWord, which holds the exchange
// lock over the whole exchange.
class Word16Applet : public ChipApplet
{
    Q_OBJECT

public:
    explicit Word16Applet(QWidget *parent = nullptr);
    ~Word16Applet() override;

    static quint16 oddParity(quint16 word, int parityBit);
    static quint16 readRequest(quint32 address);
    static quint16 writeRequest(quint32 address, quint32 value);

    // One register read; the whole reply word on success, reply untouched
    // otherwise.
    bool spiRead(quint32 address, quint32 &reply);
    // One register write (bits 9..0 of data).
    bool spiWrite(quint32 address, quint32 value);

protected:
    // Seven item names: error flag, flags 1 to 5 (bits 14..10 of a read
    // reply), data register.
    virtual QStringList replyRegisterNames() const = 0;
    // Prefix of the failure lines ("SpiL552").
    virtual QString logPrefix() const = 0;

private:
    bool transfer(quint16 request, quint16 *reply, const char *failure);
    void storeReply(bool error, quint32 flags, quint32 value);
};
