// The matrix device's phase calculator: staggered edges per dimming code,
// wrapping, OFF collisions and transition numbering over a sequence of
// calculations on one calculator.
#include "pixelbus/PwmPhaseCalculator.h"

#include <QtTest>

using Values = PwmPhaseCalculator::Values;

namespace {

// One calculation and what it must answer.
struct Call
{
    int count;
    int m;
    Values duty;
    Values on;
    Values off;
    Values tr;
    bool resetFirst = false;
};

using Calls = QList<Call>;

constexpr int NoTr = PwmPhaseCalculator::NoTransition;

constexpr Values all(int v)
{
    Values values {};
    values.fill(v);
    return values;
}

constexpr Values channelOrder()
{
    Values values {};
    for (int i = 0; i < PwmPhaseCalculator::Channels; ++i)
        values[std::size_t(i)] = i;
    return values;
}

// Duty 512 on every channel with dimming code 0.
constexpr Values halfOn {24, 106, 188, 270, 352, 434, 516, 598, 680, 762, 844, 926};
constexpr Values halfOff {535, 617, 699, 781, 863, 945, 3, 85, 167, 249, 331, 413};

QString text(const Values &values)
{
    QStringList parts;
    for (int v : values)
        parts.append(QString::number(v));
    return parts.join(QLatin1Char(' '));
}

} // namespace

Q_DECLARE_METATYPE(Calls)

