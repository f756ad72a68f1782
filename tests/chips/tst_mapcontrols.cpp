// The buck and booster pages of the 32-bit map chips (the KXL40574,
// KXL40568, KXL40589, KXL40561 and its SEPIC board's applet) on their real
// forms against the simulated chips, through a real pipe client:
// - a pipe set sends the same whichever control of the page holds the
//   keyboard focus (on these chips nothing: the model only), and leaves the
//   same model;
// - a control worked as a user works it (a key, a typed value, a click, a
//   screen reader's action) leaves the model a pipe set of its item leaves,
//   and writes its own map address at once, as the page's handler does
//   (once, or for each value typed on the way);
// - the mode and source switches take the keyboard and read to assistive
//   tools as a control with a value and the user's actions.
#include "applet/ChipApplets.h"
#include "chips/ChipFamilies.h"
#include "chips/common/Map32Applet.h"
#include "controls/MySwitch.h"
#include "tests/chips/AppletPipeTarget.h"
#include "tests/chips/ChipBench.h"
#include "tests/chips/MapFieldAddress.h"
#include "tests/support/SimBoardFamilies.h"
#include "tests/support/SimFrameChip.h"
#include "tests/support/Watchdog.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLoggingCategory>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;

namespace {

using FamilyBench = ChipBench<ChipApplet, SimSpiDevice>;

// The board's position; its EEPROM answers there, its chip beside it.
constexpr int Position = 6;

// How the user works a control.
enum class Act { KeyDown, KeyUp, Space, Type, Click, ReaderIncrease, ReaderValue };

// The page's controls whose handlers write the chip, in every family that
// has them.
const char *const pageControls[] = { "cmBCK1FREQ",  "cmBCK1RANGE",   "sbBCK1RANGE",  "sbBCK1DIMDUTY",
                                     "switch_BCK1MD", "cb_BCK1MD_1", "cbBUCK1EN",    "dialBCK1AVG",
                                     "cb_BSTSRC_1", "switch_BSTSRC", "cmBSTSOFTSTART", "cmBSTSRCFREQ",
                                     "cbBST1EN",    "dialVBOOST" };

// Pipe sets of the items those controls show: "MAP" stands for the map
// register's name, "%S" for the family's suffix; each item is set to the
// first value, then the second.
struct PipeSet
{
    const char *item;
    const char *first;
    const char *second;
};
const PipeSet pipeSets[] = {
    { "MAP[BUCK1_FREQ]", "i5", "i11" },  { "MAP[BUCK1_IRNG]", "i1", "i0" },   { "MAP[BUCK1_DIM_DUTY]", "i40", "i41" },
    { "BCK1MD%S", "i2", "i1" },          { "Var_BCK1MD_2%S", "i1", "i0" },    { "MAP[BUCK1_EN]", "i1", "i0" },
    { "MAP[BUCK1_IAVG]", "i90", "i91" }, { "BSTSRC%S", "i2", "i1" },          { "Var_BSTSRC_2%S", "i1", "i0" },
    { "MAP[BST_SOFTSTART]", "i1", "i2" }, { "MAP[BST_SRC_FREQ]", "i1", "i2" }, { "MAP[BST1_EN]", "i1", "i0" },
    { "MAP[BST_VSETPOINT]", "i50", "i51" },
};

QString appletName(const QString &key)
{
    for (const ChipApplets::Variant &variant : ChipApplets::variants()) {
        if (key == QLatin1String(variant.key))
            return ChipApplets::objectName(variant, 0);
    }
    return {};
}

} // namespace

Q_DECLARE_METATYPE(Act)

class TestMapControls : public QObject
{
    Q_OBJECT

    std::unique_ptr<FamilyBench> bench;
    std::unique_ptr<AppletPipe> pipe;
    Map32Applet *applet = nullptr;
    SimFrameChip *chip = nullptr;
    QString name;

    bool open(const QString &key)
    {
        const SimBoardFamily *board = SimBoardFamilies::find(key);
        if (!board)
            return false;
        bench = std::make_unique<FamilyBench>(FamilyBench::Options { board->chipChannel(Position), Position },
                                              board->makeChip());
        board->fill(*bench->eeprom);
        const ChipApplets::Factory factory = ChipApplets::factory(key);
        name = appletName(key);
        if (!factory || !bench->start(name, [&factory](ChipLink *link) { return qobject_cast<ChipApplet *>(factory(link)); }))
            return false;
        applet = qobject_cast<Map32Applet *>(bench->applet);
        chip = dynamic_cast<SimFrameChip *>(bench->chip.get());
        pipe = std::make_unique<AppletPipe>(QStringLiteral("LumatrixMapControls"));
        if (!applet || !chip || !pipe->start())
            return false;
        applet->resume();
        applet->ensureWindow();
        applet->show();
        QApplication::setActiveWindow(applet);
        return QTest::qWaitForWindowActive(applet);
    }

