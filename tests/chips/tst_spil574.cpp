// The KXL40574 applet end to end: the real board link and SPI tools on a
// simulated board with a KXL40574 behind SPI channel p-1 and a 25xx EEPROM
// holding a KXL40574 descriptor at position p.
#include "app/LocalServer.h"
#include "applet/AppletRegistry.h"
#include "chips/l574/L574Tables.h"
#include "chips/l574/SpiL574.h"
#include "tests/support/SimEeprom25xx.h"
#include "tests/support/SimFrameChip.h"
#include "tests/support/SimL574Chip.h"
#include "tests/chips/AppletPipeTarget.h"
#include "tests/chips/ChipBench.h"
#include "tests/chips/L574Descriptor.h"
#include "tests/support/EepromCellMap.h"
#include "link/ChipLink.h"
#include "link/Crc4.h"
#include "tools/SpiEEPROM.h"
#include "tools/SpiRaw4B.h"
#include "ui_SpiL574.h"
#include "controls/PushButton.h"
#include "controls/UniversalControl.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QTest>

namespace {

// Drives the applet mainly through run() and compares three things: the frames the simulated chip
// received, the register model the applet keeps, and the bytes in the simulated board EEPROM.
// init() gives each test a fresh bench, so a test only has to put state into the model or the
// simulators, run a command and look at the results. The tests go from CRC and single frames
// through the command table and the board-EEPROM copy to the chip's internal EEPROM. A test that
// expects a copy to work calls refresh() first, because the applet knows the copy's place and size
// only from the descriptor read then.
constexpr int Position = 3;
// Start of the register copy in the board EEPROM, behind the descriptor at address 0. The tests
// expect a length byte at +0, entry i as four bytes, low byte first, at +1 + 4 * i, and the
// complement of all this from +480. The complement of entry 3, for instance, starts at 64 + 481 +
// 12 = 557.
constexpr int CopyAddress = 64;

// A small map with just the cells the tests need: cell 10 is the one read and written, cell 2 is
// marked Factory and so must be refused for writing, and an address left out, such as 5, serves as
// the unknown cell. Adding a cell 5 here would change what the "unknown cell" row tests.
InternalEepromMap cellMap()
{
    return eepromCellMap(20, { { 2, 19, 0, "trim", "Factory" },
                               { 10, 7, 0, "buck1_iavg", "Customer RW" },
                               { 10, 19, 8, "spare", "Customer RW" },
                               { 11, 19, 0, "crc_eeprom_cust", "Customer RW" } });
}

} // namespace

// One bench per test. The applet and link pointers are borrowed from the bench and are good only
// between init() and cleanup(), while chip and eeprom are shared with it.
class TestSpiL574 : public QObject
{
    Q_OBJECT

    using Bench = ChipBench<SpiL574, SimL574Chip>;
    std::unique_ptr<Bench> bench;
    SpiBench *link = nullptr;
    std::shared_ptr<SimL574Chip> chip;
    std::shared_ptr<SimEeprom25xx> eeprom;
    SpiL574 *applet = nullptr;
    std::unique_ptr<AppletLogRecorder> log;

    QVariant run(const QString &command, const QVariant &argument = QVariant())
    {
        // The applet gets its own copy to work on, so callers can pass temporaries and a constant
        // argument stays as it was.
        QVariant arg = argument;
        return applet->run(command, arg);
    }
    // Requests decoded into address, data, direction and CRC state; chip->frames() gives the raw
    // bytes where the exact wire format matters.
    QList<SimL574Chip::Frame> frames() const { return chip->requests(); }
    // Finds a cell's register on the internal-EEPROM page by its "adr" attribute, which is parsed
    // as hexadecimal: cell 10 matches "A" or "0A", not "10". Callers use the result without a null
    // check, so the address must be in cellMap().
    Register *cell(int address) const
    {
        for (Register *reg : applet->internalEepromPage().registers()) {
            if (reg->attribute(QStringLiteral("adr")).toInt(nullptr, 16) == address)
                return reg;
        }
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        SpiBench::quietLogs();
        QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.*.debug=false\nlumatrix.*.warning=false"));
    }

    // The order matters. The descriptor is in the EEPROM before the applet starts, the
    // internal-EEPROM page is built on the running applet, and the recorder and the cleared
    // request list come last, so that a test counts only messages and frames it caused itself. The
    // chip sits at SPI channel 2 and its EEPROM at 3.
    void init()
    {
        bench = std::make_unique<Bench>(Bench::Options{Position - 1, Position, true});
        link = &bench->link;
        chip = bench->chip;
        eeprom = bench->eeprom;
        eeprom->loadBlock(0, l574Descriptor());
        QVERIFY(bench->start(QStringLiteral("SpiBuck574_0")));
        applet = bench->applet;
        applet->internalEepromPage().build(cellMap(), applet->ui->sc_regbox, applet->internalEepromToolbar());
        log = std::make_unique<AppletLogRecorder>(applet);
        chip->clearRequests();
    }

