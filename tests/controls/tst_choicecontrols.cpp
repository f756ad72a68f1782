// Bound combo box, dial, slider, spin box and progress bar: value mapping and
// which user actions (and only those) emit the activation.
#include <QtTest>

#include <QAbstractItemView>
#include <QLineEdit>

#include "controls/ComboBox.h"
#include "controls/Dial.h"
#include "controls/ProgressBar.h"
#include "controls/Slider.h"
#include "controls/SpinBox.h"
#include "tests/controls/WidgetEvents.h"

using namespace CustomControls;

// Stands in for the applet: counts activations and reads the value as it does.
class Receiver : public QObject
{
    Q_OBJECT
public:
    // Holds one entry per activation, in order of arrival, so a single comparison of the whole
    // list checks both how often a control fired and what it reported.
    QList<double> values;
public slots:
    void slot_ControlTriggered()
    {
        // sender() answers only while a signal is calling this slot, so the value is read here, at
        // the moment of the activation. A sender that is no UniversalControl adds NaN, which
        // equals no expected number and so fails the comparison.
        auto *control = dynamic_cast<UniversalControl *>(sender());
        values.append(control ? control->value() : qQNaN());
    }
};

class TstChoiceControls : public QObject
{
    Q_OBJECT

private:
    // Parent of the controls under test; deleting it in cleanup() deletes them too.
    QWidget *window = nullptr;
    Receiver *receiver = nullptr;

    // The slot is connected before a test sets items, ranges or values, so an activation wrongly
    // emitted by such a call is recorded as well. SLOT() looks the slot up by its text, so
    // renaming slot_ControlTriggered() in Receiver breaks this connection at run time, not at
    // compile time.
    template<class W>
    W *make(const char *objectName)
    {
        auto *w = new W(window);
        w->setObjectName(QLatin1String(objectName));
        w->setGeometry(10, 10, 180, 60);
        w->show();
        static_cast<UniversalControl *>(w)->connectActivated(SLOT(slot_ControlTriggered()), receiver);
        return w;
    }
    ComboBox *comboWith(const QStringList &formItems)
    {
        auto *c = make<ComboBox>("cbREG04L531_1_0");
        c->addItems(formItems);
        c->setFocus();
        return c;
    }

private slots:
    void init();
    void cleanup();

    void comboPositional();
    void comboValueTable();
    void comboEditableEngineering();
    void comboReturnWithoutItem();
    void comboLocked();
    void comboEmptyTableKeepsItems();

    void dialGuardedSet();
    void dialRange_data();
    void dialRange();
    void dialUserChangesOnly();
    void sliderAppliesOnRelease();
    void spinBoxUserChangesOnly();
    void progressBar();
};

void TstChoiceControls::init()
{
    window = new QWidget;
    window->resize(300, 200);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    receiver = new Receiver;
}

void TstChoiceControls::cleanup()
{
    // The controls go first, while the receiver they are connected to still exists.
    delete window;
    delete receiver;
}

void TstChoiceControls::comboPositional()
{
    ComboBox *c = comboWith({"A", "B", "C"});
    QCOMPARE(c->controlType(), 6);
    QVERIFY(static_cast<UniversalControl *>(c)->isSignalConnected());
    // Without a value table the value is the position: 0 is A, and one step down gives B, reported
    // as 1.0.
    c->setValue(0);
    QTest::keyClick(c, Qt::Key_Down);       // the user chooses B
    QCOMPARE(receiver->values, QList<double>{1.0});
    // The fraction is dropped, not rounded: 2.7 becomes position 2, while rounding to 3 would miss
    // the last item.
    c->setValue(2.7);
    QCOMPARE(c->currentText(), QStringLiteral("C"));
    QCOMPARE(receiver->values.size(), 1);   // showing a value emits nothing
    // Return applies even an unchanged choice.
    QTest::keyClick(c, Qt::Key_Return);
    // Return reports 2.0, the position of the shown item, and not the 2.7 that was set.
    QCOMPARE(receiver->values, (QList<double>{1.0, 2.0}));
}

