// The KXL40531 applet's board side through the pipe, the real board link
// and the EEPROM tool against the simulated board: a KXL40531 board with
// its descriptor and parameter block in the EEPROM on channel 5 and its
// chip on SPI channel 4 (a second bench puts them on 1 and 0). Resume,
// the board outputs and the reset line, the channel enables, the register
// copy in the board EEPROM and the periodic ADC poll.
#include "app/LocalServer.h"
#include "board/ControlBoard.h"
#include "chips/common/Word16Applet.h"
#include "chips/l531/L531Tables.h"
#include "chips/l531/SpiL531.h"
#include "link/ChipLink.h"
#include "link/McuCommunicate.h"
#include "model/Register.h"
#include "model/Variable.h"
#include "tests/chips/AppletPipeTarget.h"
#include "tests/chips/ChipBench.h"
#include "tests/support/FormCheck.h"
#include "tests/support/L531Board.h"
#include "tests/support/MockupLink.h"
#include "tests/support/PipeRequest.h"
#include "tests/support/RecordingLinkHost.h"
#include "tests/support/SimL531Chip.h"
#include "tests/support/Watchdog.h"
#include "ui_SpiL531.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

// The applet with its poll in reach: one call is one timer tick.
class PolledL531 : public SpiL531
{
public:
    using SpiL531::adcPoll;
    using Word16Applet::startAdcPoll;
};

using L531Bench = ChipBench<PolledL531, SimL531Chip>;

// Start of the register copy in the board EEPROM. eepromCopy expects 21 bytes here and their
// bitwise complement Complements bytes further on; both places must agree for a restore.
constexpr int CopyAddress = 64;
constexpr int Complements = SimEeprom25xx::ComplementDistance;

// Keeps the DIO, PWM and TC lines in the order they were sent and drops the rest, such as the SPI
// transfers to the chip and the EEPROM. A comparison with the result therefore checks both the
// content and the order of the output lines.
QList<QByteArray> outputLines(const QList<QByteArray> &lines)
{
    QList<QByteArray> picked;
    for (const QByteArray &line : lines)
        if (line.startsWith("set DIO") || line.startsWith("set PWM") || line.startsWith("set TC"))
            picked.append(line);
    return picked;
}

// Returns the index of the first line with the text, or of the last one when last is true, and -1
// when there is none. The text may stand anywhere in the line, not just at its start. Callers that
// compare two indexes must rule out -1 first, as it is less than every real index.
qsizetype firstIndex(const QList<QByteArray> &lines, const QByteArray &prefix, bool last = false)
{
    qsizetype found = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines.at(i).contains(prefix)) {
            found = i;
            if (!last)
                break;
        }
    }
    return found;
}

} // namespace

// Each test builds its own bench with makeBench, resumes the applet, clears the recorded traffic
// and then acts on the applet directly, through its form or through the pipe. The results are
// checked at both ends: the words the simulated chip received and the lines the simulated board
// received, next to the applet's model, fields and log.
class TstL531Sync : public QObject
{
    Q_OBJECT

    std::unique_ptr<L531Bench> bench;
    std::shared_ptr<SimL531Chip> chip;
    // Copied from the bench in makeBench and not deleted here. It must not be used once bench has
    // been reset, and it is set anew by the next makeBench.
    PolledL531 *applet = nullptr;
    std::unique_ptr<AppletLogRecorder> log;
    std::unique_ptr<AppletPipe> pipe;

    // A bench with the chip on spi and the board EEPROM on eeprom, not yet
    // resumed.
    bool makeBench(int spi, int eeprom, bool withBlock = true)
    {
        // What hangs on the applet goes first: the pipe and the log recorder are dropped before
        // the bench they work with. A second call within one test therefore starts from nothing as
        // well.
        pipe.reset();
        log.reset();
        bench.reset();
        bench = std::make_unique<L531Bench>(L531Bench::Options{ spi, eeprom });
        chip = bench->chip;
        // The image has to be in the EEPROM before resume, which is when the applet reads it. With
        // withBlock false the EEPROM stays without a descriptor, and a test can place one of its
        // own before it resumes.
        if (withBlock)
            BoardImage::place(*bench->eeprom, l531Descriptor(), l531Params());
        // On failure applet, log and pipe are not set up, so callers wrap makeBench in QVERIFY and
        // leave the test at once.
        if (!bench->start(QStringLiteral("SpiBuck531_0"), [](ChipLink *) { return new PolledL531; }))
            return false;
        applet = bench->applet;
        log = std::make_unique<AppletLogRecorder>(applet);
        pipe = std::make_unique<AppletPipe>(QStringLiteral("LumatrixL531Sync"));
        return pipe->start();
    }
    // Sends the whole batch in one go. Each set line is answered by a line of its own, in order,
    // so two accepted sets give "ok\nok\n".
    QByteArray request(const QByteArray &batch) const { return pipe->request(batch); }
    // The value carries its type letter: set("RSTBL531", "i0") sends "set",
    // "SpiBuck531_0.RSTBL531" and "i0" separated by tabs, and "f1500" passes a floating-point
    // value. The answer is "ok\n", or "err\n" for a refused value.
    QByteArray set(const QByteArray &item, const QByteArray &value) const
    {
        return request("set\tSpiBuck531_0." + item + "\t" + value + '\n');
    }
    // Runs a command of the applet. The tests read "i1" as done and "i0" as refused or failed;
    // unlike the answer to a set, it is compared without a line end.
    QByteArray run(const QByteArray &command) const { return request("run\tSpiBuck531_0." + command + "\ts\n"); }
    // Forgets what the chip, the board and the log have recorded so far, so that later checks see
    // just the step under test. Register values, the EEPROM content and the applet's model stay as
    // they are.
    void clearTraffic()
    {
        chip->clearFrames();
        bench->link.sim->clearReceived();
        log->lines.clear();
    }
    // Counts the log lines of level -1. The comparison yields 0 or 1, which is added to the sum.
    int warnings() const
    {
        int n = 0;
        for (const auto &line : log->lines)
            n += line.first == -1;
        return n;
    }

private slots:
    void initTestCase()
    {
        // Runs once before the first test. The filter silences the logging categories only; the
        // tests that look at messages read them from the applet's own recorder.
        SpiBench::quietLogs();
        QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.*.debug=false\nlumatrix.*.warning=false"));
    }

