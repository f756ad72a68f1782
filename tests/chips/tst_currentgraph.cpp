/*
 * Checks the way from L552 channel values to a drawn current curve. L552Graph::wave turns the
 * inputs into a CurrentWave: nine points of time and current, a shape list of the indices to draw,
 * a time span and an optional current range. CurrentGraph, once set up, puts such a wave on a
 * QCustomPlot and fits both axes to it. The table-driven tests pin the numbers of waves, ranges
 * and the schematic choice without a plot, while the later ones build real plots and read back
 * their graph, axes and layout. The last ones load the images from the resources.
 */
#include "chips/common/CurrentGraph.h"
#include "chips/common/CurrentWave.h"
#include "chips/l552/L552Graph.h"
#include "chips/common/BuckTiming.h"

#include <QImage>
#include <QTest>
#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

// QFETCH can only read a column whose type the meta-type system knows, so the types the tables
// carry are declared here, outside any namespace.
Q_DECLARE_METATYPE(L552Graph::Inputs)
using AxisRange = std::optional<std::pair<double, double>>;
// The alias is needed because the macro would take the comma inside std::pair<double, double> as
// the start of a second argument.
Q_DECLARE_METATYPE(AxisRange)

using Points = QList<QPointF>;

namespace {

// Follows the index list in shape, so the result holds just the points a plot should show, in
// drawing order.
Points shapeOf(const CurrentWave &w)
{
    Points p;
    for (const int i : w.shape)
        p << QPointF(w.time[i], w.current[i]);
    return p;
}

// Takes all points by position, spares included, so a table can also pin where the unused (0, 0)
// entries sit.
Points pointsOf(const CurrentWave &w)
{
    Points p;
    for (int i = 0; i < w.time.size(); ++i)
        p << QPointF(w.time[i], w.current[i]);
    return p;
}

// Times may differ by 1e-4 us because the tables round them to five decimals, as 0.08788 for
// 0.0878788; currents must agree to 1e-9 mA.
bool samePoints(const Points &a, const Points &b)
{
    // The sizes are compared first, since the loop indexes b with the positions of a.
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (std::abs(a[i].x() - b[i].x()) > 1e-4 || std::abs(a[i].y() - b[i].y()) > 1e-9)
            return false;
    return true;
}

QString describe(const Points &p)
{
    QStringList s;
    for (const QPointF &q : p)
        s << QStringLiteral("(%1, %2)").arg(q.x()).arg(q.y());
    return s.join(QLatin1Char(' '));
}

// The start values' channel: ton 0.0878788 us, toff 4.1666667 us.
L552Graph::Inputs startInputs(int mode)
{
    // The on-time is 100 uH x 29 mA / (45 - 12) V = 2.9 / 33 = 0.08788 us, the off-time 50 / 12 =
    // 4.16667 us. One period is therefore 4.25455 us, the number that returns throughout the
    // tables.
    const BuckTiming::Result t = BuckTiming::compute({45, 12, 100, 50, mode, 29, 29});
    L552Graph::Inputs in;
    in.onTime = t.onTime;
    in.offTime = t.offTime;
    in.ipeak = 29;
    in.iripple = 29;
    in.iaverage = 14;
    in.mode = mode;
    in.inductance = 100;
    in.vled = 12;
    return in;
}

} // namespace

