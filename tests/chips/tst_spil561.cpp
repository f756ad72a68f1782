// The KXL40561 booster applet end to end: the real board link and SPI tools
// on a simulated board whose EEPROM (a KXL40561 board image) answers on
// channel 4 and whose KXL40561 sits on channel 5, so the position's outputs
// are PWM0 to PWM2. Requests come as pipe lines, as a script sends them.
#include "app/LocalServer.h"
#include "applet/AppletRegistry.h"
#include "chips/common/FigureText.h"
#include "chips/l561/L561Losses.h"
#include "chips/l561/L561Tables.h"
#include "chips/l561/SpiL561.h"
#include "controls/MySwitch.h"
#include "controls/RegisterBox.h"
#include "model/Register.h"
#include "model/Variable.h"
#include "tests/chips/AppletPipeTarget.h"
#include "tests/chips/ChipBench.h"
#include "tests/support/EepromCellMap.h"
#include "tests/support/FormCheck.h"
#include "tests/support/LinkLogRecorder.h"
#include "tests/support/MockupLink.h"
#include "tests/support/SimBoardFamilies.h"
#include "tests/support/SimMapChip.h"
#include "tests/support/BoxDriving.h"
#include "tests/support/Watchdog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDial>
#include <QPushButton>
#include <QSpinBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace {

constexpr int EepromChannel = 4;
constexpr int ChipChannel = 5;
constexpr int CopyAddress = 64;
const QString Name = QStringLiteral("SpiBoost561_0");

// The four reads of a resume, then the writes of both phases' defaults
// and of the booster's clock, set-point and soft start.
const QStringList ResumeReads = { "1c00000b", "1e00000c", "22000009", "24000000" };
const QStringList ResumeWrites = { "9c02415e", "9e024159", "a2080c12", "a420190a" };

// A small internal-EEPROM map: a factory cell, two customer cells (one the
// customer CRC) and a row at 0x10, which the 4-bit cell field cannot reach.
InternalEepromMap cellMap()
{
    return eepromCellMap(20, { { 2, 19, 0, "trim", "Factory" },
                               { 10, 19, 0, "bst_limits", "Customer RW" },
                               { 11, 19, 0, "crc_eeprom_cust", "Customer RW" },
                               { 16, 19, 0, "beyond", "Customer RW" } });
}

} // namespace

class TestSpiL561 : public QObject
{
    Q_OBJECT

    using Bench = ChipBench<SpiL561, SimMapChip>;
    std::unique_ptr<Bench> bench;
    std::shared_ptr<SimMapChip> chip;
    SpiL561 *applet = nullptr;
    std::unique_ptr<AppletLogRecorder> log;
    std::unique_ptr<AppletPipeTarget> target;
    std::unique_ptr<LocalServer> server;

    QByteArray pipe(const QByteArray &request) { return server->handleRequest(request); }
    QByteArray set(const QByteArray &item, const QByteArray &value)
    {
        return pipe("set\t" + Name.toLatin1() + "." + item + "\t" + value);
    }
    QByteArray runCommand(const QByteArray &command, const QByteArray &argument = "s")
    {
        return pipe("run\t" + Name.toLatin1() + "." + command + "\t" + argument);
    }
    QStringList frames() const
    {
        QStringList hex;
        for (const QByteArray &frame : chip->frames())
            hex << QString::fromLatin1(frame.toHex());
        return hex;
    }
    // The board EEPROM's page writes as the board line carries them: byte
    // count, then the write instruction, address and data.
    QStringList eepromWrites() const
    {
        const QByteArray prefix = "set SPILEDCS" + QByteArray::number(EepromChannel) + "DATA=";
        QStringList hex;
        for (const QByteArray &line : bench->link.lines()) {
            if (line.startsWith(prefix) && line.mid(prefix.size() + 2, 2) == "02")
                hex << QString::fromLatin1(line.mid(prefix.size()));
        }
        return hex;
    }
    // The board-output lines (not the SPI exchanges).
    QList<QByteArray> setLines() const
    {
        QList<QByteArray> lines;
        for (const QByteArray &line : bench->link.setLines()) {
            if (!line.startsWith("set SPI"))
                lines << line;
        }
        return lines;
    }
    void clearTraffic()
    {
        chip->clearFrames();
        chip->clearRequests();
        bench->link.sim->clearReceived();
    }
    uint mapValueAt(quint32 address) const { return applet->mapValue(address); }
    uint field(const char *name) const { return applet->mapRegister().value(QLatin1Char('[') + name + ']'); }
    // A widget of the window, which its first use builds.
    template<typename T = QWidget>
    T *widget(const char *name) const
    {
        applet->ensureWindow();
        return applet->findChild<T *>(QLatin1String(name));
    }
    QString text(const char *edit) const { return widget<QLineEdit>(edit)->text(); }
    // The window shown and active, so that the keyboard focus moves.
    void showActive()
    {
        applet->ensureWindow();
        applet->show();
        applet->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(applet));
    }
    void buildCellPage()
    {
        applet->internalEepromPage().build(cellMap(), widget<CustomControls::RegisterBox>("sc_regbox"),
                                           widget("gb_inteprom"));
    }

