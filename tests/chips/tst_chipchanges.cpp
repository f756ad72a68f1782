// One change of a chip item sends the board lines of its step once: a set
// through the pipe (a real local socket client) or a click on a bound
// control, on an active KXL40574 or KXL40552 applet over the real link to a
// simulated board. The board's lines are compared one by one.
#include "app/LocalServer.h"
#include "chips/l552/SpiL552.h"
#include "chips/l574/SpiL574.h"
#include "tests/chips/AppletPipeTarget.h"
#include "tests/chips/ChipBench.h"
#include "tests/chips/L574Descriptor.h"
#include "tests/support/PipeRequest.h"
#include "tests/support/SimL552Chip.h"
#include "tests/support/SimL574Chip.h"
#include "ui_SpiL552.h"
#include "ui_SpiL574.h"

#include <QCheckBox>
#include <QLoggingCategory>
#include <QTest>

#include <memory>

namespace {

constexpr int Position = 3;     // the board EEPROM's channel

using Lines = QList<QByteArray>;
using L574Bench = ChipBench<SpiL574, SimL574Chip>;
using L552Bench = ChipBench<SpiL552, SimL552Chip>;

QString pipeName()
{
    return QStringLiteral("LumatrixChanges%1").arg(QCoreApplication::applicationPid());
}

// What the board received apart from SPI exchanges.
Lines outputLines(const SpiBench &link)
{
    Lines lines;
    for (const QByteArray &line : link.sim->receivedLines()) {
        if (!line.contains("SPILEDCS"))
            lines.append(line);
    }
    return lines;
}

// A bound applet after its resume, with the resume's lines forgotten.
template <class Bench>
std::unique_ptr<Bench> activeBench(const QString &name, const QByteArray &descriptor, int position = Position)
{
    auto bench = std::make_unique<Bench>(typename Bench::Options{position - 1, position});
    if (!descriptor.isEmpty())
        bench->eeprom->loadBlock(0, descriptor);
    if (!bench->start(name))
        return nullptr;
    bench->applet->resume();
    if (!bench->applet->isActive())
        return nullptr;
    bench->link.sim->clearReceived();
    return bench;
}

// The request batch of one set.
QByteArray setRequest(const QByteArray &item, int value)
{
    return "set\t" + item + "\ti" + QByteArray::number(value) + '\n';
}

} // namespace

class TestChipChanges : public QObject
{
    Q_OBJECT

    AppletPipeTarget target;
    std::unique_ptr<LocalServer> server;

private slots:
    void initTestCase()
    {
        SpiBench::quietLogs();
        QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.*.debug=false\nlumatrix.*.warning=false"));
        server = std::make_unique<LocalServer>(&target);
        QVERIFY(server->start(pipeName(), nullptr));
    }

    void cleanupTestCase() { server.reset(); }

