#include "app/AutomationTarget.h"
#include "app/LocalServer.h"
#include "app/PipeConnection.h"
#include "app/PipeNamePrompt.h"

#include <QtTest>
#include <QDialog>
#include <QLocalSocket>
#include <QScopeGuard>
#include <QWindow>

#include "tests/support/Watchdog.h"

#include <QDirIterator>

#include <fcntl.h>
#include <functional>
#include <memory>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool runsUnderAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool runsUnderAddressSanitizer = true;
#else
constexpr bool runsUnderAddressSanitizer = false;
#endif
#else
constexpr bool runsUnderAddressSanitizer = false;
#endif

// Records every call as one line and answers from a fixed table.
class FakeTarget : public AutomationTarget
{
public:
    QStringList calls;
    QHash<QString, QVariant> results;
    QSet<QString> failing;
    std::function<void(const QString &)> whileRunning;

    static QString describe(const QVariant &value)
    {
        if (!value.isValid())
            return QStringLiteral("none");
        const QString text = value.typeId() == QMetaType::QByteArray
                                 ? QString::fromLatin1(value.toByteArray().toHex())
                                 : value.toString();
        return QString::fromLatin1(value.typeName()) + QLatin1Char(':') + text;
    }

    bool set(const QString &name, QVariant &value) override
    {
        calls << QStringLiteral("set %1 %2").arg(name, describe(value));
        if (whileRunning)
            whileRunning(name);
        return !failing.contains(name);
    }
    bool get(const QString &name, QVariant *result) override
    {
        calls << QStringLiteral("get %1").arg(name);
        *result = results.value(name);
        return !failing.contains(name);
    }
    bool run(const QString &name, QVariant &value, QVariant *result) override
    {
        calls << QStringLiteral("run %1 %2").arg(name, describe(value));
        *result = results.value(name);
        return !failing.contains(name);
    }
};

// Answers the start-up questions from a script.
class ScriptedPrompt : public PipeNamePrompt
{
public:
    QList<bool> useAnother;
    QStringList names;
    QStringList questions;
    QStringList labels;
    QStringList failures;

    bool askUseAnotherName(const QString &question) override
    {
        questions << question;
        return !useAnother.isEmpty() && useAnother.takeFirst();
    }
    QString askPipeName(const QString &label) override
    {
        labels << label;
        return names.isEmpty() ? QString() : names.takeFirst();
    }
    void showStartFailure(const QString &title, const QString &text) override
    {
        failures << title + QLatin1Char('|') + text;
    }
};

// A real client: collects what the server sends, chunk by chunk, and when
// the server closed the connection.
class Client
{
public:
    explicit Client(const QString &name)
    {
        QObject::connect(&socket, &QLocalSocket::readyRead, [this] { chunks << socket.readAll(); });
        QObject::connect(&socket, &QLocalSocket::disconnected, [this] {
            if (socket.bytesAvailable() > 0)
                chunks << socket.readAll();
            closedAfterMs = clock.elapsed();
        });
        socket.connectToServer(name);
        connected = socket.waitForConnected(1000);
        clock.start();
    }

    void send(const QByteArray &bytes)
    {
        clock.restart();
        socket.write(bytes);
        socket.flush();
    }

    bool waitClosed(int timeoutMs = 3000)
    {
        QElapsedTimer waited;
        waited.start();
        while (closedAfterMs < 0 && waited.elapsed() < timeoutMs)
            QTest::qWait(1);
        return closedAfterMs >= 0;
    }

    QByteArray reply() const { return chunks.join(); }

    QLocalSocket socket;
    QElapsedTimer clock;
    QList<QByteArray> chunks;
    qint64 closedAfterMs = -1;
    bool connected = false;
};

QString socketPath(const QString &name)
{
    return QDir::cleanPath(QDir::tempPath()) + QLatin1Char('/') + name;
}

// A client on a plain AF_UNIX socket, for what QLocalSocket cannot do:
// after its bytes it may shut down its sending side and go on reading. The
// answer is everything until the server closes; "<...>" on failure.
QByteArray rawExchange(const QString &name, const QByteArray &bytes, bool halfClose)
{
    const QByteArray path = QFile::encodeName(socketPath(name));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (size_t(path.size()) >= sizeof address.sun_path)
        return "<path too long>";
    memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return "<no socket>";
    QByteArray reply;
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        reply = "<no connection>";
    } else if (::send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) != bytes.size()
               || (halfClose && ::shutdown(fd, SHUT_WR) != 0)) {
        reply = "<not sent>";
    } else {
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            // The server answers from this thread's event loop.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            pollfd wait{fd, POLLIN, 0};
            if (::poll(&wait, 1, 5) > 0) {
                char chunk[256];
                const ssize_t count = ::recv(fd, chunk, sizeof chunk, 0);
                if (count <= 0)
                    break;
                reply.append(chunk, count);
            }
            if (clock.elapsed() > 3000) {
                reply += "<not closed>";
                break;
            }
        }
    }
    ::close(fd);
    return reply;
}

// A connected AF_UNIX client socket, non-blocking; -1 on failure. While
// the server's backlog is full, the server is given time to accept (it runs
// in this thread's event loop).
int connectNonBlocking(const QString &name)
{
    const QByteArray path = QFile::encodeName(socketPath(name));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    qstrncpy(address.sun_path, path.constData(), sizeof address.sun_path);
    for (int attempt = 0; attempt < 500; ++attempt) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0)
            return -1;
        if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0)
            return fd;
        const int error = errno;
        ::close(fd);
        if (error != EAGAIN)
            return -1;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return -1;
}

