// The KXL40552 form and the "Application" page's controls, driven through
// the real form: the handlers run the converter models and write the chip
// (a simulated KXL40552 behind SPI channel 3 of the simulated board).
#include "applet/ApplicationFont.h"
#include "applet/AppletRegistry.h"
#include "chips/common/CurrentGraph.h"
#include "chips/common/LimitStyle.h"
#include "chips/l552/L552Controls.h"
#include "chips/l552/SpiL552.h"
#include "model/Register.h"
#include "model/Variable.h"
#include "tests/support/FormCheck.h"
#include "tests/support/SimEeprom25xx.h"
#include "tests/support/SimL552Chip.h"
#include "tests/chips/ChipBench.h"
#include "applet/ChipApplets.h"
#include "link/ChipLink.h"
#include "tools/SpiEEPROM.h"
#include "tools/SpiRaw.h"
#include "ui_SpiL552.h"

#include <qcustomplot.h>

#include <QLoggingCategory>
#include <QtTest>

namespace {

constexpr int ChipChannel = 3;
constexpr int EepromChannel = 4;

// A board descriptor of the given release.
void placeDescriptor(SimEeprom25xx &eeprom, int release)
{
    QByteArray data;
    for (int b : {release, 5, 3, 24, 6, 4, 24, 0, 1, 2, 1, 12, 2, 64, 192})
        data.append(char(b));
    eeprom.loadBlock(0, data);
}

} // namespace

class TstL552Form : public QObject
{
    Q_OBJECT

    std::unique_ptr<ChipBench<SpiL552, SimL552Chip>> bench;
    std::shared_ptr<SimL552Chip> chip;
    std::shared_ptr<SimEeprom25xx> eeprom;
    SpiL552 *applet = nullptr;

    Ui::SpiL552 &ui() const { return *applet->ui; }
    double var(const char *name) const { return applet->variable(QLatin1String(name))->value(); }
    uint field(const char *reg, int high, int low) const
    {
        return applet->register_(QLatin1String(reg))->bitsValue(high, low);
    }
    // Addresses of the write words the chip received, in order.
    QList<int> writtenAddresses() const
    {
        QList<int> addresses;
        for (const quint16 word : chip->words())
            if (word & 0x8000)
                addresses.append((word >> 11) & 0xF);
        return addresses;
    }
    int plotPoints(int channel) const { return applet->buckPage().channel(channel).graph.graph()->dataCount(); }
    // The mean current of the plotted wave over its first period.
    double drawnMean(int channel) const
    {
        const PeakBuckPage::Channel &c = applet->buckPage().channel(channel);
        const double period = c.onTime + c.offTime;
        const QSharedPointer<QCPGraphDataContainer> data = c.graph.graph()->data();
        double area = 0;
        for (auto it = data->constBegin(); it != data->constEnd() && std::next(it) != data->constEnd(); ++it) {
            const auto next = std::next(it);
            if (next->key > period + 1e-9)
                break;
            area += (next->key - it->key) * (next->value + it->value) / 2;
        }
        return area / period;
    }
    // The supply, the LED voltages and the junction temperature typed in,
    // as a user gives them: the page works nothing out before.
    void typeInputs()
    {
        ui().leVBOOST->setText(QStringLiteral("45"));
        ui().leVLED1->setText(QStringLiteral("12"));
        ui().leVLED2->setText(QStringLiteral("12"));
        ui().leJunction->setText(QStringLiteral("38"));
    }
    void setModes(int mode1, int mode2)
    {
        ui().cmMODE1->setCurrentIndex(mode1);
        ui().cmMODE2->setCurrentIndex(mode2);
    }

private slots:
    void initTestCase()
    {
        SpiBench::quietLogs();
        QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.*.debug=false\nlumatrix.*.warning=false"));
        ApplicationFont::install();
    }

    void init()
    {
        bench = std::make_unique<ChipBench<SpiL552, SimL552Chip>>(
            ChipBench<SpiL552, SimL552Chip>::Options{ChipChannel, EepromChannel});
        chip = bench->chip;
        eeprom = bench->eeprom;
        QVERIFY(bench->start(QStringLiteral("SpiBuck552_0")));
        applet = bench->applet;
        typeInputs();
        bench->link.sim->clearReceived();
        chip->clearFrames();
    }

    void cleanup()
    {
        bench.reset();
        ChipApplets::clearFactories();
    }

