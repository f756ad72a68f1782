/*
 * Times the same 1000 requests twice, once as a single batch and once with a connection apiece, so
 * the gap between the two rates shows the cost of connecting and closing. Both go through one
 * client helper, which takes the closing of the connection as the end of the reply.
 */
#include "app/AutomationTarget.h"
#include "app/LocalServer.h"

#include <QtTest>
#include <QLocalSocket>

// Run by hand: requests per second through the pipe server alone, against a
// target that answers at once (the application's own work is not counted).
namespace {

class QuickTarget : public AutomationTarget
{
public:
    bool set(const QString &, QVariant &) override { return true; }
    bool get(const QString &, QVariant *result) override
    {
        *result = 42;
        return true;
    }
    bool run(const QString &, QVariant &, QVariant *result) override
    {
        *result = true;
        return true;
    }
};

// Returns an empty array when no connection is made within a second; after a 3 s timeout it
// returns whatever has arrived.
QByteArray exchange(const QString &name, const QByteArray &request)
{
    QLocalSocket client;
    QByteArray reply;
    QObject::connect(&client, &QLocalSocket::readyRead, [&] { reply += client.readAll(); });
    client.connectToServer(name);
    if (!client.waitForConnected(1000))
        return {};
    // Watching starts before the request is written, so an early disconnect is still recorded.
    QSignalSpy closed(&client, &QLocalSocket::disconnected);
    client.write(request);
    client.flush();
    // wait() returns only on a new signal, so calling it after the disconnect would add the full 3
    // s to the timing.
    if (closed.isEmpty())
        closed.wait(3000);
    return reply + client.readAll();
}

} // namespace

class BenchLocalServer : public QObject
{
    Q_OBJECT

    QTemporaryDir m_tmp;
    QuickTarget m_target;
    LocalServer *m_server = nullptr;
    static constexpr int Requests = 1000;

private slots:
    void initTestCase()
    {
        // Local socket names resolve under the temporary directory, so this must precede start().
        qputenv("TMPDIR", m_tmp.path().toLocal8Bit());
        m_server = new LocalServer(&m_target, this);
        QVERIFY(m_server->start(QStringLiteral("bench"), nullptr));
    }

    void manyRequestsInOneConnection()
    {
        QByteArray batch;
        for (int i = 0; i < Requests; ++i)
            batch += "get\tSpiRaw.SPIChannel\n";
        QElapsedTimer clock;
        clock.start();
        const QByteArray reply = exchange(QStringLiteral("bench"), batch);
        const qint64 ns = clock.nsecsElapsed();
        // Each answer is "i42", three bytes with no separator, so 1000 requests give 3000.
        QCOMPARE(reply.size(), Requests * 3);
        qInfo("%d requests in one connection: %.0f requests/s", Requests, Requests * 1e9 / ns);
    }

    void oneRequestPerConnection()
    {
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < Requests; ++i)
            QCOMPARE(exchange(QStringLiteral("bench"), "get\tSpiRaw.SPIChannel\n"), QByteArray("i42"));
        const qint64 ns = clock.nsecsElapsed();
        qInfo("%d connections of one request: %.0f requests/s", Requests, Requests * 1e9 / ns);
    }
};

QTEST_MAIN(BenchLocalServer)
#include "bench_localserver.moc"
