// Engineering-unit edit: display and reading tables, refusal, Escape, wheel and keys.
#include <QtTest>

#include "controls/RealEdit.h"
#include "tests/controls/WidgetEvents.h"

using CustomControls::RealEdit;
using namespace WidgetEvents;

// Plays both sides of the edit: setValue() stands for the applet showing a value, key and wheel
// events for the user changing it. Each check then looks at the text, the style sheet, isEdited()
// and the count of signal_activated, because a change made by the user must stay pending until
// Return, while a value set by the program must never look like an edit.
class TstRealEdit : public QObject
{
    Q_OBJECT

private:
    // Built anew in each test function, and so for each data row, which lets every test count
    // signals from zero.
    struct Fixture {
        QWidget window;
        RealEdit *edit;
        QSignalSpy *activated;
        Fixture()
        {
            edit = new RealEdit(&window);
            // binding() relies on this name: the "le" in front is dropped and "L1" is left.
            edit->setObjectName(QStringLiteral("leL1"));
            window.resize(200, 60);
            window.show();
            // Focus can only be given in a window that is really on screen, so the wait comes
            // before any call to focus().
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            activated = new QSignalSpy(edit, &RealEdit::signal_activated);
        }
        // The destructor body runs before the members are destroyed, so the spy goes while the
        // edit it watches still exists. The edit is a child of the window and is deleted with it.
        ~Fixture() { delete activated; }
        void focus()
        {
            edit->setFocus();
            // Checked here because keys, wheel and focus loss would otherwise do nothing, and a
            // test that expects no signal would pass for the wrong reason.
            QVERIFY(edit->hasFocus());
        }
    };

private slots:
    void startsAtZero();
    void shows_data();
    void shows();
    void valuesLeaveTheStyleAlone();
    void typed_data();
    void typed();
    void escapeDropsChange();
    void unchangedEmitsNothing();
    void wheel_data();
    void wheel();
    void wheelNeedsFocus();
    void keysStepLastDigit();
    void precisionBounded();
    void binding();
};

void TstRealEdit::startsAtZero()
{
    Fixture f;
    QCOMPARE(f.edit->text(), QStringLiteral("0.00"));
    QCOMPARE(f.edit->precision(), 2);
    QCOMPARE(f.edit->controlType(), 5);
    QVERIFY(!f.edit->isEdited());
}

void TstRealEdit::shows_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    // 4700 / 1000 = 4.7, written with two decimals and the prefix: "4.70k".
    QTest::newRow("4700") << 4700.0 << "4.70k";
    QTest::newRow("2.2M") << 2.2e6 << "2.20M";
    QTest::newRow("-3.3m") << -0.0033 << "-3.30m";
    // Below 1 the milli prefix is used even for large fractions: 0.1 / 0.001 = 100, so "100.00m"
    // and not "0.10".
    QTest::newRow("0.1") << 0.1 << "100.00m";
    QTest::newRow("0.0047") << 0.0047 << "4.70m";
    QTest::newRow("1000") << 1000.0 << "1.00k";
    QTest::newRow("999.994") << 999.994 << "999.99";
    // The prefix is chosen before rounding. 999.999 is below 1000, so it gets no prefix, and
    // rounding then gives "1000.00", not "1.00k".
    QTest::newRow("999.999") << 999.999 << "1000.00";
    QTest::newRow("22u") << 22e-6 << "22.00u";
}

void TstRealEdit::shows()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    Fixture f;
    f.edit->setValue(value);
    QCOMPARE(f.edit->text(), text);
    // A value set by the program is not an edit: no flag, no style and, below, no signal.
    QVERIFY(!f.edit->isEdited());
    QCOMPARE(f.edit->styleSheet(), QString());
    QCOMPARE(f.activated->count(), 0);
}

// Values shown one after the other only change the text; the field is
// restyled only to end an edit in progress.
void TstRealEdit::valuesLeaveTheStyleAlone()
{
    Fixture f;
    // Created after the fixture, so that only changes made by the loop are counted.
    StyleChanges changes(f.edit);
    for (int v = 1; v <= 20; ++v)
        f.edit->setValue(v * 1000.0);
    QCOMPARE(f.edit->text(), QStringLiteral("20.00k"));
    QCOMPARE(changes.count, 0);

    f.focus();
    typeOver(f.edit, QStringLiteral("5k"));
    QCOMPARE(f.edit->styleSheet(), QStringLiteral("color:blue;"));
    // A value arriving in the middle of an edit wins: the typed "5k" is dropped, the blue goes and
    // nothing is emitted for it.
    f.edit->setValue(2.2e6);
    QCOMPARE(f.edit->text(), QStringLiteral("2.20M"));
    QCOMPARE(f.edit->styleSheet(), QString());
    QVERIFY(!f.edit->isEdited());
    QCOMPARE(f.activated->count(), 0);
}

