// The KXL40589 applet end to end: the real board link and SPI tools on a
// simulated board with the KXL40589 board image in its EEPROM at position 3
// and the chip one channel above it, reached through the pipe with a real
// local-socket client as a script reaches it.
#include "app/LocalServer.h"
#include "chips/l589/L589Tables.h"
#include "chips/l589/SpiL589.h"
#include "link/ChipLink.h"
#include "model/Variable.h"
#include "tests/chips/AppletPipeTarget.h"
#include "tests/chips/ChipBench.h"
#include "tests/chips/MapFieldAddress.h"
#include "tests/support/BoxDriving.h"
#include "tests/support/FormCheck.h"
#include "tests/support/MockupLink.h"
#include "tests/support/PipeRequest.h"
#include "tests/support/RecordingLinkHost.h"
#include "tests/support/LinkLogRecorder.h"
#include "tests/support/SimBoardFamilies.h"
#include "tests/support/SimL589Chip.h"
#include "ui_SpiL589.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QLoggingCategory>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

constexpr int Position = 3; // the board EEPROM's channel
constexpr int ChipChannel = Position + 1;
constexpr int CopyAddress = 64;
const QByteArray Applet0 = "SpiBuckBoost589_0.";

using Lines = QList<QByteArray>;

QString pipeName()
{
    return QStringLiteral("LumatrixL589%1").arg(QCoreApplication::applicationPid());
}

// One request over the pipe and its reply without the line end.
QByteArray request(const QByteArray &kind, const QByteArray &item, const QByteArray &value)
{
    const QByteArray line = kind + '\t' + Applet0 + item + (value.isEmpty() ? QByteArray() : '\t' + value);
    return pipeRequest(line + '\n', pipeName()).trimmed();
}

// The lines the board-output set-up of a resume at SPI channel 4 sends:
// pin DIO8, the three PWM outputs' waveforms, then both LEDCTRL outputs off.
Lines setUpLines()
{
    Lines lines = { "set DIO8CONF=00", "set DIO8DIR=1" };
    for (const char *pwm : { "PWM0", "PWM1", "PWM2" }) {
        const QByteArray name(pwm);
        lines << "set " + name + "CONF" << "set " + name + "FREQ=8000" << "set " + name + "DUTY=0"
              << "set " + name + "START";
    }
    return lines << "set PWM1DUTY=0" << "set PWM2DUTY=0";
}

// The applet with every finished map list it announces.
class ListRecordingL589 : public SpiL589
{
public:
    QList<QPair<QList<quint32>, bool>> lists;

protected:
    void mapListDone(const QList<quint32> &addresses, bool write) override { lists.append({ addresses, write }); }
};

} // namespace

class TestSpiL589 : public QObject
{
    Q_OBJECT

    using Bench = ChipBench<SpiL589, SimL589Chip>;
    QTemporaryDir work;
    QString previousDir;
    AppletPipeTarget target;
    std::unique_ptr<LocalServer> server;
    std::unique_ptr<Bench> bench;
    SpiBench *link = nullptr;
    SimL589Chip *chip = nullptr;
    SpiL589 *applet = nullptr;
    std::unique_ptr<AppletLogRecorder> log;

