/*
 * Opens a tty in raw, non-blocking mode and moves bytes in poll() loops that run against a time
 * budget. Calls that use the shared descriptor hold the read lock and may overlap, while open()
 * and close() take the write lock. Because a waiter can hold the read lock for long, close() first
 * signals an eventfd that waitForReadyRead() polls beside the device. The bit rate is only stored
 * until open() applies it, so it has to be set first. Listing the ports needs no object and works
 * from the names in sysfs.
 */
#include "board/SerialPort.h"
#include "board/LinkLog.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QCollator>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <linux/serial.h>

namespace {

// Gives 0 for a rate that is not listed, and open() takes that as a refusal.
speed_t speedFor(int rate)
{
    switch (rate) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    default: return 0;
    }
}

// Clamped at 0 because poll() takes a negative timeout as "wait for ever": with a budget of 110 ms
// and 120 ms gone the result is 0, not -10.
int remainingMs(const QElapsedTimer &timer, int budgetMs)
{
    const qint64 left = budgetMs - timer.elapsed();
    return left > 0 ? int(left) : 0;
}

} // namespace

SerialPort::SerialPort()
{
    // Lives as long as the object, across open() and close(). Non-blocking, so that drainWake()
    // returns at once when another waiter has already emptied the counter.
    wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

SerialPort::SerialPort(const QString &devicePath, int bitRate) : SerialPort()
{
    path = devicePath;
    rate = bitRate;
}

SerialPort::~SerialPort()
{
    // Comes before the eventfd is closed, since close() still writes to it.
    close();
    if (wakeFd >= 0)
        ::close(wakeFd);
}

bool SerialPort::open(const QString &devicePath)
{
    QWriteLocker lock(&fdLock);
    // A port that is already open stays on its device, whatever path is passed.
    if (fd >= 0)
        return true;
    if (devicePath.isEmpty())
        return false;

    const QByteArray native = QFile::encodeName(devicePath);
    // O_NOCTTY keeps the device from becoming the controlling terminal. O_NONBLOCK avoids waiting
    // for a carrier here and makes later reads and writes return EAGAIN instead of blocking, which
    // the poll() loops depend on.
    int f = ::open(native.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (f < 0)
        return false;
    // Exclusive access: refuse a device another program holds, and keep others out.
    if (::flock(f, LOCK_EX | LOCK_NB) != 0 || ::ioctl(f, TIOCEXCL) != 0) {
        ::close(f);
        return false;
    }

    termios tio {};
    const speed_t speed = speedFor(rate);
    bool ok = ::tcgetattr(f, &tio) == 0 && speed != 0;
    if (ok) {
        ::cfmakeraw(&tio);
        // The data is binary: with software flow control left on, the bytes 0x11 and 0x13 would be
        // taken as XON and XOFF. CLOCAL ignores the carrier line and CREAD turns the receiver on.
        tio.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
        tio.c_cflag |= CS8 | CLOCAL | CREAD;
        tio.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK);
        tio.c_cc[VMIN] = 0;
        tio.c_cc[VTIME] = 0;
        ::cfsetispeed(&tio, speed);
        ::cfsetospeed(&tio, speed);
        ok = ::tcsetattr(f, TCSANOW, &tio) == 0;
    }
    if (!ok) {
        qCWarning(lcLink) << "open_port: Unable to open " << devicePath;
        ::close(f);
        return false;
    }
    // RTS low where the device has modem lines; a pseudo-terminal has none.
    int rts = TIOCM_RTS;
    ::ioctl(f, TIOCMBIC, &rts);
    ::tcflush(f, TCIOFLUSH);

    // Set only after the steps that can refuse the device, so a failed open() leaves the port
    // closed and its path unchanged.
    fd = f;
    path = devicePath;
    return true;
}

bool SerialPort::close()
{
    wakeUp(); // let a waiting poll() return so the write lock can be taken
    QWriteLocker lock(&fdLock);
    if (fd < 0)
        return false;
    const bool ok = ::close(fd) == 0;
    // Forgotten even when ::close() reports an error: Linux has released the number by then, and
    // closing it again could hit another file.
    fd = -1;
    return ok;
}

bool SerialPort::isOpen() const
{
    QReadLocker lock(&fdLock);
    return fd >= 0;
}

// Returns how many bytes the driver accepted, not how many have left the wire; flush() waits for
// that. A short count means that the time ran out or a write failed.
int SerialPort::write(const QByteArray &data, int)
{
    QReadLocker lock(&fdLock);
    if (fd < 0)
        return 0;
    const int budget = int(data.size()) + 10;
    QElapsedTimer timer;
    timer.start();
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        // A full output buffer (EAGAIN) or a signal (EINTR) leads to the poll() below; other
        // errors end the loop and keep the count reached so far.
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            break;
        const int left = remainingMs(timer, budget);
        if (left == 0)
            break;
        pollfd p { fd, POLLOUT, 0 };
        ::poll(&p, 1, left);
    }
    return int(done);
}

