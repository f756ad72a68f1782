// The KXL40517 applet in the running program: a KXL40517 board at position 4
// of the simulated board (its chip on SPI channel 5), found by the board
// page and driven through the pipe by a real client.
#include "app/MainApp.h"
#include "chips/common/Word16Applet.h"
#include "chips/l517/SpiL517.h"
#include "ui_SpiL517.h"
#include "tests/chips/BoardInstances.h"
#include "tests/support/SimL517Chip.h"

#include <QAccessible>
#include <QtTest>

namespace {

constexpr int Position = 4;

QByteArray run(const QByteArray &command)
{
    return pipeRequest("run\tSpiBoost517_0." + command + "\ts\n");
}

// The board lines of the enable pins and the clock, in order.
QList<QByteArray> outputLines(const QList<QByteArray> &lines)
{
    QList<QByteArray> picked;
    for (const QByteArray &line : lines)
        if (line.startsWith("set DIO") || line.startsWith("set PWM"))
            picked << line;
    return picked;
}

} // namespace

class TestL517Pipe : public QObject
{
    Q_OBJECT

    ProgramBench bench;
    std::shared_ptr<SimL517Chip> chip;

private slots:
    void initTestCase()
    {
        chip = BoardInstances::place<SimL517Chip>(bench, Position, QStringLiteral("KXL40517"));
        QVERIFY(chip);
        BoardInstances::startQuiet(bench);
    }

    void cleanupTestCase() { bench.stop(); }

    void init()
    {
        chip->clearFrames();
        bench.board.clearReceived();
    }

    // The board page binds the first KXL40517 instance to the board.
    void boundToItsBoard()
    {
        BoardInstances::checkChannels(QStringLiteral("SpiBoost517_0"), uint(Position + 1), uint(Position));
        if (QTest::currentTestFailed())
            return;
        QVERIFY(MainApp::findApplet(QStringLiteral("SpiBoost517_0"), MainApp::ByName)->isActive());
    }

    // The resume's sequence, run again by "Refresh": the enable pins set up
    // and driven high, the clock set up and started at duty 50, then the
    // start-up writes and the NOP pattern that leaves the daisy chain. The
    // page shows the board's parts and the stage's losses.
    void resumeSequence()
    {
        QCOMPARE(run("Refresh"), QByteArray("i1"));
        QList<QByteArray> expected = { "set DIO13CONF=00", "set DIO13DIR=0", "set DIO13=0",
                                       "set DIO26CONF=00", "set DIO26DIR=0", "set DIO26=0" };
        for (int phase = 0; phase < 3; ++phase)
            expected << "set DIO13=1" << "set DIO26=1";
        expected << "set DIO8CONF=00" << "set DIO8DIR=1" << "set PWM0CONF" << "set PWM0FREQ=8000"
                 << "set PWM0DUTY=0" << "set PWM0START" << "set PWM0DUTY=50";
        QCOMPARE(outputLines(bench.board.receivedLines()), expected);
        QCOMPARE(chip->words(), (QList<quint16>{ 0x8A05, 0x9C2C, 0xA427, 0xAC07, 0x83FF }));
        QCOMPARE(pipeRequest("get\tSpiBoost517_0.REG01L517[]\n"), QByteArray("i517"));
        QCOMPARE(pipeRequest("get\tSpiBoost517_0.REG00L517[]\n"), QByteArray("i0"));

        auto *applet = qobject_cast<SpiL517 *>(MainApp::findApplet(QStringLiteral("SpiBoost517_0"), MainApp::ByName));
        QVERIFY(applet);
        QVERIFY(!applet->windowBuilt());
        applet->showWindow();
        for (const QLineEdit *edit : { applet->ui->leL1, applet->ui->leL2, applet->ui->leL3, applet->ui->leRSense1,
                                       applet->ui->leRSense2, applet->ui->leRSense3 })
            QCOMPARE(edit->text(), QStringLiteral("10"));
        for (const QLineEdit *edit : { applet->ui->leRSensLoss1, applet->ui->leRSensLoss2, applet->ui->leRSensLoss3 })
            QCOMPARE(edit->text(), QStringLiteral("25.3"));
        QCOMPARE(applet->ui->leIndLoss3->text(), QStringLiteral("120.3"));
        QCOMPARE(applet->ui->leMOSFETLoss3->text(), QStringLiteral("215.0"));
        QCOMPARE(applet->ui->leTotalLoss->text(), QStringLiteral("3.98"));
        QCOMPARE(applet->ui->leEfficiency->text(), QStringLiteral("95.5"));
        QCOMPARE(applet->ui->dialVoltage->value(), 39);
        // The clock runs: its frequency field and button take input.
        QVERIFY(applet->ui->leCLKFreqL517->isEnabled() && applet->ui->pbSpiL517_setCLKFreqL517->isEnabled());
        QVERIFY(applet->ui->cbBOOSTEN3->isChecked() && applet->ui->cbBoostDiv->isVisible());
    }

