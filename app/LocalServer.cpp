#include "app/LocalServer.h"

#include "app/AutomationTarget.h"
#include "app/PipeConnection.h"
#include "app/PipeNamePrompt.h"
#include "app/PipeValue.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcPipe, "lumatrix.pipe")

// Keeps each accepted socket descriptor for the server instead of wrapping it
// in a QLocalSocket (see PipeConnection).
class PipeListener : public QLocalServer
{
public:
    using QLocalServer::QLocalServer;
    QList<qintptr> accepted;

protected:
    void incomingConnection(quintptr descriptor) override
    {
        accepted.append(qintptr(descriptor));
        emit newConnection();
    }
};

namespace {

const QByteArray okReply = QByteArrayLiteral("ok\n");
const QByteArray errReply = QByteArrayLiteral("err\n");

// The probe of isInUse() gives a live server this long to accept.
constexpr int ProbeTimeoutMs = 1000;
// How often a waiting batch looks again whether the box has closed.
constexpr int RetryMs = 10;

// A pipe name is a plain file name in the temporary directory; a name with a
// path in it would let a typed name place the socket anywhere.
bool isPlainName(const QString &name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1String(".."))
           && !name.contains(QChar(0)) && name != QLatin1String(".");
}

// Where QLocalServer puts a plain name.
QString socketPath(const QString &name)
{
    return QDir::cleanPath(QDir::tempPath()) + QLatin1Char('/') + name;
}

// The item name: the field's bytes as Latin-1, up to a zero byte.
QString requestName(const QByteArray &field)
{
    const qsizetype zero = field.indexOf('\0');
    return QString::fromLatin1(zero < 0 ? field : field.left(zero));
}

} // namespace

LocalServer::LocalServer(AutomationTarget *target, QObject *parent)
    : QObject(parent)
    , m_target(target)
    , m_retry(new QTimer(this))
{
    m_retry->setSingleShot(true);
    m_retry->setInterval(RetryMs);
    connect(m_retry, &QTimer::timeout, this, &LocalServer::serveBatches);
}

LocalServer::~LocalServer() = default;

bool LocalServer::isInUse(const QString &name)
{
    QLocalSocket probe;
    probe.connectToServer(name);
    if (probe.waitForConnected(ProbeTimeoutMs)) {
        probe.abort();
        return true;
    }
    switch (probe.error()) {
    case QLocalSocket::ServerNotFoundError:
    case QLocalSocket::ConnectionRefusedError:
        return false;
    default:
        // Busy, or another user's socket: either way not ours to take.
        return true;
    }
}

bool LocalServer::start(const QString &name, PipeNamePrompt *prompt)
{
    auto fail = [prompt](const QString &reason) {
        qCWarning(lcPipe).noquote() << "pipe not started:" << reason;
        if (prompt)
            prompt->showStartFailure(tr("Local server failed"),
                                     tr("Unable to start interprocess server: \n%1.").arg(reason));
        return false;
    };

    QString wanted = name;
    if (!isPlainName(wanted))
        return fail(tr("%1 is not a plain pipe name").arg(wanted));

    while (isInUse(wanted)) {
        if (!prompt
            || !prompt->askUseAnotherName(
                tr("Pipe is already used by another software\nUse another pipename?(Yes)")))
            return false;
        const QString other = prompt->askPipeName(tr("Pipename"));
        if (isPlainName(other))
            wanted = other;
    }

    // Nobody answers on the name. A socket file left behind by a killed
    // instance is removed; anything else in the way is left alone, since
    // listening would silently replace it.
    const QString path = socketPath(wanted);
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) == 0) {
        if (!S_ISSOCK(info.st_mode) || info.st_uid != ::geteuid())
            return fail(tr("%1 is in the way").arg(path));
        if (!QLocalServer::removeServer(wanted))
            return fail(tr("cannot remove the stale socket %1").arg(path));
        qCDebug(lcPipe).noquote() << "removed stale socket" << path;
    }

    delete m_server;
    m_server = new PipeListener(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(wanted)) {
        const QString reason = m_server->errorString();
        delete m_server;
        m_server = nullptr;
        return fail(reason);
    }
    connect(m_server, &QLocalServer::newConnection, this, &LocalServer::processConnection);
    // The socket file goes when the program ends normally, so that the
    // next start finds no stale one.
    if (QCoreApplication *application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, &LocalServer::close, Qt::UniqueConnection);
    m_pipeName = wanted;
    qCDebug(lcPipe).noquote() << "serving" << m_server->fullServerName();
    return true;
}

