#include "link/PixelBus.h"
#include "link/PixelBusTables.h"
#include "link/PixelFrame.h"
#include "model/Register.h"
#include "model/Variable.h"
#include "tests/support/SimPixelChain.h"
#include "tests/support/Watchdog.h"
#include "tests/tools/SpiBench.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <chrono>
#include <memory>

using namespace std::chrono_literals;
using Fault = SimPixelChain::Fault;
using Outcome = PixelBus::OtpOutcome;

// The pixel-bus core alone on the board link to a simulated chain of pixel
// devices: no tool window, no applet, no registry pointer.
class TstPixelBusCore : public QObject
{
    Q_OBJECT

    std::unique_ptr<SpiBench> link;
    std::shared_ptr<SimPixelChain> chain;
    std::unique_ptr<PixelBus> bus;

    void open(const QList<int> &addresses)
    {
        bus.reset();
        link = std::make_unique<SpiBench>();
        chain = std::make_shared<SimPixelChain>(addresses);
        SimPixelChain::attach(*link->sim, chain);
        QVERIFY(link->open());
        bus = std::make_unique<PixelBus>(link->chipLink.get());
    }

    QList<int> commandsSent(qsizetype from = 0) const
    {
        QList<int> ids;
        for (const QByteArray &frame : chain->frames().mid(from))
            ids.append(SimPixelChain::header(frame).id);
        return ids;
    }

    int otpWrites() const
    {
        int count = 0;
        for (const QByteArray &frame : chain->frames())
            count += PixelFrame::programsOtp(quint8(frame.at(1)), quint8(frame.at(2))) ? 1 : 0;
        return count;
    }

private slots:
    void initTestCase()
    {
        SpiBench::quietLogs();
        QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.*.debug=false\nlumatrix.pixelbus.warning=false"));
    }
    void cleanup()
    {
        bus.reset();
        link.reset();
        // No window of any kind was made along the way.
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
    }

    // Banks 4 and 5 go out in one frame and come back one by one; a silent
    // first try of a read is retried with the other lead byte; a bank the
    // caller's register lacks sends nothing.
    void bankAccess()
    {
        open({ 5 });
        Register banks(QStringLiteral("@register=BANKS;@field=R4[23:0] @REG=4;@field=R5[23:0] @REG=5;"),
                       QString());
        banks.setValue(QStringLiteral("[R4]"), 0x123456);
        banks.setValue(QStringLiteral("[R5]"), 0xabcdef);
        QSignalSpy shown(bus.get(), &PixelBus::framesChanged);
        QVERIFY(bus->accessBank(&banks, 5, 4, false, 2, 0));
        QCOMPARE(chain->frames().size(), 1);
        QCOMPARE(chain->device(0).banks[4], 0x123456u);
        QCOMPARE(chain->device(0).banks[5], 0xabcdefu);
        QVERIFY(!shown.isEmpty());

        chain->setBank(0, 5, 0x0f0f0f);
        chain->queueFault(Fault::Silence);
        link->sim->clearReceived();
        QVERIFY(bus->accessBank(&banks, 5, 5, true, 1, 0));
        QCOMPARE(banks.value(QStringLiteral("[R5]")), 0x0f0f0fu);
        const QByteArrayList lines = link->sim->receivedLines();
        QCOMPARE(lines.size(), 4);
        QVERIFY(lines.at(0).startsWith("set SER2QVLDATA=0e"));
        QVERIFY(lines.at(2).startsWith("set SER2QVLDATA=1c"));

        // Nobody at 9: four tries, the register keeps its value.
        QVERIFY(!bus->accessBank(&banks, 9, 5, true, 1, 0));
        QCOMPARE(banks.value(QStringLiteral("[R5]")), 0x0f0f0fu);

        const qsizetype before = chain->frames().size();
        QVERIFY(!bus->accessBank(&banks, 5, 5, false, 2, 0));   // no bank 6
        QVERIFY(!bus->accessBank(&banks, 32, 4, false, 1, 0));
        QCOMPARE(chain->frames().size(), before);
    }

    // A command frame to a slave by number: the mode change reaches that
    // device, the mode read answers it, a device that is not there answers
    // nothing; the slave becomes the configuration's address.
    void configurationCommands()
    {
        open({ 3, 7 });
        chain->setOpMode(1, 5);
        QCOMPARE(bus->readOpMode(7), std::optional<int>(5));
        QVERIFY(bus->changeMode(3, 1));
        QCOMPARE(SimPixelChain::header(chain->frames().last()).slave, 3);
        QCOMPARE(SimPixelChain::header(chain->frames().last()).id, 13);
        QCOMPARE(bus->readOpMode(3), std::optional<int>(chain->device(0).opMode));
        QCOMPARE(PixelBusTables::slaveAddress().wholeValue(), 3);

        QCOMPARE(bus->readOpMode(12), std::nullopt);
        QVERIFY(!bus->runCommand(PixelBus::Command::ReadAllConfiguration, 12));
        QVERIFY(bus->runCommand(PixelBus::Command::ReadAllConfiguration, 7));

        // The board refuses the frame: the command fails.
        chain->queueFault(Fault::ErrOnSend);
        QVERIFY(!bus->enableMaps(7));
        QVERIFY(!bus->runCommand(PixelBus::Command::MapEnableWrite, 32));
    }