// A slot ending in _data fills the table for the slot of the same name, which Qt Test then runs
// once per row; the slots without one run a single time.
class tst_CurrentGraph : public QObject
{
    Q_OBJECT

private slots:
    void wave_data()
    {
        // The span is two periods and a tenth more: 2 x 4.25455 x 1.1 = 9.36 us here, and 2 x (1 +
        // 3) x 1.1 = 8.8 us for the rows with an on-time of 1 and an off-time of 3.
        QTest::addColumn<L552Graph::Inputs>("in");
        QTest::addColumn<Points>("points");
        QTest::addColumn<double>("timeSpan");

        // Peak not above ripple: the current falls to zero after
        // 100 uH x 29 mA / 12 V = 0.24167 us.
        QTest::newRow("start values, sync: discontinuous")
            << startInputs(2)
            << Points{{0, 0}, {0.08788, 29}, {0.32955, 0}, {4.25455, 0}, {4.34242, 29},
                      {4.58409, 0}, {8.50909, 0}, {0, 0}, {0, 0}}
            << 9.36;

        // A continuous wave uses the even positions 0 to 8 and leaves the odd ones at (0, 0); a
        // discontinuous one fills positions 0 to 6 and leaves the last two. The valley here is the
        // average less half the ripple, 70 - 30 = 40.
        L552Graph::Inputs rev;
        rev.onTime = 1;
        rev.offTime = 3;
        rev.ipeak = 100;
        rev.iripple = 60;
        rev.iaverage = 70;
        rev.mode = 3;
        QTest::newRow("sync rev: continuous, valley 40")
            << rev << Points{{0, 40}, {0, 0}, {1, 100}, {0, 0}, {4, 40}, {0, 0}, {5, 100}, {0, 0}, {8, 40}}
            << 8.8;
        // Half of 29 is taken as 14, so the valley is 14 - 14 = 0 and not -0.5. It also shows that
        // the valley comes from the average: the peak less the ripple would be 71.
        rev.iripple = 29;
        rev.iaverage = 14;
        QTest::newRow("odd ripple halves as a whole number")
            << rev << Points{{0, 0}, {0, 0}, {1, 100}, {0, 0}, {4, 0}, {0, 0}, {5, 100}, {0, 0}, {8, 0}}
            << 8.8;
        // With the same halved ripple the valley is -30 - 14 = -44, and it is kept below zero
        // rather than cut off there.
        rev.iaverage = -30;
        QTest::newRow("sync rev below zero")
            << rev << Points{{0, -44}, {0, 0}, {1, 100}, {0, 0}, {4, -44}, {0, 0}, {5, 100}, {0, 0}, {8, -44}}
            << 8.8;
        rev.mode = 1;
        rev.ipeak = 300;
        rev.iripple = 200;
        rev.iaverage = 200;
        QTest::newRow("async, peak above ripple: continuous")
            << rev << Points{{0, 100}, {0, 0}, {1, 300}, {0, 0}, {4, 100}, {0, 0}, {5, 300}, {0, 0}, {8, 100}}
            << 8.8;
        // Variables are taken as whole mA before the peak is compared.
        rev.mode = 2;
        // 200.4 becomes 200, which is not above the ripple of 200, so the wave is discontinuous.
        // It falls in 100 x 200 / 10 / 1000 = 2 us, from 1 to 3, and rests at zero until the
        // period ends at 4.
        rev.ipeak = 200.4;
        rev.inductance = 100;
        rev.vled = 10;
        QTest::newRow("peak equal to ripple when rounded: discontinuous")
            << rev << Points{{0, 0}, {1, 200}, {3, 0}, {4, 0}, {5, 200}, {7, 0}, {8, 0}, {0, 0}, {0, 0}}
            << 8.8;

        // A 4.7 uH coil keeps its decimals: fall time 4.7 x 200 / 10 / 1000.
        L552Graph::Inputs small = rev;
        // The fall takes 0.094 us and ends at 1.094. A coil cut to 4 uH would end it at 1.08, well
        // outside the time tolerance.
        small.inductance = 4.7;
        small.vled = 10;
        QTest::newRow("coil with decimals")
            << small << Points{{0, 0}, {1, 200}, {1.094, 0}, {4, 0}, {5, 200}, {5.094, 0}, {8, 0}, {0, 0}, {0, 0}}
            << 8.8;

        // The flat line ends after one period, yet the time span stays that of two, so the axis
        // does not change with the mode.
        QTest::newRow("disabled: flat over one period")
            << startInputs(0)
            << Points{{0, 0}, {4.25455, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}
            << 9.36;
        // All nine points stay at (0, 0), but the span still follows from the on-time and
        // off-time.
        L552Graph::Inputs other = startInputs(2);
        other.mode = 7;
        QTest::newRow("unknown mode: nothing drawn") << other << Points(9, QPointF(0, 0)) << 9.36;
    }
    void wave()
    {
        QFETCH(L552Graph::Inputs, in);
        QFETCH(Points, points);
        QFETCH(double, timeSpan);
        const CurrentWave w = L552Graph::wave(in);
        QCOMPARE(w.time.size(), CurrentWave::pointCount);
        // The comparison uses all nine points and not just the shape, so a value left in a spare
        // position fails the row.
        QVERIFY2(samePoints(pointsOf(w), points), qPrintable(describe(pointsOf(w))));
        QVERIFY(std::abs(w.timeSpan() - timeSpan) < 1e-3);
    }

    void currentRange_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<unsigned>("range");
        QTest::addColumn<bool>("given");
        QTest::addColumn<double>("lower");
        QTest::addColumn<double>("upper");

        // The upper end depends on the range index alone. The lower end is zero except in mode 3,
        // where it is -1000, -600 or -500 depending on the index.
        QTest::newRow("mode 0, range 0") << 0 << 0u << true << 0.0 << 260.0;
        QTest::newRow("mode 1, range 1") << 1 << 1u << true << 0.0 << 520.0;
        QTest::newRow("mode 2, range 2") << 2 << 2u << true << 0.0 << 1050.0;
        QTest::newRow("mode 2, range 3") << 2 << 3u << true << 0.0 << 2080.0;
        QTest::newRow("mode 1, range 4") << 1 << 4u << true << 0.0 << 3900.0;
        QTest::newRow("mode 3, range 0") << 3 << 0u << true << -1000.0 << 260.0;
        QTest::newRow("mode 3, range 2") << 3 << 2u << true << -1000.0 << 1050.0;
        QTest::newRow("mode 3, range 3") << 3 << 3u << true << -600.0 << 2080.0;
        QTest::newRow("mode 3, range 4") << 3 << 4u << true << -500.0 << 3900.0;
        QTest::newRow("range 5 keeps the axis") << 2 << 5u << false << 0.0 << 0.0;
        // 257 is 0x101, whose low byte is 1, so the row expects the 520 mA of range 1.
        QTest::newRow("only the low 8 bits of the range") << 2 << 257u << true << 0.0 << 520.0;
        QTest::newRow("mode 4 keeps the axis") << 4 << 0u << false << 0.0 << 0.0;
        QTest::newRow("mode -1 keeps the axis") << -1 << 0u << false << 0.0 << 0.0;
    }
    void currentRange()
    {
        QFETCH(int, mode);
        QFETCH(unsigned, range);
        QFETCH(bool, given);
        QFETCH(double, lower);
        QFETCH(double, upper);
        const auto r = L552Graph::currentRange(mode, range);
        QCOMPARE(r.has_value(), given);
        // The bounds are read only when a range came back; in the rows that give none, the two
        // zeros are not compared.
        if (r) {
            QCOMPARE(r->first, lower);
            QCOMPARE(r->second, upper);
        }
    }

