// The KXL40537 Application page and register pages on the chip link over
// the real board link to a simulated board (chip on SPI channel 2, the
// board's EEPROM on channel 3): the converter model's figures, the fields
// that feed it, the dials and ripple controls, and the form's bindings.
#include "chips/common/FigureText.h"
#include "controls/EditField.h"
#include "chips/l537/L537Model.h"
#include "chips/l537/L537Tables.h"
#include "chips/l537/SpiL537.h"
#include "model/Register.h"
#include "model/Variable.h"
#include "tests/chips/AppletPipeTarget.h"
#include "tests/chips/ChipBench.h"
#include "tests/support/FormCheck.h"
#include "tests/support/SimBoardFamilies.h"
#include "tests/support/SimL537Chip.h"
#include "ui_SpiL537.h"

#include <QAbstractButton>
#include <QDial>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSlider>
#include <QTest>

#include <qcustomplot.h>

namespace {

constexpr int Position = 3;
constexpr int ChipChannel = Position - 1;

QVariant run(Applet *applet, const QString &command)
{
    QVariant none = QString();
    return applet->run(command, none);
}

// The loss fields of the boost stage and of each channel.
const QStringList boostLossFields { "leIndLoss", "leDiodeLoss", "leMOSFETLoss", "leRSensLoss" };
QStringList channelLossFields(int channel)
{
    return { QStringLiteral("leIndBuck%1Loss").arg(channel), QStringLiteral("leRSenseBuck%1Loss").arg(channel),
             QStringLiteral("leDiodeBuck%1Loss").arg(channel) };
}

// The fields of what is measured, and of every figure worked out from it.
const QStringList measuredFields { "leVBATL537", "leVBOOSTL537", "leVLED1L537", "leVLED2L537", "leJunction" };
QStringList lossFields()
{
    return boostLossFields + channelLossFields(1) + channelLossFields(2);
}
QStringList dashes(qsizetype count)
{
    return QStringList(count, FigureText::noValue());
}

// The points of a plot's graph as (time, current) pairs.
QList<QPointF> points(QCustomPlot *plot)
{
    QList<QPointF> list;
    for (auto it = plot->graph(0)->data()->constBegin(); it != plot->graph(0)->data()->constEnd(); ++it)
        list.append(QPointF(it->key, it->value));
    return list;
}

} // namespace

class TestL537Page : public QObject
{
    Q_OBJECT

    using Bench = ChipBench<SpiL537, SimL537Chip>;
    std::unique_ptr<Bench> bench;
    SpiL537 *applet = nullptr;

    // A field's text as the window shows it (shown for it).
    QString text(const QString &name)
    {
        applet->showWindow();
        return applet->findChild<QLineEdit *>(name)->text();
    }
    double value(const char *name) const { return applet->get(QLatin1String(name)).toDouble(); }
    // What the model keeps in a variable, shown or withheld.
    double kept(const char *name) const { return applet->variable(QLatin1String(name))->value(); }
    QStringList texts(const QStringList &names)
    {
        QStringList list;
        for (const QString &name : names)
            list << text(name);
        return list;
    }
    // The form's 10 uH boost coil at 300 kHz lets the boost current stop at
    // the start values' load, where its losses have no estimate: 47 uH typed
    // keeps it flowing, also at half that load.
    void flowingBoost() { type("leBoostInd", QStringLiteral("47")); }
    // A field typed into as the user would: its text changed.
    void type(const char *name, const QString &typed)
    {
        applet->showWindow();
        applet->findChild<QLineEdit *>(QLatin1String(name))->setText(typed);
    }
    // The voltages of the form's start values, typed in.
    void typeVoltages()
    {
        type("leVBOOSTL537", QStringLiteral("22.8"));
        type("leVLED1L537", QStringLiteral("12"));
        type("leVLED2L537", QStringLiteral("12"));
    }
    // The booster and both bucks on, as the chip's start-up leaves them;
    // the words it took are cleared.
    void switchOn()
    {
        QVERIFY(applet->set(QStringLiteral("REG02L537[5]"), 1));
        QVERIFY(applet->set(QStringLiteral("REG06L537[1:0]"), 3));
        QVERIFY(run(applet, QStringLiteral("WriteREG02L537")).toBool());
        QVERIFY(run(applet, QStringLiteral("WriteREG06L537")).toBool());
        bench->chip->clearFrames();
    }
    QList<qsizetype> pointCounts()
    {
        applet->showWindow();
        return { points(applet->ui->plotCH1).size(), points(applet->ui->plotCH2).size() };
    }

private slots:
    void initTestCase()
    {
        SpiBench::quietLogs();
        QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.*.debug=false\nlumatrix.*.warning=false"));
    }

    void init()
    {
        bench = std::make_unique<Bench>(Bench::Options{ ChipChannel, Position });
        QVERIFY(bench->start(QStringLiteral("SpiBuckBoost537_0")));
        applet = bench->applet;
        bench->link.sim->clearReceived();
    }

    void cleanup() { bench.reset(); }

    // The chip's codes: comparator thresholds, boost setpoints, the ripple
    // codes' off-time products, and the current axis of a peak.
    void codes()
    {
        for (const auto &[code, mv] : { std::pair { 0, 31.5 }, { 70, 63.8 }, { 255, 412.0 } })
            QCOMPARE(QString::number(L537Tables::expCodeValue(code), 'f', 1), QString::number(mv, 'f', 1));
        for (const auto &[code, volts] : { std::pair { 0, 11.0 }, { 2, 15.8 }, { 20, 22.8 }, { 127, 64.5 } })
            QCOMPARE(L537Tables::boostVoltageFromCode(code), volts);
        QCOMPARE(L537Model::offConstant(5), 29.2);
        QVERIFY(!std::isfinite(L537Model::offConstant(16)));
        for (const auto &[peak, top] : { std::pair { 700.0, 800.0 }, { 2700.0, 2800.0 }, { 2700.1, 3200.0 } })
            QCOMPARE(L537Model::currentRange(peak), std::make_pair(0.0, top));
    }

