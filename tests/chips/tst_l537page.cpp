// The KXL40537 Application page and register pages on the chip link over
// the real board link to a simulated board (chip on SPI channel 2, the
// board's EEPROM on channel 3): the converter model's figures, the fields
// that feed it, the dials and ripple controls, and the form's bindings.
#include "chips/common/FigureText.h"
#include "chips/l537/L537Model.h"
#include "chips/l537/L537Tables.h"
#include "chips/l537/SpiL537.h"
#include "model/Register.h"
#include "model/Variable.h"
#include "tests/chips/AppletPipeTarget.h"
#include "tests/chips/ChipBench.h"
#include "tests/support/FormCheck.h"
#include "tests/support/SimBoardFamilies.h"
#include "tests/support/SimL537Chip.h"
#include "ui_SpiL537.h"

#include <QDial>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSlider>
#include <QTest>

#include <qcustomplot.h>

namespace {

constexpr int Position = 3;
constexpr int ChipChannel = Position - 1;

QVariant run(Applet *applet, const QString &command)
{
    QVariant none = QString();
    return applet->run(command, none);
}

// The loss fields of the boost stage and of each channel.
const QStringList boostLossFields { "leIndLoss", "leDiodeLoss", "leMOSFETLoss", "leRSensLoss" };
QStringList channelLossFields(int channel)
{
    return { QStringLiteral("leIndBuck%1Loss").arg(channel), QStringLiteral("leRSenseBuck%1Loss").arg(channel),
             QStringLiteral("leDiodeBuck%1Loss").arg(channel) };
}

// The points of a plot's graph as (time, current) pairs.
QList<QPointF> points(QCustomPlot *plot)
{
    QList<QPointF> list;
    for (auto it = plot->graph(0)->data()->constBegin(); it != plot->graph(0)->data()->constEnd(); ++it)
        list.append(QPointF(it->key, it->value));
    return list;
}

} // namespace

class TestL537Page : public QObject
{
    Q_OBJECT

    using Bench = ChipBench<SpiL537, SimL537Chip>;
    std::unique_ptr<Bench> bench;
    SpiL537 *applet = nullptr;

    // A field's text as the window shows it (shown for it).
    QString text(const QString &name)
    {
        applet->showWindow();
        return applet->findChild<QLineEdit *>(name)->text();
    }
    double value(const char *name) const { return applet->get(QLatin1String(name)).toDouble(); }
    QStringList texts(const QStringList &names)
    {
        QStringList list;
        for (const QString &name : names)
            list << text(name);
        return list;
    }
    // A field typed into as the user would: its text changed.
    void type(const char *name, const QString &typed)
    {
        applet->showWindow();
        applet->findChild<QLineEdit *>(QLatin1String(name))->setText(typed);
    }

private slots:
    void initTestCase()
    {
        SpiBench::quietLogs();
        QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.*.debug=false\nlumatrix.*.warning=false"));
    }

    void init()
    {
        bench = std::make_unique<Bench>(Bench::Options{ ChipChannel, Position });
        QVERIFY(bench->start(QStringLiteral("SpiBuckBoost537_0")));
        applet = bench->applet;
        bench->link.sim->clearReceived();
    }

    void cleanup() { bench.reset(); }

    // The chip's codes: comparator thresholds, boost setpoints, the ripple
    // codes' off-time products, and the current axis of a peak.
    void codes()
    {
        for (const auto &[code, mv] : { std::pair { 0, 31.5 }, { 70, 63.8 }, { 255, 412.0 } })
            QCOMPARE(QString::number(L537Tables::expCodeValue(code), 'f', 1), QString::number(mv, 'f', 1));
        for (const auto &[code, volts] : { std::pair { 0, 11.0 }, { 2, 15.8 }, { 20, 22.8 }, { 127, 64.5 } })
            QCOMPARE(L537Tables::boostVoltageFromCode(code), volts);
        QCOMPARE(L537Model::offConstant(5), 29.2);
        QVERIFY(!std::isfinite(L537Model::offConstant(16)));
        for (const auto &[peak, top] : { std::pair { 700.0, 800.0 }, { 2700.0, 2800.0 }, { 2700.1, 3200.0 } })
            QCOMPARE(L537Model::currentRange(peak), std::make_pair(0.0, top));
        // A small current fills its plot: the axis ends a tenth above the peak.
        const CurrentWave small = L537Model::currentWave(1.0, 2.0, 40.0, 20.0);
        QVERIFY(small.currentRange);
        QCOMPARE(small.currentRange->first, 0.0);
        QCOMPARE(small.currentRange->second, 44.0);
    }

