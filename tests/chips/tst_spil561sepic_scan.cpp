// The SEPIC board's applet in the running program with "sepic_applet" on:
// the board page binds its instance to the board at position 2 (EEPROM
// channel 2, chip on channel 3) and resumes it; frames, writes and the
// internal EEPROM through the pipe, as a script drives them. The whole
// program on the simulated board, a real QLocalSocket client on the pipe.
#include <QApplication>
#include <QCheckBox>
#include <QtTest>

#include "chips/l561/SpiL561sepic.h"
#include "model/Register.h"
#include "tests/chips/L561SepicProgram.h"
#include "tests/support/Watchdog.h"
#include "tests/tools/SpiBench.h"

using namespace std::chrono_literals;

namespace {

const QByteArray Name = L561SepicProgram::Name.toLatin1();

// The four reads of a resume, then the default writes of both phases and of
// the booster's clock, set-point and soft start.
const QStringList ResumeReads = { "1c00000b", "1e00000c", "22000009", "24000000" };
const QStringList ResumeWrites = { "9c02415e", "9e024159", "a2080c12", "a420190a" };

QByteArray run(const QByteArray &command, const QByteArray &argument = "s")
{
    return pipeRequest("run\t" + Name + "." + command + "\t" + argument + "\n");
}

} // namespace

class TestSpiL561sepicScan : public QObject
{
    Q_OBJECT

    ProgramBench bench;
    std::shared_ptr<SimMapChip> chip;
    // The board lines and chip frames that the program's start sent.
    QList<QByteArray> startLines;
    QStringList startFrames;

    SpiL561sepic *applet() const
    {
        return qobject_cast<SpiL561sepic *>(MainApp::findApplet(L561SepicProgram::Name, MainApp::ByName));
    }
    QStringList frames() const
    {
        QStringList hex;
        for (const QByteArray &frame : chip->frames())
            hex << QString::fromLatin1(frame.toHex());
        return hex;
    }
    void clearTraffic()
    {
        chip->clearFrames();
        chip->clearRequests();
        bench.board.clearReceived();
    }

private slots:
    void initTestCase()
    {
        chip = L561SepicProgram::place(bench, true);
        QVERIFY(chip);
        BoardInstances::startQuiet(bench);
        // Every test below drives the SEPIC class's instance.
        QVERIFY(applet());
        startLines = bench.board.receivedLines();
        startFrames = frames();
    }

    void cleanupTestCase() { bench.stop(); }

    void init() { clearTraffic(); }

    // The board page names, titles and binds the instance; only its class
    // is the switch's.
    void boardPageMakesTheSepicApplet()
    {
        BoardInstances::checkChannels(L561SepicProgram::Name, L561SepicProgram::ChipChannel,
                                      L561SepicProgram::Position);
        QVERIFY(applet());
        QVERIFY(applet()->windowTitle().endsWith(QLatin1String("0. SpiBoost (KXL40561 SEPIC)")));
        // The instance no board was found for is refused and sends nothing.
        QVERIFY(pipeRequest("run\tSpiBoost561_SEPIC_1.Read\ts55\n").startsWith("err"));
        QVERIFY(pipeRequest("run\tSpiBoost561_SEPIC_1.IntEEPROM_Read\ts0A\n").startsWith("err"));
        QVERIFY(chip->frames().isEmpty());
        QCOMPARE(bench.board.receivedLines(), QList<QByteArray>());
    }

    // The resume at start: after the descriptor and parameter reads, the
    // four reads, the defaults of a switched-off booster, then the board
    // outputs of the chip's position.
    void resumeAtStart()
    {
        // The scan's descriptor read of position 3 reaches the chip first,
        // which sits on that position's EEPROM channel.
        QCOMPARE(startFrames.mid(startFrames.indexOf(ResumeReads.first())), ResumeReads + ResumeWrites);
        int lastFrame = -1;
        for (int i = 0; i < startLines.size(); ++i) {
            if (startLines.at(i).startsWith("get SPILEDCS3DATA"))
                lastFrame = i;
        }
        // The sync pin, the booster's clock on timer channel 0 and the two
        // outputs that are only set up and stopped.
        const QList<QByteArray> outputs = {
            "set DIO8CONF=00",         "set DIO8DIR=1",
            "set TCWAVECH0OUT2CONF",   "set TCWAVECH0FREQ=300000", "set TCWAVECH0OUT2DUTY=50", "set TCWAVECH0START",
            "set TCSWAVEOUT8CONF",     "set TCSWAVEFREQ=1000",     "set TCSWAVEOUT8DUTY=50",   "set TCSWAVEOUT8STOP",
            "set TCSWAVEOUT9CONF",     "set TCSWAVEFREQ=1000",     "set TCSWAVEOUT9DUTY=50",   "set TCSWAVEOUT9STOP",
            "set TCSWAVEOUT8STOP",     "set TCSWAVEOUT9STOP",
        };
        QList<QByteArray> after = startLines.mid(lastFrame + 1);
        for (QByteArray &line : after)
            line = line.trimmed();
        QCOMPARE(after, outputs);
    }