    // The current axis follows what the wave draws: zero (or a tenth below a
    // valley under zero) up to the peak and a tenth more; a wave without any
    // current keeps the full range of its mode and range index.
    void currentAxis_data()
    {
        QTest::addColumn<L552Graph::Inputs>("in");
        QTest::addColumn<bool>("given");
        QTest::addColumn<double>("lower");
        QTest::addColumn<double>("upper");

        // The wave runs from 0 to 29 mA, and a tenth of that is added on top: 29 + 2.9 = 31.9.
        QTest::newRow("29 mA, falls to zero") << startInputs(2) << true << 0.0 << 31.9;
        L552Graph::Inputs in = startInputs(3);
        in.ipeak = 100;
        in.iripple = 60;
        in.iaverage = 70;
        QTest::newRow("valley 40, peak 100") << in << true << 0.0 << 110.0;
        // The valley is -30 - 30 = -60, so the wave covers 160 mA down from its peak of 100. A
        // tenth of this, 16 mA, is added at both ends: -76 to 116.
        in.iaverage = -30;
        QTest::newRow("valley -60 below zero") << in << true << -76.0 << 116.0;
        in.range = 4;
        in.ipeak = 3500;
        in.iripple = 400;
        in.iaverage = 3300;
        // The valley at 3300 - 200 = 3100 mA does not lift the lower end, which stays at zero; the
        // upper end is 3500 + 350.
        QTest::newRow("3.5 A at the top range") << in << true << 0.0 << 3850.0;
        QTest::newRow("disabled: full range") << startInputs(0) << true << 0.0 << 260.0;
        in = startInputs(3);
        in.ipeak = in.iripple = in.iaverage = 0;
        QTest::newRow("no current, sync rev: full range") << in << true << -1000.0 << 260.0;
        in = startInputs(2);
        // The wave does carry 29 mA here, but without a full range for index 5 no fitted one is
        // given either.
        in.range = 5;
        QTest::newRow("range 5 keeps the axis") << in << false << 0.0 << 0.0;
        in = startInputs(2);
        in.mode = 4;
        QTest::newRow("mode 4 keeps the axis") << in << false << 0.0 << 0.0;
    }
    void currentAxis()
    {
        QFETCH(L552Graph::Inputs, in);
        QFETCH(bool, given);
        QFETCH(double, lower);
        QFETCH(double, upper);
        const std::optional<std::pair<double, double>> r = L552Graph::wave(in).currentRange;
        QCOMPARE(r.has_value(), given);
        if (r) {
            QVERIFY2(std::abs(r->first - lower) < 1e-9 && std::abs(r->second - upper) < 1e-9,
                     qPrintable(QStringLiteral("%1 to %2").arg(r->first).arg(r->second)));
        }
    }

