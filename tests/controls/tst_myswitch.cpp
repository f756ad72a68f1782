// Multi-state switch: models and their images, state selection, clicks per
// model, rotation and mirroring, switch sets, and the look text of a bound switch.
#include "controls/MySwitch.h"
#include "controls/MySwitchSet.h"
#include "controls/SwitchLook.h"

#include <QImage>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using CustomControls::MySwitch;
using CustomControls::MySwitchSet;
using CustomControls::SwitchLook;

namespace {

// The selector knob is drawn in one exact colour.
bool isKnob(QColor c)
{
    // The comparison is exact, so a pixel blended or smoothed towards a neighbour does not count
    // as knob. Images and painting must keep this colour unmixed for the knob tests to find it.
    return c == QColor(0xe0, 0x40, 0x20);
}

// Grows a rectangle by one 1x1 square for each knob pixel, so the result is the smallest box
// around them all. It serves both image files and grabs of a painted widget.
QRect knobBounds(const QImage &image)
{
    // A null rectangle united with another gives the other one, so the first hit sets the bounds.
    // With no hit it stays null, and isEmpty() tells the caller so.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (isKnob(image.pixelColor(x, y)))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

} // namespace

// Each test builds its own switches, so no state passes from one test to the next. A slot ending
// in _data fills the rows for the slot of the same name, which then runs once per row.
class TestMySwitch : public QObject
{
    Q_OBJECT

private slots:
    void imagesExistAtTheirSizes_data();
    void imagesExistAtTheirSizes();
    void selectorKnobSitsInItsBand_data();
    void selectorKnobSitsInItsBand();

    void newModelSwitch();
    void setCurrentStateByValue();
    void click_data();
    void click();
    void lockedSwitchIgnoresPresses();
    void statusLeds();
    void switchWithoutStates();
    void setStatesSkipsTextsWithoutSeparator();
    void rotationAndMirroringShowWhenPainted();

    void switchSetModes();
    void switchSetDeletesEachSwitchOnce();

    void look_data();
    void look();
};

void TestMySwitch::imagesExistAtTheirSizes_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QSize>("size");
    // The position in this list is the model number, so the order must follow switchModelTable().
    // For example, model 3 is the fourth entry, 50x50. A model added to the table is only checked
    // once its size is added here.
    const QList<QSize> sizes = {{32, 24}, {32, 32}, {32, 32}, {50, 50}, {20, 20}, {32, 32},
                                {20, 20}, {20, 20}, {20, 20}, {20, 20}, {20, 20}};
    for (int model = 0; model < sizes.size(); ++model)
        QTest::addRow("model %d", model) << model << sizes.at(model);
}

void TestMySwitch::imagesExistAtTheirSizes()
{
    QFETCH(int, model);
    QFETCH(QSize, size);
    const MySwitch::ModelEntry &entry = MySwitch::switchModelTable().at(model);
    QVERIFY(!entry.images.isEmpty());
    for (const QString &path : entry.images) {
        // A path that cannot be loaded gives a null image instead of an error, hence the check
        // before the size is compared. The message names the path, as one row covers several
        // images.
        const QImage image(path);
        QVERIFY2(!image.isNull(), qPrintable(path));
        QCOMPARE(image.size(), size);
    }
}

void TestMySwitch::selectorKnobSitsInItsBand_data()
{
    QTest::addColumn<int>("model");
    QTest::newRow("two positions") << 1;
    QTest::newRow("three positions") << 2;
    QTest::newRow("four positions") << 3;
}

void TestMySwitch::selectorKnobSitsInItsBand()
{
    QFETCH(int, model);
    const MySwitch::ModelEntry &entry = MySwitch::switchModelTable().at(model);
    // Areas and images are parallel lists indexed by state. Equal lengths must be settled first,
    // because the loops below use at() on both with the same index.
    QCOMPARE(entry.areas.size(), entry.images.size());
    for (int state = 0; state < entry.images.size(); ++state) {
        const QRect knob = knobBounds(QImage(entry.images.at(state)));
        // Checked ahead of the band, so that an image without a knob fails here and not as a knob
        // in the wrong place.
        QVERIFY2(!knob.isEmpty(), qPrintable(entry.images.at(state)));
        QVERIFY2(entry.areas.at(state).contains(knob), qPrintable(entry.images.at(state)));
        // And in no other state's band.
        for (int other = 0; other < entry.areas.size(); ++other) {
            if (other != state)
                QVERIFY(!entry.areas.at(other).intersects(knob));
        }
    }
}

