#pragma once

#include "tests/support/SimSpiDevice.h"

#include <QList>
#include <QString>

#include <functional>

// A chip with 32-bit SPI frames and registers addressed one by one: bit 31
// write (1) or read (0), bits 30..25 the address of one of 64 registers,
// bits 24..4 the data, bits 3..0 the CRC-4 (x^4 + x + 1, seed 0xF) of bits
// 31..4. The reply carries SPIERR in bit 31, to a read the reply flags in
// bits 30..25 and the register's data in 24..4 (to a write the register's
// word), and in bits 3..0 the ECRC over reply bits 31..4, a 0 bit and
// request bits 31..25. The plain chip does not take a request whose CRC
// fails: it latches SPIERR, which is then in every reply (and in its status
// register's error bit, setSpiErrorBit) until cleared (setSpiError); a read
// is answered with the register's data whatever the flag. The CRCs are
// worked out here by plain long division, apart from the program's own
// functions. Chips with more behaviour override answer().
class SimFrameChip : public SimSpiDevice
{
public:
    // Long-division CRC-4 of the lowest count bits of value, seed 0xF.
    static quint8 crc4(quint64 value, int count);
    // A request frame with its CRC.
    static quint32 request(bool write, int address, quint32 data);

    // The register as the chip reads it (with the latched SPIERR in its
    // status register).
    quint32 reg(int address) const;
    void setReg(int address, quint32 value);
    // Sets (as after a request whose CRC failed) or clears (as a reset
    // does) the plain chip's latched SPIERR.
    void setSpiError(bool on);
    // The status register and bit that show the latched SPIERR.
    void setSpiErrorBit(int address, int bit);
    // Sends replies whose ECRC is off by one.
    void setCorruptEcrc(bool on);
    // The replies to writes lose SPIERR on the way back and their ECRC is
    // off by one: a refusal arrives as a reply that does not check.
    void setGarbledWriteReplies(bool on);
    // The same fault on the replies to the frames the test picks (none: no
    // more), from now on: a write's or a read's reply loses SPIERR and its
    // ECRC is off by one, so it does not check.
    void garbleRepliesWhere(std::function<bool(const QByteArray &frame)> picked);
    // The flags (reply bits 31..25, SPIERR in the top one) of every read
    // reply to a good request.
    void setReplyFlags(quint32 flags);
    // The chip takes every write (or answers every read) as usual, but the
    // reply is lost on the way back: the board's read-back carries no
    // bytes, so the program cannot tell what became of the frame.
    void setLostReplies(bool writes, bool reads);

    // The requests seen so far, decoded.
    struct Frame
    {
        bool write;
        int address;
        quint32 data;
        bool crcOk;
    };
    QList<Frame> requests() const;
    // The same as one line, "R 2, W 2", so a failing comparison shows them all.
    QString requestsText() const;
    void clearRequests();

    // A write: bit 31 set, its address in bits 30..25.
    std::optional<quint32> writtenAddress(const QByteArray &frame) const override
    {
        if (frame.size() != 4 || !(quint8(frame.at(0)) & 0x80))
            return std::nullopt;
        return quint32(quint8(frame.at(0)) >> 1) & 63;
    }

protected:
    QByteArray clock(const QByteArray &out) final;
    // Reply bits 31..4 to a request; called with the mutex held. The plain
    // chip stores a write and answers the register.
    virtual quint32 answer(bool write, int address, quint32 data, bool crcOk);

    // The register with the latched SPIERR where its status shows it.
    quint32 shown(int address) const;

    quint32 regs[64] = {};
    quint32 replyFlags = 0;
    bool spiErrorLatched = false;
    int spiErrorAddress = -1;
    int spiErrorShift = 0;

    bool replyLost(const QByteArray &out) const override;

private:
    bool corrupt = false;
    bool garbledWrites = false;
    std::function<bool(const QByteArray &)> garblePicked;
    bool lostWriteReplies = false;
    bool lostReadReplies = false;
    QList<Frame> seen;
};