// Runs the client in a thread of its own while this thread's event loop
// serves it, until the client is done.
void runWhileServing(const std::function<void()> &client)
{
    std::atomic<bool> done { false };
    std::unique_ptr<QThread> thread(QThread::create([&] {
        client();
        done = true;
    }));
    thread->start();
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    thread->wait();
}

// The whole batch in one blocking send() from a thread of its own (the
// kernel hands it over in pieces while this thread's event loop reads), then
// everything until the server closes; "<...>" on failure.
QByteArray exchangeFromAThread(const QString &name, const QByteArray &bytes)
{
    const QByteArray path = QFile::encodeName(socketPath(name));
    QByteArray reply;
    runWhileServing([&] {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        qstrncpy(address.sun_path, path.constData(), sizeof address.sun_path);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
            reply = "<no connection>";
        } else {
            // A batch the server refuses before it took all of it is
            // answered all the same.
            if (::send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) != bytes.size())
                reply = "<not all sent>";
            char chunk[4096];
            for (;;) {
                const ssize_t count = ::recv(fd, chunk, sizeof chunk, 0);
                if (count == 0)
                    break;
                if (count < 0) {
                    reply += "<" + QByteArray(strerror(errno)) + ">";
                    break;
                }
                reply.append(chunk, count);
            }
        }
        ::close(fd);
    });
    return reply;
}

// A QLocalSocket client in a thread of its own that writes its whole batch
// before it reads anything, as a script does: it waits until its write is
// done, then reads until the server closes. "<not all sent>" marks a write
// the server cut off.
QByteArray writeThenReadFromAThread(const QString &name, const QByteArray &bytes)
{
    QByteArray reply;
    runWhileServing([&] {
        QLocalSocket socket;
        socket.connectToServer(name);
        if (!socket.waitForConnected(2000)) {
            reply = "<no connection>";
        } else {
            socket.write(bytes);
            while (socket.bytesToWrite() > 0) {
                if (!socket.waitForBytesWritten(3000)) {
                    reply = "<not all sent>";
                    break;
                }
            }
            while (socket.state() == QLocalSocket::ConnectedState)
                socket.waitForReadyRead(3000);
            reply += socket.readAll();
        }
    });
    return reply;
}

// The most this process has held resident since the peak was last reset,
// in bytes; -1 when the system does not say.
qint64 peakResident()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return -1;
}

int openDescriptors()
{
    int count = 0;
    for (QDirIterator entries(QStringLiteral("/proc/self/fd"), QDir::Files | QDir::System); entries.hasNext();
         entries.next())
        ++count;
    return count;
}

const QString inUseQuestion =
    QStringLiteral("Pipe is already used by another software\nUse another pipename?(Yes)");

} // namespace

class TestLocalServer : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_tmp;
    int m_serial = 0;
    QString m_name;
    FakeTarget *m_target = nullptr;
    LocalServer *m_server = nullptr;

    QByteArray exchange(const QByteArray &request)
    {
        Client client(m_name);
        if (!client.connected)
            return "<no connection>";
        client.send(request);
        if (!client.waitClosed())
            return "<not closed>";
        return client.reply();
    }

