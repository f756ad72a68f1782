#include "applet/UserFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace UserFile {

namespace {

// Why a file of this mode is not read; empty for a regular file.
QString notRegular(mode_t mode)
{
    if (S_ISREG(mode))
        return {};
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(mode))
        return QStringLiteral("a named pipe, not a regular file");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device, not a regular file");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket, not a regular file");
    return QStringLiteral("not a regular file");
}

} // namespace

std::optional<QByteArray> read(const QString &path, QString *why)
{
    const auto refused = [why](const QString &reason) -> std::optional<QByteArray> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    if (path.isEmpty())
        return refused(QStringLiteral("no file named"));
    const QByteArray encoded = QFile::encodeName(path);
    // Looked at before it is opened: a socket cannot be opened at all, and
    // the reason is its kind, not the error of an open.
    struct stat info {};
    if (::stat(encoded.constData(), &info) == 0) {
        if (const QString kind = notRegular(info.st_mode); !kind.isEmpty())
            return refused(kind);
    }
    // Opened without waiting, and looked at again through what was opened:
    // a named pipe put in the file's place meanwhile is refused as well.
    const int fd = ::open(encoded.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return refused(qt_error_string(errno));
    if (::fstat(fd, &info) != 0) {
        const QString reason = qt_error_string(errno);
        ::close(fd);
        return refused(reason);
    }
    if (const QString kind = notRegular(info.st_mode); !kind.isEmpty()) {
        ::close(fd);
        return refused(kind);
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return refused(file.errorString());
    }
    QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return refused(file.errorString());
    return content;
}

} // namespace UserFile