    void cleanup()
    {
        // Qt Test calls this after every test function and every data row, also when a QVERIFY has
        // left the test early. The order is the same as in makeBench: users of the applet first,
        // the bench last.
        pipe.reset();
        log.reset();
        bench.reset();
    }

    // Resume: descriptor, reset line, both outputs set up and stopped,
    // 0x04 written twice, the parameter block, the daisy chain left.
    void resume()
    {
        const Watchdog watchdog(30s, "a resume");
        QVERIFY(makeBench(4, 5));
        // Drops whatever starting the bench has recorded, so the lists below hold the traffic of
        // resume alone.
        clearTraffic();
        applet->resume();
        const QList<QByteArray> lines = bench->link.lines();
        // The order matters here. Both reset lines are configured and held low before either goes
        // high, and only then are the PWM outputs set up, output 1 (channel 1) before output 0
        // (channel 2). Each output starts with duty 0 and gets duty 0 once more after its start,
        // so no channel is driven by a resume.
        QCOMPARE(outputLines(lines),
                 QList<QByteArray>({ "set DIO13CONF=00", "set DIO13DIR=0", "set DIO13=0", "set DIO26CONF=00",
                                     "set DIO26DIR=0", "set DIO26=0", "set DIO13=1", "set DIO26=1", "set PWM1CONF",
                                     "set PWM1FREQ=8000", "set PWM1DUTY=0", "set PWM1START", "set PWM1DUTY=0",
                                     "set PWM0CONF", "set PWM0FREQ=8000", "set PWM0DUTY=0", "set PWM0START",
                                     "set PWM0DUTY=0" }));
        // The descriptor before the outputs, the parameter block after.
        const qsizetype firstEeprom = firstIndex(lines, "SPILEDCS5DATA");
        // Needed before the next check: with no EEPROM access at all the index would be -1, and -1
        // would pass as "before the outputs".
        QVERIFY(firstEeprom >= 0);
        QVERIFY(firstEeprom < firstIndex(lines, "set DIO13CONF"));
        // Compares the last EEPROM access with the last duty line. EEPROM traffic on both sides of
        // the output set-up shows that the descriptor and the parameter block are read in two
        // separate steps.
        QVERIFY(firstIndex(lines, "SPILEDCS5DATA", true) > firstIndex(lines, "set PWM0DUTY", true));
        QCOMPARE(chip->words(), QList<quint16>({ 0xa400, 0xa400, 0x83ff }));
        QCOMPARE(applet->register_(QStringLiteral("REG00L531"))->toUInt(true), 0u);
        QCOMPARE(warnings(), 0);

        // Resume must not build the window. The three label texts can be read through fieldText
        // all the same, before showWindow is called.
        QVERIFY(!applet->windowBuilt());
        QCOMPARE(applet->fieldText(QStringLiteral("lbBoard")), QStringLiteral("Board: buck"));
        QCOMPARE(applet->fieldText(QStringLiteral("lbPhase")), QStringLiteral("Phase: two"));
        QCOMPARE(applet->fieldText(QStringLiteral("lbDevice")), QStringLiteral("Device: KXL40531"));
        applet->showWindow();
        // 47 and 33 come from the parameter block. Without a descriptor both fields show 100, so
        // these values prove that the block was read and reached the form.
        QCOMPARE(applet->ui->leL1->text(), QStringLiteral("47"));
        QCOMPARE(applet->ui->leL2->text(), QStringLiteral("33"));
        QCOMPARE(applet->boardParts().dcr, QList<double>({ 100, 110 }));
        QVERIFY(applet->ui->lbRelease->text().startsWith(QLatin1String("Release:")));
        // Set-up leaves the PWM controls off until a PWM box is ticked.
        for (QWidget *w : std::initializer_list<QWidget *>{ applet->ui->leCLKFreq1L531, applet->ui->pbSpiL531_setDuty1,
                                                            applet->ui->leDUTY2L531, applet->ui->pbSpiL531_setCLKFreq2 })
            QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
    }