void TestMySwitch::newModelSwitch()
{
    MySwitch sw;
    // The spy is in place before setModel(), so the zero count at the end covers the model change
    // itself: taking a new model starts at state 0 without announcing it.
    QSignalSpy changed(&sw, &MySwitch::signal_StateChanged);
    sw.setModel(MySwitch::ModelSelector3);
    QCOMPARE(sw.model(), MySwitch::ModelSelector3);
    // The image numbers run against the state values: value 0 shows on3, the bottom position, and
    // value 2 shows on1, the top one.
    QCOMPARE(sw.currentImage(), QString(":/switches/img_sw1_3_on3"));
    QCOMPARE(sw.currentState(), 0);
    QCOMPARE(sw.states().size(), 3);
    QCOMPARE(sw.states().at(2).value, 2);
    // A QRect built from two points includes both corners, so this band is 32 wide and covers rows
    // 22 to 31, which makes it 10 high.
    QCOMPARE(sw.states().at(0).area, QRect(QPoint(0, 22), QPoint(31, 31)));
    QCOMPARE(changed.count(), 0);
}

void TestMySwitch::setCurrentStateByValue()
{
    MySwitch sw;
    sw.setModel(MySwitch::ModelSelector3);
    QSignalSpy changed(&sw, &MySwitch::signal_StateChanged);
    sw.setCurrentState(2);
    QCOMPARE(sw.currentImage(), QString(":/switches/img_sw1_3_on1"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toInt(), 2);
    // Neither call may emit: 2 is already current, and 5 belongs to no state of this model, so it
    // leaves the switch at 2.
    sw.setCurrentState(2);
    sw.setCurrentState(5);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(sw.currentState(), 2);

    // Repeated values: the last state of that value stays current.
    MySwitch twins;
    twins.addState("a", ":/leds/img_led_gray", 0);
    twins.addState("b", ":/leds/img_led_green", 7);
    twins.addState("c", ":/leds/img_led_red", 7);
    // Value 7 fits both "b" and "c"; the later one, index 2, has to win. The name is checked
    // because the value alone could not tell the two apart.
    twins.setCurrentState(7);
    QVERIFY(twins.isCurrentName("c"));
}

// Presses are in widget coordinates, while the bands are in image coordinates, so a press has to
// be scaled first. A press inside a band selects that band's state; one outside all bands steps to
// the next state and wraps after the last.
void TestMySwitch::click_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QSize>("widgetSize");
    QTest::addColumn<bool>("mirrorX");
    QTest::addColumn<bool>("mirrorY");
    QTest::addColumn<int>("startIndex");
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<int>("index");

    const QSize big(64, 64);
    // The 64x64 widget shows a 32x32 image, so (20, 50) becomes (10, 25), which lies in the bottom
    // band, rows 22 to 31, and gives index 0.
    QTest::newRow("3-pos bottom band") << 2 << big << false << false << 1 << QPoint(20, 50) << 0;
    QTest::newRow("3-pos gap steps on") << 2 << big << false << false << 0 << QPoint(20, 20) << 1;
    QTest::newRow("3-pos gap wraps") << 2 << big << false << false << 2 << QPoint(20, 20) << 0;
    QTest::newRow("3-pos top band") << 2 << big << false << false << 0 << QPoint(5, 2) << 2;
    // Halved, the press is at row 4. Flipped in a 32-row image that is about row 27, so a press
    // near the top picks the bottom state. Mirroring must apply to presses as well as to painting.
    QTest::newRow("3-pos mirrored Y") << 2 << big << false << true << 1 << QPoint(20, 8) << 0;
    QTest::newRow("2-pos top") << 1 << QSize(32, 32) << false << false << 0 << QPoint(5, 5) << 1;
    QTest::newRow("2-pos bottom") << 1 << QSize(32, 32) << false << false << 1 << QPoint(5, 25)
                                  << 0;
    QTest::newRow("2-pos gap") << 1 << QSize(32, 32) << false << false << 1 << QPoint(5, 15) << 0;
    QTest::newRow("4-pos bottom") << 3 << QSize(50, 50) << false << false << 2 << QPoint(26, 42)
                                  << 0;
    QTest::newRow("4-pos lower left") << 3 << QSize(50, 50) << false << false << 0
                                      << QPoint(8, 35) << 1;
    QTest::newRow("4-pos upper left") << 3 << QSize(50, 50) << false << false << 0
                                      << QPoint(8, 14) << 2;
    QTest::newRow("4-pos top") << 3 << QSize(50, 50) << false << false << 0 << QPoint(26, 7) << 3;
    QTest::newRow("4-pos outside steps") << 3 << QSize(50, 50) << false << false << 3
                                         << QPoint(45, 25) << 0;
    // Scaled from 100 to 50, the press is at (40, 14). Mirrored in X it lands near column 9, the
    // same spot as the upper left row above, so index 2 is expected.
    QTest::newRow("4-pos mirrored X") << 3 << QSize(100, 100) << true << false << 0
                                      << QPoint(80, 28) << 2;
    // The toggle and LED rows expect a plain step wherever the press falls: 0 to 1, 1 to 0, and
    // for the three-state LED 2 back to 0.
    QTest::newRow("toggle on") << 0 << QSize(32, 24) << false << false << 0 << QPoint(5, 5) << 1;
    QTest::newRow("toggle off") << 0 << QSize(32, 24) << false << false << 1 << QPoint(5, 5) << 0;
    QTest::newRow("LED steps") << 10 << QSize(20, 20) << false << false << 2 << QPoint(5, 5) << 0;
}