    // An OTP write goes out only when the confirmation says yes, and asks
    // exactly once; without a hook it is refused. A locked bank is refused
    // before the question.
    void otpWrite_data()
    {
        QTest::addColumn<int>("hook");      // 0 none, 1 says no, 2 says yes
        QTest::addColumn<int>("outcome");
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("written");
        QTest::newRow("no hook") << 0 << int(Outcome::NotSent) << 0 << 0;
        QTest::newRow("refused") << 1 << int(Outcome::NotSent) << 1 << 0;
        QTest::newRow("confirmed") << 2 << int(Outcome::Written) << 1 << 1;
    }
    void otpWrite()
    {
        QFETCH(int, hook);
        QFETCH(int, outcome);
        QFETCH(int, asked);
        QFETCH(int, written);
        open({ 4 });
        QList<PixelBus::OtpWrite> questions;
        if (hook) {
            bus->setOtpConfirmation([&questions, hook](const PixelBus::OtpWrite &write) {
                questions.append(write);
                return hook == 2;
            });
        }
        PixelBusTables::wOtp().setValue(QStringLiteral("[B]"), 0);
        QCOMPARE(int(bus->writeOtpBank(4, 4, 2, 0x00345601).outcome), outcome);
        QCOMPARE(questions.size(), asked);
        if (asked) {
            QCOMPARE(questions.first().slave, 4);
            QCOMPARE(questions.first().bank, 2);
            QVERIFY(!questions.first().everyDevice);
        }
        QCOMPARE(otpWrites(), written);
        QCOMPARE(chain->device(0).otpBanks[2], written ? QByteArray::fromHex("0156340000") : QByteArray(5, '\0'));

        // The written value set the lock bit: a second write is refused
        // without a question.
        if (written) {
            QCOMPARE(int(bus->writeOtpBank(4, 4, 2, 0x1).outcome), int(Outcome::Locked));
            QCOMPARE(questions.size(), 1);
            QCOMPARE(otpWrites(), 1);
        }
        // Nobody at 6 to read the lock from: nothing is written.
        QCOMPARE(int(bus->writeOtpBank(6, 6, 1, 0x1).outcome), int(Outcome::LockUnread));
        QCOMPARE(otpWrites(), written);
    }

    // Two devices without addresses get 1 and 7 and end in normal mode; the
    // operator is asked to switch the outputs of a row that needs it. A
    // table that names one address twice sends nothing.
    void autoAddressing()
    {
        Watchdog watchdog(60s, "an auto-addressing run through the core");
        open({ -1, -1 });
        QList<std::pair<PixelBus::OperatorStep, int>> steps;
        const auto hook = [&steps](PixelBus::OperatorStep step, int row) { steps.append({ step, row }); };
        PixelBus::AddressingResult result;
        QVERIFY(bus->autoAddress({ PixelBus::AddressRow { 1, 80, 1 }, PixelBus::AddressRow { 7, 80, 0 } }, hook,
                                 &result));
        QCOMPARE(int(result.outcome), int(PixelBus::AddressingOutcome::Done));
        QCOMPARE(chain->device(0).address, 1);
        QCOMPARE(chain->device(1).address, 7);
        QVERIFY(!chain->device(0).autoAddressing && !chain->device(1).autoAddressing);
        using S = PixelBus::OperatorStep;
        const QList<std::pair<S, int>> expected
            = { { S::TurnOffOutput, 1 }, { S::Pause, 0 }, { S::EnableOutput, 1 }, { S::DisableOutput, 1 },
                { S::Pause, 1 } };
        QCOMPARE(steps, expected);

        const qsizetype before = chain->frames().size();
        QVERIFY(!bus->autoAddress({ PixelBus::AddressRow { 3, 80, 1 }, std::nullopt, PixelBus::AddressRow { 3, 9, 1 } },
                                  hook, &result));
        QCOMPARE(int(result.outcome), int(PixelBus::AddressingOutcome::RepeatedAddress));
        QCOMPARE(result.row, 2);
        QCOMPARE(result.otherRow, 0);
        QCOMPARE(chain->frames().size(), before);

        // A device already answers at 1: the run stops before its first try.
        QVERIFY(!bus->autoAddress({ PixelBus::AddressRow { 1, 80, 1 } }, hook, &result));
        QCOMPARE(int(result.outcome), int(PixelBus::AddressingOutcome::AddressTaken));
        QCOMPARE(commandsSent(before), QList<int>({ 6 }));
    }
};

QTEST_MAIN(TstPixelBusCore)
#include "tst_pixelbuscore.moc"
