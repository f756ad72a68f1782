// The bound switch: look text, value mapping, clicks as activations.
#include <QtTest>

#include "controls/Switch.h"

using CustomControls::MySwitch;
using CustomControls::Switch;

class TstSwitch : public QObject
{
    Q_OBJECT

private:
    // The window owns the switch as its parent. The destructor body runs before the member window
    // is destroyed, so both spies are deleted while the switch they watch still exists.
    struct Fixture {
        QWidget window;
        Switch *sw;
        QSignalSpy *clicked;
        QSignalSpy *changed;
        explicit Fixture(const QString &look)
        {
            sw = new Switch(&window);
            sw->setObjectName(QStringLiteral("swBOOSTCFGL589_1_0"));
            sw->setText(look);
            sw->setGeometry(0, 0, 32, 32);
            window.show();
            sw->setup();
            // The spies are created after setup, so anything emitted while the look is being built
            // stays out of the counts.
            clicked = new QSignalSpy(sw, &Switch::signal_clicked);
            changed = new QSignalSpy(sw, &MySwitch::signal_StateChanged);
        }
        ~Fixture()
        {
            delete clicked;
            delete changed;
        }
    };

private slots:
    void look_data();
    void look();
    void setValue_data();
    void setValue();
    void clickActivates();
    void lockedIgnoresClicks();
    void interface();
};

void TstSwitch::look_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("states");
    QTest::addColumn<int>("model");
    QTest::addColumn<double>("angle");
    QTest::addColumn<bool>("mirrorX");
    QTest::addColumn<bool>("mirrorY");
    QTest::newRow("chip forms") << "type=[/-3],mirrorX=0, mirrorY=1" << 3 << 2 << 0.0 << false << true;
    // Without keys, position decides: the type in brackets, then the angle, then mirrorX, as the
    // next row's trailing 1 shows.
    QTest::newRow("positional") << "[/-3],90" << 3 << 2 << 90.0 << false << false;
    QTest::newRow("positional mirrored") << "[/-3],90,1" << 3 << 2 << 90.0 << true << false;
    QTest::newRow("type only") << "[/-3]" << 3 << 2 << 0.0 << false << false;
    QTest::newRow("unknown type") << "type=[red]" << 0 << int(MySwitch::ModelEmpty) << 0.0 << false << false;
    QTest::newRow("two-colour LED") << "type=[RED-GREEN]" << 3 << 10 << 0.0 << false << false;
    QTest::newRow("empty") << "" << 0 << int(MySwitch::ModelEmpty) << 0.0 << false << false;
}

void TstSwitch::look()
{
    QFETCH(QString, text);
    QFETCH(int, states);
    QFETCH(int, model);
    QFETCH(double, angle);
    QFETCH(bool, mirrorX);
    QFETCH(bool, mirrorY);
    Fixture f(text);
    QCOMPARE(int(f.sw->states().size()), states);
    // A look without states leaves the model uncompared, so the model column of the "unknown type"
    // and "empty" rows is not checked here.
    if (states > 0)
        QCOMPARE(int(f.sw->model()), model);
    QCOMPARE(f.sw->angle(), angle);
    QCOMPARE(f.sw->mirroredX(), mirrorX);
    QCOMPARE(f.sw->mirroredY(), mirrorY);
    QCOMPARE(f.sw->value(), 0.0);
    // The look is also reachable as properties.
    QCOMPARE(f.sw->property("mirroredY").toBool(), mirrorY);
    QCOMPARE(f.sw->property("angle").toDouble(), angle);
}

void TstSwitch::setValue_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("shown");
    QTest::newRow("whole") << 2.0 << 2.0;
    QTest::newRow("truncated") << 1.9 << 1.0;
    // Truncation goes towards zero: -0.5 becomes state 0, where rounding down would give -1, which
    // is no state.
    QTest::newRow("negative fraction") << -0.5 << 0.0;
    QTest::newRow("no such state") << 7.0 << 1.0;
}

void TstSwitch::setValue()
{
    QFETCH(double, value);
    QFETCH(double, shown);
    Fixture f(QStringLiteral("type=[/-3]"));
    // Starting from 1 tells a refused value from a reset: 7 has no state in this three-state look,
    // so the switch must still show 1 and not 0.
    f.sw->setValue(1);
    f.sw->setValue(value);
    QCOMPARE(f.sw->value(), shown);
    QCOMPARE(f.clicked->count(), 0);    // a refresh is no activation
}

void TstSwitch::clickActivates()
{
    Fixture f(QStringLiteral("type=[/--]"));
    // Both signals write to one list so that their order can be compared. A state change adds the
    // bare state, an activation adds 100 plus the value read at that moment. An activation sent
    // before the change would put 100 first.
    QList<double> order;
    QObject::connect(f.sw, &MySwitch::signal_StateChanged, [&order](qint32 v) { order << v; });
    QObject::connect(f.sw, &Switch::signal_clicked, [&order, &f] { order << 100 + f.sw->value(); });
    QTest::mouseClick(f.sw, Qt::LeftButton, {}, QPoint(16, 16));
    QCOMPARE(f.sw->value(), 1.0);
    // The new state is announced before the activation, so the applet reads it.
    QCOMPARE(order, (QList<double>{1.0, 101.0}));
}

void TstSwitch::lockedIgnoresClicks()
{
    Fixture f(QStringLiteral("type=[/--]"));
    f.sw->setEditable(false);
    QVERIFY(!f.sw->isEditable());
    QVERIFY(f.sw->isLocked());
    QTest::mouseClick(f.sw, Qt::LeftButton, {}, QPoint(16, 16));
    QCOMPARE(f.sw->value(), 0.0);
    QCOMPARE(f.clicked->count(), 0);
    f.sw->setEditable(true);
    QTest::mouseClick(f.sw, Qt::LeftButton, {}, QPoint(16, 16));
    // Exactly one activation shows that the click made while locked was dropped, not kept for
    // later.
    QCOMPARE(f.clicked->count(), 1);
}

void TstSwitch::interface()
{
    Fixture f(QStringLiteral("type=[/-3]"));
    // Through the base class, text and setText behave apart from the switch's own pair: the text
    // set here is discarded and reads back empty.
    auto *control = static_cast<CustomControls::UniversalControl *>(f.sw);
    QCOMPARE(control->controlType(), 8);
    // The name comes from the object name given in the fixture: the leading "sw" is dropped and
    // the trailing "_1_0" becomes the bit range [1:0].
    QCOMPARE(control->bindingName(2), QStringLiteral("BOOSTCFGL589[1:0]"));
    control->setText(QStringLiteral("ignored"));
    QCOMPARE(control->text(), QString());
    QCOMPARE(f.sw->text(), QStringLiteral("type=[/-3]"));   // the look text stays
    QVERIFY(QString::fromLatin1(f.sw->metaObject()->className()).contains("CustomControls"));
}

QTEST_MAIN(TstSwitch)
#include "tst_switch.moc"
