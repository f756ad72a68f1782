/*
 * Checks power-loss figures for a two-channel L552 buck LED driver, and the colours that mark
 * values near a limit, by comparing displayed texts with expected ones. Qt Test pairs each
 * function with its namesake ending in _data and runs it once per row of that table. Channel
 * inputs start from the chip's defaults, go through BuckLosses::channel, and the rounded results
 * feed BuckLosses::totals. Every expected figure therefore depends on the formulas and on the
 * display rounding, so a change to either can move rows in several tables.
 */
#include "chips/common/LimitStyle.h"
#include "chips/l552/L552Losses.h"
#include "chips/common/BuckTiming.h"

#include <QTest>
#include <cmath>

// Lets the structs travel in a QVariant, which addColumn and QFETCH need. The macro must stand at
// global scope, outside the unnamed namespace, and before the first use of the types.
Q_DECLARE_METATYPE(BuckLosses::ChannelInputs)
Q_DECLARE_METATYPE(BuckLosses::TotalInputs)

namespace {

// One channel at the form's start values: 45 V in, 12 V LEDs, 100 uH,
// 50 us x V, 29 mA peak and ripple, 14 mA average, range 0, 38 degC.
BuckLosses::ChannelInputs startChannel(int mode)
{
    // The mode goes into the timing as well as the loss inputs below, so both describe the same
    // operating mode.
    const BuckTiming::Result t = BuckTiming::compute({45, 12, 100, 50, mode, 29, 29});
    // Fields not assigned below, such as dcr, rdson, gateCharge and diodeVoltage, keep the
    // defaults set here.
    BuckLosses::ChannelInputs in = L552Losses::channelInputs();
    in.range = 0;
    in.junction = 38;
    in.vboost = 45;
    in.frequency = t.frequencyText().toDouble(); // as shown: 235.0
    in.offTime = t.offTime;
    in.onTime = t.onTime;
    in.ipeak = 29;
    in.iripple = 29;
    in.iaverage = 14;
    in.mode = mode;
    return in;
}

QStringList texts(const BuckLosses::ChannelResult &r)
{
    // This order must match the "shown" column of channel_data: conduction, switching, coil,
    // external.
    return {r.conductionText(), r.switchingText(), r.coilText(), r.externalText()};
}

} // namespace

class tst_L552Losses : public QObject
{
    Q_OBJECT

private slots:
    void switchResistance_data()
    {
        // Column types must match both the streamed values and the QFETCH types exactly, hence the
        // 0u and 160.0 literals.
        QTest::addColumn<unsigned>("range");
        QTest::addColumn<double>("junction");
        QTest::addColumn<double>("ohms");

        // Ranges 0 to 4 fit a halving per step: 10.24 / 16 = 0.64 at range 4. The 25 degC factor
        // is 1 - 135 / 320 = 0.578125, where 135 is the distance from 160 degC. From range 5 on,
        // halving stops and 1 Ohm applies.
        QTest::newRow("range 0 at 160 degC") << 0u << 160.0 << 10.24;
        QTest::newRow("range 0 at 25 degC") << 0u << 25.0 << 10.24 * 0.578125;
        QTest::newRow("range 4 at 160 degC") << 4u << 160.0 << 0.64;
        QTest::newRow("range 5 uses 1 Ohm") << 5u << 160.0 << 1.0;
        QTest::newRow("range 300 uses 1 Ohm") << 300u << 160.0 << 1.0;
    }
    void switchResistance()
    {
        QFETCH(unsigned, range);
        QFETCH(double, junction);
        QFETCH(double, ohms);
        QVERIFY(std::abs(BuckLosses::switchResistance(L552Losses::constants(), range, junction) - ohms) < 1e-9);
    }