    // Every text of the form fits its widget in the program's font, on each
    // page and in each channel's modes.
    void textsFit()
    {
        if (const QString missing = FormCheck::fontMissing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        QCOMPARE(FormCheck::clippedTexts(*applet), QStringList());
    }

    // Every bound control names an item or a command, and every handler
    // found its widget's signal.
    void formCheck()
    {
        QCOMPARE(FormCheck::unresolvedBindings(*applet), QStringList());
        QCOMPARE(FormCheck::unmatchedSlots(*applet), QStringList());
        QVERIFY(applet->customControls().size() > 180);
    }

    // uic connects the handlers by name and so does the set-up; a handler
    // still runs once per signal, also after a second set-up.
    void handlersConnectedOnce()
    {
        QVERIFY(applet->setup());
        QCOMPARE(ui().plotCH1->graphCount(), 1);
        ui().cmMODE2->setCurrentIndex(1);
        QCOMPARE(writtenAddresses(), QList<int>({6, 5}));
    }

    // The form alone opens on "Control registers"; a set-up applet on
    // "Application", with the reset level low and the PWM controls off.
    void startState()
    {
        Ui::SpiL552 bare;
        QWidget form;
        bare.setupUi(&form);
        QCOMPARE(bare.tabWindow->currentIndex(), 1);
        QCOMPARE(bare.tabWindow->count(), 4);

        QCOMPARE(ui().tabWindow->currentIndex(), 0);
        QCOMPARE(ui().tabWindow->tabText(0), QStringLiteral("Application"));
        QCOMPARE(ui().lbRSTBL552->styleSheet(), QStringLiteral("image: url(:/board/images/img_signal_low.png)"));
        for (QWidget *w : {static_cast<QWidget *>(ui().leCLKFreq1L552), static_cast<QWidget *>(ui().pbSpiL552_setDuty2L552)})
            QVERIFY(!w->isEnabled());
        QVERIFY(ui().cbREG16L552_7->testAttribute(Qt::WA_TransparentForMouseEvents));
        QVERIFY(ui().cbREG15TOPL552_5->testAttribute(Qt::WA_TransparentForMouseEvents));
        QCOMPARE(ui().plotCH1->graphCount(), 1);
        // Both channels disabled: nothing runs, nothing is shown.
        QCOMPARE(ui().leIFREQ1->text(), QStringLiteral("-"));
        QCOMPARE(ui().leApplication->text(), QStringLiteral("-"));
        QCOMPARE(plotPoints(0), 0);
    }

    // A total beyond what the summary shows (a coil of huge resistance) is
    // a dash in its field, never "nan".
    void summaryOutOfRange()
    {
        setModes(2, 2);
        applet->figureInputs().tell(QStringLiteral("DCR 1"), 1e9);
        ui().leJunction->setText(QStringLiteral("26"));
        QCOMPARE(ui().leApplication->text(), QStringLiteral("-"));
        QVERIFY(!ui().leDevice->text().contains(QStringLiteral("nan")));
        QVERIFY(!ui().leEfficiency->text().contains(QStringLiteral("nan")));
    }

    // An input that is no number gives no figure: what is worked out from
    // it shows a dash, never a figure computed from 0, and its plot is
    // cleared.
    void inputOfNoNumber_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QStringList>("dashed");
        QTest::addColumn<bool>("plotCleared");
        QTest::newRow("junction") << "leJunction" << QStringList{ "leConduction1", "leDevice" } << false;
        QTest::newRow("VBOOST") << "leVBOOST" << QStringList{ "leIFREQ1", "leIFREQ2", "leDevice" } << true;
        QTest::newRow("LED voltage") << "leVLED1" << QStringList{ "leIFREQ1", "leDevice" } << true;
    }
    void inputOfNoNumber()
    {
        QFETCH(QString, input);
        QFETCH(QStringList, dashed);
        QFETCH(bool, plotCleared);
        setModes(2, 2);
        QVERIFY(plotPoints(0) > 0);
        applet->findChild<QLineEdit *>(input)->setText(QStringLiteral("abc"));
        for (const QString &name : dashed)
            QCOMPARE(applet->findChild<QLineEdit *>(name)->text(), QStringLiteral("-"));
        if (plotCleared)
            QCOMPARE(plotPoints(0), 0);
    }

