// The KXL40568 applet in the running program: start-up as main() runs it, a
// simulated board with a KXL40568 board (release 2) whose EEPROM the board
// page's scan reads at position 5 and whose chip answers on channel 4, and a
// real QLocalSocket client on the pipe. What the chip and the board get is
// read off the board's lines, frame by frame.
#include <QtTest>

#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>

#include "app/MainApp.h"
#include "chips/l568/SpiL568.h"
#include "tests/support/EepromCellMap.h"
#include "tests/support/ProgramBench.h"
#include "tests/support/SimBoardFamilies.h"
#include "tests/support/SimMapChip.h"
#include "tests/support/Watchdog.h"
#include "tests/tools/SpiBench.h"
#include "ui_SpiL568.h"

using namespace std::chrono_literals;

namespace {

constexpr int Position = 5;
const QByteArray AppletName = "SpiBuck568_0";
const QByteArray ChipLine = "set SPILEDCS4DATA=04";
const QByteArray EepromLine = "set SPILEDCS5DATA=";

QByteArray run(const QByteArray &command, const QByteArray &argument = {})
{
    QByteArray request = "run\t" + AppletName + '.' + command;
    if (!argument.isNull())
        request += "\ts" + argument;
    return pipeRequest(request + '\n');
}

QByteArray set(const QByteArray &item, const QByteArray &value)
{
    return pipeRequest("set\t" + AppletName + '.' + item + '\t' + value + '\n');
}

QByteArray get(const QByteArray &item)
{
    return pipeRequest("get\t" + AppletName + '.' + item + '\n');
}

// A decoded request frame.
struct Frame
{
    bool write;
    int address;
    quint32 data;
};

// The internal-EEPROM map of the tests: a factory cell, a customer cell in
// the window and a customer cell beyond its 32 cells.
InternalEepromMap cellMap()
{
    return eepromCellMap(20, { { 2, 19, 0, "trim", "Factory" },
                               { 0x0A, 19, 0, "buck1_iavg", "Customer RW" },
                               { 0x20, 19, 0, "beyond", "Customer RW" } });
}

} // namespace

class TestSpiL568 : public QObject
{
    Q_OBJECT

    ProgramBench bench;
    SimulatedBoard &board = bench.board;
    std::shared_ptr<SimMapChip> chip;
    std::shared_ptr<SimEeprom25xx> eeprom;
    SpiL568 *applet = nullptr;
    std::unique_ptr<AppletLogRecorder> log;
    QList<QByteArray> startLines;

    // The chip's frames among the lines, as sent ("02000000").
    static QList<QByteArray> words(const QList<QByteArray> &lines)
    {
        QList<QByteArray> found;
        for (const QByteArray &line : lines) {
            if (line.startsWith(ChipLine))
                found << line.mid(ChipLine.size());
        }
        return found;
    }
    QList<QByteArray> words() const { return words(board.receivedLines()); }
    QList<Frame> frames() const
    {
        QList<Frame> found;
        for (const QByteArray &word : words()) {
            const quint32 value = word.toUInt(nullptr, 16);
            found << Frame { bool(value >> 31), int((value >> 25) & 0x3F), (value >> 4) & 0x1FFFFF };
        }
        return found;
    }
    // The board-output lines (everything but SPI exchanges and their reads).
    QList<QByteArray> outputLines(const QList<QByteArray> &lines) const
    {
        QList<QByteArray> found;
        for (const QByteArray &line : lines) {
            if (line.startsWith("set PWM"))
                found << line;
        }
        return found;
    }
    // The EEPROM's write instructions (after the line's length byte).
    QList<QByteArray> eepromWrites() const
    {
        QList<QByteArray> found;
        for (const QByteArray &line : board.receivedLines()) {
            if (line.startsWith(EepromLine) && line.mid(EepromLine.size() + 2, 2) == "02")
                found << line.mid(EepromLine.size());
        }
        return found;
    }
    // The internal-EEPROM page over the tests' cell map (builds the window).
    void buildCellPage()
    {
        if (cellPageBuilt)
            return;
        applet->internalEepromPage().build(cellMap(), applet->ui->sc_regbox, applet->internalEepromToolbar());
        cellPageBuilt = true;
    }
    bool cellPageBuilt = false;