int SerialPort::read(QByteArray *data, int count)
{
    if (!data)
        return -1;
    data->clear();
    QReadLocker lock(&fdLock);
    if (fd < 0)
        return -1;
    // Keeps the count within the stack buffer: a request for 5000 bytes reads at most 2048, with a
    // budget of 2058 ms.
    count = qBound(0, count, ReadChunk);
    if (count == 0)
        return 0;
    char area[ReadChunk]; // one area per read, so concurrent reads never share one
    const int budget = count + 10;
    QElapsedTimer timer;
    timer.start();
    int done = 0;
    bool failed = false;
    while (done < count) {
        pollfd p { fd, POLLIN, 0 };
        const int ready = ::poll(&p, 1, remainingMs(timer, budget));
        // The timer keeps running across signals, so retries do not stretch the budget.
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break; // time is up
        if (p.revents & POLLIN) {
            // In raw mode with VMIN = 0 a read without data gives 0, not EOF.
            const ssize_t n = ::read(fd, area + done, size_t(count - done));
            if (n > 0) {
                done += int(n);
                continue;
            }
            if (n < 0 && errno != EAGAIN && errno != EINTR) {
                failed = true;
                break;
            }
        }
        // Looked at after the read, so bytes still queued when the device hangs up are delivered
        // first.
        if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) {
            failed = true;
            break;
        }
        if (remainingMs(timer, budget) == 0)
            break;
    }
    // Bytes received before a failure are handed over as a normal result; -1 is for a failure with
    // nothing read.
    if (failed && done == 0)
        return -1;
    data->append(area, done);
    return done;
}

int SerialPort::readAll(QByteArray *data)
{
    // Takes and releases its own lock. No lock may be held across this call or read(): a nested
    // read lock deadlocks when close() is already waiting for the write lock.
    const int waiting = bytesAvailable();
    if (waiting <= 0) {
        if (data)
            data->clear();
        // A device that went away reports nothing waiting but fails a read.
        QReadLocker lock(&fdLock);
        if (fd < 0)
            return -1;
        pollfd p { fd, POLLIN, 0 };
        if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL)))
            return -1;
        return 0;
    }
    // Asks only for what is already waiting, so read() need not use up its budget. With 5000 bytes
    // waiting, 2048 come now and the rest in later calls.
    return read(data, qMin(waiting, int(ReadChunk)));
}

int SerialPort::bytesAvailable()
{
    QReadLocker lock(&fdLock);
    if (fd < 0)
        return 0;
    int n = 0;
    if (::ioctl(fd, FIONREAD, &n) != 0)
        return 0;
    return n;
}

bool SerialPort::flush()
{
    QReadLocker lock(&fdLock);
    // tcdrain() has no time limit, and close() has to wait for it because the read lock is held.
    return fd >= 0 && ::tcdrain(fd) == 0;
}

bool SerialPort::waitForReadyRead(int timeoutMs)
{
    QReadLocker lock(&fdLock);
    if (fd < 0)
        return false;
    // poll() skips a negative descriptor, so without an eventfd the wait still works but cannot be
    // cut short.
    pollfd p[2] = { { fd, POLLIN, 0 }, { wakeFd, POLLIN, 0 } };
    const int r = ::poll(p, 2, qMax(0, timeoutMs));
    if (r <= 0)
        return false;
    // Without this the counter would stay set and end each later wait at once. A wakeUp() sent
    // before the wait began is kept and ends it early too.
    if (p[1].revents & POLLIN)
        drainWake();
    // An error or a hang-up counts as ready, so that the caller goes on to a read that reports it.
    return (p[0].revents & (POLLIN | POLLERR | POLLHUP)) != 0;
}

void SerialPort::wakeUp()
{
    if (wakeFd < 0)
        return;
    // An eventfd takes a 64-bit number and adds it to its counter, so several wake-ups merge into
    // one.
    const quint64 one = 1;
    [[maybe_unused]] const ssize_t n = ::write(wakeFd, &one, sizeof one);
}

void SerialPort::drainWake()
{
    quint64 value = 0;
    [[maybe_unused]] const ssize_t n = ::read(wakeFd, &value, sizeof value);
}

bool SerialPort::setBaudRate(int bitRate, int setting1, int setting2)
{
    if (bitRate < 601 || bitRate > 115200)
        return false;
    // An open port keeps its present speed; the new rate counts from the next open().
    rate = bitRate;
    lineSetting1 = setting1;
    lineSetting2 = setting2;
    return true;
}

QString SerialPort::devicePath() const
{
    QReadLocker lock(&fdLock);
    return path;
}

void SerialPort::setDevicePath(const QString &devicePath)
{
    QWriteLocker lock(&fdLock);
    // While the port is open, path names the device behind fd, so a change is dropped.
    if (fd < 0)
        path = devicePath;
}

namespace {

// A /dev/ttyS<n> node exists for every possible 8250 slot; only those whose
// UART type is known have a chip behind them.
bool hasUart(const QString &device)
{
    const int f = ::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    // A port that cannot be opened, for instance for lack of permission, counts as having no UART
    // and is left out.
    if (f < 0)
        return false;
    serial_struct info {};
    const bool ok = ::ioctl(f, TIOCGSERIAL, &info) == 0 && info.type != PORT_UNKNOWN;
    ::close(f);
    return ok;
}

} // namespace

int SerialPort::enumeratePorts(QStringList *ports)
{
    if (!ports)
        return 0;
    ports->clear();
    QCollator collator;
    // Compares digits as numbers, so ttyS2 comes before ttyS10.
    collator.setNumericMode(true);
    const QDir sys(QStringLiteral("/sys/class/tty"));
    for (const QString &kind : { QStringLiteral("ttyS"), QStringLiteral("ttyUSB"), QStringLiteral("ttyACM") }) {
        QStringList names = sys.entryList({ kind + QLatin1Char('*') }, QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        std::sort(names.begin(), names.end(), collator);
        for (const QString &name : names) {
            // Only the prefix followed by digits passes: ttyS0 does, while a bare ttyS or ttySAC0
            // does not.
            bool digits = name.size() > kind.size();
            for (qsizetype i = kind.size(); i < name.size(); ++i)
                digits = digits && name.at(i).isDigit();
            const QString device = QStringLiteral("/dev/") + name;
            if (!digits || !QFileInfo::exists(device))
                continue;
            if (kind == QLatin1String("ttyS") && !hasUart(device))
                continue;
            ports->append(device);
        }
    }
    return int(ports->size());
}
