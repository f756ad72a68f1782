// The KXL40561 applet of the SEPIC board in-process: its form (the
// booster's with the SEPIC page's differences), its choice lists, its
// internal-EEPROM map before a descriptor is read, its calculator and its
// typed codes. The applet runs on the real board link and SPI tools over a
// simulated board: the SEPIC board's EEPROM on channel 2, the chip on 3.
#include "applet/AppletRegistry.h"
#include "chips/l561/L561Losses.h"
#include "chips/l561/SpiL561sepic.h"
#include "model/Register.h"
#include "tests/chips/ChipBench.h"
#include "tests/support/FormCheck.h"
#include "tests/support/SimBoardFamilies.h"
#include "tests/support/SimMapChip.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QSpinBox>
#include <QTabWidget>
#include <QFocusEvent>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

constexpr int EepromChannel = 2;
constexpr int ChipChannel = 3;
const QString Name = QStringLiteral("SpiBoost561_SEPIC_0");
const QString SepicMap = QStringLiteral("demo_KXL40561SEPIC_v1.0_e2p.csv");

} // namespace

class TestSpiL561sepic : public QObject
{
    Q_OBJECT

    using Bench = ChipBench<SpiL561sepic, SimMapChip>;
    // The working folder, whose "eeprom" holds the SEPIC board's map only.
    QTemporaryDir work;
    std::unique_ptr<Bench> bench;
    std::shared_ptr<SimMapChip> chip;
    SpiL561sepic *applet = nullptr;

    template<typename T = QWidget>
    T *widget(const char *name) const
    {
        applet->ensureWindow();
        T *found = applet->findChild<T *>(QLatin1String(name));
        if (!found)
            qWarning("no widget %s", name);
        return found;
    }
    QString text(const char *edit) const { return widget<QLineEdit>(edit)->text(); }
    QStringList items(const char *box) const
    {
        QStringList out;
        const auto *combo = widget<QComboBox>(box);
        for (int i = 0; i < combo->count(); ++i)
            out << combo->itemText(i);
        return out;
    }

private slots:
    void initTestCase()
    {
        SpiBench::quietLogs();
        QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.*.debug=false\nlumatrix.*.warning=false"));
        QVERIFY(work.isValid());
        QVERIFY(QDir::setCurrent(work.path()));
        QVERIFY(QDir().mkpath(QStringLiteral("eeprom")));
        QVERIFY(QFile::copy(QStringLiteral(MAP_FIXTURE_DIR "/") + SepicMap, QStringLiteral("eeprom/") + SepicMap));
    }

    void init()
    {
        const SimBoardFamily *row = SimBoardFamilies::find(QStringLiteral("KXL40561 SEPIC"));
        QVERIFY(row);
        QCOMPARE(row->chipChannel(EepromChannel), ChipChannel);
        chip = std::make_shared<SimMapChip>(SimMapChip::kxl40561());
        bench = std::make_unique<Bench>(Bench::Options { ChipChannel, EepromChannel, true }, chip);
        row->fill(*bench->eeprom);
        QVERIFY(bench->start(Name));
        applet = bench->applet;
    }

    void cleanup()
    {
        bench.reset();
        chip.reset();
    }

    // Until the board page names it the applet is "SpiL561sepic"; its title
    // is the SEPIC booster's.
    void nameAndTitle()
    {
        SpiL561sepic unnamed;
        QCOMPARE(unnamed.objectName(), QStringLiteral("SpiL561sepic"));
        QCOMPARE(unnamed.windowTitle(), QStringLiteral("KXL40561 SEPIC - BOOSTER"));
        QCOMPARE(applet->functionHelpTexts().value(QStringLiteral("setBSTFREQ")),
                 QStringLiteral("Set frequency for BOOSTER sync signal"));
    }

    // Before any descriptor the internal-EEPROM page shows the SEPIC board's
    // map (device code 16): its cells are items of the applet, while a
    // booster applet in the same folder finds no map of its own.
    void sepicMapBeforeADescriptor()
    {
        QVERIFY(!applet->deviceConfig().valid);
        QVERIFY(applet->parameterNames().contains(QStringLiteral("SREGX00A")));
        QVERIFY(applet->parameterNames().contains(QStringLiteral("SREGX010")));
        SpiL561 booster;
        booster.setLink(bench->link.chipLink.get());
        booster.setName(QStringLiteral("SpiBoost561_0"));
        QVERIFY(booster.init());
        QVERIFY(!booster.parameterNames().contains(QStringLiteral("SREGX00A")));
    }