    // An enable pin's variable drives only its pin (on this position both
    // shared pins).
    void enablePin()
    {
        QCOMPARE(pipeRequest("set\tSpiBoost517_0.BOOSTEN2L517\ti0\n"), QByteArray("ok\n"));
        QCOMPARE(bench.board.receivedLines(), (QList<QByteArray>{ "set DIO13=0", "set DIO26=0" }));
        QVERIFY(chip->words().isEmpty());
        QCOMPARE(pipeRequest("set\tSpiBoost517_0.BOOSTEN2L517\ti1\n"), QByteArray("ok\n"));
    }

    // Writing all control registers of a fresh model: 0x09 left out.
    void writeAll()
    {
        for (int a = 0; a < 10; ++a)
            QCOMPARE(pipeRequest("set\tSpiBoost517_0.REG" + QByteArray::number(a, 16).rightJustified(2, '0').toUpper()
                                 + "L517[]\ti0\n"),
                     QByteArray("ok\n"));
        QCOMPARE(run("WriteCRALL"), QByteArray("i1"));
        QCOMPARE(chip->words(), (QList<quint16>{ 0x8000, 0x9800, 0x8C00, 0x9400, 0xA400, 0xA800, 0xB000, 0xBC00,
                                                 0xC400 }));
    }

    // A set changes the model only; the write sends the one word.
    void setThenWrite()
    {
        QCOMPARE(pipeRequest("set\tSpiBoost517_0.REG05L517[]\ti7\n"), QByteArray("ok\n"));
        QVERIFY(chip->words().isEmpty());
        QCOMPARE(run("WriteREG05L517"), QByteArray("i1"));
        QCOMPARE(chip->words(), QList<quint16>{ 0xAC07 });
    }

    // The clock of the position runs at the frequency variable, duty 50.
    void clockFrequency()
    {
        QCOMPARE(run("setCLKFreqL517"), QByteArray("i1"));
        const QList<QByteArray> lines = bench.board.receivedLines();
        QVERIFY2(lines.contains("set PWM0FREQ=300000") && lines.contains("set PWM0DUTY=50"),
                 lines.join(' ').constData());
        QVERIFY(chip->words().isEmpty());
    }

    // The losses and the efficiency are worked out from the boost voltage
    // variable, whatever gave it: a set through the pipe shows at once the
    // figures that a later change of the power shows for that voltage.
    void lossesFollowTheBoostVoltage()
    {
        auto *applet = qobject_cast<SpiL517 *>(MainApp::findApplet(QStringLiteral("SpiBoost517_0"), MainApp::ByName));
        QVERIFY(applet);
        applet->showWindow();
        // The power's slider and field are named for what they set, not by
        // the group around them ("Losses").
        for (QWidget *power : std::initializer_list<QWidget *> { applet->ui->hsTotalOutPower, applet->ui->leTotalOutPower })
            QCOMPARE(QAccessible::queryAccessibleInterface(power)->text(QAccessible::Name),
                     QStringLiteral("Total Booster Power in W"));
        const auto typePower = [applet](const char *watts) {
            applet->ui->leTotalOutPower->setFocus();
            applet->ui->leTotalOutPower->setText(QLatin1String(watts));
            QTest::keyClick(applet->ui->leTotalOutPower, Qt::Key_Return);
        };
        const auto figures = [applet] {
            QStringList shown;
            for (const QLineEdit *edit : std::initializer_list<const QLineEdit *> { applet->ui->leIndLoss1, applet->ui->leMOSFETLoss1, applet->ui->leDiodeLoss1,
                                           applet->ui->leTotalLoss, applet->ui->leEfficiency })
                shown << edit->text();
            return shown;
        };
        typePower("150");
        const QStringList before = figures();
        QCOMPARE(pipeRequest("set\tSpiBoost517_0.BoostVoltageL517\tf30\n"), QByteArray("ok\n"));
        const QStringList atThirty = figures();
        QVERIFY2(atThirty != before, qPrintable(atThirty.join(u' ')));
        typePower("151");
        typePower("150");
        QCOMPARE(figures(), atThirty);
    }
};

QTEST_MAIN(TestL517Pipe)
#include "tst_l517pipe.moc"