void TstChoiceControls::comboValueTable()
{
    ComboBox *c = comboWith({});
    // The values skip 2 on purpose, so that value and position differ for the last item: "auto" is
    // at position 2 but carries 3.
    c->setItems({{0, "off"}, {1, "on"}, {3, "auto"}});
    QVERIFY(c->itemsCarryValues());
    QCOMPARE(c->count(), 3);
    QCOMPARE(c->itemText(2), QStringLiteral("auto"));
    c->setValue(1);
    QCOMPARE(c->currentText(), QStringLiteral("on"));
    // One step down from position 1 reaches position 2, and the activation reads that item's
    // value, 3.0.
    QTest::keyClick(c, Qt::Key_Down);
    QCOMPARE(receiver->values, QList<double>{3.0});
    c->setValue(1);
    // Read as a position, 2 would choose "auto"; with a table only the values carried by items
    // count.
    c->setValue(2);                         // no item: the former choice stays
    QCOMPARE(c->currentText(), QStringLiteral("on"));
    QCOMPARE(c->value(), 1.0);
    QCOMPARE(receiver->values.size(), 1);
}

void TstChoiceControls::comboEditableEngineering()
{
    ComboBox *c = comboWith({});
    // setProperty() returns true only for a property declared in the class, so this also proves
    // that textEditable can be set by name.
    QVERIFY(c->setProperty("textEditable", true));
    QVERIFY(c->isTextEditable());
    QVERIFY(c->isEditable());               // the lock is another matter
    c->setItems({{1, "1 Ohm"}, {1000, "1 kOhm"}});
    // An editable box shows the value in engineering form instead of the item's text: "1 " has a
    // blank where a prefix letter would stand.
    c->setValue(1);
    QCOMPARE(c->currentText(), QStringLiteral("1 "));
    // No item carries this value, yet it is shown, unlike in a box whose text cannot be edited:
    // 22e-9 is 22 with the prefix n.
    c->setValue(22e-9);
    QCOMPARE(c->currentText(), QStringLiteral("22n"));
    QVERIFY(!c->isEdited());

    // Typing only marks the box as edited. The comparison after Return expects 1500.0 alone, 1.5
    // times 1000, so the typing itself must not have activated anything.
    WidgetEvents::typeOver(c->lineEdit(), QStringLiteral("1.5k"));
    QVERIFY(c->isEdited());
    QCOMPARE(c->styleSheet(), QStringLiteral("color:blue;"));
    QTest::keyClick(c, Qt::Key_Return);
    QCOMPARE(receiver->values, QList<double>{1500.0});
    QCOMPARE(c->count(), 2);                // Return inserts nothing
    QCOMPARE(c->styleSheet(), QString());

    // A typed item text reads as the item's value.
    WidgetEvents::typeOver(c->lineEdit(), QStringLiteral("1 kOhm"));
    QTest::keyClick(c, Qt::Key_Return);
    QCOMPARE(receiver->values.last(), 1000.0);

    // The keypad's Enter is the box's own: it adds no item without a value.
    WidgetEvents::typeOver(c->lineEdit(), QStringLiteral("2k2"));
    QTest::keyClick(c, Qt::Key_Enter);
    QCOMPARE(c->count(), 2);
    QTest::keyClick(c, Qt::Key_Return);
    // A prefix letter may stand in place of the decimal point: 2k2 is 2.2 times 1000.
    QCOMPARE(receiver->values.last(), 2200.0);
    receiver->values.removeLast();

    // A text that is not a number is refused.
    WidgetEvents::typeOver(c->lineEdit(), QStringLiteral("lots"));
    QTest::keyClick(c, Qt::Key_Return);
    // The list held 1500, 1000 and 2200 before its last entry was removed. Two entries left
    // therefore mean that neither Enter nor the refused text added one.
    QCOMPARE(receiver->values.size(), 2);
    QCOMPARE(c->styleSheet(), QStringLiteral("color:red"));
}

