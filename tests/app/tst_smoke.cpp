// The program itself, started as a user's script starts it: its own process,
// the simulated board on a pseudo-terminal in this one, and a pipe client
// that does not wait for the program to look ready.
#include <QtTest>

#include <QDir>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "tests/support/SimulatedBoard.h"
#include "tests/support/Watchdog.h"

namespace {

// The whole reply of one batch: everything until the program closes the
// connection; "<...>" when that does not happen in time.
QByteArray exchange(QLocalSocket &socket, const QByteArray &batch, int timeoutMs)
{
    socket.write(batch);
    if (!socket.waitForBytesWritten(timeoutMs))
        return "<not sent>";
    QByteArray reply;
    QElapsedTimer clock;
    clock.start();
    while (socket.state() != QLocalSocket::UnconnectedState) {
        if (clock.elapsed() > timeoutMs)
            return reply + "<not closed>";
        socket.waitForReadyRead(100);
        reply += socket.readAll();
    }
    return reply + socket.readAll();
}

} // namespace

class TestSmoke : public QObject
{
    Q_OBJECT
private slots:
    void harnessRuns() { QVERIFY(qEnvironmentVariableIsSet("QT_QPA_PLATFORM")); }

    // The socket appears early in start-up, long before the board link and
    // the applets exist. A client that opens the board the moment it can
    // connect is answered once start-up has finished, and really connects.
    void openAsSoonAsThePipeExists()
    {
        const Watchdog watchdog(std::chrono::seconds(120), "the program's start-up and open");

        SimulatedBoard board;
        QVERIFY(board.start());
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        const QDir root(temp.path());
        for (const char *folder : {"sockets", "files", "work"})
            QVERIFY(root.mkpath(QLatin1String(folder)));

        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), root.filePath(QStringLiteral("sockets")));
        environment.insert(QStringLiteral("LUMATRIX_FILE_DIR"), root.filePath(QStringLiteral("files")));
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(root.filePath(QStringLiteral("work")));
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QStringLiteral(LUMATRIX_PROGRAM), QStringList());
        QVERIFY2(program.waitForStarted(10000), qPrintable(program.errorString()));
        const auto stopProgram = qScopeGuard([&] {
            program.terminate();
            if (!program.waitForFinished(10000)) {
                program.kill();
                program.waitForFinished(5000);
            }
        });

        // Connect the moment the socket takes connections.
        const QString socketPath = root.filePath(QStringLiteral("sockets/Lumatrix"));
        QLocalSocket client;
        QElapsedTimer clock;
        clock.start();
        bool connected = false;
        while (!connected && clock.elapsed() < 60000 && program.state() == QProcess::Running) {
            if (QFile::exists(socketPath)) {
                client.connectToServer(socketPath);
                connected = client.waitForConnected(1000);
                if (!connected)
                    client.abort();
            }
            if (!connected)
                QThread::usleep(200);
            program.waitForFinished(0);
        }
        QVERIFY2(connected, program.readAll().constData());

        const QByteArray reply =
            exchange(client, "run\topen\ts" + board.devicePath().toLatin1() + '\n', 60000);
        QVERIFY2(reply == "i1", (reply + '\n' + program.readAll()).constData());
        QVERIFY(board.receivedLines().contains("*IDN?"));
    }
};

QTEST_MAIN(TestSmoke)
#include "tst_smoke.moc"