    // Undoes init() from the outside in: the recorder was made on the bench's applet, so it goes
    // before the bench does. The link pointer points into the bench and is cleared once that is
    // gone.
    void cleanup()
    {
        log.reset();
        bench.reset();
        link = nullptr;
        chip.reset();
        eeprom.reset();
    }

    // --- frames -------------------------------------------------------------

    void crcOfRegisters_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<uint>("value");
        QTest::addColumn<int>("request");
        QTest::addColumn<int>("reply");
        const QString four = QStringLiteral("@register=R;@field=A[3:0] @value=0;");
        // The expected values fit a CRC-4 with polynomial x^4 + x + 1 started at 0xF. The request
        // CRC leaves out the lowest four bits, where the CRC itself goes, so a 4-bit register
        // leaves the start value 0xF. The reply CRC takes them in: 0xF ^ 0x5 = 0xA, which steps to
        // 0xD.
        QTest::newRow("4 bits") << four << 0x5u << 0xF << 0xD;
        QTest::newRow("5 bits") << QStringLiteral("@register=R;@field=A[4:0] @value=0;") << 0x5u << 0xF << 0xF;
        // Seven zero nibbles still move the CRC on from its start value: F, 2, 6, A, D, 4, C, 7. A
        // read of address 0 therefore carries CRC 7, not 0.
        QTest::newRow("read of address 0") << L574Tables::requestDescription() << 0u << 0x7 << -1;
        // A request word holds the write bit in bit 31, the address in bits 30 to 25, 21 data bits
        // from bit 4 up and the CRC in bits 3 to 0. Here that is 0x80000000 | 1 << 25 | 0x12345 <<
        // 4. A reply value of -1 means the row has no reply CRC to check.
        QTest::newRow("write 0x12345 to 1") << L574Tables::requestDescription() << 0x82123450u << 0xA << -1;
        QTest::newRow("write 0x7 to 13") << L574Tables::requestDescription() << 0x9A000070u << 0x9 << -1;
    }
    void crcOfRegisters()
    {
        QFETCH(QString, description);
        QFETCH(uint, value);
        QFETCH(int, request);
        QFETCH(int, reply);
        Register reg;
        reg.setDescription(description);
        reg.setUInt(value);
        QCOMPARE(int(Frame32Applet::requestCrc(reg)), request);
        if (reply >= 0)
            QCOMPARE(int(Frame32Applet::replyCrc(reg)), reply);
    }

    // One nibble at a time: the CRC and the nibble are combined by XOR before the step, so equal
    // values cancel and 0xF with 0xF gives 0. With 0x1 left over, the step gives the polynomial's
    // low bits, 0x3.
    void crcStep()
    {
        QCOMPARE(int(crc4Step(0x0, 0xF)), 0x2);
        QCOMPARE(int(crc4Step(0xF, 0xF)), 0x0);
        QCOMPARE(int(crc4Step(0x1, 0x0)), 0x3);
    }

    // A set of a map field changes the model only; Write sends one frame.
    void writeSendsOneFrameOfTheAddress()
    {
        QVERIFY(applet->set(QStringLiteral("SPI_MAPL574[LEDCTRL1_MD]"), 2));
        QVERIFY(applet->set(QStringLiteral("SPI_MAPL574[BUCK1_DIM_DUTY]"), 255));
        QVERIFY(frames().isEmpty());
        QCOMPARE(run(QStringLiteral("Write"), QByteArray("3")), QVariant(true));
        const auto sent = chip->frames();
        QCOMPARE(sent.size(), 1);
        // The mode sits in bits 1 to 0 and the duty starts at bit 2, so the data is 255 << 2 | 2 =
        // 0x3FE. Address 3 with the write bit makes the first byte 0x86, and the last digit, 9, is
        // the CRC.
        QCOMPARE(sent.first().toHex(), QByteArray("86003fe9"));
        QCOMPARE(chip->reg(3), 0x3FEu);
        QCOMPARE(applet->writeReplyRegister().value(QStringLiteral("[LAST_ADDR]")), 3u);
        QCOMPARE(applet->writeReplyRegister().value(QStringLiteral("[LAST_DATA]")), 0x3FEu);
    }

    // The same through pipe request lines.
    void pipeSetThenWrite()
    {
        AppletPipeTarget target;
        LocalServer server(&target);
        // Values on the pipe carry a type letter in front: i2 is the integer 2 and s3 the string
        // "3". A command's boolean result comes back as i1 or i0.
        const QByteArray setReply = server.handleRequest("set\tSpiBuck574_0.SPI_MAPL574[LEDCTRL1_MD]\ti2");
        QVERIFY2(!setReply.startsWith("err"), setReply.constData());
        QCOMPARE(applet->mapRegister().value(QStringLiteral("[LEDCTRL1_MD]")), 2u);
        QVERIFY(frames().isEmpty());
        const QByteArray runReply = server.handleRequest("run\tSpiBuck574_0.Write\ts3");
        QCOMPARE(runReply, QByteArray("i1"));
        QCOMPARE(frames().size(), 1);
        // The expected word is 0x8600002A: write bit, address 3, data 2 and CRC 0xA. Padding to
        // eight digits keeps fromHex() at four bytes even for a word with leading zeros.
        QCOMPARE(chip->frames().first(),
                 QByteArray::fromHex(QByteArray::number(SimL574Chip::request(true, 3, 2), 16).rightJustified(8, '0')));
        // Address 64 does not fit the six address bits. The refusal is a normal result, i0, not an
        // "err" reply, and the frame count stays at one.
        QCOMPARE(server.handleRequest("run\tSpiBuck574_0.Write\ts64"), QByteArray("i0"));
        QCOMPARE(frames().size(), 1);
    }

    // Each field gets a bit pattern of its own, so a wrong shift or width shows up in a
    // neighbouring field. The six flags 100101 are read from the highest bit down as HWR, TW, FSO,
    // BCK1ERR, BCK2ERR and BCK3ERR; SPIERR is not among them and stays 0.
    void readDecodesDataAndFlags()
    {
        chip->setReg(35, (0x3u << 19) | (0x155u << 10) | (1u << 9) | 0x0AAu);
        chip->setReplyFlags(0b100101);
        QCOMPARE(run(QStringLiteral("Read"), QByteArray("35")), QVariant(true));
        Register &map = applet->mapRegister();
        QCOMPARE(map.value(QStringLiteral("[VLED1]")), 0x0AAu);
        QCOMPARE(map.value(QStringLiteral("[NA351]")), 1u);
        QCOMPARE(map.value(QStringLiteral("[VIN1]")), 0x155u);
        QCOMPARE(map.value(QStringLiteral("[NA352]")), 3u);
        QCOMPARE(frames().size(), 1);
        QCOMPARE(frames().first().address, 35);
        QVERIFY(!frames().first().write);
        QVERIFY(frames().first().crcOk);
        Register &reply = applet->readReplyRegister();
        QCOMPARE(reply.value(QStringLiteral("[SPIERR]")), 0u);
        QCOMPARE(reply.value(QStringLiteral("[HWR]")), 1u);
        QCOMPARE(reply.value(QStringLiteral("[TW]")), 0u);
        QCOMPARE(reply.value(QStringLiteral("[FSO]")), 0u);
        QCOMPARE(reply.value(QStringLiteral("[BCK1ERR]")), 1u);
        QCOMPARE(reply.value(QStringLiteral("[BCK2ERR]")), 0u);
        QCOMPARE(reply.value(QStringLiteral("[BCK3ERR]")), 1u);
        // Level -1 is the one the recorder holds errors under; a good reply must leave no CRC
        // message there.
        QCOMPARE(log->count(QStringLiteral("CRC failed, Read data invalid!"), -1), 0);
        // The form shows the flags.
        const auto flagBox = [this](const char *binding) -> QCheckBox * {
            // The box is looked up by the register field it is bound to rather than by its object
            // name, so the test covers the binding itself. HWR and TW are picked because one flag
            // is set and the other clear.
            for (QCheckBox *box : applet->findChildren<QCheckBox *>()) {
                if (CustomControls::UniversalControl::formBinding(*box) == QLatin1String(binding))
                    return box;
            }
            return nullptr;
        };
        QCheckBox *hwr = flagBox("SPI_OUT_RD_TL574[HWR]");
        QCheckBox *tw = flagBox("SPI_OUT_RD_TL574[TW]");
        QVERIFY(hwr && tw);
        QVERIFY(hwr->isChecked());
        QVERIFY(!tw->isChecked());
    }

    // A register-page button runs the address list it is bound to.
    void buttonsRunTheirLists()
    {
        QTest::mouseClick(applet->findChild<QWidget *>(QStringLiteral("pbReadAllConfig2")), Qt::LeftButton);
        QList<int> addresses;
        for (const auto &frame : frames())
            addresses << frame.address;
        // Address 30 is not in the button's list, so the frames are compared as an exact sequence,
        // not as a range.
        QCOMPARE(addresses, QList<int>({ 26, 27, 28, 29, 31 }));
    }

    // A reply with a wrong ECRC is stored and reported; the frame still counts.
    void wrongEcrcIsStoredAndReported()
    {
        chip->setReg(1, 0x12345);
        chip->setCorruptEcrc(true);
        QCOMPARE(run(QStringLiteral("Read"), QByteArray("1")), QVariant(true));
        QCOMPARE(applet->mapRegister().selectByAttribute("ADD", "1")->toUInt(), 0x12345u);
        QCOMPARE(log->count(QStringLiteral("CRC failed, Read data invalid!"), -1), 1);
        QCOMPARE(applet->readReplyRegister().value(QStringLiteral("[READ_DATA]")), 0x12345u);
    }

    // SPIERR fails its own frame: the read stops there, and the next frame
    // is judged by its own reply.
    void spiErrorFailsThatFrameOnly()
    {
        chip->setReg(1, 0x11);
        chip->setReg(2, 0x22);
        chip->setReg(3, 0x33);
        chip->setErrorAddress(2);
        // Address 1 is read and stored, address 2 answers with SPIERR, and address 3 is never
        // asked, hence two frames. The value 0x22 must not reach the model, which keeps its 0 for
        // address 2.
        QCOMPARE(run(QStringLiteral("Read"), QByteArray("1;2;3")), QVariant(false));
        QCOMPARE(frames().size(), 2);
        Register &map = applet->mapRegister();
        QCOMPARE(map.selectByAttribute("ADD", "1")->toUInt(), 0x11u);
        QCOMPARE(map.selectByAttribute("ADD", "2")->toUInt(), 0u);
        QCOMPARE(applet->readReplyRegister().value(QStringLiteral("[SPIERR]")), 1u);
        QCOMPARE(log->count(QStringLiteral("SPI read failed!"), -1), 1);

        // The error address is still 2 here. Both commands succeed because they touch other
        // addresses, which shows that the stored SPIERR of the earlier reply is not taken for
        // theirs.
        QCOMPARE(run(QStringLiteral("Read"), QByteArray("3")), QVariant(true));
        QCOMPARE(map.selectByAttribute("ADD", "3")->toUInt(), 0x33u);
        QCOMPARE(run(QStringLiteral("Write"), QByteArray("1")), QVariant(true));
    }

    // An address is a plain decimal number from 0 to 63, without sign, blank, prefix or leading
    // zero. In "1;;3" the first part is good, yet nothing may go out, so the whole list has to be
    // checked before the first frame is sent.
    void badAddressSendsNothing_data()
    {
        QTest::addColumn<QVariant>("argument");
        QTest::newRow("none") << QVariant();
        QTest::newRow("empty part") << QVariant(QByteArray("1;;3"));
        QTest::newRow("64") << QVariant(QByteArray("64"));
        QTest::newRow("leading zero") << QVariant(QByteArray("03"));
        QTest::newRow("blank") << QVariant(QByteArray(" 3"));
        QTest::newRow("hex") << QVariant(QByteArray("0x3"));
        QTest::newRow("negative") << QVariant(-1);
    }
    void badAddressSendsNothing()
    {
        QFETCH(QVariant, argument);
        QCOMPARE(run(QStringLiteral("Read"), argument), QVariant(false));
        QCOMPARE(run(QStringLiteral("Write"), argument), QVariant(false));
        QVERIFY(frames().isEmpty());
        // The refusal is also reported: the latest message is at error level, whatever its text.
        QCOMPARE(log->lines.last().first, -1);
    }

    // An integer works as well as text, which lets a caller pass 5 without making a one-entry list
    // of it.
    void integerArgumentNamesOneAddress()
    {
        QCOMPARE(run(QStringLiteral("Read"), 5), QVariant(true));
        QCOMPARE(frames().size(), 1);
        QCOMPARE(frames().first().address, 5);
    }

    // A transfer the board itself rejects brings no chip reply to decode. The command fails, and
    // the reply register keeps the last real reply instead of being cleared or half filled.
    void failedBoardTransferKeepsReplies()
    {
        chip->setReg(7, 0x77);
        QCOMPARE(run(QStringLiteral("Read"), QByteArray("7")), QVariant(true));
        const uint before = applet->readReplyRegister().toUInt();
        link->sim->queueFault(SimulatedBoard::Fault::Err);
        QCOMPARE(run(QStringLiteral("Read"), QByteArray("7")), QVariant(false));
        QCOMPARE(applet->readReplyRegister().toUInt(), before);
    }

    // Sends the request register just as its fields stand: write bit, 13 << 25 and 7 << 4 give
    // 0x9A000070, and the applet adds CRC 9. The second send hits the error address, so it fails
    // and leaves SPIERR in the write reply. Clear then zeroes both reply registers but keeps the
    // request, as WRITE_ADDR shows.
    void sendTransferAndClear()
    {
        Register &in = applet->requestRegister();
        in.setValue(QStringLiteral("[CMD]"), 1);
        in.setValue(QStringLiteral("[WRITE_ADDR]"), 13);
        in.setValue(QStringLiteral("[WRITE_DATA]"), 7);
        QCOMPARE(run(QStringLiteral("Send_SPI_Transfere")), QVariant(true));
        QCOMPARE(chip->frames().last().toHex(), QByteArray("9a000079"));
        QCOMPARE(chip->reg(13), 7u);
        chip->setErrorAddress(13);
        QCOMPARE(run(QStringLiteral("Send_SPI_Transfere")), QVariant(false));
        QCOMPARE(applet->writeReplyRegister().value(QStringLiteral("[SPIERR]")), 1u);
        QCOMPARE(run(QStringLiteral("Clear")), QVariant(true));
        QCOMPARE(applet->writeReplyRegister().toUInt(), 0u);
        QCOMPARE(applet->readReplyRegister().toUInt(), 0u);
        QCOMPARE(in.value(QStringLiteral("[WRITE_ADDR]")), 13u);
    }

    // --- commands -----------------------------------------------------------

    void commandTable()
    {
        QCOMPARE(run(QString()), QVariant(false));
        // The list is compared in full and in order, capitals before small letters, so a command
        // added to the applet has to be added here too.
        QCOMPARE(applet->functions(),
                 QStringList({ "CalcCustomerCRC", "Clear", "IntEEPROM_Read", "IntEEPROM_Write", "LoadFromSPI",
                               "MemoryRead", "MemoryWrite", "Read", "ReadEE", "Send_SPI_Transfere", "Write",
                               "WriteEE", "setDUTY1", "setDUTY2", "setDUTY3", "setFREQ1", "setFREQ2",
                               "setFREQ3" }));
        const auto &help = applet->functionHelpTexts();
        QCOMPARE(help.value("MemoryRead"), QStringLiteral(" Read SPI map"));
        QCOMPARE(help.value("Send_SPI_Transfere"), QStringLiteral("Send and read SPI data."));
        QCOMPARE(help.value("setFREQ3"), QStringLiteral("Set frequency for LEDCTRL3"));
        QCOMPARE(help.value("setDUTY2"), QStringLiteral("Set duty for LEDCTRL2"));
        QCOMPARE(help.value("LoadFromSPI"),
                 QStringLiteral("Loads data from SPI map into corresponding EEPROM map registers"));
        // Names must match exactly, including case and blanks. run() does not take "Read(1)" apart
        // either; a name with its argument in brackets belongs to a control's binding, as in
        // memoryReadTakesItsList().
        for (const char *name : { "read", "READ", " Read", "Read(1)" })
            QCOMPARE(run(QString::fromLatin1(name), QByteArray("1")), QVariant(false));
        QVERIFY(frames().isEmpty());
    }

    // MemoryRead takes its list from automation, but from a push button it
    // reads the control registers whatever its argument.
    void memoryReadTakesItsList()
    {
        QCOMPARE(run(QStringLiteral("MemoryRead"), QByteArray("1;2")), QVariant(true));
        QCOMPARE(frames().size(), 2);
        QCOMPARE(frames().at(1).address, 2);

        chip->clearRequests();
        // The applet is the button's parent and deletes it. The accessible name carries the
        // binding, so it has to be set before connectControl() is called.
        auto *button = new CustomControls::PushButton(applet);
        button->setAccessibleName(QStringLiteral("MemoryRead(1;2)"));
        applet->connectControl(button);
        QTest::mouseClick(button, Qt::LeftButton);
        QList<quint32> addresses;
        for (const auto &frame : frames())
            addresses << quint32(frame.address);
        QCOMPARE(addresses, SpiL574::controlRegisterAddresses());
    }

    // The PWM commands drive the channel's board output at the SPI position.
    void pwmCommands_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("item");
        QTest::addColumn<double>("value");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("setFREQ1") << "setFREQ1" << "FREQ1L574" << 2000.0 << QByteArray("2000");
        QTest::newRow("setDUTY2") << "setDUTY2" << "DUTY2L574" << 30.0 << QByteArray("30");
        // The expected text is 1500, the whole part of 1500.7; a value rounded up to 1501 would
        // not match.
        QTest::newRow("setFREQ3") << "setFREQ3" << "FREQ3L574" << 1500.7 << QByteArray("1500");
    }
    void pwmCommands()
    {
        QFETCH(QString, command);
        QFETCH(QString, item);
        QFETCH(double, value);
        QFETCH(QByteArray, expected);
        QVERIFY(applet->set(item, value));
        // Clearing after set() leaves only the lines caused by the command itself to be searched.
        link->sim->clearReceived();
        QCOMPARE(run(command), QVariant(true));
        const QList<QByteArray> lines = link->sim->receivedLines();
        QVERIFY(!lines.isEmpty());
        bool found = false;
        // The command may send several lines, so one "set" line with the expected value is enough.
        for (const QByteArray &line : lines)
            found = found || (line.startsWith("set ") && line.contains("=" + expected));
        QVERIFY2(found, lines.join(" | ").constData());
    }

    // --- board-EEPROM copy --------------------------------------------------

    void writeEeThenReadEeRoundTrip()
    {
        applet->refresh();
        chip->clearRequests();
        QVERIFY(applet->deviceConfig().valid);
        QCOMPARE(int(applet->deviceConfig().controlRegisterCount), 14);
        Register &map = applet->mapRegister();
        map.setValue(QStringLiteral("[BUCK1_IAVG]"), 0x80);
        map.setValue(QStringLiteral("[BUCK1_TOFF]"), 0x10);
        map.setValue(QStringLiteral("[BUCK3_DIM_DUTY]"), 0xA5);
        map.setValue(QStringLiteral("[BUCK_DIM_FREQ]"), 2);
        map.setValue(QStringLiteral("[BUCK3_BD_DIS]"), 1);
        QList<uint> saved;
        for (const quint32 address : L574Tables::savedRegisterAddresses())
            saved << map.selectByAttribute("ADD", QString::number(address))->toUInt();
        QCOMPARE(run(QStringLiteral("WriteEE")), QVariant(true));
        // The length byte is 14 entries * 4 bytes = 56 = 0x38. Entry 0 is address 1: 0x10 << 10 |
        // 0x80 = 0x4080, stored low byte first as 80 40 00 00.
        QCOMPARE(eeprom->memory(CopyAddress, 5).toHex(), QByteArray("3880400000"));
        // The check half holds each byte inverted, the length byte included: 0x38 becomes 0xC7 and
        // 0x80 becomes 0x7F.
        QCOMPARE(eeprom->memory(CopyAddress + 480, 5).toHex(), QByteArray("c77fbfffff"));
        QVERIFY(chip->requests().isEmpty());

        // Zeroing the model first makes sure that the values compared below come from the EEPROM.
        // Both commands move data between model and board EEPROM only, so the chip sees no
        // request.
        for (const quint32 address : L574Tables::savedRegisterAddresses())
            map.selectByAttribute("ADD", QString::number(address))->setUInt(0);
        QCOMPARE(run(QStringLiteral("ReadEE")), QVariant(true));
        QList<uint> loaded;
        for (const quint32 address : L574Tables::savedRegisterAddresses())
            loaded << map.selectByAttribute("ADD", QString::number(address))->toUInt();
        QCOMPARE(loaded, saved);
        QVERIFY(chip->requests().isEmpty());
    }

    // The model is changed to 0x17 after saving 0x42, so a load that went ahead in spite of the
    // bad byte would show. One wrong complement byte, in entry 3, is enough to refuse the whole
    // copy.
    void corruptedCheckByteChangesNothing()
    {
        applet->refresh();
        applet->mapRegister().setValue(QStringLiteral("[BUCK2_IAVG]"), 0x42);
        QCOMPARE(run(QStringLiteral("WriteEE")), QVariant(true));
        applet->mapRegister().setValue(QStringLiteral("[BUCK2_IAVG]"), 0x17);
        eeprom->load(CopyAddress + 481 + 4 * 3, QByteArray(1, char(0x00)));
        QCOMPARE(run(QStringLiteral("ReadEE")), QVariant(false));
        QCOMPARE(applet->mapRegister().value(QStringLiteral("[BUCK2_IAVG]")), 0x17u);
    }

    // A stored word wider than its map address (21 bits) refuses the whole
    // load: nothing is cut to its low bits, no address changes.
    void wordWiderThanItsAddressIsRefused()
    {
        applet->refresh();
        chip->clearRequests();
        Register &map = applet->mapRegister();
        map.setValue(QStringLiteral("[BUCK1_IAVG]"), 0x42);
        QCOMPARE(run(QStringLiteral("WriteEE")), QVariant(true));
        const QByteArray wide = QByteArray::fromHex("0500a000"); // 0x00A00005 for address 1
        eeprom->load(CopyAddress + 1, wide);
        // The complement is rewritten to match, so the copy passes its check and only the width
        // test can refuse it. Cut to 21 bits, 0xA00005 would turn into a harmless-looking 5.
        eeprom->load(CopyAddress + 481, SimEeprom25xx::complementOf(wide));
        map.setValue(QStringLiteral("[BUCK1_IAVG]"), 0x17);
        map.setValue(QStringLiteral("[BUCK3_DIM_DUTY]"), 0x33);
        QCOMPARE(run(QStringLiteral("ReadEE")), QVariant(false));
        QCOMPARE(map.value(QStringLiteral("[BUCK1_IAVG]")), 0x17u);
        QCOMPARE(map.value(QStringLiteral("[BUCK3_DIM_DUTY]")), 0x33u);
        QCOMPARE(log->count(QStringLiteral("SpiBuck574_0: Address 1 is 21 bit(s) wide, the board EEPROM copy holds "
                                           "0xa00005 for it: nothing loaded."),
                            -1),
                 1);
        QVERIFY(chip->requests().isEmpty());
    }

    // The internal-EEPROM command is no part of a copy: it is saved as the
    // close code, and a copy stored with a command gives back none.
    void copyHoldsNoEepromCommand()
    {
        applet->refresh();
        chip->clearRequests();
        Register &map = applet->mapRegister();
        map.setValue(QStringLiteral("[EEPROM_CTRL]"), 0xA);
        map.setValue(QStringLiteral("[EEPROM_ADDRESS]"), 5);
        // The command code is in the low four bits and the cell address starts at bit 4. The model
        // holds 5 << 4 | 0xA = 0x5A, but 0x50 is saved, and the model itself keeps its 0xA.
        QCOMPARE(run(QStringLiteral("WriteEE")), QVariant(true));
        // Entry 12 is address 28.
        QCOMPARE(eeprom->memory(CopyAddress + 1 + 4 * 12, 4).toHex(), QByteArray("50000000"));
        QCOMPARE(map.value(QStringLiteral("[EEPROM_CTRL]")), 0xAu);

        const QByteArray stored = QByteArray::fromHex("5a000000");
        eeprom->load(CopyAddress + 1 + 4 * 12, stored);
        eeprom->load(CopyAddress + 481 + 4 * 12, SimEeprom25xx::complementOf(stored));
        // The address is set to 0 so that the 5 below can only come from the copy. The command
        // field still holds 0xA, so reading 0 there shows that the load closes it rather than
        // leaving it alone.
        map.setValue(QStringLiteral("[EEPROM_ADDRESS]"), 0);
        QCOMPARE(run(QStringLiteral("ReadEE")), QVariant(true));
        QCOMPARE(map.value(QStringLiteral("[EEPROM_CTRL]")), 0u);
        QCOMPARE(map.value(QStringLiteral("[EEPROM_ADDRESS]")), 5u);
        QVERIFY(chip->requests().isEmpty());
    }

    // A descriptor of 15 entries: the 15th is saved as zeros, checked on
    // loading and applied to no address.
    void fifteenthEntryIsSavedAsZeros()
    {
        eeprom->loadBlock(0, l574Descriptor("00 0f0318 010219", 15, 4, CopyAddress));
        applet->refresh();
        chip->clearRequests();
        Register &map = applet->mapRegister();
        map.setValue(QStringLiteral("[BUCK3_BD_DIS]"), 1);
        map.setValue(QStringLiteral("[BUCK1_IAVG]"), 0x80);
        QCOMPARE(run(QStringLiteral("WriteEE")), QVariant(true));
        // 15 entries * 4 bytes = 60 = 0x3C.
        QCOMPARE(eeprom->memory(CopyAddress, 1).toHex(), QByteArray("3c"));
        // Entry 13 is the last with an address and holds BUCK3_BD_DIS as bit 2, value 4. The four
        // zero bytes after it are entry 14.
        QCOMPARE(eeprom->memory(CopyAddress + 1 + 4 * 13, 8).toHex(), QByteArray("0400000000000000"));
        QCOMPARE(eeprom->memory(CopyAddress + 481 + 4 * 14, 4).toHex(), QByteArray("ffffffff"));

        map.setValue(QStringLiteral("[BUCK3_BD_DIS]"), 0);
        map.setValue(QStringLiteral("[BUCK1_IAVG]"), 0x17);
        QCOMPARE(run(QStringLiteral("ReadEE")), QVariant(true));
        QCOMPARE(map.value(QStringLiteral("[BUCK3_BD_DIS]")), 1u);
        QCOMPARE(map.value(QStringLiteral("[BUCK1_IAVG]")), 0x80u);

        // The 15th entry is checked as the others are.
        map.setValue(QStringLiteral("[BUCK1_IAVG]"), 0x17);
        // The complement of a zero entry is 0xFF in each byte, so 0x00 breaks it although the
        // entry belongs to no address.
        eeprom->load(CopyAddress + 481 + 4 * 14, QByteArray(1, char(0x00)));
        QCOMPARE(run(QStringLiteral("ReadEE")), QVariant(false));
        QCOMPARE(map.value(QStringLiteral("[BUCK1_IAVG]")), 0x17u);
        QVERIFY(chip->requests().isEmpty());
    }

    // Each row spoils one property: too many entries, too narrow or too wide an entry, or a copy
    // at address 8 that would overwrite the descriptor it is described by.
    void descriptorMustFit_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("bytes");
        QTest::addColumn<int>("address");
        QTest::newRow("16 entries") << 16 << 4 << CopyAddress;
        QTest::newRow("2 bytes a register") << 14 << 2 << CopyAddress;
        QTest::newRow("5 bytes a register") << 14 << 5 << CopyAddress;
        QTest::newRow("over the descriptor") << 14 << 4 << 8;
    }
    void descriptorMustFit()
    {
        QFETCH(int, count);
        QFETCH(int, bytes);
        QFETCH(int, address);
        eeprom->loadBlock(0, l574Descriptor("00 0f0318 010219", count, bytes, address));
        applet->refresh();
        // The descriptor itself is read without complaint; it is the copy commands that must turn
        // its layout down, before they write a single byte.
        QVERIFY(applet->deviceConfig().valid);
        const QByteArray before = eeprom->memory(0, 1024);
        QCOMPARE(run(QStringLiteral("WriteEE")), QVariant(false));
        QCOMPARE(run(QStringLiteral("ReadEE")), QVariant(false));
        QCOMPARE(eeprom->memory(0, 1024), before);
    }

    // init() has put a descriptor into the EEPROM, but without refresh() the applet has not read
    // it. With no known place for the copy, both commands fail and no write cycle is started.
    void withoutDescriptorNothingMoves()
    {
        QCOMPARE(run(QStringLiteral("WriteEE")), QVariant(false));
        QCOMPARE(run(QStringLiteral("ReadEE")), QVariant(false));
        QCOMPARE(eeprom->writeCycles(), 0);
    }

    // --- chip internal EEPROM -----------------------------------------------

    void internalEepromReadOfOneCell()
    {
        chip->setCell(10, 0xABCDE);
        QCOMPARE(run(QStringLiteral("IntEEPROM_Read"), QByteArray("0A")), QVariant(true));
        QCOMPARE(cell(10)->toUInt(), 0xABCDEu);
        QList<QPair<bool, int>> order;
        for (const auto &frame : frames())
            order.append({ frame.write, frame.address });
        // Opening writes address 28, reads it back as an echo and polls address 63 for busy. The
        // cell is then selected by another write and echo of 28, its data is read from 62, and a
        // last write to 28 closes the access.
        const QList<QPair<bool, int>> expected = { { true, 28 }, { false, 28 }, { false, 63 }, { true, 28 },
                                                   { false, 28 }, { false, 62 }, { true, 28 } };
        QCOMPARE(order, expected);
        QCOMPARE(frames().at(0).data & 0xF, 0x8u);
        // Cell number and command code share the word: 10 << 4 | 0x9 = 0xA9. The opening uses code
        // 0x8 and the closing one 0.
        QCOMPARE(frames().at(3).data & 0x1FF, (10u << 4) | 0x9u);
        QCOMPARE(frames().last().data & 0xF, 0u);
    }

    void internalEepromBusyTimeout()
    {
        chip->setStuckBusy(true);
        QCOMPARE(run(QStringLiteral("IntEEPROM_Read"), QByteArray("0a")), QVariant(false));
        int polls = 0;
        for (const auto &frame : frames())
            polls += !frame.write && frame.address == 63;
        // The chip never gets ready, so the access gives up after 22 polls. The last frame is
        // still a poll: no closing write follows a timeout.
        QCOMPARE(polls, 22);
        QCOMPARE(frames().last().address, 63);
        QCOMPARE(log->count(QStringLiteral("EEPROM busy timeout - Too many retries"), -1), 1);
    }

    // The value comes from the cell's register in the model and must end up in the chip. Three
    // busy answers are well inside the retry limit, so they only add three polls.
    void internalEepromWriteProgramsAndVerifies()
    {
        cell(10)->setUInt(0x12345);
        chip->setBusyPolls(3);
        QCOMPARE(run(QStringLiteral("IntEEPROM_Write"), QByteArray("0A")), QVariant(true));
        QCOMPARE(chip->cell(10), 0x12345u);
        // Opening 3, the cell 10 + 3 busy re-reads, closing 1.
        QCOMPARE(frames().size(), 3 + 10 + 3 + 1);
        QCOMPARE(frames().last().data & 0xF, 0u);
    }

    // The fault number picks what goes wrong: 0 a cell refused by the map, 1 endless busy, 2 the
    // chip's write-fail flag, 3 a cell that reads back differently, 4 an SPI error at address 27.
    // An empty message means the log is not checked.
    void internalEepromWriteFailures_data()
    {
        QTest::addColumn<QString>("cellText");
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("factory cell") << "02" << 0 << "";
        QTest::newRow("unknown cell") << "05" << 0 << "";
        QTest::newRow("stays busy") << "0a" << 1 << "EEPROM busy timeout - Too many retries";
        QTest::newRow("write fail") << "0a" << 2
                                    << "> > > EEPROM WRITE FAILED < < <\nEEPROM_WRITEFAIL = 1 ->> Discard device!";
        QTest::newRow("read back differs") << "0a" << 3 << "Written and read EEPROM data mismatch for address 10 DEC";
        QTest::newRow("frame fails") << "0a" << 4 << "";
    }
    void internalEepromWriteFailures()
    {
        QFETCH(QString, cellText);
        QFETCH(int, fault);
        QFETCH(QString, message);
        cell(10)->setUInt(0x321);
        chip->setBusyPolls(fault == 1 ? -1 : 0);
        chip->setWriteFail(fault == 2);
        chip->setBadCell(fault == 3 ? 10 : -1);
        chip->setErrorAddress(fault == 4 ? 27 : -1);
        QCOMPARE(run(QStringLiteral("IntEEPROM_Write"), cellText.toLatin1()), QVariant(false));
        // A refused cell must be noticed before any frame goes out. For the other faults the last
        // frame must not be the closing write, address 28 with code 0: the access stops where it
        // failed.
        if (fault == 0)
            QVERIFY(frames().isEmpty());
        else
            QVERIFY(frames().last().address != 28 || (frames().last().data & 0xF) != 0);
        if (fault == 1) {
            int polls = 0;
            for (const auto &frame : frames())
                polls += !frame.write && frame.address == 63;
            // One poll belongs to the opening, which still finds the chip ready; the other 102
            // wait for the cell to be programmed. Writing thus has a far longer limit than the 22
            // polls of the opening.
            QCOMPARE(polls, 1 + 102);
        }
        if (!message.isEmpty())
            QCOMPARE(log->count(message, -1), 1);
    }

    // A failed echo read is a failure, never a comparison of the values just set.
    void failedEchoReadFailsTheAccess()
    {
        // In the first byte the address is shifted up by one, below the write bit. 28 << 1 = 0x38
        // matches the read of 28 only, since the write starts with 0xB8; so the write passes and
        // its echo is refused.
        chip->setRefusedFirstByte(28 << 1); // the read-back of address 28
        QCOMPARE(run(QStringLiteral("IntEEPROM_Read"), QByteArray("0a")), QVariant(false));
        QCOMPARE(frames().size(), 1);
        QVERIFY(frames().first().write);
    }
};

QTEST_MAIN(TestSpiL574)
#include "tst_spil574.moc"