    // A channel's currents and wave. The ripple is the swing the wave
    // draws: the fall the off-time product gives the coil while it stays
    // below the peak, the peak itself when the current stops at zero, so a
    // ripple never stands above its peak. The average is the wave's mean;
    // with the current stopping at zero only the working point gives it.
    void channelModel_data()
    {
        QTest::addColumn<double>("threshold"); // mV over 200 mOhm
        QTest::addColumn<int>("rippleCode");
        QTest::addColumn<double>("inductance"); // uH
        QTest::addColumn<double>("ripple");
        QTest::addColumn<bool>("continuous");
        QTest::addColumn<double>("valley");
        QTest::addColumn<int>("shapePoints");
        // 680 mA peak, 50 V us over 100 uH: 500 mA of fall.
        QTest::newRow("continuous") << 136.0 << 0 << 100.0 << 500.0 << true << 180.0 << 5;
        // 200 mA peak (the chip's start-up threshold), the same fall.
        QTest::newRow("stops at zero") << 40.0 << 0 << 100.0 << 200.0 << false << 0.0 << 7;
        // 267 mA over 150 mOhm, 50 V us over 47 uH: 1063 mA of fall.
        QTest::newRow("the board's coil") << 40.1 * 200 / 150 << 0 << 47.0 << 40.1 / 0.15 << false << 0.0 << 7;
        // Fall and peak alike: stops at zero the moment it gets there.
        QTest::newRow("fall at the peak") << 100.0 << 0 << 100.0 << 500.0 << false << 0.0 << 7;
    }
    void channelModel()
    {
        QFETCH(double, threshold);
        QFETCH(int, rippleCode);
        QFETCH(double, inductance);
        QFETCH(double, ripple);
        QFETCH(bool, continuous);
        QFETCH(double, valley);
        QFETCH(int, shapePoints);
        L537Model::Parts parts;
        parts.buckInductance[0] = inductance;
        const double offConstant = L537Model::offConstant(rippleCode);
        const std::optional<CoilSwing::Swing> swing = L537Model::channelSwing(parts, 0, threshold, offConstant);
        QVERIFY(swing);
        const double peak = threshold / 0.2;
        QCOMPARE(swing->peak, peak);
        QVERIFY(qAbs(swing->ripple - ripple) < 1e-9);
        QVERIFY(swing->ripple <= swing->peak);
        QCOMPARE(swing->continuous, continuous);
        QCOMPARE(L537Model::swingAverage(*swing).has_value(), continuous);

        L537Model::BuckInputs in { 22.8, 12, offConstant, *swing };
        const L537Model::BuckChannel point = L537Model::buckChannel(parts, 0, in);
        QVERIFY(point.valid);
        QCOMPARE(point.offTime, offConstant / 12);
        const QVector<double> time = point.wave.shapeTime();
        const QVector<double> current = point.wave.shapeCurrent();
        QCOMPARE(time.size(), shapePoints);
        QVERIFY(qAbs(*std::min_element(current.begin(), current.end()) - valley) < 1e-9);
        QCOMPARE(*std::max_element(current.begin(), current.end()), peak);
        // The wave's swing is the ripple; its period the on- and off-times.
        QVERIFY(qAbs(time.at(1) - point.onTime) < 1e-9);
        QVERIFY(qAbs(point.wave.period - (point.onTime + point.offTime)) < 1e-9);
        // The average is the mean of the drawn wave over one period.
        double area = 0;
        for (qsizetype i = 1; i < time.size() && time.at(i) <= point.wave.period + 1e-9; ++i)
            area += (time.at(i) - time.at(i - 1)) * (current.at(i) + current.at(i - 1)) / 2;
        QVERIFY2(qAbs(area / point.wave.period - point.average) < 1e-6, qPrintable(QString::number(point.average)));
        if (continuous)
            QCOMPARE(point.average, *L537Model::swingAverage(*swing));
        // The axis fills the plot: it ends a tenth above the peak.
        QVERIFY(point.wave.currentRange);
        QVERIFY(qAbs(point.wave.currentRange->second - peak * 1.1) < 1e-9);

        // No working point without a boost voltage above the LEDs.
        for (const double vboost : { 12.0, 0.0, std::nan("") }) {
            in.vboost = vboost;
            QVERIFY(!L537Model::buckChannel(parts, 0, in).valid);
        }
        // No swing without a coil.
        parts.buckInductance[0] = 0;
        QVERIFY(!L537Model::channelSwing(parts, 0, threshold, offConstant));
    }

