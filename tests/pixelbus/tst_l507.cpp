// The matrix-controller applet as the start-up step makes it with the
// pixel-bus tools, on the real board link to a simulated board with a chain
// of pixel devices: its device model, the command walk, the bank commands
// and transfers, the NTC read and the measurement readouts.
#include "app/ToolApplets.h"
#include "applet/AppletRegistry.h"
#include "applet/DialogProgressBar.h"
#include "link/PixelFrame.h"
#include "model/Register.h"
#include "model/Variable.h"
#include "pixelbus/AutoAddressing.h"
#include "pixelbus/Configuration.h"
#include "pixelbus/L507.h"
#include "pixelbus/L507Readouts.h"
#include "pixelbus/L507Tables.h"
#include "pixelbus/Otp.h"
#include "pixelbus/Qvl.h"
#include "tests/pixelbus/L507Banks.h"
#include "tests/pixelbus/L507Bench.h"
#include "tests/pixelbus/PixelToolBench.h"
#include "tests/support/BoxDriving.h"
#include "tests/support/RegisteredApplet.h"
#include "tests/support/SimPixelChain.h"
#include "tests/support/Watchdog.h"
#include "tests/tools/SpiBench.h"
#include "ui_L507.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace std::chrono_literals;
using Fault = SimPixelChain::Fault;

namespace {

// The chain: devices at 1 to 12 in this order, but none at 7.
const QList<int> ChainAddresses = { 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12 };
// Must stay out of ChainAddresses: the tests that use it count on requests to this address having
// no answer.
constexpr int Silent = 7;
// Index is address less one only up to address 6. Behind the gap at 7 it is address less two, so
// the device at 8 has index 6.
constexpr int AddressFive = 4;  // chain index of the device at 5

// Bank 17 with TEMP_RES 0x80, VDD_RES 0xD1, ADCX_RES 0x40: 3.3 V and 0.302 V.
constexpr quint32 Measurements = 0x40D180;
// Bank 13 with MAPENA 1 and TW_CODE 0xAB; its ADC_SEL (bits 2-3) is 0.
constexpr quint32 OwnBank13 = 0x00AB01;

using Frame = SimPixelChain::Header;

} // namespace

// All test functions share one bench, one applet and one bank model, and what a function leaves
// there is still set in the next. Each one therefore sets the address, bank values and check boxes
// it depends on. Some also rely on the order of declaration, which is the order Qt Test runs them
// in: the start values are checked ahead of the writes, and the tools are deleted last.
class TstL507 : public QObject
{
    Q_OBJECT

    L507Bench bench { ChainAddresses };
    // Members are initialised in the order of declaration, so bench has to stay above the two
    // members taken from it.
    SpiBench &link = bench.link;
    const std::shared_ptr<SimPixelChain> chain = bench.chain;

    // Looks the applet up at each call and dereferences the result unchecked, so it can be used
    // only after bench.start() has registered the applet and before the registry is emptied.
    L507 &applet() { return *registeredApplet<L507>(); }

    QVariant run(const QString &command) { return runAsAutomation(applet(), command); }

    // Decodes the whole frame log of the chain, not just the frames of the current test. Callers
    // note the log's size first and cut the older frames off with mid(before).
    QList<Frame> frames()
    {
        QList<Frame> decoded;
        for (const QByteArray &frame : chain->frames())
            decoded.append(SimPixelChain::header(frame));
        return decoded;
    }

    // `before` is the size of the frame log noted ahead of the step under test.
    int sentSince(int before) { return int(chain->frames().size()) - before; }

    // QVERIFY returns from this helper only. When the address is refused the failure is recorded,
    // but the calling test still runs on.
    void setSa(int address) { QVERIFY(applet().set(QStringLiteral("SA"), address)); }

private slots:
    void initTestCase()
    {
        // As the start-up step: the tools, then the matrix applet, each set
        // up and resumed on the connection.
        QVERIFY(bench.start());
        // The matrix applet has to be the last one registered, behind the tools.
        QCOMPARE(appletRegistry.at(appletRegistry.count() - 1), registeredApplet<L507>());
        QCOMPARE(chain->frames(), QList<QByteArray>());
        // Every device gets the same two banks. The read tests, the progress over all banks and
        // the NTC figures below expect exactly these values.
        for (int i = 0; i < chain->deviceCount(); ++i) {
            chain->setBank(i, 17, Measurements);
            chain->setBank(i, 13, OwnBank13);
        }
    }

