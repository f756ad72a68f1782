// The matrix applet's own controls in the running program, worked as a user
// works them (typing, keys, a drag, a click, a screen reader's new value),
// each against a pipe set of its item through a real QLocalSocket client:
// both leave the same model, the pipe answers what the window shows, and
// both send the same (nothing until UPDATE, then the same flash records of
// the matrix the model holds). A pipe set sends the same whichever control
// holds the keyboard focus. DCALL takes whole numbers only, and stands for
// the switches of the map alone.
#include <QtTest>

#include "applet/AppletRegistry.h"
#include "controls/Slider.h"
#include "controls/SpinBox.h"
#include "pixelbus/L507.h"
#include "tests/app/PixelBusProgram.h"
#include "tests/support/PipeRequest.h"
#include "tests/support/RegisteredApplet.h"
#include "tests/support/SimFlashLoader.h"
#include "tests/support/Watchdog.h"
#include "ui_L507.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

using namespace std::chrono_literals;

namespace {

// How the user works a control of the matrix view.
enum class Act {
    Type,         // selects the spin box's text, types the value, Return
    StepUp,       // Up, as often as the value says (a spin box then Return)
    Drag,         // holds the slider's handle, moves it to the value, lets go
    ScreenReader, // an assistive tool gives the slider the value
    Click,        // a mouse click on the button
};

// A control of the matrix view: "spAllDC", "slAll", "pbAllOn", "pbAllOff",
// "sbSW<n>" (a switch's spin box), "SW<n>" (its slider).
QWidget *control(L507 &applet, const QString &name)
{
    if (name.startsWith(QLatin1String("SW")))
        return applet.swSliders.value(name.mid(2).toInt() - 1);
    return applet.findChild<QWidget *>(name);
}

// What the pipe answers and the window shows, and what went to the board.
struct Seen
{
    QByteArrayList answers; // DCALL, then DCREG[SW0] to DCREG[SW13]
    QByteArrayList lines;   // the board's lines of the action, then of UPDATE
    bool operator==(const Seen &) const = default;
};

QByteArray switchItem(int n)
{
    return "DCREG[SW" + QByteArray::number(n) + ']';
}

} // namespace

Q_DECLARE_METATYPE(Act)

class TestL507Controls : public QObject
{
    Q_OBJECT

    L507 &applet() { return *registeredApplet<L507>(); }

    QByteArray get(const QByteArray &item) { return pipeRequest("get\tL507." + item + '\n'); }

    QByteArrayList linesSince(qsizetype count)
    {
        return bench.board.receivedLines().mid(count);
    }

    // The matrix dark, its dark image in the board's flash, then the start
    // given through the pipe.
    void startFrom(const QByteArray &start)
    {
        QCOMPARE(pipeRequest("run\tL507.allOff\n"), QByteArray("i1"));
        pipeRequest("run\tL507.UPDATE\n");
        if (!start.isEmpty())
            QCOMPARE(pipeRequest("set\tL507." + start + '\n'), QByteArray("ok\n"));
    }

    bool focus(QWidget *target)
    {
        target->setFocus(Qt::OtherFocusReason);
        return QTest::qWaitFor([target] { return target->hasFocus(); }, 1000);
    }

    void act(Act how, const QString &name, int value)
    {
        QWidget *target = control(applet(), name);
        QVERIFY2(target, qPrintable(name));
        switch (how) {
        case Act::Type:
            QVERIFY(focus(target));
            QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(target, QString::number(value));
            QTest::keyClick(target, Qt::Key_Return);
            break;
        case Act::StepUp:
            QVERIFY(focus(target));
            for (int i = 0; i < value; ++i)
                QTest::keyClick(target, Qt::Key_Up);
            if (qobject_cast<QSpinBox *>(target))
                QTest::keyClick(target, Qt::Key_Return);
            break;
        case Act::Drag: {
            auto *slider = qobject_cast<QAbstractSlider *>(target);
            slider->setSliderDown(true);
            slider->setSliderPosition(value);
            slider->setSliderDown(false);
            break;
        }
        case Act::ScreenReader: {
            QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(target);
            QVERIFY(reader && reader->valueInterface());
            reader->valueInterface()->setCurrentValue(value);
            break;
        }
        case Act::Click:
            QTest::mouseClick(target, Qt::LeftButton);
            break;
        }
    }

