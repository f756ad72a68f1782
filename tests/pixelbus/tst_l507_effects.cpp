// The matrix-controller applet's effect slider and timer, its light patterns
// and scenario files, on the applet as the start-up step makes it with the
// pixel-bus tools, over small layouts in a scratch folder.
#include "app/ToolApplets.h"
#include "applet/AppletRegistry.h"
#include "model/Register.h"
#include "pixelbus/L507.h"
#include "pixelbus/L507Tables.h"
#include "pixelbus/ScenarioFile.h"
#include "tests/pixelbus/L507Bench.h"
#include "tests/pixelbus/PixelToolBench.h"
#include "tests/pixelbus/ScriptedPrompts.h"
#include "tests/support/RegisteredApplet.h"
#include "tests/support/SimPixelChain.h"
#include "tests/support/Watchdog.h"
#include "tests/tools/SpiBench.h"
#include "ui_L507.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

// A layout of one device with these map rows (blank-separated switch
// numbers, 0 for an empty cell), all rows as wide as the first.
QByteArray layout(const QStringList &rows)
{
    const int cols = int(rows.first().split(QLatin1Char(' ')).size());
    return QStringLiteral("NumberOfDevices 1\nPixelsPerDevice 12\nNumberOfRows %1\nNumberOfCols %2\n%3\n")
        .arg(rows.size())
        .arg(cols)
        .arg(rows.join(QLatin1Char('\n')))
        .toLatin1();
}

// 1 to n in one row.
QByteArray oneRow(int n)
{
    QStringList cells;
    for (int s = 1; s <= n; ++s)
        cells.append(QString::number(s));
    return layout({ cells.join(QLatin1Char(' ')) });
}

// Two rows of 5 and 7 switches, the first row's numbers falling, so that map
// order, switch order and each row on its own all differ.
const QStringList TwoRows = { QStringLiteral("5 4 3 2 1 0 0"), QStringLiteral("6 7 8 9 10 11 12") };

using Duties = QVector<int>;
using DutySteps = QList<Duties>;

} // namespace

class TstL507Effects : public QObject
{
    Q_OBJECT

    L507Bench bench { { 3 } };
    ScriptedPrompts &prompts = bench.prompts;
    QTemporaryDir &files = bench.files;

    L507 &applet() { return *registeredApplet<L507>(); }
    Ui::L507 &ui() { return *registeredApplet<L507>()->ui; }
    QSlider *slider() { return ui().slHorizontal; }

    QString fixture(const QString &name, const QByteArray &text) { return bench.fixture(name, text); }

    // Loads a layout through the "Load configuration" button.
    bool load(const QByteArray &text) { return bench.loadThroughButton(text) && !applet().dutyCycles.isEmpty(); }

    // The mode box as a user's click leaves it: "SW", "Row", "Rows" or
    // "none"; cbExtended as given.
    void chooseMode(const QString &mode, bool extended = false)
    {
        ui().cbBySW->setChecked(false);
        ui().cbByRow->setChecked(false);
        ui().cbByRowIndependent->setChecked(false);
        if (mode == QLatin1String("SW"))
            ui().cbBySW->click();
        else if (mode == QLatin1String("Row"))
            ui().cbByRow->click();
        else if (mode == QLatin1String("Rows"))
            ui().cbByRowIndependent->click();
        ui().cbExtended->setChecked(extended);
    }

    int dcreg(int n) { return int(L507Tables::dutyCycles().value(QStringLiteral("[SW%1]").arg(n))); }

    // DCREG of switches 1 to n; the applet's own copy must agree.
    Duties duties()
    {
        Duties values;
        for (int n = 1; n <= applet().dutyCycles.size(); ++n)
            values.append(dcreg(n));
        if (values != applet().dutyCycles) {
            qWarning() << "dutyCycles" << applet().dutyCycles << "DCREG" << values;
            return {};
        }
        return values;
    }

