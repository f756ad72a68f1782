#pragma once

#include <QByteArray>
#include <QObject>

class QSocketNotifier;
class QTimer;

// One client of the automation pipe, on the socket descriptor the listener
// accepted (owned from then on). It collects the client's batch, then stops
// reading for good and emits batchComplete() once. reply() sends the answer
// and closes.
//
// Where a batch ends: the client sends it and waits, with nothing that
// marks its end, and a long batch sent in one write reaches the socket in
// pieces whose ends fall anywhere, right after a line feed too. So a batch
// is complete
// - at once when it arrived in one piece no longer than one write reaches
//   the socket whole (OnePieceBytes) and ends with a line feed;
// - when the client ends its sending (a half-close or a close): all of it,
//   an unterminated last line included;
// - otherwise once the client's bytes have stopped for the wait: all that
//   arrived, an unterminated last line included. A client that says nothing
//   is answered nothing after the wait.
// Reading takes everything waiting on the socket each time, so a pause
// between two pieces of one batch never ends it while it ends mid-line.
//
// What a client sends before its batch is answered is bounded
// (MaxInputBytes): a client that sends more is answered "err" at once, with
// nothing of its batch kept, so a stream that never ends its batch neither
// grows the program nor holds up the others. The connection then stays
// open while whatever the client still sends is read and dropped, so that
// a client that finishes its write before it reads gets its "err" (closing
// a socket with unread bytes would reset the connection under it). It is
// closed when the client closes, when its bytes have stopped for the wait,
// or when the drain runs out (RefusedDrainMs, RefusedDrainBytes).
//
// The descriptor is handled directly rather than through QLocalSocket: a
// client that half-closes (shutdown of its write side after an unterminated
// last line) still reads, and its answer must reach it, while QLocalSocket
// takes the end of the client's sending for the end of the connection and
// drops it. A client that has really gone makes the write fail quietly.
//
// GUI thread (the thread it lives in) only.
class PipeConnection : public QObject
{
    Q_OBJECT
public:
    // Within this size, one write of the client reaches the socket as one
    // piece (the kernel splits a stream write only beyond about 32 KiB).
    static constexpr qsizetype OnePieceBytes = 32 * 1024;
    // The most a batch may hold: thousands of request lines, far beyond
    // what a script sends at once.
    static constexpr qsizetype MaxInputBytes = 1024 * 1024;
    // How long, and how much more, a refused client may go on sending
    // while its "err" waits to be read.
    static constexpr int RefusedDrainMs = 1000;
    static constexpr qsizetype RefusedDrainBytes = 16 * MaxInputBytes;

    PipeConnection(qintptr descriptor, int waitMs, QObject *parent = nullptr);
    ~PipeConnection() override;

    // The peer runs under this process's user.
    bool isFromThisUser() const;
    // What arrived before reading stopped.
    const QByteArray &input() const { return m_input; }
    // Sends the bytes (all of them, as the client takes them), then closes
    // the connection and deletes this object. Empty bytes close at once.
    void reply(const QByteArray &bytes);
    // Closes at once, without answer, and deletes this object.
    void abort();

signals:
    void batchComplete(PipeConnection *connection);

private:
    void readAvailable();
    void finishReading();
    void refuseInput();
    void discardInput();
    void writePending();
    void close();
    static void dropNotifier(QSocketNotifier **notifier);

    int m_fd = -1;
    QSocketNotifier *m_readNotifier = nullptr;
    QSocketNotifier *m_writeNotifier = nullptr;
    // Runs out when the client's bytes have stopped for the wait.
    QTimer *m_quiet = nullptr;
    // Reads that found bytes and then an empty socket.
    int m_pieces = 0;
    QByteArray m_input;
    QByteArray m_output;
    bool m_reading = true;
    // Refused: what the client still sends is read and dropped.
    bool m_refused = false;
    qsizetype m_discarded = 0;
};
