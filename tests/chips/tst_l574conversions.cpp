// The KXL40574's pure tables: monitor codes in volts, degrees and
// milliamperes, and the entries of its choice boxes.
#include "chips/common/BuckChoices.h"
#include "chips/common/BuckConversions.h"

#include <QComboBox>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

using namespace BuckConversions;

// Checks the conversion from raw monitor codes to displayed text, and the lists that fill the
// choice boxes. Each conversion runs in two steps, code to number and number to text, and the
// table tests compare the final text, so scale, rounding and the dash for an unusable code are
// covered together. The list tests rely on an entry's position being the register code, and the
// last test fills a small form to see how the lists reach real combo boxes.
class TestBuckConversions : public QObject
{
    Q_OBJECT

private slots:
    // The scales as the chip defines them: full range over 512 codes.
    void scales()
    {
        QCOMPARE(VintScale, 4.8f / 512);
        QCOMPARE(VccScale, 6.18f / 512);
        QCOMPARE(VinScale, 70.0f / 512);
        // The argument selects the measuring range: 0 spans 70 V and 1 spans 35 V, so the same
        // code means half the voltage in range 1.
        QCOMPARE(vledScale(0), 70.0f / 512);
        QCOMPARE(vledScale(1), 35.0f / 512);
        // The current scales divide by 255, not 512: 640 / 255 = 2.5098 and 1600 / 255 = 6.2745 mA
        // a code. Code 255 therefore gives exactly the range's end.
        QCOMPARE(IavgLowScale, 2.5098039215686274);
        QCOMPARE(IavgHighScale, 6.2745098039215685);
    }

    // A code that is no number (NaN: a field holding no number) is no
    // figure: a dash, never "0.0" or "nan".
    void voltages_data()
    {
        QTest::addColumn<double>("code");
        QTest::addColumn<float>("scale");
        QTest::addColumn<QString>("shown");
        QTest::newRow("VINT 300") << 300.0 << VintScale << "2.8 V";
        QTest::newRow("VCC 511") << 511.0 << VccScale << "6.2 V";
        QTest::newRow("VDRV 0") << 0.0 << VccScale << "0.0 V";
        QTest::newRow("VIN2 256") << 256.0 << VinScale << "35.0 V";
        QTest::newRow("VLED1 511, range 0") << 511.0 << vledScale(0) << "69.9 V";
        QTest::newRow("VLED1 511, range 1") << 511.0 << vledScale(1) << "34.9 V";
        QTest::newRow("no number") << qQNaN() << VinScale << "-";
        // A voltage code may have a fraction: 100.5 x 70 / 512 = 13.74, shown as 13.7 V.
        // Temperatures differ, there a fraction gives a dash.
        QTest::newRow("decimal code") << 100.5 << VinScale << "13.7 V";
    }
    void voltages()
    {
        QFETCH(double, code);
        QFETCH(float, scale);
        QFETCH(QString, shown);
        QCOMPARE(voltText(volts(code, scale)), shown);
    }

    // The value itself is the single-precision product, not the shown text.
    void voltageKeepsSinglePrecision()
    {
        QCOMPARE(volts(511, vledScale(0)), 511.0f * 0.13671875f);
        // 511 x 70 / 512 is exactly 69.86328125 in single precision, so widening it to double
        // brings in no extra digits.
        QCOMPARE(double(volts(511, vledScale(0))), 69.86328125);
    }

    void temperatures_data()
    {
        QTest::addColumn<double>("code");
        QTest::addColumn<QString>("shown");
        // Code 249 is the zero point. Both ends fit about 1.0427 degrees a code around it: 249
        // codes down give -259.6 and 262 codes up give 273.2.
        QTest::newRow("249") << 249.0 << "0.0 deg.C";
        QTest::newRow("0") << 0.0 << "-259.6 deg.C";
        QTest::newRow("511") << 511.0 << "273.2 deg.C";
        QTest::newRow("no number") << qQNaN() << "-";
        QTest::newRow("not whole") << 300.5 << "-";
    }
    void temperatures()
    {
        QFETCH(double, code);
        QFETCH(QString, shown);
        QCOMPARE(degreeText(degrees(code)), shown);
    }