void TestMySwitch::click()
{
    QFETCH(int, model);
    QFETCH(QSize, widgetSize);
    QFETCH(int, startIndex);
    QFETCH(QPoint, press);
    QFETCH(int, index);
    QFETCH(bool, mirrorX);
    QFETCH(bool, mirrorY);

    MySwitch sw;
    sw.setModel(MySwitch::Model(model));
    sw.setMirroredX(mirrorX);
    sw.setMirroredY(mirrorY);
    sw.resize(widgetSize);
    // A new model already stands at index 0, so a false result is accepted for that start. Any
    // other start must really be taken, or the row would test the wrong step.
    QVERIFY(sw.setCurrentIndex(startIndex) || startIndex == 0);
    // Both spies come after the start index is set, so that only signals from the press are
    // counted.
    QSignalSpy changed(&sw, &MySwitch::signal_StateChanged);
    QSignalSpy clicked(&sw, &MySwitch::signal_clicked);

    // Press and release are sent apart to show that the switch acts on the press. A step on
    // release as well would move a toggle straight back.
    QTest::mousePress(&sw, Qt::LeftButton, {}, press);
    QCOMPARE(sw.currentIndex(), index);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(changed.count(), index == startIndex ? 0 : 1);
    QTest::mouseRelease(&sw, Qt::LeftButton, {}, press);
    QCOMPARE(sw.currentIndex(), index);      // the release changes nothing
}

