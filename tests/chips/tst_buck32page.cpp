// The buck page the 32-bit map families share (the KXL40574, the KXL40568
// and the KXL40589's buck half), on each family's real form against its
// simulated board: what the page shows follows the model, whoever changed it.
#include "applet/ChipApplets.h"
#include "chips/ChipFamilies.h"
#include "chips/common/Map32Applet.h"
#include "model/Register.h"
#include "tests/chips/ChipBench.h"
#include "tests/support/SimBoardFamilies.h"
#include "tests/support/SimFrameChip.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

#include <memory>

namespace {

using FamilyBench = ChipBench<ChipApplet, SimSpiDevice>;

// The board's position; its EEPROM answers there, its chip beside it.
constexpr int Position = 6;

// The map address of the channels' enables, the same in every family here.
constexpr quint32 EnableAddress = 13;

QString appletName(const QString &key)
{
    for (const ChipApplets::Variant &variant : ChipApplets::variants()) {
        if (key == QLatin1String(variant.key))
            return ChipApplets::objectName(variant, 0);
    }
    return {};
}

} // namespace

class TestBuck32Page : public QObject
{
    Q_OBJECT

    std::unique_ptr<FamilyBench> bench;
    Map32Applet *applet = nullptr;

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
    // The family's bench, its applet resumed and its window shown.
    bool start(const QString &key)
    {
        const SimBoardFamily *board = SimBoardFamilies::find(key);
        const ChipApplets::Factory factory = ChipApplets::factory(key);
        if (!board || !factory)
            return false;
        bench = std::make_unique<FamilyBench>(FamilyBench::Options { board->chipChannel(Position), Position },
                                              board->makeChip());
        board->fill(*bench->eeprom);
        if (!bench->start(appletName(key), [&factory](ChipLink *link) { return qobject_cast<ChipApplet *>(factory(link)); }))
            return false;
        applet = qobject_cast<Map32Applet *>(bench->applet);
        if (!applet)
            return false;
        applet->resume();
        applet->ensureWindow();
        applet->show();
        QApplication::setActiveWindow(applet);
        return QTest::qWaitForWindowActive(applet);
    }
    // The model alone, as the pipe, a loaded state or a copy changes it.
    void setField(const QString &name, uint value)
    {
        applet->setField(name, value);
        applet->slot_updateAllControls();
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
        bench.reset();
        applet = nullptr;
    }