    // The item's name in this family: the map register's, the suffix.
    QByteArray item(QByteArray pattern) const
    {
        const QString map = applet->mapRegister().name();
        return pattern.replace("MAP", map.toLatin1()).replace("%S", map.mid(7).toLatin1());
    }
    bool hasItem(const QByteArray &item) const
    {
        const qsizetype open = item.indexOf('[');
        if (open < 0)
            return applet->itemVariable(QString::fromLatin1(item)) != nullptr;
        return mapAddressOf(*applet, QString::fromLatin1(item.mid(open + 1).chopped(1))) >= 0;
    }
    QByteArray set(const QByteArray &item, const QByteArray &value)
    {
        return pipe->request("set\t" + name.toLatin1() + '.' + item + '\t' + value + '\n');
    }
    QByteArray get(const QByteArray &item) { return pipe->request("get\t" + name.toLatin1() + '.' + item + '\n'); }

    // The map addresses written since the last call.
    QList<int> writes()
    {
        QList<int> addresses;
        for (const SimFrameChip::Frame &frame : chip->requests()) {
            if (frame.write)
                addresses << frame.address;
        }
        chip->clearRequests();
        return addresses;
    }

    // The model as a saved state holds it, without the frame registers,
    // which show the last exchange.
    QByteArrayList model() const
    {
        QByteArrayList lines;
        for (const QByteArray &line : applet->saveState().split('\n')) {
            if (!line.startsWith("SPI_IN_") && !line.startsWith("SPI_OUT_") && !line.startsWith("SPI_CRC_"))
                lines << line;
        }
        return lines;
    }

    // Brings the widget's page and tab to the front and gives it the focus.
    bool focus(QWidget *target)
    {
        for (QWidget *w = target; w && w != applet; w = w->parentWidget()) {
            if (auto *stack = qobject_cast<QStackedWidget *>(w->parentWidget())) {
                stack->setCurrentWidget(w);
                if (auto *tabs = qobject_cast<QTabWidget *>(stack->parentWidget()))
                    tabs->setCurrentWidget(w);
            }
        }
        target->setFocus(Qt::OtherFocusReason);
        return QTest::qWaitFor([target] { return target->hasFocus(); }, 1000);
    }

    void act(Act how, QWidget *target, int value)
    {
        QVERIFY(focus(target));
        QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(target);
        switch (how) {
        case Act::KeyDown:
            QTest::keyClick(target, Qt::Key_Down);
            break;
        case Act::KeyUp:
            QTest::keyClick(target, Qt::Key_Up);
            break;
        case Act::Space:
            QTest::keyClick(target, Qt::Key_Space);
            break;
        case Act::Type:
            QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(target, QString::number(value));
            QTest::keyClick(target, Qt::Key_Return);
            break;
        case Act::Click:
            QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(4, target->height() / 2));
            break;
        case Act::ReaderIncrease:
            QVERIFY(reader && reader->actionInterface());
            reader->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
            break;
        case Act::ReaderValue:
            QVERIFY(reader && reader->valueInterface());
            reader->valueInterface()->setCurrentValue(value);
            break;
        }
    }