private slots:
    void initTestCase()
    {
        // Sockets of plain names live in TMPDIR: keep ours apart from other runs.
        QVERIFY(m_tmp.isValid());
        qputenv("TMPDIR", m_tmp.path().toLocal8Bit());
        QCOMPARE(QDir::cleanPath(QDir::tempPath()), QDir::cleanPath(m_tmp.path()));
    }

    void init()
    {
        m_name = QStringLiteral("pipe%1").arg(++m_serial);
        m_target = new FakeTarget;
        m_target->results = {
            {"A.int", 5},
            {"A.neg", -7},
            {"A.bool1", true},
            {"A.bool0", false},
            {"A.real", 1.5},
            {"A.text", QStringLiteral("abc")},
            {"A.bytes", QByteArray("\x01\xab", 2)},
            {"A.big", qlonglong(4294967295LL)},
            {"A.list", QVariantList{1, 2}},
        };
        m_target->failing = {"A.fail"};
        m_server = new LocalServer(m_target);
        QVERIFY(m_server->start(m_name, nullptr));
        QCOMPARE(m_server->pipeName(), m_name);
    }

    void cleanup()
    {
        delete m_server;
        m_server = nullptr;
        delete m_target;
        m_target = nullptr;
    }

    // --- one request line, its reply and the call it makes ---

    void requests_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QStringList>("calls");

        const QByteArray err("err\n");
        auto row = [](const char *tag, const QByteArray &request, const QByteArray &reply,
                      const QStringList &calls) { QTest::newRow(tag) << request << reply << calls; };

        row("set i", "set\tA.x\ti5\n", "ok\n", {"set A.x int:5"});
        row("set i negative", "set\tA.x\ti-3\n", "ok\n", {"set A.x int:-3"});
        row("set i bit 31", "set\tA.x\ti2147483648\n", "ok\n", {"set A.x qlonglong:2147483648"});
        row("set f", "set\tA.x\tf1.5\n", "ok\n", {"set A.x double:1.5"});
        row("set s", "set\tA.x\tshi there\n", "ok\n", {"set A.x QByteArray:6869207468657265"});
        row("set s empty", "set\tA.x\ts\n", "ok\n", {"set A.x QByteArray:"});
        row("set refused by item", "set\tA.fail\ti1\n", err, {"set A.fail int:1"});

        row("get int", "get\tA.int\n", "i5", {"get A.int"});
        row("get negative", "get\tA.neg\n", "i-7", {"get A.neg"});
        row("get 64-bit", "get\tA.big\n", "i4294967295", {"get A.big"});
        row("get true", "get\tA.bool1\n", "i1", {"get A.bool1"});
        row("get false", "get\tA.bool0\n", "i0", {"get A.bool0"});
        row("get real", "get\tA.real\n", "f1.5", {"get A.real"});
        row("get string", "get\tA.text\n", "sabc", {"get A.text"});
        row("get bytes as s", "get\tA.bytes\n", QByteArray("s\x01\xab", 3), {"get A.bytes"});
        row("get list", "get\tA.list\n", err, {"get A.list"});
        row("get empty", "get\tA.none\n", err, {"get A.none"});
        row("get failing", "get\tA.fail\n", err, {"get A.fail"});
        row("get CR LF", "get\tA.int\r\n", "i5", {"get A.int"});
        row("get CR inside", "get\tA.i\rnt\n", "i5", {"get A.int"});
        row("blank stays in name", "get\tA.int \n", err, {"get A.int "});
        row("name ends at zero byte", QByteArray("get\tA.int\0junk\n", 15), "i5", {"get A.int"});
        row("no line feed at all", "get\tA.int", "i5", {"get A.int"});

        row("run no argument", "run\tA.bytes\n", "x01ab", {"run A.bytes none"});
        row("run empty argument", "run\tA.bytes\t\n", "x01ab", {"run A.bytes none"});
        row("run x argument", "run\tA.bytes\tx01AB\n", "x01ab", {"run A.bytes QByteArray:01ab"});
        row("run x empty", "run\tA.int\tx\n", "i5", {"run A.int QByteArray:"});
        row("run i argument", "run\tA.int\ti3\n", "i5", {"run A.int int:3"});
        row("run f argument", "run\tA.real\tf-2.5e3\n", "f1.5", {"run A.real double:-2500"});
        row("run s argument", "run\tA.text\tsCOM1\n", "sabc", {"run A.text QByteArray:434f4d31"});
        row("run empty result", "run\tA.none\n", err, {"run A.none none"});
        row("run failing", "run\tA.fail\n", err, {"run A.fail none"});

        // Refused before anything is called.
        row("other verb", "put\tA.x\ti1\n", err, {});
        row("verb in capitals", "GET\tA.int\n", err, {});
        row("one field", "get\n", err, {});
        row("set two fields", "set\tA.x\n", err, {});
        row("set four fields", "set\tA.x\ti1\tmore\n", err, {});
        row("get three fields", "get\tA.int\ti1\n", err, {});
        row("run four fields", "run\tA.int\ti1\ti2\n", err, {});
        row("set unsupported type", "set\tA.x\tq1\n", err, {});
        row("set x", "set\tA.x\tx01\n", err, {});
        row("set empty value", "set\tA.x\t\n", err, {});
        row("run unsupported type", "run\tA.int\tz1\n", err, {});
        row("i not a number", "set\tA.x\tiabc\n", err, {});
        row("i trailing junk", "set\tA.x\ti12x\n", err, {});
        row("i blank", "set\tA.x\ti 5\n", err, {});
        row("i empty", "set\tA.x\ti\n", err, {});
        row("i beyond 64 bits", "set\tA.x\ti99999999999999999999\n", err, {});
        row("i real text", "set\tA.x\ti1.5\n", err, {});
        row("f not a number", "set\tA.x\tf1.2.3\n", err, {});
        row("f nan", "set\tA.x\tfnan\n", err, {});
        row("f inf", "set\tA.x\tfinf\n", err, {});
        row("f empty", "set\tA.x\tf\n", err, {});
        row("run i not a number", "run\tA.int\tix\n", err, {});
        row("x not hex", "run\tA.int\tx0g\n", err, {});
        row("x odd digits", "run\tA.int\tx123\n", err, {});
    }

    void requests()
    {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, reply);
        QFETCH(QStringList, calls);

        QCOMPARE(exchange(request), reply);
        QCOMPARE(m_target->calls, calls);
    }

    // --- batches ---

    void batchAnsweredInOrderInOneWrite()
    {
        m_target->failing << "Nope.item";
        Client client(m_name);
        QVERIFY(client.connected);
        client.send("set\tA.x\ti1\r\n"
                    "\n"
                    "get\tA.int\n"
                    " \t \n"
                    "GET\tA.int\n"
                    "get\tA.real\tX\n"
                    "get\tNope.item\n"
                    "get\tA.real\r\n"
                    "run\tA.bytes\tx00ff\n"
                    "set\tA.y\tf2.25");
        QVERIFY(client.waitClosed());

        QCOMPARE(client.reply(), QByteArray("ok\n" "i5" "err\n" "err\n" "err\n" "f1.5" "x01ab" "ok\n"));
        QCOMPARE(client.chunks.size(), 1);
        QCOMPARE(m_target->calls, (QStringList{"set A.x int:1", "get A.int", "get Nope.item", "get A.real",
                                               "run A.bytes QByteArray:00ff", "set A.y double:2.25"}));
    }

    // A batch sent in one write that is longer than the server reads at a
    // time: every line is answered, none is cut.
    void longBatchStaysWhole()
    {
        QByteArray request;
        QByteArray reply;
        QStringList calls;
        for (int i = 0; i < 1000; ++i) {
            request += "set\tA.x\ti" + QByteArray::number(i) + '\n';
            reply += "ok\n";
            calls << QStringLiteral("set A.x int:%1").arg(i);
        }
        QCOMPARE(rawExchange(m_name, request, false), reply);
        QCOMPARE(m_target->calls, calls);
    }

    // Long batches sent in one write reach the server in pieces, some of
    // them ending right after a line feed or inside a line. Each batch is
    // answered whole, and no piece of a line runs as a request: after a
    // blank line every request sets 15, never a cut "1".
    void batchInOneWriteIsAnsweredWhole_data()
    {
        QTest::addColumn<int>("lines");
        QTest::newRow("1 line") << 1;
        QTest::newRow("3000 lines") << 3000;
        QTest::newRow("20000 lines") << 20000;
    }

    void batchInOneWriteIsAnsweredWhole()
    {
        QFETCH(int, lines);
        const Watchdog watchdog(std::chrono::seconds(60), "long batches in one write");
        QByteArray request = "\n";
        for (int i = 0; i < lines; ++i)
            request += "set\tA.channel\ti15\n";
        const QByteArray reply = QByteArray("ok\n").repeated(lines);
        for (int round = 0; round < 4; ++round) {
            m_target->calls.clear();
            const QByteArray answer = exchangeFromAThread(m_name, request);
            QCOMPARE(answer.size(), reply.size());
            QCOMPARE(answer, reply);
            QCOMPARE(m_target->calls.size(), lines);
            QCOMPARE(m_target->calls.filter(QStringLiteral("set A.channel int:15")).size(), lines);
        }
    }

    void repeatedLinesAreEachAnswered_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("runCalls");

        QTest::newRow("twice") << QByteArray("run\tA.int\nrun\tA.int\n") << QByteArray("i5i5") << 2;
        QTest::newRow("blank between") << QByteArray("run\tA.int\n\nrun\tA.int\n") << QByteArray("i5i5") << 2;
        QTest::newRow("other line between") << QByteArray("run\tA.int\nget\tA.real\nrun\tA.int\n")
                                            << QByteArray("i5f1.5i5") << 2;
    }

    void repeatedLinesAreEachAnswered()
    {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, reply);
        QFETCH(int, runCalls);

        QCOMPARE(exchange(request), reply);
        QCOMPARE(m_target->calls.filter(QStringLiteral("run ")).size(), runCalls);
    }

    // --- waiting for the first line feed ---

    void clientWithoutLineFeedIsAnsweredAfterTheWait_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("reply");

        QTest::newRow("unterminated line") << QByteArray("get\tA.int") << QByteArray("i5");
        QTest::newRow("silent client") << QByteArray() << QByteArray();
    }

    void clientWithoutLineFeedIsAnsweredAfterTheWait()
    {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, reply);

        Client client(m_name);
        QVERIFY(client.connected);
        client.send(request);
        QVERIFY(client.waitClosed());
        QCOMPARE(client.reply(), reply);
        QVERIFY2(client.closedAfterMs >= LocalServer::FirstLineWaitMs * 9 / 10,
                 qPrintable(QString::number(client.closedAfterMs)));
        QVERIFY2(client.closedAfterMs < 1000, qPrintable(QString::number(client.closedAfterMs)));
    }

    void silentClientDoesNotHoldUpOthers()
    {
        Client silent(m_name);
        QVERIFY(silent.connected);
        QTest::qWait(10);

        Client quick(m_name);
        QVERIFY(quick.connected);
        quick.send("get\tA.int\n");
        QVERIFY(quick.waitClosed());
        QCOMPARE(quick.reply(), QByteArray("i5"));
        // Answered while the silent one is still waited for.
        QCOMPARE(silent.socket.state(), QLocalSocket::ConnectedState);

        QVERIFY(silent.waitClosed());
        QVERIFY(silent.reply().isEmpty());
    }

    void clientLeavingEarlyStillHasItsLineHandled()
    {
        {
            Client leaving(m_name);
            QVERIFY(leaving.connected);
            leaving.send("set\tA.x\ti7");
            leaving.socket.disconnectFromServer();
        }
        QTRY_COMPARE_WITH_TIMEOUT(m_target->calls, QStringList{"set A.x int:7"}, 1000);
        QCOMPARE(exchange("get\tA.int\n"), QByteArray("i5"));
    }

    void halfClosedClientIsAnswered_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QStringList>("calls");

        QTest::newRow("unterminated line")
            << QByteArray("set\tA.x\ti7") << QByteArray("ok\n") << QStringList{"set A.x int:7"};
        QTest::newRow("terminated line") << QByteArray("get\tA.int\n") << QByteArray("i5")
                                         << QStringList{"get A.int"};
        QTest::newRow("two lines, the last unterminated")
            << QByteArray("get\tA.int\nget\tA.real") << QByteArray("i5f1.5")
            << QStringList{"get A.int", "get A.real"};
        QTest::newRow("nothing") << QByteArray() << QByteArray() << QStringList();
    }

    // A client that shuts down its sending side still reads: it is answered
    // at once (it will send nothing more), and then the server closes.
    void halfClosedClientIsAnswered()
    {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, reply);
        QFETCH(QStringList, calls);

        QElapsedTimer clock;
        clock.start();
        QCOMPARE(rawExchange(m_name, request, true), reply);
        QVERIFY2(clock.elapsed() < LocalServer::FirstLineWaitMs * 9 / 10 || request.endsWith('\n'),
                 qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(m_target->calls, calls);
    }

    // The same socket without the half-close: an unterminated line waits
    // for the end of the first-line wait, then it is answered too.
    void rawClientWithoutHalfCloseIsAnsweredAfterTheWait()
    {
        QCOMPARE(rawExchange(m_name, "get\tA.int", false), QByteArray("i5"));
        QCOMPARE(m_target->calls, QStringList{"get A.int"});
    }

    void clientArrivingDuringARequestWaitsItsTurn()
    {
        // The first request runs an event loop (as a command's window
        // would); the second client's batch completes meanwhile.
        Client first(m_name);
        Client second(m_name);
        QVERIFY(first.connected && second.connected);
        m_target->whileRunning = [&](const QString &name) {
            if (name != QLatin1String("A.slow"))
                return;
            second.send("get\tA.int\nget\tA.real\n");
            QTest::qWait(LocalServer::FirstLineWaitMs);
            m_target->calls << QStringLiteral("slow done");
        };
        first.send("set\tA.slow\ti1\nget\tA.text\n");
        QVERIFY(first.waitClosed());
        QVERIFY(second.waitClosed());

        QCOMPARE(first.reply(), QByteArray("ok\nsabc"));
        QCOMPARE(second.reply(), QByteArray("i5f1.5"));
        QCOMPARE(m_target->calls,
                 (QStringList{"set A.slow int:1", "slow done", "get A.text", "get A.int", "get A.real"}));
    }

    // Connections waiting behind a box hold a descriptor each. A flood of
    // them is cut off at a fixed number, the rest closed at once: the
    // listening socket stays, those that waited are answered once the box
    // has gone, and so is the next client.
    void floodOfWaitingClientsLeavesThePipeUsable()
    {
        const Watchdog watchdog(std::chrono::seconds(60), "a flood of waiting clients");
        constexpr int Flood = 3 * LocalServer::MaxConnections;
        // Room for the clients here and the server's bounded share; a
        // server that kept every client would run out of descriptors.
        rlimit saved {};
        QCOMPARE(::getrlimit(RLIMIT_NOFILE, &saved), 0);
        rlimit low = saved;
        low.rlim_cur = rlim_t(openDescriptors() + Flood + LocalServer::MaxConnections + 32);
        QVERIFY(low.rlim_cur <= saved.rlim_cur);
        QCOMPARE(::setrlimit(RLIMIT_NOFILE, &low), 0);
        const auto restore = qScopeGuard([&saved] { ::setrlimit(RLIMIT_NOFILE, &saved); });

        m_server->holdRequests(); // as while a box is up
        QList<int> clients;
        const auto closeClients = qScopeGuard([&clients] {
            for (int fd : std::as_const(clients))
                ::close(fd);
        });
        for (int i = 0; i < Flood; ++i) {
            const int fd = connectNonBlocking(m_name);
            QVERIFY2(fd >= 0, qPrintable(QStringLiteral("client %1").arg(i)));
            clients.append(fd);
            QCOMPARE(::send(fd, "get\tA.int\n", 10, MSG_NOSIGNAL), ssize_t(10));
            QCoreApplication::processEvents();
        }
        QTest::qWait(2 * LocalServer::FirstLineWaitMs);
        QVERIFY(QFileInfo::exists(socketPath(m_name)));

        m_server->releaseRequests();
        QTest::qWait(LocalServer::FirstLineWaitMs);
        int answered = 0;
        for (int fd : std::as_const(clients)) {
            char reply[8] = {};
            answered += ::recv(fd, reply, sizeof reply, 0) == 2 && QByteArray(reply, 2) == "i5";
        }
        QVERIFY2(answered > 0 && answered <= LocalServer::MaxConnections, qPrintable(QString::number(answered)));
        QCOMPARE(m_target->calls.size(), answered);
        QCOMPARE(exchange("get\tA.int\n"), QByteArray("i5"));
    }

    // A client that streams far more than a batch may hold, without a line
    // feed, is answered "err" and closed once it passes the bound; nothing
    // of it runs. Meanwhile the other clients are answered as usual, and
    // the program never holds the stream.
    void endlessStreamIsRefusedWhileOthersAreAnswered()
    {
        const Watchdog watchdog(std::chrono::seconds(120), "a client streaming without a line feed");
        constexpr qint64 StreamBytes = 64 * 1024 * 1024;
        // The peak from here on (a kernel that cannot reset it reports the
        // peak since the start, and the growth measured is then smaller).
        {
            QFile peak(QStringLiteral("/proc/self/clear_refs"));
            if (peak.open(QIODevice::WriteOnly))
                peak.write("5");
        }
        const qint64 residentBefore = peakResident();
        const QByteArray path = QFile::encodeName(socketPath(m_name));
        std::atomic<bool> done { false };
        std::atomic<qint64> sent { 0 };
        QByteArray streamReply;
        QThread *streamer = QThread::create([&] {
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            qstrncpy(address.sun_path, path.constData(), sizeof address.sun_path);
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0) {
                const QByteArray piece(64 * 1024, 'a');
                while (sent < StreamBytes) {
                    const ssize_t count = ::send(fd, piece.constData(), size_t(piece.size()), MSG_NOSIGNAL);
                    if (count <= 0)
                        break;
                    sent += count;
                }
                char chunk[256];
                for (ssize_t count; (count = ::recv(fd, chunk, sizeof chunk, 0)) > 0;)
                    streamReply.append(chunk, count);
            }
            ::close(fd);
            done = true;
        });
        streamer->start();

        // Other clients, one after the other, while the stream goes on and
        // for a while after.
        QElapsedTimer clock;
        clock.start();
        qint64 slowest = 0;
        int answered = 0;
        while (!done || clock.elapsed() < 1500) {
            QElapsedTimer one;
            one.start();
            QCOMPARE(exchange("get\tA.int\n"), QByteArray("i5"));
            slowest = qMax(slowest, one.elapsed());
            ++answered;
        }
        streamer->wait();
        delete streamer;

        QVERIFY2(slowest < 1000, qPrintable(QStringLiteral("slowest answer %1 ms").arg(slowest)));
        QCOMPARE(streamReply, QByteArray("err\n"));
        QVERIFY2(sent < StreamBytes, qPrintable(QStringLiteral("%1 bytes taken").arg(sent.load())));
        QCOMPARE(m_target->calls.size(), answered);
        // Held, the stream alone would add its 64 MiB; the bound adds 1 MiB.
        // AddressSanitizer keeps freed memory in quarantine, so there the
        // figure says nothing about what the server holds.
        if (!runsUnderAddressSanitizer) {
            const qint64 growth = peakResident() - residentBefore;
            QVERIFY2(growth < 32 * 1024 * 1024, qPrintable(QStringLiteral("grew by %1 MiB").arg(growth >> 20)));
        }
    }

    // A batch within the bound is answered whole, however it arrives.
    void batchUpToTheBoundIsAnswered()
    {
        const QByteArray line("get\tA.int\n");
        const qsizetype lines = PipeConnection::MaxInputBytes / line.size();
        const QByteArray reply = exchangeFromAThread(m_name, line.repeated(lines));
        QCOMPARE(reply.size(), lines * 2);
        QCOMPARE(m_target->calls.size(), lines);
        const QByteArray refused = exchangeFromAThread(m_name, line.repeated(lines + 1));
        QCOMPARE(refused, QByteArray("err\n"));
        QCOMPARE(m_target->calls.size(), lines);
    }

    // A client past the bound that reads only once it has written its whole
    // batch gets its "err" after a write that went through: the server takes
    // what it goes on sending and drops it, instead of closing with those
    // bytes unread, which resets the connection under the client while it
    // still writes. Several rounds each, since that reset is a race.
    void refusedClientReadsItsErrAfterItsWrite_data()
    {
        QTest::addColumn<bool>("qtClient");
        QTest::addColumn<qsizetype>("size");
        QTest::newRow("QLocalSocket, 3 MiB") << true << 3 * PipeConnection::MaxInputBytes;
        QTest::newRow("raw socket, 8 MiB") << false << 8 * PipeConnection::MaxInputBytes;
    }
    void refusedClientReadsItsErrAfterItsWrite()
    {
        QFETCH(bool, qtClient);
        QFETCH(qsizetype, size);
        const Watchdog watchdog(std::chrono::seconds(60), "refused clients reading their answer");
        const QByteArray batch = QByteArray("get\tA.int\n").repeated(size / 10 + 1);
        // A client that a busy machine holds up between its connection and
        // its first bytes for longer than the server's first-line wait has
        // sent an empty batch, as any client that waits does: the server
        // closes before it sees the bound. Such a round, known by the
        // refusal it never logged, says nothing of a refused client and is
        // run again, a few times at most.
        static std::atomic<int> refusals;
        refusals = 0;
        static QtMessageHandler previous = nullptr;
        previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &text) {
            if (text.contains(QLatin1String("bytes in one batch: refused")))
                ++refusals;
            previous(type, context, text);
        });
        const auto restore = qScopeGuard([] { qInstallMessageHandler(previous); });
        int heldUp = 0;
        for (int round = 0; round < 8; ++round) {
            const int before = refusals;
            const QByteArray reply = qtClient ? writeThenReadFromAThread(m_name, batch)
                                              : exchangeFromAThread(m_name, batch);
            if (refusals == before && heldUp < 8) {
                ++heldUp;
                --round;
                continue;
            }
            QVERIFY2(reply == "err\n", qPrintable(QStringLiteral("round %1: %2").arg(round).arg(QString::fromLatin1(reply))));
        }
        QVERIFY(m_target->calls.isEmpty());
        QCOMPARE(exchange("get\tA.int\n"), QByteArray("i5"));
    }

    // A refused client that goes on sending a little, never pausing for the
    // wait, and never closes reads its "err" and is closed when the drain's
    // time has run out. (The endless stream above runs out its bytes.)
    void refusedClientThatKeepsSendingIsClosedAfterTheDrain()
    {
        const Watchdog watchdog(std::chrono::seconds(30), "a refused client that keeps sending");
        const int fd = connectNonBlocking(m_name);
        QVERIFY(fd >= 0);
        const auto closeClient = qScopeGuard([fd] { ::close(fd); });
        const QByteArray batch(PipeConnection::MaxInputBytes + 1, 'a');
        qsizetype sent = 0;
        QElapsedTimer clock;
        clock.start();
        while (sent < batch.size() && clock.elapsed() < 5000) {
            const ssize_t count = ::send(fd, batch.constData() + sent, size_t(batch.size() - sent), MSG_NOSIGNAL);
            if (count > 0)
                sent += count;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        QCOMPARE(sent, batch.size());

        QByteArray reply;
        qint64 closedAfterMs = -1;
        clock.restart();
        while (closedAfterMs < 0 && clock.elapsed() < PipeConnection::RefusedDrainMs + 3000) {
            QTest::qWait(LocalServer::FirstLineWaitMs / 5);
            char chunk[64];
            for (ssize_t count; (count = ::recv(fd, chunk, sizeof chunk, 0)) > 0;)
                reply.append(chunk, count);
            if (::send(fd, "a", 1, MSG_NOSIGNAL) < 0 && errno != EAGAIN)
                closedAfterMs = clock.elapsed();
        }
        QCOMPARE(reply, QByteArray("err\n"));
        QVERIFY2(closedAfterMs >= PipeConnection::RefusedDrainMs / 2
                     && closedAfterMs < PipeConnection::RefusedDrainMs + 1000,
                 qPrintable(QString::number(closedAfterMs)));
        QVERIFY(m_target->calls.isEmpty());
    }

    // --- start-up ---

    // While the program starts, batches wait: they are served once released,
    // in the order they completed, that of a client that has gone meanwhile
    // too (it just gets no answer).
    void heldBatchesAreServedInOrderOnRelease()
    {
        m_server->holdRequests();
        // Each client connects after the one before has sent its batch.
        Client first(m_name);
        QVERIFY(first.connected);
        first.send("get\tA.int\nset\tA.x\ti1\n");
        QTest::qWait(20);
        {
            Client leaving(m_name);
            QVERIFY(leaving.connected);
            leaving.send("set\tA.y\ti2\n");
            QTest::qWait(20);
        }
        Client second(m_name);
        QVERIFY(second.connected);
        second.send("get\tA.real\n");
        QTest::qWait(20);
        Client third(m_name);
        QVERIFY(third.connected);
        third.send("get\tA.text\n");

        QTest::qWait(2 * LocalServer::FirstLineWaitMs);
        QCOMPARE(m_target->calls, QStringList());
        for (const Client *client : {&first, &second, &third}) {
            QCOMPARE(client->socket.state(), QLocalSocket::ConnectedState);
            QVERIFY(client->reply().isEmpty());
        }

        m_server->releaseRequests();
        QVERIFY(first.waitClosed() && second.waitClosed() && third.waitClosed());
        QCOMPARE(first.reply(), QByteArray("i5ok\n"));
        QCOMPARE(second.reply(), QByteArray("f1.5"));
        QCOMPARE(third.reply(), QByteArray("sabc"));
        QCOMPARE(m_target->calls, (QStringList{"get A.int", "set A.x int:1", "set A.y int:2",
                                               "get A.real", "get A.text"}));
        // From now on at once.
        QCOMPARE(exchange("get\tA.int\n"), QByteArray("i5"));
    }

    // A start-up that fails closes the pipe: waiting clients are let go
    // unanswered, and nothing they asked for is done.
    void closeLetsWaitingClientsGo()
    {
        m_server->holdRequests();
        Client waiting(m_name);
        QVERIFY(waiting.connected);
        waiting.send("run\topen\tsX\n");
        QTest::qWait(2 * LocalServer::FirstLineWaitMs);
        QCOMPARE(waiting.socket.state(), QLocalSocket::ConnectedState);

        m_server->close();
        QVERIFY(waiting.waitClosed());
        QCOMPARE(waiting.reply(), QByteArray());
        QVERIFY(!QFile::exists(socketPath(m_name)));
        QVERIFY(!LocalServer::isInUse(m_name));
        m_server->releaseRequests();
        QTest::qWait(20);
        QCOMPARE(m_target->calls, QStringList());
    }

    // --- nested event loops ---

    void batchWaitsForTheTopOfTheEventLoop_data()
    {
        QTest::addColumn<bool>("modalWindow");
        QTest::addColumn<bool>("nestedLoop");

        QTest::newRow("a box's own event loop") << true << true;
        QTest::newRow("a modal window that lets events through") << true << false;
        QTest::newRow("a menu's event loop") << false << true;
    }

    // Whatever opened a box (or a menu) is still on the stack while it is
    // up: a batch that completes meanwhile is answered only after it closed.
    void batchWaitsForTheTopOfTheEventLoop()
    {
        QFETCH(bool, modalWindow);
        QFETCH(bool, nestedLoop);

        QDialog box;
        box.setModal(true);
        Client client(m_name);
        QVERIFY(client.connected);
        QStringList seenWhileOpen;
        QByteArray replyWhileOpen;
        QEventLoop program;     // the program's own event loop
        QEventLoop inner;       // the box's (or the menu's) loop
        QTimer::singleShot(0, &program, [&] {
            if (modalWindow)
                box.show();
            client.send("get\tA.int\nset\tA.x\ti2\n");
            QTimer::singleShot(4 * LocalServer::FirstLineWaitMs, &program, [&] {
                seenWhileOpen = m_target->calls;
                replyWhileOpen = client.reply();
                box.hide();
                inner.exit();
            });
            if (nestedLoop)
                inner.exec();
            else
                QTest::qWait(5 * LocalServer::FirstLineWaitMs);
            // Back at the top of the loop: the batch runs now.
            QTimer::singleShot(0, &program, [&] {
                client.waitClosed();
                program.exit();
            });
        });
        QTimer::singleShot(10000, &program, [&] { program.exit(1); });
        QCOMPARE(program.exec(), 0);

        QCOMPARE(seenWhileOpen, QStringList());
        QCOMPARE(replyWhileOpen, QByteArray());
        QCOMPARE(client.reply(), QByteArray("i5ok\n"));
        QCOMPARE(m_target->calls, (QStringList{"get A.int", "set A.x int:2"}));
    }

    // A modal window that runs no loop of its own and that the owner names
    // as at rest (the firmware window waiting for the user) lets batches
    // through; while it works (its click processes events) they wait.
    void modalWindowAtRestLetsBatchesThrough_data()
    {
        QTest::addColumn<bool>("atRest");
        QTest::newRow("at rest") << true;
        QTest::newRow("working") << false;
    }
    void modalWindowAtRestLetsBatchesThrough()
    {
        QFETCH(bool, atRest);
        QDialog window;
        window.setModal(true);
        bool resting = atRest;
        m_server->setModalWindowAtRest(
            [&](const QWindow *modal) { return resting && modal == window.windowHandle(); });
        const auto unname = qScopeGuard([this] { m_server->setModalWindowAtRest({}); });
        Client client(m_name);
        QVERIFY(client.connected);
        QByteArray replyWhileOpen;
        QEventLoop program;
        QTimer::singleShot(0, &program, [&] {
            window.show();
            client.send("get\tA.int\n");
            QTimer::singleShot(4 * LocalServer::FirstLineWaitMs, &program, [&] {
                replyWhileOpen = client.reply();
                resting = true; // the work is done
                QTimer::singleShot(0, &program, [&] {
                    client.waitClosed();
                    window.hide();
                    program.exit();
                });
            });
        });
        QTimer::singleShot(10000, &program, [&] { program.exit(1); });
        QCOMPARE(program.exec(), 0);
        QCOMPARE(replyWhileOpen, atRest ? QByteArray("i5") : QByteArray());
        QCOMPARE(client.reply(), QByteArray("i5"));
    }

    // --- traffic log ---

    void trafficIsLoggedOnlyWhileSwitchedOn()
    {
        QSignalSpy spy(m_server, &LocalServer::signal_log);
        const QByteArray request("set\tA.x\ti1\nget\tA.<b>&\n");

        QCOMPARE(exchange(request), QByteArray("ok\nerr\n"));
        QCOMPARE(spy.size(), 0);

        m_server->setLogComm(true);
        QVERIFY(m_server->logComm());
        QCOMPARE(exchange(request), QByteArray("ok\nerr\n"));
        QCOMPARE(spy.size(), 3);
        // Plain text: the log escapes it where it becomes a row.
        const QStringList expected{"set A.x i1", "get A.<b>&", "ok\nerr\n"};
        for (int i = 0; i < spy.size(); ++i) {
            QCOMPARE(spy.at(i).at(0).toInt(), LocalServer::TrafficLogLevel);
            QCOMPARE(spy.at(i).at(1).toString(), expected.at(i));
        }

        m_server->setLogComm(false);
        QCOMPARE(exchange(request), QByteArray("ok\nerr\n"));
        QCOMPARE(spy.size(), 3);
    }

    // --- starting on a name ---

    void secondServerSeesThePipeInUse()
    {
        QVERIFY(LocalServer::isInUse(m_name));
        QVERIFY(!LocalServer::isInUse(m_name + QStringLiteral("free")));

        FakeTarget otherTarget;
        LocalServer other(&otherTarget);
        ScriptedPrompt prompt;
        prompt.useAnother = {false};
        QVERIFY(!other.start(m_name, &prompt));
        QCOMPARE(prompt.questions, QStringList{inUseQuestion});
        QVERIFY(prompt.labels.isEmpty());
        QVERIFY(other.pipeName().isEmpty());
        QVERIFY(!other.start(m_name, nullptr));

        // The first server is untouched.
        QCOMPARE(exchange("get\tA.int\n"), QByteArray("i5"));
    }

    void pipeInUseAsksUntilAUsableName()
    {
        FakeTarget otherTarget;
        otherTarget.results.insert("B.int", 9);
        LocalServer other(&otherTarget);
        ScriptedPrompt prompt;
        prompt.useAnother = {true, true, true, true};
        const QString otherName = m_name + QStringLiteral("b");
        // Cancelled, a path, a parent reference: the same name is tried again.
        prompt.names = {QString(), QStringLiteral("sub/x"), QStringLiteral(".."), otherName};
        QVERIFY(other.start(m_name, &prompt));

        QCOMPARE(prompt.questions.size(), 4);
        QCOMPARE(prompt.labels, QStringList(4, QStringLiteral("Pipename")));
        QVERIFY(prompt.failures.isEmpty());
        QCOMPARE(other.pipeName(), otherName);
        QVERIFY(!QFileInfo::exists(m_tmp.path() + QStringLiteral("/sub")));

        Client client(otherName);
        QVERIFY(client.connected);
        client.send("get\tB.int\n");
        QVERIFY(client.waitClosed());
        QCOMPARE(client.reply(), QByteArray("i9"));
    }

    void staleSocketFileIsReused()
    {
        // A socket file whose server died without removing it.
        const QString name = m_name + QStringLiteral("stale");
        const QByteArray path = QFile::encodeName(socketPath(name));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(fd >= 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        qstrncpy(address.sun_path, path.constData(), sizeof address.sun_path);
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        ::close(fd);
        QVERIFY(QFileInfo::exists(QString::fromLocal8Bit(path)));
        QVERIFY(!LocalServer::isInUse(name));

        FakeTarget otherTarget;
        otherTarget.results.insert("C.int", 3);
        LocalServer other(&otherTarget);
        ScriptedPrompt prompt;
        QVERIFY(other.start(name, &prompt));
        QVERIFY(prompt.questions.isEmpty());
        QVERIFY(prompt.failures.isEmpty());

        Client client(name);
        QVERIFY(client.connected);
        client.send("get\tC.int\n");
        QVERIFY(client.waitClosed());
        QCOMPARE(client.reply(), QByteArray("i3"));
    }

    void otherFileInTheWayIsLeftAlone()
    {
        const QString name = m_name + QStringLiteral("file");
        QFile file(socketPath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("keep me");
        file.close();

        FakeTarget otherTarget;
        LocalServer other(&otherTarget);
        ScriptedPrompt prompt;
        QVERIFY(!other.start(name, &prompt));
        QCOMPARE(prompt.failures.size(), 1);
        QVERIFY(prompt.failures.first().startsWith(
            QStringLiteral("Local server failed|Unable to start interprocess server: \n")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("keep me"));
    }

    void nameWithAPathIsRefused()
    {
        FakeTarget otherTarget;
        LocalServer other(&otherTarget);
        ScriptedPrompt prompt;
        QVERIFY(!other.start(m_tmp.path() + QStringLiteral("/abs"), &prompt));
        QCOMPARE(prompt.failures.size(), 1);
        QVERIFY(!QFileInfo::exists(m_tmp.path() + QStringLiteral("/abs")));
    }

    // The program's event loop ends normally: the socket goes with it, so
    // the next start finds no stale file.
    void socketIsRemovedWhenTheProgramEnds()
    {
        QVERIFY(QFileInfo::exists(socketPath(m_name)));
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        QCoreApplication::exec();
        QVERIFY(!QFileInfo::exists(socketPath(m_name)));
        QVERIFY(!LocalServer::isInUse(m_name));
    }

    void socketIsForThisUserOnly()
    {
        struct stat info {};
        QCOMPARE(::lstat(QFile::encodeName(socketPath(m_name)).constData(), &info), 0);
        QVERIFY(S_ISSOCK(info.st_mode));
        QCOMPARE(info.st_uid, ::geteuid());
        QCOMPARE(info.st_mode & 077, 0u);
    }
};

QTEST_MAIN(TestLocalServer)
#include "tst_localserver.moc"
