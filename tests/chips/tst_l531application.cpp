// The KXL40531 "Application" page: what its controls stand for, its
// operating-point model and current graphs, the words its controls send to
// the simulated chip, and the model chain reached through the pipe with and
// without the window.
#include "app/LocalServer.h"
#include "chips/common/BuckLosses.h"
#include "chips/common/BuckTiming.h"
#include "chips/common/LimitStyle.h"
#include "chips/common/Word16Applet.h"
#include "chips/l531/L531Page.h"
#include "chips/l531/SpiL531.h"
#include "model/Register.h"
#include "model/Variable.h"
#include "tests/chips/AppletPipeTarget.h"
#include "tests/chips/ChipBench.h"
#include "tests/support/L531Board.h"
#include "tests/support/PipeRequest.h"
#include "tests/support/SimL531Chip.h"
#include "tests/support/Watchdog.h"
#include "ui_SpiL531.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDial>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QSlider>
#include <QtTest>

#include <qcustomplot.h>

using namespace std::chrono_literals;

namespace {

using L531Bench = ChipBench<SpiL531, SimL531Chip>;

// A bound or plain field set as a user would finish editing it.
void type(QLineEdit *edit, const QString &text)
{
    edit->setText(text);
    emit edit->editingFinished();
}

// The LED voltages and the junction temperature typed in, as a user gives
// them: until then the page has nothing to work a frequency or a loss out of.
void typeInputs(Ui::SpiL531 &ui)
{
    type(ui.leVLED1L531, QStringLiteral("12"));
    type(ui.leVLED2L531, QStringLiteral("12"));
    type(ui.leJunctionL531, QStringLiteral("38"));
}

// Ticks a channel's BUCKn_EN box as a user would: a switched-off channel
// shows no frequency, losses or plot.
void switchOn(QCheckBox *enable)
{
    if (!enable->isChecked())
        enable->click();
}

} // namespace

class TstL531Application : public QObject
{
    Q_OBJECT

    std::unique_ptr<L531Bench> bench;
    SpiL531 *applet = nullptr;
    std::unique_ptr<AppletPipe> pipe;

    // The KXL40531 board (coils 47 and 33 uH) with its chip on SPI 4 and
    // its EEPROM on 5, resumed; the window is not built.
    bool makeBench(int phases = 1)
    {
        pipe.reset();
        bench.reset();
        bench = std::make_unique<L531Bench>(L531Bench::Options{ 4, 5 });
        BoardImage::Descriptor descriptor = l531Descriptor();
        descriptor.phases = phases;
        BoardImage::place(*bench->eeprom, descriptor, l531Params());
        if (!bench->start(QStringLiteral("SpiBuck531_0")))
            return false;
        applet = bench->applet;
        pipe = std::make_unique<AppletPipe>(QStringLiteral("LumatrixL531Application"));
        if (!pipe->start())
            return false;
        applet->resume();
        bench->chip->clearFrames();
        // A single-phase board's resume clears channel 1 in the chip, and
        // the written peak registers bring the page's controls in line.
        return phases == 0 || !applet->windowBuilt();
    }
    QByteArray request(const QByteArray &batch) const { return pipe->request(batch); }
    double var(const char *name) const { return applet->variable(QLatin1String(name))->value(); }
    QList<quint16> words() const { return bench->chip->words(); }

private slots:
    void initTestCase()
    {
        SpiBench::quietLogs();
        QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.*.debug=false\nlumatrix.*.warning=false"));
    }

    void cleanup()
    {
        pipe.reset();
        bench.reset();
    }

    // --- what the controls stand for --------------------------------------------

    void peakCurrent_data()
    {
        QTest::addColumn<uint>("threshold");
        QTest::addColumn<uint>("range");
        QTest::addColumn<double>("milliamps"); // -1: none
        QTest::newRow("100 in range 0") << 100u << 0u << 105.125;
        QTest::newRow("100 in range 1") << 100u << 1u << 210.25;
        QTest::newRow("100 in range 2") << 100u << 2u << 420.5;
        QTest::newRow("100 in range 3") << 100u << 3u << 840.0;
        QTest::newRow("255 in range 3") << 255u << 3u << 1793.25;
        QTest::newRow("0 in range 0") << 0u << 0u << 28.125;
        QTest::newRow("range 4 has none") << 100u << 4u << -1.0;
    }
    void peakCurrent()
    {
        QFETCH(uint, threshold);
        QFETCH(uint, range);
        QFETCH(double, milliamps);
        const std::optional<double> peak = L531Page::peakCurrent(threshold, range);
        QCOMPARE(peak.has_value(), milliamps >= 0);
        if (peak)
            QVERIFY(qAbs(*peak - milliamps) < 1e-9);
    }