    // A board without a descriptor: the defaults and a level -1 line, no
    // box; no parameter block is read.
    void resumeWithoutDescriptor()
    {
        const Watchdog watchdog(30s, "a resume without a descriptor");
        QVERIFY(makeBench(4, 5, false));
        applet->resume();
        // Exactly one such line is expected; a second report of the same missing descriptor would
        // fail the test as well.
        QCOMPARE(log->count(QStringLiteral("SpiBuck531_0: BUCK: EEPROM is not connected or config data are not valid!"), -1), 1);
        QCOMPARE(applet->ui->leL1->text(), QStringLiteral("100"));
        QCOMPARE(applet->boardParts().rdson, QList<double>({ 13, 13 }));
    }

    // Mock-up: the defaults, no EEPROM read, no message about the board.
    void mockupResume()
    {
        const Watchdog watchdog(30s, "a mock-up resume");
        QVERIFY(makeBench(4, 5));
        MockupLink mockup;
        QVERIFY(mockup.open());
        // The bench's EEPROM does hold a valid image with other inductor values. If the applet
        // still read it, the 100s expected below would not appear.
        applet->setLink(mockup.link());
        applet->resume();
        // The bench's link is put back before the mock-up closes, so the applet is not left with a
        // closed link.
        applet->setLink(bench->link.chipLink.get());
        mockup.close();
        QCOMPARE(applet->boardParts().inductors, QList<double>({ 100, 100 }));
        QCOMPARE(applet->boardParts().diodeVoltage, 0.6);
        QCOMPARE(applet->ui->leL2->text(), QStringLiteral("100"));
        for (const auto &line : log->lines)
            QVERIFY2(!line.second.contains(QLatin1String("EEPROM")), qPrintable(line.second));
        // Nothing is cleared in this test, so the check covers everything since the bench was
        // made: the simulated board must not have seen a single line.
        QVERIFY(bench->link.sim->receivedLines().isEmpty());
    }

    // Variable sets through the pipe: the enables reach 0x04, a refused
    // value sends nothing, the reset line follows RSTB.
    void variableSets_data()
    {
        QTest::addColumn<int>("spi");
        QTest::addColumn<QList<QByteArray>>("sets");   // "item=value"
        QTest::addColumn<QByteArray>("answers");
        QTest::addColumn<QList<quint16>>("words");
        QTest::addColumn<QList<QByteArray>>("lines");
        QTest::addColumn<uint>("reg04");
        // BUCKEN1L531 stands for 2 and BUCKEN2L531 for 1 in register 0x04. The first set sends the
        // value 2, the second must keep that bit and send 2 + 1 = 3, which is also what the model
        // holds at the end.
        QTest::newRow("BUCKEN1 then BUCKEN2") << 4 << QList<QByteArray>{ "BUCKEN1L531=i1", "BUCKEN2L531=i1" }
                                              << QByteArray("ok\nok\n") << QList<quint16>{ 0xa002, 0xa403 }
                                              << QList<QByteArray>{} << 3u;
        // 2 is outside the range of a one-bit enable. The set is answered with err, no word
        // reaches the chip and the register keeps the 0 it had after resume.
        QTest::newRow("BUCKEN1 2 refused") << 4 << QList<QByteArray>{ "BUCKEN1L531=i2" } << QByteArray("err\n")
                                           << QList<quint16>{} << QList<QByteArray>{} << 0u;
        QTest::newRow("BUCKEN2 back to 0") << 4 << QList<QByteArray>{ "BUCKEN2L531=i1", "BUCKEN2L531=i0" }
                                           << QByteArray("ok\nok\n")
                                           << QList<quint16>{ Word16Applet::writeRequest(4, 1), 0xa400 }
                                           << QList<QByteArray>{} << 0u;
        QTest::newRow("RSTB 0 at 4") << 4 << QList<QByteArray>{ "RSTBL531=i0" } << QByteArray("ok\n")
                                     << QList<quint16>{} << QList<QByteArray>{ "set DIO13=0", "set DIO26=0" } << 0u;
        // The reset pins depend on the chip's SPI channel: at 4 two lines go low together, at 0
        // there is just one. Both positions are needed to cover that choice.
        QTest::newRow("RSTB 0 at 0") << 0 << QList<QByteArray>{ "RSTBL531=i0" } << QByteArray("ok\n")
                                     << QList<quint16>{} << QList<QByteArray>{ "set DIO7=0" } << 0u;
    }
    void variableSets()
    {
        QFETCH(int, spi);
        QFETCH(QList<QByteArray>, sets);
        QFETCH(QByteArray, answers);
        QFETCH(QList<quint16>, words);
        QFETCH(QList<QByteArray>, lines);
        QFETCH(uint, reg04);
        // In both bench layouts the EEPROM sits one channel above the chip: 4 and 5, or 0 and 1.
        QVERIFY(makeBench(spi, spi + 1));
        applet->resume();
        clearTraffic();
        QByteArray batch;
        // Turns "BUCKEN1L531=i1" into one set line. All sets of a row go out as a single request,
        // so the answers come back together in the same order.
        for (const QByteArray &item : sets) {
            const QList<QByteArray> parts = item.split('=');
            batch += "set\tSpiBuck531_0." + parts.at(0) + '\t' + parts.at(1) + '\n';
        }
        QCOMPARE(request(batch), answers);
        QCOMPARE(chip->words(), words);
        QCOMPARE(outputLines(bench->link.lines()), lines);
        QCOMPARE(applet->register_(QStringLiteral("REG04L531"))->toUInt(true), reg04);
        // Only the RSTB rows expect output lines, so only they check the picture of the reset
        // line.
        if (!lines.isEmpty()) {
            applet->showWindow();
            QVERIFY(applet->ui->lbRSTB->styleSheet().contains(QLatin1String("img_signal_low.png")));
        }
    }