    // A resume whose read of address 18 fails writes no frame at all.
    void noWriteAfterAFailedRead()
    {
        chip->setErrorAddress(18);
        applet()->resume();
        chip->setErrorAddress(-1);
        QCOMPARE(frames(), ResumeReads);
    }

    // A read of the booster voltage, answered cleanly, with a reply CRC off
    // (one line at level -1, not failed) and with SPIERR (failed, the model
    // unchanged).
    void readByReply_data()
    {
        QTest::addColumn<bool>("corrupt");
        QTest::addColumn<quint32>("flags");
        QTest::addColumn<quint32>("reply");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QByteArray>("vbst");
        QTest::addColumn<int>("crcWarnings");
        // The monitor is the chip's report: known only from a reply that checks.
        QTest::newRow("clean") << false << 0u << 0x0000123eu << QByteArray("i1") << QByteArray("i291") << 0;
        QTest::newRow("reply CRC off") << true << 0u << 0x0000123fu << QByteArray("i1") << QByteArray("err\n") << 1;
        QTest::newRow("SPIERR") << false << 0x40u << 0x80001234u << QByteArray("i0") << QByteArray("err\n") << 0;
    }
    void readByReply()
    {
        QFETCH(bool, corrupt);
        QFETCH(quint32, flags);
        QFETCH(quint32, reply);
        QFETCH(QByteArray, answer);
        QFETCH(QByteArray, vbst);
        QFETCH(int, crcWarnings);
        Watchdog watchdog(60s, "reads through the pipe");
        QCOMPARE(pipeRequest("set\t" + Name + ".SPI_MAPL561[VBST]\ti5\n"), QByteArray("err\n"));
        chip->setReg(55, 0x123);
        chip->setCorruptEcrc(corrupt);
        chip->setReplyFlags(flags);
        AppletLogRecorder log(applet());
        const QByteArray result = run("Read", "s55");
        chip->setCorruptEcrc(false);
        chip->setReplyFlags(0);
        QCOMPARE(result, answer);
        QCOMPARE(frames(), QStringList({ "6e000009" }));
        QCOMPARE(applet()->readReplyRegister().toUInt(), reply);
        QCOMPARE(pipeRequest("get\t" + Name + ".SPI_MAPL561[VBST]\n"), vbst);
        QCOMPARE(log.count(QStringLiteral("CRC failed, Read data invalid!"), -1), crcWarnings);
    }

    // With the CRC warning box ticked, a pipe read with the reply CRC off
    // still opens no box: the warning is a log line and the read succeeds.
    void crcWarningOfAPipeReadOpensNoBox()
    {
        Watchdog watchdog(60s, "a pipe read with the CRC box ticked");
        applet()->ensureWindow();
        auto *warn = applet()->findChild<QCheckBox *>(QStringLiteral("cbCRC"));
        QVERIFY(warn);
        warn->setChecked(true);
        chip->setCorruptEcrc(true);
        AppletLogRecorder log(applet());
        const QByteArray result = run("Read", "s55");
        chip->setCorruptEcrc(false);
        warn->setChecked(false);
        QCOMPARE(result, QByteArray("i1"));
        QCOMPARE(log.count(QStringLiteral("CRC failed, Read data invalid!"), -1), 1);
        QVERIFY(!QApplication::activeModalWidget());
    }

    // A write answered with SPIERR fails; the next clean read does not.
    void cleanReadAfterAFailedWrite()
    {
        chip->setErrorAddress(14);
        QCOMPARE(run("Write", "s14"), QByteArray("i0"));
        chip->setErrorAddress(-1);
        QCOMPARE(run("Read", "s55"), QByteArray("i1"));
    }

    // A set changes the model only; Write sends the address, a list with a
    // text that is no map address sends nothing.
    void setThenWrite()
    {
        QCOMPARE(pipeRequest("set\t" + Name + ".SPI_MAPL561[BST1_VLIM_THR]\ti30\n"), QByteArray("ok\n"));
        QVERIFY(frames().isEmpty());
        QCOMPARE(run("Write", "s14"), QByteArray("i1"));
        QCOMPARE(frames(), QStringList({ "9c0241e0" }));
        clearTraffic();
        QCOMPARE(run("Write", "s14; 15"), QByteArray("i0"));
        QVERIFY(frames().isEmpty());
    }

    // A customer cell of the SEPIC board's map is read through the chip's
    // cell window; cell 0x10 is beyond its 4-bit address field.
    void internalEeprom()
    {
        chip->setCell(10, 0x12345);
        QCOMPARE(run("IntEEPROM_Read", "s0A"), QByteArray("i1"));
        QCOMPARE(frames(), QStringList({ "b8000085", "3800000c", "7e000004", "b8000a92", "3800000c", "7c000003",
                                         "b8000a0a" }));
        QCOMPARE(pipeRequest("get\t" + Name + ".SREGX00A[]\n"), QByteArray("i74565"));
        clearTraffic();
        QCOMPARE(run("IntEEPROM_Read", "s10"), QByteArray("i0"));
        QCOMPARE(run("IntEEPROM_Write", "s10"), QByteArray("i0"));
        QVERIFY(frames().isEmpty());
    }
};

QTEST_MAIN(TestSpiL561sepicScan)
#include "tst_spil561sepic_scan.moc"
