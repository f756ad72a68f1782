// The shared register pieces on the 32-bit frame protocol: a made-up family
// on the frame layer composes the per-address register commands and the ADC
// of its table and runs them against a chip whose registers are addressed
// one by one, over the real board link to a simulated board.
#include "chips/common/Frame32Applet.h"
#include "chips/common/RegisterAdc.h"
#include "chips/common/RegisterCommands.h"
#include "link/SpiFrame.h"
#include "model/Register.h"
#include "tests/support/SimFrameChip.h"
#include "tests/tools/SpiBench.h"

#include <QLineEdit>
#include <QLoggingCategory>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

// Four registers of 21 bits: 0 to 2 read and written, 3 an ADC whose read
// command shows the count halved in "leAdc" and whose poll runs "Polled"
// when the count moves by more than 2; the ADC measures while bit 0 of
// register 2 is set.
class FrameFamily : public Frame32Applet
{
public:
    FrameFamily()
    {
        (new QLineEdit(this))->setObjectName(QStringLiteral("leAdc"));
        table.suffix = QStringLiteral("F");
        for (quint32 a = 0; a < 4; ++a)
            addRegister(makeRegister(QStringLiteral("VALUE[20:0]#Value;"), table.nameOf(a)), -1);

        reading.address = 3;
        reading.item = QStringLiteral("REG03F[]");
        reading.display = QStringLiteral("leAdc");
        reading.conversions = { { 0.5, 0, 1 } };
        watch.setting = { 2, 0x1, 0x1 };
        watch.settingRead = QStringLiteral("ReadREG02F");
        watch.addresses = { 3 };
        watch.bands = { 2 };
        watch.commands = { QStringLiteral("Polled") };

        table.readCount = 4;
        table.writeCount = 3;
        table.defaultReadMask = 0x1FFFFF;
        table.specialReads = { { 3, { QStringLiteral("Reads the ADC"), [this] { return adc.read(reading); } } } };
        table.groups = { { QStringLiteral("WriteALL"), QStringLiteral("Writes 0 to 2"),
                           { QStringLiteral("WriteREG00F"), QStringLiteral("WriteREG01F"), QStringLiteral("WriteREG02F") } } };
        for (const RegisterCommands::Command &command : commands.setTable(table))
            addCommand(command.name, command.help, command.action);
        addCommand(QStringLiteral("Polled"), QString(), [this] { return ++polls > 0; });
        adc.setPoll([this] { adc.poll(watch); });
    }

    Register *chipRegister(quint32 address) const override { return commands.chipRegister(address); }

    bool runCommand(const QString &name)
    {
        QVariant none = QString();
        return run(name, none).toBool();
    }

    RegisterTable table;
    RegisterCommands commands { *this };
    RegisterAdc adc { *this };
    WordAdc::Reading reading;
    WordAdc::Watch watch;
    int polls = 0;

protected:
    QList<Register *> eepromRegisters() const override { return {}; }
    int bytesPerRegister() const override { return 4; }
    int parameterBlockSize() const override { return 0; }
};

} // namespace

class TestFrameRegisters : public QObject
{
    Q_OBJECT

    std::unique_ptr<SpiBench> bench;
    std::shared_ptr<SimFrameChip> chip;
    std::unique_ptr<FrameFamily> applet;

    uint model(quint32 address) const { return applet->chipRegister(address)->toUInt(); }

private slots:
    void initTestCase()
    {
        SpiBench::quietLogs();
        QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.*.debug=false\nlumatrix.*.warning=false"));
    }

    void init()
    {
        bench = std::make_unique<SpiBench>();
        chip = std::make_shared<SimFrameChip>();
        SimSpiDevice::attach(*bench->sim, 0, chip);
        QVERIFY(bench->open());
        applet = std::make_unique<FrameFamily>();
        applet->setLink(bench->chipLink.get());
    }

    void cleanup()
    {
        applet.reset();
        bench.reset();
        chip.reset();
    }

