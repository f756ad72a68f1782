// The KXL40573 channel model, pure: currents, times, frequency, the wave's
// shape and the current axis.
#include "chips/common/FigureText.h"
#include "chips/l573/L573Model.h"

#include <QTest>

#include <algorithm>
#include <cmath>

class TestL573Model : public QObject
{
    Q_OBJECT

private slots:
    void currentForCode_data()
    {
        QTest::addColumn<int>("range");
        QTest::addColumn<int>("code");
        QTest::addColumn<double>("milliamperes");
        QTest::newRow("300 in range 0") << 0 << 300 << 125.0;
        QTest::newRow("300 in range 1") << 1 << 300 << 250.0;
        QTest::newRow("511 in range 4") << 4 << 511 << 3406.6667;
        QTest::newRow("range 5") << 5 << 511 << -1.0;
        QTest::newRow("no range") << -1 << 300 << -1.0;
    }
    void currentForCode()
    {
        QFETCH(int, range);
        QFETCH(int, code);
        QFETCH(double, milliamperes);
        // -1: none, the field shows "-".
        const std::optional<double> current = L573Model::currentForCode(range, code);
        QCOMPARE(current.has_value(), milliamperes >= 0);
        if (current)
            QVERIFY(qAbs(*current - milliamperes) < 1e-3);
    }

    // Range 0 to 4 for 100 uH; none outside.
    void currentAxis()
    {
        const QList<double> ends = { 600, 750, 1000, 1500, 2500 };
        for (int range = 0; range < 5; ++range)
            QCOMPARE(L573Model::currentAxisEnd(range, 100), std::optional<double>(ends.at(range)));
        QVERIFY(!L573Model::currentAxisEnd(5, 100));
        // A whole division: 40000 / 68 is 588.
        QCOMPARE(L573Model::currentAxisEnd(0, 68), std::optional<double>(788));
    }

    void rippleTable()
    {
        const QList<double> &table = L573Model::rippleTable();
        QCOMPARE(table.size(), 66);
        QCOMPARE(table.first(), 3.1);
        QCOMPARE(table.at(11), 5.0);
        QCOMPARE(table.last(), 51.9);
        for (qsizetype k = 1; k < table.size(); ++k)
            QVERIFY(table.at(k) > table.at(k - 1));
    }

    // Ripple, peak, frequency and the wave of each shape. The ripple is the
    // swing the wave draws: where the current falls to zero, the peak.
    void channel_data()
    {
        QTest::addColumn<double>("average");
        QTest::addColumn<double>("vin");
        QTest::addColumn<bool>("zcdOff");
        QTest::addColumn<double>("ripple");
        QTest::addColumn<double>("peak");
        QTest::addColumn<QString>("frequency");
        QTest::addColumn<bool>("continuous");
        QTest::addColumn<double>("period");
        QTest::addColumn<double>("valley");
        // K 5 us V, 100 uH, VLED 12 V: the current falls 50 mA in an off-time.
        // With zero-current detection the next period starts at zero current.
        QTest::newRow("triangle to zero") << 14.0 << 24.0 << false << 39.0 << 39.0 << "1538.5" << false << 0.65 << 0.0;
        QTest::newRow("zero-current detection off") << 14.0 << 24.0 << true << 39.0 << 39.0 << "1348.3" << false
                                                    << 0.741667 << 0.0;
        QTest::newRow("continuous, 250 mA") << 250.0 << 24.0 << false << 50.0 << 275.0 << "1200.0" << true << 0.833333
                                            << 225.0;
    }
    void channel()
    {
        QFETCH(double, average);
        QFETCH(double, vin);
        QFETCH(bool, zcdOff);
        QFETCH(double, ripple);
        QFETCH(double, peak);
        QFETCH(QString, frequency);
        QFETCH(bool, continuous);
        QFETCH(double, period);
        QFETCH(double, valley);
        L573Model::Inputs in;
        in.averageCurrent = average;
        in.inputVoltage = vin;
        in.zeroCurrentDetectionOff = zcdOff;
        const std::optional<L573Model::Result> r = L573Model::compute(in);
        QVERIFY(r);
        QCOMPARE(r->ripple, ripple);
        QCOMPARE(r->peak, peak);
        QCOMPARE(FigureText::fixed(r->frequency, 1), frequency);
        QCOMPARE(r->continuous, continuous);
        QVERIFY2(qAbs(r->wave.period - period) < 1e-5, qPrintable(QString::number(r->wave.period)));
        const QVector<double> current = r->wave.shapeCurrent();
        QCOMPARE(current.first(), valley);
        QCOMPARE(*std::min_element(current.begin(), current.end()), valley);
        QCOMPARE(*std::max_element(current.begin(), current.end()), peak);
        QVERIFY(qAbs(peak - valley - ripple) < 1e-9);
        // The current axis follows the wave: zero to a tenth above its peak.
        QVERIFY(r->wave.currentRange);
        QCOMPARE(r->wave.currentRange->first, 0.0);
        QVERIFY(qAbs(r->wave.currentRange->second - 1.1 * peak) < 1e-9);
        // Two periods, the second starting where the first ends.
        QVERIFY(qAbs(r->wave.shapeTime().last() - 2 * period) < 1e-5);
        QVERIFY(qAbs(r->frequency - 1000 / r->wave.period) < 1e-9);
    }

    // Inputs that give no working point give no figure at all.
    void noWorkingPoint_data()
    {
        QTest::addColumn<double>("average");
        QTest::addColumn<double>("vin");
        QTest::addColumn<double>("vled");
        QTest::addColumn<int>("inductance");
        QTest::newRow("VIN equal to VLED") << 14.0 << 12.0 << 12.0 << 100;
        QTest::newRow("VIN below VLED") << 14.0 << 10.0 << 12.0 << 100;
        QTest::newRow("0 V") << 14.0 << 0.0 << 0.0 << 100;
        QTest::newRow("VLED 0") << 14.0 << 24.0 << 0.0 << 100;
        QTest::newRow("no average current") << 0.0 << 24.0 << 12.0 << 100;
        QTest::newRow("negative average current") << -20.0 << 24.0 << 12.0 << 100;
        QTest::newRow("no coil") << 14.0 << 24.0 << 12.0 << 0;
        QTest::newRow("VIN no number") << 14.0 << std::nan("") << 12.0 << 100;
        QTest::newRow("VIN infinite") << 14.0 << HUGE_VAL << 12.0 << 100;
        // The off-time and the fall would never end: no period, no frequency.
        QTest::newRow("VLED denormal") << 14.0 << 24.0 << 4.9e-324 << 100;
        QTest::newRow("VLED denormal, continuous") << 250.0 << 24.0 << 4.9e-324 << 100;
    }
    void noWorkingPoint()
    {
        QFETCH(double, average);
        QFETCH(double, vin);
        QFETCH(double, vled);
        QFETCH(int, inductance);
        L573Model::Inputs in;
        in.averageCurrent = average;
        in.inputVoltage = vin;
        in.ledVoltage = vled;
        in.inductance = inductance;
        QVERIFY(!L573Model::compute(in));
    }

    // On-time from the peak (discontinuous): 100 uH x 39 mA / 12 V.
    void onTime()
    {
        const std::optional<L573Model::Result> r = L573Model::compute({});
        QVERIFY(r);
        QVERIFY(qAbs(r->onTime - 0.325) < 1e-9);
        QVERIFY(qAbs(r->offTime - 5.0 / 12) < 1e-9);
    }
};

QTEST_GUILESS_MAIN(TestL573Model)
#include "tst_l573model.moc"
