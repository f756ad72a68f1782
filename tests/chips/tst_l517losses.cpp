// The KXL40517 boost stage's loss model, its feedback divider and the total
// output power field: pure functions checked against worked cases.
#include "chips/common/FigureText.h"
#include "chips/l517/L517Losses.h"

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Three equal phases of 10 uH, 10 mOhm sense and 20 mOhm DCR at 300 kHz,
// 20.3 V and 84 W.
L517Losses::Inputs bench(int phases)
{
    L517Losses::Inputs in;
    in.power = 84;
    in.voltage = 20.3;
    in.frequency = 300000;
    in.phases = phases;
    in.boardValid = true;
    for (int k = 0; k < 3; ++k) {
        in.inductor[k] = 10;
        in.rsense[k] = 10;
        in.dcr[k] = 20;
    }
    return in;
}

QString mw(double value)
{
    return FigureText::fixed(value, 1);
}

QString w(double value)
{
    return FigureText::fixed(value, 2);
}

} // namespace

class TstL517Losses : public QObject
{
    Q_OBJECT

private slots:
    void threePhases()
    {
        const L517Losses::Losses out = L517Losses::calculate(bench(2));
        QVERIFY(out.thirdPhase);
        for (int k = 0; k < 3; ++k) {
            QCOMPARE(mw(out.rsense[k]), QStringLiteral("25.3"));
            QCOMPARE(mw(out.inductor[k]), QStringLiteral("120.3"));
            QCOMPARE(mw(out.diode[k]), QStringLiteral("836.6"));
        }
        QCOMPARE(mw(out.mosfet[0]), QStringLiteral("286.1"));
        QCOMPARE(mw(out.mosfet[1]), QStringLiteral("283.3"));
        QCOMPARE(mw(out.mosfet[2]), QStringLiteral("215.0"));
        QCOMPARE(w(out.device), QStringLiteral("0.23"));
        QCOMPARE(w(out.external), QStringLiteral("3.75"));
        QCOMPARE(w(out.total), QStringLiteral("3.98"));
        QCOMPARE(mw(out.efficiency), QStringLiteral("95.5"));
    }

    void twoPhases()
    {
        const L517Losses::Losses out = L517Losses::calculate(bench(1));
        QVERIFY(!out.thirdPhase);
        QCOMPARE(mw(out.rsense[0]), QStringLiteral("56.9"));
        QCOMPARE(mw(out.rsense[1]), QStringLiteral("56.9"));
        QCOMPARE(mw(out.rsense[2]), QStringLiteral("0.0"));
        QCOMPARE(mw(out.inductor[0]), QStringLiteral("264.5"));
        QCOMPARE(mw(out.inductor[1]), QStringLiteral("264.5"));
        QCOMPARE(mw(out.diode[0]), QStringLiteral("1241.3"));
        QCOMPARE(mw(out.diode[1]), QStringLiteral("1241.3"));
        QCOMPARE(mw(out.mosfet[0]), QStringLiteral("489.8"));
        QCOMPARE(mw(out.mosfet[1]), QStringLiteral("486.9"));
        QCOMPARE(w(out.device), QStringLiteral("0.23"));
        QCOMPARE(w(out.external), QStringLiteral("4.11"));
        QCOMPARE(w(out.total), QStringLiteral("4.34"));
        QCOMPARE(mw(out.efficiency), QStringLiteral("95.1"));
    }

    // A stronger sense resistor takes the smaller share of the current.
    void unequalSenseResistors()
    {
        L517Losses::Inputs in = bench(1);
        in.rsense[1] = 20;
        const L517Losses::Losses out = L517Losses::calculate(in);
        QCOMPARE(mw(out.rsense[0]), QStringLiteral("101.2"));
        QCOMPARE(mw(out.rsense[1]), QStringLiteral("50.6"));
        QCOMPARE(mw(out.inductor[0]), QStringLiteral("466.5"));
        QCOMPARE(mw(out.inductor[1]), QStringLiteral("120.3"));
    }