    // The boost stage's losses. The stage boosts only with its output above
    // the battery (13 V) less the drops: below that it has no figure at all,
    // where its terms would turn negative. Where it boosts, the diode's loss
    // holds whatever the coil current does; the inductor's, the MOSFET's and
    // the sense resistor's hold only for a coil current that never stops
    // (its valley, the input current less half the ripple, not below zero),
    // and there every figure is above zero.
    void boostModel_data()
    {
        QTest::addColumn<double>("vboost");     // V
        QTest::addColumn<double>("inductance"); // uH
        QTest::addColumn<double>("vled");       // V on each channel that is on
        QTest::addColumn<double>("average");    // mA on each channel that is on
        QTest::addColumn<bool>("bothOn");
        QTest::addColumn<bool>("diode");
        QTest::addColumn<bool>("others");
        // 22.8 V from 13 V at 300 kHz: 430 mA a channel draws 0.85 A, a
        // ripple of 1.91 A over 10 uH, 0.87 A over 22 uH.
        QTest::newRow("10 uH") << 22.8 << 10.0 << 12.0 << 430.0 << true << true << false;
        QTest::newRow("22 uH") << 22.8 << 22.0 << 12.0 << 430.0 << true << true << true;
        QTest::newRow("10 uH, twice the load") << 22.8 << 10.0 << 12.0 << 860.0 << true << true << true;
        QTest::newRow("no load") << 22.8 << 22.0 << 12.0 << 0.0 << true << false << false;
        // Channel 1 alone at threshold code 145 (679.5 mA of peak, 429.5 mA
        // of average), VBOOST below the battery less the drops.
        const std::optional<CoilSwing::Swing> swing = L537Model::channelSwing(
            L537Model::Parts(), 0, L537Tables::expCodeValue(145), L537Model::offConstant(0));
        const double code145 = swing ? L537Model::swingAverage(*swing).value_or(0) : 0;
        QTest::newRow("12 V LEDs, 12.5 V") << 12.5 << 10.0 << 12.0 << code145 << false << false << false;
        QTest::newRow("3 V LEDs, 10 V") << 10.0 << 10.0 << 3.0 << code145 << false << false << false;
        QTest::newRow("3 V LEDs, 5 V") << 5.0 << 10.0 << 3.0 << code145 << false << false << false;
        QTest::newRow("at the battery less the drop") << 12.55 << 10.0 << 3.0 << code145 << false << false << false;
    }
    void boostModel()
    {
        QFETCH(double, vboost);
        QFETCH(double, inductance);
        QFETCH(double, vled);
        QFETCH(double, average);
        QFETCH(bool, bothOn);
        QFETCH(bool, diode);
        QFETCH(bool, others);
        L537Model::Parts parts;
        parts.boostInductance = inductance;
        const double second = bothOn ? 1 : 0;
        const L537Model::BoostLosses losses =
            L537Model::boostLosses(parts, { vboost, 300, { vled, vled * second }, { average, average * second } });
        const auto shown = [](double mw) { return std::isfinite(mw) && mw > 0; };
        QCOMPARE(shown(losses.diode), diode);
        QVERIFY2(diode || std::isnan(losses.diode), qPrintable(QString::number(losses.diode)));
        for (const double mw : { losses.inductor, losses.mosfet, losses.rsense }) {
            QCOMPARE(shown(mw), others);
            QVERIFY2(others || std::isnan(mw), qPrintable(QString::number(mw)));
        }
        // The start values' 248.6 mW, whatever the coil.
        if (diode && vboost == 22.8 && average == 430.0)
            QCOMPARE(FigureText::figure(losses.diode, 1), QStringLiteral("248.6"));
    }