    void offConstantTexts()
    {
        const QList<QPair<int, QString>> table = {
            { 0, "50.00" }, { 1, "46.42" }, { 10, "23.79" }, { 12, "20.50" }, { 31, "5.00" } };
        for (const auto &[code, text] : table)
            QCOMPARE(L531Page::offConstantText(code), text);
    }

    // The ripple of a new peak or off-time constant in whole mA: truncated,
    // never wrapped, and the peak once it is reached.
    void wholeMilliampRipple_data()
    {
        QTest::addColumn<double>("constant");
        QTest::addColumn<double>("inductance");
        QTest::addColumn<double>("peak");
        QTest::addColumn<bool>("whole");
        QTest::addColumn<int>("action");
        QTest::addColumn<double>("ripple");
        const int store = BuckTiming::RippleUpdate::StoreRipple, clamp = BuckTiming::RippleUpdate::ClampToPeak;
        QTest::newRow("333.33 truncated") << 50.0 << 150.0 << 400.0 << true << store << 333.0;
        QTest::newRow("333.33 kept real") << 50.0 << 150.0 << 400.0 << false << store << 50.0 / 150 * 1000;
        QTest::newRow("65600 is above the peak") << 65.6 << 1.0 << 400.0 << true << clamp << 400.0;
        QTest::newRow("1063.8 against 2000") << 50.0 << 47.0 << 2000.0 << true << store << 1063.0;
        QTest::newRow("no coil leaves it") << 50.0 << 0.0 << 400.0 << true << int(BuckTiming::RippleUpdate::Skip) << 0.0;
    }
    void wholeMilliampRipple()
    {
        QFETCH(double, constant);
        QFETCH(double, inductance);
        QFETCH(double, peak);
        QFETCH(bool, whole);
        QFETCH(int, action);
        QFETCH(double, ripple);
        const BuckTiming::RippleUpdate u = BuckTiming::rippleUpdate(constant, inductance, 1, peak, 0, 3800, whole);
        QCOMPARE(int(u.action), action);
        QCOMPARE(u.ripple, ripple);
    }

    // A board that runs channel 2 alone counts only channel 2, whatever
    // channel 1 shows; two channels need both.
    void oneChannelTotals()
    {
        const BuckLosses::Constants &chip = L531Page::lossConstants();
        BuckLosses::TotalInputs in;
        in.channel1 = {}; // not valid
        in.channel2 = { 20, 90, 10, 300, true };
        in.mode1 = 1;
        in.vled1 = 12;
        in.vled2 = 12;
        in.iaverage1 = 14.5;
        in.iaverage2 = 500;
        QCOMPARE(BuckLosses::totals(chip, in).totalText(), QStringLiteral("-"));
        in.channel2Only = true;
        const BuckLosses::TotalResult one = BuckLosses::totals(chip, in);
        const double supply = 7 * 3.3 / 1000;
        QVERIFY(one.valid);
        QVERIFY(qAbs(one.chip - (supply + 0.110)) < 1e-12);
        QVERIFY(qAbs(one.total - (2 * supply + 0.110 + 0.310)) < 1e-12);
        QVERIFY(qAbs(one.outputPower - 6.0) < 1e-12);
        QCOMPARE(one.chipText(), QStringLiteral("0.13"));
        QCOMPARE(one.efficiencyText(), QStringLiteral("92.8"));
    }

