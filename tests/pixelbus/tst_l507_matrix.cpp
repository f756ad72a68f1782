// The matrix-controller applet's layout, matrix view and device area, made as
// the start-up step makes it with the pixel-bus tools, on the real board link
// to a simulated board with pixel devices at 3 and 7: the configuration file
// (all or nothing), the duty-cycle controls and their bindings, the effect
// slider's modes, the hint line and the per-device actions.
#include "app/ToolApplets.h"
#include "applet/AppletRegistry.h"
#include "controls/Slider.h"
#include "model/Register.h"
#include "model/Variable.h"
#include "pixelbus/AutoAddressing.h"
#include "pixelbus/Configuration.h"
#include "pixelbus/L507.h"
#include "pixelbus/L507Tables.h"
#include "pixelbus/MatrixConfiguration.h"
#include "tests/pixelbus/L507Bench.h"
#include "tests/pixelbus/PixelToolBench.h"
#include "tests/pixelbus/ScriptedPrompts.h"
#include "tests/support/RegisteredApplet.h"
#include "tests/support/SimPixelChain.h"
#include "tests/support/Watchdog.h"
#include "tests/tools/SpiBench.h"
#include "ui_L507.h"

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

const char *const Header1x12 = "NumberOfDevices 1\nPixelsPerDevice 12\nNumberOfRows 1\nNumberOfCols 12\n";
const char *const Switches1To12 = "1 2 3 4 5 6 7 8 9 10 11 12\n";
// Two devices, two rows of twelve.
const char *const TwoDevices = "NumberOfDevices 2\nPixelsPerDevice 12\nNumberOfRows 2\nNumberOfCols 12\n"
                               "1 2 3 4 5 6 7 8 9 10 11 12\n13 14 15 16 17 18 19 20 21 22 23 24\n";
// One device, two rows of four.
const char *const TwoRowsOfFour = "NumberOfDevices 1\nPixelsPerDevice 12\nNumberOfRows 2\nNumberOfCols 4\n"
                                  "1 2 3 4\n5 6 7 8\n";

// The state a load builds, to compare before and after.
struct Snapshot
{
    int devices, pixels, rows, cols, active;
    QVector<int> duty, order;
    QList<CustomControls::Slider *> sliders;
    int boxes;

    bool operator==(const Snapshot &) const = default;
};

} // namespace

class TstL507Matrix : public QObject
{
    Q_OBJECT

    L507Bench bench { { 3, 7 } };
    std::shared_ptr<SimPixelChain> &chain = bench.chain;
    ScriptedPrompts &prompts = bench.prompts;
    QTemporaryDir &files = bench.files;

    L507 &applet() { return *registeredApplet<L507>(); }
    Ui::L507 &ui() { return *registeredApplet<L507>()->ui; }

    QString fixture(const QString &name, const QByteArray &text) { return bench.fixture(name, text); }

    // Loads a layout through the "Load configuration" button: the dialog and no box.
    bool loadThroughButton(const QByteArray &text) { return bench.loadThroughButton(text); }

    Snapshot snapshot()
    {
        return { applet().numberOfDevices, applet().pixelsPerDevice, applet().numberOfRows,
                 applet().numberOfCols,    applet().activeSwitches,  applet().dutyCycles,
                 applet().pixelOrder,      applet().swSliders,       int(applet().deviceControls.size()) };
    }

    int dcreg(int n) { return int(L507Tables::dutyCycles().value(QStringLiteral("[SW%1]").arg(n))); }

    // A user's drag of a slider to value, then the release.
    static void drag(QAbstractSlider *slider, int value)
    {
        slider->setSliderDown(true);
        slider->setSliderPosition(value);
        slider->setSliderDown(false);
    }

    QVariant run(const QString &command) { return runAsAutomation(applet(), command); }

    void setAddress(int row, const QString &text)
    {
        QLineEdit *edit = applet().deviceControls.at(row).addressEdit;
        edit->setText(text);
        emit edit->editingFinished();
    }

private slots:
    void initTestCase() { QVERIFY(bench.start()); }

    void cleanupTestCase() { appletRegistry.deleteAll(); }

