/*
 * Checks the BuckTiming calculations, which turn boost voltage, LED voltage, coil and currents
 * into off-time, on-time and frequency, and which also update the ripple current and raise a boost
 * voltage that is too low. The functions are called directly with plain values, so no applet or
 * window takes part. Tables of rows feed most of the test bodies; one test without a table carries
 * an off-time from one call into a later one. The tests share no state, so their order does not
 * matter.
 */
#include "chips/common/BuckTiming.h"

#include <QTest>
#include <cmath>

using Mode = BuckTiming::Mode;
using Ripple = BuckTiming::RippleUpdate;

// Qt Test runs the private slots and pairs a slot ending in _data with the one of the same name
// without the suffix, calling the latter once per row. Column names and types must match the
// QFETCH lines, and a mismatch shows only at run time. Enums therefore travel as int on both
// sides.
class tst_BuckTiming : public QObject
{
    Q_OBJECT

private slots:
    // Off-time is constant / VLED; on-time is inductance x ramp current / 1000 / (VBOOST - VLED).
    // The start values give 50 / 12 = 4.166667 us and 100 x 29 / 1000 / 33 = 0.0878788 us, and the
    // frequency is 1000 / 4.2545 = 235.0 kHz.
    void compute_data()
    {
        QTest::addColumn<double>("vboost");
        QTest::addColumn<double>("vled");
        QTest::addColumn<double>("inductance");
        QTest::addColumn<double>("constant");
        QTest::addColumn<int>("mode");
        QTest::addColumn<double>("ipeak");
        QTest::addColumn<double>("iripple");
        QTest::addColumn<double>("offTime");
        QTest::addColumn<double>("onTime");
        QTest::addColumn<QString>("frequency");

        // The form's start values: equal currents ramp over the peak.
        QTest::newRow("start values") << 45.0 << 12.0 << 100.0 << 50.0 << int(Mode::Sync)
                                      << 29.0 << 29.0 << 4.166667 << 0.0878788 << "235.0";
        // The lower current sets the ramp: 100 x 500 / 1000 / 33 = 1.515152 us, where the peak of
        // 600 would give 1.818182.
        QTest::newRow("peak above ripple ramps the ripple")
            << 45.0 << 12.0 << 100.0 << 50.0 << int(Mode::Async) << 600.0 << 500.0
            << 4.166667 << 1.515152 << "176.0";
        QTest::newRow("ripple above peak ramps the peak")
            << 45.0 << 12.0 << 100.0 << 50.0 << int(Mode::Sync) << 300.0 << 500.0
            << 4.166667 << 0.909091 << "197.0";
        // Only the mode differs from the row before, yet the ramp current changes from 300 to 500
        // and the on-time from 0.909091 to 1.515152 us.
        QTest::newRow("sync rev ramps the ripple above the peak")
            << 45.0 << 12.0 << 100.0 << 50.0 << int(Mode::SyncRev) << 300.0 << 500.0
            << 4.166667 << 1.515152 << "176.0";
        // Compared as whole mA: 29.4 and 29.2 are both 29, so the peak is used.
        QTest::newRow("peak and ripple equal when rounded")
            << 45.0 << 12.0 << 100.0 << 50.0 << int(Mode::Sync) << 29.4 << 29.2
            << 4.166667 << 0.0890909 << "235.0";
        // Units: uH x mA / 1000 over volts gives microseconds.
        QTest::newRow("small coil, large current")
            << 24.0 << 4.0 << 4.7 << 20.0 << int(Mode::Sync) << 1000.0 << 1000.0
            << 5.0 << 0.235 << "191.0";
    }
    void compute()
    {
        QFETCH(double, vboost);
        QFETCH(double, vled);
        QFETCH(double, inductance);
        QFETCH(double, constant);
        QFETCH(int, mode);
        QFETCH(double, ipeak);
        QFETCH(double, iripple);
        QFETCH(double, offTime);
        QFETCH(double, onTime);
        QFETCH(QString, frequency);

        const BuckTiming::Result r =
            BuckTiming::compute({vboost, vled, inductance, constant, mode, ipeak, iripple});
        QVERIFY(r.valid);
        QVERIFY(std::abs(r.offTime - offTime) < 1e-5);
        // This tight limit catches what the one-decimal frequency hides: with 29.4 and 29.2 mA,
        // ramping over the ripple would give 0.0884848 us instead of 0.0890909 and still print
        // 235.0. Expected on-times need at least six decimals.
        QVERIFY2(std::abs(r.onTime - onTime) < 1e-6, qPrintable(QString::number(r.onTime, 'g', 10)));
        QCOMPARE(r.frequencyText(), frequency);
    }