    // What the pipe answers (with a note of every control that shows
    // otherwise), the lines since linesBefore, then UPDATE's answer and its
    // lines.
    Seen seen(qsizetype linesBefore)
    {
        Seen now;
        now.answers << get("DCALL");
        for (int n = 0; n <= 13; ++n)
            now.answers << get(switchItem(n));
        for (int n = 1; n <= 12; ++n) {
            const int slider = applet().swSliders.at(n - 1)->QSlider::value();
            const auto *spin = applet().findChild<QSpinBox *>(QStringLiteral("sbSW%1").arg(n));
            if (now.answers.at(n + 1) != 'i' + QByteArray::number(slider) || !spin || spin->value() != slider)
                now.answers << "SW" + QByteArray::number(n) + " shows otherwise";
        }
        const int all = applet().ui->slAll->QSlider::value();
        if (now.answers.first() != 'f' + QByteArray::number(all) || applet().ui->spAllDC->value() != all)
            now.answers << "ALL SW shows otherwise";
        now.lines = linesSince(linesBefore);
        const qsizetype beforeUpdate = bench.board.receivedLines().size();
        now.lines << "UPDATE " + pipeRequest("run\tL507.UPDATE\n");
        now.lines += linesSince(beforeUpdate);
        return now;
    }

private slots:
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.*.debug=false\nlumatrix.*.warning=false"));
        SimFlashLoader::attach(bench.board, flash);
        const QString failure = startWithPixelChain(bench, chain);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY(registeredApplet<L507>());
        QCOMPARE(applet().deviceControls.size(), 1);
        applet().deviceControls.first().addressEdit->setText(QStringLiteral("5"));
        applet().showWindow();
        QWidget *window = applet().window();
        QApplication::setActiveWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
    }

    void controlGoesThroughTheModel_data()
    {
        QTest::addColumn<QByteArray>("start");   // a pipe set before either road
        QTest::addColumn<Act>("how");
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("value");
        QTest::addColumn<QByteArray>("set");     // the pipe's set of the control's item, or a button's command
        QTest::addColumn<QByteArrayList>("answers"); // where given: DCALL, SW1, SW3, SW0, SW13

        const QByteArrayList none;
        QTest::newRow("ALL SW typed 500") << QByteArray() << Act::Type << "spAllDC" << 500
                                          << QByteArray("DCALL\ti500")
                                          << QByteArrayList { "f500", "i500", "i500", "i0", "i0" };
        QTest::newRow("ALL SW stepped Up x2") << QByteArray("DCALL\ti300") << Act::StepUp << "spAllDC" << 2
                                              << QByteArray("DCALL\ti302") << QByteArrayList { "f302", "i302", "i302", "i0", "i0" };
        QTest::newRow("DCALL slider Up x3") << QByteArray("DCALL\ti300") << Act::StepUp << "slAll" << 3
                                            << QByteArray("DCALL\ti303") << QByteArrayList { "f303", "i303", "i303", "i0", "i0" };
        QTest::newRow("DCALL slider dragged to 800") << QByteArray() << Act::Drag << "slAll" << 800
                                                     << QByteArray("DCALL\ti800") << none;
        QTest::newRow("DCALL slider, screen reader 420") << QByteArray() << Act::ScreenReader << "slAll" << 420
                                                         << QByteArray("DCALL\ti420") << none;
        QTest::newRow("SW1 typed 700") << QByteArray() << Act::Type << "sbSW1" << 700
                                       << QByteArray("DCREG[SW1]\ti700") << QByteArrayList { "f0", "i700", "i0", "i0", "i0" };
        QTest::newRow("SW3 dragged to 638") << QByteArray("DCALL\ti568") << Act::Drag << "SW3" << 638
                                            << QByteArray("DCREG[SW3]\ti638")
                                            << QByteArrayList { "f568", "i568", "i638", "i0", "i0" };
        QTest::newRow("SW5 slider Up x3") << QByteArray() << Act::StepUp << "SW5" << 3
                                          << QByteArray("DCREG[SW5]\ti3") << none;
        QTest::newRow("SW7 slider, screen reader 250") << QByteArray() << Act::ScreenReader << "SW7" << 250
                                                       << QByteArray("DCREG[SW7]\ti250") << none;
        QTest::newRow("SW12 spin box stepped Up x4") << QByteArray() << Act::StepUp << "sbSW12" << 4
                                                     << QByteArray("DCREG[SW12]\ti4") << none;
        // The buttons against their commands: every field, the map's
        // switches and the others alike.
        QTest::newRow("ALL ON") << QByteArray("DCREG[SW2]\ti9") << Act::Click << "pbAllOn" << 0
                                << QByteArray("allOn") << QByteArrayList { "f1023", "i1023", "i1023", "i1023", "i1023" };
        QTest::newRow("ALL OFF") << QByteArray("DCALL\ti400") << Act::Click << "pbAllOff" << 0
                                 << QByteArray("allOff") << QByteArrayList { "f0", "i0", "i0", "i0", "i0" };
    }

    void controlGoesThroughTheModel()
    {
        QFETCH(QByteArray, start);
        QFETCH(Act, how);
        QFETCH(QString, control);
        QFETCH(int, value);
        QFETCH(QByteArray, set);
        QFETCH(QByteArrayList, answers);
        Watchdog watchdog(120s, "a control against a pipe set");

        startFrom(start);
        qsizetype before = bench.board.receivedLines().size();
        act(how, control, value);
        const Seen byUser = seen(before);

        startFrom(start);
        before = bench.board.receivedLines().size();
        if (set.contains('\t'))
            QCOMPARE(pipeRequest("set\tL507." + set + '\n'), QByteArray("ok\n"));
        else
            QCOMPARE(pipeRequest("run\tL507." + set + '\n'), QByteArray("i1"));
        const Seen byPipe = seen(before);

        QCOMPARE(byUser.answers, byPipe.answers);
        QCOMPARE(byUser.answers.size(), 15);
        QCOMPARE(byUser.lines, byPipe.lines);
        // Nothing went before UPDATE, which wrote the matrix.
        QCOMPARE(byUser.lines.first(), QByteArray("UPDATE i1"));
        if (!answers.isEmpty()) {
            const QByteArrayList &a = byUser.answers;
            QCOMPARE((QByteArrayList { a.at(0), a.at(2), a.at(4), a.at(1), a.at(14) }), answers);
        }
    }

    // A pipe set sends what it sends with no control focused (nothing:
    // the matrix goes out with UPDATE), whichever control of the matrix
    // view holds the focus, and sets the same.
    void pipeSetWhateverHasTheFocus()
    {
        Watchdog watchdog(120s, "pipe sets with each control focused");
        QStringList controls { QStringLiteral("spAllDC"), QStringLiteral("slAll"), QStringLiteral("pbAllOn"),
                               QStringLiteral("pbAllOff") };
        for (int n = 1; n <= 12; ++n)
            controls << QStringLiteral("sbSW%1").arg(n) << QStringLiteral("SW%1").arg(n);
        startFrom({});
        int value = 100;
        for (const QString &name : std::as_const(controls)) {
            QWidget *target = control(applet(), name);
            QVERIFY2(target && focus(target), qPrintable(name));
            for (const QByteArray &item : { QByteArray("DCALL"), QByteArray("DCREG[SW4]") }) {
                ++value;
                const qsizetype before = bench.board.receivedLines().size();
                QCOMPARE(pipeRequest("set\tL507." + item + "\ti" + QByteArray::number(value) + '\n'),
                         QByteArray("ok\n"));
                QCOMPARE(linesSince(before), QByteArrayList());
                QVERIFY(target->hasFocus());
                QCOMPARE(get("DCREG[SW4]"), 'i' + QByteArray::number(value));
                QCOMPARE(applet().swSliders.at(3)->QSlider::value(), value);
            }
        }
    }

    // DCALL is a whole number: a fraction is refused, as its spin box
    // refuses one, and nothing changes; it answers what its switches hold.
    void dcallTakesWholeNumbers()
    {
        Watchdog watchdog(60s, "a fraction for DCALL");
        startFrom("DCALL\ti2");
        QCOMPARE(pipeRequest("set\tL507.DCALL\tf2.5\n"), QByteArray("err\n"));
        QCOMPARE(get("DCALL"), QByteArray("f2"));
        QCOMPARE(get("DCREG[SW5]"), QByteArray("i2"));
        QCOMPARE(pipeRequest("set\tL507.DCALL\tf3.0\n"), QByteArray("ok\n"));
        QCOMPARE(get("DCREG[SW12]"), QByteArray("i3"));
    }

    // A saved state restores the same whichever comes first, its DCALL line
    // or its DCREG line: switches set apart keep their values, and DCALL
    // the value it last gave them all.
    void restoredStateInEitherOrder()
    {
        Watchdog watchdog(60s, "a restored state");
        startFrom("DCALL\ti300");
        QCOMPARE(pipeRequest("set\tL507.DCREG[SW2]\ti5\n"), QByteArray("ok\n"));
        const QByteArray state = applet().saveState();
        QByteArrayList lines = state.split('\n');
        const auto dcall = std::find_if(lines.begin(), lines.end(), [](const QByteArray &l) { return l.startsWith("DCALL:"); });
        const auto dcreg = std::find_if(lines.begin(), lines.end(), [](const QByteArray &l) { return l.startsWith("DCREG:"); });
        QVERIFY(dcall != lines.end() && dcreg != lines.end());
        std::iter_swap(dcall, dcreg);
        const QByteArray swapped = lines.join('\n');
        for (const QByteArray &restored : { state, swapped }) {
            startFrom("DCALL\ti77");
            QVERIFY(applet().restoreState(restored));
            QCOMPARE(get("DCALL"), QByteArray("f300"));
            QCOMPARE(get("DCREG[SW1]"), QByteArray("i300"));
            QCOMPARE(get("DCREG[SW2]"), QByteArray("i5"));
            QCOMPARE(applet().dutyCycles.at(1), 5);
        }
    }

    void cleanupTestCase() { bench.stop(); }

private:
    ProgramBench bench;
    std::shared_ptr<SimPixelChain> chain = std::make_shared<SimPixelChain>(QList<int> { 5 });
    std::shared_ptr<SimFlashLoader> flash = std::make_shared<SimFlashLoader>();
};

QTEST_MAIN(TestL507Controls)
#include "tst_l507_controls.moc"