    void init()
    {
        prompts.asked.clear();
        prompts.fileAnswers.clear();
        // The mode boxes as the form starts them.
        ui().cbByRow->setChecked(true);
        ui().cbByRowIndependent->setChecked(false);
        ui().cbBySW->setChecked(false);
    }

    // The resume loads the layout of configuration/ below the working
    // directory: one device, one row of twelve.
    void startupLayout()
    {
        QVERIFY(prompts.asked.isEmpty());
        QCOMPARE(applet().swSliders.size(), 12);
        for (int n = 1; n <= 12; ++n) {
            CustomControls::Slider *slider = applet().swSliders.at(n - 1);
            QCOMPARE(slider->accessibleName(), QStringLiteral("DCREG[SW%1]").arg(n));
            QCOMPARE(slider->value(), 0);
            QVERIFY(!slider->hasTracking());
            QCOMPARE(slider->maximum(), 1023);
        }
        QStringList labels;
        for (const QLabel *label : ui().SWwidget->findChildren<QLabel *>())
            labels.append(label->text());
        QCOMPARE(labels.size(), 12);
        QVERIFY(labels.contains(QStringLiteral("SW12")));

        const QList<QGroupBox *> boxes = ui().DeviceWidget->findChildren<QGroupBox *>();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first()->title(), QStringLiteral("Device 1"));
        QCOMPARE(applet().deviceControls.first().addressEdit->text(), QStringLiteral("-1"));
        QCOMPARE(applet().deviceControls.first().modeBox->currentText(), QStringLiteral("0. Not valid"));
        QCOMPARE(ui().leInfoBox->text(),
                 QStringLiteral("Set the device addresses (0-31); At least one device is not valid (OPMODE);"));
        QVERIFY(ui().pbPatternCustom->isEnabled());
        QCOMPARE(applet().dutyCycles, QVector<int>(12, 0));
        QCOMPARE(applet().pixelOrder.mid(12, 12), (QVector<int> { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 }));
        // The all-switch column stays beside the matrix.
        QVERIFY(ui().slAll && ui().spAllDC && ui().pbAllOn && ui().pbAllOff);
        QCOMPARE(ui().slHorizontal->maximum(), 12);
        QCOMPARE(ui().slHorizontal->value(), 6);

