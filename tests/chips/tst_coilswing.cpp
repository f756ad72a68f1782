// The shared coil-current swing, pure: the swing of a peak, the times it
// takes at a working point and the mean of the wave it draws.
#include "chips/common/CoilSwing.h"
#include "chips/common/CurrentWave.h"

#include <QTest>

#include <cmath>
#include <limits>

namespace {

constexpr double denormal = 4.9e-324;
constexpr double infinite = std::numeric_limits<double>::infinity();
const double notANumber = std::nan("");

// The mean of a drawn wave over its first period, point to point.
double drawnMean(const CurrentWave &wave)
{
    const QVector<double> time = wave.shapeTime();
    const QVector<double> current = wave.shapeCurrent();
    double area = 0;
    for (qsizetype i = 1; i < time.size() && time.at(i) <= wave.period * (1 + 1e-12); ++i)
        area += (time.at(i) - time.at(i - 1)) * (current.at(i) + current.at(i - 1)) / 2;
    return area / wave.period;
}

} // namespace

class TestCoilSwing : public QObject
{
    Q_OBJECT

private slots:
    // A working point gives times only when every one is finite and above
    // zero: a denormal LED voltage would give a fall that never ends, a
    // denormal coil a rise that takes no time.
    void times_data()
    {
        QTest::addColumn<double>("inductance"); // uH
        QTest::addColumn<double>("input");      // V
        QTest::addColumn<double>("led");        // V
        QTest::addColumn<bool>("given");
        QTest::newRow("a working point") << 100.0 << 22.8 << 12.0 << true;
        QTest::newRow("LED voltage denormal") << 100.0 << 22.8 << denormal << false;
        QTest::newRow("coil denormal") << denormal << 22.8 << 12.0 << false;
        QTest::newRow("coil huge") << 1e308 << 22.8 << 12.0 << false;
        QTest::newRow("input infinite") << 100.0 << infinite << 12.0 << false;
        QTest::newRow("LED voltage no number") << 100.0 << 22.8 << notANumber << false;
        QTest::newRow("input at the LED voltage") << 100.0 << 12.0 << 12.0 << false;
        QTest::newRow("no coil") << 0.0 << 22.8 << 12.0 << false;
    }
    void times()
    {
        QFETCH(double, inductance);
        QFETCH(double, input);
        QFETCH(double, led);
        QFETCH(bool, given);
        const std::optional<CoilSwing::Swing> swing = CoilSwing::atPeak(200, 500);
        QVERIFY(swing);
        const std::optional<CoilSwing::Times> t = CoilSwing::times(*swing, inductance, input, led);
        QCOMPARE(t.has_value(), given);
        if (!t)
            return;
        // 100 uH x 200 mA rises over 10.8 V and falls at 12 V.
        QVERIFY(qAbs(t->onTime - 20.0 / 10.8) < 1e-12);
        QVERIFY(qAbs(t->fallTime - 20.0 / 12) < 1e-12);
    }

    // The mean is that of the wave drawn from the same swing and times;
    // while the current stays above zero it is mid-way between valley and
    // peak, to the bit.
    void meanOfTheWave_data()
    {
        QTest::addColumn<double>("peak");
        QTest::addColumn<double>("fall"); // mA an off-time gives the coil
        QTest::addColumn<double>("offTime");
        QTest::newRow("continuous") << 680.0 << 500.0 << 50.0 / 12;
        QTest::newRow("stops at zero") << 29.0 << 1063.8 << 50.0 / 12.1;
        QTest::newRow("fall at the peak") << 500.0 << 500.0 << 50.0 / 12;
    }
    void meanOfTheWave()
    {
        QFETCH(double, peak);
        QFETCH(double, fall);
        QFETCH(double, offTime);
        const std::optional<CoilSwing::Swing> swing = CoilSwing::atPeak(peak, fall);
        QVERIFY(swing);
        // 47 uH between 40 V and 12.1 V; the fall ends within the off-time.
        const std::optional<CoilSwing::Times> t = CoilSwing::times(*swing, 47, 40, 12.1);
        QVERIFY(t);
        const std::optional<double> mean = CoilSwing::mean(*swing, *t, swing->continuous ? t->fallTime : offTime);
        QVERIFY(mean);
        const CurrentWave wave = swing->continuous
            ? CurrentWave::continuous(t->onTime, t->fallTime, swing->peak - swing->ripple, swing->peak)
            : CurrentWave::discontinuous(t->onTime, offTime, t->fallTime, swing->peak);
        QVERIFY2(qAbs(*mean - drawnMean(wave)) < 1e-9 * peak, qPrintable(QString::number(*mean)));
        QVERIFY(*mean > 0 && *mean < peak);
        if (swing->continuous)
            QCOMPARE(*mean, peak - 0.5 * fall);
    }

    // A KXL40531 channel at 29 mA through 47 uH from 40 V into 12.1 V, with
    // 50 us V of off-time: about 0.56 mA, not the 14.5 mA of the peak less
    // half the ripple.
    void meanWhereTheCurrentRests()
    {
        const std::optional<CoilSwing::Swing> swing = CoilSwing::atPeak(29, 29);
        QVERIFY(swing && !swing->continuous);
        const std::optional<CoilSwing::Times> t = CoilSwing::times(*swing, 47, 40, 12.1);
        QVERIFY(t);
        const std::optional<double> mean = CoilSwing::mean(*swing, *t, 50 / 12.1);
        QVERIFY(mean);
        QVERIFY2(qAbs(*mean - 0.56) < 0.005, qPrintable(QString::number(*mean)));
    }

    // A period with an off-time or a time that is no time has no mean.
    void noMean_data()
    {
        QTest::addColumn<double>("onTime");
        QTest::addColumn<double>("fallTime");
        QTest::addColumn<double>("offTime");
        QTest::newRow("off-time infinite") << 0.05 << 0.1 << infinite;
        QTest::newRow("off-time no number") << 0.05 << 0.1 << notANumber;
        QTest::newRow("off-time zero") << 0.05 << 0.1 << 0.0;
        QTest::newRow("on-time zero") << 0.0 << 0.1 << 4.0;
        QTest::newRow("on-time infinite") << infinite << 0.1 << 4.0;
        QTest::newRow("fall infinite") << 0.05 << infinite << 4.0;
        QTest::newRow("fall no number") << 0.05 << notANumber << 4.0;
        QTest::newRow("period beyond a double") << 1.7e308 << 0.1 << 1.7e308;
    }
    void noMean()
    {
        QFETCH(double, onTime);
        QFETCH(double, fallTime);
        QFETCH(double, offTime);
        const CoilSwing::Times t { onTime, fallTime };
        QVERIFY(!CoilSwing::mean(*CoilSwing::atPeak(29, 29), t, offTime));
        // The fall plays no part while the current stays above zero.
        if (std::isfinite(fallTime))
            QVERIFY(!CoilSwing::mean(*CoilSwing::atPeak(680, 500), t, offTime));
    }
};

QTEST_GUILESS_MAIN(TestCoilSwing)
#include "tst_coilswing.moc"