    // The clock and duty commands and the four output boxes: channel 1 on
    // output 1, channel 2 on output 0 of the chip's position.
    void outputs_data()
    {
        QTest::addColumn<int>("spi");
        QTest::addColumn<QString>("action"); // a box to click, or "run <command>"
        QTest::addColumn<int>("output");
        QTest::addColumn<int>("duty");
        QTest::addColumn<int>("frequency");
        QTest::addColumn<QString>("image"); // the channel's picture after it ("" unchanged)
        QTest::addColumn<QList<QByteArray>>("literal"); // lines as sent, when given
        // Every action is repeated at both board positions, because the same channel and output
        // number lead to different pins there.
        for (const int spi : { 4, 0 }) {
            const QByteArray at = " at " + QByteArray::number(spi);
            // The frequency command passes duty 0 along with 1500, although DUTY1L531 is 30 by
            // then. In the other rows the frequency is 0; the literal lines at position 0 show
            // that such a call sends just a duty line.
            QTest::newRow("setCLKFreq1" + at) << spi << "run setCLKFreq1" << 1 << 0 << 1500 << "" << QList<QByteArray>{};
            QTest::newRow("setDuty2" + at) << spi << "run setDuty2" << 0 << 30 << 0 << "" << QList<QByteArray>{};
            QTest::newRow("LEDCTRL1 on" + at) << spi << "cbLEDCTRL1L531" << 1 << 100 << 0 << "img_signal_high"
                                               << (spi == 0 ? QList<QByteArray>{ "set TCSWAVEOUT8DUTY=100" } : QList<QByteArray>{});
            QTest::newRow("LEDCTRL2 on" + at) << spi << "cbLEDCTRL2L531" << 0 << 100 << 0 << "img_signal_high"
                                               << (spi == 0 ? QList<QByteArray>{ "set TCWAVECH0OUT2DUTY=100" } : QList<QByteArray>{});
            // The PWM box uses the duty from the DUTY1L531 field, here 30, while the LEDCTRL boxes
            // always drive their output with 100.
            QTest::newRow("PWM1 on" + at) << spi << "cbPWM1L531" << 1 << 30 << 0 << "img_signal_pwm" << QList<QByteArray>{};
        }
    }
    void outputs()
    {
        QFETCH(int, spi);
        QFETCH(QString, action);
        QFETCH(int, output);
        QFETCH(int, duty);
        QFETCH(int, frequency);
        QFETCH(QString, image);
        QFETCH(QList<QByteArray>, literal);
        QVERIFY(makeBench(spi, spi + 1));
        applet->resume();
        // The commands and the PWM box take their numbers from these variables, so they must be
        // set before the action.
        QCOMPARE(set("CLKFreq1L531", "f1500") + set("DUTY2L531", "i30") + set("DUTY1L531", "i30"),
                 QByteArray("ok\nok\nok\n"));
        McuCommunicate &board = bench->link.chipLink->outputs();
        bench->link.sim->clearReceived();
        // The expected lines are not spelled out: the same output call is made directly on the
        // board interface and recorded, then the applet's action must send exactly the same. This
        // relies on setPwm sending the same lines when it is called again with the same arguments.
        board.setPwm(quint8(spi), quint8(output), quint8(duty), quint32(frequency));
        const QList<QByteArray> expected = bench->link.lines();
        // Without this an output call that sends nothing would match an action that does nothing.
        QVERIFY(!expected.isEmpty());
        // Ties the comparison to fixed text in a few rows, so that a change in setPwm itself does
        // not pass unnoticed on both sides.
        if (!literal.isEmpty())
            QCOMPARE(expected, literal);

        bench->link.sim->clearReceived();
        // mid(4) cuts off "run ", so "run setDuty2" runs setDuty2. Any other action is the object
        // name of a check box.
        if (action.startsWith(QLatin1String("run "))) {
            QCOMPARE(run(action.mid(4).toLatin1()), QByteArray("i1"));
        } else {
            applet->showWindow();
            auto *box = applet->findChild<QCheckBox *>(action);
            QVERIFY(box);
            box->click();
        }
        QCOMPARE(bench->link.lines(), expected);
        if (!image.isEmpty()) {
            // The picture belongs to the channel, not to the output: output 1 is shown in lblCLK1
            // and output 0 in lblCLK2.
            const QString label = QStringLiteral("lblCLK%1").arg(output == 1 ? 1 : 2);
            QVERIFY(applet->findChild<QWidget *>(label)->styleSheet().contains(image));
        }
    }