    // Every binding resolves but the six figures the applet writes itself,
    // every by-name slot is matched once, and the page differs from the
    // booster's in its seven points.
    void formDifferences()
    {
        applet->ensureWindow();
        const QStringList unresolved = FormCheck::unresolvedBindings(*applet);
        QCOMPARE(QSet<QString>(unresolved.begin(), unresolved.end()),
                 QSet<QString>({ "leR1: R1", "leR2: R2", "leBSTL1: BSTL1", "leBSTL2: BSTL2",
                                 "leTotalLossL561: TotalLossL561", "leEfficiencyL561: EfficiencyL561" }));
        QCOMPARE(FormCheck::unmatchedSlots(*applet), QStringList());

        // The form as built, before the applet's set-up fills the register
        // box.
        SpiL561sepic form;
        form.ensureWindow();
        const auto part = [&form](const char *name) { return form.findChild<QWidget *>(QLatin1String(name)); };
        QCOMPARE(form.objectName(), QStringLiteral("SpiL561sepic"));
        QCOMPARE(form.size(), QSize(1321, 877));
        QVERIFY(part("Background")->styleSheet().contains(QLatin1String(":/board/images/boost_561_sepic.png")));
        QCOMPARE(QImage(QStringLiteral(":/board/images/boost_561_sepic.png")).size(), QSize(1261, 1121));
        QCOMPARE(part("groupBox_6")->pos(), QPoint(700, 130));
        QCOMPARE(part("scrollAreaWidgetContents")->size(), QSize(773, 667));
        QCOMPARE(form.findChild<QTabWidget *>(QStringLiteral("tabWindow"))->currentIndex(), 0);
        QCOMPARE(form.findChild<QLabel *>(QStringLiteral("lbRange0_9"))->text(), QStringLiteral("L11"));
        QCOMPARE(form.findChild<QLabel *>(QStringLiteral("lbRange0_10"))->text(), QStringLiteral("L21"));
    }

    // The choice lists are the booster's: item n of a box is code n.
    void choiceBoxes_data()
    {
        QTest::addColumn<QByteArray>("box");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::newRow("source") << QByteArray("cmBST_SRC") << 4 << "0. Off" << "3. Auto";
        QTest::newRow("clock") << QByteArray("cmBSTSRCFREQ") << 32 << "0. 125.00 kHz" << "31. 4000.00 kHz";
        QTest::newRow("register clock") << QByteArray("cmBST_SRC_FREQ") << 32 << "0. 125.00 kHz" << "31. 4000.00 kHz";
        QTest::newRow("soft start") << QByteArray("cmBSTSOFTSTART") << 8 << "0. Soft-start OFF" << "7. 60 us";
        QTest::newRow("register soft start") << QByteArray("cmBST_SOFTSTART") << 8 << "0. Soft-start OFF" << "7. 60 us";
        QTest::newRow("divider") << QByteArray("cmBST2_COMP_DIV") << 8 << "0. 2.0" << "7. 22.6";
        QTest::newRow("drive UV") << QByteArray("cmVDRV_UV_THR") << 8 << "0. 0.0 V" << "7. 4.4 V";
        QTest::newRow("watchdog window") << QByteArray("cmFSO_WDG_CFG") << 4 << "0. 24.576 - 32.768 ms"
                                         << "3. 253.952 - 262.144 ms";
    }
    void choiceBoxes()
    {
        QFETCH(QByteArray, box);
        QFETCH(int, count);
        QFETCH(QString, first);
        QFETCH(QString, last);
        const QStringList list = items(box.constData());
        QCOMPARE(list.size(), count);
        QCOMPARE(list.first(), first);
        QCOMPARE(list.last(), last);
    }