    void currentWaves()
    {
        PeakBuckPage::WaveInputs in;
        in.onTime = 2;
        in.offTime = 4;
        in.ipeak = 400;
        in.iripple = 300;
        in.iaverage = 250;
        in.range = 3;
        CurrentWave w = L531Page::wave(in);
        QCOMPARE(w.shapeTime(), QVector<double>({ 0, 2, 6, 8, 12 }));
        QCOMPARE(w.shapeCurrent(), QVector<double>({ 100, 400, 100, 400, 100 }));
        QVERIFY(qAbs(w.timeSpan() - 13.2) < 1e-12);
        // The current axis follows the wave: zero to a tenth above its peak.
        QCOMPARE(w.currentRange, std::make_optional(std::make_pair(0.0, 440.0)));

        // The ripple reached the peak: down to zero after L x P / VLED,
        // the coil read as a decimal number.
        in.ipeak = in.iripple = 29.4;
        in.iaverage = 14;
        in.inductance = 100;
        in.vled = 12;
        in.range = 0;
        w = L531Page::wave(in);
        QCOMPARE(w.shapeCurrent(), QVector<double>({ 0, 29, 0, 0, 29, 0, 0 }));
        QVERIFY(qAbs(w.shapeTime().at(2) - (2 + 100.0 * 29 / 12 / 1000)) < 1e-12);
        // A 29 mA peak fills the plot instead of lying on a 260 mA axis.
        QVERIFY(w.currentRange && w.currentRange->first == 0 && qAbs(w.currentRange->second - 31.9) < 1e-9);
        // A channel without current keeps the full range of its range code.
        in.ipeak = in.iripple = in.iaverage = 0;
        QCOMPARE(L531Page::wave(in).currentRange, std::make_optional(std::make_pair(0.0, 260.0)));
        in.ipeak = in.iripple = 29.4;
        in.iaverage = 14;
        in.inductance = 4.7;
        QVERIFY(qAbs(L531Page::wave(in).shapeTime().at(2) - (2 + 4.7 * 29 / 12 / 1000)) < 1e-12);
        QCOMPARE(L531Page::currentRange(4), std::make_optional(std::make_pair(0.0, 3900.0)));
        QCOMPARE(L531Page::currentRange(5), std::nullopt);
    }

    // --- the model on the real form ---------------------------------------------

    void modelFigures()
    {
        SpiL531 plain;
        QVERIFY(plain.setup());
        plain.ensureWindow();
        Ui::SpiL531 &ui = *plain.ui;
        // Nothing measured or typed yet: no frequency, no graph.
        QCOMPARE(ui.leIFREQ1L531->text(), QStringLiteral("-"));
        QCOMPARE(plain.buckPage().channel(0).graph.plot()->graph(0)->dataCount(), 0);
        // The form's start values, 50 us x V, 100 uH and 28.125 mA (the
        // peak of codes 0), with 12 V LEDs on a 45 V supply typed in and
        // both channels switched on.
        typeInputs(ui);
        switchOn(ui.cbBUCKEN1L531);
        switchOn(ui.cbBUCKEN2L531);
        type(ui.leVBOOSTL531, QStringLiteral("45.00"));
        QCOMPARE(ui.leIFREQ1L531->text(), QStringLiteral("235.2"));
        QCOMPARE(ui.leIFREQ2L531->text(), QStringLiteral("235.2"));
        QCOMPARE(plain.buckPage().channel(0).graph.plot()->graph(0)->dataCount(), 7);

        // The boost voltage is raised over the higher LED voltage once.
        ui.leVLED1L531->setText(QStringLiteral("50"));
        ui.leVLED2L531->setText(QStringLiteral("48"));
        type(ui.leVBOOSTL531, QStringLiteral("45"));
        QCOMPARE(ui.leVBOOSTL531->text(), QStringLiteral("50.50"));
        emit ui.leVLED2L531->editingFinished();
        QCOMPARE(ui.leVBOOSTL531->text(), QStringLiteral("50.50"));

        // An LED voltage that is no number: no frequency, no losses, no
        // totals, no graph for that channel.
        ui.leVLED1L531->setText(QStringLiteral("x"));
        for (QLineEdit *edit : std::initializer_list<QLineEdit *> { ui.leIFREQ1L531, ui.leConduction1, ui.leSwitching1, ui.leInductor1, ui.leMOSFET1,
                                 ui.leDevice, ui.leApplication, ui.leEfficiency })
            QCOMPARE(edit->text(), QStringLiteral("-"));
        QCOMPARE(plain.buckPage().channel(0).graph.plot()->graph(0)->dataCount(), 0);
        QVERIFY(ui.leIFREQ2L531->text() != QLatin1String("-"));

        // Junction colours against the limit of 150.
        const QList<QPair<QString, LimitStyle::Level>> junctions = {
            { "120", LimitStyle::Near }, { "150", LimitStyle::AtLimit }, { "100", LimitStyle::Below } };
        QCOMPARE(ui.leJunctionMax->text(), QStringLiteral("150"));
        for (const auto &[text, level] : junctions) {
            type(ui.leJunctionL531, text);
            QCOMPARE(ui.leJunctionL531->styleSheet(), LimitStyle::styleSheet(level));
        }
    }