    int errorLines() const
    {
        int n = 0;
        for (const auto &line : log->lines)
            n += line.first == -1;
        return n;
    }

private slots:
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.*.debug=false\nlumatrix.*.warning=false"));
        const SimBoardFamily *family = SimBoardFamilies::find(QStringLiteral("kxl40568"));
        QVERIFY(family);
        QCOMPARE(family->chipChannel(Position), 4);
        // The board's own EEPROM and chip, so that the tests can reach both.
        eeprom = std::make_shared<SimEeprom25xx>();
        family->fill(*eeprom);
        bench.attachChip(Position, eeprom);
        chip = std::make_shared<SimMapChip>(SimMapChip::kxl40574());
        bench.attachChip(family->chipChannel(Position), chip);
        Watchdog watchdog(60s, "the program's start on a KXL40568 board");
        const QString failure = bench.start();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        startLines = board.receivedLines();
        applet = qobject_cast<SpiL568 *>(MainApp::findApplet(QString::fromLatin1(AppletName), MainApp::ByName));
        QVERIFY(applet);
        QVERIFY(applet->isActive());
        log = std::make_unique<AppletLogRecorder>(applet);
    }

    void cleanupTestCase()
    {
        log.reset();
        bench.stop();
    }

    void init()
    {
        chip->setStuckBusy(false);
        chip->setBusyPolls(0);
        chip->setErrorAddress(-1);
        chip->setCorruptEcrc(false);
        chip->clearRequests();
        board.clearReceived();
        log->lines.clear();
    }

    // A chip with every register 0: the seven reads, both channels get the
    // defaults and are enabled, then both outputs are set up and stopped,
    // channel 1's (board output 1) first.
    void resumeSetsUpTheSwitchedOffChip()
    {
        // The board page's scan first reads a descriptor on the chip's
        // channel too (EEPROM read instruction 03 at address 0).
        QCOMPARE(words(startLines),
                 QList<QByteArray>({ "03000000", "02000000", "04000009", "0600000e", "0a00000f", "0c000006", "0e000001", "1a000002",
                                     "82000283", "84000142", "86003fcf", "8a00028c", "8c00014d", "8e003fc0",
                                     "9a000035" }));
        QCOMPARE(outputLines(startLines),
                 QList<QByteArray>({ "set PWM1CONF", "set PWM1FREQ=8000", "set PWM1DUTY=0", "set PWM1START",
                                     "set PWM1DUTY=0", "set PWM0CONF", "set PWM0FREQ=8000", "set PWM0DUTY=0",
                                     "set PWM0START", "set PWM0DUTY=0" }));
    }

    // The copy of the 15 saved addresses as the resume left them, cut at the
    // EEPROM's 32-byte pages, and loaded back only when every byte checks.
    // Start-up and the pipe need no window: the LED voltage a read brings is
    // worked out from the model, and the window built afterwards shows what
    // the pipe saw.
    void readOutsBeforeTheWindowIsBuilt()
    {
        QVERIFY(!applet->windowBuilt());
        chip->setReg(35, 0x19100);
        QCOMPARE(run("Read", "35"), QByteArray("i1"));
        QCOMPARE(get("VLED1L568"), QByteArray("f35"));
        QCOMPARE(applet->fieldText(QStringLiteral("leVLED1_V")), QStringLiteral("35.0 V"));
        QVERIFY(!applet->windowBuilt());

        applet->showWindow();
        QVERIFY(applet->windowBuilt());
        QCOMPARE(get("VLED1L568"), QByteArray("f35"));
        QCOMPARE(applet->ui->leBCKL1->text(), QStringLiteral("47"));
        QCOMPARE(words().size(), 1);
    }

    void boardEepromCopyRoundTrip()
    {
        QCOMPARE(run("WriteEE"), QByteArray("i1"));
        const QList<QByteArray> writes = eepromWrites();
        QCOMPARE(writes.size(), 4);
        QVERIFY2(writes.at(0).startsWith("230200403c2800000014000000fc03"), writes.at(0).constData());
        QCOMPARE(writes.at(1), "20020060" + QByteArray(58, '0'));
        QVERIFY2(writes.at(2).startsWith("23020220c3"), writes.at(2).constData());
        QVERIFY2(writes.at(3).startsWith("20020240"), writes.at(3).constData());

        QCOMPARE(set("SPI_MAPL568[BUCK1_IAVG]", "i99"), QByteArray("ok\n"));
        QCOMPARE(run("ReadEE"), QByteArray("i1"));
        QCOMPARE(get("SPI_MAPL568[BUCK1_IAVG]"), QByteArray("i40"));

        QCOMPARE(set("SPI_MAPL568[BUCK1_IAVG]", "i99"), QByteArray("ok\n"));
        const int complement = 64 + SimEeprom25xx::ComplementDistance + 1;
        eeprom->load(complement, QByteArray(1, char(quint8(eeprom->memory(complement, 1).at(0)) ^ 0x01)));
        QCOMPARE(run("ReadEE"), QByteArray("i0"));
        QCOMPARE(get("SPI_MAPL568[BUCK1_IAVG]"), QByteArray("i99"));
        QVERIFY(words().isEmpty());
    }

    // The coils of the parameter block and the descriptor's labels.
    void boardPartsAndDescriptorAreShown()
    {
        QCOMPARE(applet->ui->leBCKL1->text(), QStringLiteral("47"));
        QCOMPARE(applet->ui->leBCKL2->text(), QStringLiteral("100"));
        QCOMPARE(applet->ui->lbRelease->text(), QStringLiteral("Release: v1.2"));
        QCOMPARE(applet->ui->lbDevice->text(), QStringLiteral("Device: KXL40568"));
    }

    // A pipe set changes the model only; Write sends the whole address.
    void mapFieldReachesTheChipOnlyWithWrite()
    {
        QCOMPARE(set("SPI_MAPL568[BUCK1_IAVG]", "i100"), QByteArray("ok\n"));
        QCOMPARE(words(), QList<QByteArray>());
        QCOMPARE(run("Write", "1"), QByteArray("i1"));
        QCOMPARE(words(), QList<QByteArray>({ "82000643" }));
    }

    void readStoresEveryAddress()
    {
        chip->setReg(35, 0x19100);
        QCOMPARE(run("Read", "35;42"), QByteArray("i1"));
        QCOMPARE(words(), QList<QByteArray>({ "4600000f", "54000005" }));
        QCOMPARE(get("SPI_MAPL568[VLED1]"), QByteArray("i256"));
        QCOMPARE(get("SPI_MAPL568[VIN1]"), QByteArray("i100"));
    }

    // A list with any item that is no map address is refused whole.
    void refusedAddressListSendsNothing_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::newRow("empty") << QByteArray("");
        QTest::newRow("leading zero") << QByteArray("035");
        QTest::newRow("beyond the map") << QByteArray("64");
        QTest::newRow("trailing blank") << QByteArray("1 ");
        QTest::newRow("empty item") << QByteArray("1;;2");
    }
    void refusedAddressListSendsNothing()
    {
        QFETCH(QByteArray, list);
        QCOMPARE(run("Read", list), QByteArray("i0"));
        QCOMPARE(words(), QList<QByteArray>());
        QCOMPARE(errorLines(), 1);
    }

    // A failed write does not fail the clean read after it; a reply whose
    // check does not match is kept and logged, not failed.
    void eachFrameIsJudgedByItsOwnReply()
    {
        chip->setErrorAddress(1);
        QCOMPARE(run("Write", "1"), QByteArray("i0"));
        chip->setErrorAddress(-1);
        QCOMPARE(run("Read", "2"), QByteArray("i1"));

        log->lines.clear();
        chip->setReg(26, 0x155);
        chip->setCorruptEcrc(true);
        QCOMPARE(run("Read", "26"), QByteArray("i1"));
        QCOMPARE(get("SPI_MAPL568[THERMAL_WARNING_THR]"), QByteArray("i341"));
        QCOMPARE(errorLines(), 1);
    }

    // Each step sends its lines once; turning one of a channel's pair on
    // clears the other.
    void ledctrlOutputs()
    {
        QCOMPARE(set("LEDCTRL1L568", "i1"), QByteArray("ok\n"));
        QCOMPARE(outputLines(board.receivedLines()), QList<QByteArray>({ "set PWM1DUTY=100" }));

        board.clearReceived();
        QCOMPARE(set("FREQ2L568", "i1500"), QByteArray("ok\n"));
        QCOMPARE(run("setFREQ2"), QByteArray("i1"));
        QCOMPARE(outputLines(board.receivedLines()), QList<QByteArray>({ "set PWM0FREQ=1500" }));

        board.clearReceived();
        QCOMPARE(set("FREQ1L568", "i0"), QByteArray("err\n"));
        QCOMPARE(set("FREQ1L568", "i2000"), QByteArray("ok\n"));
        QCOMPARE(set("DUTY1L568", "i25"), QByteArray("ok\n"));
        QCOMPARE(set("PWM1L568", "i1"), QByteArray("ok\n"));
        QCOMPARE(outputLines(board.receivedLines()),
                 QList<QByteArray>({ "set PWM1FREQ=2000", "set PWM1DUTY=25" }));
        QCOMPARE(get("LEDCTRL1L568"), QByteArray("f0"));
        QVERIFY(applet->ui->leFREQ1L568->isEnabled());

        board.clearReceived();
        QCOMPARE(set("LEDCTRL1L568", "i1"), QByteArray("ok\n"));
        QCOMPARE(get("PWM1L568"), QByteArray("f0"));
        QCOMPARE(outputLines(board.receivedLines()).last(), QByteArray("set PWM1DUTY=100"));
        QVERIFY(!applet->ui->leFREQ1L568->isEnabled());
    }

    void internalEepromReadOfACell()
    {
        buildCellPage();
        chip->setCell(0x0A, 0x12345);
        QCOMPARE(run("IntEEPROM_Read", "0A"), QByteArray("i1"));
        QCOMPARE(words(), QList<QByteArray>({ "b8000085", "3800000c", "7e000004", "b8000a92", "3800000c", "7c000003",
                                              "b8000a0a" }));
        QCOMPARE(get("SREGX00A"), QByteArray("i74565"));
    }

    void internalEepromBusyForEver()
    {
        buildCellPage();
        chip->setStuckBusy(true);
        QCOMPARE(run("IntEEPROM_Read", "0A"), QByteArray("i0"));
        int polls = 0;
        for (const Frame &frame : frames())
            polls += !frame.write && frame.address == 63;
        QCOMPARE(polls, 22);
        QCOMPARE(frames().last().address, 63);
        QCOMPARE(log->count(QStringLiteral("EEPROM busy timeout - Too many retries"), -1), 1);
    }

    // A customer cell the 5-bit cell field cannot name is refused before the
    // opening frame.
    void internalEepromCellBeyondTheWindow()
    {
        buildCellPage();
        QCOMPARE(run("IntEEPROM_Write", "20"), QByteArray("i0"));
        QCOMPARE(words(), QList<QByteArray>());
    }

    // Data word, pre-write code 14, program command, busy wait, read-back,
    // close.
    void internalEepromCustomerWrite()
    {
        buildCellPage();
        QCOMPARE(set("SREGX00A[]", "i291"), QByteArray("ok\n"));
        QCOMPARE(run("IntEEPROM_Write", "0a"), QByteArray("i1"));
        QCOMPARE(chip->cell(0x0A), 291u);
        QList<QPair<bool, int>> order;
        for (const Frame &frame : frames())
            order.append({ frame.write, frame.address });
        const QList<QPair<bool, int>> expected = { { true, 28 },  { false, 28 }, { false, 63 }, { true, 27 },
                                                   { false, 27 }, { true, 28 },  { false, 28 }, { true, 28 },
                                                   { false, 28 }, { false, 63 }, { true, 28 },  { false, 28 },
                                                   { false, 62 }, { true, 28 } };
        QCOMPARE(order, expected);
        QCOMPARE(frames().at(3).data, 291u);
        QCOMPARE(frames().at(5).data & 0xF, 14u);
        QCOMPARE(frames().at(7).data & 0x1FF, (0x0Au << 4) | 0xAu);
        QCOMPARE(frames().last().data & 0xF, 0u);
    }

    void helpPanelListsTheCommands()
    {
        QCOMPARE(applet->functions(),
                 QStringList({ "CalcCustomerCRC", "Clear", "IntEEPROM_Read", "IntEEPROM_Write", "LoadFromSPI",
                               "MemoryRead", "MemoryWrite", "Read", "ReadEE", "Send_SPI_Transfere", "Write",
                               "WriteEE", "setDUTY1", "setDUTY2", "setFREQ1", "setFREQ2" }));
        const auto &help = applet->functionHelpTexts();
        QCOMPARE(help.value("setFREQ2"), QStringLiteral("Set frequency for LEDCTRL2"));
        QCOMPARE(help.value("setDUTY1"), QStringLiteral("Set duty for LEDCTRL1"));
        QCOMPARE(help.value("IntEEPROM_Write"), QStringLiteral("Write to Internal IC's EEPROM"));
        QVERIFY(applet->repeatedCommands().isEmpty());
    }
};

QTEST_MAIN(TestSpiL568)
#include "tst_spil568.moc"
