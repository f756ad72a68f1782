// The KXL40517 applet in the running program: a KXL40517 board at position 4
// of the simulated board (its chip on SPI channel 5), found by the board
// page and driven through the pipe by a real client.
#include "app/MainApp.h"
#include "applet/ChipApplets.h"
#include "chips/common/Word16Applet.h"
#include "tests/support/ProgramBench.h"
#include "tests/support/SimBoardFamilies.h"
#include "tests/support/SimL517Chip.h"

#include <QLoggingCategory>
#include <QtTest>

namespace {

constexpr int Position = 4;

QByteArray run(const QByteArray &command)
{
    return pipeRequest("run\tSpiBoost517_0." + command + "\ts\n");
}

} // namespace

class TestL517Pipe : public QObject
{
    Q_OBJECT

    ProgramBench bench;
    std::shared_ptr<SimL517Chip> chip;

private slots:
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.*.debug=false\nlumatrix.*.warning=false"));
        chip = std::dynamic_pointer_cast<SimL517Chip>(
            bench.placeBoard(Position, *SimBoardFamilies::find(QStringLiteral("KXL40517"))));
        QVERIFY(chip);
        const QString failure = bench.start();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    void cleanupTestCase() { bench.stop(); }

    void init()
    {
        chip->clearFrames();
        bench.board.clearReceived();
    }

    // The board page binds the first KXL40517 instance to the board.
    void boundToItsBoard()
    {
        Applet *applet = MainApp::findApplet(QStringLiteral("SpiBoost517_0"), MainApp::ByName);
        QVERIFY(applet);
        QCOMPARE(ChipApplets::channel(applet, "leSPIChannel"), uint(Position + 1));
        QCOMPARE(ChipApplets::channel(applet, "leEEPROMChannel"), uint(Position));
        QVERIFY(applet->isActive());
    }

    // Writing all control registers of a fresh model: 0x09 left out.
    void writeAll()
    {
        QCOMPARE(run("WriteCRALL"), QByteArray("i1"));
        QCOMPARE(chip->words(), (QList<quint16>{ 0x8000, 0x9800, 0x8C00, 0x9400, 0xA400, 0xA800, 0xB000, 0xBC00,
                                                 0xC400 }));
    }

    // A set changes the model only; the write sends the one word.
    void setThenWrite()
    {
        QCOMPARE(pipeRequest("set\tSpiBoost517_0.REG05L517[]\ti7\n"), QByteArray("ok\n"));
        QVERIFY(chip->words().isEmpty());
        QCOMPARE(run("WriteREG05L517"), QByteArray("i1"));
        QCOMPARE(chip->words(), QList<quint16>{ 0xAC07 });
    }

    // The clock of the position runs at the frequency variable, duty 50.
    void clockFrequency()
    {
        QCOMPARE(run("setCLKFreqL517"), QByteArray("i1"));
        const QList<QByteArray> lines = bench.board.receivedLines();
        QVERIFY2(lines.contains("set PWM0FREQ=300000") && lines.contains("set PWM0DUTY=50"),
                 lines.join(' ').constData());
        QVERIFY(chip->words().isEmpty());
    }
};

QTEST_MAIN(TestL517Pipe)
#include "tst_l517pipe.moc"
