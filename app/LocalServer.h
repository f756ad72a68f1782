#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class AutomationTarget;
class PipeConnection;
class PipeListener;
class PipeNamePrompt;
class QTimer;
class QWindow;

// Serves the automation pipe: a local socket on a plain name ("Lumatrix"),
// reachable by this user only. A client sends one batch of request lines
// ("set", "get" or "run", tab-separated fields), and the server answers every
// line in order in one write, then closes the connection.
//
// Nothing blocks: each connection collects its batch on its own (see
// PipeConnection for where a batch ends); batches are then answered one
// connection at a time, in the order they became complete, so a slow or
// silent client never holds up another and replies never mix. At most
// MaxConnections are held at a time; a client beyond them is closed at once,
// and the listener and the program go on whatever the number of clients.
// A batch holds at most PipeConnection::MaxInputBytes: a client that sends
// more is answered "err" and closed, with nothing of it run.
//
// The socket file is removed when the server closes, and so when the
// program's event loop ends normally.
//
// Batches run only from the event loop itself, never inside a modal box or
// another nested event loop (a context menu, a drag): whoever opened it is
// still on the stack, and a request there could delete it (a shut-down) or
// be taken for the user's action. A batch that completes meanwhile waits
// until the box has closed. The one exception is a modal window that runs no
// loop of its own and that the owner names (setModalWindowAtRest): while it
// waits for the user, nothing of it is on the stack, and batches are served.
//
// The program holds the requests while it starts up (holdRequests): the
// socket exists early, so that a second program finds the name taken, but
// what a request reaches (the board link, the applets) is not all made yet.
// Batches that complete meanwhile wait, in order, and are served from the
// event loop after releaseRequests(); close() ends a start-up that failed
// without leaving their clients waiting.
class LocalServer : public QObject
{
    Q_OBJECT
public:
    // How long a client's bytes must have stopped before what arrived is
    // taken as its batch (see PipeConnection); also the whole wait for a
    // client that sends nothing.
    static constexpr int FirstLineWaitMs = 100;
    static constexpr int TrafficLogLevel = 110;
    // Connections held at a time (reading, or waiting for their answer);
    // a client beyond them is closed at once. Well under the descriptor
    // limit, so accepting never runs out of descriptors.
    static constexpr int MaxConnections = 128;

    explicit LocalServer(AutomationTarget *target, QObject *parent = nullptr);
    ~LocalServer() override;

    // Listens on the name. While another server answers on it, asks the
    // prompt whether to try another name and which; a stale socket file with
    // nobody behind it is replaced. False when the user gives up, there is no
    // prompt to ask, or listening fails (the prompt is told why).
    bool start(const QString &name, PipeNamePrompt *prompt);

    // While held, batches that complete wait (in the order they completed)
    // instead of being served. Releasing serves them from the event loop.
    void holdRequests();
    void releaseRequests();

    // True for a modal window that shows without a loop of its own and is
    // at rest: batches are served while it is up (a box it opens still
    // holds them).
    void setModalWindowAtRest(std::function<bool(const QWindow *)> atRest) { m_atRest = std::move(atRest); }

    // Stops listening (the socket file goes) and closes every connection,
    // also those whose batch waits, without answer. The name is free again.
    void close();

    // True when a server answers a connect on the name, or a socket of that
    // name exists that this user may not use.
    static bool isInUse(const QString &name);

    // The name being served; empty until start() succeeded.
    const QString &pipeName() const { return m_pipeName; }

    // Pipe traffic goes to signal_log while this is on (the "Log" box), as
    // plain text: the log escapes it where it becomes a row.
    void setLogComm(bool on) { m_logComm = on; }
    bool logComm() const { return m_logComm; }

    // Executes one request line and returns its reply.
    QByteArray handleRequest(const QByteArray &line);

signals:
    void signal_log(int level, const QString &text);

public slots:
    void processConnection();

private:
    // True at the top of the event loop: no modal window is up (but one at
    // rest) and no nested event loop runs.
    bool isAtTopLevel() const;
    void queueBatch(PipeConnection *connection);
    void serveBatches();
    void answer(PipeConnection &connection);
    void log(const QByteArray &text);

    AutomationTarget *m_target;
    PipeListener *m_server = nullptr;
    QString m_pipeName;
    bool m_logComm = false;
    QList<QPointer<PipeConnection>> m_ready;
    bool m_serving = false;
    bool m_held = false;
    // Connections alive: reading, waiting for their turn, or answering.
    int m_connections = 0;
    // Looks again for the top of the event loop while batches wait.
    QTimer *m_retry = nullptr;
    std::function<bool(const QWindow *)> m_atRest;
};