    // The applets go while the bench, a member of this object, still exists.
    void cleanupTestCase() { appletRegistry.deleteAll(); }

    // Qt Test calls this ahead of every test function and every data row, so link.lines() holds
    // only the lines of the current row.
    void init() { link.sim->clearReceived(); }

    void deviceModel()
    {
        // 19 banks, 0 to 18, of 24 bits each make 456 entries.
        QCOMPARE(bank().size(), 456);
        QCOMPARE(L507Tables::bankX().size(), 456);
        QCOMPARE(L507Tables::dutyCycles().size(), 360);
        QCOMPARE(applet().objectName(), QStringLiteral("L507"));
        QCOMPARE(applet().windowTitle(), QStringLiteral("KXL40507"));
        // A bank value travels as its 24 bits, the first field at bit 0.
        const struct
        {
            const char *field;
            int bankNumber;
            uint value;
            uint expected;
        } cases[] = {
            { "[DIMFREQ]", 14, 8, 1 },       // CONF_SEL is bits 0-2
            { "[CONF_SEL]", 14, 8, 0 },
            { "[ON1]", 1, 0xC000, 3 },       // TR1 4 bits, OFF1 10 bits, ON1
            { "[ADC_SEL]", 13, 0x08, 2 },
            { "[QVL_CRC_ERR_CNT]", 16, 1u << 20, 1 },
            { "[TSD_CODE]", 18, 0xAB0000, 0xAB },
            { "[SW12]", 0, 0x800, 1 },
        };
        // For example, 0xC000 has bits 14 and 15 set. The 4 bits of TR1 and the 10 bits of OFF1
        // lie below them, so [ON1] reads 3. In bank 14 the value 8 is bit 3, the lowest bit of
        // [DIMFREQ], and leaves [CONF_SEL] at 0.
        for (const auto &c : cases) {
            // All banks are cleared for each case, so that a field looked up in the wrong bank
            // reads 0 and not a value left by the case before.
            for (int n = 0; n < L507Tables::BankCount; ++n)
                setBankValue(n, 0);
            setBankValue(c.bankNumber, c.value);
            QCOMPARE(bank().value(QLatin1String(c.field)), c.expected);
        }
        // "1" selects bank 1 alone, not banks 10 to 18.
        QCOMPARE(bank().selectByAttribute(QStringLiteral("REG"), QStringLiteral("1"))->size(), 24);
        // True only until a bank 14 write succeeds, so this check has to run ahead of the write
        // tests.
        QCOMPARE(applet().dimFrequency, QVector<int>(32, 0));
        QCOMPARE(applet().flashAddress, applet().flashStartAddress);
    }

    void syncMovesNothing()
    {
        const int before = int(chain->frames().size());
        QVERIFY(!applet().sync(0, QStringLiteral("*")));
        QVERIFY(!applet().sync(1, QStringLiteral("BANK")));
        // Setting a field changes the model alone; it takes a write command to send it.
        QVERIFY(applet().set(QStringLiteral("BANK[DIMFREQ]"), 3));
        QCOMPARE(run(QStringLiteral("Update")), QVariant(false));
        // Checked at both ends: no frame reached the chain, and no line at all reached the board.
        QCOMPARE(sentSince(before), 0);
        QCOMPARE(link.lines(), QByteArrayList());
    }

    void functionTableWalk()
    {
        // A separate applet is needed because the table fills as commands are looked up, and the
        // registered one has already run some.
        L507 fresh;
        QVariant none;
        fresh.run(QStringLiteral("Read_REG_0"), none);
        QCOMPARE(fresh.functions(), (QStringList { QStringLiteral("Read_REG_0"), QStringLiteral("Update") }));
        // An empty name matches no command, so the walk goes on to its end and enters all 51
        // names, where the matched Read_REG_0 above left only two.
        fresh.run(QString(), none);
        const QMap<QString, QString> &help = fresh.functionHelpTexts();
        QCOMPARE(help.size(), 51);
        QCOMPARE(help.value(QStringLiteral("Update")), QStringLiteral("This function updates hardware"));
        QCOMPARE(help.value(QStringLiteral("Write_REG_14")), QStringLiteral("Write REG14"));
        QCOMPARE(help.value(QStringLiteral("Read_REG_18")), QStringLiteral("Read REG18"));
        QCOMPARE(help.value(QStringLiteral("Write_on_off")), QStringLiteral("Write all REG1 - REG12"));
        QCOMPARE(help.value(QStringLiteral("Read_all2")), QStringLiteral("Read all REG15 - REG18"));
        QVERIFY(help.contains(QStringLiteral("NORMAL1")));
        QVERIFY(!help.contains(QStringLiteral("Write_REG_15")));
        // A name that goes on past its work enters everything after it.
        L507 other;
        other.run(QStringLiteral("allOn"), none);
        QCOMPARE(other.functionHelpTexts().size(), 51);
    }