    // The worked example on the page: 30 V, 84 W, 10 mOhm and 10 uH a
    // phase at 600 kHz.
    void calculatorExample()
    {
        applet->ensureWindow();
        for (const char *edit : { "leR1", "leR2", "leBSTL1", "leBSTL2" })
            widget<QLineEdit>(edit)->setText(QStringLiteral("10"));
        // Both phases on, the booster at 29.9 V (code 219).
        applet->setField(QStringLiteral("BST1_EN"), 1);
        applet->setField(QStringLiteral("BST2_EN"), 1);
        applet->setField(QStringLiteral("VBST"), 219);
        QCOMPARE(text("leVBSTV"), QStringLiteral("29.9"));
        applet->updateBoostCalculations();
        const QList<std::pair<const char *, const char *>> shown = {
            { "leRSensLoss1L561", "78.9" },   { "leRSensLoss2L561", "78.9" },   { "leIndLoss1L561", "257.4" },
            { "leIndLoss2L561", "257.4" },    { "leDiodeLoss1L561", "888.0" },  { "leDiodeLoss2L561", "888.0" },
            { "leMOSFETLoss1L561", "1206.1" }, { "leMOSFETLoss2L561", "1204.0" }, { "leDevTotalLossL561", "0.28" },
            { "leExtTotalLossL561", "4.88" }, { "leTotalLossL561", "5.16" },    { "leEfficiencyL561", "94.2" },
        };
        for (const auto &[edit, figure] : shown)
            QCOMPARE(text(edit), QLatin1String(figure));
        // With unequal sense resistors the page shows the SEPIC stage's
        // second MOSFET, not the booster's.
        widget<QLineEdit>("leR2")->setText(QStringLiteral("20"));
        applet->updateBoostCalculations();
        L561Losses::Inputs in { applet->boosterVolts(), 84, 10, 20, 10, 10, 600000, L561Losses::Stage::Sepic };
        const QString sepic = QString::number(L561Losses::compute(in).mosfet[1], 'f', 1);
        in.stage = L561Losses::Stage::Boost;
        QVERIFY(sepic != QString::number(L561Losses::compute(in).mosfet[1], 'f', 1));
        QCOMPARE(text("leMOSFETLoss2L561"), sepic);
        // A voltage the model cannot use shows dashes, as on the booster.
        applet->setField(QStringLiteral("VBST"), 80);
        QCOMPARE(text("leVBSTV"), QStringLiteral("10.9"));
        QCOMPARE(text("leMOSFETLoss2L561"), QStringLiteral("-"));
        QCOMPARE(text("leEfficiencyL561"), QStringLiteral("-"));
    }

    // The SEPIC stage changes the second phase's MOSFET switching loss
    // only: with unequal sense resistors it switches the first phase's
    // currents, every other figure stays the booster's.
    void sepicSwitchingTerm()
    {
        L561Losses::Inputs boost { 30, 84, 10, 20, 10, 10, 600000 };
        L561Losses::Inputs sepic = boost;
        sepic.stage = L561Losses::Stage::Sepic;
        const L561Losses::Result b = L561Losses::compute(boost);
        const L561Losses::Result s = L561Losses::compute(sepic);
        QVERIFY(std::isfinite(b.total) && std::isfinite(s.total));
        QVERIFY(s.mosfet[1] > b.mosfet[1] + 1);
        QCOMPARE(s.mosfet[0], b.mosfet[0]);
        QCOMPARE(s.diode[1], b.diode[1]);
        QCOMPARE(s.device, b.device);
        QVERIFY(s.efficiency < b.efficiency);
    }

    // A threshold typed and left sets its code, clamped to the box's range,
    // in the box and the field alike; nothing is sent.
    void typedThresholds_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("code");
        QTest::newRow("240 mV") << "240" << 101;
        QTest::newRow("700 mV") << "700" << 255;
        QTest::newRow("the shown text") << "36.1 V" << 7;
    }
    void typedThresholds()
    {
        QFETCH(QString, typed);
        QFETCH(int, code);
        applet->mapRegister().setValue(QStringLiteral("[BST1_VLIM_THR]"), 7);
        applet->slot_updateControls(applet->mapRegister());
        chip->clearFrames();
        auto *edit = widget<QLineEdit>("leBST1_VLIM_THR_V");
        // Typed, then left.
        edit->setText(typed);
        edit->setModified(true);
        QFocusEvent leaving(QEvent::FocusOut);
        QApplication::sendEvent(edit, &leaving);
        QCOMPARE(widget<QSpinBox>("sbBST1_VLIM_THR")->value(), code);
        QCOMPARE(applet->mapRegister().value(QStringLiteral("[BST1_VLIM_THR]")), uint(code));
        QVERIFY(chip->frames().isEmpty());
    }
};

QTEST_MAIN(TestSpiL561sepic)
#include "tst_spil561sepic.moc"