    void channel_data()
    {
        QTest::addColumn<BuckLosses::ChannelInputs>("in");
        QTest::addColumn<QStringList>("shown"); // conduction, switching, coil, external (mW)

        // Whole mW; a loss below 1 mW with its first two digits, never 0.
        QTest::newRow("start values, sync") << startChannel(2) << QStringList{"0.037", "91", "0.034", "190"};
        QTest::newRow("start values, async") << startChannel(1) << QStringList{"0.035", "67", "0.032", "29"};
        // Disabled and sync rev use the synchronous formulas.
        QTest::newRow("start values, disabled") << startChannel(0) << QStringList{"0.037", "91", "0.034", "190"};
        QTest::newRow("start values, sync rev") << startChannel(3) << QStringList{"0.037", "91", "0.034", "190"};

        // Hand-computed with every term well above rounding: range 4 at
        // 160 degC (0.64 Ohm), D = 0.25, 1 A peak, 0.4 A ripple, 0.8 A
        // average, 40 V, 250 kHz; both mean squares are 0.65333 A^2.
        BuckLosses::ChannelInputs big = L552Losses::channelInputs();
        // Conduction is 0.64 Ohm x 0.65333 x 0.25 = 104.5 mW, shown as 105. The mean square comes
        // from a ramp between 0.6 A and 1 A: (1 + 0.6 + 0.36) / 3.
        big.range = 4;
        big.junction = 160;
        big.vboost = 40;
        big.frequency = 250;
        big.offTime = 3;
        big.onTime = 1;
        big.ipeak = 1000;
        big.iripple = 400;
        big.iaverage = 800;
        big.mode = 2;
        QTest::newRow("large currents, sync") << big << QStringList{"105", "184", "78", "186"};
        big.mode = 1;
        QTest::newRow("large currents, async, diode 0.6 V")
            << big << QStringList{"105", "195", "78", "380"};
        // Only the external loss may move: 0.2 V more x 0.8 A x 0.75 off-time share adds 120 mW,
        // from 380 to 500.
        big.diodeVoltage = 0.8;
        QTest::newRow("large currents, async, diode 0.8 V")
            << big << QStringList{"105", "195", "78", "500"};
        // Each row stored its own copy of big, so changing it here leaves earlier rows alone.
        // External is now 0.1 Ohm x 0.65333 x 0.75 = 49 mW plus a gate part of 10 nC x 40 V x 250
        // kHz = 100 mW. The diode voltage of 0.8 V is still set but plays no part in sync mode.
        big.mode = 2;
        big.dcr = 50;
        big.rdson = 100;
        big.gateCharge = 10;
        QTest::newRow("board parameters, sync") << big << QStringList{"105", "184", "33", "149"};
    }
    void channel()
    {
        QFETCH(BuckLosses::ChannelInputs, in);
        QFETCH(QStringList, shown);
        const BuckLosses::ChannelResult r = BuckLosses::channel(L552Losses::constants(), in);
        QVERIFY(r.valid);
        QCOMPARE(texts(r), shown);
    }

    // No period (times not computed yet) makes the duty not a number: the
    // fields show dashes, never "nan".
    void channelWithoutPeriod()
    {
        BuckLosses::ChannelInputs in = startChannel(2);
        // With both times zero the duty is 0 / 0, while the frequency stays at its earlier value,
        // so validity has to come from the duty.
        in.offTime = in.onTime = 0;
        const BuckLosses::ChannelResult r = BuckLosses::channel(L552Losses::constants(), in);
        QVERIFY(!r.valid);
        // The extra parentheses keep the commas in the braces from splitting the macro's
        // arguments.
        QCOMPARE(texts(r), (QStringList{"-", "-", "-", "-"}));
    }

