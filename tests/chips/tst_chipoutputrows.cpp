// The board-output rows of a chip applet, with the cases of the booster
// families: one set-up item for several rows sending every waveform before
// the turn-offs, a clock left running after set-up, a PWM-only output and
// static levels driven by a digital pin. The lines the simulated board gets
// are compared with those the board-output operations send for the same
// calls.
#include "chips/common/ChipApplet.h"
#include "link/ChipLink.h"
#include "model/Variable.h"
#include "tests/tools/SpiBench.h"

#include <QLineEdit>
#include <QTest>

namespace {

constexpr int Position = 4;

class RowApplet : public ChipApplet
{
public:
    RowApplet()
    {
        auto *edit = new QLineEdit(QString::number(Position), this);
        edit->setObjectName(QStringLiteral("leSPIChannel"));
        attachChannelEdits();
        ChipTable table;
        for (const char *text : { "@variable=LEDCTRL1@value=0@min=0 @max=1", "@variable=PWM1@value=0@min=0 @max=1",
                                  "@variable=FREQ@value=1000@min=1 @max=60000",
                                  "@variable=DUTY1@value=50@min=0 @max=100",
                                  "@variable=BSTSYNC@value=1@min=0 @max=1",
                                  "@variable=BSTFREQ@value=600000@min=100000 @max=5999999",
                                  "@variable=BSTDUTY@value=50@min=1 @max=99" })
            table.variables << QString::fromLatin1(text);
        makeModel(table);
        for (const char *name : { "LEDCTRL1", "PWM1", "FREQ", "DUTY1", "BSTSYNC", "BSTFREQ", "BSTDUTY" })
            addVariable(variable(QString::fromLatin1(name)));

        OutputChannel booster;
        booster.output = 0;
        booster.setupItem = QStringLiteral("SETUPPWM");
        booster.pwmVariable = QStringLiteral("BSTSYNC");
        booster.frequencyVariable = QStringLiteral("BSTFREQ");
        booster.dutyVariable = QStringLiteral("BSTDUTY");
        booster.offAfterSetup = false;
        OutputChannel ledctrl1;
        ledctrl1.output = 1;
        ledctrl1.setupItem = QStringLiteral("SETUPPWM");
        ledctrl1.levelVariable = QStringLiteral("LEDCTRL1");
        ledctrl1.pwmVariable = QStringLiteral("PWM1");
        ledctrl1.frequencyVariable = QStringLiteral("FREQ");
        ledctrl1.dutyVariable = QStringLiteral("DUTY1");
        ledctrl1.levelPin = 0;
        OutputChannel spare;
        spare.output = 2;
        spare.setupItem = QStringLiteral("SETUPPWM");
        setOutputChannels({ booster, ledctrl1, spare }, OutputSetupOrder::WaveformsFirst);
    }

protected:
    QList<Register *> eepromRegisters() const override { return {}; }
    int bytesPerRegister() const override { return 4; }
    int parameterBlockSize() const override { return 0; }
};

} // namespace

class TestChipOutputRows : public QObject
{
    Q_OBJECT

    std::unique_ptr<SpiBench> bench;
    std::unique_ptr<RowApplet> applet;

    // The lines the board-output operations send for the calls.
    QList<QByteArray> linesOf(const std::function<void(McuCommunicate &)> &calls)
    {
        bench->sim->clearReceived();
        calls(bench->chipLink->outputs());
        const QList<QByteArray> lines = bench->setLines();
        bench->sim->clearReceived();
        return lines;
    }
    QList<QByteArray> syncLines(const QString &name)
    {
        bench->sim->clearReceived();
        applet->sync(0, name);
        return bench->setLines();
    }
    void setVariable(const char *name, double value)
    {
        applet->variable(QString::fromLatin1(name))->setValue(value);
    }

private slots:
    void initTestCase() { SpiBench::quietLogs(); }

    void init()
    {
        bench = std::make_unique<SpiBench>();
        QVERIFY(bench->open());
        applet = std::make_unique<RowApplet>();
        applet->setLink(bench->chipLink.get());
    }

    void cleanup()
    {
        applet.reset();
        bench.reset();
    }

    // One step for the shared item: every waveform, then the turn-offs of
    // the rows that take one; the booster clock keeps running.
    void setUpSendsWaveformsFirst()
    {
        const auto expected = linesOf([](McuCommunicate &out) {
            out.setTcsWave(Position, 0);
            out.setTcsWave(Position, 1);
            out.setTcsWave(Position, 2);
            out.setPwm(Position, 1, 0, 0);
            out.setPwm(Position, 2, 0, 0);
        });
        QVERIFY(!expected.isEmpty());
        QCOMPARE(syncLines(QStringLiteral("*")), expected);
        QCOMPARE(syncLines(QStringLiteral("SETUPPWM")), expected);
    }

    // The static level goes out on the row's pin; a running PWM is stopped
    // first and its variable cleared.
    void levelDrivenByItsPin()
    {
        setVariable("LEDCTRL1", 1);
        QCOMPARE(syncLines(QStringLiteral("LEDCTRL1")),
                 linesOf([](McuCommunicate &out) { out.setDio(Position, 0, 1); }));
        QVERIFY(syncLines(QStringLiteral("LEDCTRL1")).contains("set DIO13=1"));

        setVariable("PWM1", 1);
        setVariable("LEDCTRL1", 0);
        QCOMPARE(syncLines(QStringLiteral("LEDCTRL1")), linesOf([](McuCommunicate &out) {
                     out.setPwm(Position, 1, 0, 0);
                     out.setDio(Position, 0, 0);
                 }));
        QCOMPARE(applet->variable(QStringLiteral("PWM1"))->value(), 0.0);

        // The PWM step clears the level variable and leaves the pin alone.
        setVariable("LEDCTRL1", 1);
        setVariable("PWM1", 1);
        setVariable("DUTY1", 37.9);
        QCOMPARE(syncLines(QStringLiteral("PWM1")),
                 linesOf([](McuCommunicate &out) { out.setPwm(Position, 1, 37, 1000); }));
        QCOMPARE(applet->variable(QStringLiteral("LEDCTRL1"))->value(), 0.0);
    }

    // A PWM-only output runs and stops with its variable alone.
    void pwmOnlyOutput()
    {
        setVariable("BSTDUTY", 50.7);
        QCOMPARE(syncLines(QStringLiteral("BSTSYNC")),
                 linesOf([](McuCommunicate &out) { out.setPwm(Position, 0, 50, 600000); }));
        setVariable("BSTSYNC", 0);
        QCOMPARE(syncLines(QStringLiteral("BSTSYNC")),
                 linesOf([](McuCommunicate &out) { out.setPwm(Position, 0, 0, 0); }));
    }

    // A row without variables has no step but its set-up; an empty name
    // runs nothing.
    void setUpOnlyRowHasNoOtherStep()
    {
        QCOMPARE(syncLines(QString()), QList<QByteArray>());
        QVERIFY(applet->sync(0, QString()));
    }
};

QTEST_MAIN(TestChipOutputRows)
#include "tst_chipoutputrows.moc"
