// What a resume of the KXL40568 applet writes to its chip, for the chip
// states and boards it meets: the applet on the board link to a simulated
// board carrying the board row's EEPROM image and the chip on the row's
// channel, both releases of the board.
#include "chips/l568/SpiL568.h"
#include "link/ChipLink.h"
#include "tests/chips/ChipBench.h"
#include "tests/support/LinkLogRecorder.h"
#include "tests/support/MockupLink.h"
#include "tests/support/RecordingLinkHost.h"
#include "tests/support/SimBoardFamilies.h"
#include "tests/support/SimMapChip.h"

#include <QLoggingCategory>
#include <QTest>

namespace {

using Bench = ChipBench<SpiL568, SimMapChip>;

// The board position of each release: the board page finds the chip one
// channel below a release 2 board, two below a release 1 board.
int positionOf(int release)
{
    return release == 1 ? 6 : 5;
}

struct Board
{
    SimBoardFamily row;
    std::unique_ptr<Bench> bench;
};

Board boardOfRelease(int release)
{
    const SimBoardFamily *family = SimBoardFamilies::find(QStringLiteral("KXL40568"));
    Board board { family->atRelease(release), nullptr };
    const int position = positionOf(release);
    board.bench = std::make_unique<Bench>(Bench::Options { board.row.chipChannel(position), position, true },
                                          std::make_shared<SimMapChip>(SimMapChip::kxl40574()));
    board.row.fill(*board.bench->eeprom);
    return board;
}

// The chip's frames as the board sent them ("9a000035").
QList<QByteArray> words(const SimMapChip &chip, bool writes)
{
    QList<QByteArray> found;
    for (const auto &frame : chip.requests()) {
        if (frame.write == writes && frame.crcOk)
            found << QByteArray::number(SimFrameChip::request(frame.write, frame.address, frame.data), 16)
                         .rightJustified(8, '0');
    }
    return found;
}

} // namespace

class TestL568Sync : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        SpiBench::quietLogs();
        QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.*.debug=false\nlumatrix.*.warning=false"));
    }

    // Switched-off channels get their defaults, the enables go last and
    // only when a channel is on; nothing is written on a chip that could
    // not be read.
    void resumeWrites_data()
    {
        QTest::addColumn<int>("release");
        QTest::addColumn<quint32>("reg1");
        QTest::addColumn<quint32>("reg13");
        QTest::addColumn<int>("failingAddress");
        QTest::addColumn<QList<QByteArray>>("writes");
        QTest::addColumn<QString>("refusal");
        const QList<QByteArray> both = { "82000283", "84000142", "86003fcf", "8a00028c",
                                         "8c00014d", "8e003fc0", "9a000035" };
        QTest::newRow("both off") << 2 << 0u << 0u << -1 << both << QString();
        QTest::newRow("both on") << 2 << 0u << 0x13u << -1 << QList<QByteArray>({ "9a000130" }) << QString();
        QTest::newRow("channel 1 off, its other fields kept")
            << 2 << 0xC00u << 0x2u << -1 << QList<QByteArray>({ "8200c28b", "84000142", "86003fcf", "9a000035" })
            << QString();
        QTest::newRow("release 1 board") << 1 << 0u << 0u << -1 << both << QString();
        QTest::newRow("read of 3 fails") << 2 << 0u << 0u << 3 << QList<QByteArray>()
                                         << "SpiBuck568_0: default configuration not written, the chip could not be read";
    }
    void resumeWrites()
    {
        QFETCH(int, release);
        QFETCH(quint32, reg1);
        QFETCH(quint32, reg13);
        QFETCH(int, failingAddress);
        QFETCH(QList<QByteArray>, writes);
        QFETCH(QString, refusal);
        Board board = boardOfRelease(release);
        Bench &bench = *board.bench;
        QVERIFY(bench.start(QStringLiteral("SpiBuck568_0")));
        QCOMPARE(int(bench.applet->spiChannel()), 4);
        AppletLogRecorder log(bench.applet);
        bench.chip->setReg(1, reg1);
        bench.chip->setReg(13, reg13);
        bench.chip->setErrorAddress(failingAddress);
        bench.chip->clearRequests();

        bench.applet->resume();

        QCOMPARE(words(*bench.chip, true), writes);
        QCOMPARE(words(*bench.chip, false).size(), failingAddress < 0 ? 7 : 3);
        int errors = 0;
        for (const auto &line : log.lines)
            errors += line.first == -1;
        if (refusal.isEmpty())
            QCOMPARE(errors, 0);
        else
            QCOMPARE(log.count(refusal, -1), 1);
        QVERIFY(bench.applet->deviceConfig().valid);
        QCOMPARE(bench.applet->deviceConfig().release, release);
    }

    // A descriptor whose control-register copy the chip's 15 saved
    // addresses cannot fill word for word is refused before any write.
    void copyRefusesADescriptorItCannotHold_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("bytes");
        QTest::newRow("16 registers") << 16 << 4;
        QTest::newRow("2 bytes a register") << 15 << 2;
    }
    void copyRefusesADescriptorItCannotHold()
    {
        QFETCH(int, count);
        QFETCH(int, bytes);
        Board board = boardOfRelease(2);
        board.row.descriptor.count = count;
        board.row.descriptor.bytes = bytes;
        board.row.fill(*board.bench->eeprom);
        Bench &bench = *board.bench;
        QVERIFY(bench.start(QStringLiteral("SpiBuck568_0")));
        bench.applet->resume();
        QVERIFY(bench.applet->deviceConfig().valid);
        const int copy = board.row.descriptor.copyAddress;
        const QByteArray before = bench.eeprom->memory(copy, 2 * SimEeprom25xx::ComplementDistance);
        AppletLogRecorder log(bench.applet);
        QVariant none;
        QCOMPARE(bench.applet->run(QStringLiteral("WriteEE"), none), QVariant(false));
        QCOMPARE(bench.eeprom->memory(copy, 2 * SimEeprom25xx::ComplementDistance), before);
        int errors = 0;
        for (const auto &line : log.lines)
            errors += line.first == -1;
        QCOMPARE(errors, 1);
    }

    // On the mock-up link a resume reads neither the board EEPROM nor the
    // chip; it only sets the two outputs up.
    void mockupResumeOnlySetsUpTheOutputs()
    {
        Board board = boardOfRelease(2);
        Bench &bench = *board.bench;
        QVERIFY(bench.start(QStringLiteral("SpiBuck568_0")));
        bench.link.sim->clearReceived();
        MockupLink mockup;
        QVERIFY(mockup.open(true));
        bench.applet->setLink(mockup.link());

        bench.applet->resume();

        bench.applet->setLink(bench.link.chipLink.get());
        mockup.close();
        QVERIFY(bench.link.sim->receivedLines().isEmpty());
        QVERIFY(bench.chip->requests().isEmpty());
        // Channel 1's output 1 first, then channel 2's output 0.
        QCOMPARE(mockup.sent(), QList<QByteArray>({ "set PWM1CONF", "set PWM1FREQ=8000", "set PWM1DUTY=0",
                                                    "set PWM1START", "set PWM1DUTY=0", "set PWM0CONF",
                                                    "set PWM0FREQ=8000", "set PWM0DUTY=0", "set PWM0START",
                                                    "set PWM0DUTY=0" }));
    }
};

QTEST_MAIN(TestL568Sync)
#include "tst_l568sync.moc"