    void readMeasurementBank()
    {
        setSa(5);
        // Cleared first, so that the values checked below can only come from the device.
        setBankValue(17, 0);
        const int before = int(chain->frames().size());
        QCOMPARE(run(QStringLiteral("Read_REG_17")), QVariant(true));
        QCOMPARE(link.lines(), PixelToolBench::requestLines(0x0e, 0x85, 0x91));
        QCOMPARE(sentSince(before), 1);
        // The 24 bits 0x40D180 split from the low end: 0x80, then 0xD1, then 0x40.
        QCOMPARE(bank().value(QStringLiteral("[TEMP_RES]")), 0x80u);
        QCOMPARE(bank().value(QStringLiteral("[VDD_RES]")), 0xD1u);
        QCOMPARE(bank().value(QStringLiteral("[ADCX_RES]")), 0x40u);
        // The box shows bits 8 to 15 of the bank in decimal: 0xD1 is 209.
        QCOMPARE(applet().ui->leREG11_15_8->text(), QStringLiteral("209"));
        QCOMPARE(applet().ui->leVDD->text(), QStringLiteral("3.3"));
        QCOMPARE(applet().ui->leADCX->text(), QStringLiteral("0.302"));
    }

    void silentDeviceKeepsBank()
    {
        setSa(Silent);
        setBankValue(17, 0x123456);
        QCOMPARE(run(QStringLiteral("Read_REG_17")), QVariant(false));
        // A read without an answer is sent four times in all: once with 0x0e, then three times
        // with 0x1c in its place.
        QByteArrayList expected = PixelToolBench::requestLines(0x0e, 0x07, 0x91);
        for (int i = 0; i < 3; ++i)
            expected += PixelToolBench::requestLines(0x1c, 0x07, 0x91);
        QCOMPARE(link.lines(), expected);
        QCOMPARE(bankValue(17), 0x123456u);
        // The controls show the bank as it stayed.
        QCOMPARE(applet().ui->leREG11_7_0->text(), QString::number(0x56));
    }

    void writeRecordsDimmingFrequency_data()
    {
        QTest::addColumn<int>("broadcast");
        QTest::addColumn<int>("frameType");
        QTest::newRow("to the device") << 0 << int(PixelFrame::BankWrite);
        QTest::newRow("broadcast") << 1 << int(PixelFrame::BroadcastBankWrite);
    }

    void writeRecordsDimmingFrequency()
    {
        QFETCH(int, broadcast);
        QFETCH(int, frameType);
        // Reset for each row, or the second row would find the 20 that the first one recorded.
        applet().dimFrequency[5] = 0;
        setSa(5);
        QVERIFY(applet().set(QStringLiteral("BROADCAST"), broadcast));
        // With CONF_SEL at 0, DIMFREQ 20 starts at bit 3 and gives 20 * 8 = 160, the 0xa0 expected
        // in the frame and in the device.
        setBankValue(14, 0);
        QVERIFY(applet().set(QStringLiteral("BANK[DIMFREQ]"), 20));
        const int before = int(chain->frames().size());
        QCOMPARE(run(QStringLiteral("Write_REG_14")), QVariant(true));
        // Taken back ahead of the checks below, as a failing one returns at once and would leave
        // the shared applet broadcasting in later tests.
        QVERIFY(applet().set(QStringLiteral("BROADCAST"), 0));
        QCOMPARE(sentSince(before), 1);
        const QByteArray frame = chain->frames().last();
        const Frame header = SimPixelChain::header(frame);
        QCOMPARE(header.slave, 5);
        QCOMPARE(header.type, frameType);
        QCOMPARE(header.id, 14);
        QCOMPARE(header.count, 1);
        // The bank follows the three header bytes, low byte first.
        QCOMPARE(frame.mid(3, 3), QByteArray::fromHex("a00000"));
        // The record is indexed by device address, not by place in the chain.
        QCOMPARE(applet().dimFrequency.at(5), 20);
        QCOMPARE(chain->device(AddressFive).banks[14], 0xa0u);
    }