    // Inputs that would divide by zero or give no positive period show a
    // dash instead of "inf" or "nan"; the applet then skips losses and plot.
    void unsoundInputs_data()
    {
        QTest::addColumn<double>("vboost");
        QTest::addColumn<double>("vled");
        QTest::addColumn<double>("inductance");
        QTest::addColumn<double>("constant");

        QTest::newRow("VLED 0") << 45.0 << 0.0 << 100.0 << 50.0;
        QTest::newRow("VLED negative") << 45.0 << -3.0 << 100.0 << 50.0;
        QTest::newRow("L 0") << 45.0 << 12.0 << 0.0 << 50.0;
        QTest::newRow("VBOOST equal VLED") << 12.0 << 12.0 << 100.0 << 50.0;
        QTest::newRow("VBOOST below VLED") << 10.0 << 12.0 << 100.0 << 50.0;
        QTest::newRow("everything empty") << 0.0 << 0.0 << 0.0 << 0.0;
        // Neither division fails here, but -60 / 12 = -5 us outweighs the on-time of about 0.088
        // us, so the sum is negative.
        QTest::newRow("negative constant, no period") << 45.0 << 12.0 << 100.0 << -60.0;
        // Comparisons with NaN are false, so a guard written as "inductance <= 0" would let this
        // row through.
        QTest::newRow("not a number") << 45.0 << 12.0 << qQNaN() << 50.0;
    }
    void unsoundInputs()
    {
        QFETCH(double, vboost);
        QFETCH(double, vled);
        QFETCH(double, inductance);
        QFETCH(double, constant);

        const BuckTiming::Result r =
            BuckTiming::compute({vboost, vled, inductance, constant, int(Mode::Sync), 29, 29});
        QVERIFY(!r.valid);
        // A fuzzy compare against 0.0 passes only for an exact zero, so a tiny leftover or a NaN
        // fails here.
        QCOMPARE(r.frequency, 0.0);
        QCOMPARE(r.frequencyText(), QStringLiteral("-"));
    }

    // A VBOOST change recomputes only the on-time; the frequency pairs it
    // with the off-time kept from before.
    void frequencyFromKeptTimes()
    {
        BuckTiming::Inputs in{45, 12, 100, 50, int(Mode::Sync), 29, 29};
        const double off = BuckTiming::compute(in).offTime;
        // The off-time does not depend on VBOOST, so the kept value stays right: on-time becomes
        // 100 x 29 / 1000 / (23 - 12) = 0.263636 us, and 1000 / (4.166667 + 0.263636) = 225.7.
        in.vboost = 23;
        const double on = BuckTiming::onTime(in.inductance, 29, in.vboost, in.vled);
        const BuckTiming::Result r = BuckTiming::fromTimes(in, off, on);
        QVERIFY(r.valid);
        QCOMPARE(r.frequencyText(), QStringLiteral("225.7"));
        // Not-yet-computed times (start value 0) give no period.
        QVERIFY(!BuckTiming::fromTimes(in, 0, 0).valid);
    }