    // Without valid board data (or with a phases value the model does not
    // know) only the device's fixed loss is given: no external loss, total
    // or efficiency, which would stand below the phases' losses shown.
    void withoutBoardData_data()
    {
        QTest::addColumn<int>("phases");
        QTest::addColumn<bool>("valid");
        QTest::newRow("data not valid") << 2 << false;
        QTest::newRow("two phases, data not valid") << 1 << false;
        QTest::newRow("phases 0") << 0 << true;
    }
    void withoutBoardData()
    {
        QFETCH(int, phases);
        QFETCH(bool, valid);
        L517Losses::Inputs in = bench(phases);
        in.boardValid = valid;
        const L517Losses::Losses out = L517Losses::calculate(in);
        QCOMPARE(w(out.device), QStringLiteral("0.18"));
        QCOMPARE(w(out.external), QStringLiteral("-"));
        QCOMPARE(w(out.total), QStringLiteral("-"));
        QCOMPARE(mw(out.efficiency), QStringLiteral("-"));
    }

    // The estimate over the phases that run: a phase switched off has no
    // figures and the phases that run share the whole current; a running
    // phase whose coil current would stop within a period (its valley below
    // zero, or no current at all) has none either; a MOSFET has none while
    // the phase whose currents it switches (phase 1 for phases 1 and 2,
    // phase 2 for phase 3) has none. External loss, total and efficiency
    // only where every running phase has all its figures; the device's loss
    // wherever a phase runs. Every loss given is zero or more.
    void phasesThatRun_data()
    {
        QTest::addColumn<int>("phases");
        QTest::addColumn<int>("enabled"); // bit k: phase k + 1 on
        QTest::addColumn<double>("watts");
        QTest::addColumn<int>("own");     // bit k: phase k + 1's sense, coil and diode losses
        QTest::addColumn<int>("mosfets"); // bit k: phase k + 1's MOSFET loss
        QTest::addColumn<bool>("totals");

        // 20.3 V at 300 kHz on 10 uH: a ripple of 1.70 A, so a phase needs
        // 0.85 A or more to keep its current above zero. 84 W draws 7.2 A.
        QTest::newRow("three phases, all on") << 2 << 7 << 84.0 << 7 << 7 << true;
        QTest::newRow("three phases, phase 3 off") << 2 << 3 << 84.0 << 3 << 3 << true;
        QTest::newRow("three phases, phase 2 off") << 2 << 5 << 84.0 << 5 << 1 << false;
        QTest::newRow("three phases, phase 1 off") << 2 << 6 << 84.0 << 6 << 4 << false;
        QTest::newRow("three phases, phase 3 alone") << 2 << 4 << 84.0 << 4 << 0 << false;
        QTest::newRow("three phases, all off") << 2 << 0 << 84.0 << 0 << 0 << false;
        QTest::newRow("two phases, all on") << 1 << 3 << 84.0 << 3 << 3 << true;
        QTest::newRow("two phases, phase 2 off") << 1 << 1 << 84.0 << 1 << 1 << true;
        QTest::newRow("two phases, phase 1 off") << 1 << 2 << 84.0 << 2 << 0 << false;
        QTest::newRow("two phases, all off") << 1 << 0 << 84.0 << 0 << 0 << false;
        // A two-phase board has no third phase to run.
        QTest::newRow("two phases, only the third enable") << 1 << 4 << 84.0 << 0 << 0 << false;
        // 5 W draws 0.43 A; 12 W 1.03 A: half of it each is too little, all
        // of it through one phase enough.
        QTest::newRow("three phases, light load") << 2 << 7 << 5.0 << 0 << 0 << false;
        QTest::newRow("two phases, light load") << 1 << 3 << 12.0 << 0 << 0 << false;
        QTest::newRow("two phases, light load, phase 2 off") << 1 << 1 << 12.0 << 1 << 1 << true;
        QTest::newRow("two phases, no output") << 1 << 3 << 0.0 << 0 << 0 << false;
    }
    void phasesThatRun()
    {
        QFETCH(int, phases);
        QFETCH(int, enabled);
        QFETCH(double, watts);
        QFETCH(int, own);
        QFETCH(int, mosfets);
        QFETCH(bool, totals);
        L517Losses::Inputs in = bench(phases);
        in.power = watts;
        for (int k = 0; k < 3; ++k)
            in.enabled[k] = (enabled >> k) & 1;
        const L517Losses::Losses out = L517Losses::calculate(in);
        const auto given = [](std::initializer_list<double> figures, bool shown) {
            return std::ranges::all_of(figures, [shown](double v) { return shown ? v >= 0 : std::isnan(v); });
        };
        double parts = 0;
        for (int k = 0; k < (phases == 2 ? 3 : 2); ++k) {
            const QByteArray phase = "phase " + QByteArray::number(k + 1);
            QVERIFY2(given({ out.rsense[k], out.inductor[k], out.diode[k] }, (own >> k) & 1), phase.constData());
            QVERIFY2(given({ out.mosfet[k] }, (mosfets >> k) & 1), phase.constData());
            if ((enabled >> k) & 1)
                parts += out.rsense[k] + out.inductor[k] + out.diode[k] + out.mosfet[k];
        }
        const bool running = (enabled & (phases == 2 ? 7 : 3)) != 0;
        QCOMPARE(out.device > 0, running);
        QVERIFY(given({ out.external, out.total, out.efficiency }, totals));
        if (!totals)
            return;
        QCOMPARE(out.total, out.external + out.device);
        QVERIFY(out.external * 1000 >= parts);
        QVERIFY(out.efficiency > 0 && out.efficiency < 100);
    }