    void currents_data()
    {
        QTest::addColumn<double>("code");
        // The column is unsigned, so rows must pass 0u and 1u; QTest rejects a value whose type
        // differs from its column's.
        QTest::addColumn<uint>("range");
        QTest::addColumn<QString>("shown");
        QTest::newRow("255, 640 mA range") << 255.0 << 0u << "640.0 mA";
        QTest::newRow("255, 1600 mA range") << 255.0 << 1u << "1600.0 mA";
        // 128 x 6.2745 = 803.14, a little over half of 1600 because the scale ends at code 255 and
        // not 256.
        QTest::newRow("128, 1600 mA range") << 128.0 << 1u << "803.1 mA";
        QTest::newRow("40, 640 mA range") << 40.0 << 0u << "100.4 mA";
        QTest::newRow("no number") << qQNaN() << 1u << "-";
    }
    void currents()
    {
        QFETCH(double, code);
        QFETCH(uint, range);
        QFETCH(QString, shown);
        QCOMPARE(milliampereText(milliamperes(code, range)), shown);
    }

    // --- choice boxes -------------------------------------------------------

    void entries_data()
    {
        // The kind travels as an int and is cast back in the test, so the enum itself need not be
        // known to Qt's meta-type system.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("some"); // first, second, last
        using BuckChoices::Kind;
        QTest::newRow("frequency") << int(Kind::Freq) << 64
                                   << QStringList({ "0. Regulation OFF", "1. 180 kHz", "63. 2648 kHz" });
        QTest::newRow("response") << int(Kind::FreqRsp) << 4 << QStringList({ "0. 0.0 ms", "1. 0.1 ms", "3. 12.8 ms" });
        QTest::newRow("recovery")
            << int(Kind::Rcvr) << 4
            << QStringList({ "0. Auto-recovery OFF", "1. 8 ms between attempts, max 3 attempts",
                             "3. 65 ms between attempts, infinite attempts" });
        QTest::newRow("shift") << int(Kind::DimShift) << 4
                               << QStringList({ QStringLiteral("0. 0\u00B0"), QStringLiteral("1. 120\u00B0"),
                                                QStringLiteral("3. 240\u00B0") });
        QTest::newRow("rate") << int(Kind::FreqRate) << 4 << QStringList({ "0. 1 step(s)", "1. 2 step(s)", "3. 8 step(s)" });
        QTest::newRow("mask") << int(Kind::ShortLedMask) << 4
                              << QStringList({ "0. First 5 periods", "1. First period", "3. Detection disabled" });
        // Three entries only, so code 3 has no text in this list.
        QTest::newRow("mode") << int(Kind::LedctrlMode) << 3
                              << QStringList({ "0. Standard LEDCTRL", "1. Inverted LEDCTRL", "2. LEDCTRL is ignored" });
        QTest::newRow("fade in") << int(Kind::FadeIn) << 8 << QStringList({ "0. Fade in OFF", "1. 256 us", "7. 16384 us" });
        QTest::newRow("fade out") << int(Kind::FadeOut) << 8
                                  << QStringList({ "0. Fade out OFF", "1. 256 us", "7. 16384 us" });
        QTest::newRow("dimming frequency") << int(Kind::DimFreq) << 4 << QStringList({ "0. 244 Hz", "1. 488 Hz", "3. 1953 Hz" });
        QTest::newRow("status") << int(Kind::RegStatus) << 4
                                << QStringList({ "0. Disabled", "1. IRIP failure", "3. IRIP is settling" });
        QTest::newRow("watchdog")
            << int(Kind::WdgEna) << 4
            << QStringList({ "0. WDT disabled", "1. WDT enabled after 1st frame",
                             "3. WDT enabled after NORMAL with 258.048 ms timeout" });
        QTest::newRow("watchdog period")
            << int(Kind::WdgCfg) << 4
            << QStringList({ "0. 24.576 - 32.768 ms", "1. 57.344 - 65.536 ms", "3. 253.952 - 262.144 ms" });
        // With two entries the second is also the last, which is why the same text is given twice.
        QTest::newRow("range") << int(Kind::Irng) << 2
                               << QStringList({ "0. 0 mA - 640 mA", "1. 0 mA - 1600 mA", "1. 0 mA - 1600 mA" });
    }
    void entries()
    {
        QFETCH(int, kind);
        QFETCH(int, count);
        QFETCH(QStringList, some);
        const QStringList list = BuckChoices::entries(BuckChoices::Kind(kind));
        QCOMPARE(list.size(), count);
        // Only the first, second and last texts are compared in full; for the entries between them
        // the loop below checks just the leading number.
        QCOMPARE(list.first(), some.at(0));
        QCOMPARE(list.at(1), some.at(1));
        QCOMPARE(list.last(), some.at(2));
        // Each entry starts with its position: the position is the code.
        for (int i = 0; i < list.size(); ++i)
            QVERIFY(list.at(i).startsWith(QString::number(i) + QLatin1String(". ")));
    }