    // The form's start values give the worked figures in both modes. Peak
    // and ripple are equal: the current falls to zero every period, and the
    // average is the drawn wave's mean, 29 mA over the rise and the fall of
    // the 4.25 us period.
    void workedFigures_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("channel"); // conduction, switching, coil, external (mW)
        QTest::addColumn<QString>("chip");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("efficiency");
        // The conduction and coil losses below 1 mW show their first two digits.
        QTest::newRow("SYNC") << 2 << QStringList{"0.037", "91", "0.034", "190"} << "0.21" << "0.59" << "4.4";
        QTest::newRow("ASYNC") << 1 << QStringList{"0.0093", "64", "0.0086", "22"} << "0.15" << "0.22" << "11.0";
    }
    void workedFigures()
    {
        QFETCH(int, mode);
        QFETCH(QStringList, channel);
        setModes(mode, mode);
        QCOMPARE(applet->buckPage().channel(0).offTime, 50.0 / 12);
        QVERIFY(qAbs(applet->buckPage().channel(1).onTime - 2.9 / 33) < 1e-12);
        for (QLineEdit *f : {ui().leIFREQ1, ui().leIFREQ2})
            QCOMPARE(f->text(), QStringLiteral("235.0"));
        // 29 mA x (0.088 + 0.242 us) / 2 over 4.255 us.
        const double mean = 0.5 * 29 * (2.9 / 33 + 2.9 / 12) / (50.0 / 12 + 2.9 / 33);
        for (const char *average : {"IAVERAGE1L552", "IAVERAGE2L552"})
            QVERIFY2(qAbs(var(average) - mean) < 1e-9, average);
        QVERIFY(qAbs(drawnMean(0) - mean) < 1e-9);
        QCOMPARE(ui().leIAVERAGE1L552->text(), QStringLiteral("1"));
        QCOMPARE((QStringList{ui().leConduction1->text(), ui().leSwitching1->text(), ui().leInductor1->text(),
                              ui().leMOSFET1->text()}),
                 channel);
        QCOMPARE((QStringList{ui().leConduction2->text(), ui().leSwitching2->text(), ui().leInductor2->text(),
                              ui().leMOSFET2->text()}),
                 channel);
        QTEST(ui().leDevice->text(), "chip");
        QTEST(ui().leApplication->text(), "total");
        QTEST(ui().leEfficiency->text(), "efficiency");
        // Peak and ripple are equal: the current falls to zero every period.
        QCOMPARE(plotPoints(0), 7);
        QVERIFY(qAbs(ui().plotCH1->xAxis->range().upper - 2.2 * (50.0 / 12 + 2.9 / 33)) < 1e-9);
        // The current axis reaches just above the 29 mA peak.
        QCOMPARE(ui().plotCH1->yAxis->range().lower, 0.0);
        QVERIFY(qAbs(ui().plotCH1->yAxis->range().upper - 31.9) < 1e-9);
    }

    // A disabled channel does not switch: its frequency, losses and plot
    // show nothing and it counts for nothing in the totals, also when a
    // register write disables it; with no channel running there are no
    // totals.
    void disabledChannel()
    {
        setModes(2, 2);
        ui().cmMODE2->setCurrentIndex(0);
        for (QLineEdit *f : {ui().leIFREQ2, ui().leConduction2, ui().leSwitching2, ui().leInductor2, ui().leMOSFET2})
            QCOMPARE(f->text(), QStringLiteral("-"));
        QCOMPARE(plotPoints(1), 0);
        QCOMPARE(ui().leIFREQ1->text(), QStringLiteral("235.0"));
        // Channel 1's 91 + 190 mW and the chip's supply.
        QCOMPARE(ui().leApplication->text(), QStringLiteral("0.30"));

        setModes(2, 2);
        applet->set(QStringLiteral("REG05L552[0]"), 0u);
        QVariant none = QString();
        QVERIFY(applet->run(QStringLiteral("WriteREG05L552"), none).toBool());
        QCOMPARE(ui().cmMODE2->currentIndex(), 0);
        QCOMPARE(ui().leIFREQ2->text(), QStringLiteral("-"));
        QCOMPARE(plotPoints(1), 0);
        QCOMPARE(ui().leApplication->text(), QStringLiteral("0.30"));

        ui().cmMODE1->setCurrentIndex(0);
        for (QLineEdit *f : {ui().leIFREQ1, ui().leDevice, ui().leApplication, ui().leEfficiency})
            QCOMPARE(f->text(), QStringLiteral("-"));
        QCOMPARE(plotPoints(0), 0);
    }

    // A mode writes its channel's driver bits (address 6), then its enable
    // bit (address 5); only channel 1 sets the shared overcurrent field.
    void modeRegisters_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("mode");
        QTest::addColumn<uint>("reg6");
        QTest::addColumn<uint>("reg5");
        QTest::newRow("1 disabled") << 1 << 0 << 0x000u << 0x000u;
        QTest::newRow("1 ASYNC") << 1 << 1 << 0x000u << 0x062u;
        QTest::newRow("1 SYNC") << 1 << 2 << 0x010u << 0x062u;
        QTest::newRow("1 SYNC REV") << 1 << 3 << 0x014u << 0x062u;
        QTest::newRow("2 SYNC") << 2 << 2 << 0x008u << 0x001u;
        QTest::newRow("2 SYNC REV") << 2 << 3 << 0x00Au << 0x001u;
    }
    void modeRegisters()
    {
        QFETCH(int, channel);
        QFETCH(int, mode);
        // Start from the other state, so that the index really changes.
        QComboBox *box = channel == 1 ? ui().cmMODE1 : ui().cmMODE2;
        {
            const QSignalBlocker block(box);
            box->setCurrentIndex(mode == 0 ? 2 : 0);
        }
        chip->clearFrames();
        box->setCurrentIndex(mode);
        QCOMPARE(writtenAddresses(), QList<int>({6, 5}));
        QTEST(uint(chip->registerValue(6)), "reg6");
        QTEST(uint(chip->registerValue(5)), "reg5");
        // The control register page follows the model.
        QCOMPARE(ui().cbREG05L552_1->isChecked(), channel == 1 && mode > 0);
    }

    // The dial turns the threshold (model only); its release writes the
    // range register, then the threshold register.
    void peakDial_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("range");
        QTest::addColumn<int>("threshold");
        QTest::addColumn<double>("peak");
        QTest::newRow("1: 0 in range 0") << 1 << 0 << 0 << 29.297;
        QTest::newRow("1: 511 in range 4") << 1 << 4 << 511 << 3750.032256;
        QTest::newRow("2: 100 in range 2") << 2 << 2 << 100 << 277.7224;
    }
    void peakDial()
    {
        QFETCH(int, channel);
        QFETCH(int, range);
        QFETCH(int, threshold);
        QFETCH(double, peak);
        QComboBox *ranges = channel == 1 ? ui().cmRange1 : ui().cmRange2;
        QDial *dial = channel == 1 ? ui().dialPeak1 : ui().dialPeak2;
        ranges->setCurrentIndex(range);
        chip->clearFrames();
        dial->setValue(threshold == 0 ? 1 : 0);
        dial->setValue(threshold);
        QVERIFY(chip->words().isEmpty());
        QVERIFY(qAbs(var(channel == 1 ? "IPEAK1L552" : "IPEAK2L552") - peak) < 1e-6);
        QCOMPARE(field(channel == 1 ? "REG01L552" : "REG02L552", 8, 0), uint(threshold));
        QCOMPARE((channel == 1 ? ui().leTHR1 : ui().leTHR2)->text(), QString::number(threshold));
        emit dial->sliderReleased();
        QCOMPARE(writtenAddresses(), QList<int>({3, channel}));
        QCOMPARE(uint(chip->registerValue(channel)), uint(threshold));
    }

    // A range entry takes the threshold shown and writes address 3 first.
    void rangeEntry()
    {
        ui().dialPeak1->setValue(100);
        chip->clearFrames();
        ui().cmRange1->setCurrentIndex(2);
        QVERIFY(qAbs(var("IPEAK1L552") - 277.7224) < 1e-9);
        QCOMPARE(field("REG03L552", 5, 3), 2u);
        QCOMPARE(ui().leRANGE1->text(), QStringLiteral("2"));
        QCOMPARE(writtenAddresses(), QList<int>({3, 1}));
        QCOMPARE(uint(chip->registerValue(3)) >> 3 & 7, 2u);
    }

    // A register write brings dial and range box in line with the fields;
    // a range field the chip defines no current for changes nothing.
    void writeUpdatesPeakControls()
    {
        applet->set(QStringLiteral("REG01L552[8:0]"), 200u);
        applet->set(QStringLiteral("REG03L552[5:3]"), 3u);
        QVariant none = QString();
        QVERIFY(applet->run(QStringLiteral("WriteREG03L552"), none).toBool());
        QCOMPARE(ui().dialPeak1->value(), 200);
        QCOMPARE(ui().cmRange1->currentIndex(), 3);
        QCOMPARE(ui().leRANGE1->text(), QStringLiteral("3"));
        QVERIFY(qAbs(var("IPEAK1L552") - (0.401331 * 8 * 200 + 234.38)) < 1e-9);

        applet->set(QStringLiteral("REG03L552[5:3]"), 5u);
        applet->set(QStringLiteral("REG01L552[8:0]"), 10u);
        QVERIFY(applet->run(QStringLiteral("WriteREG01L552"), none).toBool());
        QCOMPARE(ui().dialPeak1->value(), 200);
        QCOMPARE(ui().cmRange1->currentIndex(), 3);
    }

    // The ripple slider shows the off-time constant; its release writes
    // register 4. A typed code wider than the 5-bit field is kept within it.
    void rippleSlider_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("constant");
        QTest::newRow("0") << 0 << "50.00";
        QTest::newRow("1") << 1 << "46.42";
        QTest::newRow("10") << 10 << "23.79";
        QTest::newRow("31") << 31 << "5.00";
    }
    void rippleSlider()
    {
        QFETCH(int, code);
        ui().hsRIPPLE2->setValue(code == 0 ? 5 : 0);
        ui().hsRIPPLE2->setValue(code);
        QTEST(ui().leRIPPLE2Curr->text(), "constant");
        QCOMPARE(ui().leRIPPLE2->text(), QString::number(code));
        QVERIFY(chip->words().isEmpty());
        emit ui().hsRIPPLE2->sliderReleased();
        QCOMPARE(writtenAddresses(), QList<int>({4}));
        QCOMPARE(uint(chip->registerValue(4)) & 0x1F, uint(code));
    }
    void rippleCodeTyped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("code");  // -1: refused
        QTest::newRow("in the field") << "12" << 12;
        QTest::newRow("wider than the field") << "40" << 31;
        QTest::newRow("negative") << "-3" << 0;
        QTest::newRow("no number") << "abc" << -1;
    }
    void rippleCodeTyped()
    {
        QFETCH(QString, text);
        QFETCH(int, code);
        applet->set(QStringLiteral("REG04L552[9:5]"), 7u);
        ui().leRIPPLE1->setText(text);
        emit ui().leRIPPLE1->textEdited(text);
        if (code < 0) {
            QVERIFY(chip->words().isEmpty());
            QCOMPARE(field("REG04L552", 9, 5), 7u);
            return;
        }
        QCOMPARE(ui().hsRIPPLE1->value(), code);
        QCOMPARE(field("REG04L552", 9, 5), uint(code));
        QCOMPARE(writtenAddresses(), QList<int>({4}));
        QCOMPARE(uint(chip->registerValue(4)) >> 5 & 0x1F, uint(code));
        QCOMPARE(ui().leRIPPLE1->text(), QString::number(code));
    }

    // Ripple = constant / L; outside mode 3 it stops at the peak. The
    // average is peak - ripple / 2 while the current stays above zero, and
    // the drawn wave's mean where it stops at zero. Both channels alike.
    void rippleAndAverage_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("range");
        QTest::addColumn<int>("threshold");
        QTest::addColumn<QString>("inductance");
        QTest::addColumn<double>("ripple"); // -1: the peak, as a whole mA
        // Range 1, threshold 301: a peak of 300.197 mA; 50 us x V / 100 uH: 500 mA.
        QTest::newRow("1 ASYNC, limited by the peak") << 1 << 1 << 1 << 301 << "100" << -1.0;
        QTest::newRow("2 ASYNC, limited by the peak") << 2 << 1 << 1 << 301 << "100" << -1.0;
        QTest::newRow("1 SYNC REV, not limited") << 1 << 3 << 1 << 301 << "100" << 500.0;
        QTest::newRow("2 SYNC REV, not limited") << 2 << 3 << 1 << 301 << "100" << 500.0;
        QTest::newRow("1 SYNC, below the peak") << 1 << 2 << 1 << 511 << "200" << 250.0;
        QTest::newRow("1 SYNC, small coil") << 1 << 2 << 0 << 10 << "0.7" << -1.0;
        QTest::newRow("1 SYNC REV, small coil: kept within 3800") << 1 << 3 << 0 << 10 << "0.7" << 3800.0;
        QTest::newRow("2 SYNC REV, small coil: kept within 3800") << 2 << 3 << 0 << 10 << "0.7" << 3800.0;
    }
    void rippleAndAverage()
    {
        QFETCH(int, channel);
        QFETCH(int, mode);
        QFETCH(int, range);
        QFETCH(int, threshold);
        QFETCH(QString, inductance);
        QFETCH(double, ripple);
        const bool one = channel == 1;
        (one ? ui().cmMODE1 : ui().cmMODE2)->setCurrentIndex(mode);
        (one ? ui().cmRange1 : ui().cmRange2)->setCurrentIndex(range);
        (one ? ui().dialPeak1 : ui().dialPeak2)->setValue(threshold);
        (one ? ui().leL1 : ui().leL2)->setText(inductance);
        const double peak = var(one ? "IPEAK1L552" : "IPEAK2L552");
        QVERIFY(qAbs(peak - *L552Controls::peakCurrent(uint(threshold), uint(range))) < 1e-9);
        const double expected = ripple < 0 ? double(qRound(peak)) : ripple;
        QCOMPARE(var(one ? "IRIPPLE1L552" : "IRIPPLE2L552"), expected);
        // An LED's average is never below zero: a mean below it is no
        // result.
        const double average = ripple < 0 ? drawnMean(channel - 1) : peak - expected / 2;
        const QString item = QLatin1String(one ? "IAVERAGE1L552" : "IAVERAGE2L552");
        if (average < 0) {
            QVERIFY(applet->withholdsItem(item));
            return;
        }
        QVERIFY2(qAbs(var(one ? "IAVERAGE1L552" : "IAVERAGE2L552") - average) < 1e-9,
                 qPrintable(QString::number(var(one ? "IAVERAGE1L552" : "IAVERAGE2L552"))));
        if (ripple < 0)
            QVERIFY(average > 0 && average < peak / 2);
    }

    // A peak of 29 mA with a ripple of 500 mA in mode 3: the mean, 29 -
    // 250 mA, lies below zero, which no LED's average does: no average,
    // no losses, no plot.
    void negativeAverage()
    {
        ui().cmMODE1->setCurrentIndex(3);
        QCOMPARE(var("IRIPPLE1L552"), 500.0);
        QVERIFY(applet->withholdsItem(QStringLiteral("IAVERAGE1L552")));
        QCOMPARE(ui().leIAVERAGE1L552->text(), QStringLiteral("-"));
        QCOMPARE(ui().plotCH1->graph(0)->dataCount(), 0);
    }

    // Inputs without a finite result show a dash and skip losses and plot;
    // sound inputs bring the figures back.
    void noFiniteResult_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("text");
        QTest::newRow("VLED 0") << "leVLED1" << "0";
        QTest::newRow("VLED empty") << "leVLED1" << "";
        QTest::newRow("L 0") << "leL1" << "0";
        QTest::newRow("VBOOST at VLED") << "leVBOOST" << "12";
        QTest::newRow("VBOOST below VLED") << "leVBOOST" << "10";
        QTest::newRow("VBOOST no number") << "leVBOOST" << "4k5";
    }
    void noFiniteResult()
    {
        QFETCH(QString, edit);
        QFETCH(QString, text);
        setModes(2, 2);
        auto *field = applet->findChild<QLineEdit *>(edit);
        QVERIFY(field);
        const QString before = field->text();
        field->setText(text);
        QCOMPARE(ui().leIFREQ1->text(), QStringLiteral("-"));
        QVERIFY(!applet->buckPage().channel(0).timingValid);
        for (QLineEdit *f : {ui().leConduction1, ui().leSwitching1, ui().leInductor1, ui().leMOSFET1,
                             ui().leDevice, ui().leApplication, ui().leEfficiency})
            QCOMPARE(f->text(), QStringLiteral("-"));
        QCOMPARE(plotPoints(0), 0);
        // The junction temperature runs the losses again: still a dash.
        ui().leJunction->setText(QStringLiteral("40"));
        QCOMPARE(ui().leMOSFET1->text(), QStringLiteral("-"));

        field->setText(before);
        ui().leJunction->setText(QStringLiteral("38"));
        QCOMPARE(ui().leIFREQ1->text(), QStringLiteral("235.0"));
        QCOMPARE(ui().leMOSFET1->text(), QStringLiteral("190"));
        QCOMPARE(ui().leApplication->text(), QStringLiteral("0.59"));
        QCOMPARE(plotPoints(0), 7);
    }

    // Finishing an edit keeps VBOOST half a volt above the larger LED
    // voltage.
    void boostClamp_data()
    {
        QTest::addColumn<QString>("vboost");
        QTest::addColumn<QString>("vled1");
        QTest::addColumn<QString>("vled2");
        QTest::addColumn<QString>("after");
        QTest::newRow("VLED1 above") << "10" << "20" << "12" << "20.50";
        QTest::newRow("VLED2 above") << "10" << "12" << "20" << "20.50";
        QTest::newRow("both below") << "45" << "12" << "20" << "45";
        QTest::newRow("equal") << "12" << "12" << "3" << "12.50";
    }
    void boostClamp()
    {
        QFETCH(QString, vboost);
        QFETCH(QString, vled1);
        QFETCH(QString, vled2);
        setModes(2, 2);
        ui().leVBOOST->setText(vboost);
        ui().leVLED1->setText(vled1);
        ui().leVLED2->setText(vled2);
        emit ui().leVLED2->editingFinished();
        QTEST(ui().leVBOOST->text(), "after");
        if (ui().leVBOOST->text() != vboost) {
            // The raised VBOOST is a sound input again for both channels.
            QVERIFY(applet->buckPage().channel(0).timingValid);
            QVERIFY(applet->buckPage().channel(1).timingValid);
        }
    }

    // The warning colours follow every change of the value, also one that
    // the model or an ADC read writes, and of the limit.
    void warningColours()
    {
        const QString red = LimitStyle::styleSheet(LimitStyle::AtLimit);
        const QString orange = LimitStyle::styleSheet(LimitStyle::Near);
        const QString white = LimitStyle::styleSheet(LimitStyle::Below);
        QCOMPARE(ui().leApplication->styleSheet(), white); // coloured from the start
        ui().leJunction->setText(QStringLiteral("150"));
        QCOMPARE(ui().leJunction->styleSheet(), red);
        ui().leJunction->setText(QStringLiteral("112.5"));
        QCOMPARE(ui().leJunction->styleSheet(), orange);
        ui().leJunctionMax->setText(QStringLiteral("200"));
        QCOMPARE(ui().leJunction->styleSheet(), white);

        setModes(2, 2); // total 0.59 W
        QCOMPARE(ui().leApplication->styleSheet(), white);
        ui().lePowerLossesMax->setText(QStringLiteral("0.7"));
        QCOMPARE(ui().leApplication->styleSheet(), orange);
        ui().leVBOOST->setText(QStringLiteral("60")); // more switching loss
        QCOMPARE(ui().leApplication->styleSheet(), red);
        ui().leVLED1->setText(QStringLiteral("0")); // no total: a dash
        QCOMPARE(ui().leApplication->text(), QStringLiteral("-"));
        QCOMPARE(ui().leApplication->styleSheet(), white);
    }

    // The schematic shows a diode for each asynchronous channel.
    void schematic_data()
    {
        QTest::addColumn<int>("mode1");
        QTest::addColumn<int>("mode2");
        QTest::addColumn<QString>("image");
        QTest::newRow("1, 1") << 1 << 1 << "buckD.png";
        QTest::newRow("1, 3") << 1 << 3 << "buckD1.png";
        QTest::newRow("2, 1") << 2 << 1 << "buckD2.png";
        QTest::newRow("2, 3") << 2 << 3 << "buck.png";
    }
    void schematic()
    {
        QFETCH(int, mode1);
        QFETCH(int, mode2);
        QFETCH(QString, image);
        setModes(mode1, mode2);
        QCOMPARE(ui().background->styleSheet(), QStringLiteral("image: url(:/board/images/%1)").arg(image));
    }

    // LEDCTRL holds the channel's board output high or low; PWM hands it to
    // the duty command. Release 2 boards swap the two outputs.
    void ledCtrlAndPwm_data()
    {
        QTest::addColumn<int>("release");
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("output");
        QTest::newRow("release 1.0, channel 1") << 0 << 1 << 0;
        QTest::newRow("release 1.0, channel 2") << 0 << 2 << 1;
        QTest::newRow("release 1.2, channel 1") << 2 << 1 << 1;
        QTest::newRow("release 1.2, channel 2") << 2 << 2 << 0;
    }
    void ledCtrlAndPwm()
    {
        QFETCH(int, release);
        QFETCH(int, channel);
        QFETCH(int, output);
        placeDescriptor(*eeprom, release);
        QVERIFY(applet->readDeviceConfig());
        const bool one = channel == 1;
        QCheckBox *ledCtrl = one ? ui().cbLEDCTRL1L552 : ui().cbLEDCTRL2L552;
        QCheckBox *pwm = one ? ui().cbPWM1L552 : ui().cbPWM2L552;
        QLabel *level = one ? ui().lblCLK1 : ui().lblCLK2;
        QLineEdit *duty = one ? ui().leDUTY1L552 : ui().leDUTY2L552;
        const auto sentFor = [this](const std::function<void()> &action) {
            bench->link.sim->clearReceived();
            action();
            return bench->link.sim->receivedLines();
        };

        const QList<QByteArray> high = sentFor([&] { ledCtrl->click(); });
        QCOMPARE(high, sentFor([&] { bench->link.chipLink->outputs().setPwm(ChipChannel, quint8(output), 100, 0); }));
        QCOMPARE(level->styleSheet(), QStringLiteral("image: url(:/board/images/img_signal_high.png)"));

        const QList<QByteArray> pulses = sentFor([&] { pwm->click(); });
        QCOMPARE(pulses, sentFor([&] { bench->link.chipLink->outputs().setPwm(ChipChannel, quint8(output), 50, 0); }));
        QVERIFY(!ledCtrl->isChecked());
        QVERIFY(duty->isEnabled());
        QCOMPARE(level->styleSheet(), QStringLiteral("image: url(:/board/images/img_signal_pwm.png)"));

        const QList<QByteArray> low = sentFor([&] { pwm->click(); });
        QCOMPARE(low, sentFor([&] { bench->link.chipLink->outputs().setPwm(ChipChannel, quint8(output), 0, 0); }));
        QVERIFY(!duty->isEnabled());
        QCOMPARE(level->styleSheet(), QStringLiteral("image: url(:/board/images/img_signal_low.png)"));
        QVERIFY(chip->words().isEmpty());
    }

    // The two bank-select boxes show one bit; the trimming page's box writes
    // register 6.
    void bankSelect()
    {
        ui().cbBANK_SEL->click();
        QCOMPARE(field("REG06L552", 0, 0), 1u);
        QVERIFY(ui().cbREG06L552_0->isChecked());
        QCOMPARE(writtenAddresses(), QList<int>({6}));
        QCOMPARE(chip->registerValue(6) & 1, 1);

        applet->set(QStringLiteral("REG06L552[0]"), 0u);
        QVERIFY(!ui().cbREG06L552_0->isChecked());
        QVERIFY(!ui().cbBANK_SEL->isChecked());
    }

    // Register pages: buttons run their commands with the argument in their
    // name; read-only status fields; one read of 0x1F fills three fields.
    void registerPages()
    {
        chip->setRegister(0x1F, 0x1FB);
        ui().pbSpiL552_ReadREG1FL552->click();
        QCOMPARE(ui().leREG1FL552_8_0->text(), QStringLiteral("507"));
        QCOMPARE(ui().leREG1FL552_4_3->text(), QStringLiteral("3"));
        QCOMPARE(ui().leREG1FL552_1_0->text(), QStringLiteral("3"));
        QVERIFY(ui().leREG0EL552_7_0->isReadOnly());
        QCOMPARE(ui().leREG0EL552_7_0->maxLength(), 5);
        QVERIFY(!ui().leREG01L552_8_0->isReadOnly());

        chip->setRegister(0x0B, 2 << 8);
        ui().pbSpiL552_ReadREG0BL552->click();
        QCOMPARE(ui().cmREG0BL552_9_8->currentIndex(), 2);
        QCOMPARE(ui().cmREG0BL552_9_8->currentText(), QStringLiteral("2. 40V"));
        ui().cmREG05L552_4_2->setCurrentIndex(5);
        emit ui().cmREG05L552_4_2->activated(5);
        QCOMPARE(field("REG05L552", 4, 2), 5u);
    }
};

QTEST_MAIN(TstL552Form)
#include "tst_l552form.moc"