    // Ticking one box of a pair unticks the other; unticking stops the
    // output and shows the low picture.
    void boxPairs()
    {
        QVERIFY(makeBench(0, 1));
        applet->resume();
        applet->showWindow();
        Ui::SpiL531 &form = *applet->ui;
        // Ticking the PWM box enables the controls of its own channel; those of channel 2 must
        // stay disabled.
        form.cbPWM1L531->click();
        QVERIFY(form.leCLKFreq1L531->isEnabled());
        QVERIFY(!form.leCLKFreq2L531->isEnabled());
        bench->link.sim->clearReceived();
        form.cbLEDCTRL1L531->click();
        QVERIFY(!form.cbPWM1L531->isChecked());
        QVERIFY(!form.leCLKFreq1L531->isEnabled());
        QVERIFY(!form.pbSpiL531_setDuty1->isEnabled());
        // The change from PWM to LEDCTRL sends the new duty and nothing else. Unticking the other
        // box of the pair must not send a stop of its own, or the output would be interrupted or
        // end up stopped.
        QCOMPARE(bench->link.lines(), QList<QByteArray>({ "set TCSWAVEOUT8DUTY=100" }));
        bench->link.sim->clearReceived();
        form.cbLEDCTRL1L531->click();
        QCOMPARE(bench->link.lines(), QList<QByteArray>({ "set TCSWAVEOUT8STOP" }));
        QVERIFY(form.lblCLK1->styleSheet().contains(QLatin1String("img_signal_low")));
        bench->link.sim->clearReceived();
        // One click on, one click off. The first click sends lines too, so only the last line is
        // compared.
        form.cbPWM2L531->click();
        form.cbPWM2L531->click();
        QCOMPARE(bench->link.lines().last(), QByteArray("set TCWAVECH0STOP"));
        QVERIFY(!form.leDUTY2L531->isEnabled());
        // Nothing goes out without a channel.
        applet->setFieldText(QStringLiteral("leSPIChannel"), QStringLiteral("16"));
        bench->link.sim->clearReceived();
        form.cbLEDCTRL2L531->click();
        // The set is still accepted and answered with ok, as the variable exists without a
        // channel; only the board output is left out.
        QCOMPARE(set("RSTBL531", "i0"), QByteArray("ok\n"));
        QVERIFY(bench->link.lines().isEmpty());
    }

    // LEDCTRL1L531 and LEDCTRL2L531 drive nothing: a script or a restored
    // state never switches a channel through them, window or not, and the
    // boxes that do switch the channels leave them as they are.
    void ledControlVariablesDriveNothing()
    {
        QVERIFY(makeBench(4, 5));
        applet->resume();
        // The first pass runs before the window is built, the second with it shown, since a
        // connection made while building the window could make the variables switch the outputs.
        for (const bool window : { false, true }) {
            if (window)
                applet->showWindow();
            QCOMPARE(applet->windowBuilt(), window);
            bench->link.sim->clearReceived();
            // The batch leaves LEDCTRL1L531 at 1, so the low picture checked below is seen while
            // the variable is on. The set after the checks puts it back to 0 for the next pass.
            QCOMPARE(request("set\tSpiBuck531_0.LEDCTRL1L531\ti1\nset\tSpiBuck531_0.LEDCTRL2L531\ti2\n"
                             "set\tSpiBuck531_0.LEDCTRL1L531\ti0\nset\tSpiBuck531_0.LEDCTRL2L531\ti0\n"
                             "set\tSpiBuck531_0.LEDCTRL1L531\ti1\n"),
                     QByteArray("ok\nok\nok\nok\nok\n"));
            QCOMPARE(bench->link.lines(), QList<QByteArray>());
            QVERIFY(applet->ui->lblCLK1->styleSheet().contains(QLatin1String("img_signal_low")));
            QVERIFY(applet->ui->lblCLK2->styleSheet().contains(QLatin1String("img_signal_low")));
            QCOMPARE(set("LEDCTRL1L531", "i0"), QByteArray("ok\n"));
        }
        // The opposite direction: the box switches the output with one line and changes the
        // picture, while the variable keeps the 0 from the last batch.
        applet->ui->cbLEDCTRL2L531->click();
        QCOMPARE(bench->link.lines().size(), 1);
        QCOMPARE(applet->variable(QStringLiteral("LEDCTRL2L531"))->value(), 0.0);
        QVERIFY(applet->ui->lblCLK2->styleSheet().contains(QLatin1String("img_signal_high")));
    }