    // A three-phase stage with its third phase off is the two-phase stage.
    void thirdPhaseOffIsTheTwoPhaseStage()
    {
        L517Losses::Inputs in = bench(2);
        in.enabled[2] = false;
        const L517Losses::Losses three = L517Losses::calculate(in);
        const L517Losses::Losses two = L517Losses::calculate(bench(1));
        for (int k = 0; k < 2; ++k) {
            QCOMPARE(three.rsense[k], two.rsense[k]);
            QCOMPARE(three.inductor[k], two.inductor[k]);
            QCOMPARE(three.diode[k], two.diode[k]);
            QCOMPARE(three.mosfet[k], two.mosfet[k]);
        }
        QCOMPARE(three.total, two.total);
        QCOMPARE(three.efficiency, two.efficiency);
    }

    // An input that is not a number or a zero divisor gives dashes in the
    // figures that depend on it, never "inf" or "nan".
    void figuresThatCannotBeComputed_data()
    {
        QTest::addColumn<int>("input");
        QTest::addColumn<double>("value");
        QTest::newRow("voltage 0") << 0 << 0.0;
        QTest::newRow("inductor not a number") << 1 << NaN;
        QTest::newRow("sense 0") << 2 << 0.0;
        QTest::newRow("frequency 0") << 3 << 0.0;
    }
    void figuresThatCannotBeComputed()
    {
        QFETCH(int, input);
        QFETCH(double, value);
        L517Losses::Inputs in = bench(2);
        switch (input) {
        case 0: in.voltage = value; break;
        case 1: in.inductor[0] = value; break;
        case 2: in.rsense[0] = value; break;
        default: in.frequency = value; break;
        }
        const L517Losses::Losses out = L517Losses::calculate(in);
        QCOMPARE(mw(out.inductor[0]), FigureText::noValue());
        QCOMPARE(w(out.total), FigureText::noValue());
        QCOMPARE(mw(out.efficiency), FigureText::noValue());
    }

    void dividerRatio_data()
    {
        QTest::addColumn<double>("rd1");
        QTest::addColumn<double>("rd2");
        QTest::addColumn<QString>("ratio");
        QTest::newRow("107 / 3.24") << 107.0 << 3.24 << QStringLiteral("34");
        QTest::newRow("RD2 0") << 107.0 << 0.0 << FigureText::noValue();
        QTest::newRow("RD1 not a number") << NaN << 3.24 << FigureText::noValue();
        QTest::newRow("too large to show") << 70000.0 << 1.0 << FigureText::noValue();
        QTest::newRow("negative") << -10.0 << 1.0 << FigureText::noValue();
        QTest::newRow("largest shown") << 65534.0 << 1.0 << QStringLiteral("65535");
    }
    void dividerRatio()
    {
        QFETCH(double, rd1);
        QFETCH(double, rd2);
        QFETCH(QString, ratio);
        QCOMPARE(L517Losses::dividerRatio(rd1, rd2), ratio);
    }
};

QTEST_MAIN(TstL517Losses)
#include "tst_l517losses.moc"