    // Where the current stops at zero (the ripple at the peak) the average
    // is the drawn wave's mean at the working point, and the chip's losses,
    // totals and efficiency are worked out from it; without a working point,
    // or with the channel switched off, it shows "-" and so do they. A
    // current that stays above zero averages peak less half the ripple.
    void averageWhereTheCurrentStops()
    {
        SpiL531 plain;
        QVERIFY(plain.setup());
        plain.ensureWindow();
        Ui::SpiL531 &ui = *plain.ui;
        const auto value = [&plain](const char *name) { return plain.variable(QLatin1String(name))->value(); };
        const QList<QLineEdit *> totals { ui.leDevice, ui.leApplication, ui.leEfficiency };
        QCOMPARE(ui.leIAVERAGE1L531->text(), QStringLiteral("-"));
        QCOMPARE(ui.leIAVERAGE2L531->text(), QStringLiteral("-"));
        switchOn(ui.cbBUCKEN1L531);
        type(ui.leL1, QStringLiteral("47"));
        // The ripple at the peak, in the whole mA the wave is drawn with.
        QCOMPARE(CurrentWave::wholeMilliamps(value("IRIPPLE1L531")), CurrentWave::wholeMilliamps(value("IPEAK1L531")));
        // No voltage read or typed: no working point.
        QCOMPARE(ui.leIAVERAGE1L531->text(), QStringLiteral("-"));
        for (const QLineEdit *edit : totals)
            QCOMPARE(edit->text(), QStringLiteral("-"));

        // 28 mA through 47 uH from 40 V into 12.1 V: about 0.52 mA.
        type(ui.leJunctionL531, QStringLiteral("38"));
        type(ui.leVLED1L531, QStringLiteral("12.1"));
        type(ui.leVBOOSTL531, QStringLiteral("40"));
        const PeakBuckPage::Channel &c = plain.buckPage().channel(0);
        const QSharedPointer<QCPGraphDataContainer> wave = c.graph.graph()->data();
        QCOMPARE(wave->size(), 7);
        const double period = c.onTime + c.offTime;
        double area = 0;
        for (auto it = wave->constBegin(); std::next(it) != wave->constEnd() && std::next(it)->key <= period; ++it)
            area += (std::next(it)->key - it->key) * (std::next(it)->value + it->value) / 2;
        const double average = value("IAVERAGE1L531");
        QVERIFY2(qAbs(average - area / period) < 1e-9, qPrintable(QString::number(average)));
        QVERIFY2(qAbs(average - 0.52) < 0.01, qPrintable(QString::number(average)));
        // A figure that is not 0 never shows as 0: the average below 1 mA,
        // and the conduction and coil losses below 1 mW, show their first
        // two digits.
        QCOMPARE(ui.leIAVERAGE1L531->text(), QString::number(average, 'f', 2));
        for (const QLineEdit *loss : { ui.leConduction1, ui.leInductor1 }) {
            const double shown = loss->text().toDouble();
            QVERIFY2(shown > 0 && shown < 1 && loss->text().size() > 3, qPrintable(loss->text()));
        }
        // The totals count the channel's losses as shown and the power that
        // average carries, channel 2 being off.
        BuckLosses::TotalInputs in;
        in.channel1 = { ui.leConduction1->text().toDouble(), ui.leSwitching1->text().toDouble(),
                        ui.leInductor1->text().toDouble(), ui.leMOSFET1->text().toDouble(), true };
        in.channel2 = { 0, 0, 0, 0, true };
        in.mode1 = 1;
        in.vled1 = 12.1;
        in.iaverage1 = average;
        const BuckLosses::TotalResult expected = BuckLosses::totals(L531Page::lossConstants(), in);
        QCOMPARE(ui.leApplication->text(), expected.totalText());
        QCOMPARE(ui.leEfficiency->text(), expected.efficiencyText());
        QVERIFY(ui.leEfficiency->text().toDouble() < 25);

        // Switched off: no average, no totals; switched on: the same again.
        ui.cbBUCKEN1L531->click();
        QCOMPARE(ui.leIAVERAGE1L531->text(), QStringLiteral("-"));
        for (const QLineEdit *edit : totals)
            QCOMPARE(edit->text(), QStringLiteral("-"));
        switchOn(ui.cbBUCKEN1L531);
        QCOMPARE(value("IAVERAGE1L531"), average);
        QCOMPARE(ui.leEfficiency->text(), expected.efficiencyText());

        // A coil large enough for the current to stay above zero.
        type(ui.leL1, QStringLiteral("10000"));
        QCOMPARE(value("IRIPPLE1L531"), 5.0);
        QCOMPARE(value("IAVERAGE1L531"), value("IPEAK1L531") - 2.5);
        QCOMPARE(c.graph.graph()->dataCount(), 5);
    }