    void setDuties(const Duties &values)
    {
        for (int n = 1; n <= values.size(); ++n)
            QVERIFY(applet().setDutyCycle(quint8(n), quint16(values.at(n - 1))));
    }

    // One user's step of the effect slider: a release where it stands, then
    // a single step (the slider first put where there is room, silently).
    void move(bool up)
    {
        {
            const QSignalBlocker quiet(slider());
            slider()->setValue(up ? slider()->minimum() : slider()->maximum());
        }
        slider()->setSliderDown(true);
        slider()->setSliderDown(false);
        slider()->triggerAction(up ? QAbstractSlider::SliderSingleStepAdd : QAbstractSlider::SliderSingleStepSub);
    }

    // The switch that is lit, for following a single lit switch round.
    int lit()
    {
        const Duties values = duties();
        return int(values.indexOf(1023)) + 1;
    }

private slots:
    void initTestCase() { QVERIFY(bench.start()); }

    void cleanupTestCase() { appletRegistry.deleteAll(); }

    void init()
    {
        prompts.asked.clear();
        prompts.fileAnswers.clear();
        applet().effectTimer->stop();
        ui().cbStart->setChecked(false);
        ui().cbLeft->setChecked(false);
        ui().cbRight->setChecked(false);
        ui().leEffectTime->setText(QStringLiteral("250"));
        ui().cbStepping->setCurrentIndex(0);
        ui().cbExtended->setChecked(false);
        applet().patternPhases = 0;
        chooseMode(QStringLiteral("Row"));
    }

    // Each variant of the effect: start duties (switch 1 up), the steps
    // ('+' up, '-' down) and the duties after each step.
    void effectSteps_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("extended");
        QTest::addColumn<QString>("stepping");
        QTest::addColumn<Duties>("start");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<DutySteps>("expected");

        const Duties hundreds = { 100, 200, 300, 400, 500, 600 };
        QTest::newRow("map order up") << oneRow(6) << "Row" << false << "1" << hundreds << "+"
                                      << DutySteps { { 600, 100, 200, 300, 400, 500 } };
        QTest::newRow("map order down") << oneRow(6) << "Row" << false << "1" << hundreds << "-"
                                        << DutySteps { { 200, 300, 400, 500, 600, 100 } };
        // Map order 3 2 1 | 4 5 6: switch 3 takes switch 6's value.
        const QByteArray backwards = layout({ QStringLiteral("3 2 1"), QStringLiteral("4 5 6") });
        QTest::newRow("map order, map not by number")
            << backwards << "Row" << false << "1" << hundreds << "+"
            << DutySteps { { 200, 300, 600, 100, 400, 500 } };
        QTest::newRow("switch order on the same map")
            << backwards << "SW" << false << "1" << hundreds << "+-"
            << DutySteps { { 600, 100, 200, 300, 400, 500 }, hundreds };
        QTest::newRow("each row on its own")
            << backwards << "Rows" << false << "1" << hundreds << "+-"
            << DutySteps { { 200, 300, 100, 600, 400, 500 }, hundreds };