    void failedWriteRecordsNothing()
    {
        // Any value other than the 20 written below will do; it has to survive the failed write.
        applet().dimFrequency[5] = 9;
        setSa(5);
        QVERIFY(applet().set(QStringLiteral("BANK[DIMFREQ]"), 20));
        // One queued fault is enough to fail the write, whereas a read has to go unanswered four
        // times.
        chain->queueFault(Fault::ErrOnSend);
        QCOMPARE(run(QStringLiteral("Write_REG_14")), QVariant(false));
        QCOMPARE(applet().dimFrequency.at(5), 9);
    }

    void refusedWithoutTraffic_data()
    {
        QTest::addColumn<int>("address");
        QTest::addColumn<QString>("command");
        // Only the address -1 is reported in the log. A name that matches no command, and Update,
        // answer false without a message.
        QTest::addColumn<bool>("logged");
        QTest::newRow("read at -1") << -1 << QStringLiteral("Read_REG_0") << true;
        QTest::newRow("write at -1") << -1 << QStringLiteral("Write_REG_3") << true;
        QTest::newRow("update") << 5 << QStringLiteral("Update") << false;
        QTest::newRow("no write of bank 15") << 5 << QStringLiteral("Write_REG_15") << false;
        QTest::newRow("other case") << 5 << QStringLiteral("read_reg_1") << false;
        QTest::newRow("with brackets") << 5 << QStringLiteral("Read_REG_1()") << false;
        QTest::newRow("no bank 19") << 5 << QStringLiteral("Read_REG_19") << false;
        QTest::newRow("no device row") << 5 << QStringLiteral("OPMODE0") << false;
    }

    void refusedWithoutTraffic()
    {
        QFETCH(int, address);
        QFETCH(QString, command);
        QFETCH(bool, logged);
        setSa(address);
        // Created after the address is set, so that it records only what the command logs.
        QSignalSpy log(&applet(), &Applet::signal_log);
        QCOMPARE(run(command), QVariant(false));
        QCOMPARE(link.lines(), QByteArrayList());
        QCOMPARE(!log.isEmpty(), logged);
        // A row that expects no message has an empty spy, on which first() must not be called.
        if (logged)
            QCOMPARE(log.first().at(0).toInt(), -1);
    }

    void bankCountOutOfRange()
    {
        setSa(5);
        // The values just outside the accepted range of 1 to 4 banks per frame.
        for (int count : { 0, 5 }) {
            QSignalSpy log(&applet(), &Applet::signal_log);
            QVERIFY(!applet().writeBankRegisters(1, count));
            QCOMPARE(log.size(), 1);
        }
        QVERIFY(applet().writeBankRegisters(1, 4));
        const Frame header = SimPixelChain::header(chain->frames().last());
        QCOMPARE(header.count, 4);
        // Three header bytes, four banks of three bytes each and one closing byte: 16 in all.
        QCOMPARE(chain->frames().last().size(), 3 + 12 + 1);
    }

    void readAllInOrder()
    {
        setSa(5);
        const int before = int(chain->frames().size());
        QCOMPARE(run(QStringLiteral("Read_all1")), QVariant(true));
        const QList<Frame> sent = frames().mid(before);
        QCOMPARE(sent.size(), 15);
        // Each bank travels in a frame of its own, in rising order from 0 to 14.
        for (int n = 0; n < 15; ++n) {
            QCOMPARE(sent.at(n).id, n);
            QCOMPARE(sent.at(n).type, int(PixelFrame::BankRead));
            QCOMPARE(sent.at(n).slave, 5);
        }
        // Holds only ahead of the NTC read, which changes ADC_SEL in bank 13 of the devices.
        QCOMPARE(bankValue(13), OwnBank13);
    }

    void transferAnswersItsBanks()
    {
        // One bank of four has no answer: all four are still read.
        setSa(5);
        // Four silences use up the first request for bank 15 and its three repeats, so banks 16 to
        // 18 are answered again. One failed bank is enough to make the whole command answer false.
        chain->queueFault(Fault::Silence);
        chain->queueFault(Fault::Silence);
        chain->queueFault(Fault::Silence);
        chain->queueFault(Fault::Silence);
        const int before = int(chain->frames().size());
        QCOMPARE(run(QStringLiteral("Read_all2")), QVariant(false));
        QList<int> banks;
        for (const Frame &frame : frames().mid(before))
            banks.append(frame.id);
        QCOMPARE(banks, (QList<int> { 15, 15, 15, 15, 16, 17, 18 }));
    }