private slots:
    void initTestCase()
    {
        SpiBench::quietLogs();
        QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.*.debug=false\nlumatrix.*.warning=false"));
    }

    void init()
    {
        const SimBoardFamily *row = SimBoardFamilies::find(QStringLiteral("KXL40561"));
        QVERIFY(row);
        QCOMPARE(row->chipChannel(EepromChannel), ChipChannel);
        chip = std::make_shared<SimMapChip>(SimMapChip::kxl40561());
        bench = std::make_unique<Bench>(Bench::Options { ChipChannel, EepromChannel, true }, chip);
        row->fill(*bench->eeprom);
        QVERIFY(bench->start(Name));
        applet = bench->applet;
        log = std::make_unique<AppletLogRecorder>(applet);
        target = std::make_unique<AppletPipeTarget>();
        server = std::make_unique<LocalServer>(target.get());
        clearTraffic();
    }

    void cleanup()
    {
        server.reset();
        target.reset();
        log.reset();
        bench.reset();
        chip.reset();
    }

    // --- model --------------------------------------------------------------

    // 135 fields over 64 addresses of 21 bits; the two limits start at 50;
    // the reserved pair of address 59 written low bit first is two bits wide.
    void mapLayout()
    {
        Register &map = applet->mapRegister();
        QCOMPARE(map.size(), 64 * 21);
        QCOMPARE(map.fieldNames().size(), 135);
        for (int address = 0; address < 64; ++address)
            QCOMPARE(map.selectByAttribute("ADD", QString::number(address))->size(), 21);
        QCOMPARE(field("BST1_VLIM_THR"), 50u);
        QCOMPARE(field("BST2_VLIM_THR"), 50u);
        map.selectByAttribute("ADD", "59")->setUInt(0x3u << 19);
        QCOMPARE(field("NA592"), 3u);
        QCOMPARE(field("VCC"), 0u);
        QCOMPARE(applet->crcExtRegister().size(), 36);
    }

    // --- frames -------------------------------------------------------------

    // The worked frames: requests and the ECRC of the replies to them.
    void workedFrames()
    {
        chip->setReg(18, 0x40);
        QCOMPARE(runCommand("Read", "s18"), QByteArray("i1"));
        QCOMPARE(runCommand("Read", "s0"), QByteArray("i1"));
        QCOMPARE(runCommand("Read", "s55"), QByteArray("i1"));
        QCOMPARE(frames(), QStringList({ "24000000", "00000007", "6e000009" }));
        QCOMPARE(applet->mapRegister().selectByAttribute("ADD", "18")->toUInt(), 0x40u);
        clearTraffic();
        QCOMPARE(runCommand("Read", "s18"), QByteArray("i1"));
        QCOMPARE(applet->readReplyRegister().toUInt(), 0x00000403u);
        QCOMPARE(runCommand("Write", "s18"), QByteArray("i1"));
        QCOMPARE(frames().last(), QStringLiteral("a4000405"));
        QCOMPARE(applet->writeReplyRegister().toUInt(), 0x2400040Cu);
        QCOMPARE(log->count(QStringLiteral("CRC failed, Read data invalid!"), -1), 0);
    }

    // The raw frame goes under the chip's own command name; a list with a
    // part that is no address sends nothing.
    void rawFrameAndRefusedList()
    {
        Register &in = applet->requestRegister();
        in.setValue(QStringLiteral("[CMD]"), 1);
        in.setValue(QStringLiteral("[WRITE_ADDR]"), 18);
        in.setValue(QStringLiteral("[WRITE_DATA]"), 0x40);
        QCOMPARE(runCommand("Send_SPI_Transfer"), QByteArray("i1"));
        QCOMPARE(frames(), QStringList({ "a4000405" }));
        QCOMPARE(runCommand("Send_SPI_Transfere"), QByteArray("i0"));
        clearTraffic();
        QCOMPARE(runCommand("Read", "s14;;15"), QByteArray("i0"));
        QVERIFY(frames().isEmpty());
    }

    // A refused frame's notice says which way it went: the map's reads and
    // writes, and the raw frame by its CMD.
    void failedFrameNotices_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<bool>("write");
        QTest::newRow("map read") << QByteArray("Read") << false;
        QTest::newRow("map write") << QByteArray("Write") << true;
        QTest::newRow("raw read") << QByteArray("Send_SPI_Transfer") << false;
        QTest::newRow("raw write") << QByteArray("Send_SPI_Transfer") << true;
    }
    void failedFrameNotices()
    {
        QFETCH(QByteArray, command);
        QFETCH(bool, write);
        Register &in = applet->requestRegister();
        in.setValue(QStringLiteral("[CMD]"), write ? 1 : 0);
        in.setValue(QStringLiteral("[WRITE_ADDR]"), 18);
        chip->setErrorAddress(18);
        const uint sent = applet->mapValue(18);
        QCOMPARE(runCommand(command, "s18"), QByteArray("i0"));
        // The map's refused write reads the chip's word, which the chip
        // refuses as well: not known.
        const bool mapWrite = write && command == "Write";
        QCOMPARE(frames().size(), mapWrite ? 2 : 1);
        const QString text = QStringLiteral("SPI write failed! (register 0x12)")
                             + (mapWrite ? QStringLiteral("; the chip refused 0x%1; the chip's value is not known: read it")
                                               .arg(QString::number(sent, 16))
                                         : QString());
        QCOMPARE(log->count(text, -1), write ? 1 : 0);
        QCOMPARE(log->count(QStringLiteral("SPI read failed!"), -1), write ? 0 : 1);
    }

    // --- resume -------------------------------------------------------------

    // A chip with every register 0: four reads, the defaults of both phases
    // and the booster, then pin 8 and the three outputs; the clock source
    // follows the written field.
    void resumeOfASwitchedOffBooster()
    {
        applet->resume();
        QCOMPARE(frames(), ResumeReads + ResumeWrites);
        QList<QByteArray> expected = { "set DIO8CONF=00", "set DIO8DIR=1" };
        for (const QByteArray n : { "0", "1", "2" })
            expected << "set PWM" + n + "CONF" << "set PWM" + n + "FREQ=8000" << "set PWM" + n + "DUTY=0"
                     << "set PWM" + n + "START";
        expected << "set PWM1DUTY=0" << "set PWM2DUTY=0";
        QCOMPARE(setLines(), expected);
        QCOMPARE(pipe("get\t" + Name.toLatin1() + ".BSTSRCL561"), QByteArray("f1"));
        QCOMPARE(pipe("get\t" + Name.toLatin1() + ".Var_BSTSRC_1L561"), QByteArray("f1"));
        QCOMPARE(log->count(QStringLiteral("KXL40561 default config"), 0), 1);
        QCOMPARE(log->count(QStringLiteral("Setup PWM"), 0), 1);
    }

    // A phase that runs keeps what it has; with either running the booster's
    // clock is left alone.
    void resumeWithPhasesOn_data()
    {
        QTest::addColumn<quint32>("enables");
        QTest::addColumn<QStringList>("writes");
        QTest::newRow("phase 1 on") << 1u << QStringList({ "9e024159" });
        QTest::newRow("phase 2 on") << 2u << QStringList({ "9c02415e" });
        QTest::newRow("both on") << 3u << QStringList();
    }
    void resumeWithPhasesOn()
    {
        QFETCH(quint32, enables);
        QFETCH(QStringList, writes);
        chip->setReg(18, enables);
        applet->resume();
        QCOMPARE(frames().mid(0, 4).size(), 4);
        QCOMPARE(frames().mid(4), writes);
        QCOMPARE(field("BST_SRC"), 0u);
        QCOMPARE(applet->variable(QStringLiteral("Var_BSTSRC_1L561"))->value(), 0.0);
    }

    // A read that fails writes nothing at all and says so at level -1.
    void failedReadWritesNothing()
    {
        chip->setErrorAddress(17);
        applet->resume();
        QCOMPARE(frames(), ResumeReads.mid(0, 3));
        QCOMPARE(log->count(QStringLiteral("SpiBoost561_0: default configuration not written, the chip could not be "
                                           "read"),
                            -1),
                 1);
        QCOMPARE(applet->variable(QStringLiteral("Var_BSTSRC_1L561"))->value(), 0.0);
    }

    // On the mock-up port a resume reads nothing and only sets the outputs up.
    void mockupResumeSetsUpOutputsOnly()
    {
        MockupLink mockup;
        QVERIFY(mockup.open(true));
        applet->setLink(mockup.link());
        applet->resume();
        applet->setLink(bench->link.chipLink.get());
        QVERIFY(bench->link.sim->receivedLines().isEmpty());
        const QList<QByteArray> sent = mockup.sent();
        QCOMPARE(sent.size(), 2 + 3 * 4 + 2);
        QCOMPARE(sent.first().trimmed(), QByteArray("set DIO8CONF=00"));
        QVERIFY(!applet->deviceConfig().valid);
        QCOMPARE(log->count(QStringLiteral("KXL40561 default config"), 0), 0);
        mockup.close();
    }

    // A set of a map field changes the model only; Write sends its address.
    void setThenWrite()
    {
        applet->resume();
        clearTraffic();
        QCOMPARE(set("SPI_MAPL561[BST1_EN]", "i1"), QByteArray("ok\n"));
        QVERIFY(frames().isEmpty());
        QVERIFY(setLines().isEmpty());
        QCOMPARE(runCommand("Write", "s18"), QByteArray("i1"));
        QCOMPARE(frames(), QStringList({ "a4201919" }));
    }

    // A Read sends its reads alone, whichever control has the keyboard
    // focus: the clock source the pipe set stays in the model until a Write.
    void readSendsTheSameWhateverHasTheFocus()
    {
        auto *enable = widget<QCheckBox>("cb_BSTSRC_1");
        applet->show();
        applet->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(applet));
        QCOMPARE(set("Var_BSTSRC_1L561", "i1"), QByteArray("ok\n"));
        QCOMPARE(set("Var_BSTSRC_2L561", "i1"), QByteArray("ok\n"));
        QCOMPARE(runCommand("Read", "s14"), QByteArray("i1"));
        QCOMPARE(frames(), QStringList({ "1c00000b" }));
        clearTraffic();
        const quint32 held = chip->reg(17);
        for (const char *focused : { "cb_BSTSRC_1", "switch_BSTSRC" }) {
            widget(focused)->setFocus();
            QVERIFY(widget(focused)->hasFocus());
            QCOMPARE(runCommand("Read", "s14"), QByteArray("i1"));
            QCOMPARE(frames(), QStringList({ "1c00000b" }));
            clearTraffic();
        }
        QCOMPARE(applet->variable(QStringLiteral("BSTSRCL561"))->value(), 2.0);
        QCOMPARE(chip->reg(17), held);
        QVERIFY(enable->isChecked());
    }

    // The clock-on box, the source switch and the source variable follow
    // BST_SRC in the model, whatever sets it and whether or not the window
    // was ever built or the applet resumed: a source puts the box on and
    // the switch at source - 1, off clears the box and leaves the switch.
    // The window, once built, shows what they hold.
    void clockSourceFollowsTheFieldWithoutAWindow()
    {
        const auto variables = [this] {
            return QByteArrayList { pipe("get\t" + Name.toLatin1() + ".Var_BSTSRC_1L561"),
                                    pipe("get\t" + Name.toLatin1() + ".Var_BSTSRC_2L561"),
                                    pipe("get\t" + Name.toLatin1() + ".BSTSRCL561") };
        };
        QCOMPARE(set("SPI_MAPL561[BST_SRC]", "i3"), QByteArray("ok\n"));
        QCOMPARE(variables(), QByteArrayList({ "f1", "f2", "f3" }));
        QCOMPARE(set("SPI_MAPL561[BST_SRC]", "i0"), QByteArray("ok\n"));
        QCOMPARE(variables(), QByteArrayList({ "f0", "f2", "f0" }));
        QVERIFY(frames().isEmpty());

        // A resume that reads an external source (both phases on, so no
        // default set-up) leaves the box on and the switch at "external".
        chip->setReg(17, 2);
        chip->setReg(18, 3);
        applet->resume();
        QCOMPARE(field("BST_SRC"), 2u);
        QCOMPARE(variables(), QByteArrayList({ "f1", "f1", "f2" }));
        QVERIFY(!applet->windowBuilt());
        applet->ensureWindow();
        QVERIFY(widget<QCheckBox>("cb_BSTSRC_1")->isChecked());
        QCOMPARE(widget<CustomControls::MySwitch>("switch_BSTSRC")->currentState(), 1);
        QVERIFY(widget("frameBSTSRC")->isEnabled());
        QCOMPARE(set("SPI_MAPL561[BST_SRC]", "i0"), QByteArray("ok\n"));
        QVERIFY(!widget<QCheckBox>("cb_BSTSRC_1")->isChecked());
        QVERIFY(!widget("frameBSTSRC")->isEnabled());
        QCOMPARE(widget<CustomControls::MySwitch>("switch_BSTSRC")->currentState(), 1);
    }

    // --- booster sync -------------------------------------------------------

    void boosterSync()
    {
        applet->resume();
        clearTraffic();
        QCOMPARE(set("BSTSYNCL561", "i0"), QByteArray("ok\n"));
        QCOMPARE(setLines(), QList<QByteArray>({ "set PWM0DUTY=0" }));
        QVERIFY(!widget("pbBSTSYNCFREQ")->isEnabled());
        clearTraffic();
        QCOMPARE(set("BSTSYNCL561", "i1"), QByteArray("ok\n"));
        QCOMPARE(setLines(), QList<QByteArray>({ "set PWM0FREQ=600000", "set PWM0DUTY=50" }));
        QVERIFY(widget("pbBSTSYNCFREQ")->isEnabled());
        clearTraffic();
        QCOMPARE(set("BSTDUTYL561", "i0"), QByteArray("err\n"));
        QCOMPARE(applet->variable(QStringLiteral("BSTDUTYL561"))->value(), 50.0);
        QVERIFY(setLines().isEmpty());
        QCOMPARE(runCommand("setBSTFREQ"), QByteArray("i1"));
        QCOMPARE(setLines(), QList<QByteArray>({ "set PWM0FREQ=600000" }));
        clearTraffic();
        QCOMPARE(set("BSTDUTYL561", "i30"), QByteArray("ok\n"));
        QCOMPARE(runCommand("setBSTDUTY"), QByteArray("i1"));
        QCOMPARE(setLines(), QList<QByteArray>({ "set PWM0DUTY=30" }));
    }

    // --- board parts --------------------------------------------------------

    // The booster board's block in its own layout fills the sense
    // resistors and coils; a block that does not check leaves them.
    void boardParts()
    {
        QVERIFY(applet->sync(0, QStringLiteral("DevParam")));
        QCOMPARE(text("leR1"), QStringLiteral("50"));
        QCOMPARE(text("leR2"), QStringLiteral("300"));
        QCOMPARE(text("leBSTL1"), QStringLiteral("22"));
        QCOMPARE(text("leBSTL2"), QStringLiteral("1000"));
        QCOMPARE(widget<QLabel>("lbDevice")->text(), QStringLiteral("Device: KXL40561"));

        for (const char *edit : { "leR1", "leR2", "leBSTL1", "leBSTL2" })
            widget<QLineEdit>(edit)->setText(QStringLiteral("7"));
        bench->eeprom->load(192 + 1 + 8, QByteArray(1, char(51))); // rsense1 without its complement
        QVERIFY(applet->sync(0, QStringLiteral("DevParam")));
        QVERIFY(!applet->boardPartsValid());
        for (const char *edit : { "leR1", "leR2", "leBSTL1", "leBSTL2" })
            QCOMPARE(text(edit), QStringLiteral("7"));
    }

    // A SEPIC board keeps the generic boost layout.
    void sepicBoardParts()
    {
        SimBoardFamilies::find(QStringLiteral("kxl40561sepic"))->fill(*bench->eeprom);
        QVERIFY(applet->sync(0, QStringLiteral("DevParam")));
        QCOMPARE(text("leR1"), QStringLiteral("50"));
        QCOMPARE(text("leR2"), QStringLiteral("300"));
        QCOMPARE(text("leBSTL1"), QStringLiteral("22"));
        QCOMPARE(text("leBSTL2"), QStringLiteral("33"));
    }

    // --- internal EEPROM ----------------------------------------------------

    void internalEepromRead()
    {
        buildCellPage();
        chip->setCell(10, 0x12345);
        QCOMPARE(runCommand("IntEEPROM_Read", "s0A"), QByteArray("i1"));
        QCOMPARE(frames(), QStringList({ "b8000085", "3800000c", "7e000004", "b8000a92", "3800000c", "7c000003",
                                         "b8000a0a" }));
        QCOMPARE(applet->internalEepromPage().registers().at(1)->toUInt(), 0x12345u);
        clearTraffic();
        QCOMPARE(runCommand("IntEEPROM_Read", "s10"), QByteArray("i0"));
        QCOMPARE(runCommand("IntEEPROM_Read", "s0C"), QByteArray("i0"));
        QVERIFY(frames().isEmpty());
    }

    // A customer cell is programmed with the pre-write code 14 and read back.
    void internalEepromWrite()
    {
        buildCellPage();
        applet->internalEepromPage().registers().at(1)->setUInt(0x54321);
        QCOMPARE(runCommand("IntEEPROM_Write", "s0a"), QByteArray("i1"));
        QCOMPARE(chip->cell(10), 0x54321u);
        QStringList controls;
        for (const SimFrameChip::Frame &frame : chip->requests()) {
            if (frame.write && frame.address == 28)
                controls << QString::number(frame.data & 0xFF, 16);
        }
        QCOMPARE(controls, QStringList({ "8", "e", "aa", "a9", "a0" }));
        clearTraffic();
        QCOMPARE(runCommand("IntEEPROM_Write", "s02"), QByteArray("i0"));
        QVERIFY(frames().isEmpty());
    }

    // --- board-EEPROM copy --------------------------------------------------

    void copyAfterResume()
    {
        applet->resume();
        clearTraffic();
        QCOMPARE(runCommand("WriteEE"), QByteArray("i1"));
        QCOMPARE(eepromWrites(),
                 QStringList({ "200200401c1524000015240000c180000090010200000000000000000000000000",
                               "20020220e3eadbffffeadbffff3e7fffff6ffefdffffffffffffffffffffffffff" }));
        QCOMPARE(set("SPI_MAPL561[BST_VSETPOINT]", "i7"), QByteArray("ok\n"));
        clearTraffic();
        QCOMPARE(runCommand("ReadEE"), QByteArray("i1"));
        QCOMPARE(field("BST_VSETPOINT"), 50u);
        QVERIFY(frames().isEmpty());
    }

    // A copy the seven saved addresses cannot fill, or of other than four
    // bytes an entry, is refused before the EEPROM is touched.
    void copyDescriptorMustFit_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("bytes");
        QTest::newRow("8 registers") << 8 << 4;
        QTest::newRow("3 bytes") << 7 << 3;
        QTest::newRow("5 bytes") << 7 << 5;
    }
    void copyDescriptorMustFit()
    {
        QFETCH(int, count);
        QFETCH(int, bytes);
        BoardImage::Descriptor descriptor = SimBoardFamilies::find(QStringLiteral("KXL40561"))->descriptor;
        descriptor.count = count;
        descriptor.bytes = bytes;
        BoardImage::place(*bench->eeprom, descriptor);
        QVERIFY(applet->sync(0, QStringLiteral("DevParam")));
        const QByteArray before = bench->eeprom->memory(0, 1024);
        const int lines = int(log->lines.size());
        QCOMPARE(runCommand("WriteEE"), QByteArray("i0"));
        QCOMPARE(runCommand("ReadEE"), QByteArray("i0"));
        QCOMPARE(bench->eeprom->memory(0, 1024), before);
        QVERIFY(log->lines.size() > lines);
        QCOMPARE(log->lines.last().first, -1);
        Q_UNUSED(CopyAddress);
    }

    // --- the window -----------------------------------------------------------

    // Resume, pipe requests, the board's parts and the clock source work
    // from the model while the window was never shown; once it is, it shows
    // what they left, as if it had been there all along.
    void worksBeforeItsWindowIsBuilt()
    {
        QVERIFY(!applet->windowBuilt());
        applet->resume();
        QCOMPARE(frames().mid(0, 4), ResumeReads);
        clearTraffic();
        QCOMPARE(set("BSTSYNCL561", "i1"), QByteArray("ok\n"));
        QCOMPARE(set("Var_BSTSRC_1L561", "i1"), QByteArray("ok\n"));
        QCOMPARE(runCommand("Read", "s14"), QByteArray("i1"));
        QCOMPARE(frames(), QStringList({ "1c00000b" }));
        QCOMPARE(runCommand("IntEEPROM_Read", "s10"), QByteArray("i0"));
        QVERIFY(!applet->windowBuilt());

        applet->showWindow();
        QVERIFY(applet->windowBuilt());
        QCOMPARE(text("leR1"), QStringLiteral("50"));
        QCOMPARE(text("leBSTL2"), QStringLiteral("1000"));
        QCOMPARE(text("leSPIChannel"), QString::number(ChipChannel));
        QCOMPARE(widget<QLabel>("lbDevice")->text(), QStringLiteral("Device: KXL40561"));
        QVERIFY(widget("pbBSTSYNCFREQ")->isEnabled());
        QVERIFY(widget<QCheckBox>("cbBSTSYNCL561")->isChecked());
    }

    // --- the form -------------------------------------------------------------

    // Every bound control names something of the applet but the six figures
    // the applet writes itself; every widget class in its number.
    void formBindsAndCounts()
    {
        applet->ensureWindow();
        const QStringList unresolved = FormCheck::unresolvedBindings(*applet);
        QCOMPARE(QSet<QString>(unresolved.begin(), unresolved.end()),
                 QSet<QString>({ "leR1: R1", "leR2: R2", "leBSTL1: BSTL1", "leBSTL2: BSTL2",
                                 "leTotalLossL561: TotalLossL561", "leEfficiencyL561: EfficiencyL561" }));
        QCOMPARE(FormCheck::unmatchedSlots(*applet), QStringList());
        QMap<QString, int> counts;
        for (const QObject *child : applet->findChildren<QObject *>()) {
            if (!child->objectName().isEmpty() && !child->objectName().startsWith(QLatin1String("qt_"))
                && child->isWidgetType())
                ++counts[QString::fromLatin1(child->metaObject()->className())];
        }
        QCOMPARE(counts.value("CustomControls::CheckBox"), 40);
        QCOMPARE(counts.value("CustomControls::PushButton"), 33);
        QCOMPARE(counts.value("CustomControls::LineEdit"), 23);
        QCOMPARE(counts.value("CustomControls::ComboBox"), 17);
        QCOMPARE(counts.value("CustomControls::SpinBox"), 3);
        QCOMPARE(counts.value("QGroupBox"), 27);
        QCOMPARE(counts.value("QLineEdit"), 23);
        QCOMPARE(widget<QTabWidget>("tabWindow")->currentIndex(), 0);
        QVERIFY(!widget("frameBSTSRC")->isEnabled());
        // The Application page's schematic is drawn at the page's size.
        QVERIFY(widget("Background")->styleSheet().contains(QLatin1String(":/board/images/boost_561.png")));
        QCOMPARE(QImage(QStringLiteral(":/board/images/boost_561.png")).size(), QSize(1261, 1121));
    }

    void choiceBoxes()
    {
        const auto items = [this](const char *name) {
            QStringList out;
            const auto *box = widget<QComboBox>(name);
            for (int i = 0; i < box->count(); ++i)
                out << box->itemText(i);
            return out;
        };
        for (const char *name : { "cmBSTSRCFREQ", "cmBST_SRC_FREQ" }) {
            const QStringList list = items(name);
            QCOMPARE(list.size(), 32);
            QCOMPARE(list.first(), QStringLiteral("0. 125.00 kHz"));
            QCOMPARE(list.at(1), QStringLiteral("1. 140.35 kHz"));
            QCOMPARE(list.last(), QStringLiteral("31. 4000.00 kHz"));
        }
        for (const char *name : { "cmBSTSOFTSTART", "cmBST_SOFTSTART" }) {
            const QStringList list = items(name);
            QCOMPARE(list.size(), 8);
            QCOMPARE(list.first(), QStringLiteral("0. Soft-start OFF"));
            QCOMPARE(list.last(), QStringLiteral("7. 60 us"));
        }
        QCOMPARE(items("cmVDRV_UV_THR").first(), QStringLiteral("0. 0.0 V"));
        QCOMPARE(items("cmBST_OTA_GAIN").first(), QStringLiteral("0. 0 uS"));
        QCOMPARE(items("cmFSO_WDG_CFG").at(1), QStringLiteral("1. 57.344 - 65.536 ms"));
        QCOMPARE(items("cmBST1_COMP_DIV").last(), QStringLiteral("7. 22.6"));
        QCOMPARE(items("cmBST_FBFAIL_MASK").first(), QStringLiteral("0. Never Mask"));
        // No box of the form is left without its list.
        const QList<QComboBox *> boxes = applet->findChildren<QComboBox *>();
        QCOMPARE(boxes.size(), 17);
        for (const QComboBox *box : boxes)
            QVERIFY2(box->count() > 0, qPrintable(box->objectName()));
    }

    // Monitor codes as the chip reports them, thresholds and the set-point
    // in physical units.
    void readouts()
    {
        applet->ensureWindow();
        const QList<std::tuple<int, quint32, const char *, const char *>> monitors = {
            { 55, 300, "leVBST_V", "41.0 V" }, { 55, 300, "leVBSTV", "41.0" },
            { 59, 320, "leVINT_V", "3.0 V" },  { 60, 249, "leVTEMP_degC", "0.0 deg.C" },
        };
        for (const auto &[address, code, edit, shown] : monitors) {
            chip->setReg(address, code);
            QVERIFY(applet->readMap({ quint32(address) }));
            QCOMPARE(text(edit), QLatin1String(shown));
        }
        chip->clearFrames();
        const QList<std::tuple<const char *, const char *, const char *, const char *>> cases = {
            { "BST1_VLIM_THR", "i50", "leBST1_VLIM_THR_V", "119.5 mV" },
            { "BST_VSETPOINT", "i127", "leBST_VSETPOINT_V", "62.0 V" },
            { "BST_VSETPOINT", "i0", "leBST_VSETPOINT_V", "9.7 V" },
        };
        for (const auto &[fieldName, value, edit, shown] : cases) {
            QCOMPARE(set(QByteArray("SPI_MAPL561[") + fieldName + "]", value), QByteArray("ok\n"));
            QCOMPARE(text(edit), QLatin1String(shown));
        }
        QVERIFY(frames().isEmpty());
    }

    // A value typed into a figure edit and left sets the code it stands for,
    // within the field's range, into the spin box, shows that code's figure
    // and sends nothing; a threshold's field takes the code, the set-point's
    // field waits for its box to be confirmed. Text that is no finite number
    // changes nothing and stays as typed.
    void typedCodes_data()
    {
        QTest::addColumn<QByteArray>("edit");
        QTest::addColumn<QByteArray>("spinBox");
        QTest::addColumn<QByteArray>("fieldName");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("shown"); // null: the typed text stays
        QTest::addColumn<uint>("fieldAfter");
        const auto row = [](const char *name) -> QTestData & { return QTest::newRow(name); };
        const QByteArray limit1 = "leBST1_VLIM_THR_V", box1 = "sbBST1_VLIM_THR", field1 = "BST1_VLIM_THR";
        const QByteArray point = "leBST_VSETPOINT_V", pointBox = "sbBST_VSETPOINT", pointField = "BST_VSETPOINT";
        // Every field starts at code 7.
        row("119.5 mV") << limit1 << box1 << field1 << "119.5" << 50 << "119.5 mV" << 50u;
        row("1.0 mV, phase 2") << QByteArray("leBST2_VLIM_THR_V") << QByteArray("sbBST2_VLIM_THR") << QByteArray("BST2_VLIM_THR") << "1.0" << 0 << "2.0 mV" << 0u;
        row("700 mV") << limit1 << box1 << field1 << "700" << 255 << "601.3 mV" << 255u;
        row("-10 mV") << limit1 << box1 << field1 << "-10" << 0 << "2.0 mV" << 0u;
        row("120 mV, with its unit") << limit1 << box1 << field1 << "120 mV" << 50 << "119.5 mV" << 50u;
        row("threshold no number") << limit1 << box1 << field1 << "x" << 7 << QString() << 7u;
        row("threshold nan") << limit1 << box1 << field1 << "nan mV" << 7 << QString() << 7u;
        row("30 V") << point << pointBox << pointField << "30" << 49 << "29.9 V" << 7u;
        row("99 V") << point << pointBox << pointField << "99" << 127 << "62.0 V" << 7u;
        row("30 V, with its unit") << point << pointBox << pointField << "30 V" << 49 << "29.9 V" << 7u;
        row("set-point no number") << point << pointBox << pointField << "" << 7 << QString() << 7u;
        row("set-point nan") << point << pointBox << pointField << "nan V" << 7 << QString() << 7u;
        row("set-point infinite") << point << pointBox << pointField << "inf" << 7 << QString() << 7u;
    }
    void typedCodes()
    {
        QFETCH(QByteArray, edit);
        QFETCH(QByteArray, spinBox);
        QFETCH(QByteArray, fieldName);
        QFETCH(QString, typed);
        QFETCH(int, code);
        QFETCH(QString, shown);
        QFETCH(uint, fieldAfter);
        QCOMPARE(set("SPI_MAPL561[" + fieldName + "]", "i7"), QByteArray("ok\n"));
        auto *line = widget<QLineEdit>(edit.constData());
        showActive();
        line->setFocus();
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Delete);
        QTest::keyClicks(line, typed);
        QTest::keyClick(line, Qt::Key_Return);
        widget("pbReadVBOOST")->setFocus();
        QCOMPARE(widget<QSpinBox>(spinBox.constData())->value(), code);
        QCOMPARE(line->text(), shown.isNull() ? typed : shown);
        QCOMPARE(field(fieldName.constData()), fieldAfter);
        QVERIFY(frames().isEmpty());
    }

    // The program's own figures, rounded and with their unit, convert into
    // nothing: Return and leaving the edit, over and over, keep every code.
    void ownFiguresKeepTheirCodes()
    {
        QCOMPARE(set("SPI_MAPL561[BST_VSETPOINT]", "i97"), QByteArray("ok\n"));
        QCOMPARE(set("SPI_MAPL561[BST1_VLIM_THR]", "i97"), QByteArray("ok\n"));
        showActive();
        for (const char *edit : { "leBST_VSETPOINT_V", "leBST1_VLIM_THR_V" }) {
            auto *line = widget<QLineEdit>(edit);
            const QString shown = line->text();
            for (int i = 0; i < 5; ++i) {
                line->setFocus();
                QTest::keyClick(line, Qt::Key_Return);
                widget("pbReadVBOOST")->setFocus();
            }
            QCOMPARE(line->text(), shown);
        }
        QCOMPARE(text("leBST_VSETPOINT_V"), QStringLiteral("49.6 V"));
        QCOMPARE(widget<QSpinBox>("sbBST_VSETPOINT")->value(), 97);
        QCOMPARE(field("BST_VSETPOINT"), 97u);
        QCOMPARE(widget<QSpinBox>("sbBST1_VLIM_THR")->value(), 97);
        QCOMPARE(field("BST1_VLIM_THR"), 97u);
        QVERIFY(frames().isEmpty());
    }

    // Turning the dial changes the model only; releasing it, or Return
    // while it has the focus, writes the set-point's address once.
    void setPointDial()
    {
        applet->ensureWindow();
        auto *dial = widget<QDial>("dialVBOOST");
        dial->setValue(50);
        QCOMPARE(field("BST_VSETPOINT"), 50u);
        QCOMPARE(text("leVBSTSET"), QStringLiteral("30.3"));
        QCOMPARE(text("leRSensLoss1L561"), QStringLiteral("-")); // no booster voltage read yet
        QVERIFY(frames().isEmpty());
        emit dial->sliderReleased();
        QCOMPARE(frames(), QStringList({ QString::number(SimFrameChip::request(true, 18, mapValueAt(18)), 16) }));
        clearTraffic();
        applet->show();
        applet->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(applet));
        widget<QPushButton>("pbReadVBOOST")->setFocus();
        QTest::keyClick(applet, Qt::Key_Return);
        QVERIFY(frames().isEmpty());
        dial->setFocus();
        QTest::keyClick(dial, Qt::Key_Return);
        QCOMPARE(frames().size(), 1);
    }

    // The Application page's booster controls write their address at once;
    // a refresh of the same controls writes nothing.
    void applicationWrites()
    {
        applet->ensureWindow();
        applet->show();
        applet->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(applet));
        widget<QAbstractButton>("cbBST1EN")->click();
        QCOMPARE(field("BST1_EN"), 1u);
        QCOMPARE(frames(), QStringList({ QString::number(SimFrameChip::request(true, 18, mapValueAt(18)), 16) }));
        clearTraffic();
        auto *soft = widget<QComboBox>("cmBSTSOFTSTART");
        QCOMPARE(set("SPI_MAPL561[BST_SOFTSTART]", "i3"), QByteArray("ok\n"));
        QCOMPARE(soft->currentIndex(), 3);
        QVERIFY(frames().isEmpty());
        soft->setFocus();
        soft->setCurrentIndex(5);
        QVERIFY(frames().isEmpty());
        emit soft->activated(5);
        QCOMPARE(field("BST_SOFTSTART"), 5u);
        QCOMPARE(frames().size(), 1);
        QCOMPARE(chip->reg(18), mapValueAt(18));
        clearTraffic();

        // The clock source: ticking the enable box with the switch at its
        // first state writes "internal" and enables the frequency box;
        // unticking writes "off" and disables the frame.
        auto *enable = widget<QAbstractButton>("cb_BSTSRC_1");
        enable->setFocus();
        enable->click();
        QCOMPARE(field("BST_SRC"), 1u);
        QCOMPARE(frames().size(), 1);
        QVERIFY(widget("frameBSTSRC")->isEnabled());
        QVERIFY(widget("cmBSTSRCFREQ")->isEnabled());
        clearTraffic();
        enable->click();
        QCOMPARE(field("BST_SRC"), 0u);
        QCOMPARE(frames().size(), 1);
        QVERIFY(!widget("frameBSTSRC")->isEnabled());
        clearTraffic();

        // The register page's source box moves the box and the switch only.
        auto *source = widget<QComboBox>("cmBST_SRC");
        const auto pick = [source](int index) {
            source->setFocus();
            source->setCurrentIndex(index);
            emit source->activated(index);
        };
        pick(3);
        QVERIFY(enable->isChecked());
        QCOMPARE(applet->variable(QStringLiteral("Var_BSTSRC_2L561"))->value(), 2.0);
        pick(0);
        QVERIFY(!enable->isChecked());
        QVERIFY(frames().isEmpty());
    }

    // A write the user started on the Application page that fails shows its
    // box there and then, naming the field and the register, besides the
    // level -1 line: the phase enables, the clock-on box and the set-point
    // dial's release.
    void failedApplicationWritesShowABox()
    {
        showActive();
        chip->setErrorAddress(18);
        QStringList boxes;
        const Ticker answer([&boxes] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                boxes << box->text();
                box->done(QMessageBox::Ok);
            }
        });
        const Watchdog watchdog(std::chrono::seconds(20), "the failed-write boxes");
        widget<QAbstractButton>("cbBST2EN")->click();
        QCOMPARE(boxes.size(), 1);
        emit widget<QDial>("dialVBOOST")->sliderReleased();
        QCOMPARE(boxes.size(), 2);
        chip->setErrorAddress(17);
        // The window active again after the boxes, so that the box takes the focus.
        showActive();
        auto *enable = widget<QAbstractButton>("cb_BSTSRC_1");
        enable->setFocus();
        QVERIFY(enable->hasFocus());
        enable->click();
        // Nothing was read before: the chip's words are not known, and the
        // refused read back leaves them so.
        const QString unknown = QStringLiteral("; the chip's value is not known: read it");
        const QStringList texts = { "SPI write failed! (BST2_EN, register 0x12)" + unknown,
                                    "SPI write failed! (BST_VSETPOINT, register 0x12)" + unknown,
                                    "SPI write failed! (BST_SRC, register 0x11)" + unknown };
        QCOMPARE(boxes, texts);
        for (const QString &text : texts)
            QCOMPARE(log->count(text, -1), 1);
    }

    // After the resume the source is on with the switch at "internal": each
    // step of the switch writes address 17 once with its source, and the
    // frequency box is only for the internal clock; unticking writes "off".
    void clockSourceSwitchFrames()
    {
        applet->resume();
        applet->ensureWindow();
        applet->show();
        applet->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(applet));
        auto *enable = widget<QAbstractButton>("cb_BSTSRC_1");
        auto *sourceSwitch = widget<CustomControls::MySwitch>("switch_BSTSRC");
        QVERIFY(enable->isChecked());
        QCOMPARE(sourceSwitch->currentState(), 0);
        clearTraffic();
        sourceSwitch->setFocus();
        const QList<std::pair<int, QString>> steps = { { 1, "a2080c27" }, { 2, "a2080c34" } };
        for (const auto &[state, frame] : steps) {
            QTest::keyClick(sourceSwitch, Qt::Key_Up);
            QCOMPARE(sourceSwitch->currentState(), state);
            QCOMPARE(frames(), QStringList { frame });
            QCOMPARE(field("BST_SRC"), uint(state + 1));
            QVERIFY(!widget("cmBSTSRCFREQ")->isEnabled());
            clearTraffic();
        }
        enable->setFocus();
        enable->click();
        QCOMPARE(frames(), QStringList { "a2080c01" });
        QCOMPARE(field("BST_SRC"), 0u);
        QVERIFY(!widget("frameBSTSRC")->isEnabled());
    }

    // "Read" of the booster voltage reads its address and works the losses
    // out from the voltage read.
    void readBoosterVoltage()
    {
        applet->ensureWindow();
        applet->setField(QStringLiteral("BST1_EN"), 1);
        applet->setField(QStringLiteral("BST2_EN"), 1);
        // 10.9 V is too low for the model: every figure is a dash.
        chip->setReg(55, 80);
        widget<QAbstractButton>("pbReadVBOOST")->click();
        QCOMPARE(text("leVBSTV"), QStringLiteral("10.9"));
        for (const char *edit : { "leIndLoss1L561", "leRSensLoss1L561", "leDiodeLoss1L561", "leMOSFETLoss1L561",
                                  "leIndLoss2L561", "leRSensLoss2L561", "leDiodeLoss2L561", "leMOSFETLoss2L561",
                                  "leExtTotalLossL561", "leDevTotalLossL561", "leTotalLossL561", "leEfficiencyL561" })
            QCOMPARE(text(edit), QStringLiteral("-"));
        clearTraffic();
        chip->setReg(55, 300);
        widget<QAbstractButton>("pbReadVBOOST")->click();
        QCOMPARE(frames().first(), QStringLiteral("6e000009"));
        QCOMPARE(text("leVBSTV"), QStringLiteral("41.0"));
        // Worked out from the code's 41.02 V, not from the text shown.
        QCOMPARE(text("leRSensLoss1L561"), QStringLiteral("91.1"));
        QCOMPARE(text("leEfficiencyL561"), QStringLiteral("93.8"));
    }

    // The loss model at the board's figures, and the inputs it cannot use:
    // no figure at all.
    void lossModel()
    {
        L561Losses::Inputs in { 41, 84, 10, 10, 10, 10, 600000 };
        const L561Losses::Result r = L561Losses::compute(in);
        for (int p : { 0, 1 }) {
            QCOMPARE(QString::number(r.rsense[p], 'f', 1), QStringLiteral("91.0"));
            QCOMPARE(QString::number(r.inductor[p], 'f', 1), QStringLiteral("255.6"));
            QCOMPARE(QString::number(r.diode[p], 'f', 1), QStringLiteral("695.8"));
        }
        QCOMPARE(QString::number(r.mosfet[0], 'f', 1), QStringLiteral("1581.2"));
        QCOMPARE(QString::number(r.mosfet[1], 'f', 1), QStringLiteral("1577.9"));
        QCOMPARE(QString::number(r.device, 'f', 2), QStringLiteral("0.28"));
        QCOMPARE(QString::number(r.external, 'f', 2), QStringLiteral("5.27"));
        QCOMPARE(QString::number(r.total, 'f', 2), QStringLiteral("5.54"));
        QCOMPARE(QString::number(r.efficiency, 'f', 1), QStringLiteral("93.8"));
        const auto none = [](const L561Losses::Result &x) {
            return std::ranges::all_of(std::initializer_list<double> { x.rsense[0], x.rsense[1], x.inductor[0],
                                                                       x.inductor[1], x.diode[0], x.diode[1],
                                                                       x.mosfet[0], x.mosfet[1], x.device,
                                                                       x.external, x.total, x.efficiency },
                                       [](double v) { return std::isnan(v); });
        };
        for (double volts : { 0.0, 11.0, 11.4 }) {
            in.boostVolts = volts;
            QVERIFY2(none(L561Losses::compute(in)), qPrintable(QString::number(volts)));
        }
        in.boostVolts = 41;
        in.phaseOn[0] = in.phaseOn[1] = false;
        QVERIFY(none(L561Losses::compute(in)));
        in.phaseOn[0] = in.phaseOn[1] = true;
        in.inductor2 = 0;
        QVERIFY(none(L561Losses::compute(in)));
        // A coil of a phase switched off takes no part.
        in.phaseOn[1] = false;
        QVERIFY(std::isfinite(L561Losses::compute(in).total));
    }

    // The estimate over the phases that run, on either stage: a phase
    // switched off has no figures and the phase that runs carries the whole
    // input current (four times the sense loss of its half); a running
    // phase whose coil current would stop within a period (its valley below
    // zero, or no current at all) has none either; the SEPIC stage's second
    // MOSFET, which switches the first phase's currents, none while the
    // first phase has none. External loss, total and efficiency only where
    // every running phase has all its figures; the device's loss wherever a
    // phase runs. Every loss given is zero or more.
    void lossModelOverThePhasesThatRun_data()
    {
        QTest::addColumn<bool>("sepic");
        QTest::addColumn<int>("running"); // bit k: phase k + 1 on
        QTest::addColumn<double>("watts");
        QTest::addColumn<double>("rsense1"); // mOhm; phase 2's is 10
        QTest::addColumn<QString>("sense1"); // phase 1's sense loss, mW
        QTest::addColumn<bool>("two");       // phase 2's sense, coil and diode losses
        QTest::addColumn<bool>("mosfet2");
        QTest::addColumn<bool>("totals");

        // 41 V at 600 kHz on 10 uH: a ripple of 1.42 A, so a phase needs
        // 0.71 A or more to keep its current above zero. 84 W draws 7.1 A.
        for (const bool sepic : { false, true }) {
            const QByteArray stage = sepic ? "SEPIC, " : "booster, ";
            const auto row = [&stage](const char *name) -> QTestData & { return QTest::newRow((stage + name).constData()); };
            row("both on") << sepic << 3 << 84.0 << 10.0 << QStringLiteral("91.0") << true << true << true;
            row("phase 2 off") << sepic << 1 << 84.0 << 10.0 << QStringLiteral("364.2") << false << false << true;
            row("phase 1 off") << sepic << 2 << 84.0 << 10.0 << QStringLiteral("-") << true << !sepic << !sepic;
            // 5 W: 0.21 A a phase, 0.42 A for one alone.
            row("light load") << sepic << 3 << 5.0 << 10.0 << QStringLiteral("-") << false << false << false;
            row("light load, phase 2 off") << sepic << 1 << 5.0 << 10.0 << QStringLiteral("-") << false << false << false;
            row("no output") << sepic << 3 << 0.0 << 10.0 << QStringLiteral("-") << false << false << false;
        }
        // 12 W draws 1.01 A: 0.20 A through 40 mOhm, 0.81 A through 10.
        QTest::newRow("booster, phase 1 at a light share")
            << false << 3 << 12.0 << 40.0 << QStringLiteral("-") << true << true << false;
        QTest::newRow("SEPIC, phase 1 at a light share")
            << true << 3 << 12.0 << 40.0 << QStringLiteral("-") << true << false << false;
    }
    void lossModelOverThePhasesThatRun()
    {
        QFETCH(bool, sepic);
        QFETCH(int, running);
        QFETCH(double, watts);
        QFETCH(double, rsense1);
        QFETCH(QString, sense1);
        QFETCH(bool, two);
        QFETCH(bool, mosfet2);
        QFETCH(bool, totals);
        L561Losses::Inputs in { 41, watts, rsense1, 10, 10, 10, 600000,
                                sepic ? L561Losses::Stage::Sepic : L561Losses::Stage::Boost };
        in.phaseOn[0] = running & 1;
        in.phaseOn[1] = running & 2;
        const L561Losses::Result r = L561Losses::compute(in);
        const auto given = [](std::initializer_list<double> figures, bool shown) {
            return std::ranges::all_of(figures, [shown](double v) { return shown ? v >= 0 : std::isnan(v); });
        };
        const bool one = sense1 != QLatin1String("-");
        QCOMPARE(FigureText::fixed(r.rsense[0], 1), sense1);
        QVERIFY(given({ r.rsense[0], r.inductor[0], r.diode[0], r.mosfet[0] }, one));
        QVERIFY(given({ r.rsense[1], r.inductor[1], r.diode[1] }, two));
        QVERIFY(given({ r.mosfet[1] }, mosfet2));
        QVERIFY(r.device > 0);
        QVERIFY(given({ r.external, r.total, r.efficiency }, totals));
        if (!totals)
            return;
        QCOMPARE(r.total, r.device + r.external);
        const double phases = (std::isnan(r.rsense[0]) ? 0 : r.rsense[0] + r.inductor[0] + r.diode[0] + r.mosfet[0])
            + (std::isnan(r.rsense[1]) ? 0 : r.rsense[1] + r.inductor[1] + r.diode[1] + r.mosfet[1]);
        QVERIFY(r.external * 1000 >= phases);
        QVERIFY(r.efficiency > 0 && r.efficiency < 100);
    }

    // --- commands -----------------------------------------------------------

    void helpPanelListsTheCommands()
    {
        QCOMPARE(applet->functions(),
                 QStringList({ "CalcCustomerCRC", "Clear", "IntEEPROM_Read", "IntEEPROM_Write", "LoadFromSPI",
                               "MemoryRead", "MemoryWrite", "Read", "ReadEE", "Send_SPI_Transfer", "Write",
                               "WriteEE", "setBSTDUTY", "setBSTFREQ" }));
        const auto &help = applet->functionHelpTexts();
        QCOMPARE(help.value("MemoryRead"), QStringLiteral(" Read SPI map"));
        QCOMPARE(help.value("Read"), QStringLiteral("Read SPI map"));
        QCOMPARE(help.value("setBSTFREQ"), QStringLiteral("Set duty for BOOSTER"));
        QCOMPARE(help.value("Send_SPI_Transfer"), QStringLiteral("Send and read SPI data."));
    }

    // The booster and the SEPIC board's applet each keep their own model.
    void variantsKeepSeparateModels()
    {
        auto *sepic = new SpiL561;
        sepic->setLink(bench->link.chipLink.get());
        sepic->setName(QStringLiteral("SpiBoost561_SEPIC_0"));
        appletRegistry.append(sepic);
        QVERIFY(sepic->setup());
        QCOMPARE(set("SPI_MAPL561[BST_VSETPOINT]", "i9"), QByteArray("ok\n"));
        QCOMPARE(pipe("set\tSpiBoost561_SEPIC_0.BSTFREQL561\ti200000"), QByteArray("ok\n"));
        QCOMPARE(sepic->mapRegister().value(QStringLiteral("[BST_VSETPOINT]")), 0u);
        QCOMPARE(applet->variable(QStringLiteral("BSTFREQL561"))->value(), 600000.0);
        QVERIFY(&sepic->mapRegister() != &applet->mapRegister());
    }
};

QTEST_MAIN(TestSpiL561)
#include "tst_spil561.moc"