    // A LEDCTRL variable of the KXL40574 moves its board output (channel 1
    // feeds output 1, channel 2 output 0, channel 3 output 2); a value it
    // already holds is set again, once.
    void l574PipeSet_data()
    {
        QTest::addColumn<QByteArray>("before");   // a variable set to 1 first, if any
        QTest::addColumn<QByteArray>("item");
        QTest::addColumn<int>("value");
        QTest::addColumn<Lines>("lines");

        QTest::newRow("PWM1 on") << QByteArray() << QByteArray("PWM1L574") << 1
                                 << Lines({"set TCSWAVEFREQ=1000", "set TCSWAVEOUT8DUTY=50", "set TCSWAVEOUT8START"});
        QTest::newRow("LEDCTRL2 high") << QByteArray() << QByteArray("LEDCTRL2L574") << 1
                                       << Lines({"set TCWAVECH0OUT2DUTY=100"});
        QTest::newRow("PWM3 on over a high level")
            << QByteArray("LEDCTRL3L574") << QByteArray("PWM3L574") << 1
            << Lines({"set TCSWAVEFREQ=1000", "set TCSWAVEOUT9DUTY=50", "set TCSWAVEOUT9START"});
        QTest::newRow("LEDCTRL1 low, unchanged") << QByteArray() << QByteArray("LEDCTRL1L574") << 0
                                                 << Lines({"set TCSWAVEOUT8STOP"});
    }
    void l574PipeSet()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, item);
        QFETCH(int, value);
        QFETCH(Lines, lines);
        auto bench = activeBench<L574Bench>(QStringLiteral("SpiBuck574_0"), l574Descriptor());
        QVERIFY(bench);
        if (!before.isEmpty()) {
            QVERIFY(bench->applet->set(QString::fromLatin1(before), 1));
            bench->link.sim->clearReceived();
        }
        bench->chip->clearRequests();

        QCOMPARE(pipeRequest(setRequest("SpiBuck574_0." + item, value), pipeName()), QByteArray("ok\n"));
        QCOMPARE(outputLines(bench->link), lines);
        QVERIFY(bench->chip->requests().isEmpty());
        QCOMPARE(bench->applet->parameter(QString::fromLatin1(item))->var->value(), double(value));
    }

    // At SPI channels 4 to 7 the channels' inputs are fed by the board's PWM
    // outputs, which run from their set-up on: a PWM set or a frequency
    // command sends frequency and duty, never a start line. (At channel 2,
    // above, a timer-wave output is started with them.)
    void l574PwmOutput_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<Lines>("lines");

        QTest::newRow("PWM1 on") << setRequest("SpiBuck574_0.PWM1L574", 1) << QByteArray("ok\n")
                                 << Lines({"set PWM1FREQ=1000", "set PWM1DUTY=50"});
        QTest::newRow("frequency of LEDCTRL1") << QByteArray("run\tSpiBuck574_0.setFREQ1\n") << QByteArray("i1")
                                               << Lines({"set PWM1FREQ=1000"});
    }
    void l574PwmOutput()
    {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, reply);
        QFETCH(Lines, lines);
        auto bench = activeBench<L574Bench>(QStringLiteral("SpiBuck574_0"), l574Descriptor(), 5);
        QVERIFY(bench);
        QCOMPARE(pipeRequest(request, pipeName()), reply);
        QCOMPARE(outputLines(bench->link), lines);
    }

    // A click on a bound LEDCTRL or PWM check box of the KXL40574.
    void l574ControlEdit_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<Lines>("lines");

        QTest::newRow("LEDCTRL1 high") << "cbLEDCTRL1L574"
                                       << Lines({"set TCSWAVEOUT8DUTY=100"});
        QTest::newRow("PWM2 on") << "cbPWM2L574"
                                 << Lines({"set TCWAVECH0FREQ=1000", "set TCWAVECH0OUT2DUTY=50", "set TCWAVECH0START"});
    }
    void l574ControlEdit()
    {
        QFETCH(QString, box);
        QFETCH(Lines, lines);
        auto bench = activeBench<L574Bench>(QStringLiteral("SpiBuck574_0"), l574Descriptor());
        QVERIFY(bench);
        // The window is first opened after the resume, as a user would.
        bench->applet->showWindow();
        auto *check = bench->applet->findChild<QCheckBox *>(box);
        QVERIFY(check);
        bench->chip->clearRequests();

        check->click();
        QVERIFY(check->isChecked());
        QCOMPARE(outputLines(bench->link), lines);
        QVERIFY(bench->chip->requests().isEmpty());
    }

    // The KXL40552's reset line: the level goes to the chip's first control
    // pin; the level it already has goes out again, once.
    void l552PipeSet_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<Lines>("lines");

        QTest::newRow("RSTB low") << 0 << Lines({"set DIO2=0"});
        QTest::newRow("RSTB high, unchanged") << 1 << Lines({"set DIO2=1"});
    }
    void l552PipeSet()
    {
        QFETCH(int, value);
        QFETCH(Lines, lines);
        auto bench = activeBench<L552Bench>(QStringLiteral("SpiBuck552_0"), QByteArray());
        QVERIFY(bench);
        bench->chip->clearFrames();

        QCOMPARE(pipeRequest(setRequest("SpiBuck552_0.RSTBL552", value), pipeName()), QByteArray("ok\n"));
        QCOMPARE(outputLines(bench->link), lines);
        QVERIFY(bench->chip->words().isEmpty());
        QCOMPARE(bench->applet->variable(QStringLiteral("RSTBL552"))->value(), double(value));
    }
};

QTEST_MAIN(TestChipChanges)
#include "tst_chipchanges.moc"