    // The default parts and the form's start values, recalculated without a
    // window: the currents, then the losses and the plot once it is shown.
    void startValues()
    {
        QVERIFY(!run(applet, QStringLiteral("EEPROMParam")).toBool()); // no descriptor: the defaults
        QVERIFY(!applet->windowBuilt());
        QCOMPARE(value("IPEAK1L537"), 680.0);
        QCOMPARE(value("IRIPPLE1L537"), 500.0);
        QCOMPARE(value("IAVERAGE1L537"), 430.0);
        QCOMPARE(value("BOOSTCLKFreqL537"), 300000.0);
        applet->showWindow();
        QCOMPARE(texts(boostLossFields), QStringList({ "26.8", "248.6", "37.4", "3.3" }));
        QCOMPARE(texts(channelLossFields(1)), QStringList({ "22.6", "19.5", "122.4" }));
        QCOMPARE(texts(channelLossFields(2)), QStringList({ "22.6", "19.5", "122.4" }));
        QCustomPlot *plot = applet->ui->plotCH1;
        const QList<QPointF> wave = points(plot);
        QCOMPARE(wave.size(), 5);
        const QList<double> times { 0, 4.63, 8.80, 13.43, 17.59 };
        const QList<double> currents { 180, 680, 180, 680, 180 };
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(qRound(wave.at(i).x() * 100) / 100.0, times.at(i));
            QCOMPARE(wave.at(i).y(), currents.at(i));
        }
        QCOMPARE(qRound(plot->xAxis->range().upper * 100) / 100.0, 19.35);
        QCOMPARE(plot->yAxis->range(), QCPRange(0, 748)); // a tenth above the 680 mA peak
        QCOMPARE(applet->ui->plotCH1->xAxis->label(), QStringLiteral("Time [us]"));
    }

    // The board's record: its boost inductance in tenths of uH.
    void boardRecord()
    {
        SimBoardFamilies::find(QStringLiteral("KXL40537"))->fill(*bench->eeprom);
        QVERIFY(run(applet, QStringLiteral("EEPROMConfig")).toBool());
        QVERIFY(run(applet, QStringLiteral("EEPROMParam")).toBool());
        QCOMPARE(applet->modelParts().boostInductance, 4.7);
        QCOMPARE(qRound(value("IAVERAGE1L537") * 10), 3748);
        QCOMPARE(text(QStringLiteral("leBoostInd")), QStringLiteral("4.7"));
        QCOMPARE(text(QStringLiteral("leIndLoss")), QStringLiteral("62.9"));
        // Typed as a decimal number, the inductance is taken as it reads.
        type("leBoostInd", QStringLiteral("47"));
        QCOMPARE(text(QStringLiteral("leIndLoss")), QStringLiteral("22.0"));
    }

    // An input without a finite result shows "-" where it matters, clears
    // the plot and writes no variable; the other channel is still computed.
    // A text that is not a number changes nothing.
    void notComputable_data()
    {
        QTest::addColumn<QStringList>("edits"); // field, text, field, text ...
        QTest::addColumn<bool>("boostShown");
        QTest::addColumn<bool>("channel1Shown");
        QTest::addColumn<double>("ripple1");
        QTest::newRow("VLED1 0") << QStringList { "leVLED1L537", "0" } << true << false << 500.0;
        QTest::newRow("VBOOST at VLED1")
            << QStringList { "leVLED2L537", "10", "leVBOOSTL537", "12" } << true << false << 500.0;
        QTest::newRow("inductance 0") << QStringList { "leBuckInd1", "0" } << false << false << 500.0;
        QTest::newRow("inductance abc") << QStringList { "leBuckInd1", "abc" } << true << true << 500.0;
        QTest::newRow("inductance 4.7 uH") << QStringList { "leBuckInd1", "4.7" } << false << false << 500.0;
    }
    void notComputable()
    {
        QFETCH(QStringList, edits);
        QFETCH(bool, boostShown);
        QFETCH(bool, channel1Shown);
        QFETCH(double, ripple1);
        applet->showWindow();
        for (qsizetype i = 0; i + 1 < edits.size(); i += 2)
            type(qPrintable(edits.at(i)), edits.at(i + 1));
        const auto shown = [this](const QStringList &fields) {
            for (const QString &t : texts(fields))
                if (t == FigureText::noValue() || t.contains(QLatin1String("inf")) || t.contains(QLatin1String("nan")))
                    return false;
            return true;
        };
        const auto dashes = [this](const QStringList &fields) {
            return texts(fields) == QStringList(fields.size(), FigureText::noValue());
        };
        QCOMPARE(boostShown ? shown(boostLossFields) : dashes(boostLossFields), true);
        QCOMPARE(channel1Shown ? shown(channelLossFields(1)) : dashes(channelLossFields(1)), true);
        QVERIFY(shown(channelLossFields(2)));
        QCOMPARE(points(applet->ui->plotCH1).size(), channel1Shown ? 5 : 0);
        QCOMPARE(points(applet->ui->plotCH2).size(), 5);
        QCOMPARE(value("IRIPPLE1L537"), ripple1); // 4.7 uH: 10638 mA is beyond the variable's limit
        QCOMPARE(value("IPEAK1L537"), 680.0);
    }

    // Peak less half the ripple below zero is no average current: the field
    // shows "-", the channel's plot and losses clear (the boost stage's too,
    // as it carries both channels), and the variable keeps its last figure,
    // as the pipe reads it as well; the other channel is still worked out.
    // Reached by a 25 uH coil typed in, or by threshold code 0 written
    // through the pipe with no window built.
    void negativeAverage_data()
    {
        QTest::addColumn<bool>("throughThePipe");
        QTest::addColumn<double>("recovered"); // the average with a 400 uH coil
        QTest::newRow("25 uH coil") << false << 617.5;
        QTest::newRow("threshold 0 through the pipe") << true << 95.0;
    }
    void negativeAverage()
    {
        QFETCH(bool, throughThePipe);
        QFETCH(double, recovered);
        AppletPipe server(QStringLiteral("LumatrixL537Test"));
        QVERIFY(server.start());
        const QByteArray item = "SpiBuckBoost537_0.IAVERAGE1L537";
        if (throughThePipe) {
            QCOMPARE(server.request("set\tSpiBuckBoost537_0.REG04L537[]\ti0\n"
                                    "run\tSpiBuckBoost537_0.WriteREG04L537\ts\n"),
                     QByteArray("ok\ni1"));
            QVERIFY(!applet->windowBuilt());
            QCOMPARE(value("IPEAK1L537"), 157.5);
        } else {
            type("leBuckInd1", QStringLiteral("25"));
            QCOMPARE(value("IRIPPLE1L537"), 2000.0);
        }
        const QByteArray average = server.request("get\t" + item + "\n");
        QVERIFY2(!average.contains('-'), average.constData());
        QCOMPARE(value("IAVERAGE1L537"), 430.0);
        QCOMPARE(text(QStringLiteral("leIAVERAGE1L537")), FigureText::noValue());
        QCOMPARE(text(QStringLiteral("leIAVERAGE2L537")), QString::number(int(value("IAVERAGE2L537"))));
        // A refresh of every control keeps the dash.
        applet->slot_updateAllControls();
        QCOMPARE(text(QStringLiteral("leIAVERAGE1L537")), FigureText::noValue());
        QCOMPARE(texts(channelLossFields(1)), QStringList(3, FigureText::noValue()));
        QCOMPARE(texts(boostLossFields), QStringList(4, FigureText::noValue()));
        QCOMPARE(points(applet->ui->plotCH1).size(), 0);
        QCOMPARE(points(applet->ui->plotCH2).size(), 5);

        // A figure again once the peak is above half the ripple.
        type("leBuckInd1", QStringLiteral("400"));
        // The bound field shows whole mA.
        QCOMPARE(value("IAVERAGE1L537"), recovered);
        QCOMPARE(text(QStringLiteral("leIAVERAGE1L537")), QString::number(int(recovered)));
        QCOMPARE(points(applet->ui->plotCH1).size(), 5);
    }

    // The average fields are bound to their variables: a value set through
    // the pipe shows, and so does one a restored state holds, also in a field
    // that showed "-" for a channel without an average.
    void averageFieldsBound()
    {
        AppletPipe server(QStringLiteral("LumatrixL537Test"));
        QVERIFY(server.start());
        type("leBuckInd1", QStringLiteral("25"));
        QCOMPARE(text(QStringLiteral("leIAVERAGE1L537")), FigureText::noValue());
        QCOMPARE(server.request("set\tSpiBuckBoost537_0.IAVERAGE1L537\tf250\n"
                                "set\tSpiBuckBoost537_0.IAVERAGE2L537\tf321\n"),
                 QByteArray("ok\nok\n"));
        QCOMPARE(texts({ "leIAVERAGE1L537", "leIAVERAGE2L537" }), QStringList({ "250", "321" }));

        type("leBuckInd1", QStringLiteral("26"));
        QCOMPARE(text(QStringLiteral("leIAVERAGE1L537")), FigureText::noValue());
        QVERIFY(applet->restoreState("IAVERAGE1L537:512.000000\nIAVERAGE2L537:77.000000\n"));
        QCOMPARE(texts({ "leIAVERAGE1L537", "leIAVERAGE2L537" }), QStringList({ "512", "77" }));
        QCOMPARE(value("IAVERAGE1L537"), 512.0);
    }

    // A dial drag changes the model only; its release writes the register.
    // The ripple slider likewise; a typed code is kept within 0 to 15.
    void dialsAndRipple()
    {
        QDial *dial = applet->ui->dialBUCK1;
        dial->setSliderDown(true);
        dial->setSliderPosition(69); // from the start value 70, and back
        dial->setSliderPosition(70);
        QCOMPARE(text(QStringLiteral("leBUCK1L537")), QStringLiteral("63.8"));
        QCOMPARE(value("IPEAK1L537"), 319.0);
        QCOMPARE(applet->register_(QStringLiteral("REG04L537"))->toUInt(true), 70u);
        QVERIFY(bench->chip->words().isEmpty());
        dial->setSliderDown(false);
        QCOMPARE(bench->chip->words(), QList<quint16>({ 0xA046, 0xA046 }));

        bench->chip->clearFrames();
        QSlider *ripple = applet->ui->hsRIPPLE1L537;
        ripple->setSliderDown(true);
        ripple->setSliderPosition(5);
        QCOMPARE(text(QStringLiteral("leRIPPLE1CurrentL537")), QStringLiteral("29.2"));
        QCOMPARE(text(QStringLiteral("leRIPPLE1L537")), QStringLiteral("5"));
        QCOMPARE(value("IRIPPLE1L537"), 292.0);
        QVERIFY(bench->chip->words().isEmpty());
        ripple->setSliderDown(false);
        const quint16 word = Word16Applet::writeRequest(0x06, 5 << 6);
        QCOMPARE(bench->chip->words(), QList<quint16>({ word, word }));

        bench->chip->clearFrames();
        QLineEdit *code = applet->ui->leRIPPLE1L537;
        code->selectAll();
        QTest::keyClicks(code, QStringLiteral("20"));
        QCOMPARE(ripple->value(), 15);
        QCOMPARE(code->text(), QStringLiteral("15"));
        QCOMPARE(applet->register_(QStringLiteral("REG06L537"))->bitsValue(9, 6), 15u);
        QCOMPARE(bench->chip->words().last(), Word16Applet::writeRequest(0x06, 15 << 6));
        QCOMPARE(text(QStringLiteral("leRIPPLE1CurrentL537")), QStringLiteral("10.0"));
    }

    // The page's controls stay clear of what the form check cannot see
    // inside the picture: the pin names the schematic prints down the chip's
    // block (each a 58 x 16 box right-aligned at x 96, level with its pin),
    // and channel 2's supply wire running down past channel 1's currents.
    void clearOfThePicture_data()
    {
        QTest::addColumn<QStringList>("controls");
        QTest::addColumn<QList<QRect>>("marks"); // in the picture's coordinates
        const auto pinName = [](int y) { return QRect(38, y - 8, 58, 16); };
        QTest::newRow("channel 1 currents")
            << QStringList { "lbIPEAK1L537", "leIPEAK1L537", "lbIUnitCurrent_4", "leIRIPPLE1L537", "lbIUnitCurrent_8",
                             "leIAVERAGE1L537", "lbIUnitCurrent_6" }
            << QList<QRect> { QRect(459, 175, 3, 333) };
        QTest::newRow("VBAT") << QStringList { "pbSpiL537_adcVBAT", "leVBATL537" }
                              << QList<QRect> { pinName(37), pinName(68) };
        for (int c = 1; c <= 2; ++c) {
            const int oy = (c - 1) * 312;
            QStringList boxes;
            for (const char *pattern : { "cbLEDVAL%1", "cbSHORTLED%1", "cbOPENLED%1", "cbOCLED%1" })
                boxes << QString::fromLatin1(pattern).arg(c);
            QTest::addRow("channel %d", c)
                << boxes << QList<QRect> { pinName(250 + oy), pinName(270 + oy), pinName(335 + oy), pinName(420 + oy) };
        }
    }

    void clearOfThePicture()
    {
        QFETCH(QStringList, controls);
        QFETCH(QList<QRect>, marks);
        applet->showWindow();
        const QWidget *picture = applet->ui->background;
        QStringList covering;
        for (const QString &name : controls) {
            const QWidget *control = applet->findChild<QWidget *>(name);
            QVERIFY2(control, qPrintable(name));
            const QRect place(control->mapTo(picture->parentWidget(), QPoint()) - picture->pos(), control->size());
            for (const QRect &mark : marks)
                if (place.intersects(mark))
                    covering << QStringLiteral("%1 (%2, %3)").arg(name).arg(mark.y()).arg(mark.bottom());
        }
        QCOMPARE(covering.join(QStringLiteral("; ")), QString());
    }

    // Every binding resolves but the page's own read-outs; each field of the
    // chip's registers has one register-page control, but the parity bits
    // and the reserved bit.
    void formBindings()
    {
        QCOMPARE(FormCheck::unmatchedSlots(*applet), QStringList());
        QStringList unresolved;
        for (const QString &entry : FormCheck::unresolvedBindings(*applet))
            unresolved << entry.section(QStringLiteral(": "), 0, 0);
        unresolved.sort();
        QStringList noItem { "leVBATL537", "leVBOOSTL537", "leJunction" };
        for (const char *pattern : { "cbLEDVAL%1", "cbSHORTLED%1", "cbOPENLED%1", "cbOCLED%1", "leVLED%1L537",
                                     "leRIPPLE%1L537", "leRIPPLE%1CurrentL537", "leBUCK%1L537" })
            noItem << QString::fromLatin1(pattern).arg(1) << QString::fromLatin1(pattern).arg(2);
        noItem.sort();
        QCOMPARE(unresolved, noItem);

        // Controls of the register pages by the bits they bind.
        QMap<QString, int> controls;
        const QRegularExpression name(QStringLiteral("^(?:le|cb)REG([0-9A-F]{2})L537_(\\d+)(?:_(\\d+))?$"));
        for (QWidget *page : { applet->ui->tab, applet->ui->tab_1 })
            for (const QWidget *widget : page->findChildren<QWidget *>()) {
                const QRegularExpressionMatch m = name.match(widget->objectName());
                if (!m.hasMatch())
                    continue;
                const int a = m.captured(2).toInt();
                const int b = m.captured(3).isEmpty() ? a : m.captured(3).toInt();
                ++controls[QStringLiteral("%1:%2:%3").arg(m.captured(1)).arg(std::max(a, b)).arg(std::min(a, b))];
            }
        QStringList wrong;
        for (int address = 0; address < L537Tables::ChipRegisterCount; ++address) {
            const QString hex = QStringLiteral("%1").arg(address, 2, 16, QLatin1Char('0')).toUpper();
            int low = 0;
            for (const QString &entry : L537Tables::table().registers.at(address).description.split(QLatin1Char(';'),
                                                                                                Qt::SkipEmptyParts)) {
                const QString field = entry.section(QLatin1Char('#'), 0, 0);
                const QRegularExpressionMatch range = QRegularExpression(QStringLiteral("\\[(\\d+):(\\d+)\\]")).match(field);
                const int width = range.hasMatch() ? range.captured(1).toInt() - range.captured(2).toInt() + 1 : 1;
                const QString key = QStringLiteral("%1:%2:%3").arg(hex).arg(low + width - 1).arg(low);
                const bool withoutControl = (address >= 0x0E && address <= 0x16 && low == 8)
                    || field == QLatin1String("TEST1_FAIL") || field == QLatin1String("ODD_PARITY");
                if (controls.value(key) != (withoutControl ? 0 : 1))
                    wrong << QStringLiteral("%1 %2: %3").arg(hex, field).arg(controls.value(key));
                low += width;
            }
        }
        QCOMPARE(wrong, QStringList());
    }
};

QTEST_MAIN(TestL537Page)
#include "tst_l537page.moc"