    // A click shows the progress window; the same command from automation
    // none, with the same answer.
    void progressWindowForAClickOnly()
    {
        setSa(5);
        auto *button = applet().findChild<QPushButton *>(QStringLiteral("btWriteEEPROM_50"));
        QVERIFY(button);
        const int before = int(chain->frames().size());
        {
            // The recorder lives in its own block, so the one for the automation run below starts
            // without the window of the click.
            WindowRecorder windows;
            button->click();
            QCOMPARE(windows.shown.count(QStringLiteral("DialogProgressBar")), 1);
        }
        QCOMPARE(sentSince(before), 4);
        WindowRecorder windows;
        QCOMPARE(run(QStringLiteral("Read_all2")), QVariant(true));
        QCOMPARE(windows.shown.count(QStringLiteral("DialogProgressBar")), 0);
        // The click and the command sent four frames each, one per bank from 15 to 18.
        QCOMPARE(sentSince(before), 8);
        // Neither run may leave a progress window behind, not even a hidden one.
        for (QWidget *widget : qApp->topLevelWidgets())
            QVERIFY(!qobject_cast<DialogProgressBar *>(widget));
    }

    void writeOnOffToTheListedDevices()
    {
        setSa(1);
        // Only 3 and 7 count. The entry " 5" drops out for its leading blank, 40 and -1 are out of
        // range, and x and the empty entry are no numbers.
        applet().ui->leAddessBox->setText(QStringLiteral("3; 5;x;40;-1;;7"));
        // With the box checked, a map enable would follow as a 25th frame.
        applet().ui->chbMAPENA->setChecked(false);
        const int before = int(chain->frames().size());
        QCOMPARE(run(QStringLiteral("Write_on_off")), QVariant(true));
        const QList<Frame> sent = frames().mid(before);
        QCOMPARE(sent.size(), 24);
        for (int i = 0; i < 24; ++i) {
            // The devices are served one after the other, each with banks 1 to 12 before the next
            // one starts.
            QCOMPARE(sent.at(i).slave, i < 12 ? 3 : 7);
            QCOMPARE(sent.at(i).id, i % 12 + 1);
            QCOMPARE(sent.at(i).type, int(PixelFrame::BankWrite));
        }
        // The command moves SA along the list and leaves it at the last device written, not at the
        // 1 set above.
        QCOMPARE(applet().get(QStringLiteral("SA")).toInt(), 7);
        QCOMPARE(applet().ui->leW_BANK_SA_2->text(), QStringLiteral("7"));
    }