void TstChoiceControls::comboReturnWithoutItem()
{
    ComboBox *c = comboWith({"A", "B"});
    // Position 7 lies beyond the two items, so the choice is cleared and the value becomes -1,
    // which Return must not send.
    c->setValue(7);
    QCOMPARE(c->currentIndex(), -1);
    QCOMPARE(c->value(), -1.0);
    QTest::keyClick(c, Qt::Key_Return);
    QVERIFY(receiver->values.isEmpty());

    ComboBox *t = comboWith({});
    t->setItems({{0, "off"}});
    // The same rule for a box with a table: an item exists, but none is chosen.
    t->setCurrentIndex(-1);
    QTest::keyClick(t, Qt::Key_Return);
    QVERIFY(receiver->values.isEmpty());
}

void TstChoiceControls::comboLocked()
{
    ComboBox *c = comboWith({"A", "B", "C"});
    c->setEditable(false);
    QVERIFY(!c->isEditable());
    QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(20, 20));
    QVERIFY(!c->view()->isVisible());
    // The wheel still chooses (a read-only item refuses the write itself).
    WidgetEvents::wheel(c, -120);
    // The first item added became current, so one notch down leads from position 0 to 1.
    QCOMPARE(c->currentIndex(), 1);
    QCOMPARE(receiver->values, QList<double>{1.0});

    c->setEditable(true);
    QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(20, 20));
    QVERIFY(c->view()->isVisible());
    c->hidePopup();
}

void TstChoiceControls::comboEmptyTableKeepsItems()
{
    ComboBox *c = comboWith({"A", "B"});
    c->setItems({});
    QCOMPARE(c->count(), 2);
    QVERIFY(!c->itemsCarryValues());
}

void TstChoiceControls::dialGuardedSet()
{
    Dial *d = make<Dial>("dlREG00L574_7_0");
    QCOMPARE(d->controlType(), 10);
    QVERIFY(d->notchesVisible());
    d->setValue(5);                         // the form's value (int)
    d->setValue(0.0);                       // the applet's first refresh: same as last passed
    // The double overload skips a value equal to the last one passed to it. The int call did not
    // count as such, so 0.0 still matched the starting value and the dial kept 5.
    QCOMPARE(d->QDial::value(), 5);
    // The range has to reach below 0 first, or -3 would be clamped.
    d->QDial::setRange(-10, 10);
    d->setValue(3.9);
    QCOMPARE(d->QDial::value(), 3);
    d->setValue(-3.9);
    // Truncation goes towards zero, so -3.9 gives -3, where rounding down would give -4.
    QCOMPARE(d->QDial::value(), -3);
    QCOMPARE(d->lastValue(), -3);
}

void TstChoiceControls::dialRange_data()
{
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    // The rows cover the mapping of the limits: a low below 0 becomes 0, a high of 0 means the
    // ceiling of 60000, a higher one is cut to that ceiling, and fractions are dropped.
    QTest::newRow("negative low") << -5.0 << 100.0 << 0 << 100;
    QTest::newRow("zero high") << 10.0 << 0.0 << 10 << 60000;
    QTest::newRow("high above") << 0.0 << 70000.0 << 0 << 60000;
    QTest::newRow("fractions") << 1.9 << 9.9 << 1 << 9;
}

void TstChoiceControls::dialRange()
{
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    Dial *d = make<Dial>("dlX");
    ProgressBar *p = make<ProgressBar>("pbX");
    // The call through the base class picks the version taking doubles, which dial and progress
    // bar must map alike.
    static_cast<UniversalControl *>(d)->setRange(low, high);
    static_cast<UniversalControl *>(p)->setRange(low, high);
    QCOMPARE(d->minimum(), minimum);
    QCOMPARE(d->maximum(), maximum);
    QCOMPARE(p->minimum(), minimum);
    QCOMPARE(p->maximum(), maximum);
    QVERIFY(receiver->values.isEmpty());
}

