// The raw SPI tool beside the chip applets in the running program: it shows
// the replies of the chips' exchanges, while the request word and channel of
// its own transfer stay what its user set, whatever other clients of the
// pipe have the chips do meanwhile. The whole program on the simulated
// board, real QLocalSocket clients on the pipe.
#include <QtTest>

#include <QLocalSocket>

#include "app/MainApp.h"
#include "chips/common/Word16Applet.h"
#include "tests/support/ProgramBench.h"
#include "tests/support/SimBoardFamilies.h"
#include "tests/support/SimL552Chip.h"
#include "tests/support/Watchdog.h"

using namespace std::chrono_literals;

namespace {
constexpr int BoardPosition = 4; // its chip answers on SPI channel 3
constexpr int L531Position = 7;  // its chip answers on SPI channel 6

// A pipe client that sends one batch per connection, one connection after
// the other: its first batch once, then its next batch again and again until
// it is stopped. Driven by the event loop, so several run at once.
class PipeLoop : public QObject
{
public:
    PipeLoop(QByteArray first, QByteArray next)
        : batches { std::move(first), std::move(next) }
    {
    }

    void start() { open(); }
    void stop() { stopping = true; }
    bool finished() const { return done; }

    QByteArrayList replies;

private:
    void open()
    {
        auto *socket = new QLocalSocket(this);
        auto *reply = new QByteArray;
        const QByteArray batch = replies.isEmpty() ? batches.first : batches.second;
        connect(socket, &QLocalSocket::connected, socket, [socket, batch] { socket->write(batch); });
        connect(socket, &QLocalSocket::readyRead, socket, [socket, reply] { *reply += socket->readAll(); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket, reply] {
            replies.append(*reply + socket->readAll());
            delete reply;
            socket->deleteLater();
            if (stopping)
                done = true;
            else
                open();
        });
        connect(socket, &QLocalSocket::errorOccurred, this, [this, socket](QLocalSocket::LocalSocketError error) {
            if (error == QLocalSocket::PeerClosedError)
                return;
            replies.append("socket error " + QByteArray::number(int(error)));
            stopping = true;
            socket->abort();
        });
        socket->connectToServer(QStringLiteral("Lumatrix"));
    }

    std::pair<QByteArray, QByteArray> batches;
    bool stopping = false;
    bool done = false;
};
} // namespace

class TestPipeChipLink : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.*.debug=false\nlumatrix.*.warning=false"));
        bench.placeBoard(BoardPosition, boardDescriptor(1, 2, 1), chip); // a KXL40552 buck board
        l531Chip = std::static_pointer_cast<SimWordChip>(
            bench.placeBoard(L531Position, *SimBoardFamilies::find(QStringLiteral("KXL40531"))));
        const QString failure = bench.start();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // After a bound KXL40552 applet writes a register through the pipe, the
    // tool's reply item still answers nothing: that exchange was not the
    // tool's. Its own Transfer's reply it answers, and a set of the reply
    // is refused; its request word and channel stay what the script set.
    void rawToolShowsOnlyItsOwnReply()
    {
        Watchdog watchdog(60s, "the chip write through the pipe");
        chip->setFlags(0x05);
        const quint16 request = Word16Applet::writeRequest(5, 341);
        QCOMPARE(pipeRequest("set\tSpiRaw.SpiIn[]\ti" + QByteArray::number(request) + "\nset\tSpiRaw.SPIChannel\ti3\n"),
                 QByteArray("ok\nok\n"));
        QCOMPARE(pipeRequest("set\tSpiBuck552_0.REG05L552[]\ti341\n"), QByteArray("ok\n"));
        bench.board.clearReceived();
        QCOMPARE(pipeRequest("run\tSpiBuck552_0.WriteREG05L552\n"), QByteArray("i1"));

        const quint16 reply = quint16(((341 & 0x7F) << 8) | 0x05);
        const QByteArray word = QByteArray::number(request, 16).rightJustified(4, '0');
        QCOMPARE(bench.board.receivedLines(), QByteArrayList({ "set SPILEDCS3DATA=02" + word, "get SPILEDCS3DATA" }));
        QCOMPARE(pipeRequest("get\tSpiRaw.SpiOut[]\n"), QByteArray("err\n"));

        QCOMPARE(pipeRequest("run\tSpiRaw.Transfer\n"), QByteArray("i1"));
        QCOMPARE(pipeRequest("get\tSpiRaw.SpiOut[]\n"), 'i' + QByteArray::number(reply));
        QCOMPARE(pipeRequest("set\tSpiRaw.SpiOut[]\ti8\n"), QByteArray("err\n"));
        QCOMPARE(pipeRequest("get\tSpiRaw.SpiOut[]\n"), 'i' + QByteArray::number(reply));
        QCOMPARE(pipeRequest("get\tSpiRaw.SpiIn[]\n"), 'i' + QByteArray::number(request));
        QCOMPARE(pipeRequest("get\tSpiRaw.SPIChannel\n"), QByteArray("f3"));
    }

    // One client sets the tool's channel and word on one connection and
    // runs its Transfer on each next one, while a second client has the
    // KXL40531 applet write its register over and over: every word that
    // reaches the chip on the tool's channel is the word the script set, one
    // for each Transfer, and the KXL40531 chip gets its own writes only.
    void rawTransferKeepsItsWordBesideOtherClients()
    {
        Watchdog watchdog(60s, "two pipe clients at once");
        QCOMPARE(pipeRequest("set\tSpiBuck531_0.REG01L531[]\ti712\n"), QByteArray("ok\n"));
        const qsizetype rawBefore = chip->words().size();
        const qsizetype l531Before = l531Chip->words().size();

        PipeLoop script("set\tSpiRaw.SPIChannel\ti3\nset\tSpiRaw.SpiIn[]\ti43981\n", "run\tSpiRaw.Transfer\n");
        PipeLoop chipWrites("run\tSpiBuck531_0.WriteREG01L531\n", "run\tSpiBuck531_0.WriteREG01L531\n");
        script.start();
        chipWrites.start();
        QTest::qWait(3000);
        script.stop();
        chipWrites.stop();
        QTRY_VERIFY(script.finished() && chipWrites.finished());

        QCOMPARE(script.replies.first(), QByteArray("ok\nok\n"));
        const QByteArrayList transfers = script.replies.mid(1);
        QVERIFY2(transfers.size() >= 10 && chipWrites.replies.size() >= 10,
                 qPrintable(QStringLiteral("%1 transfers, %2 writes").arg(transfers.size()).arg(chipWrites.replies.size())));
        QCOMPARE(transfers.count("i1"), transfers.size());
        QCOMPARE(chipWrites.replies.count("i1"), chipWrites.replies.size());

        const QList<quint16> onChannel3 = chip->words().mid(rawBefore);
        QCOMPARE(onChannel3.count(quint16(0xABCD)), onChannel3.size());
        QCOMPARE(onChannel3.size(), transfers.size());
        const QList<quint16> onL531 = l531Chip->words().mid(l531Before);
        QVERIFY(!onL531.contains(quint16(0xABCD)));
        QCOMPARE(pipeRequest("get\tSpiRaw.SpiIn[]\nget\tSpiRaw.SPIChannel\n"), QByteArray("i43981f3"));
    }

    void cleanupTestCase() { bench.stop(); }

private:
    ProgramBench bench;
    std::shared_ptr<SimL552Chip> chip = std::make_shared<SimL552Chip>();
    std::shared_ptr<SimWordChip> l531Chip;
};

QTEST_MAIN(TestPipeChipLink)
#include "tst_pipe_chiplink.moc"