    void writeOnOffAddressList_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("sa");
        QTest::addColumn<QList<int>>("devices");
        QTest::newRow("empty: SA") << QString() << 4 << QList<int> { 4 };
        QTest::newRow("empty, SA -1") << QString() << -1 << QList<int> {};
        QTest::newRow("leading zeros") << QStringLiteral("007") << 1 << QList<int> { 7 };
        // A number too large for an int is skipped like any other bad entry, and the 2 behind it
        // is still served.
        QTest::newRow("beyond an int") << QStringLiteral("99999999999;2") << 1 << QList<int> { 2 };
        // An entry has to consist of digits alone, so even a plus sign rules it out.
        QTest::newRow("sign") << QStringLiteral("+3") << 1 << QList<int> {};
    }

    void writeOnOffAddressList()
    {
        QFETCH(QString, list);
        QFETCH(int, sa);
        QFETCH(QList<int>, devices);
        setSa(sa);
        applet().ui->leAddessBox->setText(list);
        applet().ui->chbMAPENA->setChecked(false);
        const int before = int(chain->frames().size());
        // A list without a valid device did none of the work.
        QCOMPARE(run(QStringLiteral("Write_on_off")), QVariant(!devices.isEmpty()));
        // Runs of frames to the same device are folded into one entry, which gives the devices in
        // the order they were served.
        QList<int> addresses;
        for (const Frame &frame : frames().mid(before)) {
            if (addresses.isEmpty() || addresses.last() != frame.slave)
                addresses.append(frame.slave);
        }
        QCOMPARE(addresses, devices);
        QCOMPARE(sentSince(before), 12 * int(devices.size()));
    }

    void writeOnOffEndsWithMapEnable()
    {
        // The map enable goes to the configuration tool's address. Setting 2 here, with 3 in the
        // list, tells the two apart.
        QVERIFY(configurationApplet->setSaConf(2));
        applet().ui->leAddessBox->setText(QStringLiteral("3"));
        applet().ui->chbMAPENA->setChecked(true);
        int before = int(chain->frames().size());
        QCOMPARE(run(QStringLiteral("Write_on_off")), QVariant(true));
        // Twelve bank writes and the map enable.
        QCOMPARE(sentSince(before), 13);
        const Frame header = SimPixelChain::header(chain->frames().last());
        QCOMPARE(header.type, int(PixelFrame::Command));
        QCOMPARE(header.slave, 2);
        QCOMPARE(header.id, 15);
        // Chain index 1 is the device at address 2.
        QVERIFY(chain->device(1).mapEnabled);

        // The map enable goes out also when no listed device was valid.
        applet().ui->leAddessBox->setText(QStringLiteral("x"));
        // The answer is false as no device was written, yet the single frame sent is the map
        // enable.
        before = int(chain->frames().size());
        QCOMPARE(run(QStringLiteral("Write_on_off")), QVariant(false));
        QCOMPARE(sentSince(before), 1);
        QCOMPARE(SimPixelChain::header(chain->frames().last()).id, 15);

        // The configuration tool closed: the map enable still goes out.
        applet().ui->leAddessBox->setText(QStringLiteral("3"));
        // Only the global pointer is cleared; the tool itself lives on and is put back below,
        // ahead of the checks that could return early.
        const QPointer<Configuration> tool = configurationApplet;
        configurationApplet = nullptr;
        before = int(chain->frames().size());
        QCOMPARE(run(QStringLiteral("Write_on_off")), QVariant(true));
        configurationApplet = tool;
        QCOMPARE(sentSince(before), 13);
        QCOMPARE(SimPixelChain::header(chain->frames().last()).id, 15);
        applet().ui->chbMAPENA->setChecked(false);
    }

    void ntcReadOverTwelveDevices()
    {
        Watchdog watchdog(60s, "the NTC read");
        const int before = int(chain->frames().size());
        // Text typed into the voltages' boxes is none of the figure's inputs.
        applet().ui->leVDD->setText(QStringLiteral("9.9"));
        applet().ui->leADCX->setText(QStringLiteral("0.5"));
        // The click returns when all twelve devices are done. In each one that answers, ADC_SEL
        // becomes 2 and the other bits of bank 13 stay: 0x00AB01 turns into 0x00AB09.
        applet().ui->pbReadNTCs->click();
        for (int device = 1; device <= 12; ++device) {
            auto *edit = applet().findChild<QLineEdit *>(QStringLiteral("leNTC_%1").arg(device));
            QVERIFY(edit);
            QCOMPARE(edit->text(), device == Silent ? QStringLiteral("n/a") : QStringLiteral("98.6 \u00B0C"));
        }
        // As with the on/off write, SA stays at the last device served.
        QCOMPARE(applet().get(QStringLiteral("SA")).toInt(), 12);
        // Every answering device got its own bank 13 back, with ADC_SEL 2;
        // the silent one no write at all.
        for (int i = 0; i < chain->deviceCount(); ++i)
            QCOMPARE(chain->device(i).banks[13], OwnBank13 | (2u << 2));
        // With no answer there is no bank 13 to change and send back.
        for (const Frame &frame : frames().mid(before)) {
            if (frame.type == int(PixelFrame::BankWrite))
                QVERIFY(frame.slave != Silent);
        }
    }

    void readouts()
    {
        using namespace L507Readouts;
        // The second argument of temperatureText is the shutdown code; 128 gives the same 60.7 as
        // 193. The rows fit a line of 1.175 degrees per code below 193: 170.0 - 93 * 1.175 = 60.7.
        // For the NTC, an ADCX voltage of half of VDD gives 25.0, while a zero VDD, an ADCX above
        // VDD or text that is no number gives n/a.
        const struct
        {
            QString shown;
            QString expected;
        } cases[] = {
            { vddText(255), QStringLiteral("4.0") },
            { adcxText(255), QStringLiteral("1.205") },
            { vbbText(100), QStringLiteral("13.7") },
            { vledText(200), QStringLiteral("51.8") },
            { temperatureText(193, 0), QStringLiteral("170.0") },
            { temperatureText(100, 193), QStringLiteral("60.7") },
            { temperatureText(100, 128), QStringLiteral("60.7") },
            { ntcText(QStringLiteral("3.3"), QStringLiteral("0.302")), QStringLiteral("98.6 \u00B0C") },
            { ntcText(QStringLiteral("2.0"), QStringLiteral("1.000")), QStringLiteral("25.0 \u00B0C") },
            { ntcText(QStringLiteral("0.0"), QStringLiteral("0.000")), QStringLiteral("n/a") },
            { ntcText(QStringLiteral("1.0"), QStringLiteral("1.205")), QStringLiteral("n/a") },
            { ntcText(QStringLiteral("-"), QStringLiteral("0.302")), QStringLiteral("n/a") },
        };
        for (const auto &c : cases)
            QCOMPARE(c.shown, c.expected);
    }

    // The figures beside the code fields are those of the codes the model
    // holds, whatever set them; a code typed and not taken converts nothing.
    void readoutsFollowTheModelsCodes()
    {
        // A fresh applet over a zero bank 17 and 18: 0 with the default
        // shutdown code.
        setBankValue(17, 0);
        setBankValue(18, 0);
        // Every L507 shows the one shared bank model, so values set through bank() below appear in
        // this applet's boxes too.
        L507 fresh;
        QVERIFY(fresh.setup());
        // On the same line as in the readouts test, code 0 lies 193 steps down: 170.0 - 193 *
        // 1.175 = -56.8.
        QCOMPARE(fresh.ui->leTemp->text(), QStringLiteral("-56.8"));
        QCOMPARE(fresh.ui->leVDD->text(), QStringLiteral("0.0"));
        // Writing 193 outright gives the same figures as the default used for a shutdown code of
        // 0.
        QVERIFY(bank().setValue(QStringLiteral("[TSD_CODE]"), 193));
        QVERIFY(bank().setValue(QStringLiteral("[TEMP_RES]"), 100));
        QCOMPARE(fresh.ui->leTemp->text(), QStringLiteral("60.7"));
        QVERIFY(bank().setValue(QStringLiteral("[VLED_RES]"), 200));
        QCOMPARE(fresh.ui->leVLED->text(), QStringLiteral("51.8"));
        // setText() does not finish an edit, so the model keeps code 0. Had the 255 been taken,
        // the voltage would read 1.205.
        fresh.ui->leREG11_23_16->setText(QStringLiteral("255"));
        QCOMPARE(fresh.ui->leADCX->text(), QStringLiteral("0.000"));
        fresh.ui->leREG11_23_16->setText(QStringLiteral("abc"));
        QCOMPARE(fresh.ui->leADCX->text(), QStringLiteral("0.000"));
    }

    // Last, as it closes the pixel-bus tools: the matrix applet reads and
    // writes its banks and enables the maps without any of them.
    void worksWithThePixelBusToolsClosed()
    {
        // Deleting a tool also takes it out of the registry, and configurationApplet turns null by
        // itself; both are checked below.
        delete registeredApplet<Qvl>();
        delete registeredApplet<Configuration>();
        delete registeredApplet<Otp>();
        delete registeredApplet<AutoAddressing>();
        QVERIFY(!registeredApplet<Qvl>() && !configurationApplet);
        setSa(5);
        setBankValue(17, 0);
        QCOMPARE(run(QStringLiteral("Read_REG_17")), QVariant(true));
        QCOMPARE(bank().value(QStringLiteral("[VDD_RES]")), 0xD1u);

        applet().ui->leAddessBox->setText(QStringLiteral("3"));
        applet().ui->chbMAPENA->setChecked(true);
        const int before = int(chain->frames().size());
        QCOMPARE(run(QStringLiteral("Write_on_off")), QVariant(true));
        // The count is the same 13 as with the configuration tool open, so the map enable does not
        // depend on it.
        QCOMPARE(sentSince(before), 13);
        QCOMPARE(SimPixelChain::header(chain->frames().last()).id, 15);
        applet().ui->chbMAPENA->setChecked(false);
    }
};

// Supplies main() with a QApplication. The class is declared in a source file, so its moc output
// has to be included below it.
QTEST_MAIN(TstL507)
#include "tst_l507.moc"