    // Each watchdog period is 8.192 ms wide, (2^k - 1) to 2^k times 8.192 ms.
    void watchdogPeriods()
    {
        // k runs from 2 to 5 for list positions 0 to 3. For k = 2 the bounds are 3 x 8.192 =
        // 24.576 and 4 x 8.192 = 32.768 ms.
        for (int k = 2; k <= 5; ++k) {
            const QString text = BuckChoices::wdgCfgList.at(size_t(k - 2));
            // chopped(3) removes the trailing " ms" so that both halves parse as numbers. This
            // needs the raw list, whose texts lack the "0. " prefix that entries() returns.
            const QStringList bounds = text.chopped(3).split(QStringLiteral(" - "));
            QCOMPARE(bounds.at(0).toDouble(), ((1 << k) - 1) * 8.192);
            QCOMPARE(bounds.at(1).toDouble(), (1 << k) * 8.192);
        }
    }

    void frequencyOfCode_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("kilohertz");
        QTest::newRow("off") << 0 << 0;
        QTest::newRow("1") << 1 << 180;
        QTest::newRow("20") << 20 << 410;
        QTest::newRow("63") << 63 << 2648;
        // One past the last code gives 0, the same result as code 0, so a caller cannot tell "off"
        // from "out of range" by the return value.
        QTest::newRow("64") << 64 << 0;
    }
    void frequencyOfCode()
    {
        QFETCH(int, code);
        QFETCH(int, kilohertz);
        QCOMPARE(BuckChoices::frequencyOfCode(code), kilohertz);
    }

    // 42 boxes, each named once; filling appends to the boxes a form has,
    // with no change signal, and skips those it lacks.
    void fillingTheBoxes()
    {
        QSet<QString> names;
        for (const auto &box : BuckChoices::boxes(3))
            names.insert(box.objectName);
        // The set and the list must both count 42; a name used twice would shrink only the set.
        QCOMPARE(names.size(), 42);
        QCOMPARE(BuckChoices::boxes(3).size(), 42);

        QWidget form;
        auto *range = new QComboBox(&form);
        range->setObjectName(QStringLiteral("cmBCK2RANGE"));
        // This box sits inside a nested widget, not directly on the form, so fill has to search
        // the whole widget tree.
        auto *frequency = new QComboBox(new QWidget(&form));
        frequency->setObjectName(QStringLiteral("cmBUCK3_FREQ"));
        // The spy is attached while the box is still empty, since adding the first item to an
        // empty QComboBox normally moves the index from -1 to 0 and emits this signal.
        QSignalSpy changes(range, &QComboBox::currentIndexChanged);
        // The returned names are the boxes that were found and filled. Their order is not the
        // order of creation: cmBUCK3_FREQ comes first although cmBCK2RANGE was made earlier.
        QCOMPARE(BuckChoices::fill(&form, 3), QStringList({ "cmBUCK3_FREQ", "cmBCK2RANGE" }));
        QCOMPARE(range->count(), 2);
        QCOMPARE(range->itemText(1), QStringLiteral("1. 0 mA - 1600 mA"));
        // Items carry no user data, so the selected code can only be taken from the item's index.
        QVERIFY(!range->itemData(1).isValid());
        QCOMPARE(frequency->count(), 64);
        QCOMPARE(changes.count(), 0);
    }
};

// The last test creates widgets, which need a full application object, so the guiless variant of
// this macro would not do.
QTEST_MAIN(TestBuckConversions)
#include "tst_l574conversions.moc"