    // The new ripple starts as the quotient constant x 1000 / inductance, here 50 x 1000 / 100 =
    // 500 mA. The mode and the peak then decide whether it is stored, clamped or skipped.
    void rippleUpdate_data()
    {
        QTest::addColumn<double>("constant");
        QTest::addColumn<double>("inductance");
        QTest::addColumn<int>("mode");
        QTest::addColumn<double>("ipeak");
        QTest::addColumn<int>("action");
        QTest::addColumn<double>("ripple");

        QTest::newRow("reaches the peak: clamped")
            << 50.0 << 100.0 << int(Mode::Sync) << 29.0 << int(Ripple::ClampToPeak) << 29.0;
        QTest::newRow("below the peak: stored")
            << 50.0 << 100.0 << int(Mode::Sync) << 600.0 << int(Ripple::StoreRipple) << 500.0;
        QTest::newRow("equal to the peak: clamped")
            << 50.0 << 100.0 << int(Mode::Async) << 500.0 << int(Ripple::ClampToPeak) << 500.0;
        // 50 x 1000 / 47 = 1063.8298; rounding to 1064 would miss the limit in the test body.
        QTest::newRow("kept as a double")
            << 50.0 << 47.0 << int(Mode::Sync) << 2000.0 << int(Ripple::StoreRipple) << 1063.8298;
        // The peak counts as 500, which the quotient reaches, so the action is a clamp; the result
        // is the smaller of 500 and 500.4.
        QTest::newRow("peak read as whole mA")
            << 50.0 << 100.0 << int(Mode::Sync) << 500.4 << int(Ripple::ClampToPeak) << 500.0;
        // A peak between whole mA whose rounded figure is above it: the
        // ripple stops at the peak itself, whether the quotient reaches the
        // rounded figure or lies between the two.
        QTest::newRow("peak 109.56, quotient 500: clamped to 109.56")
            << 50.0 << 100.0 << int(Mode::Sync) << 109.5632 << int(Ripple::ClampToPeak) << 109.5632;
        // 10.98 x 1000 / 100 = 109.8 is below the rounded peak of 110 but above the real one, so
        // comparing with the rounded figure alone would store too much.
        QTest::newRow("peak 109.56, quotient 109.8: clamped to 109.56")
            << 10.98 << 100.0 << int(Mode::Sync) << 109.5632 << int(Ripple::ClampToPeak) << 109.5632;
        QTest::newRow("peak 109.56, quotient 109.5: stored")
            << 10.95 << 100.0 << int(Mode::Sync) << 109.5632 << int(Ripple::StoreRipple) << 109.5;
        QTest::newRow("sync rev: not clamped to the peak")
            << 50.0 << 100.0 << int(Mode::SyncRev) << 29.0 << int(Ripple::StoreRipple) << 500.0;
        // 71428.57 mA: clamped to the peak outside mode 3 (same on both
        // channels), and to the field's top in mode 3 instead of refused.
        QTest::newRow("tiny coil") << 50.0 << 0.7 << int(Mode::Sync) << 29.0
                                   << int(Ripple::ClampToPeak) << 29.0;
        QTest::newRow("tiny coil, sync rev") << 50.0 << 0.7 << int(Mode::SyncRev) << 29.0
                                             << int(Ripple::StoreRipple) << 3800.0;
        // The quotient of -500 is raised to the lower limit, 0, and still counts as stored.
        QTest::newRow("negative constant, sync rev") << -50.0 << 100.0 << int(Mode::SyncRev) << 29.0
                                                     << int(Ripple::StoreRipple) << 0.0;
        QTest::newRow("L 0: ripple left alone") << 50.0 << 0.0 << int(Mode::Sync) << 29.0
                                                << int(Ripple::Skip) << 0.0;
        QTest::newRow("both 0: ripple left alone") << 0.0 << 0.0 << int(Mode::SyncRev) << 29.0
                                                   << int(Ripple::Skip) << 0.0;
    }
    void rippleUpdate()
    {
        QFETCH(double, constant);
        QFETCH(double, inductance);
        QFETCH(int, mode);
        QFETCH(double, ipeak);
        QFETCH(int, action);
        QFETCH(double, ripple);

        // The last two arguments are the limits for a stored ripple, 0 and 3800 mA.
        const Ripple u = BuckTiming::rippleUpdate(constant, inductance, mode, ipeak, 0, 3800);
        QCOMPARE(int(u.action), action);
        QVERIFY2(std::abs(u.ripple - ripple) < 1e-3, qPrintable(QString::number(u.ripple)));
    }

    // When the larger LED voltage reaches VBOOST, the result is that voltage plus 0.5 V, as in 20
    // + 0.5 = 20.50; otherwise there is no value.
    void clampedBoost_data()
    {
        QTest::addColumn<double>("vboost");
        QTest::addColumn<double>("vled1");
        QTest::addColumn<double>("vled2");
        QTest::addColumn<QString>("text"); // empty: VBOOST stays

        QTest::newRow("above both") << 45.0 << 12.0 << 12.0 << QString();
        // Both reach VBOOST: above the larger, not the one checked last.
        QTest::newRow("both reach, larger first") << 10.0 << 20.0 << 12.0 << "20.50";
        QTest::newRow("both reach, larger second") << 10.0 << 12.0 << 20.0 << "20.50";
        QTest::newRow("LED 1 equal") << 12.0 << 12.0 << 5.0 << "12.50";
        // The other LED voltage counts even below VBOOST.
        QTest::newRow("only LED 2 reaches") << 12.0 << 11.9 << 12.0 << "12.50";
        QTest::newRow("LED 2 above") << 12.0 << 3.0 << 13.25 << "13.75";
        QTest::newRow("not a number") << qQNaN() << 12.0 << 12.0 << QString();
    }
    void clampedBoost()
    {
        QFETCH(double, vboost);
        QFETCH(double, vled1);
        QFETCH(double, vled2);
        QFETCH(QString, text);

        const std::optional<double> vb = BuckTiming::clampedBoost(vboost, vled1, vled2);
        QCOMPARE(vb.has_value(), !text.isEmpty());
        if (vb) {
            QCOMPARE(BuckTiming::boostText(*vb), text);
            // Checked on the number itself, since the text compared above is rounded to two
            // decimals.
            QVERIFY(*vb > vled1 && *vb > vled2);
        }
    }
};

// Runs without an application object, which suffices because the tests use no widgets or event
// loop. The moc file included below is needed because the Q_OBJECT class is defined in a source
// file.
QTEST_APPLESS_MAIN(tst_BuckTiming)
#include "tst_l552timing.moc"