    // A summary outside 0 to 100 is no figure: a dash, never "nan".
    void totals_data()
    {
        QTest::addColumn<BuckLosses::TotalInputs>("in");
        QTest::addColumn<QStringList>("shown"); // chip W, total W, efficiency %

        // Passes each channel through shown() first, because totals are built from displayed
        // values. Channel 2's mode enters only through its losses; there is no field for it here.
        auto start = [](int mode1, int mode2) {
            BuckLosses::TotalInputs t;
            t.channel1 = BuckLosses::channel(L552Losses::constants(), startChannel(mode1)).shown();
            t.channel2 = BuckLosses::channel(L552Losses::constants(), startChannel(mode2)).shown();
            t.mode1 = mode1;
            t.vled1 = t.vled2 = 12;
            t.iaverage1 = t.iaverage2 = 14;
            return t;
        };
        QTest::newRow("start values, sync") << start(2, 2) << QStringList{"0.21", "0.59", "36.5"};
        QTest::newRow("start values, async") << start(1, 1) << QStringList{"0.16", "0.24", "58.5"};
        // Only channel 1's mode picks the supply terms: 0.0231 + 0.134 and
        // 0.0231 + 0.091 + 0.19 + 0.067 + 0.029.
        QTest::newRow("async, then sync") << start(1, 2) << QStringList{"0.18", "0.42", "44.2"};
        // Both mixed rows have the same channel losses, 91 + 190 + 67 + 29 = 377 mW. Their totals
        // differ, 0.42 against 0.40 W, only through the supply term chosen by channel 1's mode.
        QTest::newRow("sync, then async") << start(2, 1) << QStringList{"0.18", "0.40", "45.6"};

        // The totals add the values as shown, rounded to whole mW.
        BuckLosses::TotalInputs rounded;
        rounded.channel1.valid = rounded.channel2.valid = true;
        rounded.channel1.switching = 1400.4;
        rounded.channel1 = rounded.channel1.shown();
        // Output is 10 V x 100 mA = 1 W, so the efficiency is 1 / (1 + 1.423) = 41.3 %.
        rounded.vled1 = 10;
        rounded.iaverage1 = 100;
        QTest::newRow("rounded as shown") << rounded << QStringList{"1.42", "1.42", "41.3"};

        BuckLosses::TotalInputs huge = rounded;
        // 200000 mW is 200 W. External loss is outside the chip, so the chip figure stays while
        // total and efficiency turn to dashes.
        huge.channel1.external = 200000;
        QTest::newRow("total above 100 W") << huge << QStringList{"1.42", "-", "-"};
        BuckLosses::TotalInputs negative = rounded;
        negative.channel2.external = -5000;
        QTest::newRow("negative total") << negative << QStringList{"1.42", "-", "-"};

        BuckLosses::TotalInputs missing = start(2, 2);
        // One invalid channel blanks all three figures, even though channel 1 is still good.
        missing.channel2.valid = false;
        QTest::newRow("a channel not computed") << missing << QStringList{"-", "-", "-"};

        BuckLosses::TotalInputs nothing;
        nothing.channel1.valid = nothing.channel2.valid = true;
        nothing.mode1 = 1;
        // shown() rounds this to -46 mW. Against a 46.2 mW async supply term that leaves 0.2 mW in
        // total; unrounded, the two would cancel. The chip figure counts only 23.1 mW of supply,
        // so it goes negative and becomes a dash.
        nothing.channel1.switching = -46.2;
        nothing.channel1 = nothing.channel1.shown();
        // 0.2 mW of total: not 0, so not shown as 0.
        QTest::newRow("negative chip loss, no output") << nothing << QStringList{"-", "0.00020", "0.0"};
    }
    void totals()
    {
        QFETCH(BuckLosses::TotalInputs, in);
        QFETCH(QStringList, shown);
        const BuckLosses::TotalResult t = BuckLosses::totals(L552Losses::constants(), in);
        QCOMPARE((QStringList{t.chipText(), t.totalText(), t.efficiencyText()}), shown);
    }

    void limitLevel_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("limit");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("style");

        const QString red = "QLineEdit { background: red; selection-background-color: red; }";
        const QString orange = "QLineEdit { background: orange; selection-background-color: orange; }";
        const QString white = "QLineEdit { background: white; selection-background-color: white; }";
        // Both thresholds are inclusive: 112.5 / 150 is exactly 0.75 and already counts as Near,
        // while 112.4 does not. Texts are compared as numbers, so "4.00" reaches a limit of "4".
        QTest::newRow("at the limit") << "150" << "150" << int(LimitStyle::AtLimit) << red;
        QTest::newRow("above the limit") << "151" << "150" << int(LimitStyle::AtLimit) << red;
        QTest::newRow("at three quarters") << "112.5" << "150" << int(LimitStyle::Near) << orange;
        QTest::newRow("just below three quarters") << "112.4" << "150" << int(LimitStyle::Below) << white;
        QTest::newRow("power at the limit") << "4.00" << "4" << int(LimitStyle::AtLimit) << red;
        QTest::newRow("power near") << "3.00" << "4" << int(LimitStyle::Near) << orange;
        QTest::newRow("dash stays white") << "-" << "4" << int(LimitStyle::Below) << white;
        QTest::newRow("nan text stays white") << "nan" << "4" << int(LimitStyle::Below) << white;
        QTest::newRow("empty limit: any value at it") << "0.21" << "" << int(LimitStyle::AtLimit) << red;
    }
    void limitLevel()
    {
        QFETCH(QString, value);
        QFETCH(QString, limit);
        QFETCH(int, level);
        QFETCH(QString, style);
        const LimitStyle::Level l = LimitStyle::levelOfTexts(value, limit);
        QCOMPARE(int(l), level);
        QCOMPARE(LimitStyle::styleSheet(l), style);
        // Independent of the row data: a NaN passed directly as a number must also end up as
        // Below, not just the text "nan".
        QCOMPARE(int(LimitStyle::level(qQNaN(), 150)), int(LimitStyle::Below));
    }
};


// No application object is created, which is enough because the tests handle only numbers and
// strings, not widgets.
QTEST_APPLESS_MAIN(tst_L552Losses)
#include "tst_l552losses.moc"