    // The default parts and the form's start values, recalculated without a
    // window. At open nothing is measured: the voltage and junction fields
    // show "-", and so do the losses worked out from them, with empty plots,
    // while the currents the chip's settings give stand. Typed voltages
    // work the page out: the losses and the plot of the start values.
    void startValues()
    {
        switchOn();
        QVERIFY(!run(applet, QStringLiteral("EEPROMParam")).toBool()); // no descriptor: the defaults
        QVERIFY(!applet->windowBuilt());
        QCOMPARE(value("IPEAK1L537"), 680.0);
        QCOMPARE(value("IRIPPLE1L537"), 500.0);
        QCOMPARE(value("IAVERAGE1L537"), 430.0);
        QCOMPARE(value("BOOSTCLKFreqL537"), 300000.0);
        applet->showWindow();
        QCOMPARE(texts(measuredFields), dashes(measuredFields.size()));
        QCOMPARE(texts(lossFields()), dashes(lossFields().size()));
        QCOMPARE(pointCounts(), QList<qsizetype>({ 0, 0 }));
        QCOMPARE(texts({ "leIPEAK1L537", "leIRIPPLE1L537", "leIAVERAGE1L537" }), QStringList({ "680", "500", "430" }));

        typeVoltages();
        // The boost coil's current would stop within a period: the diode's
        // loss alone, the others once it keeps flowing.
        QCOMPARE(texts(boostLossFields), QStringList({ "-", "248.6", "-", "-" }));
        flowingBoost();
        QCOMPARE(texts(boostLossFields), QStringList({ "19.2", "248.6", "33.2", "3.3" }));
        QCOMPARE(texts(channelLossFields(1)), QStringList({ "22.6", "19.5", "122.4" }));
        QCOMPARE(texts(channelLossFields(2)), QStringList({ "22.6", "19.5", "122.4" }));
        QCustomPlot *plot = applet->ui->plotCH1;
        const QList<QPointF> wave = points(plot);
        QCOMPARE(wave.size(), 5);
        const QList<double> times { 0, 4.63, 8.80, 13.43, 17.59 };
        const QList<double> currents { 180, 680, 180, 680, 180 };
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(qRound(wave.at(i).x() * 100) / 100.0, times.at(i));
            QCOMPARE(wave.at(i).y(), currents.at(i));
        }
        QCOMPARE(qRound(plot->xAxis->range().upper * 100) / 100.0, 19.35);
        QCOMPARE(plot->yAxis->range(), QCPRange(0, 748)); // a tenth above the 680 mA peak
        QCOMPARE(applet->ui->plotCH1->xAxis->label(), QStringLiteral("Time [us]"));
    }

    // The board's record: its boost inductance in tenths of uH.
    void boardRecord()
    {
        switchOn();
        typeVoltages();
        SimBoardFamilies::find(QStringLiteral("KXL40537"))->fill(*bench->eeprom);
        QVERIFY(run(applet, QStringLiteral("EEPROMConfig")).toBool());
        QVERIFY(run(applet, QStringLiteral("EEPROMParam")).toBool());
        QCOMPARE(applet->modelParts().boostInductance, 4.7);
        // 907 mA of peak over 150 mOhm, 1064 mA of fall in 47 uH: the current
        // stops at zero, and the average is the wave's mean.
        QCOMPARE(qRound(value("IPEAK1L537")), 907);
        QCOMPARE(value("IRIPPLE1L537"), value("IPEAK1L537"));
        QCOMPARE(qRound(value("IAVERAGE1L537") * 10), 4189);
        QCOMPARE(text(QStringLiteral("leBoostInd")), QStringLiteral("4.7"));
        // Over 4.7 uH the boost current would stop within a period.
        QCOMPARE(text(QStringLiteral("leIndLoss")), FigureText::noValue());
        // Typed as a decimal number, the inductance is taken as it reads.
        type("leBoostInd", QStringLiteral("47"));
        QCOMPARE(text(QStringLiteral("leIndLoss")), QStringLiteral("24.3"));
    }

    // An input without a finite result shows "-" where it matters, clears
    // the plot and writes no variable; the other channel is still computed.
    // A text that is not a number changes nothing.
    void notComputable_data()
    {
        QTest::addColumn<QStringList>("edits"); // field, text, field, text ...
        QTest::addColumn<bool>("boostShown");
        QTest::addColumn<bool>("channel1Shown");
        QTest::addColumn<double>("ripple1");
        // The boost stage carries channel 1, which has no working point.
        QTest::newRow("VLED1 0") << QStringList { "leVLED1L537", "0" } << false << false << 500.0;
        QTest::newRow("VBOOST at VLED1")
            << QStringList { "leVLED2L537", "10", "leVBOOSTL537", "12" } << false << false << 500.0;
        QTest::newRow("inductance 0") << QStringList { "leBuckInd1", "0" } << false << false << 500.0;
        QTest::newRow("inductance abc") << QStringList { "leBuckInd1", "abc" } << true << true << 500.0;
        // 10638 mA of fall over a 680 mA peak: the current stops at zero.
        QTest::newRow("inductance 4.7 uH") << QStringList { "leBuckInd1", "4.7" } << true << true << 680.0;
    }
    void notComputable()
    {
        QFETCH(QStringList, edits);
        QFETCH(bool, boostShown);
        QFETCH(bool, channel1Shown);
        QFETCH(double, ripple1);
        switchOn();
        typeVoltages();
        flowingBoost();
        for (qsizetype i = 0; i + 1 < edits.size(); i += 2)
            type(qPrintable(edits.at(i)), edits.at(i + 1));
        const auto shown = [this](const QStringList &fields) {
            for (const QString &t : texts(fields))
                if (t == FigureText::noValue() || t.contains(QLatin1String("inf")) || t.contains(QLatin1String("nan")))
                    return false;
            return true;
        };
        const auto dashes = [this](const QStringList &fields) {
            return texts(fields) == QStringList(fields.size(), FigureText::noValue());
        };
        QCOMPARE(boostShown ? shown(boostLossFields) : dashes(boostLossFields), true);
        QCOMPARE(channel1Shown ? shown(channelLossFields(1)) : dashes(channelLossFields(1)), true);
        QVERIFY(shown(channelLossFields(2)));
        QCOMPARE(points(applet->ui->plotCH1).size() > 0, channel1Shown);
        QCOMPARE(points(applet->ui->plotCH2).size(), 5);
        QCOMPARE(kept("IRIPPLE1L537"), ripple1);
        QCOMPARE(value("IPEAK1L537"), 680.0);
        // A ripple with no figure shows none; its variable keeps its value.
        QCOMPARE(text(QStringLiteral("leIRIPPLE1L537")) == FigureText::noValue(),
                 QLatin1String(QTest::currentDataTag()) == QLatin1String("inductance 0"));
    }

    // A current that stops at zero: the ripple is the peak (not the fall
    // the off-time would give), so the pair can be true, and the average
    // needs the working point. Before the voltages are known the average
    // field shows "-", the pipe answers none (err) and the variable keeps
    // its last figure; the losses and plots show none. Once they are typed
    // the average is the mean of the drawn wave, which rests at zero.
    // Reached by a 25 uH coil typed in, or by threshold code 0 written
    // through the pipe with no window built.
    void currentStoppingAtZero_data()
    {
        QTest::addColumn<bool>("throughThePipe");
        QTest::addColumn<double>("peak");
        QTest::addColumn<double>("recovered"); // the average with a 400 uH coil
        QTest::newRow("25 uH coil") << false << 680.0 << 617.5;
        QTest::newRow("threshold 0 through the pipe") << true << 157.5 << 95.0;
    }
    void currentStoppingAtZero()
    {
        QFETCH(bool, throughThePipe);
        QFETCH(double, peak);
        QFETCH(double, recovered);
        switchOn();
        AppletPipe server(QStringLiteral("LumatrixL537Test"));
        QVERIFY(server.start());
        const QByteArray item = "SpiBuckBoost537_0.IAVERAGE1L537";
        if (throughThePipe) {
            QCOMPARE(server.request("set\tSpiBuckBoost537_0.REG04L537[]\ti0\n"
                                    "run\tSpiBuckBoost537_0.WriteREG04L537\ts\n"),
                     QByteArray("ok\ni1"));
            QVERIFY(!applet->windowBuilt());
        } else {
            type("leBuckInd1", QStringLiteral("25"));
        }
        QCOMPARE(value("IPEAK1L537"), peak);
        QCOMPARE(value("IRIPPLE1L537"), peak);
        QCOMPARE(server.request("get\t" + item + "\n"), QByteArray("err\n"));
        QCOMPARE(kept("IAVERAGE1L537"), 430.0);
        QCOMPARE(text(QStringLiteral("leIAVERAGE1L537")), FigureText::noValue());
        QCOMPARE(text(QStringLiteral("leIRIPPLE1L537")), text(QStringLiteral("leIPEAK1L537")));
        // Channel 2's current stays above zero: its average is its settings'.
        QCOMPARE(text(QStringLiteral("leIAVERAGE2L537")), QStringLiteral("430"));
        // A refresh of every control keeps the dash.
        applet->slot_updateAllControls();
        QCOMPARE(text(QStringLiteral("leIAVERAGE1L537")), FigureText::noValue());
        QCOMPARE(texts(lossFields()), dashes(lossFields().size()));
        QCOMPARE(pointCounts(), QList<qsizetype>({ 0, 0 }));

        typeVoltages();
        flowingBoost();
        const QList<QPointF> wave = points(applet->ui->plotCH1);
        QCOMPARE(wave.size(), 7);
        QCOMPARE(wave.at(0).y(), 0.0);
        QCOMPARE(wave.at(1).y(), peak);
        QCOMPARE(wave.at(2).y(), 0.0);
        QCOMPARE(wave.at(3).y(), 0.0);
        // The average is the wave's mean over its period (0 to point 3).
        const double mean = peak / 2 * wave.at(2).x() / wave.at(3).x();
        QVERIFY2(qAbs(value("IAVERAGE1L537") - mean) < 1e-6, qPrintable(QString::number(value("IAVERAGE1L537"))));
        QCOMPARE(text(QStringLiteral("leIAVERAGE1L537")), QString::number(int(mean)));
        for (const QString &t : texts(lossFields()))
            QVERIFY2(t != FigureText::noValue(), qPrintable(t));

        // The current stays above zero with a 400 uH coil.
        type("leBuckInd1", QStringLiteral("400"));
        QCOMPARE(value("IAVERAGE1L537"), recovered);
        QCOMPARE(text(QStringLiteral("leIAVERAGE1L537")), QString::number(int(recovered)));
        QCOMPARE(points(applet->ui->plotCH1).size(), 5);
    }

    // What the ADC reads works the page out. At open every measured field
    // shows "-", and so does every loss, with empty plots. After "Read ADC
    // All" each reading shows, and the losses and plots are worked out from
    // the voltages; a count of 0 is no measurement and shows "-", and
    // readings with no working point (the LEDs not below VBOOST) show no
    // losses or plots. A later reading of 0 takes the figures back.
    void figuresFromMeasuredInputs_data()
    {
        QTest::addColumn<quint16>("vboost"); // ADC counts of 0.274 V
        QTest::addColumn<quint16>("vled");
        QTest::addColumn<quint16>("vbat"); // 0.157 V
        QTest::addColumn<quint16>("junction"); // degC + 20
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<bool>("worked");
        QTest::newRow("22.7 V and 12.1 V") << quint16(83) << quint16(44) << quint16(83) << quint16(58)
                                          << QStringList { "13.0", "22.7", "12.1", "12.1", "38.0" } << true;
        QTest::newRow("0 V") << quint16(0) << quint16(0) << quint16(0) << quint16(0) << dashes(5) << false;
        QTest::newRow("LEDs at VBOOST") << quint16(50) << quint16(50) << quint16(83) << quint16(58)
                                        << QStringList { "13.0", "13.7", "13.7", "13.7", "38.0" } << false;
        QTest::newRow("LEDs above VBOOST") << quint16(40) << quint16(60) << quint16(83) << quint16(58)
                                           << QStringList { "13.0", "11.0", "16.4", "16.4", "38.0" } << false;
    }
    void figuresFromMeasuredInputs()
    {
        QFETCH(quint16, vboost);
        QFETCH(quint16, vled);
        QFETCH(quint16, vbat);
        QFETCH(quint16, junction);
        QFETCH(QStringList, shown);
        QFETCH(bool, worked);
        switchOn();
        flowingBoost();
        QCOMPARE(texts(measuredFields), dashes(measuredFields.size()));
        QCOMPARE(texts(lossFields()), dashes(lossFields().size()));
        QCOMPARE(pointCounts(), QList<qsizetype>({ 0, 0 }));

        SimL537Chip &chip = *bench->chip;
        chip.setRegister(0x14, vbat);
        chip.setRegister(0x13, vboost);
        chip.setRegister(0x10, vled);
        chip.setRegister(0x11, vled);
        chip.setRegister(0x12, junction);
        applet->ui->pbSpiL537_adcALL->click();
        QCOMPARE(texts(measuredFields), shown);
        if (!worked) {
            QCOMPARE(texts(lossFields()), dashes(lossFields().size()));
            QCOMPARE(pointCounts(), QList<qsizetype>({ 0, 0 }));
            return;
        }
        for (const QString &t : texts(lossFields())) {
            bool number = false;
            t.toDouble(&number);
            QVERIFY2(number, qPrintable(t));
        }
        QCOMPARE(pointCounts(), QList<qsizetype>({ 5, 5 }));

        // VBOOST read again as 0: no working point for either channel.
        chip.setRegister(0x13, 0);
        applet->ui->pbSpiL537_adcVBOOST->click();
        QCOMPARE(text(QStringLiteral("leVBOOSTL537")), FigureText::noValue());
        QCOMPARE(texts(lossFields()), dashes(lossFields().size()));
        QCOMPARE(pointCounts(), QList<qsizetype>({ 0, 0 }));
        // The currents the settings give stand.
        QCOMPARE(texts({ "leIPEAK1L537", "leIRIPPLE1L537", "leIAVERAGE1L537" }), QStringList({ "680", "500", "430" }));
    }

    // A buck channel switched off shows no average, no losses and no plot,
    // and carries nothing through the boost stage; with both off, or with
    // the booster off, the boost stage shows none either. The peak and
    // ripple its settings give stand. The same whether switched from the
    // page or through the pipe with no window built.
    void channelSwitchedOff_data()
    {
        QTest::addColumn<bool>("throughThePipe");
        QTest::newRow("page") << false;
        QTest::newRow("pipe") << true;
    }
    void channelSwitchedOff()
    {
        QFETCH(bool, throughThePipe);
        switchOn();
        AppletPipe server(QStringLiteral("LumatrixL537Test"));
        QVERIFY(server.start());
        const auto setField = [&](const char *field, int value, const char *address) {
            if (throughThePipe) {
                QCOMPARE(server.request(QByteArray("set\tSpiBuckBoost537_0.") + field + "\ti" + QByteArray::number(value)
                                        + "\nrun\tSpiBuckBoost537_0.Write" + address + "\ts\n"),
                         QByteArray("ok\ni1"));
                return;
            }
            const QString box = QLatin1String(field) == QLatin1String("REG06L537[1]") ? QStringLiteral("cbBUCKEN1")
                : QLatin1String(field) == QLatin1String("REG06L537[0]")            ? QStringLiteral("cbBUCKEN2")
                                                                                   : QStringLiteral("cbBOOSTEN");
            applet->showWindow();
            QAbstractButton *check = applet->findChild<QAbstractButton *>(box);
            QCOMPARE(check->isChecked(), value == 0);
            check->click();
        };
        // The figures of the start values with both channels on.
        const QStringList bothOn { "19.2", "248.6", "33.2", "3.3" };
        const QStringList channel2 { "22.6", "19.5", "122.4" };
        if (!throughThePipe) {
            typeVoltages();
            flowingBoost();
            QCOMPARE(texts(boostLossFields), bothOn);
        }
        setField("REG06L537[1]", 0, "REG06L537");
        if (throughThePipe) {
            QVERIFY(!applet->windowBuilt());
            typeVoltages();
            flowingBoost();
        }
        QCOMPARE(texts(channelLossFields(1)), dashes(3));
        QCOMPARE(texts(channelLossFields(2)), channel2);
        const QStringList oneOn = texts(boostLossFields);
        QVERIFY(!oneOn.contains(FigureText::noValue()));
        QVERIFY(oneOn != bothOn); // half the load
        QCOMPARE(pointCounts(), QList<qsizetype>({ 0, 5 }));
        QCOMPARE(texts({ "leIPEAK1L537", "leIRIPPLE1L537", "leIAVERAGE1L537" }), QStringList({ "680", "500", "-" }));
        QCOMPARE(text(QStringLiteral("leIAVERAGE2L537")), QStringLiteral("430"));

        setField("REG06L537[0]", 0, "REG06L537");
        QCOMPARE(texts(lossFields()), dashes(lossFields().size()));
        QCOMPARE(pointCounts(), QList<qsizetype>({ 0, 0 }));

        // Channel 1 alone carries what channel 2 alone did.
        setField("REG06L537[1]", 1, "REG06L537");
        QCOMPARE(texts({ "leIAVERAGE1L537", "leIAVERAGE2L537" }), QStringList({ "430", "-" }));
        QCOMPARE(texts(boostLossFields), oneOn);
        QCOMPARE(pointCounts(), QList<qsizetype>({ 5, 0 }));
        setField("REG02L537[5]", 0, "REG02L537");
        QCOMPARE(texts(boostLossFields), dashes(4));
        QCOMPARE(texts(channelLossFields(1)), channel2);
    }

    // The average fields are bound to their variables: a value set through
    // the pipe shows, and so does one a restored state holds, also in a field
    // that showed "-" for a running channel without an average (one
    // switched off takes none).
    void averageFieldsBound()
    {
        AppletPipe server(QStringLiteral("LumatrixL537Test"));
        QVERIFY(server.start());
        QCOMPARE(server.request("set\tSpiBuckBoost537_0.REG06L537[1]\ti1\n"
                                "set\tSpiBuckBoost537_0.REG06L537[0]\ti1\n"),
                 QByteArray("ok\nok\n"));
        type("leBuckInd1", QStringLiteral("25"));
        QCOMPARE(text(QStringLiteral("leIAVERAGE1L537")), FigureText::noValue());
        QCOMPARE(server.request("set\tSpiBuckBoost537_0.IAVERAGE1L537\tf250\n"
                                "set\tSpiBuckBoost537_0.IAVERAGE2L537\tf321\n"),
                 QByteArray("ok\nok\n"));
        QCOMPARE(texts({ "leIAVERAGE1L537", "leIAVERAGE2L537" }), QStringList({ "250", "321" }));

        type("leBuckInd1", QStringLiteral("26"));
        QCOMPARE(text(QStringLiteral("leIAVERAGE1L537")), FigureText::noValue());
        QVERIFY(applet->restoreState("IAVERAGE1L537:512.000000\nIAVERAGE2L537:77.000000\n"));
        QCOMPARE(texts({ "leIAVERAGE1L537", "leIAVERAGE2L537" }), QStringList({ "512", "77" }));
        QCOMPARE(value("IAVERAGE1L537"), 512.0);
    }

    // A dial drag changes the model only; its release writes the register.
    // The ripple slider likewise; a typed code is kept within 0 to 15.
    void dialsAndRipple()
    {
        QDial *dial = applet->ui->dialBUCK1;
        dial->setSliderDown(true);
        dial->setSliderPosition(69); // from the start value 70, and back
        dial->setSliderPosition(70);
        QCOMPARE(text(QStringLiteral("leBUCK1L537")), QStringLiteral("63.8"));
        QCOMPARE(value("IPEAK1L537"), 319.0);
        QCOMPARE(applet->register_(QStringLiteral("REG04L537"))->toUInt(true), 70u);
        QVERIFY(bench->chip->words().isEmpty());
        dial->setSliderDown(false);
        QCOMPARE(bench->chip->words(), QList<quint16>({ 0xA046, 0xA046 }));

        bench->chip->clearFrames();
        QSlider *ripple = applet->ui->hsRIPPLE1L537;
        ripple->setSliderDown(true);
        ripple->setSliderPosition(5);
        QCOMPARE(text(QStringLiteral("leRIPPLE1CurrentL537")), QStringLiteral("29.2"));
        QCOMPARE(text(QStringLiteral("leRIPPLE1L537")), QStringLiteral("5"));
        QCOMPARE(value("IRIPPLE1L537"), 292.0);
        QVERIFY(bench->chip->words().isEmpty());
        ripple->setSliderDown(false);
        const quint16 word = Word16Applet::writeRequest(0x06, 5 << 6);
        QCOMPARE(bench->chip->words(), QList<quint16>({ word, word }));

        bench->chip->clearFrames();
        QLineEdit *code = applet->ui->leRIPPLE1L537;
        code->selectAll();
        QTest::keyClicks(code, QStringLiteral("20"));
        QCOMPARE(ripple->value(), 15);
        QCOMPARE(code->text(), QStringLiteral("15"));
        QCOMPARE(applet->register_(QStringLiteral("REG06L537"))->bitsValue(9, 6), 15u);
        QCOMPARE(bench->chip->words().last(), Word16Applet::writeRequest(0x06, 15 << 6));
        QCOMPARE(text(QStringLiteral("leRIPPLE1CurrentL537")), QStringLiteral("10.0"));
    }

    // A threshold typed into a channel's edit is a position of its dial,
    // taken alike on Return and on leaving the field: the nearest code goes
    // into the field, the dial and the chip (written twice, as the dial's
    // release writes it), the edit shows that code's threshold, and the
    // peak, in the window and through the pipe, is the code's. A text that
    // is no number, or a figure outside the codes' thresholds, stays in the
    // edits' error style and changes nothing. The figures follow the code
    // the model holds, never the edit's text: also after the next
    // recalculation (a sense resistor typed).
    void typedThreshold_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("code"); // -1: refused
        for (const int channel : { 1, 2 }) {
            for (const auto &[typed, code] : { std::pair { "200", 183 }, { "500", -1 }, { "abc", -1 } }) {
                QTest::addRow("channel %d, \"%s\", Return", channel, typed)
                    << channel << QString::fromLatin1(typed) << int(Qt::Key_Return) << code;
                QTest::addRow("channel %d, \"%s\", Tab", channel, typed)
                    << channel << QString::fromLatin1(typed) << int(Qt::Key_Tab) << code;
            }
        }
    }
    void typedThreshold()
    {
        QFETCH(int, channel);
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(int, code);
        AppletPipe server(QStringLiteral("LumatrixL537Test"));
        QVERIFY(server.start());
        applet->ensureWindow();
        applet->show();
        applet->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(applet));
        const QString n = QString::number(channel);
        auto *edit = applet->findChild<QLineEdit *>(QStringLiteral("leBUCK%1L537").arg(n));
        auto *dial = applet->findChild<QDial *>(QStringLiteral("dialBUCK%1").arg(n));
        QVERIFY(edit && dial);
        const Register *reg = applet->register_(QStringLiteral("REG0%1L537").arg(channel + 3));
        const quint32 address = quint32(channel + 3);
        const QString before = edit->text();
        const int dialBefore = dial->value();
        const uint fieldBefore = reg->bitsValue(7, 0);
        const QByteArray peakItem = "SpiBuckBoost537_0.IPEAK" + n.toLatin1() + "L537";
        const auto peakThroughThePipe = [&] {
            const QByteArray answer = server.request("get\t" + peakItem + "\n");
            bool ok = false;
            const double value = answer.mid(1).toDouble(&ok);
            return answer.startsWith('f') && ok ? value : std::nan("");
        };
        bench->chip->clearFrames();

        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(edit->hasFocus());
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        QTest::keyClick(edit, Qt::Key(key));
        QCoreApplication::processEvents();

        const double threshold = code < 0 ? before.toDouble() : L537Tables::expCodeValue(code);
        if (code < 0) {
            QCOMPARE(edit->text(), typed);
            QCOMPARE(edit->styleSheet(), QString::fromLatin1(CustomControls::EditField::ErrorStyle));
            QCOMPARE(dial->value(), dialBefore);
            QCOMPARE(reg->bitsValue(7, 0), fieldBefore);
            QVERIFY(bench->chip->words().isEmpty());
        } else {
            QCOMPARE(edit->text(), QString::number(threshold, 'f', 1));
            QCOMPARE(edit->styleSheet(), QString());
            QCOMPARE(dial->value(), code);
            QCOMPARE(reg->bitsValue(7, 0), uint(code));
            const quint16 word = Word16Applet::writeRequest(address, reg->toUInt(true));
            QCOMPARE(bench->chip->words(), QList<quint16>({ word, word }));
        }
        // The peak of the threshold shown, over 200 mOhm and then 151.
        const auto peak = [&threshold](double rsense) { return std::round(threshold * 10) / 10 / rsense * 1000; };
        QVERIFY2(qAbs(peakThroughThePipe() - peak(200)) < 1e-6, qPrintable(QString::number(peakThroughThePipe())));
        type(qPrintable(QStringLiteral("leBuckRSense%1L537").arg(n)), QStringLiteral("151"));
        QVERIFY2(qAbs(peakThroughThePipe() - peak(151)) < 1e-6, qPrintable(QString::number(peakThroughThePipe())));
        const QString shown = text(QStringLiteral("leIPEAK%1L537").arg(n));
        QVERIFY2(qAbs(shown.toDouble() - peak(151)) < 1, qPrintable(shown));
    }

    // The page's controls stay clear of what the form check cannot see
    // inside the picture: the pin names the schematic prints down the chip's
    // block (each a 58 x 16 box right-aligned at x 96, level with its pin),
    // and channel 2's supply wire running down past channel 1's currents.
    void clearOfThePicture_data()
    {
        QTest::addColumn<QStringList>("controls");
        QTest::addColumn<QList<QRect>>("marks"); // in the picture's coordinates
        const auto pinName = [](int y) { return QRect(38, y - 8, 58, 16); };
        QTest::newRow("channel 1 currents")
            << QStringList { "lbIPEAK1L537", "leIPEAK1L537", "lbIUnitCurrent_4", "leIRIPPLE1L537", "lbIUnitCurrent_8",
                             "leIAVERAGE1L537", "lbIUnitCurrent_6" }
            << QList<QRect> { QRect(459, 175, 3, 333) };
        QTest::newRow("VBAT") << QStringList { "pbSpiL537_adcVBAT", "leVBATL537" }
                              << QList<QRect> { pinName(37), pinName(68) };
        for (int c = 1; c <= 2; ++c) {
            const int oy = (c - 1) * 312;
            QStringList boxes;
            for (const char *pattern : { "cbLEDVAL%1", "cbSHORTLED%1", "cbOPENLED%1", "cbOCLED%1" })
                boxes << QString::fromLatin1(pattern).arg(c);
            QTest::addRow("channel %d", c)
                << boxes << QList<QRect> { pinName(250 + oy), pinName(270 + oy), pinName(335 + oy), pinName(420 + oy) };
        }
    }

    void clearOfThePicture()
    {
        QFETCH(QStringList, controls);
        QFETCH(QList<QRect>, marks);
        applet->showWindow();
        const QWidget *picture = applet->ui->background;
        QStringList covering;
        for (const QString &name : controls) {
            const QWidget *control = applet->findChild<QWidget *>(name);
            QVERIFY2(control, qPrintable(name));
            const QRect place(control->mapTo(picture->parentWidget(), QPoint()) - picture->pos(), control->size());
            for (const QRect &mark : marks)
                if (place.intersects(mark))
                    covering << QStringLiteral("%1 (%2, %3)").arg(name).arg(mark.y()).arg(mark.bottom());
        }
        QCOMPARE(covering.join(QStringLiteral("; ")), QString());
    }

    // Every binding resolves but the page's own read-outs; each field of the
    // chip's registers has one register-page control, but the parity bits
    // and the reserved bit.
    void formBindings()
    {
        QCOMPARE(FormCheck::unmatchedSlots(*applet), QStringList());
        QStringList unresolved;
        for (const QString &entry : FormCheck::unresolvedBindings(*applet))
            unresolved << entry.section(QStringLiteral(": "), 0, 0);
        unresolved.sort();
        QStringList noItem { "leVBATL537", "leVBOOSTL537", "leJunction" };
        for (const char *pattern : { "leVLED%1L537", "leRIPPLE%1L537", "leRIPPLE%1CurrentL537", "leBUCK%1L537" })
            noItem << QString::fromLatin1(pattern).arg(1) << QString::fromLatin1(pattern).arg(2);
        noItem.sort();
        QCOMPARE(unresolved, noItem);

        // Controls of the register pages by the bits they bind.
        QMap<QString, int> controls;
        const QRegularExpression name(QStringLiteral("^(?:le|cb)REG([0-9A-F]{2})L537_(\\d+)(?:_(\\d+))?$"));
        for (QWidget *page : { applet->ui->tab, applet->ui->tab_1 })
            for (const QWidget *widget : page->findChildren<QWidget *>()) {
                const QRegularExpressionMatch m = name.match(widget->objectName());
                if (!m.hasMatch())
                    continue;
                const int a = m.captured(2).toInt();
                const int b = m.captured(3).isEmpty() ? a : m.captured(3).toInt();
                ++controls[QStringLiteral("%1:%2:%3").arg(m.captured(1)).arg(std::max(a, b)).arg(std::min(a, b))];
            }
        QStringList wrong;
        for (int address = 0; address < L537Tables::ChipRegisterCount; ++address) {
            const QString hex = QStringLiteral("%1").arg(address, 2, 16, QLatin1Char('0')).toUpper();
            int low = 0;
            for (const QString &entry : L537Tables::table().registers.at(address).description.split(QLatin1Char(';'),
                                                                                                Qt::SkipEmptyParts)) {
                const QString field = entry.section(QLatin1Char('#'), 0, 0);
                const QRegularExpressionMatch range = QRegularExpression(QStringLiteral("\\[(\\d+):(\\d+)\\]")).match(field);
                const int width = range.hasMatch() ? range.captured(1).toInt() - range.captured(2).toInt() + 1 : 1;
                const QString key = QStringLiteral("%1:%2:%3").arg(hex).arg(low + width - 1).arg(low);
                const bool withoutControl = (address >= 0x0E && address <= 0x16 && low == 8)
                    || field == QLatin1String("TEST1_FAIL") || field == QLatin1String("ODD_PARITY");
                if (controls.value(key) != (withoutControl ? 0 : 1))
                    wrong << QStringLiteral("%1 %2: %3").arg(hex, field).arg(controls.value(key));
                low += width;
            }
        }
        QCOMPARE(wrong, QStringList());
    }
};

QTEST_MAIN(TestL537Page)
#include "tst_l537page.moc"
