#include "app/LocalServer.h"

#include "app/AutomationTarget.h"
#include "app/PipeNamePrompt.h"
#include "app/PipeValue.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QTimer>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcPipe, "lumatrix.pipe")

namespace {

const QByteArray okReply = QByteArrayLiteral("ok\n");
const QByteArray errReply = QByteArrayLiteral("err\n");

// The probe of isInUse() gives a live server this long to accept.
constexpr int ProbeTimeoutMs = 1000;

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

// The socket file is already this user's only; the credential check keeps it
// that way should the file's mode ever be widened.
bool peerIsThisUser(QLocalSocket *socket)
{
#ifdef SO_PEERCRED
    ucred cred{};
    socklen_t length = sizeof cred;
    if (::getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0)
        return false;
    return cred.uid == ::geteuid();
#else
    Q_UNUSED(socket);
    return true;
#endif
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
{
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
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(wanted)) {
        const QString reason = m_server->errorString();
        delete m_server;
        m_server = nullptr;
        return fail(reason);
    }
    connect(m_server, &QLocalServer::newConnection, this, &LocalServer::processConnection);
    m_pipeName = wanted;
    qCDebug(lcPipe).noquote() << "serving" << m_server->fullServerName();
    return true;
}

void LocalServer::processConnection()
{
    while (m_server && m_server->hasPendingConnections()) {
        QLocalSocket *socket = m_server->nextPendingConnection();
        if (!peerIsThisUser(socket)) {
            qCWarning(lcPipe) << "refused a connection from another user";
            socket->abort();
            socket->deleteLater();
            continue;
        }
        watch(socket);
    }
}

void LocalServer::watch(QLocalSocket *socket)
{
    auto *deadline = new QTimer(socket);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, this, [this, socket] { finishReading(socket); });
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
        if (socket->canReadLine())
            finishReading(socket);
    });
    // A client that leaves early has sent all it will send.
    connect(socket, &QLocalSocket::disconnected, this, [this, socket] { finishReading(socket); });
    deadline->start(FirstLineWaitMs);
    if (socket->canReadLine() || socket->state() != QLocalSocket::ConnectedState)
        finishReading(socket);
}

void LocalServer::finishReading(QLocalSocket *socket)
{
    disconnect(socket, nullptr, this, nullptr);
    if (auto *deadline = socket->findChild<QTimer *>()) {
        deadline->disconnect(this);
        deadline->stop();
        deadline->deleteLater();
    }
    // What arrives from now on is never read.
    m_ready.append(Batch{socket, socket->readAll()});
    serveBatches();
}

void LocalServer::serveBatches()
{
    // A request may run a nested event loop; a batch completed meanwhile
    // waits here for the outer loop instead of running inside the first.
    if (m_serving)
        return;
    m_serving = true;
    while (!m_ready.isEmpty()) {
        Batch batch = m_ready.takeFirst();
        answer(batch);
    }
    m_serving = false;
}

void LocalServer::answer(Batch &batch)
{
    qCDebug(lcPipe).noquote() << "input: " + QString::fromLatin1('"' + batch.input + '"');

    QByteArray input = batch.input;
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

    QLocalSocket *socket = batch.socket;
    if (!socket)
        return;
    if (!replies.isEmpty() && socket->state() == QLocalSocket::ConnectedState) {
        socket->write(replies);
        socket->flush();
    }
    // Closing waits until the replies are written out.
    socket->disconnectFromServer();
    if (socket->state() == QLocalSocket::UnconnectedState)
        socket->deleteLater();
    else
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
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
    // Request and reply texts come from outside and end in a rich-text row.
    emit signal_log(TrafficLogLevel, shown.toHtmlEscaped());
}