    // The control registers in the board EEPROM and back.
    void eepromCopy()
    {
        const Watchdog watchdog(30s, "the register copy");
        QVERIFY(makeBench(4, 5));
        applet->resume();
        // 677 is 0x02A5, a value with two different bytes, so swapped bytes would show in the
        // copy.
        QCOMPARE(set("REG01L531[]", "i677"), QByteArray("ok\n"));
        clearTraffic();
        QCOMPARE(run("Write2EEPROM"), QByteArray("i1"));
        QVERIFY(chip->words().isEmpty());
        SimEeprom25xx &eeprom = *bench->eeprom;
        // The first byte, 0x14 = 20, is the number of bytes that follow: ten registers of two
        // bytes, low byte first. Register 00 gives 00 00, register 01 gives a5 02, and the other
        // eight give 16 zeros, which makes 21 bytes in all.
        QByteArray data = QByteArray::fromHex("140000a502") + QByteArray(16, '\0');
        QCOMPARE(eeprom.memory(CopyAddress, 21), data);
        QCOMPARE(eeprom.memory(CopyAddress + Complements, 21), SimEeprom25xx::complementOf(data));

        QCOMPARE(set("REG01L531[]", "i0"), QByteArray("ok\n"));
        QCOMPARE(run("Read4EEPROM"), QByteArray("i1"));
        QCOMPARE(applet->register_(QStringLiteral("REG01L531"))->toUInt(true), 677u);
        // Nothing was cleared since the copy was written, so this also covers the set in between:
        // the restore changes the model and sends no word to the chip.
        QVERIFY(chip->words().isEmpty());

        // One byte changed: nothing restored.
        QCOMPARE(set("REG01L531[]", "i5"), QByteArray("ok\n"));
        // Offset 4 is the high byte of register 01, which changes from 0x02 to 0x03 while its
        // complement stays. The 5 set just before would be overwritten by a restore that ignores
        // the mismatch.
        eeprom.load(CopyAddress + 4, QByteArray(1, char(0x03)));
        QCOMPARE(run("Read4EEPROM"), QByteArray("i0"));
        QCOMPARE(applet->register_(QStringLiteral("REG01L531"))->toUInt(true), 5u);

        // Never written: read twice, nothing restored.
        eeprom.load(CopyAddress, QByteArray(21, char(0xFF)));
        eeprom.load(CopyAddress + Complements, QByteArray(21, char(0xFF)));
        bench->link.sim->clearReceived();
        QCOMPARE(run("Read4EEPROM"), QByteArray("i0"));
        QCOMPARE(applet->register_(QStringLiteral("REG01L531"))->toUInt(true), 5u);
    }