    // Each command sends its frames (exactly, CRC and all) and a read stores
    // the chip's 21 bits into the register of its address.
    void commandsSendTheirFrames_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("frames");
        QTest::addColumn<quint32>("first");
        QTest::newRow("read") << "ReadREG01F" << "R 1" << SimFrameChip::request(false, 1, 0);
        QTest::newRow("write") << "WriteREG02F" << "W 2" << SimFrameChip::request(true, 2, 0x100007);
        QTest::newRow("group") << "WriteALL" << "W 0, W 1, W 2" << SimFrameChip::request(true, 0, 0x100005);
    }
    void commandsSendTheirFrames()
    {
        QFETCH(QString, command);
        QFETCH(QString, frames);
        QFETCH(quint32, first);
        chip->setReg(1, 0x1ABCDE);
        for (quint32 a = 0; a < 3; ++a)
            applet->chipRegister(a)->setUInt(0x100000 | (a + 5));

        QVERIFY(applet->runCommand(command));
        QCOMPARE(chip->requestsText(), frames);
        QCOMPARE(quint32(SpiFrame::fromBigEndian(chip->frames().first())), first);
        for (const SimFrameChip::Frame &frame : chip->requests()) {
            if (frame.write)
                QCOMPARE(chip->reg(frame.address), 0x100000u | quint32(frame.address + 5));
            else
                QCOMPARE(model(quint32(frame.address)), 0x1ABCDEu);
        }
    }

    // A frame that fails (SPIERR in the reply, or no answer from the board)
    // answers false, stores nothing and says so at level -1. A write whose
    // reply the board lost reached the chip: it is read back, and as the
    // chip holds the word sent it did its work (true, said at level 0).
    void aFailedFrameStoresNothing_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("spiErr");
        QTest::addColumn<QString>("logged");
        QTest::addColumn<int>("level");
        QTest::newRow("read, SPIERR") << "ReadREG01F" << true << "SPI transfer to address 1 failed" << -1;
        QTest::newRow("read, board error") << "ReadREG01F" << false << "SPI transfer to address 1 failed" << -1;
        QTest::newRow("ADC read, SPIERR") << "ReadREG03F" << true << "SPI transfer to address 3 failed" << -1;
        QTest::newRow("write, board error")
            << "WriteREG02F" << false << ": REG02F: the reply was lost; the chip holds the word sent, 0x123" << 0;
        QTest::newRow("group, board error")
            << "WriteALL" << false << ": REG00F: the reply was lost; the chip holds the word sent, 0x123" << 0;
    }
    void aFailedFrameStoresNothing()
    {
        QFETCH(QString, command);
        QFETCH(bool, spiErr);
        QFETCH(QString, logged);
        QFETCH(int, level);
        AppletLogRecorder log(applet.get());
        for (quint32 a = 0; a < 4; ++a) {
            chip->setReg(int(a), 0x777);
            applet->chipRegister(a)->setUInt(0x123);
        }
        if (spiErr)
            chip->setReplyFlags(0x40);
        else
            bench->sim->queueFault(SimulatedBoard::Fault::Err);

        QCOMPARE(applet->runCommand(command), level == 0);
        for (quint32 a = 0; a < 4; ++a)
            QCOMPARE(model(a), 0x123u);
        QCOMPARE(applet->findChild<QLineEdit *>(QStringLiteral("leAdc"))->text(), QString());
        QCOMPARE(std::count_if(log.lines.cbegin(), log.lines.cend(),
                               [&](const auto &line) { return line.first == level && line.second.endsWith(logged); }),
                 qsizetype(1));
        if (level == 0)
            QVERIFY(std::none_of(log.lines.cbegin(), log.lines.cend(),
                                 [](const auto &line) { return line.second.contains(QLatin1String("failed")); }));
    }

    // The ADC command stores the count and shows it converted.
    void adcReadingIsStoredAndShown()
    {
        chip->setReg(3, 0x1F3);
        QVERIFY(applet->runCommand(QStringLiteral("ReadREG03F")));
        QCOMPARE(model(3), 0x1F3u);
        QCOMPARE(applet->findChild<QLineEdit *>(QStringLiteral("leAdc"))->text(), QStringLiteral("121.5"));
    }

    // The poll makes the measurement setting when the model says it is off
    // (and reads it back), reads the watched register and runs its commands
    // only when the count left its band (or nothing was measured before); it
    // stores no count itself, and a read that failed is no move.
    void pollRunsItsCommandsWhenTheCountMoved_data()
    {
        QTest::addColumn<bool>("measuring");
        QTest::addColumn<uint>("before");
        QTest::addColumn<uint>("now");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("frames");
        QTest::addColumn<int>("runs");
        QTest::newRow("moved up") << true << 10u << 13u << false << "R 3" << 1;
        QTest::newRow("within the band") << true << 10u << 12u << false << "R 3" << 0;
        QTest::newRow("unchanged") << true << 10u << 10u << false << "R 3" << 0;
        QTest::newRow("not measured before") << true << 0u << 5u << false << "R 3" << 1;
        QTest::newRow("read failed") << true << 10u << 40u << true << "R 3" << 0;
        QTest::newRow("setting made first") << false << 10u << 20u << false << "W 2, R 2, R 3" << 1;
    }
    void pollRunsItsCommandsWhenTheCountMoved()
    {
        QFETCH(bool, measuring);
        QFETCH(uint, before);
        QFETCH(uint, now);
        QFETCH(bool, fails);
        QFETCH(QString, frames);
        QFETCH(int, runs);
        applet->chipRegister(2)->setUInt(measuring ? 1 : 0);
        applet->chipRegister(3)->setUInt(before);
        chip->setReg(3, now);
        if (fails)
            chip->setReplyFlags(0x40);

        applet->adc.poll(applet->watch);
        QCOMPARE(applet->polls, runs);
        QCOMPARE(chip->requestsText(), frames);
        QCOMPARE(model(2), 1u);
        QCOMPARE(model(3), before);
    }

    // The timer runs the poll until it is stopped.
    void pollTimerRunsThePoll()
    {
        applet->chipRegister(2)->setUInt(1);
        chip->setReg(3, 50);
        applet->adc.startPoll(5);
        applet->adc.startPoll(5);
        QTRY_VERIFY(applet->polls > 0);
        applet->adc.stopPoll();
        QVERIFY(!applet->adc.pollActive());
        const int polls = applet->polls;
        QTest::qWait(30);
        QCOMPARE(applet->polls, polls);
    }
};

QTEST_MAIN(TestFrameRegisters)
#include "tst_frameregisters.moc"