    // The shared axis of every family's current plot: zero (or a tenth below
    // a valley under zero) to a tenth above the peak; a wave without current
    // or with a point that is no number takes the full range it is given,
    // and none given keeps the axis.
    void fittedRange_data()
    {
        using Range = AxisRange;
        QTest::addColumn<QVector<double>>("current");
        QTest::addColumn<Range>("full");
        QTest::addColumn<Range>("fitted");
        // Differs from the fitted result in the rows that have current, so a fallback to the full
        // range cannot pass for a fit.
        const Range full = std::make_pair(0.0, 600.0);
        QTest::newRow("29 mA to zero") << QVector<double>{ 0, 29, 0 } << full << Range(std::make_pair(0.0, 31.9));
        QTest::newRow("valley -60") << QVector<double>{ -60, 100, -60 } << full << Range(std::make_pair(-76.0, 116.0));
        // The margin is a tenth of the 50 mA covered, and it is added below only: with no current
        // above zero the upper end stays exactly at zero.
        QTest::newRow("below zero only") << QVector<double>{ -50, 0 } << full << Range(std::make_pair(-55.0, 0.0));
        QTest::newRow("no current") << QVector<double>{ 0, 0, 0 } << full << full;
        QTest::newRow("not a number") << QVector<double>{ 0, std::nan(""), 0 } << full << full;
        // The current alone would fit 0 to 31.9, but an absent full range means the axis must be
        // kept, so the result is empty.
        QTest::newRow("no full range") << QVector<double>{ 0, 29, 0 } << Range() << Range();
    }
    void fittedRange()
    {
        using Range = AxisRange;
        QFETCH(QVector<double>, current);
        QFETCH(Range, full);
        QFETCH(Range, fitted);
        CurrentWave w;
        w.current = current;
        // The times are all zero and match the currents in number, so the expected ranges rest on
        // the currents alone.
        w.time = QVector<double>(current.size(), 0.0);
        const Range r = CurrentGraph::fittedRange(w, full);
        QCOMPARE(r.has_value(), fitted.has_value());
        // fitted can be read here because both were just found to be present or absent together.
        if (r) {
            QVERIFY2(std::abs(r->first - fitted->first) < 1e-9 && std::abs(r->second - fitted->second) < 1e-9,
                     qPrintable(QStringLiteral("%1 to %2").arg(r->first).arg(r->second)));
        }
    }

