// The KXL40574 applet's application page on its real form, against a
// simulated chip: the user's picks, keys, typing and clicks write the one
// address of their field, a change the model shows never does; monitor codes
// show in volts, degrees and milliamperes; the choice boxes and plots are
// filled; every on_ slot found its signal and runs once per signal.
#include "applet/AppletRegistry.h"
#include "chips/l574/SpiL574.h"
#include "controls/FieldLabel.h"
#include "controls/LineEdit.h"
#include "controls/MySwitch.h"
#include "tests/support/FormCheck.h"
#include "tests/support/SimL574Chip.h"
#include "tests/chips/ChipBench.h"
#include "tools/SpiRaw4B.h"
#include "ui_SpiL574.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QCheckBox>
#include <QComboBox>
#include <QDial>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMenu>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>

#include <qcustomplot.h>

namespace {

constexpr int ChipChannel = 2;

using Frames = QList<QPair<bool, int>>; // (write, address)

} // namespace

class TestL574Handlers : public QObject
{
    Q_OBJECT

    using Bench = ChipBench<SpiL574, SimL574Chip>;
    std::unique_ptr<Bench> bench;
    SpiBench *link = nullptr;
    std::shared_ptr<SimL574Chip> chip;
    SpiL574 *applet = nullptr;

    template <class W = QWidget>
    W *widget(const QString &name)
    {
        W *found = applet->findChild<W *>(name);
        if (!found)
            qWarning("no widget %s", qPrintable(name));
        return found;
    }
    Frames frames() const
    {
        Frames list;
        for (const auto &frame : chip->requests())
            list.append({ frame.write, frame.address });
        return list;
    }
    uint field(const QString &name) { return applet->mapRegister().value(QLatin1Char('[') + name + QLatin1Char(']')); }
    void setField(const QString &name, uint value)
    {
        applet->mapRegister().setValue(QLatin1Char('[') + name + QLatin1Char(']'), value);
        applet->slot_updateAllControls();
    }
    double var(const QString &name) { return applet->parameter(name)->var->value(); }
    // Types the text into the field and applies it with Return, as the user
    // does; the field's binding stores what it takes.
    static void type(QLineEdit *edit, const QString &text)
    {
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    // Brings the widget's page to the front and gives it the focus.
    bool focus(QWidget *target)
    {
        for (QWidget *w = target; w && w != applet; w = w->parentWidget()) {
            if (auto *stack = qobject_cast<QStackedWidget *>(w->parentWidget()))
                stack->setCurrentWidget(w);
        }
        target->setFocus(Qt::OtherFocusReason);
        return QTest::qWaitFor([target] { return target->hasFocus(); }, 1000);
    }
    bool focusElsewhere() { return focus(widget(QStringLiteral("leBCKL1"))); }

private slots:
    void initTestCase()
    {
        qputenv("QT_LOGGING_RULES", "qt.qpa.*=false");
        SpiBench::quietLogs();
        QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.*.debug=false\nlumatrix.*.warning=false"));
    }

    void init()
    {
        bench = std::make_unique<Bench>(Bench::Options{ChipChannel, ChipChannel + 1, false});
        link = &bench->link;
        chip = bench->chip;
        QVERIFY(bench->start(QStringLiteral("SpiBuck574_0")));
        applet = bench->applet;
        // Active, as after a connection: every store into the map also
        // refreshes its controls and runs its sync.
        applet->resume();
        QVERIFY(applet->isActive());
        applet->ensureWindow();
        applet->show();
        QApplication::setActiveWindow(applet);
        QVERIFY(QTest::qWaitForWindowActive(applet));
        QVERIFY(focusElsewhere());
        chip->clearRequests();
    }

    void cleanup()
    {
        bench.reset();
        link = nullptr;
        chip.reset();
    }

    // The "Int. EEPROM" page from the chip's map in "eeprom/" (any case of
    // its name): a register per address, named after it, each an item of
    // the applet, and the page's buttons in the group box above them.
    void internalEepromPageFromItsMap()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString home = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        QVERIFY(QDir().mkdir(QStringLiteral("eeprom")));
        QFile file(QStringLiteral("eeprom/board_kxl40574_V1.0_E2P.csv"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("bit width,20\r\naddress,msb,lsb,name,write access\r\n"
                   "5,19,0,trim_osc,Factory\r\n"
                   "26,7,0,buck1_iavg,Customer RW\r\n26,19,8,spare,Customer RW\r\n");
        file.close();
        auto *other = new SpiL574;
        other->setName(QStringLiteral("SpiBuck574_1"));
        appletRegistry.append(other);
        const bool setUp = other->setup();
        QDir::setCurrent(home);
        QVERIFY(setUp);
        QStringList names;
        for (Register *reg : other->internalEepromPage().registers())
            names << reg->name();
        QCOMPARE(names, QStringList({ "SREGX005", "SREGX01A" }));
        QVERIFY(other->parameter(QStringLiteral("SREGX01A")));
        // The page's rows and buttons come with the window.
        QVERIFY(!other->windowBuilt());
        other->ensureWindow();
        auto *box = other->findChild<QGroupBox *>(QStringLiteral("gb_inteprom"));
        QVERIFY(box);
        QVERIFY(!box->findChildren<QPushButton *>().isEmpty());
        // The register page of the other instance is untouched.
        QVERIFY(!applet->parameter(QStringLiteral("SREGX01A")));
    }

    // Every on_<object>_<signal> slot found its widget and signal, and
    // every bound control names an item, apart from the coil edits and the
    // loss fields, which the applet leaves without an item.
    void slotsAndBindingsMatchTheForm()
    {
        QCOMPARE(FormCheck::unmatchedSlots(*applet), QStringList());
        QStringList unbound;
        for (int n = 1; n <= 3; ++n) {
            for (const char *name : { "BCKL%1", "IRIPPLE%1L574", "IPEAK%1L574", "Conduction%1", "Switching%1",
                                      "TopLosses%1", "BottomLosses%1" })
                unbound << QString::fromLatin1(name).arg(n);
        }
        for (const QString &entry : FormCheck::unresolvedBindings(*applet))
            QVERIFY2(unbound.contains(entry.section(QStringLiteral(": "), 1)), qPrintable(entry));
    }

    void choiceBoxesAndPlots()
    {
        const auto *box = widget<QComboBox>(QStringLiteral("cmBCK1FREQ"));
        QVERIFY(box);
        QCOMPARE(box->count(), 64);
        QCOMPARE(box->itemText(20), QStringLiteral("20. 410 kHz"));
        QCOMPARE(widget<QComboBox>(QStringLiteral("cmBUCK1_FREQ"))->count(), 64);
        QCOMPARE(widget<QComboBox>(QStringLiteral("cmBUCK2_DIM_FADEOUT"))->itemText(0), QStringLiteral("0. Fade out OFF"));
        QCOMPARE(widget<QComboBox>(QStringLiteral("cmBCK3RANGE"))->count(), 2);
        QCOMPARE(widget<QComboBox>(QStringLiteral("cmFSO_WDG_CFG"))->itemText(1), QStringLiteral("1. 57.344 - 65.536 ms"));
        for (int n = 1; n <= 3; ++n) {
            auto *plot = widget<QCustomPlot>(QStringLiteral("plotCH%1").arg(n));
            QVERIFY(plot);
            QCOMPARE(plot->graphCount(), 1);
            QCOMPARE(plot->graph(0)->name(), QStringLiteral("Output current"));
            QCOMPARE(plot->graph(0)->pen().color(), QColor(Qt::red));
            QCOMPARE(plot->xAxis->label(), QStringLiteral("Time [us]"));
            QCOMPARE(plot->yAxis->label(), QStringLiteral("Current [mA]"));
            QCOMPARE(plot->graph(0)->dataCount(), 0);
        }
        // A mode code without an entry selects none.
        setField(QStringLiteral("LEDCTRL1_MD"), 3);
        QCOMPARE(widget<QComboBox>(QStringLiteral("cmLEDCTRL1_MD"))->currentIndex(), -1);
        QVERIFY(frames().isEmpty());
    }

    // Each monitor edit's code, typed and taken, is converted into the
    // fields beside it.
    void monitorConversions_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("range"); // range bit set to 1 first ("" none)
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("targets");
        QTest::addColumn<QString>("shown");
        QTest::newRow("VINT") << "leVINT" << "" << "300" << QStringList({ "leVINT_V" }) << "2.8 V";
        QTest::newRow("VCC") << "leVCC" << "" << "511" << QStringList({ "leVCC_V" }) << "6.2 V";
        QTest::newRow("VDRV") << "leVDRV" << "" << "256" << QStringList({ "leVDRV_V" }) << "3.1 V";
        QTest::newRow("VIN2") << "leVIN2" << "VLED2_RNG" << "256" << QStringList({ "leVIN2_V" }) << "35.0 V";
        QTest::newRow("VLED3") << "leVLED3" << "" << "511" << QStringList({ "leVLED3_V", "leBCK3VLED" }) << "69.9 V";
        QTest::newRow("VLED1 half range") << "leVLED1" << "VLED1_RNG" << "511"
                                          << QStringList({ "leVLED1_V", "leBCK1VLED" }) << "34.9 V";
        QTest::newRow("VLED2ON") << "leVLED2ON" << "VLED2_RNG" << "256" << QStringList({ "leVLED2ON_V" }) << "17.5 V";
        QTest::newRow("VLED3OFF") << "leVLED3OFF" << "" << "256" << QStringList({ "leVLED3OFF_V" }) << "35.0 V";
        QTest::newRow("VTEMP") << "leVTEMP" << "" << "511" << QStringList({ "leVTEMP_degC" }) << "273.2 deg.C";
    }
    void monitorConversions()
    {
        QFETCH(QString, source);
        QFETCH(QString, range);
        QFETCH(QString, code);
        QFETCH(QStringList, targets);
        QFETCH(QString, shown);
        if (!range.isEmpty())
            applet->mapRegister().setValue(QLatin1Char('[') + range + QLatin1Char(']'), 1);
        auto *edit = widget<QLineEdit>(source);
        QVERIFY(edit);
        type(edit, code);
        for (const QString &target : targets)
            QCOMPARE(widget<QLineEdit>(target)->text(), shown);
        QVERIFY(frames().isEmpty());
    }

    // A read-out takes the code its field holds in the base the field shows:
    // a code read into the model gives the same figures (and variable) in
    // DEC, HEX and BIN, and so does a code typed in that base.
    void readOutsInEveryBase_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("source"); // bound to the map field of the same name
        QTest::addColumn<QString>("range");  // range bit set to 1 first ("" none)
        QTest::addColumn<uint>("code");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("variable"); // "" none
        QTest::addColumn<double>("value");
        struct Case
        {
            const char *tag, *source, *range;
            uint code;
            const char *target, *shown, *variable;
            double value;
        };
        const Case cases[] = {
            { "VLED1 0x100", "VLED1", "", 0x100, "leVLED1_V", "35.0 V", "VLED1L574", double(256 * 0.13671875f) },
            { "VLED1 0x1FF", "VLED1", "", 0x1FF, "leBCK1VLED", "69.9 V", "VLED1L574", double(511 * 0.13671875f) },
            { "VIN2 0x100", "VIN2", "", 0x100, "leVIN2_V", "35.0 V", "", 0 },
            { "VLED2ON 0x100, half range", "VLED2ON", "VLED2_RNG", 0x100, "leVLED2ON_V", "17.5 V", "", 0 },
            { "VINT 300", "VINT", "", 300, "leVINT_V", "2.8 V", "", 0 },
            { "VTEMP 0x1FF", "VTEMP", "", 0x1FF, "leVTEMP_degC", "273.2 deg.C", "", 0 },
            { "IAVG1 128, 1600 mA range", "BUCK1_IAVG", "BUCK1_IRNG", 128, "leBUCK1_IAVG_I", "803.1 mA",
              "IAVERAGE1L574", 803.1 },
        };
        for (const char *base : { "DEC", "HEX", "BIN" }) {
            for (const Case &c : cases) {
                QTest::addRow("%s, %s", c.tag, base)
                    << base << c.source << c.range << c.code << c.target << c.shown << c.variable << c.value;
            }
        }
    }
    void readOutsInEveryBase()
    {
        QFETCH(QString, base);
        QFETCH(QString, source);
        QFETCH(QString, range);
        QFETCH(uint, code);
        QFETCH(QString, target);
        QFETCH(QString, shown);
        QFETCH(QString, variable);
        QFETCH(double, value);
        if (!range.isEmpty())
            setField(range, 1);
        auto *edit = widget<CustomControls::LineEdit>(QStringLiteral("le") + source);
        QVERIFY(edit);
        const auto modes = edit->modeMenu()->actions();
        const auto mode = std::find_if(modes.begin(), modes.end(), [&](QAction *a) { return a->text() == base; });
        QVERIFY(mode != modes.end());
        (*mode)->trigger();
        const int radix = base == QLatin1String("HEX") ? 16 : base == QLatin1String("BIN") ? 2 : 10;
        QCOMPARE(edit->base(), radix);

        // Read into the model: the field shows it in its base.
        setField(source, code);
        QCOMPARE(edit->text(), QString::number(code, radix).toUpper());
        QCOMPARE(widget<QLineEdit>(target)->text(), shown);
        if (!variable.isEmpty())
            QCOMPARE(var(variable), value);

        // Typed in that base.
        setField(source, 0);
        type(edit, QString::number(code, radix).toUpper());
        QCOMPARE(widget<QLineEdit>(target)->text(), shown);
        if (!variable.isEmpty())
            QCOMPARE(var(variable), value);
        QVERIFY(frames().isEmpty());
    }