        // The strip 0 0 0 0 | 10 20 30 40 | 0 0 0 0.
        QTest::newRow("whole shift up") << oneRow(4) << "Row" << true << "1" << Duties { 10, 20, 30, 40 } << "+"
                                        << DutySteps { { 0, 10, 20, 30 } };
        QTest::newRow("whole shift down, twice")
            << oneRow(4) << "Row" << true << "1" << Duties { 10, 20, 30, 40 } << "--"
            << DutySteps { { 20, 30, 40, 0 }, { 30, 40, 0, 0 } };
        // What left the window comes back from the strip's end.
        QTest::newRow("whole shift up and back")
            << oneRow(4) << "Row" << true << "1" << Duties { 10, 20, 30, 40 } << "+-"
            << DutySteps { { 0, 10, 20, 30 }, { 10, 20, 30, 40 } };
        // Base 0 | 400 | 0: a quarter per step, the fourth step commits.
        QTest::newRow("fractional shift s=4") << oneRow(1) << "SW" << true << "4" << Duties { 400 } << "+++++"
                                              << DutySteps { { 300 }, { 200 }, { 100 }, { 0 }, { 0 } };
        QTest::newRow("fractional shift s=1 is whole")
            << oneRow(2) << "SW" << true << "1" << Duties { 100, 200 } << "+-"
            << DutySteps { { 0, 100 }, { 100, 200 } };
        // A step back also reaches a multiple of s and commits: the base
        // moves down a whole place.
        QTest::newRow("fractional shift back") << oneRow(1) << "SW" << true << "2" << Duties { 400 } << "+-"
                                               << DutySteps { { 200 }, { 0 } };
        // Row strip 0 0 0 0 | 7 9 | 0 0 0 0 0; zeros come in.
        QTest::newRow("row strip up") << oneRow(2) << "Rows" << true << "1" << Duties { 7, 9 } << "++"
                                      << DutySteps { { 0, 7 }, { 0, 0 } };
        QTest::newRow("row strip down") << oneRow(2) << "Rows" << true << "1" << Duties { 7, 9 } << "-"
                                        << DutySteps { { 9, 0 } };
        // Rows of different lengths: each keeps its own window.
        QTest::newRow("row strips of two rows")
            << layout({ QStringLiteral("1 2"), QStringLiteral("3 0") }) << "Rows" << true << "1"
            << Duties { 7, 9, 5 } << "+" << DutySteps { { 0, 7, 0 } };
        QTest::newRow("no mode box") << oneRow(3) << "none" << false << "1" << Duties { 1, 2, 3 } << "+-"
                                     << DutySteps { { 1, 2, 3 }, { 1, 2, 3 } };
    }

    void effectSteps()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, mode);
        QFETCH(bool, extended);
        QFETCH(QString, stepping);
        QFETCH(Duties, start);
        QFETCH(QString, steps);
        QFETCH(DutySteps, expected);

        QVERIFY(load(text));
        chooseMode(mode, extended);
        setDuties(start);
        // The stepping factor, and the strip taken as the fractional base.
        ui().cbStepping->setCurrentText(stepping);
        applet().on_pbReset_clicked();
        QCOMPARE(duties(), start);

        for (int i = 0; i < steps.size(); ++i) {
            move(steps.at(i) == QLatin1Char('+'));
            QCOMPARE(duties(), expected.at(i));
        }
    }

    void fractionalBaseCommits()
    {
        QVERIFY(load(oneRow(1)));
        chooseMode(QStringLiteral("SW"), true);
        setDuties({ 400 });
        ui().cbStepping->setCurrentText(QStringLiteral("4"));
        QCOMPARE(applet().effectBase, (Duties { 0, 400, 0 }));
        for (int i = 0; i < 4; ++i)
            move(true);
        QCOMPARE(applet().effectBase, (Duties { 0, 0, 400 }));
        QCOMPARE(applet().effectOffset, 0);
        // The factor also sets the slider's range, and a new range starts
        // no step.
        QCOMPARE(slider()->maximum(), 4);
        ui().cbStepping->setCurrentText(QStringLiteral("2"));
        QCOMPARE(slider()->maximum(), 2);
        QCOMPARE(dcreg(1), 0);

        // A base taken before the switch went off: its share leaves the
        // window and the switch shows off, not a wrapped full value.
        setDuties({ 400 });
        applet().on_pbReset_clicked();
        setDuties({ 0 });
        move(true);
        QCOMPARE(dcreg(1), 0);
        QCOMPARE(applet().orderedDutyCycles.at(2), 600);
    }

    // Which slider events make a step and which way, followed by a single
    // lit switch in switch-number order.
    void dragAndKeyboard()
    {
        QVERIFY(load(oneRow(12)));
        chooseMode(QStringLiteral("SW"));
        ui().cbStepping->setCurrentText(QStringLiteral("2"));
        QCOMPARE(slider()->maximum(), 24);
        // Released at 20, then put at 3 without a step: only the drag's own
        // record of 3 makes its move a step up.
        {
            const QSignalBlocker quiet(slider());
            slider()->setValue(20);
        }
        slider()->setSliderDown(true);
        slider()->setSliderDown(false);
        {
            const QSignalBlocker quiet(slider());
            slider()->setValue(3);
        }
        setDuties({ 1023 });

        // One drag from 3 to 7 is one step up; the release records 7.
        slider()->setSliderDown(true);
        slider()->setSliderPosition(7);
        QCOMPARE(lit(), 2);
        slider()->setSliderDown(false);
        QCOMPARE(applet().sliderPosition, quint16(7));

        // Released at 10: 11, 12, 13 up, then 9 and 8 down, and 10 nothing.
        slider()->setSliderDown(true);
        slider()->setSliderPosition(10);
        slider()->setSliderDown(false);
        QCOMPARE(lit(), 3);
        QList<int> seen;
        for (int i = 0; i < 3; ++i) {
            slider()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
            seen.append(lit());
        }
        slider()->setValue(9);
        seen.append(lit());
        slider()->triggerAction(QAbstractSlider::SliderSingleStepSub);
        seen.append(lit());
        slider()->setValue(10);
        seen.append(lit());
        QCOMPARE(seen, (QList<int> { 4, 5, 6, 5, 4, 4 }));
        QCOMPARE(applet().sliderPosition, quint16(10));
    }

    // The timer to the right from 5 on a slider 0 to 12: up to 11, at 12
    // the wrap to 0 steps up and down in one tick, then down to 1 and
    // nothing at 5. To the left the mirror image.
    void timerWraps_data()
    {
        QTest::addColumn<bool>("right");
        QTest::addColumn<QList<int>>("values");
        QTest::addColumn<QList<int>>("litSwitches");
        QTest::newRow("right") << true << QList<int> { 6, 7, 8, 9, 10, 11, 0, 1, 2, 3, 4, 5 }
                               << QList<int> { 2, 3, 4, 5, 6, 7, 7, 6, 5, 4, 3, 3 };
        QTest::newRow("left") << false << QList<int> { 4, 3, 2, 1, 12, 11, 10, 9, 8, 7, 6, 5 }
                              << QList<int> { 12, 11, 10, 9, 9, 10, 11, 12, 1, 2, 3, 3 };
    }

    void timerWraps()
    {
        QFETCH(bool, right);
        QFETCH(QList<int>, values);
        QFETCH(QList<int>, litSwitches);

        QVERIFY(load(oneRow(12)));
        chooseMode(QStringLiteral("SW"));
        QCOMPARE(slider()->maximum(), 12);
        slider()->setSliderDown(true);
        slider()->setSliderPosition(5);
        slider()->setSliderDown(false);
        QCOMPARE(applet().sliderPosition, quint16(5));
        setDuties({ 1023 });
        (right ? ui().cbRight : ui().cbLeft)->click();

        QList<int> seenValues, seenLit;
        for (int tick = 0; tick < values.size(); ++tick) {
            applet().slotEffectTimer();
            seenValues.append(slider()->value());
            seenLit.append(lit());
        }
        QCOMPARE(seenValues, values);
        QCOMPARE(seenLit, litSwitches);
    }

    void startAndDirections_data()
    {
        QTest::addColumn<QString>("direction");
        QTest::addColumn<QString>("period");
        QTest::addColumn<int>("interval");  // -1: no timer, cbStart unchecked

        QTest::newRow("right, 250") << "R" << "250" << 250;
        QTest::newRow("left, 9999") << "L" << "9999" << 9999;
        QTest::newRow("no direction") << "" << "250" << -1;
        QTest::newRow("below the range") << "R" << "249" << -1;
        QTest::newRow("above the range") << "L" << "10000" << -1;
        QTest::newRow("not a number") << "R" << "25x" << -1;
        QTest::newRow("empty") << "R" << "" << -1;
    }

    void startAndDirections()
    {
        QFETCH(QString, direction);
        QFETCH(QString, period);
        QFETCH(int, interval);

        if (direction == QLatin1String("R"))
            ui().cbRight->click();
        else if (direction == QLatin1String("L"))
            ui().cbLeft->click();
        ui().leEffectTime->setText(period);
        ui().cbStart->click();
        QCOMPARE(applet().effectTimer->isActive(), interval > 0);
        QCOMPARE(ui().cbStart->isChecked(), interval > 0);
        if (interval < 0)
            return;
        QCOMPARE(applet().effectTimer->interval(), interval);
        ui().cbStart->click();
        QVERIFY(!applet().effectTimer->isActive());
        QVERIFY(!ui().cbStart->isChecked());
    }

    void oneDirectionAtATime()
    {
        ui().cbLeft->click();
        ui().cbRight->click();
        QVERIFY(!ui().cbLeft->isChecked());
        QVERIFY(ui().cbRight->isChecked());
        ui().cbLeft->click();
        QVERIFY(!ui().cbRight->isChecked());
        // Unchecking the direction of a running timer leaves it running.
        ui().cbStart->click();
        ui().cbLeft->click();
        QVERIFY(!ui().cbLeft->isChecked() && !ui().cbRight->isChecked());
        QVERIFY(applet().effectTimer->isActive());
        ui().cbStart->click();
        QVERIFY(!applet().effectTimer->isActive());
        QVERIFY(!ui().cbStart->isChecked());
    }

    // The timer steps the effect on its own, in the event loop.
    void timerRuns()
    {
        Watchdog watchdog(30s, "the effect timer");
        QVERIFY(load(oneRow(12)));
        chooseMode(QStringLiteral("Row"));
        slider()->setSliderDown(true);
        slider()->setSliderDown(false);
        setDuties({ 1023 });
        ui().cbRight->click();
        ui().cbStart->click();
        QVERIFY(applet().effectTimer->isActive());
        QTRY_COMPARE_WITH_TIMEOUT(lit(), 3, 5000);
        ui().cbStart->click();
        QVERIFY(!applet().effectTimer->isActive());

        // A suspend stops a running effect and a pending send.
        ui().cbStart->click();
        applet().sendTimer->start(10000);
        QVERIFY(applet().effectTimer->isActive());
        applet().suspend();
        QVERIFY(!applet().effectTimer->isActive());
        QVERIFY(!applet().sendTimer->isActive());
        QVERIFY(!ui().cbStart->isChecked());
        applet().resume();
    }

    // Tables that do not fit each other (a map with a repeated switch, a
    // switch beyond the matrix and an empty row, strips shorter than the
    // matrix): every step and pattern stays inside them.
    void tablesThatDoNotFit()
    {
        QVERIFY(load(oneRow(3)));
        for (const QString &mode : { QStringLiteral("SW"), QStringLiteral("Row"), QStringLiteral("Rows") }) {
            for (const bool extended : { false, true }) {
                chooseMode(mode, extended);
                applet().numberOfRows = 3;
                applet().numberOfCols = 4;
                applet().pixelMap[0] = { 2, 2, 9, 1 };
                applet().pixelMap[1] = {};
                applet().pixelMap[2] = { 3 };
                applet().pixelOrder.resize(4);
                applet().effectBase.resize(2);
                applet().rowSwitches.resize(1);
                applet().rowDutyCycles.resize(2);
                applet().rowDutyCycles[1].clear();
                for (const bool up : { true, false, true })
                    move(up);
                for (int pattern = 1; pattern <= 3; ++pattern)
                    QCOMPARE(runAsAutomation(applet(), QStringLiteral("Pattern%1").arg(pattern)), QVariant(true));
                QCOMPARE(applet().dutyCycles.size(), 3);
                for (const int duty : duties())
                    QVERIFY(duty >= 0 && duty <= 1023);
                QCOMPARE(duties().size(), 3);
            }
        }
    }

    void mapRange_data()
    {
        QTest::addColumn<QList<int>>("arguments");  // x, inMin, inMax, outMin, outMax
        QTest::addColumn<int>("result");
        QTest::newRow("half of 1023") << QList<int> { 5, 0, 10, 0, 1023 } << 511;
        QTest::newRow("below the input range") << QList<int> { -5, 0, 10, 0, 100 } << -50;
        QTest::newRow("truncated towards zero") << QList<int> { 1, 0, 3, 0, -10 } << -3;
        QTest::newRow("falling input range") << QList<int> { 2, 10, 0, 0, 100 } << 80;
        QTest::newRow("shifted output") << QList<int> { 15, 10, 20, 100, 200 } << 150;
        QTest::newRow("empty input range") << QList<int> { 9, 7, 7, 3, 9 } << 3;
        QTest::newRow("product beyond 32 bits") << QList<int> { 100000, 0, 100000, 0, 100000 } << 100000;
    }

    void mapRange()
    {
        QFETCH(QList<int>, arguments);
        QFETCH(int, result);
        QCOMPARE(L507::mapRange(arguments[0], arguments[1], arguments[2], arguments[3], arguments[4]), result);
    }

    // Patterns 2 and 3 along each walk; a second call gives the pattern
    // again (tent) or reversed (ramp).
    void patterns_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("pattern");
        QTest::addColumn<Duties>("first");
        QTest::addColumn<Duties>("second");

        QTest::newRow("1, switch numbers") << oneRow(6) << "SW" << 1 << Duties { 1023, 0, 1023, 0, 1023, 0 }
                                           << Duties { 0, 1023, 0, 1023, 0, 1023 };
        // By number, not along the map.
        QTest::newRow("1, map") << layout(TwoRows) << "Row" << 1
                                << Duties { 1023, 0, 1023, 0, 1023, 0, 1023, 0, 1023, 0, 1023, 0 }
                                << Duties { 0, 1023, 0, 1023, 0, 1023, 0, 1023, 0, 1023, 0, 1023 };

        const Duties tent7 = { 0, 341, 682, 1023, 682, 341, 0 };
        QTest::newRow("2, m=7") << oneRow(7) << "SW" << 2 << tent7 << tent7;
        const Duties tent8 = { 0, 341, 682, 1023, 1023, 682, 341, 0 };
        QTest::newRow("2, m=8") << oneRow(8) << "Row" << 2 << tent8 << tent8;
        const Duties tent5 = { 0, 512, 1023, 512, 0 };
        QTest::newRow("2, m=5") << oneRow(5) << "Rows" << 2 << tent5 << tent5;
        // Rows of 5 (switches 5 down to 1) and 7, each its own tent.
        const Duties rowTents = { 0, 512, 1023, 512, 0, 0, 341, 682, 1023, 682, 341, 0 };
        QTest::newRow("2, each row") << layout(TwoRows) << "Rows" << 2 << rowTents << rowTents;
        // Twelve in map order 5 4 3 2 1 6 ... 12; step 1023 / 5.
        const Duties mapTent = { 819, 615, 411, 207, 0, 1023, 1023, 819, 615, 411, 207, 0 };
        QTest::newRow("2, map order") << layout(TwoRows) << "Row" << 2 << mapTent << mapTent;
        // No step for one or two switches.
        QTest::newRow("2, m=1, switches") << oneRow(1) << "SW" << 2 << Duties { 0 } << Duties { 0 };
        QTest::newRow("2, m=1, rows") << oneRow(1) << "Rows" << 2 << Duties { 1023 } << Duties { 1023 };
        QTest::newRow("2, m=2") << oneRow(2) << "Row" << 2 << Duties { 0, 0 } << Duties { 0, 0 };

        Duties ramp12, ramp12Back;
        for (int j = 0; j < 12; ++j) {
            ramp12.append(1023 - 93 * j);
            ramp12Back.prepend(1023 - 93 * j);
        }
        QTest::newRow("3, m=12") << oneRow(12) << "SW" << 3 << ramp12 << ramp12Back;
        // Along map order 10 9 ... 1: switch 10 brightest, switch 1 at 6.
        QTest::newRow("3, m=10, map") << layout({ QStringLiteral("10 9 8 7 6 5 4 3 2 1") }) << "Row" << 3
                                      << Duties { 6, 119, 232, 345, 458, 571, 684, 797, 910, 1023 }
                                      << Duties { 1023, 910, 797, 684, 571, 458, 345, 232, 119, 6 };
        // Each row its own step: 1023 / 4 and 1023 / 6.
        QTest::newRow("3, each row") << layout(TwoRows) << "Rows" << 3
                                     << Duties { 3, 258, 513, 768, 1023, 1023, 853, 683, 513, 343, 173, 3 }
                                     << Duties { 1023, 768, 513, 258, 3, 3, 173, 343, 513, 683, 853, 1023 };
        QTest::newRow("3, m=1") << oneRow(1) << "SW" << 3 << Duties { 1023 } << Duties { 1023 };
    }

    void patterns()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, mode);
        QFETCH(int, pattern);
        QFETCH(Duties, first);
        QFETCH(Duties, second);

        QVERIFY(load(text));
        chooseMode(mode);
        const QString command = QStringLiteral("Pattern%1").arg(pattern);
        QCOMPARE(runAsAutomation(applet(), command), QVariant(true));
        QCOMPARE(duties(), first);
        // Another pattern's phase does not matter.
        if (pattern != 1)
            applet().pattern1();
        QCOMPARE(runAsAutomation(applet(), command), QVariant(true));
        QCOMPARE(duties(), second);
    }

    // Pattern 1 keeps one phase for switch numbers and one for the map modes;
    // with no mode box a pattern changes nothing.
    void patternPhases()
    {
        QVERIFY(load(oneRow(4)));
        const Duties odd = { 1023, 0, 1023, 0 };
        const Duties even = { 0, 1023, 0, 1023 };
        chooseMode(QStringLiteral("SW"));
        applet().pattern1();
        QCOMPARE(duties(), odd);
        chooseMode(QStringLiteral("Row"));
        applet().pattern1();
        QCOMPARE(duties(), odd);
        applet().pattern1();
        QCOMPARE(duties(), even);
        chooseMode(QStringLiteral("SW"));
        applet().pattern1();
        QCOMPARE(duties(), even);

        chooseMode(QStringLiteral("none"));
        for (int pattern = 1; pattern <= 3; ++pattern)
            QCOMPARE(runAsAutomation(applet(), QStringLiteral("Pattern%1").arg(pattern)), QVariant(false));
        QCOMPARE(duties(), even);
        QCOMPARE(applet().patternPhases, quint8(0));
    }

    void scenarioText_data()
    {
        using Settings = QList<ScenarioFile::Setting>;
        QTest::addColumn<QString>("text");
        QTest::addColumn<Settings>("settings");

        QTest::newRow("columns") << "3 1 2\n100 2000 -5\n" << Settings { { 3, 100 }, { 1, 1023 }, { 2, 0 } };
        QTest::newRow("CR LF, tabs, blanks, no last line end")
            << "  3\t\t1 \r\n 100  7\t" << Settings { { 3, 100 }, { 1, 7 } };
        QTest::newRow("switch 0 and n + 1 skipped") << "0 13 12\n5 6 7" << Settings { { 12, 7 } };
        QTest::newRow("only columns of both lines") << "1 2 3\n10 20" << Settings { { 1, 10 }, { 2, 20 } };
        QTest::newRow("longer duty line") << "4\n10 20 30" << Settings { { 4, 10 } };
        QTest::newRow("empty duty line") << "1 2\n\n" << Settings {};
        QTest::newRow("one line") << "1 2 3\n" << Settings {};
        QTest::newRow("three lines") << "1\n2\n3\n" << Settings {};
        QTest::newRow("an empty third line") << "1\n2\n\n" << Settings {};
        QTest::newRow("n + 1 switches") << "1 2 3 4 5 6 7 8 9 10 11 12 1\n1\n" << Settings {};
        QTest::newRow("n + 1 duty cycles") << "1\n1 2 3 4 5 6 7 8 9 10 11 12 13\n" << Settings {};
        QTest::newRow("empty") << "" << Settings {};
    }

    void scenarioText()
    {
        QFETCH(QString, text);
        QFETCH(QList<ScenarioFile::Setting>, settings);
        QString refusal;
        QCOMPARE(ScenarioFile::settings(text, 12, &refusal), settings);
        QCOMPARE(refusal, QString());
    }

    // A field that is no number refuses the whole file, never reads as 0.
    void scenarioNonNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("duty cycle") << "1 2 3\n500 abc 700\n" << "line 2, field 2: \"abc\" is not a whole number";
        QTest::newRow("switch") << "1 x 3\n5 6 7\n" << "line 1, field 2: \"x\" is not a whole number";
        QTest::newRow("hex") << "0x3\n5\n" << "line 1, field 1: \"0x3\" is not a whole number";
    }
    void scenarioNonNumbers()
    {
        QFETCH(QString, text);
        QFETCH(QString, refusal);
        QString why;
        QCOMPARE(ScenarioFile::settings(text, 12, &why), QList<ScenarioFile::Setting>());
        QCOMPARE(why, refusal);

        // From the button: the box names the file; no duty cycle changes.
        QVERIFY(load(oneRow(12)));
        setDuties({ 1, 2, 3, 4 });
        prompts.asked.clear();
        const QString path = fixture(QStringLiteral("scenario.txt"), text.toUtf8());
        prompts.fileAnswers.push_back(path);
        ui().pbPatternCustom->click();
        QCOMPARE(prompts.kinds(), (QStringList { QStringLiteral("open"), QStringLiteral("information") }));
        QCOMPARE(prompts.asked.last().title, QStringLiteral("Error"));
        QCOMPARE(prompts.asked.last().text, QStringLiteral("The scenario file %1 is not applied: %2").arg(path, refusal));
        QCOMPARE(duties().mid(0, 4), (Duties { 1, 2, 3, 4 }));
    }

    void scenarioFromTheButton()
    {
        QVERIFY(load(oneRow(12)));
        setDuties({ 1, 2, 3, 4 });
        prompts.asked.clear();
        prompts.fileAnswers.push_back(fixture(QStringLiteral("scenario.txt"), "3 1 2\r\n100 2000 -5\r\n"));
        ui().pbPatternCustom->click();
        QCOMPARE(prompts.summary(), QStringList { QStringLiteral("open: Open scenario file") });
        QCOMPARE(duties().mid(0, 4), (Duties { 1023, 0, 100, 4 }));

        // A file that is ignored changes nothing.
        prompts.fileAnswers.push_back(fixture(QStringLiteral("three.txt"), "1\n5\n7\n"));
        ui().pbPatternCustom->click();
        QCOMPARE(duties().mid(0, 4), (Duties { 1023, 0, 100, 4 }));

        // A file that cannot be opened, and a cancelled dialog: the box.
        for (const QString &answer : { files.filePath(QStringLiteral("missing.txt")), QString() }) {
            prompts.asked.clear();
            prompts.fileAnswers.push_back(answer);
            if (answer.isEmpty())
                QTest::ignoreMessage(QtWarningMsg, "QFSFileEngine::open: No file name specified");
            ui().pbPatternCustom->click();
            QCOMPARE(prompts.kinds(), (QStringList { QStringLiteral("open"), QStringLiteral("information") }));
            QCOMPARE(prompts.asked.last().title, QStringLiteral("Error"));
            QVERIFY(!prompts.asked.last().text.isEmpty());
            QVERIFY(!prompts.asked.last().parented);
        }
        QCOMPARE(duties().mid(0, 4), (Duties { 1023, 0, 100, 4 }));
    }
};

QTEST_MAIN(TstL507Effects)
#include "tst_l507_effects.moc"
