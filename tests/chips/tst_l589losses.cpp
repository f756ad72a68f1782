// The KXL40589's loss estimates as pure functions: where each holds (a coil
// current that never stops, taken over the booster phases that run), that a
// total is never below its parts, and that the figures of a point where the
// estimate holds stay exactly what the estimate gives.
#include "chips/l589/L589Losses.h"

#include <QTest>

#include <algorithm>
#include <cmath>

using L589Losses::BoostPhase;
using L589Losses::BuckChannel;

Q_DECLARE_METATYPE(BuckChannel)

namespace {

// Two continuous channels: 27.3 V LEDs at 0.4 A and 180 kHz on 220 uH, and
// 10.3 V LEDs at 0.4 A and 410 kHz on 100 uH.
constexpr BuckChannel continuous1 { 27.34375, 0.4, 180, 220, 0.14, 0.9 };
constexpr BuckChannel continuous2 { 10.25390625, 0.4015686274509804, 410, 100, 0.14, 0.45 };

// A booster phase with round parts: 10 uH, 10 mOhm sense, 150 mV/us slope.
constexpr BoostPhase phase { 10, 10, 150, 2.5, 20, 0.4, 10, 3, 4, 20, 2, 2 };

bool allNaN(std::initializer_list<double> values)
{
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isnan(v); });
}

bool allFinite(std::initializer_list<double> values)
{
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

} // namespace

class TestL589Losses : public QObject
{
    Q_OBJECT

private slots:
    // Which figures each channel and the totals give: a running channel
    // whose coil current would fall below zero gives none, and neither do
    // the totals it enters; a shown total is never below its parts.
    void buckWhereTheEstimateHolds_data()
    {
        QTest::addColumn<double>("boostVolts");
        QTest::addColumn<BuckChannel>("one");
        QTest::addColumn<BuckChannel>("two");
        QTest::addColumn<bool>("oneKnown");
        QTest::addColumn<bool>("twoKnown");
        QTest::addColumn<bool>("totalsKnown");

        // 22 uH, 410 kHz, 12.0 V LEDs from 40.1 V at 156.9 mA: a ripple of
        // 0.93 A, so the current would fall to -0.31 A.
        const BuckChannel stopping { 12.0, 0.1569, 410, 22, 0.14, 0.9 };
        // 10 V from 40 V at 250 kHz on 30 uH: a ripple of exactly 1 A, so at
        // 0.5 A the valley is exactly 0 and the current never stops.
        const BuckChannel touching { 10.0, 0.5, 250, 30, 0.14, 0.9 };
        BuckChannel stoppingOff = stopping;
        stoppingOff.on = false;

        QTest::newRow("both continuous") << 40.1 << continuous1 << continuous2 << true << true << true;
        QTest::newRow("channel 1 would stop") << 40.1 << stopping << continuous2 << false << true << false;
        QTest::newRow("channel 2 would stop") << 40.1 << continuous1 << stopping << true << false << false;
        QTest::newRow("both would stop") << 40.1 << stopping << stopping << false << false << false;
        QTest::newRow("valley at zero") << 40.0 << touching << continuous2 << true << true << true;
        QTest::newRow("the one that would stop is off") << 40.1 << stoppingOff << continuous2 << false << true << true;
        // LEDs at or above the booster's voltage leave no off-time (or a
        // negative one): no on- and off-time, no estimate.
        QTest::newRow("LEDs at the booster voltage") << 27.34375 << continuous1 << continuous2 << false << true << false;
        QTest::newRow("LEDs above the booster voltage") << 20.0 << continuous1 << continuous2 << false << true << false;
    }
    void buckWhereTheEstimateHolds()
    {
        QFETCH(double, boostVolts);
        QFETCH(BuckChannel, one);
        QFETCH(BuckChannel, two);
        QFETCH(bool, oneKnown);
        QFETCH(bool, twoKnown);
        QFETCH(bool, totalsKnown);
        const L589Losses::BuckResult r = L589Losses::buck(boostVolts, { one, two });
        const bool known[] = { oneKnown, twoKnown };
        double channelTotals = 0.0;
        for (size_t n = 0; n < 2; ++n) {
            const L589Losses::BuckLosses &l = r.channel[n];
            const auto figures = { l.top, l.bottom, l.switching, l.inductor, l.total };
            QVERIFY2(known[n] ? allFinite(figures) : allNaN(figures), qPrintable(QStringLiteral("channel %1").arg(n + 1)));
            if (!known[n])
                continue;
            QVERIFY(l.total >= l.top + l.bottom + l.switching + l.inductor);
            channelTotals += l.total;
        }
        QVERIFY(totalsKnown ? allFinite({ r.total, r.efficiency }) : allNaN({ r.total, r.efficiency }));
        if (totalsKnown) {
            QVERIFY(r.total >= channelTotals);
            QVERIFY(r.efficiency > 0.0 && r.efficiency < 100.0);
        }
    }

