#pragma once

#include <QByteArray>
#include <QObject>

class QSocketNotifier;
class QTimer;

// One client of the automation pipe, on the socket descriptor the listener
// accepted (owned from then on). It collects the client's bytes until what
// has arrived holds a line feed (everything waiting on the socket is taken,
// so a long batch sent at once stays whole), until the client has ended its
// sending (a half-close or a close), or until the wait runs out; then it
// stops reading for good and emits batchComplete() once. reply() sends the
// answer and closes.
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
    void writePending();
    void close();
    static void dropNotifier(QSocketNotifier **notifier);

    int m_fd = -1;
    QSocketNotifier *m_readNotifier = nullptr;
    QSocketNotifier *m_writeNotifier = nullptr;
    QTimer *m_deadline = nullptr;
    QByteArray m_input;
    QByteArray m_output;
    bool m_reading = true;
};