void TstRealEdit::typed_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("applied");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("shown");     // after the applet shows the value back
    QTest::newRow("4.7k") << "4.7k" << true << 4700.0 << "4.70k";
    QTest::newRow("4k7") << "4k7" << true << 4700.0 << "4.70k";
    // A prefix inside the number takes the place of the decimal point: 4k75 is 4.75 * 1000 = 4750.
    QTest::newRow("4k75") << "4k75" << true << 4750.0 << "4.75k";
    // 4.0005k is 4000.5. The value keeps the digits that two decimals cannot show, so the text
    // reads "4.00k".
    QTest::newRow("4k0005") << "4k0005" << true << 4000.5 << "4.00k";
    QTest::newRow("2M2") << "2M2" << true << 2.2e6 << "2.20M";
    // Case matters: "m" is milli, so 10m is 0.01, while "M" in the row above is mega.
    QTest::newRow("10m") << "10m" << true << 0.01 << "10.00m";
    QTest::newRow("1.5m") << "1.5m" << true << 0.0015 << "1.50m";
    QTest::newRow("100m") << "100m" << true << 0.1 << "100.00m";
    QTest::newRow("100") << "100" << true << 100.0 << "100.00";
    QTest::newRow("-5k") << "-5k" << true << -5000.0 << "-5.00k";
    QTest::newRow("bad word") << "abc" << false << 0.0 << "abc";
    // A prefix may end the text, but a unit after it makes the whole text invalid.
    QTest::newRow("unit typed") << "1.5mA" << false << 0.0 << "1.5mA";
    QTest::newRow("blank inside") << "1 000" << false << 0.0 << "1 000";
    QTest::newRow("empty") << "" << false << 0.0 << "";
}

void TstRealEdit::typed()
{
    QFETCH(QString, typed);
    QFETCH(bool, applied);
    QFETCH(double, value);
    QFETCH(QString, shown);
    Fixture f;
    // Differs from every value in the table, so Return always finds a real change to apply or
    // refuse.
    f.edit->setValue(47.0);
    f.focus();
    typeOver(f.edit, typed);
    QCOMPARE(f.edit->styleSheet(), QStringLiteral("color:blue;"));
    QTest::keyClick(f.edit, Qt::Key_Return);
    QCOMPARE(f.activated->count(), applied ? 1 : 0);
    if (applied) {
        // Scaling by a prefix can leave a rounding error, so the match is relative: for 4700 the
        // allowed difference is 4.7e-9.
        QVERIFY(qAbs(f.edit->value() - value) <= qAbs(value) * 1e-12);
        QCOMPARE(f.edit->styleSheet(), QString());
        // Plays the applet writing the value back. Only this turns typed text such as "4k7" into
        // the normal form "4.70k".
        f.edit->setValue(f.edit->value());
    } else {
        // Refused text stays as typed, in the error style, so the user can correct it.
        QCOMPARE(f.edit->styleSheet(), QString::fromLatin1(CustomControls::EditField::ErrorStyle));
        f.edit->clearFocus();       // leaving does not apply it either
        QCOMPARE(f.activated->count(), 0);
    }
    QCOMPARE(f.edit->text(), shown);
}

void TstRealEdit::escapeDropsChange()
{
    Fixture f;
    f.edit->setValue(4700);
    f.focus();
    typeOver(f.edit, QStringLiteral("12"));
    QTest::keyClick(f.edit, Qt::Key_Escape);
    QCOMPARE(f.edit->text(), QStringLiteral("4.70k"));
    QVERIFY(!f.edit->isEdited());
    // Return and focus loss are the two ways to apply an edit. After Escape neither may find
    // anything left to send.
    QTest::keyClick(f.edit, Qt::Key_Return);
    f.edit->clearFocus();
    QCOMPARE(f.activated->count(), 0);
}

void TstRealEdit::unchangedEmitsNothing()
{
    Fixture f;
    f.edit->setValue(1.5);
    f.focus();
    QTest::keyClick(f.edit, Qt::Key_Return);
    f.edit->clearFocus();
    QCOMPARE(f.activated->count(), 0);
}

void TstRealEdit::wheel_data()
{
    QTest::addColumn<double>("start");
    QTest::addColumn<int>("delta");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<QString>("shown");
    // A delta of 120 is one notch and moves the last shown digit: 4.70k + 0.01k = 4.71k. With
    // Shift the step is a hundred times larger, 1k, which gives 5.70k.
    QTest::newRow("up") << 4700.0 << 120 << false << "4.71k";
    QTest::newRow("shift up") << 4700.0 << 120 << true << "5.70k";
    QTest::newRow("two down") << 4700.0 << -240 << false << "4.68k";
    // Going below a prefix boundary uses the step of the smaller prefix: 1000 - 0.01 = 999.99. The
    // step of the shown "1.00k" would be 10 and give 990.
    QTest::newRow("down from 1k") << 1000.0 << -120 << false << "999.99";
    QTest::newRow("down from 1") << 1.0 << -120 << false << "999.99m";
    // There is no smaller prefix to go down to, so 1.00p stays. The next row still moves, since
    // 2.00p - 0.01p remains above 1p.
    QTest::newRow("down from 1p stops") << 1e-12 << -120 << false << "1.00p";
    QTest::newRow("down from 2p") << 2e-12 << -120 << false << "1.99p";
    // Zero has no prefix, so the step is 0.01, which is then shown as "10.00m".
    QTest::newRow("up from 0") << 0.0 << 120 << false << "10.00m";
    QTest::newRow("up on giga") << 1e9 << 120 << false << "1.01G";
}