    // The frames the chip got since the last forget(), as hexadecimal words.
    QByteArrayList frames() const
    {
        QByteArrayList words;
        for (const QByteArray &frame : chip->frames())
            words << frame.toHex();
        return words;
    }
    void forget()
    {
        chip->clearFrames();
        chip->clearRequests();
        link->sim->clearReceived();
        log->lines.clear();
    }
    // What the board got apart from SPI exchanges.
    Lines outputLines() const
    {
        Lines lines;
        for (const QByteArray &line : link->sim->receivedLines()) {
            if (!line.contains("SPILEDCS"))
                lines << line;
        }
        return lines;
    }
    // Log lines at the level that hold the fragment.
    int logged(const QString &fragment, int level) const
    {
        int n = 0;
        for (const auto &line : log->lines)
            n += line.first == level && line.second.contains(fragment);
        return n;
    }
    uint field(const char *name) const { return applet->mapRegister().value(QStringLiteral("[%1]").arg(name)); }
    void resume()
    {
        applet->resume();
        QVERIFY(applet->isActive());
    }

private slots:
    void initTestCase()
    {
        SpiBench::quietLogs();
        QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.*.debug=false\nlumatrix.*.warning=false"));
        // The internal-EEPROM map is looked for in "eeprom/" of the working folder.
        QVERIFY(work.isValid());
        previousDir = QDir::currentPath();
        QVERIFY(QDir::setCurrent(work.path()));
        QVERIFY(QDir().mkdir(QStringLiteral("eeprom")));
        QVERIFY(QFile::copy(QStringLiteral(MAP_FIXTURE_DIR "/demo_KXL40589_v1.0_e2p.csv"),
                            QStringLiteral("eeprom/demo_KXL40589_v1.0_e2p.csv")));
        server = std::make_unique<LocalServer>(&target);
        QVERIFY(server->start(pipeName(), nullptr));
    }

    void cleanupTestCase()
    {
        server.reset();
        QDir::setCurrent(previousDir);
    }

    void init()
    {
        bench = std::make_unique<Bench>(Bench::Options { ChipChannel, Position, true });
        link = &bench->link;
        chip = bench->chip.get();
        const SimBoardFamily *board = SimBoardFamilies::find(QStringLiteral("KXL40589"));
        QVERIFY(board);
        QCOMPARE(board->chipChannel(Position), ChipChannel);
        board->fill(*bench->eeprom);
        QVERIFY(bench->start(QStringLiteral("SpiBuckBoost589_0")));
        applet = bench->applet;
        log = std::make_unique<AppletLogRecorder>(applet);
        forget();
    }

    void cleanup()
    {
        log.reset();
        bench.reset();
        link = nullptr;
        chip = nullptr;
        applet = nullptr;
    }

    // --- model ----------------------------------------------------------------

    // 248 fields; every address 21 bits from bit 21a on; the booster limits
    // start at 50; a two-bit field takes its own bits only.
    void mapLayout()
    {
        Register &map = applet->mapRegister();
        QCOMPARE(L589Tables::mapDescription().count(QStringLiteral("@field=")), 248);
        QCOMPARE(map.size(), 64 * 21);
        for (quint32 address = 0; address < 64; ++address) {
            const Register *view = map.selectByAttribute(QStringLiteral("ADD"), QString::number(address));
            QCOMPARE(view->size(), 21);
            QCOMPARE(map.indexOf(view->bitAt(0)), int(21 * address));
        }
        QCOMPARE(applet->mapValue(14), 50u);
        QCOMPARE(applet->mapValue(15), 50u);
        QVERIFY(applet->set(QStringLiteral("SPI_MAPL589[BUCK1_IRNG]"), 3));
        QCOMPARE(applet->mapValue(1), 0x300u);
        QCOMPARE(applet->mapValue(2), 0u);
        QVERIFY(frames().isEmpty());
        // Variables are real numbers, each in its range.
        QCOMPARE(request("get", "DUTY1L589", ""), QByteArray("f50"));
        QCOMPARE(request("set", "BSTDUTYL589", "i100"), QByteArray("err"));
    }

    // --- resume -----------------------------------------------------------------