class TstPwmPhaseCalculator : public QObject
{
    Q_OBJECT

private slots:
    // Each row runs its calls in order on one new calculator.
    void calculate_data()
    {
        QTest::addColumn<Calls>("calls");
        const Values full = all(0);     // duty 0: interval over the whole period
        const Values empty = all(1023); // duty 1023: no interval

        QTest::newRow("all full twice, reset, all full, all empty")
            << Calls {{12, 0, full, all(0), all(1023), channelOrder()},
                      {12, 0, full, all(0), all(1023), all(NoTr)},
                      {12, 0, full, all(0), all(1023), channelOrder(), true},
                      {12, 0, empty, all(0), all(0), channelOrder()}};
        QTest::newRow("all empty on a new calculator")
            << Calls {{12, 0, empty, all(0), all(0), all(NoTr)}};
        // Equal lengths rank in channel order; the second time nothing changes wrapping.
        QTest::newRow("all 512 twice")
            << Calls {{12, 0, all(512), halfOn, halfOff, {NoTr, NoTr, NoTr, NoTr, NoTr, NoTr, 0, 1, 2, 3, 4, 5}},
                      {12, 0, all(512), halfOn, halfOff, all(NoTr)}};
        QTest::newRow("equal OFF edges: the lower channel moves")
            << Calls {{12, 0, {841, 923, 1023, 1023, 1023, 1023, 1023, 1023, 1023, 1023, 1023, 1023},
                       {24, 106, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                       {207, 206, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, all(NoTr)}};
        // Channel 9 meets 1022 and 1023 above it and lands on 1, channel 8 then on 2.
        QTest::newRow("code 21, all duty 1: OFF 1023 moves to 1")
            << Calls {{12, 21, all(1), all(0), {10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 1023, 1022}, all(NoTr)}};
        QTest::newRow("OFF on tick 0 becomes 1")
            << Calls {{12, 0, {23, 1023, 1023, 1023, 1023, 1023, 1023, 1023, 1023, 1023, 1023, 1023},
                       {24, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                       {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                       {0, NoTr, NoTr, NoTr, NoTr, NoTr, NoTr, NoTr, NoTr, NoTr, NoTr, NoTr}}};
        {
            // Channels 0 and 1 of length 300 on every row of the phase table.
            const Values duty {723, 723, 1023, 1023, 1023, 1023, 1023, 1023, 1023, 1023, 1023, 1023};
            const auto pair = [](int a, int b) { return Values {a, b, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}; };
            QTest::newRow("code 7") << Calls {{12, 7, duty, pair(24, 106), pair(324, 406), all(NoTr)}};
            QTest::newRow("code 8") << Calls {{12, 8, duty, pair(48, 128), pair(348, 428), all(NoTr)}};
            QTest::newRow("code 19") << Calls {{12, 19, duty, pair(96, 168), pair(396, 468), all(NoTr)}};
            QTest::newRow("code 20") << Calls {{12, 20, duty, pair(192, 256), pair(492, 556), all(NoTr)}};
            for (int m : {21, 23, 27, 31, 32, -1}) {
                QTest::addRow("code %d: zero row", m)
                    << Calls {{12, m, duty, all(0), pair(301, 300), all(NoTr)}};
            }
        }
        // Starting to wrap ranks by decreasing length (923, 823, 723, 323), the
        // new full channel follows; then stopping ranks by increasing length
        // (123, 223) with the new empty channels after it, and the full ones
        // follow the one channel that starts wrapping.
        QTest::newRow("transitions ranked by length")
            << Calls {{12, 0, {512, 1023, 100, 900, 512, 512, 300, 600, 200, 700, 0, 1023},
                       {24, 0, 188, 270, 352, 434, 516, 598, 680, 762, 0, 0},
                       {535, 0, 87, 393, 863, 945, 215, 1021, 479, 61, 1023, 0},
                       {NoTr, NoTr, 0, NoTr, NoTr, NoTr, 2, NoTr, 1, 3, 4, NoTr}},
                      {12, 0, {0, 0, 1023, 600, 1023, 900, 1023, 100, 900, 800, 1023, 0},
                       {0, 0, 0, 270, 0, 434, 0, 598, 680, 762, 0, 0},
                       {1023, 1023, 0, 693, 0, 557, 0, 497, 803, 985, 0, 1023},
                       {1, 2, 2, NoTr, NoTr, NoTr, 3, 0, 0, 1, 4, 3}}};
        // Channels past the count keep their values and still block an equal OFF edge.
        QTest::newRow("count 1 keeps the other channels")
            << Calls {{12, 0, all(512), halfOn, halfOff, {NoTr, NoTr, NoTr, NoTr, NoTr, NoTr, 0, 1, 2, 3, 4, 5}},
                      {1, 0, {102, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, halfOn,
                       {946, 617, 699, 781, 863, 945, 3, 85, 167, 249, 331, 413},
                       {NoTr, NoTr, NoTr, NoTr, NoTr, NoTr, 0, 1, 2, 3, 4, 5}}};
        QTest::newRow("duties outside the range are clamped")
            << Calls {{12, 0, {-5, 2000, 1023, 1023, 1023, 1023, 1023, 1023, 1023, 1023, 1023, 1023},
                       all(0), {1023, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                       {0, NoTr, NoTr, NoTr, NoTr, NoTr, NoTr, NoTr, NoTr, NoTr, NoTr, NoTr}}};
    }
    void calculate()
    {
        QFETCH(Calls, calls);
        PwmPhaseCalculator calculator;
        for (int k = 0; k < calls.size(); ++k) {
            const Call &call = calls.at(k);
            if (call.resetFirst)
                calculator.reset();
            const Values duty = call.duty;
            Values on = all(-1);
            Values off = all(-1);
            Values tr = all(-1);
            QVERIFY(calculator.calculate(call.count, call.m, duty, on, off, tr));
            const QByteArray step = "call " + QByteArray::number(k);
            QVERIFY2(on == call.on, step + " ON " + text(on).toLatin1());
            QVERIFY2(off == call.off, step + " OFF " + text(off).toLatin1());
            QVERIFY2(tr == call.tr, step + " TR " + text(tr).toLatin1());
            QVERIFY2(duty == call.duty, step + " duty changed");
        }
    }
};

QTEST_APPLESS_MAIN(TstPwmPhaseCalculator)
#include "tst_pwmphasecalculator.moc"