    // The status group's Frequency shows the frequency chosen in the
    // channel's box while the model holds the channel on, and "-" while it
    // holds it off: switched by a click, by the model alone and by a read of
    // the chip; a frequency chosen while off shows once the channel is on.
    void frequencyOfASwitchedOffChannel_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("channel");
        QTest::addColumn<QString>("readOut");
        QTest::newRow("KXL40574 channel 3") << "KXL40574" << 3 << "leFREQ3L574_2";
        QTest::newRow("KXL40568 channel 2") << "KXL40568" << 2 << "leFREQ2L568_2";
        QTest::newRow("KXL40589 channel 1") << "KXL40589" << 1 << "leFREQ1L589_2";
    }
    void frequencyOfASwitchedOffChannel()
    {
        QFETCH(QString, key);
        QFETCH(int, channel);
        QFETCH(QString, readOut);
        QVERIFY(start(key));

        const QString enable = QStringLiteral("BUCK%1_EN").arg(channel);
        auto *box = applet->findChild<QComboBox *>(QStringLiteral("cmBCK%1FREQ").arg(channel));
        auto *enableBox = applet->findChild<QCheckBox *>(QStringLiteral("cbBUCK%1EN").arg(channel));
        auto *shown = applet->findChild<QLineEdit *>(readOut);
        QVERIFY(box && enableBox && shown);
        const auto text = [shown] { return shown->text(); };

        setField(enable, 1);
        // The frequency the model holds, before any pick in the box.
        setField(QStringLiteral("BUCK%1_FREQ").arg(channel), 1);
        QCOMPARE(text(), QStringLiteral("180"));
        QVERIFY(focus(box));
        box->setCurrentIndex(20);
        emit box->activated(20);
        QCOMPARE(applet->field(QStringLiteral("BUCK%1_FREQ").arg(channel)), 20u);
        QCOMPARE(text(), QStringLiteral("410"));

        // The user's click, written to the chip.
        enableBox->click();
        QCOMPARE(applet->field(enable), 0u);
        QCOMPARE(text(), QStringLiteral("-"));
        enableBox->click();
        QCOMPARE(applet->field(enable), 1u);
        QCOMPARE(text(), QStringLiteral("410"));

        // The model alone, then a read of what the chip holds (on).
        setField(enable, 0);
        QCOMPARE(text(), QStringLiteral("-"));
        QVERIFY(applet->readMap({ EnableAddress }));
        QCOMPARE(applet->field(enable), 1u);
        QCOMPARE(text(), QStringLiteral("410"));

        // Chosen while off: shown once on.
        setField(enable, 0);
        QVERIFY(focus(box));
        box->setCurrentIndex(1);
        emit box->activated(1);
        QCOMPARE(text(), QStringLiteral("-"));
        setField(enable, 1);
        QCOMPARE(text(), QStringLiteral("180"));
    }

    // The Status page's LED voltage shows its monitor code's own conversion;
    // the Application page's read-out shows the LED voltage item as its get
    // answers it, a figure given over the monitor's included. Each Read of
    // the monitor converts its new code.
    void ledVoltageReadOuts_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("KXL40574") << "KXL40574";
        QTest::newRow("KXL40589") << "KXL40589";
    }
    void ledVoltageReadOuts()
    {
        QFETCH(QString, key);
        QVERIFY(start(key));
        const QString item = QStringLiteral("VLED1L") + key.mid(5);
        // The monitor address the channel's Read button reads.
        constexpr quint32 MonitorAddress = 35;
        auto *chip = dynamic_cast<SimFrameChip *>(bench->chip.get());
        QVERIFY(chip);
        const auto readCode = [this, chip](uint code) {
            Register &map = applet->mapRegister();
            const uint before = applet->field(QStringLiteral("VLED1"));
            map.setValue(QStringLiteral("[VLED1]"), code);
            chip->setReg(int(MonitorAddress), map.selectByAttribute(QStringLiteral("ADD"), QString::number(MonitorAddress))->toUInt());
            map.setValue(QStringLiteral("[VLED1]"), before);
            return applet->readMap({ MonitorAddress }) && applet->field(QStringLiteral("VLED1")) == code;
        };
        const auto text = [this](const char *name) { return applet->findChild<QLineEdit *>(QLatin1String(name))->text(); };
        const auto get = [this, &item] {
            const Applet::AutomationScope automation(applet);
            const QVariant value = applet->get(item);
            return value.isValid() ? QString::number(value.toDouble()) : QStringLiteral("err");
        };
        setField(QStringLiteral("VLED1_RNG"), 0);

        QVERIFY(readCode(256));
        QCOMPARE(text("leVLED1_V"), QStringLiteral("35.0 V"));
        QCOMPARE(text("leBCK1VLED"), QStringLiteral("35.0 V"));
        QCOMPARE(get(), QString::number(256 * 0.13671875));

        {
            const Applet::AutomationScope automation(applet);
            QVERIFY(applet->setFromOutside(item, 20.0));
        }
        QCOMPARE(get(), QStringLiteral("20"));
        QCOMPARE(text("leVLED1_V"), QStringLiteral("35.0 V"));
        QCOMPARE(text("leBCK1VLED"), QStringLiteral("20.0 V"));
        applet->slot_updateAllControls();
        QCOMPARE(text("leVLED1_V"), QStringLiteral("35.0 V"));
        QCOMPARE(text("leBCK1VLED"), QStringLiteral("20.0 V"));

        QVERIFY(readCode(128));
        QCOMPARE(text("leVLED1_V"), QStringLiteral("17.5 V"));
        QCOMPARE(get(), QString::number(128 * 0.13671875));
        QCOMPARE(text("leBCK1VLED"), QStringLiteral("17.5 V"));
    }
};

QTEST_MAIN(TestBuck32Page)
#include "tst_buck32page.moc"