void LocalServer::processConnection()
{
    while (m_server && !m_server->accepted.isEmpty()) {
        const qintptr descriptor = m_server->accepted.takeFirst();
        // Each connection holds a descriptor until it is answered, and
        // batches wait as long as a box is up. Were they unbounded, a flood
        // of clients would use up the descriptors; the listener's next
        // accept would fail, and the listener would close for good.
        if (m_connections >= MaxConnections) {
            qCDebug(lcPipe) << "too many clients waiting, one closed";
            ::close(int(descriptor));
            continue;
        }
        auto *connection = new PipeConnection(descriptor, FirstLineWaitMs, this);
        ++m_connections;
        connect(connection, &QObject::destroyed, this, [this] { --m_connections; });
        // The socket file is already this user's only; the credential check
        // keeps it that way should the file's mode ever be widened.
        if (!connection->isFromThisUser()) {
            qCWarning(lcPipe) << "refused a connection from another user";
            connection->abort();
            continue;
        }
        connect(connection, &PipeConnection::batchComplete, this, &LocalServer::queueBatch);
    }
}

void LocalServer::queueBatch(PipeConnection *connection)
{
    m_ready.append(connection);
    serveBatches();
}

void LocalServer::holdRequests()
{
    m_held = true;
}

void LocalServer::releaseRequests()
{
    if (!m_held)
        return;
    m_held = false;
    // From the event loop: whoever releases is still on the stack.
    QMetaObject::invokeMethod(this, &LocalServer::serveBatches, Qt::QueuedConnection);
}

void LocalServer::close()
{
    delete m_server;
    m_server = nullptr;
    m_pipeName.clear();
    m_ready.clear();
    for (PipeConnection *connection : findChildren<PipeConnection *>(Qt::FindDirectChildrenOnly))
        connection->abort();
}

bool LocalServer::isAtTopLevel() const
{
    // The program's own event loop is level 1; a box's exec() runs a second.
    if (QThread::currentThread()->loopLevel() > 1)
        return false;
    // A modal progress window lets events through while its command runs,
    // without a loop of its own.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return true;
    const QWindow *modal = QGuiApplication::modalWindow();
    return !modal || (m_atRest && m_atRest(modal));
}

void LocalServer::serveBatches()
{
    // A batch that completes while a request of an earlier one runs (and
    // shows the link's question) waits for the outer pass of this loop.
    if (m_held || m_serving || m_ready.isEmpty())
        return;
    if (!isAtTopLevel()) {
        m_retry->start();
        return;
    }
    m_serving = true;
    while (!m_ready.isEmpty()) {
        const QPointer<PipeConnection> connection = m_ready.takeFirst();
        if (connection)
            answer(*connection);
    }
    m_serving = false;
}

void LocalServer::answer(PipeConnection &connection)
{
    QByteArray input = connection.input();
    qCDebug(lcPipe) << "batch of" << input.size() << "bytes";
    input.replace("\r", "");
    QByteArray replies;
    // Every non-blank line is a request of its own, also one that repeats
    // the line before it: the client counts on one reply per request.
    for (const QByteArray &line : input.split('\n')) {
        if (line.trimmed().isEmpty())
            continue;
        log(line);
        replies += handleRequest(line);
    }
    log(replies);
    connection.reply(replies);
}

QByteArray LocalServer::handleRequest(const QByteArray &line)
{
    const QList<QByteArray> fields = line.split('\t');
    const QByteArray &verb = fields.first();
    const qsizetype count = fields.size();
    if (!m_target || count < 2)
        return errReply;
    const QString name = requestName(fields.at(1));

    if (verb == "set" && count == 3) {
        QVariant value;
        if (!PipeValue::decode(fields.at(2), PipeValue::Request::Set, &value))
            return errReply;
        return m_target->set(name, value) ? okReply : errReply;
    }
    if (verb == "get" && count == 2) {
        QVariant result;
        QByteArray reply;
        if (!m_target->get(name, &result) || !PipeValue::encode(result, PipeValue::Request::Get, &reply))
            return errReply;
        return reply;
    }
    if (verb == "run" && (count == 2 || count == 3)) {
        QVariant value;
        if (count == 3 && !PipeValue::decode(fields.at(2), PipeValue::Request::Run, &value))
            return errReply;
        QVariant result;
        QByteArray reply;
        if (!m_target->run(name, value, &result) || !PipeValue::encode(result, PipeValue::Request::Run, &reply))
            return errReply;
        return reply;
    }
    return errReply;
}

void LocalServer::log(const QByteArray &text)
{
    if (!m_logComm)
        return;
    QString shown = QString::fromLatin1(text);
    shown.replace(QLatin1Char('\t'), QLatin1Char(' '));
    // Plain text: the log escapes it once, where it becomes a row, and
    // writes it to its file as it is.
    emit signal_log(TrafficLogLevel, shown);
}
