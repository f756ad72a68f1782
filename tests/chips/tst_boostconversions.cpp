// The booster's threshold and set-point codes in physical units and back.
#include "chips/common/BoostConversions.h"

#include <QTest>

#include <limits>

using namespace BoostConversions;

// Checks the booster's code conversions in both directions, and the text shown for a code and read
// back from an edit. Two tables serve threshold and set-point alike: a bool column picks which
// conversion a row calls. The text rows also cover input that must give no figure at all.
class TestBoostConversions : public QObject
{
    Q_OBJECT

private slots:
    void forward_data()
    {
        QTest::addColumn<bool>("threshold");
        QTest::addColumn<int>("code");
        QTest::addColumn<double>("value");
        QTest::newRow("threshold 0") << true << 0 << 2.0;
        // Codes are evenly spaced from an offset: 2.0 + 50 * 2.35 = 119.5, and 255 gives 601.25.
        QTest::newRow("threshold 50") << true << 50 << 119.5;
        QTest::newRow("threshold 255") << true << 255 << 601.25;
        QTest::newRow("set-point 0") << false << 0 << 9.7;
        QTest::newRow("set-point 127") << false << 127 << 62.0;
    }
    void forward()
    {
        QFETCH(bool, threshold);
        QFETCH(int, code);
        QFETCH(double, value);
        // QCOMPARE allows floats a small relative error, so the table's double is narrowed to
        // float first.
        QCOMPARE(threshold ? thresholdMillivolts(code) : setpointVolts(code), float(value));
    }

    // A typed value gives the code it reaches, truncated and clamped to the
    // field: never the low bits of a code beyond the range.
    void typed_data()
    {
        QTest::addColumn<bool>("threshold");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("code");
        // Exactly on a code: a quotient rounded just under 50 would truncate to 49.
        QTest::newRow("119.5 mV") << true << 119.5 << 50;
        // (121 - 2) / 2.35 is about 50.6, so truncation gives 50 where rounding would give 51.
        QTest::newRow("121 mV, between codes") << true << 121.0 << 50;
        QTest::newRow("1 mV, below code 0") << true << 1.0 << 0;
        QTest::newRow("-10 mV") << true << -10.0 << 0;
        // Unclamped this would be code 297, whose low eight bits are 41.
        QTest::newRow("700 mV") << true << 700.0 << ThresholdCodeMax;
        // NaN fails every ordered comparison and has no defined conversion to int, so it needs a
        // result of its own.
        QTest::newRow("threshold no number") << true << std::numeric_limits<double>::quiet_NaN() << 0;
        QTest::newRow("30 V") << false << 30.0 << 49;
        QTest::newRow("62 V") << false << 62.0 << SetpointCodeMax;
        QTest::newRow("100 V") << false << 100.0 << SetpointCodeMax;
        QTest::newRow("5 V") << false << 5.0 << 0;
        QTest::newRow("set-point infinite") << false << std::numeric_limits<double>::infinity() << SetpointCodeMax;
    }
    void typed()
    {
        QFETCH(bool, threshold);
        QFETCH(double, value);
        QFETCH(int, code);
        QCOMPARE(threshold ? thresholdCode(value) : setpointCode(value), code);
    }

    // A code's figure as its edit shows it, and what a typed figure reads.
    void texts()
    {
        QCOMPARE(thresholdText(50), QStringLiteral("119.5 mV"));
        QCOMPARE(setpointText(0), QStringLiteral("9.7 V"));
        QCOMPARE(setpointText(127), QStringLiteral("62.0 V"));
    }
    void typedFigures_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("unit");
        // An empty optional means the text is refused, which keeps it apart from a typed 0.
        QTest::addColumn<std::optional<double>>("figure");
        QTest::newRow("bare") << "130" << "mV" << std::optional<double>(130);
        QTest::newRow("with its unit") << " 128.9 mV " << "mV" << std::optional<double>(128.9);
        QTest::newRow("unit in capitals") << "30V" << "V" << std::optional<double>(30);
        // A foreign unit is refused, not scaled to 0.03 V.
        QTest::newRow("another unit") << "30 mV" << "V" << std::optional<double>();
        QTest::newRow("no number") << "x" << "mV" << std::optional<double>();
        QTest::newRow("empty") << "" << "V" << std::optional<double>();
        // Qt's own number parsing accepts "nan" and "inf", so a successful parse alone is not
        // enough.
        QTest::newRow("not a number") << "nan V" << "V" << std::optional<double>();
        QTest::newRow("infinite") << "-inf" << "mV" << std::optional<double>();
    }
    void typedFigures()
    {
        QFETCH(QString, text);
        QFETCH(QString, unit);
        QFETCH(std::optional<double>, figure);
        // The Latin-1 view owns no bytes, so this array must outlive it.
        const QByteArray unitBytes = unit.toLatin1();
        QCOMPARE(typedFigure(text, QLatin1StringView(unitBytes)), figure);
    }
};

QTEST_GUILESS_MAIN(TestBoostConversions)
#include "tst_boostconversions.moc"