    void schematic_data()
    {
        QTest::addColumn<int>("mode1");
        QTest::addColumn<int>("mode2");
        QTest::addColumn<QString>("image");

        // Mode 1 selects the diode drawing for its channel: buckD for both, buckD1 for the first
        // only, buckD2 for the second only. Other modes share the plain buck.png.
        QTest::newRow("both async") << 1 << 1 << "buckD.png";
        QTest::newRow("async, sync rev") << 1 << 3 << "buckD1.png";
        QTest::newRow("sync, async") << 2 << 1 << "buckD2.png";
        QTest::newRow("sync, sync rev") << 2 << 3 << "buck.png";
        QTest::newRow("both sync") << 2 << 2 << "buck.png";
        QTest::newRow("both disabled") << 0 << 0 << "buck.png";
        QTest::newRow("low 8 bits compared") << 257 << 1 << "buckD.png";
    }
    void schematic()
    {
        QFETCH(int, mode1);
        QFETCH(int, mode2);
        QFETCH(QString, image);
        QCOMPARE(L552Graph::schematicStyle(mode1, mode2),
                 QStringLiteral("image: url(:/board/images/%1)").arg(image));
    }

    void setupGivesOneRedGraph()
    {
        QCustomPlot plot;
        // Counted before setup(), so a title row or other layout element added by it would show as
        // a difference.
        const int elements = plot.plotLayout()->elementCount();
        CurrentGraph graph(&plot);
        graph.setup();
        QCOMPARE(plot.graphCount(), 1);
        QCOMPARE(graph.graph(), plot.graph(0));
        QCOMPARE(plot.graph(0)->keyAxis(), plot.xAxis);
        QCOMPARE(plot.graph(0)->valueAxis(), plot.yAxis);
        QCOMPARE(plot.graph(0)->pen().color(), QColor(Qt::red));
        QCOMPARE(plot.graph(0)->pen().style(), Qt::SolidLine);
        QCOMPARE(plot.graph(0)->name(), QStringLiteral("Output current"));
        QCOMPARE(plot.xAxis->label(), QStringLiteral("Time [us]"));
        QCOMPARE(plot.yAxis->label(), QStringLiteral("Current [mA]"));
        // No title or legend of its own.
        QCOMPARE(plot.plotLayout()->elementCount(), elements);
        QVERIFY(!plot.legend->visible());
        // Set up again (a second applet set-up): still one graph.
        graph.setup();
        QCOMPARE(plot.graphCount(), 1);
    }