void TstChoiceControls::dialUserChangesOnly()
{
    Dial *d = make<Dial>("dlX");
    d->QDial::setRange(0, 50);
    d->setValue(20.0);
    // Narrowing the range moves the dial from 20 to 10. Qt reports that as a change of value, but
    // the user did not make it, so it must not activate.
    static_cast<UniversalControl *>(d)->setRange(0, 10);     // clamps the shown value
    QCOMPARE(d->QDial::value(), 10);
    QVERIFY(receiver->values.isEmpty());

    d->setFocus();
    QTest::keyClick(d, Qt::Key_Down);
    QCOMPARE(receiver->values, QList<double>{9.0});
    WidgetEvents::wheel(d, -120);
    // Only the count is checked, since the step of a wheel notch depends on the system's scroll
    // setting.
    QCOMPARE(receiver->values.size(), 2);
    // Not editable changes nothing for a dial.
    d->setEditable(false);
    QVERIFY(d->isEditable());
}

void TstChoiceControls::sliderAppliesOnRelease()
{
    Slider *s = make<Slider>("slX");
    // A slider is vertical by default, and a drag to the right would then not raise the value.
    s->setOrientation(Qt::Horizontal);
    s->QSlider::setRange(0, 100);
    s->setValue(50.0);
    QCOMPARE(s->QSlider::value(), 50);
    QVERIFY(receiver->values.isEmpty());    // the model's value is no activation
    s->setFocus();
    QTest::keyClick(s, Qt::Key_Right);      // a key applies at once
    QCOMPARE(s->QSlider::value(), 51);
    QCOMPARE(receiver->values, QList<double>{51.0});
    s->setValue(50.0);                      // the model's value shows
    QCOMPARE(s->QSlider::value(), 50);
    QCOMPARE(receiver->values.size(), 1);

    // A drag applies once, on the release.
    const QPoint centre = s->rect().center();
    // At 50 of 100 the handle sits in the middle, so the press takes hold of it instead of
    // stepping along the groove.
    QTest::mousePress(s, Qt::LeftButton, {}, centre);
    QTest::mouseMove(s, centre + QPoint(30, 0));
    QCOMPARE(receiver->values.size(), 1);
    QTest::mouseRelease(s, Qt::LeftButton, {}, centre + QPoint(30, 0));
    QCOMPARE(receiver->values.size(), 2);
    // Where the handle lands depends on the style's measures, so only a lower bound is checked.
    QVERIFY(receiver->values.last() > 51.0);
}

void TstChoiceControls::spinBoxUserChangesOnly()
{
    SpinBox *b = make<SpinBox>("sbX");
    QCOMPARE(b->controlType(), 3);
    QCOMPARE(b->maximum(), 65535);
    b->setValue(70000.0);                   // clamped by the box
    QCOMPARE(b->QSpinBox::value(), 65535);
    b->setFocus();
    // Return and the loss of focus both end an edit in Qt, so both are tried after the clamping
    // from 70000 to 65535.
    QTest::keyClick(b, Qt::Key_Return);
    b->clearFocus();
    QVERIFY(receiver->values.isEmpty());    // the clamped value is not written back

    b->setValue(10.0);
    b->setFocus();
    QTest::keyClick(b, Qt::Key_Up);
    QTest::keyClick(b, Qt::Key_Up);
    // The arrow keys change only the shown number; Return then sends 10 + 1 + 1 = 12 once, and
    // losing focus afterwards does not repeat it.
    QVERIFY(receiver->values.isEmpty());
    QTest::keyClick(b, Qt::Key_Return);
    QCOMPARE(receiver->values, QList<double>{12.0});
    b->clearFocus();
    QCOMPARE(receiver->values.size(), 1);

    b->setEditable(false);
    QVERIFY(!b->isEditable());
    QVERIFY(b->isReadOnly());
}

void TstChoiceControls::progressBar()
{
    // Built without make(), because the result of connectActivated() is what matters here.
    auto *p = new ProgressBar(window);
    QVERIFY(!p->connectActivated(SLOT(slot_ControlTriggered()), receiver));
    // The bar refuses the connection, having nothing to activate, but still answers that it is
    // connected.
    QVERIFY(static_cast<UniversalControl *>(p)->isSignalConnected());
    QVERIFY(!p->isEditable());
    p->setValue(42.9);
    QCOMPARE(p->QProgressBar::value(), 42);
    // The spin box answers 3 as well, so this number alone does not tell the two apart.
    QCOMPARE(p->controlType(), 3);
}

QTEST_MAIN(TstChoiceControls)
#include "tst_choicecontrols.moc"
