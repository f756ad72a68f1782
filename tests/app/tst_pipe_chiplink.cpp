// The raw SPI tool follows the chip link in the running program: after a
// bound KXL40552 applet writes a register through the pipe, the tool's
// request and reply items answer the word that went out and its reply, as
// when the chips talked through the tool; its own channel stays as it was. The whole program on the
// simulated board, a real QLocalSocket client on the pipe.
#include <QtTest>

#include "app/MainApp.h"
#include "chips/common/Word16Applet.h"
#include "tests/support/ProgramBench.h"
#include "tests/support/SimL552Chip.h"
#include "tests/support/Watchdog.h"

using namespace std::chrono_literals;

namespace {
constexpr int BoardPosition = 4; // its chip answers on SPI channel 3
}

class TestPipeChipLink : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.*.debug=false\nlumatrix.*.warning=false"));
        bench.placeBoard(BoardPosition, boardDescriptor(1, 2, 1), chip); // a KXL40552 buck board
        const QString failure = bench.start();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    void rawToolShowsTheChipsWord()
    {
        Watchdog watchdog(60s, "the chip write through the pipe");
        chip->setFlags(0x05);
        QCOMPARE(pipeRequest("set\tSpiRaw.SpiIn[]\ti0\nset\tSpiRaw.SPIChannel\ti7\n"), QByteArray("ok\nok\n"));
        QCOMPARE(pipeRequest("set\tSpiBuck552_0.REG05L552[]\ti341\n"), QByteArray("ok\n"));
        bench.board.clearReceived();
        QCOMPARE(pipeRequest("run\tSpiBuck552_0.WriteREG05L552\n"), QByteArray("i1"));

        const quint16 request = Word16Applet::writeRequest(5, 341);
        const quint16 reply = quint16(((341 & 0x7F) << 8) | 0x05);
        const QByteArray word = QByteArray::number(request, 16).rightJustified(4, '0');
        QCOMPARE(bench.board.receivedLines(), QByteArrayList({ "set SPILEDCS3DATA=02" + word, "get SPILEDCS3DATA" }));
        QCOMPARE(pipeRequest("get\tSpiRaw.SpiIn[]\n"), 'i' + QByteArray::number(request));
        QCOMPARE(pipeRequest("get\tSpiRaw.SpiOut[]\n"), 'i' + QByteArray::number(reply));
        QCOMPARE(pipeRequest("get\tSpiRaw.SPIChannel\n"), QByteArray("f7"));
    }

    void cleanupTestCase() { bench.stop(); }

private:
    ProgramBench bench;
    std::shared_ptr<SimL552Chip> chip = std::make_shared<SimL552Chip>();
};

QTEST_MAIN(TestPipeChipLink)
#include "tst_pipe_chiplink.moc"