    // --- the controls against the simulated chip ---------------------------------

    void controlWords()
    {
        const Watchdog watchdog(30s, "the page's controls");
        QVERIFY(makeBench());
        applet->showWindow();
        Ui::SpiL531 &ui = *applet->ui;
        bench->chip->clearFrames();

        // A range is written at once, with the threshold in the same word.
        ui.cmRange1->setCurrentIndex(2);
        QCOMPARE(words(), QList<quint16>({ 0x8a00 }));
        QCOMPARE(Word16Applet::writeRequest(1, 0x200), quint16(0x8a00));
        QCOMPARE(var("IPEAK1L531"), 112.5);
        QCOMPARE(ui.leRANGE1->text(), QStringLiteral("2"));

        // The dial updates the model as it moves, the chip on release.
        bench->chip->clearFrames();
        ui.dialPeak1->setValue(100);
        QVERIFY(words().isEmpty());
        QCOMPARE(var("IPEAK1L531"), 420.5);
        QCOMPARE(ui.leTHR1->text(), QStringLiteral("100"));
        emit ui.dialPeak1->sliderReleased();
        QCOMPARE(words(), QList<quint16>({ Word16Applet::writeRequest(1, 0x200 | 100) }));

        // Both ripple sliders share 0x03: channel 1 in bits 9 to 5. A
        // slider goes out when it is let go.
        bench->chip->clearFrames();
        ui.hsRIPPLE1->setValue(3);
        QVERIFY(words().isEmpty());
        emit ui.hsRIPPLE1->sliderReleased();
        ui.hsRIPPLE2->setValue(7);
        emit ui.hsRIPPLE2->sliderReleased();
        QCOMPARE(words(), QList<quint16>({ Word16Applet::writeRequest(3, 3 << 5), 0x9c67 }));
        QCOMPARE(ui.leRIPPLE2->text(), QStringLiteral("7"));

        // A typed code moves the slider and goes out at once; a code above
        // the field is kept at 31 in slider and field; no number, no word.
        const QList<std::tuple<QString, int, QString, QString>> typed = {
            { "12", 12, "12", "20.50" }, { "40", 31, "31", "5.00" }, { "x", 31, "x", "5.00" } };
        for (const auto &[text, slider, shown, constant] : typed) {
            bench->chip->clearFrames();
            ui.leRIPPLE1->setText(text);
            emit ui.leRIPPLE1->textEdited(text);
            QCOMPARE(ui.hsRIPPLE1->value(), slider);
            QCOMPARE(ui.leRIPPLE1->text(), shown);
            QCOMPARE(ui.leRIPPLE1Curr->text(), constant);
            QCOMPARE(words(), text == QLatin1String("x") ? QList<quint16>()
                                                         : QList<quint16>({ Word16Applet::writeRequest(3, slider << 5 | 7) }));
        }
    }

    // A register written by command brings its controls in line; the range
    // box that follows it writes nothing: the register went out once.
    void controlsFollowTheirRegister()
    {
        const Watchdog watchdog(30s, "the peak controls following 0x01");
        QVERIFY(makeBench());
        QVERIFY(applet->set(QStringLiteral("REG01L531[]"), 0x2FFu));
        QVariant none;
        QVERIFY(applet->run(QStringLiteral("WriteREG01L531"), none).toBool());
        QVERIFY(applet->windowBuilt());
        QCOMPARE(words(), QList<quint16>({ Word16Applet::writeRequest(1, 0x2FF) }));
        QCOMPARE(applet->ui->cmRange1->currentIndex(), 2);
        QCOMPARE(applet->ui->dialPeak1->value(), 255);
        QCOMPARE(applet->ui->leTHR1->text(), QStringLiteral("255"));
        QVERIFY(qAbs(var("IPEAK1L531") - 897.9) < 1e-9);
    }

    // --- through the pipe --------------------------------------------------------

