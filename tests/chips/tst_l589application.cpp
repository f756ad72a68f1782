// The KXL40589 applet's Application page on its real form against a
// simulated chip: the choice lists, the buck and booster loss figures, the
// handlers that write one address from the widget with the focus, the mode
// groups, the dials and the slider, the VLED Read buttons and the button that
// reads the registers for the losses.
#include "chips/common/BoostChoices.h"
#include "chips/common/BuckChoices.h"
#include "chips/l589/L589Tables.h"
#include "chips/l589/SpiL589.h"
#include "controls/MySwitch.h"
#include "tests/chips/ChipBench.h"
#include "tests/support/BoxDriving.h"
#include "tests/support/FormCheck.h"
#include "tests/support/SimL589Chip.h"
#include "ui_SpiL589.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDial>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QSlider>
#include <QSpinBox>
#include <QAccessible>
#include <QTest>

#include <memory>

namespace {

constexpr int ChipChannel = 4;

} // namespace

class TestL589Application : public QObject
{
    Q_OBJECT

    using Bench = ChipBench<SpiL589, SimL589Chip>;
    std::unique_ptr<Bench> bench;
    SimL589Chip *chip = nullptr;
    SpiL589 *applet = nullptr;

    QByteArrayList frames() const
    {
        QByteArrayList words;
        for (const QByteArray &frame : chip->frames())
            words << frame.toHex();
        return words;
    }
    void forget()
    {
        chip->clearFrames();
        chip->clearRequests();
    }
    uint field(const char *name) { return applet->field(QLatin1String(name)); }
    void setField(const char *name, uint value)
    {
        applet->setField(QLatin1String(name), value);
        applet->slot_updateAllControls();
    }
    double var(const char *name) { return applet->variable(QLatin1String(name))->value(); }
    template <class W = QWidget>
    W *widget(const char *name)
    {
        return applet->findChild<W *>(QLatin1String(name));
    }
    QString text(const char *name) { return widget<QLineEdit>(name)->text(); }
    bool focus(QWidget *target)
    {
        applet->ui->tabWindow->setCurrentIndex(0);
        target->setFocus(Qt::OtherFocusReason);
        return QTest::qWaitFor([target] { return target->hasFocus(); }, 1000);
    }
    bool focusElsewhere() { return focus(widget("leVBATV")); }
    void setEdit(const char *name, const QString &value) { widget<QLineEdit>(name)->setText(value); }
    // The power as the user types it: taken once its editing is finished.
    void typePower(const QString &watts)
    {
        setEdit("leTotalOutPowerL589", watts);
        emit widget<QLineEdit>("leTotalOutPowerL589")->editingFinished();
    }

private slots:
    void initTestCase()
    {
        SpiBench::quietLogs();
        QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.*.debug=false\nlumatrix.*.warning=false"));
    }

    void init()
    {
        bench = std::make_unique<Bench>(Bench::Options { ChipChannel, ChipChannel - 1, false });
        chip = bench->chip.get();
        QVERIFY(bench->start(QStringLiteral("SpiBuckBoost589_0")));
        applet = bench->applet;
        applet->resume();
        QVERIFY(applet->isActive());
        applet->ensureWindow();
        applet->show();
        QApplication::setActiveWindow(applet);
        QVERIFY(QTest::qWaitForWindowActive(applet));
        QVERIFY(focusElsewhere());
        forget();
    }

    void cleanup()
    {
        bench.reset();
        chip = nullptr;
        applet = nullptr;
    }

    // --- choice lists -------------------------------------------------------------

