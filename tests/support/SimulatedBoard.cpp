/*
 * Plays the device end of a pseudo-terminal. start() opens it and launches a worker thread, on
 * which loop() polls for bytes, handleBytes() cuts them into lines, and handleLine() logs each
 * line, gets a reply from answer() and sends it through writeAll(), altered when a fault is
 * queued. The test's thread fills the store, handlers, commands and faults and reads the log, so
 * one mutex guards them, while the switches and counters are atomic. The mutex is released before
 * a handler or command runs, because these may call back into the board.
 */
#include "tests/support/SimulatedBoard.h"

#include <chrono>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

SimulatedBoard::Handler::~Handler() = default;

// Acknowledges without keeping the value. Names claimed by a handler bypass the store, so a
// handler that overrides only set() answers "name=err" to a later get.
QByteArray SimulatedBoard::Handler::set(SimulatedBoard &, const QByteArray &name, const QByteArray &)
{
    return name + ":ok";
}

QByteArray SimulatedBoard::Handler::get(SimulatedBoard &, const QByteArray &)
{
    return {};
}

SimulatedBoard::SimulatedBoard() = default;

SimulatedBoard::~SimulatedBoard()
{
    stop();
}

// Must not be called again before stop(): assigning to a std::thread that is still joinable
// terminates the program.
bool SimulatedBoard::start()
{
    masterFd = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (masterFd < 0)
        return false;
    if (::grantpt(masterFd) != 0 || ::unlockpt(masterFd) != 0) {
        ::close(masterFd);
        masterFd = -1;
        return false;
    }
    char name[128] = {};
    if (::ptsname_r(masterFd, name, sizeof name) != 0) {
        ::close(masterFd);
        masterFd = -1;
        return false;
    }
    slavePath = QString::fromLocal8Bit(name);
    // Raw from the start, so nothing is echoed before the link sets its mode.
    termios tio {};
    if (::tcgetattr(masterFd, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::tcsetattr(masterFd, TCSANOW, &tio);
    }
    ::fcntl(masterFd, F_SETFL, ::fcntl(masterFd, F_GETFL) | O_NONBLOCK);
    wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    // Cleared before the thread starts, since after an earlier stop() it is still true and loop()
    // would return at once.
    stopping = false;
    worker = std::thread([this] { loop(); });
    return true;
}

// Does nothing on a board that was not started or is already stopped, so the destructor can call
// it after an explicit stop().
void SimulatedBoard::stop()
{
    stopping = true;
    if (wakeFd >= 0) {
        const quint64 one = 1;
        [[maybe_unused]] const ssize_t n = ::write(wakeFd, &one, sizeof one);
    }
    // The worker uses both descriptors until it ends, so they are closed only after the join.
    if (worker.joinable())
        worker.join();
    if (masterFd >= 0)
        ::close(masterFd);
    if (wakeFd >= 0)
        ::close(wakeFd);
    masterFd = wakeFd = -1;
}

void SimulatedBoard::setIdentification(const QByteArray &line)
{
    std::lock_guard lock(mutex);
    identification = line;
}

void SimulatedBoard::setValue(const QByteArray &name, const QByteArray &value)
{
    std::lock_guard lock(mutex);
    store.insert(name, value);
}

QByteArray SimulatedBoard::value(const QByteArray &name) const
{
    std::lock_guard lock(mutex);
    return store.value(name);
}

// A second handler for the same prefix replaces the first.
void SimulatedBoard::addHandler(const QByteArray &prefix, std::shared_ptr<Handler> handler)
{
    std::lock_guard lock(mutex);
    handlers[prefix] = std::move(handler);
}

void SimulatedBoard::addCommand(const QByteArray &prefix, Command command)
{
    std::lock_guard lock(mutex);
    commands[prefix] = std::move(command);
}

void SimulatedBoard::setLineEnd(const QByteArray &end)
{
    std::lock_guard lock(mutex);
    lineEnd = end;
}

// delayMs matters only to Split and Late.
void SimulatedBoard::queueFault(Fault fault, int delayMs)
{
    std::lock_guard lock(mutex);
    faults.push_back({ fault, delayMs });
}

void SimulatedBoard::setAnswerLines(bool on)
{
    answerLines = on;
}

void SimulatedBoard::setAnswerPing(bool on)
{
    answerPing = on;
}

void SimulatedBoard::sendRaw(const QByteArray &bytes)
{
    writeAll(bytes);
}

QList<QByteArray> SimulatedBoard::receivedLines() const
{
    std::lock_guard lock(mutex);
    return lines;
}

int SimulatedBoard::lineCount() const
{
    std::lock_guard lock(mutex);
    return int(lines.size());
}

// Returns at once if enough lines are already logged. The count starts at the last
// clearReceived(), whereas waitForPings() counts from construction, as pings are not cleared.
bool SimulatedBoard::waitForLines(int count, int timeoutMs) const
{
    std::unique_lock lock(mutex);
    return seen.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return lines.size() >= count; });
}

