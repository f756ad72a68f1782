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
    m_deadline = new QTimer(this);
    m_deadline->setSingleShot(true);
    connect(m_deadline, &QTimer::timeout, this, &PipeConnection::finishReading);
    m_deadline->start(waitMs);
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
    char chunk[4096];
    while (m_reading) {
        const ssize_t count = ::read(m_fd, chunk, sizeof chunk);
        if (count > 0) {
            m_input.append(chunk, count);
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // Everything the client has sent so far is in; a batch longer
            // than one read is never cut inside.
            if (m_input.contains('\n'))
                finishReading();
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
    m_deadline->stop();
    emit batchComplete(this);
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
        break;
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
