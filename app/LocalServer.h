#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class AutomationTarget;
class PipeNamePrompt;
class QLocalServer;
class QLocalSocket;

// Serves the automation pipe: a local socket on a plain name ("Lumatrix"),
// reachable by this user only. A client sends one batch of request lines
// ("set", "get" or "run", tab-separated fields), and the server answers every
// line in order in one write, then closes the connection.
//
// Nothing blocks: each connection collects its bytes on its own until its
// first line feed, until it closes, or for at most FirstLineWaitMs; batches
// are then answered one connection at a time, in the order they became
// complete, so a slow or silent client never holds up another and replies
// never mix.
class LocalServer : public QObject
{
    Q_OBJECT
public:
    // The whole wait for a client's first line feed (ten passes of 10 ms).
    static constexpr int FirstLineWaitMs = 100;
    static constexpr int TrafficLogLevel = 110;

    explicit LocalServer(AutomationTarget *target, QObject *parent = nullptr);
    ~LocalServer() override;

    // Listens on the name. While another server answers on it, asks the
    // prompt whether to try another name and which; a stale socket file with
    // nobody behind it is replaced. False when the user gives up, there is no
    // prompt to ask, or listening fails (the prompt is told why).
    bool start(const QString &name, PipeNamePrompt *prompt);

    // True when a server answers a connect on the name, or a socket of that
    // name exists that this user may not use.
    static bool isInUse(const QString &name);

    // The name being served; empty until start() succeeded.
    const QString &pipeName() const { return m_pipeName; }

    // Pipe traffic goes to signal_log while this is on (the "Log" box).
    void setLogComm(bool on) { m_logComm = on; }
    bool logComm() const { return m_logComm; }

    // Executes one request line and returns its reply.
    QByteArray handleRequest(const QByteArray &line);

signals:
    void signal_log(int level, const QString &text);

public slots:
    void processConnection();

private:
    struct Batch {
        QPointer<QLocalSocket> socket;
        QByteArray input;
    };

    void watch(QLocalSocket *socket);
    void finishReading(QLocalSocket *socket);
    void serveBatches();
    void answer(Batch &batch);
    void log(const QByteArray &text);

    AutomationTarget *m_target;
    QLocalServer *m_server = nullptr;
    QString m_pipeName;
    bool m_logComm = false;
    QList<Batch> m_ready;
    bool m_serving = false;
};