bool SimulatedBoard::waitForPings(int count, int timeoutMs) const
{
    std::unique_lock lock(mutex);
    return seen.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return pings >= count; });
}

void SimulatedBoard::clearReceived()
{
    std::lock_guard lock(mutex);
    lines.clear();
}

void SimulatedBoard::noteSeen()
{
    // pings is raised without the mutex, so taking it here keeps the notification from falling
    // between a waiter's check of the count and its sleep, where it would be lost.
    std::lock_guard lock(mutex);
    seen.notify_all();
}

void SimulatedBoard::loop()
{
    char buffer[4096];
    while (!stopping) {
        pollfd p[2] = { { masterFd, POLLIN, 0 }, { wakeFd, POLLIN, 0 } };
        if (::poll(p, 2, 100) < 0)
            continue;
        if (stopping)
            break;
        // Input is taken before a hang-up is looked at, so bytes sent just before the other side
        // closed are still handled.
        if (p[0].revents & POLLIN) {
            const ssize_t n = ::read(masterFd, buffer, sizeof buffer);
            if (n > 0) {
                handleBytes(QByteArray(buffer, n));
                continue;
            }
        }
        if (p[0].revents & (POLLHUP | POLLERR)) {
            // No one has the terminal open: wait for the link to open it.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
}

// Control bytes act wherever they occur and stay out of the line: "ge", 0x05, "t A" and a line
// feed give one ping and the line "get A". An unfinished line waits in partial, which only the
// board thread touches, for the next read.
void SimulatedBoard::handleBytes(const QByteArray &bytes)
{
    for (const char c : bytes) {
        if (c == '\x05') {
            ++pings;
            noteSeen();
            if (answerPing)
                writeAll(QByteArray(1, '\x06'));
        } else if (c == '\x18') {
            ++resets;
        } else if (c == '\n') {
            QByteArray line = partial;
            partial.clear();
            if (line.endsWith('\r'))
                line.chop(1);
            if (!line.isEmpty())
                handleLine(line);
        } else {
            partial.append(c);
        }
    }
}

void SimulatedBoard::handleLine(const QByteArray &line)
{
    PendingFault fault { Fault::Silent, 0 };
    bool faulty = false;
    QByteArray end;
    {
        std::lock_guard lock(mutex);
        end = lineEnd;
        lines.append(line);
        seen.notify_all();
        // The fault is used up by this line even when no reply goes out, because lines are
        // unanswered or a command returned null.
        if (!faults.empty()) {
            fault = faults.front();
            faults.pop_front();
            faulty = true;
        }
    }
    if (!answerLines)
        return;
    // Runs before the fault is applied, so a "set" still changes the store when its reply is lost
    // or garbled. The mutex must be free here, as answer() locks it again.
    const QByteArray reply = answer(line);
    if (reply.isNull())
        return;
    const auto pause = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    if (!faulty) {
        writeAll(reply + end);
        return;
    }
    switch (fault.fault) {
    case Fault::Silent:
        break;
    case Fault::Err:
        writeAll("err" + end);
        break;
    case Fault::Split: {
        const QByteArray whole = reply + end;
        // "A=1 B=2" with a line feed is 8 bytes, so third is 2 and the pieces are "A=", "1 " and
        // "B=2" with the line feed; the last takes the remainder. The minimum of 1 keeps the first
        // piece from being empty.
        const qsizetype third = qMax<qsizetype>(1, whole.size() / 3);
        writeAll(whole.left(third));
        pause(fault.delayMs);
        writeAll(whole.mid(third, third));
        pause(fault.delayMs);
        writeAll(whole.mid(2 * third));
        break;
    }
    case Fault::TwoLines:
        writeAll("stale=1" + end + reply + end);
        break;
    case Fault::Late:
        // Sleeps on the board thread, so link checks also wait until the pause is over.
        pause(fault.delayMs);
        writeAll(reply + end);
        break;
    case Fault::Garbage:
        writeAll(QByteArray("\x01\xfe\x7f#@", 5));
        break;
    }
}

// The caller must hold the mutex. With prefixes "SPI" and "SPILEDCS", the name "SPILEDCS1DATA"
// goes to the second, as 8 beats 3. Starting at -1 lets an empty prefix match as a catch-all.
SimulatedBoard::Handler *SimulatedBoard::handlerFor(const QByteArray &name) const
{
    Handler *best = nullptr;
    qsizetype bestLength = -1;
    for (const auto &[prefix, handler] : handlers) {
        if (name.startsWith(prefix) && prefix.size() > bestLength) {
            best = handler.get();
            bestLength = prefix.size();
        }
    }
    return best;
}

QByteArray SimulatedBoard::answer(const QByteArray &line)
{
    // Copied under the lock and called after it. Commands are tried first, so one may take over
    // "*IDN?" or even get and set lines.
    Command command;
    {
        std::lock_guard lock(mutex);
        qsizetype bestLength = -1;
        for (const auto &[prefix, candidate] : commands) {
            if (line.startsWith(prefix) && prefix.size() > bestLength) {
                command = candidate;
                bestLength = prefix.size();
            }
        }
        if (!command && line.trimmed() == "*IDN?")
            return identification;
    }
    if (command)
        return command(*this, line);

    const bool isSet = line.startsWith("set ");
    if (!isSet && !line.startsWith("get "))
        return "err";
    QList<QByteArray> items;
    for (const QByteArray &item : line.mid(4).split(' ')) {
        if (!item.isEmpty())
            items.append(item);
    }
    QList<QByteArray> reply;
    for (const QByteArray &item : items) {
        if (isSet) {
            // Splits at the first equals sign, so "A=b=c" sets A to "b=c". An item without one
            // stores a null value, which a later get reports as "A=err".
            const qsizetype eq = item.indexOf('=');
            const QByteArray name = eq < 0 ? item : item.left(eq);
            const QByteArray val = eq < 0 ? QByteArray() : item.mid(eq + 1);
            Handler *handler = nullptr;
            {
                std::lock_guard lock(mutex);
                handler = handlerFor(name);
                if (!handler)
                    store.insert(name, val);
            }
            reply.append(handler ? handler->set(*this, name, val) : name + ":ok");
        } else {
            Handler *handler = nullptr;
            QByteArray val;
            {
                std::lock_guard lock(mutex);
                handler = handlerFor(item);
                if (!handler)
                    val = store.value(item);
            }
            if (handler)
                val = handler->get(*this, item);
            reply.append(item + '=' + (val.isNull() ? QByteArray("err") : val));
        }
    }
    return reply.join(' ');
}

// The descriptor is non-blocking, so a full terminal buffer gives EAGAIN. Each failed try waits up
// to 5 ms, and after 200 of them, about one second in all, the remaining bytes are dropped so that
// a link that stops reading cannot hold the board forever.
void SimulatedBoard::writeAll(const QByteArray &bytes)
{
    qsizetype done = 0;
    int spins = 0;
    while (done < bytes.size() && masterFd >= 0 && spins < 200) {
        const ssize_t n = ::write(masterFd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return;
        ++spins;
        pollfd p { masterFd, POLLOUT, 0 };
        ::poll(&p, 1, 5);
    }
}