    // Every box of the chip, found by its name: one item per code, item n
    // starting with n.
    void choiceLists_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("item");
        QTest::newRow("buck frequency off") << "cmBUCK1_FREQ" << 64 << 0 << "0. Regulation OFF";
        QTest::newRow("buck frequency") << "cmBCK2FREQ" << 64 << 1 << "1. 180 kHz";
        QTest::newRow("buck frequency top") << "cmBCK1FREQ" << 64 << 63 << "63. 2648 kHz";
        QTest::newRow("source frequency") << "cmBSTSRCFREQ" << 32 << 0 << "0. 125.00 kHz";
        QTest::newRow("source frequency top") << "cmBST_SRC_FREQ" << 32 << 31 << "31. 4000.00 kHz";
        QTest::newRow("response") << "cmBUCK2_FREQ_RSP" << 4 << 0 << "0. 0.0 ms";
        QTest::newRow("divider") << "cmBST2_COMP_DIV" << 8 << 5 << "5. 11.3";
        QTest::newRow("recovery") << "cmBUCK1_RCVR" << 4 << 3 << "3. 65 ms between attempts, infinite attempts";
        QTest::newRow("soft start") << "cmBSTSOFTSTART" << 8 << 1 << "1. 12 us";
        QTest::newRow("soft start off") << "cmBST_SOFTSTART" << 8 << 0 << "0. Soft-start OFF";
        QTest::newRow("voltage mode") << "cmLEDCTRL2_MD" << 4 << 2 << "2. Voltage mode";
        QTest::newRow("drive threshold") << "cmVDRV_UV_THR" << 8 << 0 << "0. 0.0 V";
        QTest::newRow("over-voltage") << "cmBST_OV_SD" << 8 << 0 << "0. 1.0 V";
        QTest::newRow("slope") << "cmBST1_SLP_CTRL" << 8 << 7 << "7. 1210 mV/us";
        QTest::newRow("source") << "cmBST_SRC" << 4 << 3 << "3. Auto";
        QTest::newRow("watchdog") << "cmFSO_WDG_CFG" << 4 << 1 << "1. 57.344 - 65.536 ms";
        QTest::newRow("status") << "cmBUCK2_REGSTATUS" << 4 << 2 << "2. IRIP is at target";
        QTest::newRow("fade out") << "cmBUCK1_DIM_FADEOUT" << 8 << 7 << "7. 16384 us";
    }

    void choiceLists()
    {
        QFETCH(QString, box);
        QFETCH(int, count);
        QFETCH(int, index);
        QFETCH(QString, item);
        // All 37 boxes of the chip's pages as the applet fills them.
        static const char *const names[] = {
            "cmBUCK1_FREQ", "cmBUCK2_FREQ", "cmBCK1FREQ", "cmBCK2FREQ", "cmBUCK1_FREQ_RSP", "cmBUCK2_FREQ_RSP",
            "cmBUCK1_FREQ_RATE", "cmBUCK2_FREQ_RATE", "cmBUCK1_SHORTLED_MASK", "cmBUCK2_SHORTLED_MASK",
            "cmBUCK1_RCVR", "cmBUCK2_RCVR", "cmLEDCTRL1_MD", "cmLEDCTRL2_MD", "cmBUCK1_DIM_FADEIN",
            "cmBUCK2_DIM_FADEIN", "cmBUCK1_DIM_FADEOUT", "cmBUCK2_DIM_FADEOUT", "cmBUCK_DIM_FREQ",
            "cmBST1_SLP_CTRL", "cmBST2_SLP_CTRL", "cmBST1_COMP_DIV", "cmBST2_COMP_DIV", "cmBST_SRC",
            "cmBST_SRC_FREQ", "cmBSTSRCFREQ", "cmBST_MIN_TOFF", "cmBST_MIN_TON", "cmBST_OTA_GAIN", "cmVDRV_UV_THR",
            "cmBST_OV_SD", "cmBST_SOFTSTART", "cmBSTSOFTSTART", "cmFSO_WDG_ENA", "cmFSO_WDG_CFG",
            "cmBUCK1_REGSTATUS", "cmBUCK2_REGSTATUS",
        };
        QWidget form;
        for (const char *name : names)
            (new QComboBox(&form))->setObjectName(QLatin1String(name));
        QStringList filled = BuckChoices::fill(&form, 2, L589Tables::buckLayout().ownChoiceBoxes);
        filled += BoostChoices::fill(&form);
        QCOMPARE(filled.size(), 37);
        const auto *combo = form.findChild<QComboBox *>(box);
        QCOMPARE(combo->count(), count);
        QCOMPARE(combo->itemText(index), item);
        for (int i = 0; i < count; ++i)
            QVERIFY(combo->itemText(i).startsWith(QString::number(i) + QStringLiteral(". ")));
        // The page's own boxes hold the same lists, filled without a handler
        // running.
        if (auto *own = applet->findChild<QComboBox *>(box)) {
            QCOMPARE(own->count(), count);
            QCOMPARE(own->itemText(index), item);
        }
        QVERIFY(frames().isEmpty());
    }

    // The source frame is off while booster PWM generation is; the plots
    // carry their axes and graph.
    void pageSetUp()
    {
        // The resume switched booster PWM generation on before the window
        // was built.
        QVERIFY(applet->ui->cb_BSTSRC_1->isChecked());
        QVERIFY(applet->ui->frameBSTSRC->isEnabled());
        for (QCustomPlot *plot : { applet->ui->plotCH1, applet->ui->plotCH2 }) {
            QCOMPARE(plot->graphCount(), 1);
            QCOMPARE(plot->graph(0)->name(), QStringLiteral("Output current"));
            QCOMPARE(plot->xAxis->label(), QStringLiteral("Time [us]"));
            QCOMPARE(plot->yAxis->label(), QStringLiteral("Current [mA]"));
        }
        // No calculator of this chip works out the coils' peak or ripple.
        for (QLineEdit *figure : { applet->ui->leIPEAK1L589, applet->ui->leIRIPPLE1L589, applet->ui->leIPEAK2L589,
                                   applet->ui->leIRIPPLE2L589 })
            QCOMPARE(figure->text(), QStringLiteral("-"));
        // The status panel shows the frequency the model holds while the
        // channel runs.
        for (int n = 1; n <= 2; ++n) {
            const auto *figure = applet->findChild<QLineEdit *>(QStringLiteral("leFREQ%1L589_2").arg(n));
            const int code = int(applet->field(QStringLiteral("BUCK%1_FREQ").arg(n)));
            const QString frequency = code == 0 ? QStringLiteral("OFF") : QString::number(BuckChoices::frequencyOfCode(code));
            QCOMPARE(figure->text(), applet->field(QStringLiteral("BUCK%1_EN").arg(n)) ? frequency : QStringLiteral("-"));
        }
    }

    // --- loss figures ----------------------------------------------------------------

    void lossFigures_data()
    {
        using Fields = QList<QPair<QByteArray, uint>>;
        using Edits = QList<QPair<QByteArray, QString>>;
        QTest::addColumn<Fields>("fields");
        QTest::addColumn<Edits>("edits");
        QTest::addColumn<QString>("watts"); // "" leaves the power edit
        QTest::addColumn<QStringList>("outputs");
        QTest::addColumn<QStringList>("expected");

        const Fields buckFields = { { "VLED1", 200 }, { "VLED1_RNG", 0 }, { "BUCK1_FREQ", 1 }, { "BUCK1_IAVG", 255 },
                                    { "BUCK1_IRNG", 1 }, { "VLED2", 150 }, { "VLED2_RNG", 1 }, { "BUCK2_FREQ", 20 },
                                    { "BUCK2_IAVG", 128 }, { "BUCK2_IRNG", 2 }, { "VBST", 293 } };
        const Edits buckEdits = { { "leBCKL1", "220" }, { "leBCKL2", "100" }, { "leRLBCK1", "0.14" },
                                  { "leRLBCK2", "0.14" } };
        const QStringList buckOutputs = { "leTopLoss1", "leTopLoss2", "leBotLoss1", "leBotLoss2", "leSwitchLoss1",
                                          "leSwitchLoss2", "leInductLoss1", "leInductLoss2", "leBuck1TotalLossL589",
                                          "leBuck2TotalLossL589", "leBuckTotalLossL589", "leBuckTotalEfficiencyL589" };
        QTest::newRow("buck") << buckFields << buckEdits << QString() << buckOutputs
                              << QStringList { "0.101", "0.019", "0.009", "0.021", "0.056", "0.127", "0.023", "0.023",
                                               "0.230", "0.291", "0.521", "96.656" };
        Fields off = buckFields;
        off[2].second = 0;
        QTest::newRow("buck regulation off") << off << buckEdits << QString() << buckOutputs
                                             << QStringList { "-", "0.019", "-", "0.021", "-", "0.127", "-", "0.023",
                                                              "-", "0.291", "-", "-" };
        // A channel switched off has no losses; the totals are the other's.
        QTest::newRow("buck channel 1 off")
            << (Fields(buckFields) << QPair<QByteArray, uint> { "BUCK1_EN", 0 } << QPair<QByteArray, uint> { "BUCK2_EN", 1 })
            << buckEdits << QString() << buckOutputs
            << QStringList { "-", "0.019", "-", "0.021", "-", "0.127", "-", "0.023", "-", "0.291", "0.291", "93.403" };
        // The working point on channel 1: 22 uH, 410 kHz, 12.0 V LEDs,
        // 40.1 V booster and 156.9 mA give a ripple of 0.93 A, so the coil
        // current would fall to -0.31 A. No estimate for that channel, nor
        // the totals; channel 2 keeps its figures.
        Fields stopping = buckFields;
        stopping[0].second = 88;  // VLED1: 12.0 V
        stopping[2].second = 20;  // 410 kHz
        stopping[3].second = 200; // 156.9 mA
        stopping[4].second = 0;
        QTest::newRow("buck coil current would stop")
            << stopping << (Edits(buckEdits) << QPair<QByteArray, QString> { "leBCKL1", "22" }) << QString() << buckOutputs
            << QStringList { "-", "0.019", "-", "0.021", "-", "0.127", "-", "0.023", "-", "0.291", "-", "-" };
        QTest::newRow("buck coil not a number")
            << buckFields << (Edits(buckEdits) << QPair<QByteArray, QString> { "leBCKL2", "abc" }) << QString()
            << QStringList { "leTopLoss1", "leTopLoss2", "leBuckTotalLossL589" } << QStringList { "0.101", "-", "-" };

        const Fields boostFields = { { "BST1_SLP_CTRL", 0 }, { "BST2_SLP_CTRL", 0 }, { "BST_SRC_FREQ", 12 },
                                     { "BST1_COMP_DIV", 0 }, { "BST2_COMP_DIV", 0 }, { "VDRV", 415 },
                                     { "VBST", 293 }, { "BST1_EN", 1 }, { "BST2_EN", 1 } };
        const Edits boostEdits = { { "leVBATV", "12" } };
        const QStringList boostOutputs = { "leRSensLoss1L589", "leRSensLoss2L589", "leIndLoss1L589", "leIndLoss2L589",
                                           "leDiodeLoss1L589", "leDiodeLoss2L589", "leMOSFETLoss1L589",
                                           "leMOSFETLoss2L589", "leBoost1TotalLossL589", "leBoost2TotalLossL589",
                                           "leBoostTotalLossL589", "leBoostTotalEfficiencyL589" };
        QTest::newRow("booster") << boostFields << boostEdits << QStringLiteral("84") << boostOutputs
                                 << QStringList { "0.086", "0.086", "0.165", "0.165", "0.524", "0.524", "0.302",
                                                  "0.302", "1.076", "1.076", "2.153", "97.501" };
        // A phase off shows no figure, and the one that runs carries the
        // whole output: twice the diode loss; with none running there is
        // none.
        QTest::newRow("booster phase 2 off")
            << (Fields(boostFields) << QPair<QByteArray, uint> { "BST2_EN", 0 }) << boostEdits << QStringLiteral("84")
            << boostOutputs
            << QStringList { "0.343", "-", "0.650", "-", "1.048", "-", "0.911", "-", "2.953", "-", "2.953", "96.604" };
        QTest::newRow("booster phases off")
            << (Fields(boostFields) << QPair<QByteArray, uint> { "BST1_EN", 0 } << QPair<QByteArray, uint> { "BST2_EN", 0 })
            << boostEdits << QStringLiteral("84") << boostOutputs << QStringList(boostOutputs.size(), QStringLiteral("-"));
        Fields asymmetric = boostFields;
        asymmetric[0].second = 1;
        asymmetric[4].second = 2;
        QTest::newRow("booster asymmetric")
            << asymmetric << boostEdits << QStringLiteral("80") << boostOutputs
            << QStringList { "0.062", "0.096", "0.120", "0.183", "0.445", "0.553", "0.238", "0.327", "0.865", "1.159",
                             "2.024", "97.533" };
        // At 10 W each phase's current would fall below zero within a
        // period, and at 1 W the asymmetric phase 1's average is below zero:
        // no phase has an estimate, nor the totals.
        QTest::newRow("booster light load")
            << boostFields << boostEdits << QStringLiteral("10") << boostOutputs
            << QStringList(boostOutputs.size(), QStringLiteral("-"));
        QTest::newRow("booster asymmetric light load")
            << asymmetric << boostEdits << QStringLiteral("1") << boostOutputs
            << QStringList(boostOutputs.size(), QStringLiteral("-"));
        Fields undriven = boostFields;
        undriven[5].second = 0;
        QTest::newRow("booster drive not measured")
            << undriven << boostEdits << QStringLiteral("84")
            << QStringList { "leRSensLoss1L589", "leMOSFETLoss1L589", "leBoost1TotalLossL589", "leBoostTotalLossL589",
                             "leBoostTotalEfficiencyL589" }
            << QStringList { "0.086", "-", "-", "-", "-" };
        // The figures take the booster voltage the model holds, not the
        // read-out's text.
        Fields unmeasured = boostFields;
        unmeasured.removeAt(6); // VBST
        QTest::newRow("booster voltage not measured")
            << unmeasured << Edits { { "leVBSTV", "40" }, { "leVBATV", "12" } } << QStringLiteral("84")
            << QStringList { "leRSensLoss1L589", "leBoostTotalEfficiencyL589" } << QStringList { "-", "-" };
    }

    void lossFigures()
    {
        using Fields = QList<QPair<QByteArray, uint>>;
        using Edits = QList<QPair<QByteArray, QString>>;
        QFETCH(Fields, fields);
        QFETCH(Edits, edits);
        QFETCH(QString, watts);
        QFETCH(QStringList, outputs);
        QFETCH(QStringList, expected);
        for (const auto &f : fields)
            setField(f.first.constData(), f.second);
        for (const auto &e : edits)
            setEdit(e.first.constData(), e.second);
        // A typed power recomputes the booster, a coil resistance the bucks.
        if (!watts.isEmpty())
            typePower(watts);
        setEdit("leRLBCK1", text("leRLBCK1") + QStringLiteral(" "));
        QStringList shown;
        for (const QString &name : outputs)
            shown << applet->findChild<QLineEdit *>(name)->text();
        QCOMPARE(shown, expected);
        QVERIFY(frames().isEmpty());
    }

    // Frequency code 0 shows "OFF" beside the box.
    void regulationOffShowsOff()
    {
        auto *box = applet->ui->cmBCK2FREQ;
        setField("BUCK2_FREQ", 7);
        QVERIFY(focus(box));
        QTest::keyClick(box, Qt::Key_Home);
        QCOMPARE(text("leFREQ2L589_2"), QStringLiteral("OFF"));
        QCOMPARE(field("BUCK2_FREQ"), 0u);
    }

    // --- handlers --------------------------------------------------------------------

    // The user's choice writes its address, one frame; the same change from
    // the model sends nothing, with the focus on the box or not.
    void frequencyChoice()
    {
        setField("BUCK1_FREQ", 0);
        setField("VLED1_RNG", 0);
        forget();
        QVERIFY(focus(applet->ui->cmBCK1FREQ));
        applet->ui->cmBCK1FREQ->setCurrentIndex(5);
        emit applet->ui->cmBCK1FREQ->activated(5);
        QCOMPARE(frames(), QByteArrayList({ "84000054" }));
        QCOMPARE(text("leFREQ1L589_2"), QStringLiteral("214"));
        forget();
        setField("BUCK1_FREQ", 9);
        QCOMPARE(applet->ui->cmBCK1FREQ->currentIndex(), 9);
        QVERIFY(frames().isEmpty());
        QVERIFY(focusElsewhere());
        setField("BUCK1_FREQ", 10);
        QVERIFY(frames().isEmpty());
    }

    // The four-range spin box: the user's step sends one frame of its
    // address, and the current follows; a value equal to the field, the
    // end of the edit and the model's change send nothing.
    void rangeSpinBox()
    {
        setField("BUCK1_IAVG", 255);
        setField("BUCK1_IRNG", 1);
        forget();
        auto *spin = applet->ui->sbBCK1RANGE;
        QCOMPARE(spin->maximum(), 3);
        QVERIFY(focus(spin));
        emit spin->valueChanged(1);
        QVERIFY(chip->requests().isEmpty());
        QTest::keyClick(spin, Qt::Key_Up);
        QCOMPARE(chip->requests().size(), 1);
        QCOMPARE(chip->requests().at(0).address, 1);
        QCOMPARE(chip->reg(1) >> 8 & 3, 2u);
        QCOMPARE(text("le_BUCK1CURRENT"), QStringLiteral("800.0 mA"));
        QCOMPARE(var("IAVERAGE1L589"), 800.0);
        emit spin->editingFinished();
        QCOMPARE(chip->requests().size(), 1);
        QVERIFY(focusElsewhere());
        forget();
        setField("BUCK1_IRNG", 3);
        QCOMPARE(spin->value(), 3);
        QVERIFY(chip->requests().isEmpty());
    }

    // Clicks write without a focus guard: one frame of the enables' address.
    void enableClicks_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("address");
        QTest::newRow("buck 2") << "cbBUCK2EN" << 13;
        QTest::newRow("phase 1") << "cbBST1EN" << 18;
        QTest::newRow("phase 2") << "cbBST2EN" << 18;
    }

    void enableClicks()
    {
        QFETCH(QString, box);
        QFETCH(int, address);
        auto *check = applet->findChild<QCheckBox *>(box);
        const bool before = check->isChecked();
        QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(4, check->height() / 2));
        QCOMPARE(check->isChecked(), !before);
        QCOMPARE(chip->requests().size(), 1);
        QCOMPARE(chip->requests().at(0).write, true);
        QCOMPARE(chip->requests().at(0).address, address);
    }

    // Return on the focused booster dial writes address 18 with the dial's
    // set point; turning it only keeps it; Return with no dial focused is
    // consumed and writes nothing.
    void boosterDial()
    {
        auto *dial = applet->ui->dialVBOOST;
        QVERIFY(focus(dial));
        dial->setValue(50);
        QCOMPARE(field("BST_VSETPOINT"), 50u);
        QCOMPARE(text("leVBSTSET"), QStringLiteral("30.3"));
        QVERIFY(frames().isEmpty());
        QTest::keyClick(dial, Qt::Key_Return);
        QCOMPARE(chip->requests().size(), 1);
        QCOMPARE(chip->requests().at(0).address, 18);
        QCOMPARE(chip->reg(18) >> 3 & 0x7F, 50u);

        QVERIFY(focusElsewhere());
        forget();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Enter, Qt::NoModifier);
        QVERIFY(QCoreApplication::sendEvent(applet, &enter));
        QVERIFY(enter.isAccepted());
        QVERIFY(frames().isEmpty());
    }

    // Dragging the slider puts its position into the power edit and works
    // out the booster's losses again; the bucks' losses do not read the
    // power and stand. A typed power moves the slider back.
    void powerSlider()
    {
        setField("VBST", 293);
        setField("BST1_EN", 1);
        setField("BST2_EN", 1);
        setField("BST_SRC_FREQ", 12);
        setField("VDRV", 415);
        setField("BUCK1_FREQ", 1);
        setEdit("leBuckTotalLossL589", QString());
        setEdit("leBoostTotalLossL589", QString());
        auto *slider = applet->ui->hsTotalOutPowerL589;
        slider->setSliderDown(true);
        slider->setSliderPosition(100);
        slider->setSliderDown(false);
        QCOMPARE(text("leTotalOutPowerL589"), QStringLiteral("100"));
        QVERIFY(text("leBuckTotalLossL589").isEmpty());
        const QString at100 = text("leBoostTotalLossL589");
        QVERIFY(!at100.isEmpty() && at100 != QStringLiteral("-"));
        typePower(QStringLiteral("84"));
        QCOMPARE(slider->value(), 84);
        QCOMPARE(text("leBoostTotalLossL589"), QStringLiteral("2.153"));
    }

    // --- mode groups -----------------------------------------------------------------

    void ledctrlMode()
    {
        auto *voltage = applet->ui->cb_BCK1MD_1;
        auto *modeSwitch = applet->ui->switch_BCK1MD;
        QVERIFY(focus(voltage));
        voltage->click();
        QCOMPARE(field("LEDCTRL1_MD"), 2u);
        QCOMPARE(frames().size(), 1);
        QCOMPARE(chip->requests().at(0).address, 3);
        QVERIFY(!applet->ui->frameLEDCTRL1->isEnabled());
        modeSwitch->setCurrentState(2);
        forget();
        QVERIFY(focus(voltage));
        voltage->click();
        QCOMPARE(field("LEDCTRL1_MD"), 3u);
        QCOMPARE(chip->requests().size(), 1);
        QVERIFY(applet->ui->frameLEDCTRL1->isEnabled());
        // From the model, with the focus or without: nothing goes out.
        forget();
        voltage->setChecked(true);
        QVERIFY(focusElsewhere());
        voltage->setChecked(false);
        QVERIFY(frames().isEmpty());
    }

    void boosterSource()
    {
        auto *on = applet->ui->cb_BSTSRC_1;
        auto *sourceSwitch = applet->ui->switch_BSTSRC;
        QVERIFY(focus(on));
        on->setChecked(true);
        forget();
        on->click();
        QCOMPARE(field("BST_SRC"), 0u);
        QCOMPARE(chip->requests().size(), 1);
        QCOMPARE(chip->requests().at(0).address, 17);
        QVERIFY(!applet->ui->frameBSTSRC->isEnabled());
        // The model's position writes nothing.
        sourceSwitch->setCurrentState(1);
        QCOMPARE(chip->requests().size(), 1);
        forget();
        on->click();
        QCOMPARE(field("BST_SRC"), 2u);
        QCOMPARE(chip->requests().size(), 1);
        QVERIFY(applet->ui->frameBSTSRC->isEnabled());
        QVERIFY(!applet->ui->cmBSTSRCFREQ->isEnabled());
    }

    // --- VLED read buttons -------------------------------------------------------------

    void ledVoltageRead()
    {
        WindowRecorder windows;
        applet->ui->pbBCK1VLED->click();
        applet->ui->pbBCK2VLED->click();
        QCOMPARE(frames(), QByteArrayList({ "4600000f", "54000005" }));
        chip->setErrorAddress(35);
        forget();
        applet->ui->pbBCK1VLED->click();
        QCOMPARE(chip->requests().size(), 1);
        QCOMPARE(windows.shown, QStringList());
    }

    // --- the losses button ----------------------------------------------------------

    // One click reads every input the loss figures need in one batch with one
    // progress, the booster voltage (address 55) among them: "Actual" shows it.
    void lossesButtonReadsEveryInput()
    {
        chip->setReg(55, 293);
        QVERIFY(!applet->monitorKnown(QStringLiteral("VBST")));
        QCOMPARE(text("leVBSTV"), QStringLiteral("-"));
        // Assistive tools read the button by its label, not its command.
        QCOMPARE(QAccessible::queryAccessibleInterface(applet->ui->pbREGFORCALCLOSS)->text(QAccessible::Name),
                 QStringLiteral("Read Registers for Losses Calculation"));
        WindowRecorder windows;
        applet->ui->pbREGFORCALCLOSS->click();
        QCOMPARE(chip->requestsText(),
                 QStringLiteral("R 1, R 2, R 5, R 6, R 14, R 15, R 17, R 35, R 42, R 55, R 59, R 60"));
        QCOMPARE(windows.shown, QStringList { QStringLiteral("QProgressDialog") });
        QVERIFY(applet->monitorKnown(QStringLiteral("VBST")));
        QCOMPARE(field("VBST"), 293u);
        QCOMPARE(text("leVBSTV"), QStringLiteral("40.1"));
    }

    // --- form --------------------------------------------------------------------------

    // Every binding resolves but the page's edits that the calculators read
    // and write by name; every on_ slot found its signal.
    void formBindings()
    {
        QStringList unresolved;
        for (const QString &entry : FormCheck::unresolvedBindings(*applet))
            unresolved << entry.section(QStringLiteral(": "), 0, 0);
        unresolved.sort();
        QStringList expected = { "leBSTL1", "leBSTL2", "leR1", "leR2", "leBCKL1", "leBCKL2", "leVBATV",
                                 "leBuckTotalLossL589", "leBuckTotalEfficiencyL589", "leBoostTotalLossL589",
                                 "leBoostTotalEfficiencyL589", "leIPEAK1L589", "leIRIPPLE1L589", "leIPEAK2L589",
                                 "leIRIPPLE2L589" };
        for (const char *loss : { "Top", "Bot", "Switch", "Induct" })
            expected << QStringLiteral("le%1Loss1").arg(QLatin1String(loss)) << QStringLiteral("le%1Loss2").arg(QLatin1String(loss));
        expected.sort();
        QCOMPARE(unresolved, expected);
        QCOMPARE(FormCheck::unmatchedSlots(*applet), QStringList());
        QCOMPARE(applet->ui->Background->styleSheet().contains(QStringLiteral(":/board/images/buckBoostTwo.png")), true);
        const QPixmap picture(QStringLiteral(":/board/images/buckBoostTwo.png"));
        QCOMPARE(picture.size(), QSize(1437, 1000));
    }
};

QTEST_MAIN(TestL589Application)
#include "tst_l589application.moc"