    // A field that holds no number changes nothing: the read-out and the
    // variable keep the code the model holds.
    void readOutOfNoNumber()
    {
        auto *edit = widget<QLineEdit>(QStringLiteral("leVLED1"));
        type(edit, QStringLiteral("256"));
        QCOMPARE(var(QStringLiteral("VLED1L574")), double(256 * 0.13671875f));
        type(edit, QStringLiteral("12G"));
        QCOMPARE(field(QStringLiteral("VLED1")), 256u);
        QCOMPARE(widget<QLineEdit>(QStringLiteral("leVLED1_V"))->text(), QStringLiteral("35.0 V"));
        QCOMPARE(var(QStringLiteral("VLED1L574")), double(256 * 0.13671875f));
    }

    // The LED voltage variable takes the product itself.
    void ledVoltageVariable()
    {
        applet->mapRegister().setValue(QStringLiteral("[VLED1_RNG]"), 1);
        type(widget<QLineEdit>(QStringLiteral("leVLED1")), QStringLiteral("511"));
        QCOMPARE(var(QStringLiteral("VLED1L574")), double(511.0f * 0.068359375f));
    }

    // A frequency box writes only for the user's pick: one frame to its
    // channel's address, and the chosen frequency in the status group.
    void frequencyBox_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("address");
        QTest::addColumn<QString>("shown");
        QTest::newRow("channel 1, item 20") << 1 << 20 << 2 << "410";
        QTest::newRow("channel 2, item 1") << 2 << 1 << 6 << "180";
        QTest::newRow("channel 3, item 63") << 3 << 63 << 10 << "2648";
        QTest::newRow("channel 1, regulation off") << 1 << 0 << 2 << "OFF";
    }
    void frequencyBox()
    {
        QFETCH(int, channel);
        QFETCH(int, index);
        QFETCH(int, address);
        QFETCH(QString, shown);
        auto *box = widget<QComboBox>(QStringLiteral("cmBCK%1FREQ").arg(channel));
        auto *readOut = widget<QLineEdit>(QStringLiteral("leFREQ%1L574_2").arg(channel));
        QVERIFY(box && readOut);
        readOut->setText(QStringLiteral("before"));

        // A refresh from the model changes the box, with the focus or not,
        // and the status group shows the frequency the model holds.
        setField(QStringLiteral("BUCK%1_FREQ").arg(channel), 33);
        QCOMPARE(box->currentIndex(), 33);
        QCOMPARE(readOut->text(), QStringLiteral("719"));
        QVERIFY(focus(box));
        setField(QStringLiteral("BUCK%1_FREQ").arg(channel), 34);
        QCOMPARE(box->currentIndex(), 34);
        QVERIFY(frames().isEmpty());

        // The user's pick in the list, as the box makes it.
        box->setCurrentIndex(index);
        emit box->activated(index);
        QCOMPARE(frames(), Frames({ { true, address } }));
        QCOMPARE(chip->reg(address) & 0x3F, uint(index));
        QCOMPARE(field(QStringLiteral("BUCK%1_FREQ").arg(channel)), uint(index));
        QCOMPARE(readOut->text(), shown);
    }

    // An average given from outside stands beside the setting the code
    // gives, and says so: its label reads "given", and assistive tools hear
    // what the code sets. A new code takes the average back to the setting.
    // The setting's field is named for assistive tools and explained in
    // sight, not only in a tooltip.
    void givenAverageIsMarked()
    {
        auto *average = widget<QLineEdit>(QStringLiteral("leIAVERAGE1L574"));
        QLabel *label = FieldLabel::beside(average);
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("Iaverage"));
        auto *setting = widget<QLineEdit>(QStringLiteral("le_BUCK1CURRENT"));
        QVERIFY(!setting->accessibleName().isEmpty());
        QCOMPARE(FieldLabel::beside(setting)->text(), QStringLiteral("Set by code"));

        setField(QStringLiteral("BUCK1_IAVG"), 16);
        QCOMPARE(average->text() + QStringLiteral(" mA"), setting->text());
        QVERIFY(applet->setFromOutside(QStringLiteral("IAVERAGE1L574"), 200));
        QCOMPARE(average->text(), QStringLiteral("200.0"));
        QCOMPARE(label->text(), QStringLiteral("Iaverage, given"));
        QVERIFY2(average->accessibleDescription().contains(setting->text()), qPrintable(average->accessibleDescription()));

        setField(QStringLiteral("BUCK1_IAVG"), 17);
        QCOMPARE(average->text() + QStringLiteral(" mA"), setting->text());
        QCOMPARE(label->text(), QStringLiteral("Iaverage"));
        QCOMPARE(average->accessibleDescription(), CustomControls::UniversalControl::plainTip(average->toolTip()));
    }

    // The Application page's range box writes address 1, 5 or 9 for the
    // user's pick; the register page's range box only recomputes the current.
    void rangeBoxes()
    {
        setField(QStringLiteral("BUCK2_IAVG"), 128);
        QCOMPARE(widget<QLineEdit>(QStringLiteral("leBUCK2_IAVG_I"))->text(), QStringLiteral("321.3 mA"));

        auto *application = widget<QComboBox>(QStringLiteral("cmBCK2RANGE"));
        QVERIFY(focus(application));
        QTest::keyClick(application, Qt::Key_Down);
        QCOMPARE(application->currentIndex(), 1);
        QCOMPARE(frames(), Frames({ { true, 5 } }));
        QCOMPARE(chip->reg(5), 128u | (1u << 8));
        QCOMPARE(widget<QLineEdit>(QStringLiteral("leBUCK2_IAVG_I"))->text(), QStringLiteral("803.1 mA"));
        QCOMPARE(widget<QLineEdit>(QStringLiteral("le_BUCK2CURRENT"))->text(), QStringLiteral("803.1 mA"));
        // The status group's Iaverage is the same figure as the setting.
        QCOMPARE(var(QStringLiteral("IAVERAGE2L574")), 803.1);
        QCOMPARE(widget<QLineEdit>(QStringLiteral("leIAVERAGE2L574"))->text(), QStringLiteral("803.1"));

        QVERIFY(focusElsewhere());
        chip->clearRequests();
        applet->slot_updateAllControls();
        auto *registerPage = widget<QComboBox>(QStringLiteral("cmBUCK2_IRNG"));
        QCOMPARE(registerPage->currentIndex(), 1);
        QVERIFY(frames().isEmpty());
        registerPage->setCurrentIndex(0);
        QCOMPARE(field(QStringLiteral("BUCK2_IRNG")), 0u);
        QCOMPARE(widget<QLineEdit>(QStringLiteral("le_BUCK2CURRENT"))->text(), QStringLiteral("321.3 mA"));
        QVERIFY(frames().isEmpty());
    }

    // Typing 120 writes 1, 12 and 120; Return writes 120 once more, and
    // leaving writes nothing more, nor does a refresh to the value the field
    // holds, focused or not.
    void dimmingDutyTyping()
    {
        auto *spin = widget<QSpinBox>(QStringLiteral("sbBCK1DIMDUTY"));
        QVERIFY(spin);
        setField(QStringLiteral("BUCK1_DIM_DUTY"), 7);
        QVERIFY(frames().isEmpty());
        QVERIFY(focus(spin));
        spin->selectAll();
        QTest::keyClicks(spin, QStringLiteral("120"));
        QList<uint> written;
        for (const auto &frame : chip->requests()) {
            QVERIFY(frame.write && frame.address == 3);
            written << ((frame.data >> 2) & 0xFF);
        }
        QCOMPARE(written, QList<uint>({ 1, 12, 120 }));
        QTest::keyClick(spin, Qt::Key_Return);
        QCOMPARE(chip->requests().size(), 4);
        QVERIFY(chip->requests().last().write && chip->requests().last().address == 3);
        QCOMPARE(chip->reg(3) >> 2 & 0xFF, 120u);
        QVERIFY(focusElsewhere());
        QCOMPARE(chip->requests().size(), 4);

        QVERIFY(focus(spin));
        applet->slot_updateAllControls();
        setField(QStringLiteral("BUCK1_DIM_DUTY"), 9);
        QCOMPARE(spin->value(), 9);
        QCOMPARE(chip->requests().size(), 4);
        // A step of the user's writes at once.
        QTest::keyClick(spin, Qt::Key_Up);
        QCOMPARE(chip->requests().size(), 5);
        QCOMPARE(chip->reg(3) >> 2 & 0xFF, 10u);
    }

    // A click on an enable box writes address 13 with the three bits as
    // the model holds them.
    void enableClick()
    {
        setField(QStringLiteral("BUCK1_EN"), 1);
        setField(QStringLiteral("BUCK2_EN"), 0);
        setField(QStringLiteral("BUCK3_EN"), 0);
        auto *box = widget<QCheckBox>(QStringLiteral("cbBUCK3EN"));
        QVERIFY(box);
        QVERIFY(focus(box));
        QTest::mouseClick(box, Qt::LeftButton);
        QCOMPARE(frames(), Frames({ { true, 13 } }));
        QCOMPARE(chip->reg(13) & 7, 5u);
    }

    // Return on a focused dial writes its value; a Return that reaches the
    // applet with no dial focused writes nothing and goes no further.
    void dialReturn()
    {
        auto *dial = widget<QDial>(QStringLiteral("dialBCK2AVG"));
        QVERIFY(dial);
        QVERIFY(focus(dial));
        dial->setValue(77);
        QVERIFY(frames().isEmpty());
        QTest::keyClick(dial, Qt::Key_Return);
        QCOMPARE(frames(), Frames({ { true, 5 } }));
        QCOMPARE(chip->reg(5) & 0xFF, 77u);

        QVERIFY(focusElsewhere());
        chip->clearRequests();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Enter, Qt::NoModifier);
        QVERIFY(QCoreApplication::sendEvent(applet, &enter));
        QVERIFY(frames().isEmpty());
    }

    // The user's pick on the mode switch sets the mode, writes address 11
    // and turns the mode box; the model's, focused or not, writes nothing.
    void modeSwitch()
    {
        auto *modeSwitch = widget<CustomControls::MySwitch>(QStringLiteral("switch_BCK3MD"));
        QVERIFY(modeSwitch);
        modeSwitch->setCurrentState(2);
        QVERIFY(frames().isEmpty());
        QCOMPARE(field(QStringLiteral("LEDCTRL3_MD")), 0u);

        QVERIFY(focus(modeSwitch));
        modeSwitch->setCurrentState(0);
        QVERIFY(frames().isEmpty());
        QTest::keyClick(modeSwitch, Qt::Key_Right);
        QCOMPARE(modeSwitch->currentState(), 1);
        QCOMPARE(frames(), Frames({ { true, 11 } }));
        QCOMPARE(var(QStringLiteral("BCK3MDL574")), 1.0);
        QCOMPARE(field(QStringLiteral("LEDCTRL3_MD")), 1u);
        QCOMPARE(chip->reg(11) & 3, 1u);
        QCOMPARE(widget<QComboBox>(QStringLiteral("cmLEDCTRL3_MD"))->currentIndex(), 1);
        QCOMPARE(var(QStringLiteral("Var_BCK3MD_2L574")), 1.0);
    }

    // "Read" beside the LED voltage reads the channel's monitor address and
    // shows the fresh voltage.
    void readLedVoltage()
    {
        chip->setReg(42, (100u << 10) | 256u);
        auto *button = widget<QAbstractButton>(QStringLiteral("pbBCK2VLED"));
        QVERIFY(button);
        QVERIFY(focus(button));
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(frames(), Frames({ { false, 42 } }));
        QCOMPARE(widget<QLineEdit>(QStringLiteral("leBCK2VLED"))->text(), QStringLiteral("35.0 V"));
        QCOMPARE(widget<QLineEdit>(QStringLiteral("leVIN2_V"))->text(), QStringLiteral("13.7 V"));
    }
};

QTEST_MAIN(TestL574Handlers)
#include "tst_l574handlers.moc"