private slots:
    void initTestCase()
    {
        SpiBench::quietLogs();
        QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.*.debug=false\nlumatrix.*.warning=false"));
        registerChipFamilies();
    }

    void cleanupTestCase() { ChipApplets::clearFactories(); }

    void cleanup()
    {
        pipe.reset();
        bench.reset();
        applet = nullptr;
        chip = nullptr;
    }

    // Each pipe set of an item a page control shows, with no control
    // focused and then with each of the page's controls focused in turn:
    // the same lines (none) and the same model.
    void pipeSetWhateverHasTheFocus_data()
    {
        QTest::addColumn<QString>("key");
        for (const char *key : { "KXL40574", "KXL40568", "KXL40589", "KXL40561", "KXL40561 SEPIC" })
            QTest::newRow(key) << QString::fromLatin1(key);
    }
    void pipeSetWhateverHasTheFocus()
    {
        QFETCH(QString, key);
        Watchdog watchdog(240s, "pipe sets with each control focused");
        QVERIFY(open(key));
        QList<PipeSet> sets;
        for (const PipeSet &s : pipeSets) {
            if (hasItem(item(s.item)))
                sets << s;
        }
        QVERIFY(sets.size() >= 5);
        QList<QWidget *> controls { nullptr };
        for (const char *control : pageControls) {
            if (auto *w = applet->findChild<QWidget *>(QLatin1String(control)))
                controls << w;
        }
        QVERIFY(controls.size() >= 6);

        for (const PipeSet &s : std::as_const(sets)) {
            const QByteArray it = item(s.item);
            QByteArrayList unfocusedModel;
            QList<int> unfocusedWrites;
            for (QWidget *focused : std::as_const(controls)) {
                if (focused) {
                    QVERIFY2(focus(focused), qPrintable(focused->objectName()));
                } else if (QWidget *w = QApplication::focusWidget()) {
                    w->clearFocus();
                }
                const QString where = focused ? focused->objectName() : QStringLiteral("nothing");
                QCOMPARE(set(it, s.first), QByteArray("ok\n"));
                writes();
                QCOMPARE(set(it, s.second), QByteArray("ok\n"));
                const QList<int> written = writes();
                const QByteArrayList now = model();
                if (!focused) {
                    unfocusedModel = now;
                    unfocusedWrites = written;
                    QVERIFY2(written.isEmpty(), it.constData());
                    continue;
                }
                QVERIFY2(written == unfocusedWrites, qPrintable(it + " with the focus on " + where));
                QVERIFY2(now == unfocusedModel, qPrintable(it + " with the focus on " + where));
            }
        }
    }

    // The user's action on a control against a pipe set of its item that
    // gives the same value: the same model; the user's writes the field's
    // map address, the pipe's writes nothing.
    void userActionAgainstPipeSet_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("control");
        QTest::addColumn<Act>("how");
        QTest::addColumn<int>("value");
        QTest::addColumn<QByteArray>("item");
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<QByteArray>("result");
        QTest::addColumn<QString>("field");
        const auto row = [](const char *what, const char *key, const char *control, Act how, int value,
                            const char *item, const char *start, const char *result, const char *field) {
            QTest::addRow("%s %s", key, what) << QString::fromLatin1(key) << QString::fromLatin1(control) << how
                                              << value << QByteArray(item) << QByteArray(start)
                                              << QByteArray(result) << QString::fromLatin1(field);
        };
        row("frequency box, Down", "KXL40574", "cmBCK1FREQ", Act::KeyDown, 0, "MAP[BUCK1_FREQ]", "i3", "i4", "BUCK1_FREQ");
        row("range box, Down", "KXL40574", "cmBCK1RANGE", Act::KeyDown, 0, "MAP[BUCK1_IRNG]", "i0", "i1", "BUCK1_IRNG");
        row("dimming duty, Up", "KXL40574", "sbBCK1DIMDUTY", Act::KeyUp, 0, "MAP[BUCK1_DIM_DUTY]", "i40", "i41",
            "BUCK1_DIM_DUTY");
        row("dimming duty typed 77", "KXL40574", "sbBCK1DIMDUTY", Act::Type, 77, "MAP[BUCK1_DIM_DUTY]", "i40", "i77",
            "BUCK1_DIM_DUTY");
        row("mode switch, Space", "KXL40574", "switch_BCK1MD", Act::Space, 0, "Var_BCK1MD_2%S", "i0", "i1", "LEDCTRL1_MD");
        row("mode switch, Up", "KXL40574", "switch_BCK1MD", Act::KeyUp, 0, "Var_BCK1MD_2%S", "i1", "i2", "LEDCTRL1_MD");
        row("mode switch, Down", "KXL40574", "switch_BCK1MD", Act::KeyDown, 0, "Var_BCK1MD_2%S", "i2", "i1",
            "LEDCTRL1_MD");
        row("mode switch, screen reader's Increase", "KXL40574", "switch_BCK1MD", Act::ReaderIncrease, 0,
            "Var_BCK1MD_2%S", "i0", "i1", "LEDCTRL1_MD");
        row("mode switch, screen reader's value 2", "KXL40574", "switch_BCK1MD", Act::ReaderValue, 2, "Var_BCK1MD_2%S",
            "i0", "i2", "LEDCTRL1_MD");
        row("channel enable, click", "KXL40574", "cbBUCK1EN", Act::Click, 0, "MAP[BUCK1_EN]", "i0", "i1", "BUCK1_EN");
        row("frequency box, Down", "KXL40568", "cmBCK1FREQ", Act::KeyDown, 0, "MAP[BUCK1_FREQ]", "i7", "i8", "BUCK1_FREQ");
        row("mode switch, Up", "KXL40568", "switch_BCK1MD", Act::KeyUp, 0, "Var_BCK1MD_2%S", "i0", "i1", "LEDCTRL1_MD");
        row("voltage mode box, Space", "KXL40589", "cb_BCK1MD_1", Act::Space, 0, "Var_BCK1MD_1%S", "i0", "i1",
            "LEDCTRL1_MD");
        row("four-range box, Up", "KXL40589", "sbBCK1RANGE", Act::KeyUp, 0, "MAP[BUCK1_IRNG]", "i1", "i2", "BUCK1_IRNG");
        row("mode switch, Space", "KXL40589", "switch_BCK1MD", Act::Space, 0, "Var_BCK1MD_2%S", "i0", "i1", "LEDCTRL1_MD");
        row("clock switch, screen reader's Increase", "KXL40589", "switch_BSTSRC", Act::ReaderIncrease, 0,
            "Var_BSTSRC_2%S", "i0", "i1", "BST_SRC");
        row("clock on box, Space", "KXL40589", "cb_BSTSRC_1", Act::Space, 0, "Var_BSTSRC_1%S", "i1", "i0", "BST_SRC");
        row("clock switch, Up", "KXL40561", "switch_BSTSRC", Act::KeyUp, 0, "Var_BSTSRC_2%S", "i0", "i1", "BST_SRC");
        row("soft start, Down", "KXL40561", "cmBSTSOFTSTART", Act::KeyDown, 0, "MAP[BST_SOFTSTART]", "i0", "i1",
            "BST_SOFTSTART");
        row("clock frequency, Down", "KXL40561", "cmBSTSRCFREQ", Act::KeyDown, 0, "MAP[BST_SRC_FREQ]", "i0", "i1",
            "BST_SRC_FREQ");
        row("clock switch, Space", "KXL40561 SEPIC", "switch_BSTSRC", Act::Space, 0, "Var_BSTSRC_2%S", "i0", "i1",
            "BST_SRC");
    }
    void userActionAgainstPipeSet()
    {
        QFETCH(QString, key);
        QFETCH(QString, control);
        QFETCH(Act, how);
        QFETCH(int, value);
        QFETCH(QByteArray, item);
        QFETCH(QByteArray, start);
        QFETCH(QByteArray, result);
        QFETCH(QString, field);
        Watchdog watchdog(120s, "a control against a pipe set");
        QVERIFY(open(key));
        item = this->item(item);
        auto *target = applet->findChild<QWidget *>(control);
        QVERIFY(target);
        const int address = mapAddressOf(*applet, field);
        QVERIFY(address >= 0);

        QCOMPARE(set(item, start), QByteArray("ok\n"));
        writes();
        act(how, target, value);
        const QByteArray shown = get(item);
        QCOMPARE(shown.mid(1).toDouble(), result.mid(1).toDouble());
        const QByteArrayList byUser = model();
        // The field's address, once (for each value typed on the way).
        const QList<int> written = writes();
        QVERIFY(!written.isEmpty());
        QCOMPARE(written.count(address), written.size());
        QVERIFY(how == Act::Type || written.size() == 1);

        QCOMPARE(set(item, start), QByteArray("ok\n"));
        QCOMPARE(set(item, result), QByteArray("ok\n"));
        QCOMPARE(writes(), QList<int>());
        QCOMPARE(get(item), shown);
        QCOMPARE(model(), byUser);
    }

    // Return on a buck page's spin box writes the box's value, also when
    // the field holds it already, each time; leaving the box then writes
    // nothing more. Typing writes each value on the way, and Return that
    // value once more.
    void returnWritesTheBoxValue_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("typed");
        for (const char *key : { "KXL40574", "KXL40568", "KXL40589" }) {
            QTest::addRow("%s dimming duty", key) << QString::fromLatin1(key) << QStringLiteral("sbBCK2DIMDUTY")
                                                  << QStringLiteral("BUCK2_DIM_DUTY") << 120;
        }
        QTest::newRow("KXL40589 four-range box") << QStringLiteral("KXL40589") << QStringLiteral("sbBCK1RANGE")
                                                 << QStringLiteral("BUCK1_IRNG") << 2;
    }
    void returnWritesTheBoxValue()
    {
        QFETCH(QString, key);
        QFETCH(QString, control);
        QFETCH(QString, field);
        QFETCH(int, typed);
        Watchdog watchdog(120s, "Return on a spin box");
        QVERIFY(open(key));
        auto *box = applet->findChild<QSpinBox *>(control);
        QVERIFY(box);
        const int address = mapAddressOf(*applet, field);
        QVERIFY(address >= 0);
        const QByteArray it = item("MAP[" + field.toLatin1() + ']');
        QCOMPARE(set(it, "i3"), QByteArray("ok\n"));
        writes();
        QVERIFY(focus(box));
        QCOMPARE(writes(), QList<int>());

        for (int press = 0; press < 2; ++press) {
            QTest::keyClick(box, Qt::Key_Return);
            QCOMPARE(writes(), QList<int> { address });
        }
        QCOMPARE(get(it), QByteArray("i3"));

        // Leaving with the value the field holds writes nothing.
        QTest::keyClick(box, Qt::Key_Tab);
        QVERIFY(!box->hasFocus());
        QCOMPARE(writes(), QList<int>());

        QVERIFY(focus(box));
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, QString::number(typed));
        QTest::keyClick(box, Qt::Key_Return);
        // One write per digit, then Return's.
        QCOMPARE(writes(), QList<int>(QString::number(typed).size() + 1, address));
        QCOMPARE(get(it), 'i' + QByteArray::number(typed));
        QTest::keyClick(box, Qt::Key_Tab);
        QCOMPARE(writes(), QList<int>());
    }

    // A mode switch reads to assistive tools as a control with a value and
    // the user's actions, not as a read-only label; its keys step it.
    void modeSwitchForTheKeyboardAndScreenReaders()
    {
        QVERIFY(open(QStringLiteral("KXL40574")));
        writes();
        auto *modeSwitch = applet->findChild<CustomControls::MySwitch *>(QStringLiteral("switch_BCK1MD"));
        QVERIFY(modeSwitch);
        QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(modeSwitch);
        QVERIFY(reader);
        QCOMPARE(reader->role(), QAccessible::Slider);
        QCOMPARE(reader->text(QAccessible::Name), QStringLiteral("Var_BCK1MD_2L574"));
        QVERIFY(!reader->state().readOnly);
        QVERIFY(reader->state().focusable);
        QVERIFY(reader->valueInterface());
        QCOMPARE(reader->valueInterface()->maximumValue().toInt(), 2);
        const QStringList actions = reader->actionInterface()->actionNames();
        for (const QString &action : { QAccessibleActionInterface::increaseAction(),
                                       QAccessibleActionInterface::decreaseAction(),
                                       QAccessibleActionInterface::pressAction() })
            QVERIFY2(actions.contains(action), qPrintable(action));

        QCOMPARE(set("Var_BCK1MD_2L574", "i2"), QByteArray("ok\n"));
        QCOMPARE(reader->valueInterface()->currentValue().toInt(), 2);
        QCOMPARE(writes(), QList<int>());
        QVERIFY(focus(modeSwitch));
        // No wrap at the ends for the arrows; Space steps on as a click.
        QTest::keyClick(modeSwitch, Qt::Key_Up);
        QCOMPARE(get("Var_BCK1MD_2L574"), QByteArray("f2"));
        QTest::keyClick(modeSwitch, Qt::Key_Space);
        QCOMPARE(get("Var_BCK1MD_2L574"), QByteArray("f0"));
        QCOMPARE(get("BCK1MDL574"), QByteArray("f0"));
        QTest::keyClick(modeSwitch, Qt::Key_Left);
        QCOMPARE(get("Var_BCK1MD_2L574"), QByteArray("f0"));

        // A locked switch takes neither keys nor a screen reader's action.
        modeSwitch->setLocked(true);
        QVERIFY(reader->state().readOnly);
        QVERIFY(!reader->actionInterface()->actionNames().contains(QAccessibleActionInterface::increaseAction()));
        QTest::keyClick(modeSwitch, Qt::Key_Right);
        reader->valueInterface()->setCurrentValue(1);
        QCOMPARE(get("Var_BCK1MD_2L574"), QByteArray("f0"));
        QCOMPARE(writes().count(mapAddressOf(*applet, QStringLiteral("LEDCTRL1_MD"))), 1);
    }
};

QTEST_MAIN(TestMapControls)
#include "tst_mapcontrols.moc"