    // A descriptor whose copy does not fit is refused: nothing is written
    // or read into the model.
    void eepromCopyRefused_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("bytes");
        // Ten registers of two bytes is what eepromCopy stores successfully. Each row departs from
        // that in one number only, so each limit is tested by itself.
        QTest::newRow("count 11") << 11 << 2;
        QTest::newRow("count 0") << 0 << 2;
        QTest::newRow("3 bytes") << 10 << 3;
    }
    void eepromCopyRefused()
    {
        QFETCH(int, count);
        QFETCH(int, bytes);
        // The bench is made without the usual image so that the altered descriptor can be placed
        // before resume reads it.
        QVERIFY(makeBench(4, 5, false));
        BoardImage::Descriptor descriptor = l531Descriptor();
        descriptor.count = count;
        descriptor.bytes = bytes;
        BoardImage::place(*bench->eeprom, descriptor, l531Params());
        applet->resume();
        // 41 bytes are more than any of the refused copies would take: 1 + 11 * 2 = 23 and 1 + 10
        // * 3 = 31. A partial write would be seen too.
        const QByteArray before = bench->eeprom->memory(CopyAddress, 41);
        QCOMPARE(set("REG01L531[]", "i9"), QByteArray("ok\n"));
        QCOMPARE(run("Write2EEPROM"), QByteArray("i0"));
        QCOMPARE(bench->eeprom->memory(CopyAddress, 41), before);
        QCOMPARE(run("Read4EEPROM"), QByteArray("i0"));
        QCOMPARE(applet->register_(QStringLiteral("REG01L531"))->toUInt(true), 9u);
    }

    // The poll's change check: previous (VBOOST, VLED1, VLED2) against
    // current readings.
    void adcMoved_data()
    {
        QTest::addColumn<QList<quint32>>("previous");
        QTest::addColumn<QList<quint32>>("current");
        QTest::addColumn<bool>("moved");
        QTest::newRow("unchanged zeros") << QList<quint32>{ 0, 0, 0 } << QList<quint32>{ 0, 0, 0 } << false;
        // A previous VBOOST of 0 counts as not measured yet, so even a change to 1 is a move. For
        // the VLED pair this holds only when both were 0; with a single 0, as in "one VLED 0", the
        // change from 0 to 3 is ignored.
        QTest::newRow("VBOOST not measured") << QList<quint32>{ 0, 50, 50 } << QList<quint32>{ 1, 50, 50 } << true;
        QTest::newRow("both VLED not measured") << QList<quint32>{ 9, 0, 0 } << QList<quint32>{ 9, 0, 1 } << true;
        QTest::newRow("one VLED 0") << QList<quint32>{ 100, 0, 5 } << QList<quint32>{ 100, 3, 5 } << false;
        // VBOOST moves at a difference of 5 in either direction: 104 and 96 stay within, 105 and
        // 95 do not. The step from 3 to 8 counts as well, so the limit is an absolute difference
        // and not a percentage.
        QTest::newRow("104 within") << QList<quint32>{ 100, 50, 50 } << QList<quint32>{ 104, 50, 50 } << false;
        QTest::newRow("105 up") << QList<quint32>{ 100, 50, 50 } << QList<quint32>{ 105, 50, 50 } << true;
        QTest::newRow("95 down") << QList<quint32>{ 100, 50, 50 } << QList<quint32>{ 95, 50, 50 } << true;
        QTest::newRow("96 within") << QList<quint32>{ 100, 50, 50 } << QList<quint32>{ 96, 50, 50 } << false;
        // A reading of 1 is not compared, whether it is the new value or the previous one: neither
        // 100 to 1 nor 1 to 200 is a move, however large the difference.
        QTest::newRow("drop to 1") << QList<quint32>{ 100, 50, 50 } << QList<quint32>{ 1, 50, 50 } << false;
        QTest::newRow("3 to 2") << QList<quint32>{ 3, 50, 50 } << QList<quint32>{ 2, 50, 50 } << false;
        QTest::newRow("3 to 8") << QList<quint32>{ 3, 50, 50 } << QList<quint32>{ 8, 50, 50 } << true;
        QTest::newRow("from 1") << QList<quint32>{ 1, 50, 50 } << QList<quint32>{ 200, 50, 50 } << false;
        // The VLED limit is 8 and is applied to each channel by itself: 50 to 58 is a move, 50 to
        // 57 is not.
        QTest::newRow("VLED2 up 8") << QList<quint32>{ 100, 50, 50 } << QList<quint32>{ 100, 50, 58 } << true;
        QTest::newRow("VLED1 up 7") << QList<quint32>{ 100, 50, 50 } << QList<quint32>{ 100, 57, 50 } << false;
    }
    void adcMoved()
    {
        QFETCH(QList<quint32>, previous);
        QFETCH(QList<quint32>, current);
        QFETCH(bool, moved);
        // The check is a plain function over the applet's watch table and two lists of readings,
        // so no bench is needed here.
        QCOMPARE(WordAdc::moved(L531Tables::adcWatch(), previous, current), moved);
    }

    // One tick on a fresh model makes the setting, reads it back and the
    // three readings; the commands follow a move; a failed transfer ends
    // the tick without them.
    void adcTick()
    {
        const Watchdog watchdog(30s, "the ADC poll");
        QVERIFY(makeBench(4, 5));
        applet->resume();
        // The chip gets readings that differ from the model's 0. A model value that is still 0
        // after a tick therefore means that the reading was not taken over.
        chip->setRegister(0x0C, 0x80);
        chip->setRegister(0x0D, 0x80);
        // The words of a complete tick in order: the write of the setting, its read-back and the
        // three readings. The refused first bytes used below, 0xb4, 0x1a and 0x32, pick the first,
        // second and fourth of them.
        const QList<quint16> check = { 0xb47f, 0x1a00, 0x3e00, 0x3200, 0x3400 };

        // The setting's write or its read-back refused: no reading, no
        // command.
        for (const int refused : { 0xb4, 0x1a }) {
            clearTraffic();
            chip->setRefusedFirstByte(refused);
            applet->adcPoll();
            chip->setRefusedFirstByte(-1);
            QVERIFY(!chip->words().contains(0x3e00));
            QCOMPARE(applet->register_(QStringLiteral("REG0CL531"))->toUInt(true), 0u);
            // Puts the setting back to 0 in the model, so that the next tick again finds it
            // missing and has to write it.
            QVERIFY(applet->set(QStringLiteral("REG06L531[]"), 0u));
        }

        // A reading refused: no command.
        clearTraffic();
        chip->setRefusedFirstByte(0x32);
        applet->adcPoll();
        chip->setRefusedFirstByte(-1);
        QCOMPARE(chip->words().mid(0, 3), check.mid(0, 3));
        QCOMPARE(applet->register_(QStringLiteral("REG0CL531"))->toUInt(true), 0u);

        // The earlier ticks may have left the setting in the chip. Chip and model are both put
        // back to 0 so that the last tick starts fresh and must send the full sequence.
        chip->setRegister(0x06, 0);
        QVERIFY(applet->set(QStringLiteral("REG06L531[]"), 0u));
        clearTraffic();
        applet->adcPoll();
        QCOMPARE(chip->words().mid(0, 5), check);
        // Both VLED values in the model were 0 and the chip now delivers 0x80, which counts as a
        // move, so the commands follow the five words of the poll.
        QVERIFY(chip->words().size() > 5);
        QCOMPARE(applet->register_(QStringLiteral("REG0CL531"))->toUInt(true), 0x80u);
        QCOMPARE(applet->fieldText(QStringLiteral("leVLED1L531")).isEmpty(), false);
    }

    // The poll runs while PERIODICALLYL531 is 1; suspend and unbinding stop
    // it, the next resume starts it again.
    void pollLifeCycle()
    {
        const Watchdog watchdog(30s, "the poll's life cycle");
        QVERIFY(makeBench(4, 5));
        applet->resume();
        QVERIFY(!applet->adcPollActive());
        QCOMPARE(set("PERIODICALLYL531", "i1"), QByteArray("ok\n"));
        QVERIFY(applet->adcPollActive());
        applet->suspend();
        QVERIFY(!applet->adcPollActive());
        chip->clearFrames();
        QTest::qWait(100);
        QVERIFY(chip->words().isEmpty());
        // PERIODICALLYL531 is still 1 after suspend; resume starts the poll from that variable
        // without a new set.
        applet->resume();
        QVERIFY(applet->adcPollActive());
        applet->startAdcPoll(20);
        QTRY_VERIFY(!chip->words().isEmpty());
        ChipApplets::setChannels(applet, 0, 0);
        QVERIFY(!applet->adcPollActive());
        chip->clearFrames();
        QTest::qWait(100);
        QVERIFY(chip->words().isEmpty());
        // The variable can still be set once the applet is unbound, and the answer stays ok.
        QCOMPARE(set("PERIODICALLYL531", "i0"), QByteArray("ok\n"));
    }

    // The form passes the form check: only the number fields of the
    // applet's own code (the side panels' limits and totals, the
    // Application page's model inputs and read-outs) and the raw tool's
    // button name no item.
    void formCheck()
    {
        QVERIFY(makeBench(4, 5));
        // Each entry has the form "widget: item". The order of the list is not part of the check,
        // so both lists are sorted before they are compared.
        QStringList unresolved = FormCheck::unresolvedBindings(*applet);
        unresolved.sort();
        QStringList expected = { "leApplication: Application", "leDevice: Device", "leEfficiency: Efficiency",
                                 "leJunctionMax: JunctionMax", "leVBOOSTL531: VBOOSTL531",
                                 "leJunctionL531: JunctionL531" };
        // Each pattern gives one entry per channel, and arg replaces both places at once:
        // "leRIPPLE%1Curr: RIPPLE%1Curr" becomes "leRIPPLE1Curr: RIPPLE1Curr". A new number field
        // of the applet's own code needs an entry here, or the comparison fails.
        for (const char *pattern : { "leRANGE%1: RANGE%1", "leTHR%1: THR%1", "leRIPPLE%1: RIPPLE%1",
                                     "leRIPPLE%1Curr: RIPPLE%1Curr", "leL%1: L%1", "leConduction%1: Conduction%1",
                                     "leSwitching%1: Switching%1", "leInductor%1: Inductor%1",
                                     "leMOSFET%1: MOSFET%1", "leVLED%1L531: VLED%1L531" })
            for (int channel = 1; channel <= 2; ++channel)
                expected.append(QString::fromLatin1(pattern).arg(channel));
        // The "SPI" button runs no command: its click shows the raw tool.
        expected.append(QStringLiteral("pbRunSpiRaw: "));
        expected.sort();
        QCOMPARE(unresolved, expected);
        QVERIFY(FormCheck::unmatchedSlots(*applet).isEmpty());
        applet->showWindow();
        QCOMPARE(applet->size(), QSize(1141, 799));
        QCOMPARE(applet->ui->tabWindow->count(), 4);
        QCOMPARE(applet->ui->tabWindow->currentIndex(), 0);
        QCOMPARE(applet->ui->tabWindow->tabText(3), QStringLiteral("Trimming constants"));
        // Sibling widgets are stacked in the order of the child list, later ones on top, so the
        // tab window has to come after lbDIR to lie above it.
        QCOMPARE(applet->children().indexOf(applet->ui->lbDIR) < applet->children().indexOf(applet->ui->tabWindow), true);
    }
};

// Supplies main with the application object that the widgets need. The moc include after it is
// required because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TstL531Sync)
#include "tst_l531sync.moc"
