#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QRecursiveMutex>

#include <functional>

#include "link/BoardEeprom.h"
#include "link/McuCommunicate.h"
#include "link/PixelBusCarriage.h"
#include "link/SpiFrameTransfer.h"
#include "link/SpiWordTransfer.h"

class ControlBoard;

// The chips' link to the daughter boards, made once over the board link and
// handed to whoever talks to a chip, an EEPROM or an output: the chip
// applets, the SPI tools, the board page and the EEPROM editor.
//
// What goes over the wire: an SPI exchange on channel n (0 to 15) is
// "set SPILEDCS<n>DATA=<count><bytes>" then "get SPILEDCS<n>DATA", whose
// value holds as many bytes clocked in meanwhile (see SpiFrame); a send is
// the set alone, the channel clock "set SPILEDCS<n>SPEED=<Hz>". A 16-bit
// word travels as two bytes and a 32-bit frame as four, most significant
// first. eeprom() builds the 25xx instructions on top, outputs() the lines
// of the board's waveform outputs and pins, pixelBus() the frames of the
// pixel bus on the board's second serial channel.
//
// Threads: every operation may run in any thread. One exchange (and any
// sequence a caller keeps together under exchangeLock()) excludes every
// other board transaction; the lock is the board link's own, so the board's
// transactions take it as well.
//
// Failure: an operation answers false when the channel is not 0 to 15, the
// link is missing or down, a board step failed or a read-back was malformed;
// its out-arguments are then left as they were. Nothing is retried, and the
// board keeps whatever the lines that did go out changed.
//
// Announcements: every exchange, also a failed one and one refused for its
// channel, is announced by exchanged() once it has ended, while the exchange
// lock is still held. A receiver connected with Qt::DirectConnection runs in
// the exchanging thread inside that lock: it may update a model (and take
// the lock again, it is recursive) but must neither block on another thread
// nor touch widgets outside the GUI thread.
class ChipLink : public QObject, public SpiWordTransfer, public SpiFrameTransfer
{
    Q_OBJECT

public:
    enum class Kind {
        Bytes,             // a plain byte exchange or send
        Word,              // a 16-bit word
        Frame,             // a 32-bit frame
        EepromInstruction, // one 25xx instruction: opcode, address, data byte
        EepromBytes,       // an EEPROM read chunk or page write
    };
    Q_ENUM(Kind)

    struct Exchange
    {
        Kind kind = Kind::Bytes;
        int channel = -1;
        QByteArray request; // the bytes sent, first byte first
        QByteArray reply;   // the bytes clocked in; empty after a failure or a send
        bool ok = false;

        // The request and reply as one number, first byte most significant.
        quint32 requestWord() const;
        quint32 replyWord() const;
    };

    // The board is not owned; without one every exchange fails.
    explicit ChipLink(ControlBoard *board, QObject *parent = nullptr);
    ~ChipLink() override;

    ControlBoard *board() const;
    // Held to keep several exchanges (or board transactions) together.
    QRecursiveMutex &exchangeLock();
    // True while the board link runs in mock-up mode (port "mockup").
    bool isMockup() const;

    // --- bytes --------------------------------------------------------------
    // Sends the bytes (1 to 255) and reads back as many.
    bool exchange(int channel, const QByteArray &frame, QByteArray *received, Kind kind = Kind::Bytes);
    // Sends the bytes without reading anything back.
    bool send(int channel, const QByteArray &frame, Kind kind = Kind::Bytes);
    // Sets the channel's SPI clock (hertz above 0).
    bool setClock(int channel, qint64 hertz);

    // --- words and frames -----------------------------------------------------
    bool transferWord(int channel, quint16 request, quint16 *reply) override;
    QRecursiveMutex &transferLock() override;
    // The frame goes out as given: the caller puts its CRC in and judges the
    // reply (SPIERR, ECRC).
    bool transferFrame(int channel, quint32 request, quint32 *reply) override;

    // --- the board's EEPROMs, outputs and pixel bus ---------------------------
    BoardEeprom &eeprom() { return eepromAccess; }
    McuCommunicate &outputs() { return boardOutputs; }
    PixelBusCarriage &pixelBus() { return pixelCarriage; }

    // Told by outputs(): see outputSet.
    void announceOutput(int position, const QString &output) { emit outputSet(position, output); }
    // Whoever keeps what the chip on an SPI channel was seen to hold (a
    // chip applet's record) watches that channel: an exchange there that
    // went around it (a raw SPI tool's, announceAround) calls told, in the
    // announcing thread, after the exchange; whatever the exchange did to
    // the chip, the keeper did not see it. Only the keepers of that channel
    // are asked. A keeper watches one channel at a time: a new watch, or
    // none (channel -1), ends the one before, and a keeper's watch ends
    // with the keeper.
    void watchAround(QObject *keeper, int channel, std::function<void()> told);
    // Told by a tool that exchanged on the channel around the chip applets.
    void announceAround(int channel);

signals:
    void exchanged(const ChipLink::Exchange &exchange);
    // A board output or pin was set for the daughter-board position (-1: a
    // board variable set by name): the board's name of it, once per
    // operation, when the board answered every line for it. Emitted in the
    // calling thread, inside the exchange lock.
    void outputSet(int position, const QString &output);

private:
    void announce(Kind kind, int channel, const QByteArray &request, const QByteArray &reply, bool ok);

    struct AroundWatch
    {
        QPointer<QObject> keeper;
        std::function<void()> told;
    };

    QPointer<ControlBoard> link;
    // The watches by channel (watchAround).
    QMutex watchLock;
    QMultiHash<int, AroundWatch> aroundWatches;
    // Taken while there is no board, so callers can always lock.
    QRecursiveMutex spare;
    BoardEeprom eepromAccess;
    McuCommunicate boardOutputs;
    PixelBusCarriage pixelCarriage;
};

Q_DECLARE_METATYPE(ChipLink::Exchange)
