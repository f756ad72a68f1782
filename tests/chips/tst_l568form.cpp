// The KXL40568 form as the applet sets it up (no link): what it holds, what
// the framework binds in it, the choice lists the applet fills and the
// read-outs the applet works out beside the monitor and current fields.
#include "applet/AppletRegistry.h"
#include "chips/l568/SpiL568.h"
#include "controls/UniversalControl.h"
#include "model/Variable.h"
#include "tests/support/FormCheck.h"
#include "ui_SpiL568.h"

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QSet>
#include <QTabBar>
#include <QTest>

#include <qcustomplot.h>

class TestL568Form : public QObject
{
    Q_OBJECT

    SpiL568 *applet = nullptr;

    template <class W = QWidget>
    W *widget(const QString &name)
    {
        W *found = applet->findChild<W *>(name);
        if (!found)
            qWarning("no widget %s", qPrintable(name));
        return found;
    }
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

    // A new applet in place of the last one: a model of zeros and no
    // monitor read or given yet.
    bool makeApplet()
    {
        appletRegistry.deleteAll();
        applet = new SpiL568;
        applet->setName(QStringLiteral("SpiBuck568_0"));
        appletRegistry.append(applet);
        if (!applet->setup())
            return false;
        applet->showWindow();
        return true;
    }

private slots:
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.*.debug=false\nlumatrix.*.warning=false"));
        QVERIFY(makeApplet());
    }
    void cleanupTestCase() { appletRegistry.deleteAll(); }

    // --- what the framework finds ------------------------------------------

    // Every binding names an item, a variable or a command of the applet but
    // the read-outs the applet leaves without an item.
    void bindingsResolve()
    {
        QSet<QString> nothingBehind;
        for (int n = 1; n <= 2; ++n) {
            for (const char *item : { "BCKL%1", "IPEAK%1L568", "IRIPPLE%1L568", "Conduction%1", "Switching%1",
                                      "TopLosses%1", "BottomLosses%1" }) {
                const QString name = QString::fromLatin1(item).arg(n);
                nothingBehind << QStringLiteral("le") + name + QStringLiteral(": ") + name;
            }
        }
        const QStringList unresolved = FormCheck::unresolvedBindings(*applet);
        QCOMPARE(QSet<QString>(unresolved.begin(), unresolved.end()), nothingBehind);
        QCOMPARE(unresolved.size(), 14);
        QCOMPARE(FormCheck::unmatchedSlots(*applet), QStringList());
    }

    // Every widget the form makes, by class, and the binding texts it sets.
    void inventory()
    {
        QWidget form;
        Ui::SpiL568 ui;
        ui.setupUi(&form);
        QMap<QString, int> found;
        int accessible = 0, emptyAccessible = 0;
        for (const QWidget *widget : form.findChildren<QWidget *>()) {
            // Widgets of the toolkit's own: unnamed, "qt_" names, tab bars
            // and their scroll buttons.
            if (widget->objectName().isEmpty() || widget->objectName().startsWith(QLatin1String("qt_"))
                || qobject_cast<const QTabBar *>(widget)
                || qobject_cast<const QTabBar *>(widget->parentWidget()))
                continue;
            ++found[QString::fromLatin1(widget->metaObject()->className())];
            accessible += !widget->accessibleName().isEmpty();
        }
        // Plain labels with an accessible name set empty: the direction pictures.
        for (const QLabel *label : { ui.lbDIR_3, ui.lbDIR_4 })
            emptyAccessible += label->accessibleName().isEmpty();
        const QMap<QString, int> expected = {
            { "QLabel", 141 },        { "CustomControls::CheckBox", 85 }, { "CustomControls::PushButton", 60 },
            { "CustomControls::LineEdit", 56 }, { "QGroupBox", 46 },       { "CustomControls::ComboBox", 27 },
            { "QWidget", 26 },        { "QLineEdit", 22 },                { "CustomControls::RealEdit", 10 },
            { "QFrame", 6 },          { "QTabWidget", 2 },                { "QPushButton", 2 },
            { "QCustomPlot", 2 },     { "CustomControls::Switch", 2 },    { "CustomControls::SpinBox", 2 },
            { "CustomControls::Dial", 2 }, { "QCheckBox", 1 },            { "CustomControls::RegisterBox", 1 },
        };
        QCOMPARE(found, expected);
        int total = 0;
        for (int count : found)
            total += count;
        QCOMPARE(total, 493);
        QCOMPARE(accessible, 244);
        QCOMPARE(emptyAccessible, 2);
    }

    void tabs()
    {
        QTabWidget *tabs = applet->ui->tabWindow;
        const QStringList titles = { "Application", "Control registers #1 - BUCK", "Control registers #2 - EEPROM/FSO",
                                     "Status registers #1", "Status registers #2", "Int. EEPROM" };
        QCOMPARE(tabs->count(), titles.size());
        for (int i = 0; i < tabs->count(); ++i)
            QCOMPARE(tabs->tabText(i), titles.at(i));
        QCOMPARE(tabs->currentIndex(), 0);
        QTabWidget *panel = applet->ui->gbControlPanel;
        QCOMPARE(panel->count(), 1);
        QCOMPARE(panel->tabText(0), QStringLiteral("Control Panel"));
    }

    // The schematic behind the Application page, drawn for its size.
    void schematic()
    {
        const QImage image(QStringLiteral(":/board/images/buck_568.png"));
        QCOMPARE(image.size(), QSize(1549, 1311));
    }

    // --- choice lists --------------------------------------------------------

    void choiceLists_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("text");
        QTest::newRow("frequency, first") << "cmBCK1FREQ" << 64 << 0 << "0. Regulation OFF";
        QTest::newRow("frequency, last") << "cmBCK2FREQ" << 64 << 63 << "63. 2648 kHz";
        QTest::newRow("register frequency") << "cmBUCK1_FREQ" << 64 << 1 << "1. 180 kHz";
        QTest::newRow("register frequency 2") << "cmBUCK2_FREQ" << 64 << 63 << "63. 2648 kHz";
        QTest::newRow("response") << "cmBUCK1_FREQ_RSP" << 4 << 0 << "0. 0.0 ms";
        QTest::newRow("rate") << "cmBUCK2_FREQ_RATE" << 4 << 3 << "3. 8 step(s)";
        QTest::newRow("short LED mask") << "cmBUCK1_SHORTLED_MASK" << 4 << 3 << "3. Detection disabled";
        QTest::newRow("recovery 2") << "cmBUCK1_RCVR" << 4 << 2 << "2. 65 ms between attempts, max 3 attempts";
        QTest::newRow("recovery 3") << "cmBUCK2_RCVR" << 4 << 3 << "3. 65 ms between attempts, infinite attempts";
        QTest::newRow("LEDCTRL mode") << "cmLEDCTRL1_MD" << 3 << 1 << "1. Inverted LEDCTRL";
        QTest::newRow("fade in") << "cmBUCK2_DIM_FADEIN" << 8 << 0 << "0. Fade in OFF";
        QTest::newRow("fade out") << "cmBUCK1_DIM_FADEOUT" << 8 << 7 << "7. 16384 us";
        QTest::newRow("dimming frequency") << "cmBUCK_DIM_FREQ" << 4 << 3 << "3. 1953 Hz";
        QTest::newRow("regulation status") << "cmBUCK2_REGSTATUS" << 4 << 2 << "2. IRIP is at target";
        QTest::newRow("watchdog") << "cmFSO_WDG_ENA" << 4 << 1 << "1. WDT enabled after 1st frame";
        QTest::newRow("watchdog window") << "cmFSO_WDG_CFG" << 4 << 1 << "1. 57.344 - 65.536 ms";
        QTest::newRow("range, register page") << "cmBUCK1_IRNG" << 2 << 1 << "1. 0 mA - 1600 mA";
        QTest::newRow("range, application") << "cmBCK2RANGE" << 2 << 0 << "0. 0 mA - 640 mA";
    }
    void choiceLists()
    {
        QFETCH(QString, box);
        QFETCH(int, count);
        QFETCH(int, item);
        QFETCH(QString, text);
        auto *combo = widget<QComboBox>(box);
        QVERIFY(combo);
        QCOMPARE(combo->count(), count);
        QCOMPARE(combo->itemText(item), text);
    }

    // All 27 boxes are filled; the two plots are set up and empty.
    void everyBoxFilledAndPlotsSetUp()
    {
        const QList<QComboBox *> boxes = applet->findChildren<QComboBox *>();
        QCOMPARE(boxes.size(), 27);
        for (const QComboBox *box : boxes)
            QVERIFY2(box->count() > 0, qPrintable(box->objectName()));
        for (int n = 1; n <= 2; ++n) {
            auto *plot = widget<QCustomPlot>(QStringLiteral("plotCH%1").arg(n));
            QVERIFY(plot);
            QCOMPARE(plot->graphCount(), 1);
            QCOMPARE(plot->xAxis->label(), QStringLiteral("Time [us]"));
            QCOMPARE(plot->yAxis->label(), QStringLiteral("Current [mA]"));
            // No calculator of this chip works out the coil's peak or ripple.
            for (const char *figure : { "leIPEAK%1L568", "leIRIPPLE%1L568" })
                QCOMPARE(widget<QLineEdit>(QString::fromLatin1(figure).arg(n))->text(), QStringLiteral("-"));
        }
    }

    // --- read-outs -------------------------------------------------------------

    // Each code typed into a monitor or current field shows beside it (and
    // in the twin on the Application page); the channel's variable takes
    // the figure only within its range.
    void readOuts_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("range"); // field set to 1 first ("" none)
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("targets");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("variable"); // "" none
        QTest::addColumn<double>("value");     // the variable afterwards
        const QStringList vled = { "leVLED1_V", "leBCK1VLED" };
        const QStringList current = { "leBUCK1_IAVG_I", "le_BUCK1CURRENT" };
        QTest::newRow("VINT") << "leVINT" << "" << "256" << QStringList({ "leVINT_V" }) << "2.4 V" << "" << 0.0;
        QTest::newRow("VCC") << "leVCC" << "" << "256" << QStringList({ "leVCC_V" }) << "3.1 V" << "" << 0.0;
        QTest::newRow("VIN1") << "leVIN1" << "" << "256" << QStringList({ "leVIN1_V" }) << "35.0 V" << "" << 0.0;
        QTest::newRow("VLED1 full range") << "leVLED1" << "" << "511" << vled << "69.9 V" << "VLED1L568" << 69.86328125;
        QTest::newRow("VLED1 half range") << "leVLED1" << "VLED1_RNG" << "511" << vled << "34.9 V" << "VLED1L568"
                                          << 34.931640625;
        QTest::newRow("VLED1 beyond its field") << "leVLED1" << "" << "600" << vled << "-" << "VLED1L568"
                                                << 10.0;
        QTest::newRow("VTEMP 249") << "leVTEMP" << "" << "249" << QStringList({ "leVTEMP_degC" }) << "0.0 deg.C" << ""
                                   << 0.0;
        QTest::newRow("VTEMP 273") << "leVTEMP" << "" << "273" << QStringList({ "leVTEMP_degC" }) << "25.0 deg.C" << ""
                                   << 0.0;
        QTest::newRow("VTEMP empty") << "leVTEMP" << "" << "" << QStringList({ "leVTEMP_degC" }) << "-" << "" << 0.0;
        QTest::newRow("IAVG 255, 1600 mA") << "leBUCK1_IAVG" << "BUCK1_IRNG" << "255" << current << "1600.0 mA"
                                            << "IAVERAGE1L568" << 1600.0;
        QTest::newRow("IAVG 255, 640 mA") << "leBUCK1_IAVG" << "" << "255" << current << "640.0 mA" << "IAVERAGE1L568"
                                           << 640.0;
        QTest::newRow("IAVG 100, 1600 mA") << "leBUCK1_IAVG" << "BUCK1_IRNG" << "100" << current << "627.5 mA"
                                            << "IAVERAGE1L568" << 627.5;
        QTest::newRow("IAVG 100, 640 mA") << "leBUCK1_IAVG" << "" << "100" << current << "251.0 mA" << "IAVERAGE1L568"
                                           << 251.0;
        // Refused by its eight-bit field: the read-outs keep the model's code.
        QTest::newRow("IAVG beyond its field") << "leBUCK1_IAVG" << "BUCK1_IRNG" << "700" << current << "0.0 mA"
                                               << "IAVERAGE1L568" << 10.0;
    }
    void readOuts()
    {
        QFETCH(QString, source);
        QFETCH(QString, range);
        QFETCH(QString, code);
        QFETCH(QStringList, targets);
        QFETCH(QString, shown);
        QFETCH(QString, variable);
        QFETCH(double, value);
        // A code typed into a monitor counts once the field stores it; a
        // monitor given by an earlier row would show the model's code.
        QVERIFY(makeApplet());
        if (!range.isEmpty())
            setField(range, 1);
        // A channel switched off has no average: the average's rows run it.
        if (variable.startsWith(QLatin1String("IAVERAGE")))
            setField(QStringLiteral("BUCK1_EN"), 1);
        // A known value first, so that a refused figure shows as unchanged.
        if (!variable.isEmpty())
            QVERIFY(applet->parameter(variable)->var->setValue(10.0));
        auto *edit = widget<QLineEdit>(source);
        QVERIFY(edit);
        type(edit, code);
        for (const QString &target : targets)
            QCOMPARE(widget<QLineEdit>(target)->text(), shown);
        if (!variable.isEmpty())
            QCOMPARE(var(variable), value);
    }
};

QTEST_MAIN(TestL568Form)
#include "tst_l568form.moc"