    // Where the estimate holds its figures are the estimate's, to the bit.
    void buckContinuousFigures()
    {
        const L589Losses::BuckResult r = L589Losses::buck(40.0, { continuous1, continuous2 });
        const double expected[2][5] = {
            { 0x1.9d394f2c00b01p-4, 0x1.210544bd7257ep-7, 0x1.c6b59cab1428ep-5, 0x1.782023a7b5fcfp-6, 0x1.d71e1ed21e189p-3 },
            { 0x1.36396e9df66e6p-6, 0x1.53fac8880a97p-6, 0x1.036318568687ep-3, 0x1.787f594499be9p-6, 0x1.29813051fdd96p-2 },
        };
        for (size_t n = 0; n < 2; ++n) {
            const L589Losses::BuckLosses &l = r.channel[n];
            const double shown[] = { l.top, l.bottom, l.switching, l.inductor, l.total };
            for (size_t i = 0; i < 5; ++i)
                QVERIFY2(shown[i] == expected[n][i], qPrintable(QStringLiteral("channel %1 figure %2").arg(n + 1).arg(i)));
        }
        QVERIFY(r.total == 0x1.0a881fdd8672dp-1);
        QVERIFY(r.efficiency == 0x1.82a1995f36547p+6);
    }

    // The booster's estimate over the phases that run: they share the
    // output, so a phase running alone carries all of it (its diode passes
    // the whole output current), and a phase switched off has no figures.
    // Where a running phase's coil current would stop within a period (its
    // valley below zero, or its average not above zero) the balance does
    // not hold: no phase has figures, nor the totals. Every figure given is a loss of zero or more, and a
    // total is never below its parts.
    void boostPhases_data()
    {
        QTest::addColumn<bool>("oneOn");
        QTest::addColumn<bool>("twoOn");
        QTest::addColumn<double>("twoSlope"); // mV/us; phase 1's is 150
        QTest::addColumn<double>("watts");
        QTest::addColumn<bool>("oneShown");
        QTest::addColumn<bool>("twoShown");
        QTest::addColumn<bool>("totalsShown");

        // 40 V from 12 V at 500 kHz on 10 uH: a ripple of 1.68 A, so a phase
        // needs 0.84 A or more to keep its current above zero.
        QTest::newRow("both on") << true << true << 150.0 << 84.0 << true << true << true;
        QTest::newRow("phase 1 off") << false << true << 150.0 << 84.0 << false << true << true;
        QTest::newRow("phase 2 off") << true << false << 150.0 << 84.0 << true << false << true;
        QTest::newRow("both off") << false << false << 150.0 << 84.0 << false << false << false;
        // 10 W: 0.42 A per phase, its valley at -0.42 A.
        QTest::newRow("light load") << true << true << 150.0 << 10.0 << false << false << false;
        // Alone a phase carries 0.83 A at 10 W: still just below.
        QTest::newRow("light load, phase 2 off") << true << false << 150.0 << 10.0 << false << false << false;
        // 30 W: 1.25 A per phase, or 2.5 A for one alone.
        QTest::newRow("30 W") << true << true << 150.0 << 30.0 << true << true << true;
        QTest::newRow("30 W, phase 1 off") << false << true << 150.0 << 30.0 << false << true << true;
        QTest::newRow("no output") << true << true << 150.0 << 0.0 << false << false << false;
        // Phase 2 without a slope takes 8.4 A more than phase 1 at the same
        // level: at 30 W phase 1's average would be -3 A. The level that
        // balances them does not hold, for phase 2 either; with phase 1 off
        // phase 2 carries the 2.5 A alone.
        QTest::newRow("phase 1 below zero") << true << true << 0.0 << 30.0 << false << false << false;
        QTest::newRow("phase 1 below zero, switched off") << false << true << 0.0 << 30.0 << false << true << true;
    }
    void boostPhases()
    {
        QFETCH(bool, oneOn);
        QFETCH(bool, twoOn);
        QFETCH(double, twoSlope);
        QFETCH(double, watts);
        QFETCH(bool, oneShown);
        QFETCH(bool, twoShown);
        QFETCH(bool, totalsShown);
        BoostPhase one = phase, two = phase;
        one.on = oneOn;
        two.on = twoOn;
        two.slope = twoSlope;
        const L589Losses::BoostResult r = L589Losses::boost(40.0, 12.0, watts, 500.0, 5.0, { one, two });
        const bool shown[] = { oneShown, twoShown };
        double phaseTotals = 0.0, diodes = 0.0;
        for (size_t n = 0; n < 2; ++n) {
            const L589Losses::BoostLosses &l = r.phase[n];
            const auto figures = { l.sense, l.inductor, l.diode, l.mosfet, l.total };
            const QByteArray which = QByteArray("phase ") + QByteArray::number(int(n + 1));
            if (!shown[n]) {
                QVERIFY2(allNaN(figures), which.constData());
                continue;
            }
            QVERIFY2(allFinite(figures), which.constData());
            QVERIFY2(std::ranges::all_of(figures, [](double v) { return v >= 0.0; }), which.constData());
            QVERIFY(l.total >= l.sense + l.inductor + l.diode + l.mosfet);
            phaseTotals += l.total;
            diodes += l.diode;
        }
        if (!totalsShown) {
            QVERIFY(allNaN({ r.total, r.efficiency }));
            return;
        }
        // The phases that run pass the whole output current through their
        // diodes (0.4 V each).
        QVERIFY(qFuzzyCompare(diodes, 0.4 * watts / 40.0));
        QVERIFY(r.total >= phaseTotals);
        QVERIFY(r.efficiency > 0.0 && r.efficiency < 100.0);
    }