    // An all-zero chip: the board EEPROM first, then the eleven reads, the
    // defaults written with the buck enables last, then the board outputs.
    void resumeOfASwitchedOffChip()
    {
        resume();
        const Lines lines = link->sim->receivedLines();
        qsizetype firstChip = -1, lastEeprom = -1;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (lines.at(i).contains("SPILEDCS" + QByteArray::number(Position) + "DATA"))
                lastEeprom = i;
            if (firstChip < 0 && lines.at(i).contains("SPILEDCS" + QByteArray::number(ChipChannel) + "DATA"))
                firstChip = i;
        }
        QVERIFY(lastEeprom >= 0 && lastEeprom < firstChip);
        QCOMPARE(frames().join(' '),
                 QByteArray("02000000 04000009 0600000e 0a00000f 0c000006 0e000001 1a000002 1c00000b 1e00000c "
                            "22000009 24000000 8200164c 84000142 86003fcf 8a001643 8c00014d 8e003fc0 9c02415e "
                            "9e024159 a2080c12 a420190a 9a000035"));
        QCOMPARE(outputLines(), setUpLines());
        QCOMPARE(field("BST1_EN"), 0u);
        QCOMPARE(applet->variable(QStringLiteral("Var_BSTSRC_1L589"))->value(), 1.0);
        QCOMPARE(log->count(QStringLiteral("KXL40589 default config"), 0), 1);
        // The set-up leaves the output items as they were.
        QCOMPARE(applet->variable(QStringLiteral("BSTSYNCL589"))->value(), 1.0);
        // What the resume showed reaches the window built after it.
        QVERIFY(!applet->windowBuilt());
        applet->ensureWindow();
        QCOMPARE(applet->findChild<QLabel *>(QStringLiteral("lbCLK1"))->styleSheet(),
                 QStringLiteral("image: url(:/board/images/img_signal_low.png)"));
        // The descriptor's panel.
        QStringList info;
        for (const char *label : { "lbRelease", "lbBoard", "lbPhase", "lbDevice", "lbManufactured", "lbUpdate" })
            info << applet->findChild<QLabel *>(QLatin1String(label))->text();
        QCOMPARE(info, QStringList({ "Release: v1.0", "Board: boost-buck", "Phase: two", "Device: KXL40589",
                                     "Manufactured date: 3/12/24", "Last update: 15/1/25" }));
    }

    // The parameter block's parts reach the page's component edits: the
    // booster's sense resistors and coils and the buck coils; a block whose
    // check copy does not match leaves the edits as they were.
    void boardPartsOnThePage_data()
    {
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("valid block") << true << QStringList { "10", "11", "4", "6", "22", "33" };
        QTest::newRow("bad check copy") << false << QStringList { "10", "10", "10", "10", "100", "100" };
    }

    void boardPartsOnThePage()
    {
        QFETCH(bool, valid);
        QFETCH(QStringList, shown);
        constexpr int ParamAddress = 192;
        if (!valid)
            bench->eeprom->load(ParamAddress + 480 + 3, QByteArray(1, char(0x00)));
        resume();
        QCOMPARE(applet->boardPartsValid(), valid);
        applet->ensureWindow();
        QStringList texts;
        for (const char *edit : { "leR1", "leR2", "leBSTL1", "leBSTL2", "leBCKL1", "leBCKL2" })
            texts << applet->findChild<QLineEdit *>(QLatin1String(edit))->text();
        QCOMPARE(texts, shown);
    }

    // Channels and phases already on: the reads, then the enables only;
    // a read that fails writes nothing at all.
    void resumeWritesOnlyWhatIsOff_data()
    {
        QTest::addColumn<uint>("booster"); // BST1_EN and BST2_EN at address 18
        QTest::addColumn<int>("errorAddress");
        QTest::addColumn<QByteArray>("writes");
        QTest::addColumn<double>("boosterSource"); // Var_BSTSRC_1L589 afterwards
        QTest::newRow("all on") << 3u << -1 << QByteArray("9a000035") << 0.0;
        QTest::newRow("booster phase 1 off") << 2u << -1 << QByteArray("9c02415e 9a000035") << 0.0;
        QTest::newRow("SPIERR at 2") << 0u << 2 << QByteArray() << 0.0;
    }
    void resumeWritesOnlyWhatIsOff()
    {
        QFETCH(uint, booster);
        QFETCH(int, errorAddress);
        QFETCH(QByteArray, writes);
        QFETCH(double, boosterSource);
        chip->setReg(13, 3);
        chip->setReg(18, booster);
        chip->setErrorAddress(errorAddress);
        resume();
        QCOMPARE(applet->variable(QStringLiteral("Var_BSTSRC_1L589"))->value(), boosterSource);
        QByteArrayList written;
        for (const QByteArray &frame : frames()) {
            if (frame.at(0) >= '8')
                written << frame;
        }
        QCOMPARE(written.join(' '), writes);
        QCOMPARE(logged(QStringLiteral("default configuration not written"), -1), errorAddress < 0 ? 0 : 1);
        QCOMPARE(outputLines(), setUpLines());
    }

    // On the mock-up link a resume reads nothing and writes nothing to the
    // chip; only the board outputs are set up.
    void mockupResumeSetsUpOutputsOnly()
    {
        MockupLink mockup;
        QVERIFY(mockup.open(true));
        applet->setLink(mockup.link());
        applet->resume();
        applet->setLink(link->chipLink.get());
        QVERIFY(link->sim->receivedLines().isEmpty());
        QCOMPARE(log->count(QStringLiteral("KXL40589 default config"), 0), 0);
        QCOMPARE(mockup.sent(), setUpLines());
        mockup.close();
    }

    // --- map commands -------------------------------------------------------

    // A set changes the model only; a Write sends the address's one frame.
    void pipeSetThenWrite()
    {
        QCOMPARE(request("set", "SPI_MAPL589[BUCK1_IRNG]", "i0"), QByteArray("ok"));
        QCOMPARE(request("set", "SPI_MAPL589[BUCK1_IAVG]", "i50"), QByteArray("ok"));
        QVERIFY(frames().isEmpty());
        QCOMPARE(request("run", "Write", "s1"), QByteArray("i1"));
        QCOMPARE(frames(), QByteArrayList({ "8200032b" }));
        QCOMPARE(chip->reg(1), 50u);
    }

    // A whole-number field refuses a value with a fraction as its edit
    // refuses "1.5": the model keeps its code, so the address's next write
    // sends that code; a real without a fraction is that number.
    void pipeRefusesAFractionForAWholeNumber_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("taken");
        for (const char *field : { "BUCK1_TOFF", "BST1_VLIM_THR", "BST_VSETPOINT" }) {
            QTest::addRow("%s f1.5", field) << field << QByteArray("f1.5") << false;
            QTest::addRow("%s f-0.5", field) << field << QByteArray("f-0.5") << false;
            QTest::addRow("%s f2", field) << field << QByteArray("f2") << true;
            QTest::addRow("%s f2.0", field) << field << QByteArray("f2.0") << true;
            QTest::addRow("%s i2", field) << field << QByteArray("i2") << true;
        }
    }

    void pipeRefusesAFractionForAWholeNumber()
    {
        QFETCH(QString, field);
        QFETCH(QByteArray, value);
        QFETCH(bool, taken);
        const QByteArray item = "SPI_MAPL589[" + field.toLatin1() + ']';
        const int address = mapAddressOf(*applet, field);
        QVERIFY(address >= 0);
        QVERIFY(applet->set(QString::fromLatin1(item), 7));

        QCOMPARE(request("set", item, value), taken ? QByteArray("ok") : QByteArray("err"));
        const uint code = taken ? 2 : 7;
        QCOMPARE(request("get", item, ""), 'i' + QByteArray::number(code));
        QCOMPARE(request("run", "Write", 's' + QByteArray::number(address)), QByteArray("i1"));
        // The chip got the model's word, whose field holds the code.
        QCOMPARE(chip->reg(address), applet->mapValue(address));
    }

    // A frame with SPIERR fails its own list there and then, and nothing
    // later; a wrong reply check keeps the data and is reported once.
    void frameVerdicts()
    {
        chip->setReg(1, 0x11);
        chip->setReg(2, 0x22);
        chip->setErrorAddress(2);
        QCOMPARE(request("run", "Read", "s1;2;3"), QByteArray("i0"));
        QCOMPARE(frames(), QByteArrayList({ "02000000", "04000009" }));
        QCOMPARE(applet->mapValue(1), 0x11u);
        QCOMPARE(applet->mapValue(2), 0u);
        forget();
        QCOMPARE(request("run", "Write", "s1"), QByteArray("i1"));
        QCOMPARE(frames().size(), 1);
        QCOMPARE(request("run", "Read", "s1"), QByteArray("i1"));

        chip->setErrorAddress(-1);
        chip->setReg(5, 0x12345);
        chip->setCorruptEcrc(true);
        forget();
        QCOMPARE(request("run", "Read", "s5"), QByteArray("i1"));
        QCOMPARE(applet->mapValue(5), 0x12345u);
        int warnings = 0;
        for (const auto &line : log->lines)
            warnings += line.first == -1;
        QCOMPARE(warnings, 1);

        // "Clear" zeroes both replies.
        QCOMPARE(request("run", "Clear", ""), QByteArray("i1"));
        QCOMPARE(applet->readReplyRegister().toUInt(), 0u);
        QCOMPARE(applet->writeReplyRegister().toUInt(), 0u);
    }

    // The reply-check register is an item of its own: reads and writes
    // leave it as it was, all zero until it is set by name.
    void framesLeaveTheReplyCheckRegister()
    {
        chip->setReg(5, 0x12345);
        QCOMPARE(request("run", "Read", "s5"), QByteArray("i1"));
        QCOMPARE(request("run", "Write", "s5"), QByteArray("i1"));
        QCOMPARE(frames().size(), 2);
        Register &check = applet->crcExtRegister();
        const auto fields = [&check] {
            return QList<uint> { check.value(QStringLiteral("[WRITE_DATA]")), check.value(QStringLiteral("[CMD_0]")),
                                 check.value(QStringLiteral("[READ_DATA]")) };
        };
        QCOMPARE(fields(), QList<uint>({ 0, 0, 0 }));
        QCOMPARE(request("set", "SPI_CRC_EXT_TL589[READ_DATA]", "i291"), QByteArray("ok"));
        QCOMPARE(request("run", "Read", "s5"), QByteArray("i1"));
        QCOMPARE(fields(), QList<uint>({ 0, 0, 291 }));
    }

    void badListSendsNothing_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::newRow("no address 70") << QByteArray("s70");
        QTest::newRow("leading zero") << QByteArray("s01");
        QTest::newRow("empty part") << QByteArray("s1;;2");
    }
    void badListSendsNothing()
    {
        QFETCH(QByteArray, list);
        QCOMPARE(request("run", "Write", list), QByteArray("i0"));
        QCOMPARE(request("run", "Read", list), QByteArray("i0"));
        QVERIFY(frames().isEmpty());
        QCOMPARE(logged(QStringLiteral("is no SPI map address"), -1), 2);
    }

    // A good list is announced once it is done; a failed or refused one is not.
    void finishedListsAreAnnounced()
    {
        Bench own(Bench::Options { ChipChannel, Position, false }, std::make_shared<SimL589Chip>());
        ListRecordingL589 *recorder = nullptr;
        QVERIFY(own.start(QStringLiteral("SpiBuckBoost589_1"), [&recorder](ChipLink *) {
            recorder = new ListRecordingL589;
            return recorder;
        }));
        QVariant list(QStringLiteral("17;18"));
        QCOMPARE(recorder->run(QStringLiteral("Write"), list), QVariant(true));
        list = QStringLiteral("1");
        QCOMPARE(recorder->run(QStringLiteral("Read"), list), QVariant(true));
        list = QStringLiteral("64");
        QCOMPARE(recorder->run(QStringLiteral("Read"), list), QVariant(false));
        own.chip->setErrorAddress(2);
        list = QStringLiteral("2");
        QCOMPARE(recorder->run(QStringLiteral("Read"), list), QVariant(false));
        QCOMPARE(recorder->lists.size(), 2);
        QCOMPARE(recorder->lists.at(0), qMakePair(QList<quint32>({ 17, 18 }), true));
        QCOMPARE(recorder->lists.at(1), qMakePair(QList<quint32>({ 1 }), false));
    }

    // --- board outputs --------------------------------------------------------

    void outputItemsAndCommands_data()
    {
        QTest::addColumn<QByteArrayList>("requests"); // "kind item value", the last one judged
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<Lines>("lines");
        QTest::newRow("PWM1 on") << QByteArrayList({ "set DUTY1L589 f37", "set FREQL589 f2000", "set PWM1L589 i1" })
                                 << QByteArray("ok") << Lines({ "set PWM1FREQ=2000", "set PWM1DUTY=37" });
        QTest::newRow("LEDCTRL2 high") << QByteArrayList({ "set LEDCTRL2L589 i1" }) << QByteArray("ok")
                                       << Lines({ "set DIO13=1", "set DIO26=1" });
        QTest::newRow("booster clock off") << QByteArrayList({ "set BSTSYNCL589 i0" }) << QByteArray("ok")
                                           << Lines({ "set PWM0DUTY=0" });
        QTest::newRow("setFREQ2") << QByteArrayList({ "set FREQ2L589 i2500", "run setFREQ2 s" }) << QByteArray("i1")
                                  << Lines({ "set PWM2FREQ=2500" });
        QTest::newRow("setFREQ") << QByteArrayList({ "set FREQL589 i300", "run setFREQ s" }) << QByteArray("i1")
                                 << Lines({ "set PWM1FREQ=300" });
        QTest::newRow("setDUTY1 at 0") << QByteArrayList({ "set DUTY1L589 i0", "run setDUTY1 s" }) << QByteArray("i1")
                                       << Lines({ "set PWM1DUTY=0" });
        QTest::newRow("setBSTFREQ") << QByteArrayList({ "set BSTFREQL589 i700000", "run setBSTFREQ s" })
                                    << QByteArray("i1") << Lines({ "set PWM0FREQ=700000" });
        QTest::newRow("setBSTDUTY") << QByteArrayList({ "set BSTDUTYL589 i30", "run setBSTDUTY s" })
                                    << QByteArray("i1") << Lines({ "set PWM0DUTY=30" });
    }
    void outputItemsAndCommands()
    {
        QFETCH(QByteArrayList, requests);
        QFETCH(QByteArray, reply);
        QFETCH(Lines, lines);
        resume();
        forget();
        QByteArray last;
        for (const QByteArray &line : requests) {
            const QByteArrayList parts = line.split(' ');
            link->sim->clearReceived();
            last = request(parts.at(0), parts.at(1), parts.at(2));
            QVERIFY2(!last.startsWith("err"), line.constData());
        }
        QCOMPARE(last, reply);
        QCOMPARE(outputLines(), lines);
        QVERIFY(frames().isEmpty());
    }

    // The booster clock's controls follow its item; the LEDCTRL lines' own
    // frequency controls stay off, their duty controls follow the PWM.
    void pwmWidgetsFollowTheirItems()
    {
        resume();
        const auto enabled = [this](const char *name) {
            return applet->findChild<QWidget *>(QLatin1String(name))->isEnabled();
        };
        const char *booster[] = { "leBSTFREQL589", "pbBSTSYNCFREQ", "leBSTDUTYL589", "pbBSTSYNCDUTY" };
        // Set before the window exists, shown once it is built.
        QCOMPARE(request("set", "BSTSYNCL589", "i0"), QByteArray("ok"));
        applet->ensureWindow();
        for (const char *name : booster)
            QVERIFY2(!enabled(name), name);
        QCOMPARE(request("set", "BSTSYNCL589", "i1"), QByteArray("ok"));
        for (const char *name : booster)
            QVERIFY2(enabled(name), name);
        QCOMPARE(request("set", "PWM1L589", "i1"), QByteArray("ok"));
        QVERIFY(enabled("leDUTY1L589") && enabled("pbDUTY1L589"));
        QVERIFY(!enabled("leFREQ1L589") && !enabled("pbFREQ1L589"));
        QVERIFY(enabled("leFREQL589"));
        // Turning the pin on ends the PWM.
        QCOMPARE(request("set", "LEDCTRL1L589", "i1"), QByteArray("ok"));
        QCOMPARE(applet->variable(QStringLiteral("PWM1L589"))->value(), 0.0);
        QCOMPARE(applet->variable(QStringLiteral("LEDCTRL1L589"))->value(), 1.0);
    }

    // Without a channel the output commands send nothing and answer false.
    void unboundOutputCommandsFail()
    {
        applet->setFieldText(QStringLiteral("leSPIChannel"), QStringLiteral("260"));
        QCOMPARE(request("run", "setFREQ2", "s"), QByteArray("i0"));
        QCOMPARE(request("run", "Read", "s1"), QByteArray("i0"));
        QVERIFY(link->sim->receivedLines().isEmpty());
    }

    // Figures a script reads come from the model: a read answers the same
    // before the window was ever built as after.
    void figuresWithoutTheWindow()
    {
        chip->setReg(1, 100 | (1u << 8)); // BUCK1_IAVG 100, BUCK1_IRNG 1
        chip->setReg(35, 200);            // VLED1 200
        const auto readFigures = [] {
            if (request("run", "Read", "s1;35") != "i1")
                return QByteArrayList();
            return QByteArrayList { request("get", "IAVERAGE1L589", ""), request("get", "VLED1L589", "") };
        };
        const QByteArrayList before = readFigures();
        QVERIFY(!applet->windowBuilt());
        QCOMPARE(before.size(), 2);
        QVERIFY(before.at(0) != "f0" && before.at(1) != "f0");
        chip->setReg(1, 0);
        chip->setReg(35, 0);
        QCOMPARE(request("run", "Read", "s1;35"), QByteArray("i1"));
        applet->ensureWindow();
        chip->setReg(1, 100 | (1u << 8));
        chip->setReg(35, 200);
        QCOMPARE(readFigures(), before);
    }

    // --- board-EEPROM copy ------------------------------------------------------

    // "Save to External EEPROM" asks once (No the default, Escape No); only
    // Yes writes the copy. Through the pipe no box opens and the request is
    // logged as taken as confirmed.
    void copySaveAsksFromItsButton()
    {
        resume();
        applet->ensureWindow();
        forget();
        const QByteArray before = bench->eeprom->memory(0, SimEeprom25xx::Size);
        const auto save = [this] { applet->ui->pbWrite2EEPROM->click(); };
        for (const Qt::Key key : { Qt::Key_Return, Qt::Key_Escape }) {
            const KeyAnswer answer(key);
            fromEventLoop(save);
            QCOMPARE(answer.boxes.size(), 1);
            QVERIFY2(answer.boxes.first().text.startsWith(QLatin1String("Write the register copy to the board EEPROM on channel ")),
                     qPrintable(answer.boxes.first().text));
            QCOMPARE(answer.boxes.first().defaultButton, QMessageBox::No);
            QCOMPARE(answer.boxes.first().escapeButton, QMessageBox::No);
            QCOMPARE(bench->eeprom->memory(0, SimEeprom25xx::Size), before);
        }
        QCOMPARE(logged(QStringLiteral("not done, answered No"), 0), 2);
        {
            const ButtonAnswer yes(QMessageBox::Yes);
            fromEventLoop(save);
            QCOMPARE(yes.boxes.size(), 1);
        }
        const QByteArray saved = bench->eeprom->memory(0, SimEeprom25xx::Size);
        QVERIFY(saved != before);
        QCOMPARE(logged(QStringLiteral("taken as confirmed"), 0), 0);

        bench->eeprom->load(0, before);
        {
            const WindowRecorder windows;
            QCOMPARE(request("run", "WriteEE", "s"), QByteArray("i1"));
            QVERIFY(windows.shown.isEmpty());
        }
        QCOMPARE(bench->eeprom->memory(0, SimEeprom25xx::Size), saved);
        QCOMPARE(logged(QStringLiteral("requested by automation, taken as confirmed"), 0), 1);
    }

    void copyInTheBoardEeprom()
    {
        resume();
        forget();
        QCOMPARE(request("run", "WriteEE", "s"), QByteArray("i1"));
        QVERIFY(frames().isEmpty());
        QCOMPARE(bench->eeprom->memory(CopyAddress, 61).toHex(' '),
                 QByteArray("3c 64 01 00 00 14 00 00 00 fc 03 00 00 64 01 00 00 14 00 00 00 fc 03 00 00 03 00 00 00 "
                            "15 24 00 00 15 24 00 00 c1 80 00 00 90 01 02 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
                            "00 00 00"));
        QCOMPARE(bench->eeprom->memory(CopyAddress + 480, 1).toHex(), QByteArray("c3"));
        QCOMPARE(bench->eeprom->memory(CopyAddress + 481, 60),
                 SimEeprom25xx::complementOf(bench->eeprom->memory(CopyAddress + 1, 60)));

        // A good copy loads into the model only.
        QVERIFY(applet->set(QStringLiteral("SPI_MAPL589[BUCK1_IAVG]"), 7));
        QCOMPARE(request("run", "ReadEE", "s"), QByteArray("i1"));
        QCOMPARE(field("BUCK1_IAVG"), 100u);
        QVERIFY(frames().isEmpty());

        // One wrong check byte: nothing loads.
        QVERIFY(applet->set(QStringLiteral("SPI_MAPL589[BUCK1_IAVG]"), 7));
        bench->eeprom->load(CopyAddress + 481 + 4 * 7, QByteArray(1, char(0x00)));
        QCOMPARE(request("run", "ReadEE", "s"), QByteArray("i0"));
        QCOMPARE(field("BUCK1_IAVG"), 7u);
    }

    // --- internal EEPROM ------------------------------------------------------

    void internalEepromReadOfACell()
    {
        QVERIFY(!applet->internalEepromPage().registers().isEmpty());
        chip->setCell(0x0A, 0x12345);
        QCOMPARE(request("run", "IntEEPROM_Read", "s0A"), QByteArray("i1"));
        QCOMPARE(frames().join(' '), QByteArray("b8000085 3800000c 7e000004 b8000a92 3800000c 7c000003 b8000a0a"));
        // A cell outside the customer area is never written.
        forget();
        QCOMPARE(request("run", "IntEEPROM_Write", "s02"), QByteArray("i0"));
        QVERIFY(frames().isEmpty());
    }

    void internalEepromBusyForEver()
    {
        chip->setStuckBusy(true);
        QCOMPARE(request("run", "IntEEPROM_Read", "s0A"), QByteArray("i0"));
        const QByteArrayList sent = frames();
        QCOMPARE(sent.size(), 1 + 1 + 22);
        QCOMPARE(sent.count("7e000004"), 22);
        QCOMPARE(sent.last(), QByteArray("7e000004"));
        QCOMPARE(log->count(QStringLiteral("EEPROM busy timeout - Too many retries"), -1), 1);
        QCOMPARE(request("get", "SPI_MAPL589[EEPROM_CTRL]", ""), QByteArray("i0"));
    }

    // --- commands and form ----------------------------------------------------

    void outputCommandHelp()
    {
        QVariant none;
        applet->run(QString(), none);
        const QMap<QString, QString> help = applet->functionHelpTexts();
        QCOMPARE(help.value(QStringLiteral("setFREQ")), QStringLiteral("Set frequency for LEDCTRLs"));
        QCOMPARE(help.value(QStringLiteral("setDUTY2")), QStringLiteral("Set duty for LEDCTRL2"));
        QCOMPARE(help.value(QStringLiteral("setBSTDUTY")), QStringLiteral("Set duty for BOOSTER"));
        // The booster's frequency command is listed with the duty's text.
        QCOMPARE(help.value(QStringLiteral("setBSTFREQ")), QStringLiteral("Set duty for BOOSTER"));
        QCOMPARE(help.value(QStringLiteral("MemoryRead")), QStringLiteral(" Read SPI map"));
        QVERIFY(applet->repeatedCommands().isEmpty());
    }

    void formFrame()
    {
        applet->ensureWindow();
        QCOMPARE(applet->ui->tabWindow->count(), 6);
        QCOMPARE(applet->ui->tabWindow->currentIndex(), 0);
        QCOMPARE(applet->ui->tabWindow->tabText(5), QStringLiteral("Int. EEPROM"));
        for (const char *edit : { "leFREQ1L589", "leFREQ2L589", "leDUTY1L589", "leDUTY2L589" })
            QVERIFY2(!applet->findChild<QWidget *>(QLatin1String(edit))->isEnabled(), edit);
        QCOMPARE(applet->ui->leBSTFREQL589->maxLength(), 7);
        QVERIFY(!applet->ui->leSPIChannel->isEnabled());
    }
};

QTEST_MAIN(TestSpiL589)
#include "tst_spil589.moc"