void TstRealEdit::wheel()
{
    QFETCH(double, start);
    QFETCH(int, delta);
    QFETCH(bool, shift);
    QFETCH(QString, shown);
    Fixture f;
    f.edit->setValue(start);
    f.focus();
    // Needs the qualifier: inside this class the plain name wheel finds the test function first.
    WidgetEvents::wheel(f.edit, delta, shift ? Qt::ShiftModifier : Qt::NoModifier);
    QCOMPARE(f.edit->text(), shown);
    if (QTest::currentDataTag() == QByteArray("down from 1p stops"))
        return;     // nothing moved, nothing to apply
    QVERIFY(f.edit->isEdited());
    // Turning the wheel only edits the text. The value goes out with Return, so a long turn causes
    // one write and not one per notch.
    QCOMPARE(f.activated->count(), 0);
    QTest::keyClick(f.edit, Qt::Key_Return);
    QCOMPARE(f.activated->count(), 1);
}

void TstRealEdit::wheelNeedsFocus()
{
    Fixture f;
    f.edit->setValue(4700);
    f.edit->clearFocus();
    WidgetEvents::wheel(f.edit, 120);
    QCOMPARE(f.edit->text(), QStringLiteral("4.70k"));
    f.focus();
    // The edit now has the focus, so this part shows that the read-only state alone also blocks
    // the wheel.
    f.edit->setEditable(false);
    WidgetEvents::wheel(f.edit, 120);
    QCOMPARE(f.edit->text(), QStringLiteral("4.70k"));
    f.edit->setEditable(true);
    // Fine wheels send parts of a notch. They are added up: 60 + 60 = 120 makes one step.
    WidgetEvents::wheel(f.edit, 60);
    WidgetEvents::wheel(f.edit, 60);
    QCOMPARE(f.edit->text(), QStringLiteral("4.71k"));
}

void TstRealEdit::keysStepLastDigit()
{
    Fixture f;
    f.edit->setValue(4700);
    f.focus();
    QTest::keyClick(f.edit, Qt::Key_Up);
    QCOMPARE(f.edit->text(), QStringLiteral("4.71k"));
    QTest::keyClick(f.edit, Qt::Key_Down);
    // Two steps down from 4.71k pass 4.70k and end at 4.69k, so each key press starts from the
    // text shown and not from the last applied value.
    QTest::keyClick(f.edit, Qt::Key_Down);
    QCOMPARE(f.edit->text(), QStringLiteral("4.69k"));
    QTest::keyClick(f.edit, Qt::Key_Return);
    QCOMPARE(f.activated->count(), 1);
    // QCOMPARE compares doubles with a small relative tolerance, so rounding in 4.69 * 1000 does
    // not matter.
    QCOMPARE(f.edit->value(), 4690.0);

    // Nothing to step from in a text that is not a number.
    typeOver(f.edit, QStringLiteral("x"));
    QTest::keyClick(f.edit, Qt::Key_Up);
    QCOMPARE(f.edit->text(), QStringLiteral("x"));
}

void TstRealEdit::precisionBounded()
{
    Fixture f;
    f.edit->setValue(4700);
    f.edit->setPrecision(0);
    // 4.7k rounds to "5k" and the value follows the text, so the lost digit does not return when
    // the precision grows again further down.
    QCOMPARE(f.edit->text(), QStringLiteral("5k"));
    QCOMPARE(f.edit->step(), 1.0);
    // Precision is limited to 0..15, and values outside are moved to the nearer end.
    f.edit->setPrecision(99);
    QCOMPARE(f.edit->precision(), 15);
    f.edit->setPrecision(-4);
    QCOMPARE(f.edit->precision(), 0);
    f.edit->setPrecision(3);
    QCOMPARE(f.edit->text(), QStringLiteral("5.000k"));     // reread from the shown text
    // The step is one unit of the last decimal, counted in the shown prefix: three decimals give
    // 0.001.
    QCOMPARE(f.edit->step(), 0.001);
    QCOMPARE(f.activated->count(), 0);
}

void TstRealEdit::binding()
{
    Fixture f;
    // A name without a bit part gives the same binding for both arguments.
    QCOMPARE(f.edit->bindingName(1), QStringLiteral("L1"));
    QCOMPARE(f.edit->bindingName(2), QStringLiteral("L1"));
    // Through the base class setText() and text() are other functions than those of the line edit:
    // the call leaves the shown number alone and text() reads back empty.
    auto *control = static_cast<CustomControls::UniversalControl *>(f.edit);
    control->setText(QStringLiteral("x"));
    QCOMPARE(control->text(), QString());
    QCOMPARE(f.edit->text(), QStringLiteral("0.00"));
}

// The class with Q_OBJECT is defined in this .cpp, so the generated .moc has to be included after
// it.
QTEST_MAIN(TstRealEdit)
#include "tst_realedit.moc"