    void peakThroughThePipe_data()
    {
        QTest::addColumn<bool>("windowFirst");
        QTest::addColumn<QByteArray>("peak");
        QTest::addColumn<double>("ripple");
        QTest::addColumn<double>("average");
        QTest::addColumn<QByteArray>("answer"); // the pipe's get of the average
        QTest::addColumn<QString>("shown");     // the average's field
        for (const bool first : { false, true }) {
            const char *how = first ? "window shown first" : "no window";
            // The current stops at zero: its average needs the working
            // point, which no voltage read or typed gives yet. The field
            // shows "-", the pipe answers none and the variable keeps the
            // form's value.
            QTest::addRow("400, %s", how) << first << QByteArray("f400") << 400.0 << 14.0 << QByteArray("err\n")
                                          << QStringLiteral("-");
            // The field cuts the average toward zero, as the bound edits
            // show a number; the pipe answers the model's value.
            QTest::addRow("2000, %s", how) << first << QByteArray("f2000") << 1063.0 << 1468.5 << QByteArray("f1468.5")
                                           << QStringLiteral("1468");
        }
    }
    void peakThroughThePipe()
    {
        QFETCH(bool, windowFirst);
        QFETCH(QByteArray, peak);
        QFETCH(double, ripple);
        QFETCH(double, average);
        QFETCH(QByteArray, answer);
        QFETCH(QString, shown);
        const Watchdog watchdog(30s, "a peak set through the pipe");
        QVERIFY(makeBench());
        if (windowFirst)
            applet->showWindow();
        // A channel switched off has no average: channel 1 runs.
        QCOMPARE(request("set\tSpiBuck531_0.REG04L531[1]\ti1\n"), QByteArray("ok\n"));
        bench->chip->clearFrames();
        QCOMPARE(request("set\tSpiBuck531_0.IPEAK1L531\t" + peak + '\n'), QByteArray("ok\n"));
        QCOMPARE(var("IRIPPLE1L531"), ripple);
        QCOMPARE(var("IAVERAGE1L531"), average);
        QCOMPARE(applet->ui->leIAVERAGE1L531->text(), shown);
        const QByteArray answers = request("get\tSpiBuck531_0.IRIPPLE1L531\nget\tSpiBuck531_0.IAVERAGE1L531\n");
        QCOMPARE(answers, "f" + QByteArray::number(ripple) + answer);
        QVERIFY(words().isEmpty());
    }

    // With a valid single-phase board (the one-channel look) the totals
    // count channel 2 only: an LED voltage on channel 1 that is no number
    // leaves them standing. Either board shows channel 2 and the totals only
    // once its voltages are given.
    void singlePhaseTotals_data()
    {
        QTest::addColumn<int>("phases");
        QTest::addColumn<bool>("shown");
        QTest::newRow("two phases") << 1 << false;
        QTest::newRow("one phase") << 0 << true;
    }
    void singlePhaseTotals()
    {
        QFETCH(int, phases);
        QFETCH(bool, shown);
        const Watchdog watchdog(30s, "the totals of a single-phase board");
        QVERIFY(makeBench(phases));
        applet->showWindow();
        Ui::SpiL531 &ui = *applet->ui;
        const QList<QLineEdit *> unread { ui.leVBOOSTL531, ui.leVLED2L531, ui.leJunctionL531, ui.leIFREQ2L531,
                                          ui.leConduction2, ui.leDevice, ui.leApplication, ui.leEfficiency };
        for (const QLineEdit *edit : unread)
            QCOMPARE(edit->text(), QStringLiteral("-"));
        QCOMPARE(ui.plotCH2->graph(0)->dataCount(), 0);
        typeInputs(ui);
        // Channel 1 runs on the two-phase board only.
        if (phases != 0)
            switchOn(ui.cbBUCKEN1L531);
        switchOn(ui.cbBUCKEN2L531);
        ui.leVLED1L531->setText(QStringLiteral("x"));
        type(ui.leVBOOSTL531, QStringLiteral("40"));
        QVERIFY(ui.leIFREQ2L531->text() != QLatin1String("-"));
        QVERIFY(ui.plotCH2->graph(0)->dataCount() > 0);
        QCOMPARE(ui.leIFREQ1L531->text(), QStringLiteral("-"));
        QCOMPARE(ui.leDevice->text() != QLatin1String("-"), shown);
        QCOMPARE(ui.leApplication->text() != QLatin1String("-"), shown);
        if (shown) {
            const double chip = 7 * 3.3 / 1000 + (ui.leConduction2->text().toDouble() + ui.leSwitching2->text().toDouble()) / 1000;
            QCOMPARE(ui.leDevice->text(), QString::number(chip, 'f', 2));
        }
    }
};

QTEST_MAIN(TstL531Application)
#include "tst_l531application.moc"