        // A release writes the slider's DCREG field.
        drag(applet().swSliders.at(2), 40);
        QCOMPARE(dcreg(3), 40);
        QVERIFY(applet().setDutyCycle(3, 0));
    }

    void configurationFiles_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("noFile");
        // Passing files: the layout. Refused files: "kind: title: text start".
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<int>("sliders");
        QTest::addColumn<int>("boxes");
        QTest::addColumn<QVector<int>>("perRow");

        QTest::newRow("two devices 2x12") << QByteArray(TwoDevices) << false << QString() << 24 << 2
                                          << QVector<int> { 12, 12 };
        // Free text before the header, a line too long for the columns and
        // an empty line, which takes a row of its own.
        QTest::newRow("junk, empty, over-long")
            << QByteArray("A bench matrix\nNumberOfDevices 1\nNumberOfRows 3 rows\nPixelsPerDevice 12\r\n"
                          "  NumberOfRows \t 3\nNumberOfCols 4\n1 2 3 4\n1 2 3 4 5 6\n\n5  6 7 8\n")
            << false << QString() << 8 << 1 << QVector<int> { 4, 0, 4 };
        QTest::newRow("280 columns") << QByteArray(Header1x12).replace("Cols 12", "Cols 280")
                                            + Switches1To12
                                     << false << QStringLiteral("warning: Load configuration: Please check")
                                     << 12 << 1 << QVector<int>();
        QTest::newRow("3 devices") << QByteArray(Header1x12).replace("Devices 1", "Devices 3") + Switches1To12
                                   << false << QStringLiteral("warning: Load configuration: Please check") << 12
                                   << 1 << QVector<int>();
        QTest::newRow("13 switches for 12 pixels")
            << QByteArray(Header1x12).replace("Cols 12", "Cols 13") + "1 2 3 4 5 6 7 8 9 10 11 12 13\n" << false
            << QStringLiteral("warning: Error: Number of activ SW is bigger than possible pixels in total!") << 12
            << 1 << QVector<int>();
        QTest::newRow("repeated switch") << QByteArray(Header1x12) + "1 2 3 4 5 5 7 8 9 10 11 12\n" << false
                                         << QStringLiteral("warning: Load configuration: %1, line 5: switch 5")
                                         << 12 << 1 << QVector<int>();
        QTest::newRow("switch above the count") << QByteArray(Header1x12) + "1 2 3 4 5 6 7 8 9 10 11 13\n"
                                                << false
                                                << QStringLiteral("warning: Load configuration: %1, line 5: switch 13")
                                                << 12 << 1 << QVector<int>();
        QTest::newRow("cell not a number") << QByteArray(Header1x12) + "1 2 3 x 5 6 7 8 9 10 11 12\n" << false
                                           << QStringLiteral("warning: Load configuration: %1, line 5:") << 12
                                           << 1 << QVector<int>();
        QTest::newRow("header not a number") << QByteArray(Header1x12).replace("Rows 1", "Rows one")
                                                    + Switches1To12
                                             << false
                                             << QStringLiteral("warning: Load configuration: %1, line 3:") << 12
                                             << 1 << QVector<int>();
        QTest::newRow("no file") << QByteArray() << true << QStringLiteral("information: Error: ") << 12 << 1
                                 << QVector<int>();
        // Files with no configuration in them, read over the current layout,
        // would rebuild it empty-handed.
        const QString none = QStringLiteral("warning: Load configuration: %1");
        QTest::newRow("empty file") << QByteArray() << false << none << 12 << 1 << QVector<int>();
        QTest::newRow("scenario file") << QByteArray("3 1 2\n100 2000 5\n") << false << none << 12 << 1
                                       << QVector<int>();
        QByteArray utf16("\xff\xfe");
        for (const char c : QByteArray(Header1x12) + Switches1To12)
            utf16.append(c).append('\0');
        QTest::newRow("UTF-16 text") << utf16 << false << none << 12 << 1 << QVector<int>();
    }

    void configurationFiles()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, noFile);
        QFETCH(QString, refusal);
        QFETCH(int, sliders);
        QFETCH(int, boxes);
        QFETCH(QVector<int>, perRow);
        QVERIFY(applet().loadConfiguration(QDir::current().filePath(QLatin1String(L507::DefaultConfiguration)),
                                           L507::LoadSource::Resume));
        drag(applet().swSliders.at(4), 77);
        setAddress(0, QStringLiteral("7"));
        const Snapshot before = snapshot();

        const QString path = noFile ? files.filePath(QStringLiteral("missing.txt"))
                                    : fixture(QStringLiteral("layout.txt"), text);
        prompts.fileAnswers.push_back(path);
        ui().pbLoadConfiguration->click();
        QCOMPARE(prompts.asked.first().kind, QStringLiteral("open"));
        QCOMPARE(prompts.asked.first().title, QStringLiteral("Open configuration file"));
        QStringList boxesShown;
        for (const ScriptedPrompts::Prompt &box : prompts.asked.mid(1))
            boxesShown.append(box.kind + QStringLiteral(": ") + box.title + QStringLiteral(": ") + box.text);

        if (refusal.isEmpty()) {
            QCOMPARE(boxesShown, QStringList());
            QCOMPARE(applet().swSliders.size(), sliders);
            QCOMPARE(applet().deviceControls.size(), boxes);
            QCOMPARE(applet().switchesPerRow, perRow);
            QCOMPARE(applet().dutyCycles, QVector<int>(sliders, 0));
            QCOMPARE(ui().DeviceWidget->findChildren<QGroupBox *>().size(), boxes);
        } else {
            QCOMPARE(boxesShown.size(), 1);
            const QString expected = refusal.contains(QLatin1String("%1")) ? refusal.arg(path) : refusal;
            QVERIFY2(boxesShown.first().startsWith(expected), qPrintable(boxesShown.first()));
            // Nothing changed: members, view, values and bindings.
            QVERIFY(before == snapshot());
            QCOMPARE(applet().dutyCycles.at(4), 77);
            QCOMPARE(dcreg(5), 77);
            QCOMPARE(applet().deviceAddress(0), std::optional<int>(7));
            QVERIFY(applet().parameter(QStringLiteral("DCREG")));
            drag(applet().swSliders.at(4), 78);
            QCOMPARE(dcreg(5), 78);
        }
        // The sliders of the new view are bound.
        QVERIFY(applet().parameter(QStringLiteral("DCREG")));
        drag(applet().swSliders.last(), 9);
        QCOMPARE(dcreg(applet().swSliders.size()), 9);
    }

    // Cells the file does not write keep those of the layout it is read
    // over; the resume reads over an empty one.
    void readingOverALayout()
    {
        MatrixLayout start;
        start.pixelMap[1] = { 9, 10 };
        const MatrixConfiguration::Result over = MatrixConfiguration::read(
            QStringLiteral("NumberOfDevices 1\nPixelsPerDevice 12\nNumberOfRows 2\nNumberOfCols 4\n1 2 3 4\n"
                           "5 6 7 8 9 10 11 12 13\n"),
            QStringLiteral("f.txt"), start);
        // The long second map line is skipped: row 1 keeps 9 and 10, which
        // are not 5 and 6.
        QCOMPARE(over.refusal, MatrixConfiguration::Refusal::Content);
        QVERIFY2(over.message.contains(QLatin1String("row 2 column 1")), qPrintable(over.message));

        start.pixelMap[1] = { 5, 6 };
        const MatrixConfiguration::Result kept = MatrixConfiguration::read(
            QStringLiteral("NumberOfDevices 1\nPixelsPerDevice 12\nNumberOfRows 2\nNumberOfCols 4\n1 2 3 4\n"
                           "\n1 2 3 4\n1 2 3 4\n1 2 3 4\n"),
            QStringLiteral("f.txt"), start);
        // Map lines from row index 4 on are dropped; rows 2 and 3 are outside.
        QCOMPARE(kept.refusal, MatrixConfiguration::Refusal::None);
        QCOMPARE(kept.layout->switchOrder(), (QVector<int> { 1, 2, 3, 4, 5, 6 }));
        QCOMPARE(kept.layout->pixelMap[3][0], quint8(1));
    }

    void dutyCycleControls()
    {
        QVERIFY(loadThroughButton(QByteArray(Header1x12) + Switches1To12));
        CustomControls::Slider *five = applet().swSliders.at(4);

        // The model's value, at most 1023, moves the slider and the vectors.
        QVERIFY(applet().setDutyCycle(5, 2000));
        QCOMPARE(dcreg(5), 1023);
        QCOMPARE(five->value(), 1023);
        QCOMPARE(applet().dutyCycles.at(4), 1023);
        QCOMPARE(applet().orderedDutyCycles.at(12 + 4), 1023);
        QCOMPARE(applet().dutyCycle(5), 1023u);
        // A switch beyond DCREG changes nothing.
        QVERIFY(!applet().setDutyCycle(200, 5));
        QCOMPARE(applet().dutyCycles.at(4), 1023);

        // Dragging the all-switch slider writes DCALL on its release, and
        // every switch follows in the model, the controls and the vectors.
        drag(ui().slAll, 512);
        QCOMPARE(applet().dutyCycles, QVector<int>(12, 512));
        for (CustomControls::Slider *slider : std::as_const(applet().swSliders))
            QCOMPARE(slider->value(), 512);
        QCOMPARE(ui().spAllDC->value(), 512);
        QCOMPARE(L507Tables::allDuty().value(), 512.0);
        QCOMPARE(dcreg(12), 512);

        // The all-switch spin box is DCALL's too: a value typed into it,
        // once applied, goes the same road.
        ui().spAllDC->setValue(300);
        emit ui().spAllDC->editingFinished();
        QCOMPARE(ui().slAll->value(), 300);
        QCOMPARE(L507Tables::allDuty().value(), 300.0);
        QCOMPARE(applet().dutyCycles, QVector<int>(12, 300));
        QCOMPARE(dcreg(7), 300);
        QCOMPARE(applet().swSliders.at(11)->value(), 300);

        // A switch's own spin box writes its field, which the slider and
        // the vectors follow.
        auto *spin = ui().SWwidget->findChild<QSpinBox *>(QStringLiteral("sbSW2"));
        QVERIFY(spin);
        spin->setValue(444);
        emit spin->editingFinished();
        QCOMPARE(dcreg(2), 444);
        QCOMPARE(applet().swSliders.at(1)->value(), 444);
        QCOMPARE(applet().dutyCycles.at(1), 444);
        QCOMPARE(applet().orderedDutyCycles.at(12 + 1), 444);
        QCOMPARE(L507Tables::allDuty().value(), 300.0);
    }

    // DCALL stands for the switches of the map at once: after ALL ON and
    // ALL OFF it answers what its switches hold; a set of it (the pipe, a script)
    // gives every switch of the map its value, which the sliders and the
    // vectors show, and one switch set apart leaves it as it was. SW0 is no
    // switch of a map (switches count from 1): DCALL leaves it.
    void allSwitchValueStandsForTheSwitches()
    {
        QVERIFY(loadThroughButton(QByteArray(Header1x12) + Switches1To12));
        QCOMPARE(run(QStringLiteral("allOn")), QVariant(true));
        QCOMPARE(applet().get(QStringLiteral("DCALL")).toDouble(), 1023.0);
        QCOMPARE(run(QStringLiteral("allOff")), QVariant(true));
        QCOMPARE(applet().get(QStringLiteral("DCALL")).toDouble(), 0.0);

        QVERIFY(applet().setFromOutside(QStringLiteral("DCALL"), 500));
        for (int n = 1; n <= 12; ++n) {
            QCOMPARE(dcreg(n), 500);
            QCOMPARE(applet().get(QStringLiteral("DCREG[SW%1]").arg(n)).toUInt(), 500u);
            QCOMPARE(applet().swSliders.at(n - 1)->value(), 500);
        }
        QCOMPARE(dcreg(0), 0);
        QCOMPARE(applet().dutyCycles, QVector<int>(12, 500));
        QCOMPARE(ui().slAll->value(), 500);

        QVERIFY(applet().setDutyCycle(3, 100));
        QCOMPARE(applet().get(QStringLiteral("DCALL")).toDouble(), 500.0);
        // Every switch brought to one value, one by one: DCALL answers it.
        for (quint8 n = 1; n <= 12; ++n)
            QVERIFY(applet().setDutyCycle(n, 7));
        QCOMPARE(applet().get(QStringLiteral("DCALL")).toDouble(), 7.0);
    }

    void allOnAndAllOff()
    {
        QVERIFY(loadThroughButton(TwoRowsOfFour));
        ui().cbByRowIndependent->click();
        QVERIFY(applet().rowDataReady);
        QCOMPARE(run(QStringLiteral("allOn")), QVariant(true));
        // Every field, the map's switches SW1 to SW8 and the others alike.
        for (int n = 0; n <= 35; ++n)
            QCOMPARE(dcreg(n), 1023);
        QCOMPARE(applet().get(QStringLiteral("DCALL")).toDouble(), 1023.0);
        QCOMPARE(applet().dutyCycles, QVector<int>(8, 1023));
        QCOMPARE(applet().orderedDutyCycles, QVector<int>(24, 1023));
        QCOMPARE(ui().slAll->value(), 1023);
        // The rows' own switches, at 2 x 4 to 2 x 4 + 3.
        const QVector<int> lit = { 0, 0, 0, 0, 0, 0, 0, 0, 1023, 1023, 1023, 1023, 0, 0, 0, 0, 0, 0, 0, 0, 0 };
        QCOMPARE(applet().rowDutyCycles, (QVector<QVector<int>> { lit, lit }));
        // The walk goes on past it.
        QVERIFY(applet().functionHelpTexts().contains(QStringLiteral("NORMAL1")));

        QCOMPARE(run(QStringLiteral("allOff")), QVariant(true));
        for (int n = 0; n <= 35; ++n)
            QCOMPARE(dcreg(n), 0);
        QCOMPARE(applet().dutyCycles, QVector<int>(8, 0));
        QCOMPARE(applet().rowDutyCycles, (QVector<QVector<int>> { QVector<int>(21, 0), QVector<int>(21, 0) }));
        QCOMPARE(run(QStringLiteral("ALLON")), QVariant(false));
        QCOMPARE(dcreg(1), 0);
        ui().cbByRow->click();
    }

    // Before any layout, ALL ON gives every field its full duty cycle and
    // ALL SW shows it; the empty duty vectors stay empty. ALL OFF darkens
    // every field again.
    void allOnAndAllOffWithoutALayout()
    {
        L507 bare;
        QVERIFY(bare.setup());
        QVERIFY(bare.swSliders.isEmpty());
        for (const auto &[command, duty] : { std::pair { "allOn", 1023 }, std::pair { "allOff", 0 } }) {
            QCOMPARE(runAsAutomation(bare, QLatin1String(command)), QVariant(true));
            for (int n = 0; n <= 35; ++n)
                QCOMPARE(dcreg(n), duty);
            QCOMPARE(bare.get(QStringLiteral("DCALL")).toDouble(), double(duty));
            QCOMPARE(bare.ui->slAll->value(), duty);
            QCOMPARE(bare.ui->spAllDC->value(), duty);
            QVERIFY(bare.dutyCycles.isEmpty());
            QVERIFY(bare.orderedDutyCycles.isEmpty());
        }
    }

    void effectSliderModes()
    {
        QVERIFY(loadThroughButton(TwoDevices));
        QVERIFY(ui().cbByRow->isChecked());
        QCOMPARE(ui().slHorizontal->maximum(), 24);

        ui().cbStepping->setCurrentIndex(ui().cbStepping->findText(QStringLiteral("4")));
        ui().cbBySW->click();
        QCOMPARE(ui().slHorizontal->minimum(), 0);
        QCOMPARE(ui().slHorizontal->maximum(), 48);
        QCOMPARE(ui().slHorizontal->value(), 24);
        QVERIFY(!ui().cbByRow->isChecked());
        QVERIFY(!ui().cbByRowIndependent->isChecked());
        QVERIFY(ui().leInfoBox->text().endsWith(QLatin1String(" Consider if you need to press the reset button;")));

        // Clicking the checked box unchecks it and leaves the slider.
        ui().cbBySW->click();
        QVERIFY(!ui().cbBySW->isChecked());
        QCOMPARE(ui().slHorizontal->maximum(), 48);
        QVERIFY(!ui().leInfoBox->text().contains(QLatin1String("reset")));

        ui().cbByRow->click();
        QCOMPARE(ui().slHorizontal->maximum(), 24);
        QCOMPARE(ui().slHorizontal->value(), 12);
    }

    void rowIndependentRelease()
    {
        QVERIFY(loadThroughButton(TwoRowsOfFour));
        ui().cbByRowIndependent->click();
        QVERIFY(!ui().cbByRow->isChecked());
        QCOMPARE(ui().slHorizontal->maximum(), 4);
        QCOMPARE(applet().rowSwitches.at(1), (QVector<int> { 0, 0, 0, 0, 0, 0, 0, 0, 5, 6, 7, 8 }));
        // The third switch of the second row is switch 7.
        drag(applet().swSliders.at(6), 321);
        QCOMPARE(applet().rowDutyCycles.at(1).at(10), 321);
        QCOMPARE(applet().rowDutyCycles.at(0).count(321), 0);
        QCOMPARE(dcreg(7), 321);
        ui().cbByRow->click();
    }

    void autoupdateGathersABurst()
    {
        Watchdog watchdog(30s, "a burst of slider releases");
        QVERIFY(loadThroughButton(QByteArray(Header1x12) + Switches1To12));
        // On the board's port the tick asks once, for the uploads to come.
        prompts.asked.clear();
        prompts.questionAnswers = { true };
        ui().cbAutoupdate->click();
        QCOMPARE(prompts.asked.size(), 1);
        QCOMPARE(prompts.asked.first().title, QStringLiteral("Autoupdate"));
        QVERIFY(ui().cbAutoupdate->isChecked());
        QVERIFY(!ui().pbUpdate->isEnabled());
        QSignalSpy sends(applet().sendTimer, &QTimer::timeout);
        drag(applet().swSliders.at(0), 10);
        drag(applet().swSliders.at(1), 20);
        drag(applet().swSliders.at(2), 30);
        QTest::qWait(150);
        QCOMPARE(sends.count(), 1);
        ui().cbAutoupdate->click();
        QVERIFY(ui().pbUpdate->isEnabled());
        drag(applet().swSliders.at(3), 40);
        QTest::qWait(60);
        QCOMPARE(sends.count(), 1);
    }

    void hintLine_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("bySwitch");
        QTest::addColumn<QString>("hint");

        const QString address = QStringLiteral("Set the device addresses (0-31);");
        const QString modes = QStringLiteral(" At least one device is not valid (OPMODE);");
        const QString reset = QStringLiteral(" Consider if you need to press the reset button;");
        QTest::newRow("both unset") << "-1" << "-1" << 0 << false << address + modes;
        QTest::newRow("all valid") << "5" << "31" << 4 << false << QString();
        QTest::newRow("all valid, by switch") << "5" << "31" << 4 << true << reset;
        QTest::newRow("second unset") << "5" << "-1" << 4 << false << address;
        QTest::newRow("empty edit") << "" << "5" << 4 << false << address;
        QTest::newRow("not a number") << "x" << "5" << 4 << false << address;
        QTest::newRow("above 31") << "32" << "5" << 4 << false << address;
    }

    void hintLine()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(int, mode);
        QFETCH(bool, bySwitch);
        QFETCH(QString, hint);
        QVERIFY(loadThroughButton(TwoDevices));
        if (bySwitch)
            ui().cbBySW->click();
        for (const L507::DeviceControls &device : std::as_const(applet().deviceControls))
            device.modeBox->setCurrentIndex(mode);
        setAddress(0, first);
        setAddress(1, second);
        QCOMPARE(ui().leInfoBox->text(), hint);
        if (bySwitch)
            ui().cbByRow->click();
    }

    void addressesFromAutoAddressing()
    {
        QVERIFY(loadThroughButton(QByteArray(Header1x12) + Switches1To12));
        const QString hint = ui().leInfoBox->text();
        emit registeredApplet<AutoAddressing>()->setAddress(7, -1);
        QCOMPARE(applet().deviceControls.first().addressEdit->text(), QStringLiteral("7"));
        QCOMPARE(ui().leInfoBox->text(), hint);
    }

    void deviceActions()
    {
        Watchdog watchdog(60s, "device actions on the pixel bus");
        QVERIFY(loadThroughButton(TwoDevices));
        chain->setOpMode(0, 5);
        setAddress(0, QStringLiteral("3"));
        setAddress(1, QStringLiteral("7"));
        const L507::DeviceControls first = applet().deviceControls.at(0);
        const L507::DeviceControls second = applet().deviceControls.at(1);

        first.readModeButton->click();
        QCOMPARE(first.modeBox->currentText(), QStringLiteral("5. Normal PWM"));
        QCOMPARE(configurationApplet->get(QStringLiteral("SACONF")).toInt(), 3);

        // Go to normal mode: CHANGE_MODE with NMD to 7.
        int before = int(chain->frames().size());
        second.normalModeButton->click();
        const QList<QByteArray> frames = chain->frames().mid(before);
        QCOMPARE(frames.size(), 1);
        const SimPixelChain::Header header = SimPixelChain::header(frames.first());
        QCOMPARE(header.slave, 7);
        QCOMPARE(header.id, 13);
        QVERIFY(chain->device(1).opMode == 4 || chain->device(1).opMode == 5);
        QCOMPARE(configurationApplet->get(QStringLiteral("CHANGE_MODE[NMD]")).toInt(), 1);

        // A silent device leaves the box as it was, and the log says why.
        QSignalSpy log(&applet(), &Applet::signal_log);
        second.modeBox->setCurrentIndex(4);
        setAddress(1, QStringLiteral("9"));
        second.readModeButton->click();
        QCOMPARE(second.modeBox->currentIndex(), 4);
        QCOMPARE(log.count(), 1);
        QCOMPARE(log.first().at(0).toInt(), -1);

        // No address: nothing is sent, the box stays.
        setAddress(1, QStringLiteral("-1"));
        before = int(chain->frames().size());
        second.readModeButton->click();
        second.normalModeButton->click();
        QCOMPARE(int(chain->frames().size()), before);
        QCOMPARE(second.modeBox->currentIndex(), 4);
        QCOMPARE(configurationApplet->get(QStringLiteral("SACONF")).toInt(), 9);
    }

    // A device action whose command frame a pipe turned into an OTP write
    // (CHANGE_MODE's identifier set to that of the OTP write): the button
    // asks, and No sends nothing; automation is the confirmation and the
    // applet logs it.
    void otpWriteThroughDeviceActions()
    {
        Watchdog watchdog(60s, "an OTP write through a device action");
        QVERIFY(loadThroughButton(TwoDevices));
        setAddress(1, QStringLiteral("7"));
        QVERIFY(configurationApplet->setFromOutside(QStringLiteral("CHANGE_MODE[CSID]"), 9));
        const auto restore = qScopeGuard(
            [] { configurationApplet->setFromOutside(QStringLiteral("CHANGE_MODE[CSID]"), 13); });
        prompts.asked.clear();
        applet().deviceControls.at(1).normalModeButton->click();
        QCOMPARE(prompts.kinds(), QStringList { "question" });
        QVERIFY2(prompts.asked.constFirst().text.contains(QLatin1String("address 7")),
                 qPrintable(prompts.asked.constFirst().text));
        QCOMPARE(otpWriteFrames(*chain), 0);

        QSignalSpy log(&applet(), &Applet::signal_log);
        QCOMPARE(run(QStringLiteral("NORMAL1")), QVariant(true));
        QCOMPARE(prompts.asked.size(), 1);
        QCOMPARE(otpWriteFrames(*chain), 1);
        QCOMPARE(log.size(), 1);
        QCOMPARE(log.constFirst().at(0).toInt(), 0);
        QVERIFY(log.constFirst().at(1).toString().contains(QLatin1String("taken as confirmed")));
    }

    void modeCommands()
    {
        Watchdog watchdog(60s, "mode commands on the pixel bus");
        QVERIFY(loadThroughButton(TwoDevices));
        chain->setOpMode(1, 4);
        setAddress(1, QStringLiteral("7"));
        QCOMPARE(run(QStringLiteral("OPMODE1")), QVariant(true));
        QCOMPARE(applet().deviceControls.at(1).modeBox->currentText(), QStringLiteral("4. Normal direct"));
        QCOMPARE(run(QStringLiteral("NORMAL1")), QVariant(true));
        // Row 0 has no address; a silent device answers false.
        const int before = int(chain->frames().size());
        QCOMPARE(run(QStringLiteral("OPMODE0")), QVariant(false));
        QCOMPARE(run(QStringLiteral("NORMAL0")), QVariant(false));
        QCOMPARE(int(chain->frames().size()), before);
        setAddress(1, QStringLiteral("9"));
        QCOMPARE(run(QStringLiteral("OPMODE1")), QVariant(false));
        QCOMPARE(applet().deviceControls.at(1).modeBox->currentText(), QStringLiteral("4. Normal direct"));

        // Without a second device row: false, nothing sent.
        QVERIFY(loadThroughButton(QByteArray(Header1x12) + Switches1To12));
        const int now = int(chain->frames().size());
        QCOMPARE(run(QStringLiteral("OPMODE1")), QVariant(false));
        QCOMPARE(run(QStringLiteral("NORMAL1")), QVariant(false));
        QCOMPARE(int(chain->frames().size()), now);
    }

    // A resume whose default file is missing logs the refusal and shows no
    // box; the view stays.
    void resumeWithoutTheDefaultFile()
    {
        QVERIFY(loadThroughButton(TwoDevices));
        const Snapshot before = snapshot();
        const QString home = QDir::currentPath();
        QVERIFY(QDir::setCurrent(files.path()));
        QSignalSpy log(&applet(), &Applet::signal_log);
        applet().resume();
        QVERIFY(QDir::setCurrent(home));
        QCOMPARE(prompts.kinds(), QStringList { QStringLiteral("open") });
        QCOMPARE(log.first().at(0).toInt(), -1);
        QVERIFY(log.first().at(1).toString().contains(QLatin1String("Configuration12.txt")));
        QVERIFY(before == snapshot());
        applet().resume();
        QCOMPARE(applet().swSliders.size(), 12);
    }
};

QTEST_MAIN(TstL507Matrix)
#include "tst_l507_matrix.moc"