    // Where the estimate holds with both phases on its figures are the
    // estimate's, to the bit.
    void boostContinuousFigures()
    {
        const L589Losses::BoostResult r = L589Losses::boost(40.0, 12.0, 84.0, 500.0, 5.0, { phase, phase });
        const double expected[] = { 0x1.5f3b645a1cac6p-4, 0x1.ff64cf8d716dap-3, 0x1.ae147ae147ae7p-2,
                                    0x1.5565ddaa6aa26p-2, 0x1.16bee65a3c8cap+0 };
        for (const L589Losses::BoostLosses &l : r.phase) {
            const double shown[] = { l.sense, l.inductor, l.diode, l.mosfet, l.total };
            for (size_t i = 0; i < 5; ++i)
                QVERIFY2(shown[i] == expected[i], qPrintable(QStringLiteral("figure %1").arg(i)));
        }
        QVERIFY(r.total == 0x1.16bee65a3c8cap+1);
        QVERIFY(r.efficiency == 0x1.85e45d0ff9c7dp+6);
    }

    // A booster whose output is not above its battery (or not known) has
    // no on-time: no figure at all.
    void boostWithoutAnOnTime_data()
    {
        QTest::addColumn<double>("boostVolts");
        QTest::addColumn<double>("batteryVolts");
        QTest::newRow("at the battery") << 12.0 << 12.0;
        QTest::newRow("below the battery") << 9.0 << 12.0;
        QTest::newRow("not known") << std::nan("") << 12.0;
    }
    void boostWithoutAnOnTime()
    {
        QFETCH(double, boostVolts);
        QFETCH(double, batteryVolts);
        const L589Losses::BoostResult r = L589Losses::boost(boostVolts, batteryVolts, 84.0, 500.0, 5.0, { phase, phase });
        for (const L589Losses::BoostLosses &l : r.phase)
            QVERIFY(allNaN({ l.sense, l.inductor, l.diode, l.mosfet, l.total }));
        QVERIFY(allNaN({ r.total, r.efficiency }));
    }
};

QTEST_GUILESS_MAIN(TestL589Losses)
#include "tst_l589losses.moc"