void TestMySwitch::lockedSwitchIgnoresPresses()
{
    MySwitch sw;
    sw.setModel(MySwitch::ModelToggle);
    sw.resize(32, 24);
    QCOMPARE(sw.cursor().shape(), Qt::PointingHandCursor);
    sw.setLocked(true);
    QCOMPARE(sw.cursor().shape(), Qt::ArrowCursor);
    QSignalSpy clicked(&sw, &MySwitch::signal_clicked);
    QTest::mouseClick(&sw, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(sw.currentIndex(), 0);
    QCOMPARE(clicked.count(), 0);
    sw.setLocked(false);
    // The switch is unlocked first, so it is the button and not the lock that makes this click do
    // nothing.
    QTest::mouseClick(&sw, Qt::RightButton, {}, QPoint(5, 5));
    QCOMPARE(sw.currentIndex(), 0);
    QTest::mouseClick(&sw, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(sw.currentIndex(), 1);
}

void TestMySwitch::statusLeds()
{
    MySwitch led;
    // The lock only holds off the mouse: setCurrentState() below still moves the switch, which is
    // how a program drives a read-only lamp.
    led.setLocked(true);
    led.addState("1", ":/leds/img_led_gray");
    led.addState("2", ":/leds/img_led_green");
    led.addState("3", ":/leds/img_led_red");
    // Without a value given, a state takes its position as value, counted from 0. The names here
    // count from 1, so value 1 is the state named "2".
    QCOMPARE(led.states().at(0).value, 0);
    QCOMPARE(led.states().at(2).value, 2);
    led.setCurrentState(1);
    QCOMPARE(led.currentImage(), QString(":/leds/img_led_green"));
    QVERIFY(led.isCurrentName("2"));
    led.resetIndex();
    QCOMPARE(led.currentState(), 0);
}

void TestMySwitch::switchWithoutStates()
{
    MySwitch sw;
    sw.resize(20, 20);
    QSignalSpy clicked(&sw, &MySwitch::signal_clicked);
    QTest::mousePress(&sw, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(clicked.count(), 0);
    // With no states the value still reads as 0, so a 0 from currentState() does not prove that a
    // state exists. Index 0 is refused for the same reason: the list is empty.
    QCOMPARE(sw.currentState(), 0);
    QVERIFY(!sw.setCurrentIndex(0));
    QVERIFY(!sw.setCurrentIndex(-1));
    QCOMPARE(sw.currentImage(), QString());
    sw.grab();                              // paints nothing, and does not fail

    sw.setModel(MySwitch::ModelEmpty);
    QCOMPARE(sw.states().size(), 0);
    QCOMPARE(sw.model(), MySwitch::ModelEmpty);
}

void TestMySwitch::setStatesSkipsTextsWithoutSeparator()
{
    MySwitch sw;
    sw.setStates({"off=:/leds/img_led_gray", "broken", "on=:/leds/img_led_green"});
    QCOMPARE(sw.states().size(), 2);
    QCOMPARE(sw.states().at(1).name, QString("on"));
    QCOMPARE(sw.states().at(1).image, QString(":/leds/img_led_green"));
    // The skipped text uses up no value: "on" is third in the list given but gets value 1, keeping
    // values and positions in step.
    QCOMPARE(sw.states().at(1).value, 1);
}

void TestMySwitch::rotationAndMirroringShowWhenPainted()
{
    // State 0 of the three-position selector has its knob in the bottom band.
    MySwitch sw;
    sw.setModel(MySwitch::ModelSelector3);
    // The widget has the size of the image, so rows in the grab can be compared directly with
    // image rows.
    sw.resize(32, 32);
    QVERIFY(knobBounds(sw.grab().toImage()).top() >= 22);

    sw.setMirroredY(true);
    // Flipping 32 rows sends row 22 to row 9 and row 31 to row 0, so the knob must end within rows
    // 0 to 9.
    QVERIFY(knobBounds(sw.grab().toImage()).bottom() <= 9);

    // The mirroring is taken back first, so the next check sees the rotation alone. A clockwise
    // quarter turn sends row y to column 31 - y: rows 22 to 31 become columns 9 to 0.
    sw.setMirroredY(false);
    sw.setAngle(90);                        // clockwise: bottom turns to the left
    const QRect turned = knobBounds(sw.grab().toImage());
    QVERIFY(turned.right() <= 9);
}

// In mode 1, a switch given a nonzero value sends the others to 0; in mode 2, the others take over
// its value. Both a mouse press and a call on the set must have this effect.
void TestMySwitch::switchSetModes()
{
    MySwitchSet oneOfMany(1);
    MySwitchSet allAlike(2);
    QList<MySwitch *> a, b;
    for (int i = 0; i < 3; ++i) {
        // The switches get no parent, since the set deletes those it still holds when it is
        // destroyed.
        a.append(new MySwitch);
        b.append(new MySwitch);
        for (MySwitch *sw : {a.last(), b.last()}) {
            sw->setModel(MySwitch::ModelSelector3);
            sw->resize(32, 32);
            // All start at value 1, neither of the values the presses lead to, so a switch that
            // fails to follow is noticed.
            sw->setCurrentState(1);
        }
        oneOfMany.addSwitch(a.last());
        allAlike.addSwitch(b.last());
    }
    // A null switch is ignored, which keeps the count at three and the positions used below
    // unchanged.
    oneOfMany.addSwitch(nullptr);
    QCOMPARE(oneOfMany.count(), 3);

    QTest::mousePress(a.at(1), Qt::LeftButton, {}, QPoint(5, 2));   // top band: value 2
    QCOMPARE(a.at(1)->currentState(), 2);
    QCOMPARE(a.at(0)->currentState(), 0);
    QCOMPARE(a.at(2)->currentState(), 0);

    QTest::mousePress(b.at(0), Qt::LeftButton, {}, QPoint(5, 30));  // bottom band: value 0
    QCOMPARE(b.at(1)->currentState(), 0);
    QCOMPARE(b.at(2)->currentState(), 0);

    // The arguments are position and value: switch 1 is set to 2, and the other two follow.
    allAlike.setState(1, 2);
    QCOMPARE(b.at(0)->currentState(), 2);
    QCOMPARE(b.at(1)->currentState(), 2);
    QCOMPARE(b.at(2)->currentState(), 2);

    oneOfMany.setState(1, 1);
    QCOMPARE(a.at(1)->currentState(), 1);
    QCOMPARE(a.at(0)->currentState(), 0);

    // name() hands out a reference that can be assigned to, and setStateByName() looks the switch
    // up by that text.
    a.at(2)->name() = "third";
    oneOfMany.setStateByName("third", 2);
    QCOMPARE(a.at(2)->currentState(), 2);
    QCOMPARE(a.at(1)->currentState(), 0);
    oneOfMany.setStateByName("nobody", 1);    // changes nothing
    QCOMPARE(a.at(2)->currentState(), 2);
    // A position past the end gives null, so callers can test the result.
    QVERIFY(!oneOfMany.switchAt(7));
}

void TestMySwitch::switchSetDeletesEachSwitchOnce()
{
    auto *set = new MySwitchSet(1);
    auto *twice = new MySwitch;
    QPointer<MySwitch> watch = twice;
    set->addSwitch(twice);
    // Added twice on purpose: deleting once per entry would destroy the same object two times.
    set->addSwitch(twice);
    {
        // The parent dies at the end of this block and takes its child along while the set still
        // lives. The set has to forget that switch, or its destructor would delete it again.
        QWidget parent;
        set->addSwitch(new MySwitch(&parent));   // deleted with its parent first
    }
    delete set;
    QVERIFY(watch.isNull());
}

// A look text comes in two forms: key=value pairs, or type, angle and mirrorX by position. Model
// -1 stands for a type that is not known; the other numbers are the same as in the model tests
// above.
void TestMySwitch::look_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("model");
    QTest::addColumn<double>("angle");
    QTest::addColumn<bool>("mirrorX");
    QTest::addColumn<bool>("mirrorY");
    QTest::newRow("form look") << "type=[/-3],mirrorX=0, mirrorY=1" << 2 << 0.0 << false << true;
    QTest::newRow("positional angle") << "[/-3],90" << 2 << 90.0 << false << false;
    QTest::newRow("positional mirror") << "[/-3],90,1" << 2 << 90.0 << true << false;
    QTest::newRow("positional type only") << "[/-3]" << 2 << 0.0 << false << false;
    // Case counts: "[RED]" further down is model 8, while "[red]" is no type at all.
    QTest::newRow("unknown type") << "type=[red]" << -1 << 0.0 << false << false;
    QTest::newRow("three-state LED") << "type=[RED-GREEN]" << 10 << 0.0 << false << false;
    // An absent key keeps its default; it does not read the key looked up before it.
    QTest::newRow("absent mirrorY") << "type=[/--],mirrorX=1" << 0 << 0.0 << true << false;
    QTest::newRow("angle key") << "type=[/-4],angle=180" << 3 << 180.0 << false << false;
    QTest::newRow("empty") << "" << -1 << 0.0 << false << false;
    QTest::newRow("toggle") << "[/--]" << 0 << 0.0 << false << false;
    QTest::newRow("selector 2") << "[/-2]" << 1 << 0.0 << false << false;
    QTest::newRow("signal") << "[x]" << 4 << 0.0 << false << false;
    QTest::newRow("buffer") << "[<>]" << 5 << 0.0 << false << false;
    QTest::newRow("button") << "[*]" << 6 << 0.0 << false << false;
    QTest::newRow("red button") << "[R]" << 7 << 0.0 << false << false;
    QTest::newRow("red LED") << "[RED]" << 8 << 0.0 << false << false;
    QTest::newRow("green LED") << "[GREEN]" << 9 << 0.0 << false << false;
}

void TestMySwitch::look()
{
    QFETCH(QString, text);
    const SwitchLook look = SwitchLook::fromText(text);
    // QTEST compares with the row's column of that name, so the expected values need no QFETCH.
    QTEST(look.model, "model");
    QTEST(look.angle, "angle");
    QTEST(look.mirrorX, "mirrorX");
    QTEST(look.mirrorY, "mirrorY");
}

QTEST_MAIN(TestMySwitch)
#include "tst_myswitch.moc"
