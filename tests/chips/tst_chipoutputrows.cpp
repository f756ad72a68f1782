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

#include <QCheckBox>
#include <QLabel>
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

// One row whose partner is only unticked on the form. Its window, two plain
// check boxes, is built on first use; its channel comes through the field.
class BoxRowApplet : public ChipApplet
{
public:
    BoxRowApplet()
    {
        ChipTable table;
        for (const char *text : { "@variable=LEDCTRL2@value=0@min=0 @max=1", "@variable=PWM2@value=0@min=0 @max=1",
                                  "@variable=FREQ2@value=2000@min=1 @max=60000",
                                  "@variable=DUTY2@value=30@min=0 @max=100" })
            table.variables << QString::fromLatin1(text);
        makeModel(table);
        for (const char *name : { "LEDCTRL2", "PWM2", "FREQ2", "DUTY2" })
            addVariable(variable(QString::fromLatin1(name)));
        OutputChannel row;
        row.output = 2;
        row.levelVariable = QStringLiteral("LEDCTRL2");
        row.pwmVariable = QStringLiteral("PWM2");
        row.frequencyVariable = QStringLiteral("FREQ2");
        row.dutyVariable = QStringLiteral("DUTY2");
        row.indicator = QStringLiteral("lblCLK2");
        row.pwmWidgets = { QStringLiteral("leDUTY2") };
        row.partner = OutputChannel::Partner::ClearBox;
        row.levelBox = QStringLiteral("cbLEDCTRL2");
        row.pwmBox = QStringLiteral("cbPWM2");
        setOutputChannels({ row });
        setFieldText(QStringLiteral("leSPIChannel"), QString::number(Position));
    }

protected:
    void buildWindow() override
    {
        (new QCheckBox(this))->setObjectName(QStringLiteral("cbLEDCTRL2"));
        (new QCheckBox(this))->setObjectName(QStringLiteral("cbPWM2"));
        (new QLineEdit(this))->setObjectName(QStringLiteral("leDUTY2"));
        (new QLabel(this))->setObjectName(QStringLiteral("lblCLK2"));
    }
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

    // A row whose boxes only untick each other works from its variables
    // before the window exists: the partner's variable keeps its value and
    // only its box is unticked once the window is built. Afterwards a click
    // on a box not bound to the variable stores the tick and drives the
    // output.
    void boxPartnerRowWorksFromItsVariables()
    {
        BoxRowApplet boxes;
        boxes.setLink(bench->chipLink.get());
        QVERIFY(!boxes.windowBuilt());
        const auto sent = [&](const char *item, int value) {
            bench->sim->clearReceived();
            boxes.variable(QString::fromLatin1(item))->setValue(value);
            boxes.sync(0, QString::fromLatin1(item));
            return bench->setLines();
        };
        const QList<QByteArray> high = linesOf([](McuCommunicate &out) { out.setPwm(Position, 2, 100, 0); });
        QVERIFY(!high.isEmpty());
        QCOMPARE(sent("LEDCTRL2", 1), high);
        // PWM on sends the duty alone; the level variable stays 1.
        QCOMPARE(sent("PWM2", 1), linesOf([](McuCommunicate &out) { out.setPwm(Position, 2, 30, 0); }));
        QCOMPARE(boxes.variable(QStringLiteral("LEDCTRL2"))->value(), 1.0);
        QVERIFY(!boxes.windowBuilt());

        boxes.ensureWindow();
        auto *level = boxes.findChild<QCheckBox *>(QStringLiteral("cbLEDCTRL2"));
        auto *pwm = boxes.findChild<QCheckBox *>(QStringLiteral("cbPWM2"));
        QVERIFY(level && pwm);
        QVERIFY(!level->isChecked());
        QVERIFY(boxes.findChild<QLineEdit *>(QStringLiteral("leDUTY2"))->isEnabled());
        QVERIFY(boxes.findChild<QLabel *>(QStringLiteral("lblCLK2"))->styleSheet().contains("img_signal_pwm"));

        // The PWM box shows its tick only as the model had it; a click on
        // the level box ticks it, unticks the PWM box and drives the level.
        pwm->setChecked(true);
        bench->sim->clearReceived();
        level->click();
        QCOMPARE(bench->setLines(), high);
        QVERIFY(!pwm->isChecked());
        QCOMPARE(boxes.variable(QStringLiteral("LEDCTRL2"))->value(), 1.0);
        QCOMPARE(boxes.variable(QStringLiteral("PWM2"))->value(), 1.0);
        const QList<QByteArray> low = linesOf([](McuCommunicate &out) { out.setPwm(Position, 2, 0, 0); });
        level->click();
        QCOMPARE(bench->setLines(), low);
        QCOMPARE(boxes.variable(QStringLiteral("LEDCTRL2"))->value(), 0.0);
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
