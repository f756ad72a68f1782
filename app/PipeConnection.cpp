#include "app/PipeConnection.h"

#include <QLoggingCategory>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

Q_DECLARE_LOGGING_CATEGORY(lcPipe)

PipeConnection::PipeConnection(qintptr descriptor, int waitMs, QObject *parent)
    : QObject(parent)
    , m_fd(int(descriptor))
{
    ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) | O_NONBLOCK);
    m_readNotifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &PipeConnection::readAvailable);
    m_quiet = new QTimer(this);
    m_quiet->setSingleShot(true);
    m_quiet->setInterval(waitMs);
    connect(m_quiet, &QTimer::timeout, this, &PipeConnection::finishReading);
    m_quiet->start();
}

PipeConnection::~PipeConnection()
{
    close();
}

bool PipeConnection::isFromThisUser() const
{
#ifdef SO_PEERCRED
    ucred cred{};
    socklen_t length = sizeof cred;
    if (::getsockopt(m_fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0)
        return false;
    return cred.uid == ::geteuid();
#else
    return true;
#endif
}

void PipeConnection::readAvailable()
{
    if (m_refused) {
        discardInput();
        return;
    }
    char chunk[16 * 1024];
    bool arrived = false;
    while (m_reading) {
        const ssize_t count = ::read(m_fd, chunk, sizeof chunk);
        if (count > 0) {
            if (m_input.size() + count > MaxInputBytes) {
                refuseInput();
                return;
            }
            m_input.append(chunk, count);
            arrived = true;
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!arrived)
                return;
            // Everything sent so far is in. One short piece that ends with
            // a line feed is the whole batch; anything else may go on.
            if (++m_pieces == 1 && m_input.size() <= OnePieceBytes && m_input.endsWith('\n'))
                finishReading();
            else
                m_quiet->start();
            return;
        }
        // The client has ended its sending (0) or the connection broke:
        // what arrived is the whole batch. A client that only half-closed
        // still reads its answer.
        finishReading();
    }
}

void PipeConnection::finishReading()
{
    if (!m_reading)
        return;
    m_reading = false;
    // What arrives from now on is never read.
    dropNotifier(&m_readNotifier);
    m_quiet->stop();
    emit batchComplete(this);
}

void PipeConnection::refuseInput()
{
    m_reading = false;
    m_refused = true;
    m_input = QByteArray();
    qCWarning(lcPipe) << "a client sent more than" << MaxInputBytes << "bytes in one batch: refused";
    // The answer goes out at once, with no request of the batch run. The
    // read side stays open only to drop what the client still sends: until
    // it closes or its bytes stop for the wait, for a bounded while.
    disconnect(m_quiet, nullptr, this, nullptr);
    connect(m_quiet, &QTimer::timeout, this, &PipeConnection::abort);
    m_quiet->start();
    QTimer::singleShot(RefusedDrainMs, this, &PipeConnection::abort);
    reply(QByteArrayLiteral("err\n"));
}

// A refused client's bytes: taken off the socket and dropped, so that the
// client's write completes and it goes on to read its answer. Its close
// ends the connection; so does sending more than the drain takes.
void PipeConnection::discardInput()
{
    char chunk[16 * 1024];
    for (;;) {
        const ssize_t count = ::read(m_fd, chunk, sizeof chunk);
        if (count > 0) {
            m_discarded += count;
            if (m_discarded <= RefusedDrainBytes)
                continue;
        } else if (count < 0 && errno == EINTR) {
            continue;
        } else if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            m_quiet->start();
            return;
        }
        abort();
        return;
    }
}

void PipeConnection::reply(const QByteArray &bytes)
{
    m_output = bytes;
    writePending();
}

void PipeConnection::abort()
{
    close();
    deleteLater();
}

void PipeConnection::writePending()
{
    while (!m_output.isEmpty() && m_fd >= 0) {
        const ssize_t count = ::send(m_fd, m_output.constData(), size_t(m_output.size()),
                                     MSG_NOSIGNAL | MSG_DONTWAIT);
        if (count > 0) {
            m_output.remove(0, count);
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // The client reads slowly: go on when it has taken some.
            if (!m_writeNotifier) {
                m_writeNotifier = new QSocketNotifier(m_fd, QSocketNotifier::Write, this);
                connect(m_writeNotifier, &QSocketNotifier::activated, this,
                        &PipeConnection::writePending);
            }
            return;
        }
        qCDebug(lcPipe) << "client gone before its answer:" << qt_error_string(errno);
        abort();
        return;
    }
    if (m_refused && m_fd >= 0) {
        // The whole answer is out; the read side goes on dropping what
        // comes until the drain ends.
        dropNotifier(&m_writeNotifier);
        return;
    }
    abort();
}

// A notifier may be the sender of the call that drops it: it goes later.
void PipeConnection::dropNotifier(QSocketNotifier **notifier)
{
    if (!*notifier)
        return;
    (*notifier)->setEnabled(false);
    (*notifier)->deleteLater();
    *notifier = nullptr;
}

void PipeConnection::close()
{
    dropNotifier(&m_readNotifier);
    dropNotifier(&m_writeNotifier);
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}
