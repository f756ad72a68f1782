#pragma once

#include "tests/support/SimulatedBoard.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QMap>
#include <QStringList>

#include <memory>
#include <mutex>

// The board's flash on the simulated board, for the firmware loader and the
// matrix animations:
//
//   "set flash=<address><crc><length><data>"  one record (8 hex digits each
//                                            for address, CRC and length,
//                                            then the data as lower-case hex):
//                                            checked and stored at its
//                                            address, "flash:ok"; a malformed
//                                            record or a wrong CRC is noted
//                                            in faults() and it and every
//                                            later record answer "flash:err"
//   "get flash=<address><length>"            the block stored at the address
//                                            (8 hex digits each): the 22
//                                            characters "flash:<address>
//                                            <length>" (no blanks), then the
//                                            block as lower-case hex;
//                                            "flash:err" for an address no
//                                            record was stored at or another
//                                            length
//   "set l507animation=<nn>"                 the start of the animation
//                                            <nn>: recorded, ":ok"
//   "set l507stopanim", "set l507contanim",  pause, continue and the start
//   "set l507script=<value>"                 of a script: recorded, ":ok"
//
// Faults: refuseRecord() answers one record (counted from 0 over all the
// records received) "flash:err", storing nothing. holdBlock() makes a block
// that no longer programs: it reads back what the test put there, whatever
// records are written to it.
//
// The board runs the handler on its own thread; every member locks, so the
// test reads the state at any time.
class SimFlashLoader : public SimulatedBoard::Handler
{
public:
    // Answers "flash", "get flash=" and the player's commands on the board.
    static void attach(SimulatedBoard &board, const std::shared_ptr<SimFlashLoader> &loader);

    QByteArray set(SimulatedBoard &board, const QByteArray &name, const QByteArray &value) override;

    // Record `index` answers "flash:err"; refuseNext() the next one.
    void refuseRecord(int index);
    void refuseNext();

    // The data taken, by address.
    QMap<quint32, QByteArray> written() const;
    // The address of every record received, taken or not, in order.
    QList<quint32> addresses() const;
    QStringList faults() const;
    // The values of the "l507animation" starts, in order.
    QByteArrayList animationStarts() const;
    // The player's commands, in order: "l507animation=<nn>", "l507stopanim",
    // "l507contanim", "l507script=<value>".
    QByteArrayList playerCommands() const;
    // The block at `address` holds `bytes` from now on: a record written
    // there answers "flash:ok" and changes nothing. Empty bytes end the hold.
    void holdBlock(quint32 address, const QByteArray &bytes);
    // The reply to "get flash=" + request.
    QByteArray read(const QByteArray &request) const;

private:
    mutable std::mutex mutex;
    QMap<quint32, QByteArray> data;
    QList<quint32> received;
    QStringList problems;
    QByteArrayList starts;
    QByteArrayList player;
    QMap<quint32, QByteArray> held;
    int refused = -1;
};