    // The same helper serves both channels of every mode.
    void showPerMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<double>("lower");
        QTest::addColumn<double>("upper");
        QTest::newRow("disabled") << 0 << 0.0 << 260.0;
        QTest::newRow("async") << 1 << 0.0 << 31.9;
        QTest::newRow("sync") << 2 << 0.0 << 31.9;
        // At the start values the valley is 14 - 14 = 0, so this continuous wave gets the same
        // axis as the discontinuous ones.
        QTest::newRow("sync rev") << 3 << 0.0 << 31.9;
    }
    void showPerMode()
    {
        QFETCH(int, mode);
        QFETCH(double, lower);
        QFETCH(double, upper);

        // Only channel1 is given a wave; channel2 is set up in the same way to show that the two
        // share no state.
        QCustomPlot plot1, plot2;
        CurrentGraph channel1(&plot1), channel2(&plot2);
        channel1.setup();
        channel2.setup();
        const CurrentWave w = L552Graph::wave(startInputs(mode));
        channel1.show(w);

        // The shape's points in time order, the spare (0, 0) points left out.
        Points shown;
        for (auto it = plot1.graph(0)->data()->constBegin(); it != plot1.graph(0)->data()->constEnd(); ++it)
            shown << QPointF(it->key, it->value);
        QVERIFY2(samePoints(shown, shapeOf(w)), qPrintable(describe(shown)));
        // Five points make a continuous wave over two periods, two a flat line, and seven a pair
        // of triangles with a rest at zero after each.
        QCOMPARE(shown.size(), mode == 3 ? 5 : mode == 0 ? 2 : 7);
        QVERIFY(std::abs(plot1.xAxis->range().lower) < 1e-12);
        QVERIFY(std::abs(plot1.xAxis->range().upper - 9.36) < 1e-3);
        QCOMPARE(plot1.yAxis->range().lower, lower);
        QVERIFY(std::abs(plot1.yAxis->range().upper - upper) < 1e-9);
        // The other channel's plot is untouched.
        QCOMPARE(plot2.graph(0)->dataCount(), 0);

        // A redraw replaces the points.
        channel1.show(L552Graph::wave(startInputs(0)));
        QCOMPARE(plot1.graph(0)->dataCount(), 2);
        bool found = false;
        QCOMPARE(plot1.graph(0)->data()->valueRange(found).upper, 0.0);
        QVERIFY(found);
    }

    // A current that never reaches zero is drawn from its valley: no spare
    // point pulls the first ramp down to zero.
    void continuousCurveStartsAtValley()
    {
        QCustomPlot plot;
        CurrentGraph graph(&plot);
        graph.setup();
        L552Graph::Inputs in = startInputs(3);
        in.ipeak = 100;
        in.iripple = 60;
        in.iaverage = 70;
        graph.show(L552Graph::wave(in));
        QCPGraphDataContainer &data = *plot.graph(0)->data();
        QCOMPARE(data.size(), 5);
        QCOMPARE(data.constBegin()->key, 0.0);
        QCOMPARE(data.constBegin()->value, 40.0);
        bool found = false;
        // A spare (0, 0) point in the data would pull this lower bound from 40 down to 0.
        QCOMPARE(data.valueRange(found).lower, 40.0);
        graph.clear();
        // clear() removes the points but not the graph, so graph(0) can still be asked for its
        // count.
        QCOMPARE(plot.graph(0)->dataCount(), 0);
    }

    // A cleared plot draws nothing: both axes go back to those it had at
    // set-up, keeping no range of the wave drawn before; the next wave
    // takes its own again.
    void clearedPlotKeepsNoAxisOfItsWave()
    {
        QCustomPlot plot;
        CurrentGraph graph(&plot);
        graph.setup();
        // Taken after setup() and before the first wave: these are the ranges clear() has to bring
        // back.
        const QCPRange x = plot.xAxis->range(), y = plot.yAxis->range();
        L552Graph::Inputs in = startInputs(3);
        in.ipeak = 100;
        in.iripple = 60;
        in.iaverage = 70;
        graph.show(L552Graph::wave(in));
        QCOMPARE(plot.yAxis->range(), QCPRange(0, 110));
        QVERIFY(plot.xAxis->range() != x);

        graph.clear();
        QCOMPARE(plot.graph(0)->dataCount(), 0);
        QCOMPARE(plot.xAxis->range(), x);
        QCOMPARE(plot.yAxis->range(), y);
        // A second set-up (the applet's) keeps the axes of a plot drawing
        // nothing.
        graph.show(L552Graph::wave(in));
        // This set-up runs while the axis stands at 0 to 110. Were that range remembered as the
        // one to go back to, the clear() below would restore the wave's axis instead of y.
        graph.setup();
        graph.clear();
        QCOMPARE(plot.yAxis->range(), y);

        graph.show(L552Graph::wave(in));
        QCOMPARE(plot.yAxis->range(), QCPRange(0, 110));
    }

    // Ranges the plot cannot show leave the axes as they were.
    void unusableRangesKeepAxes()
    {
        QCustomPlot plot;
        CurrentGraph graph(&plot);
        graph.setup();
        graph.show(L552Graph::wave(startInputs(3)));
        const QCPRange x = plot.xAxis->range(), y = plot.yAxis->range();

        L552Graph::Inputs in = startInputs(2);
        // Both times at zero give a span of zero, and range 9 gives no current range, so neither
        // axis has anything it could be set to.
        in.onTime = in.offTime = 0;
        in.range = 9;
        graph.show(L552Graph::wave(in));
        QCOMPARE(plot.xAxis->range(), x);
        QCOMPARE(plot.yAxis->range(), y);

        // An infinite on-time makes the span infinite, which must not reach the time axis either.
        in.onTime = qInf();
        graph.show(L552Graph::wave(in));
        QCOMPARE(plot.xAxis->range(), x);
    }

    // Later chip applets title their graphs in the plot layout and set the
    // margins on the axis rect.
    void titleAndMargins()
    {
        QCustomPlot plot;
        CurrentGraph graph(&plot);
        graph.setup();
        graph.setTitle(QStringLiteral("Channel 1"));
        graph.setTitle(QStringLiteral("Channel A"));
        auto *title = qobject_cast<QCPTextElement *>(plot.plotLayout()->element(0, 0));
        QVERIFY(title);
        QCOMPARE(title->text(), QStringLiteral("Channel A"));
        // The second title replaces the text of the first: there is one title row, with the axis
        // rect moved down to row 1.
        QCOMPARE(plot.plotLayout()->rowCount(), 2);
        QCOMPARE(plot.plotLayout()->element(1, 0), plot.axisRect());

        graph.setMargins(QMargins(40, 5, 10, 30));
        QCOMPARE(plot.axisRect()->margins(), QMargins(40, 5, 10, 30));
        // Fixed margins hold only while automatic ones are off, as QCustomPlot would otherwise
        // work out its own at the next layout.
        QCOMPARE(plot.axisRect()->autoMargins(), QCP::msNone);
    }

    void graphWithoutPlot()
    {
        // Without a plot, setup() and show() must do nothing and graph() must give null, so a
        // caller need not check first.
        CurrentGraph graph;
        graph.setup();
        graph.show(CurrentWave::flat(1));
        QVERIFY(!graph.graph());
    }

    void imagesInResources_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("size");
        for (const char *name : {"buck.png", "buckD.png", "buckD1.png", "buckD2.png"})
            QTest::newRow(name) << QStringLiteral(":/board/images/%1").arg(QLatin1String(name)) << QSize(841, 801);
        for (const char *name : {"img_signal_low.png", "img_signal_high.png", "img_signal_pwm.png"})
            QTest::newRow(name) << QStringLiteral(":/board/images/%1").arg(QLatin1String(name)) << QSize(31, 31);
        // The connector drawings fill the labels that show them.
        QTest::newRow("dir_small.png") << QStringLiteral(":/board/images/dir_small.png") << QSize(301, 71);
        QTest::newRow("dir_big.png") << QStringLiteral(":/board/images/dir_big.png") << QSize(231, 191);
    }
    void imagesInResources()
    {
        QFETCH(QString, path);
        QFETCH(QSize, size);
        const QImage image(path);
        // A path that is not in the resources loads as a null image, so this names the missing
        // file before the size is compared.
        QVERIFY2(!image.isNull(), qPrintable(path));
        QCOMPARE(image.size(), size);
    }

    // Each schematic shows its own diodes, so no two drawings are alike.
    void schematicsDiffer()
    {
        QList<QImage> images;
        // QImage also compares formats, so all are brought to ARGB32 and only their pixels can
        // make them differ.
        for (const char *name : {"buck.png", "buckD.png", "buckD1.png", "buckD2.png"})
            images << QImage(QStringLiteral(":/board/images/%1").arg(QLatin1String(name)))
                          .convertToFormat(QImage::Format_ARGB32);
        for (int i = 0; i < images.size(); ++i)
            for (int j = i + 1; j < images.size(); ++j)
                QVERIFY2(images[i] != images[j], qPrintable(QStringLiteral("%1 %2").arg(i).arg(j)));
        const QImage low(QStringLiteral(":/board/images/img_signal_low.png"));
        const QImage high(QStringLiteral(":/board/images/img_signal_high.png"));
        QVERIFY(low != high);
    }
};


// QCustomPlot is a widget and needs the application object that QTEST_MAIN creates.
QTEST_MAIN(tst_CurrentGraph)
#include "tst_currentgraph.moc"
