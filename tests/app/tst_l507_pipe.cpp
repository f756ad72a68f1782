// The matrix-controller applet in the running program, switched on with the
// pixel-bus tools in options.ini: where start-up puts it, and its items and
// bank commands through the pipe with a real QLocalSocket client, against a
// chain of simulated pixel devices behind the simulated board.
#include <QtTest>

#include "app/MainApp.h"
#include "applet/AppletRegistry.h"
#include "controls/Slider.h"
#include "pixelbus/Configuration.h"
#include "pixelbus/L507.h"
#include "tests/app/PixelBusProgram.h"
#include "tests/app/StartupOrder.h"
#include "tests/support/PipeRequest.h"
#include "tests/support/RegisteredApplet.h"
#include "tests/support/Watchdog.h"
#include "ui_L507.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSlider>

using namespace std::chrono_literals;

namespace {
// The chain: devices at 5 and 3; nobody answers at 9.
constexpr int AddressFive = 0;
} // namespace

class TestL507Pipe : public QObject
{
    Q_OBJECT

    // The pixel-bus lines the board saw since the last call.
    QByteArrayList busLines() { return SimPixelChain::takeBusLines(bench.board); }

    static QByteArrayList request(const QByteArray &pids, int tries)
    {
        QByteArrayList lines;
        for (int i = 0; i < tries; ++i) {
            lines << QByteArray(i == 0 ? "set SER2QVLDATA=0e0355" : "set SER2QVLDATA=1c0355") + pids
                  << "get SER2DATA";
        }
        return lines;
    }

private slots:
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.*.debug=false\nlumatrix.*.warning=false"));
        const QString failure = startWithPixelChain(bench, chain);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(busLines(), QByteArrayList());
    }

    void startupPutsItLast()
    {
        QCOMPARE(startupOrderProblem(true), QString());
        QVERIFY(registeredApplet<L507>());
        QVERIFY(registeredApplet<L507>()->isActive());
    }

    void readBankThroughThePipe()
    {
        Watchdog watchdog(60s, "a bank read through the pipe");
        chain->setBank(AddressFive, 17, 0x40D180);
        // The set is taken although the applet's sync moves nothing.
        QCOMPARE(pipeRequest("set\tL507.SA\ti5\n"), QByteArray("ok\n"));
        QVERIFY(busLines().isEmpty());
        QCOMPARE(pipeRequest("run\tL507.Read_REG_17\n"), QByteArray("i1"));
        QCOMPARE(busLines(), request("8591", 1));
        QCOMPARE(pipeRequest("get\tL507.BANK[TEMP_RES]\n"), QByteArray("i128"));
        QCOMPARE(pipeRequest("get\tL507.BANK[VDD_RES]\n"), QByteArray("i209"));
        QCOMPARE(pipeRequest("get\tL507.BANK[ADCX_RES]\n"), QByteArray("i64"));
        QCOMPARE(registeredApplet<L507>()->ui->leREG11_23_16->text(), QStringLiteral("64"));
        QCOMPARE(registeredApplet<L507>()->ui->leVDD->text(), QStringLiteral("3.3"));
        QCOMPARE(registeredApplet<L507>()->ui->leADCX->text(), QStringLiteral("0.302"));

        // A device that never answers: four tries, and the bank stays.
        QCOMPARE(pipeRequest("set\tL507.SA\ti9\n"), QByteArray("ok\n"));
        QCOMPARE(pipeRequest("run\tL507.Read_REG_17\n"), QByteArray("i0"));
        QCOMPARE(busLines(), request("8991", 4));
        QCOMPARE(pipeRequest("get\tL507.BANK[VDD_RES]\n"), QByteArray("i209"));
    }

    void writeBankThroughThePipe()
    {
        Watchdog watchdog(60s, "a bank write through the pipe");
        QCOMPARE(pipeRequest("set\tL507.SA\ti5\n"), QByteArray("ok\n"));
        QCOMPARE(pipeRequest("set\tL507.BANK[DIMFREQ]\ti20\n"), QByteArray("ok\n"));
        QCOMPARE(pipeRequest("run\tL507.Write_REG_14\n"), QByteArray("i1"));
        QList<QByteArray> frames = chain->frames();
        // SYNC, PID1 (SA 5, FT 1), PID2 (RBA 14, BC 0), bank 14.
        QCOMPARE(frames.last().left(6), QByteArray::fromHex("55250ea00000"));
        QCOMPARE(registeredApplet<L507>()->dimFrequency.at(5), 20);

        QCOMPARE(pipeRequest("set\tL507.BROADCAST\ti1\n"), QByteArray("ok\n"));
        QCOMPARE(pipeRequest("run\tL507.Write_REG_14\n"), QByteArray("i1"));
        QCOMPARE(pipeRequest("set\tL507.BROADCAST\ti0\n"), QByteArray("ok\n"));
        frames = chain->frames();
        QCOMPARE(frames.last().left(3), QByteArray::fromHex("55450e"));
    }

    void readAllThroughThePipe()
    {
        Watchdog watchdog(60s, "banks 0 to 14 read through the pipe");
        chain->setBank(AddressFive, 3, 0x123456);
        QCOMPARE(pipeRequest("set\tL507.SA\ti5\n"), QByteArray("ok\n"));
        busLines();
        QCOMPARE(pipeRequest("run\tL507.Read_all1\n"), QByteArray("i1"));
        QByteArrayList expected;
        for (int bank = 0; bank <= 14; ++bank) {
            // PID2: the bank address, BC 0 and the odd-parity bit.
            const int pid2 = bank | (qPopulationCount(quint32(bank)) % 2 == 0 ? 0x80 : 0);
            expected += request("85" + QByteArray::number(pid2, 16).rightJustified(2, '0'), 1);
        }
        QCOMPARE(busLines(), expected);
        QCOMPARE(pipeRequest("get\tL507.BANK[TR3]\n"), QByteArray("i6"));
        QCOMPARE(pipeRequest("get\tL507.BANK[OFF3]\n"), QByteArray("i837"));
        QCOMPARE(pipeRequest("get\tL507.BANK[ON3]\n"), QByteArray("i72"));
    }

    void refusedWithoutTraffic()
    {
        Watchdog watchdog(60s, "refused commands through the pipe");
        QCOMPARE(pipeRequest("set\tL507.SA\ti-1\n"), QByteArray("ok\n"));
        busLines();
        for (const char *command : { "Read_REG_0", "Update", "Write_REG_15", "read_reg_1" })
            QCOMPARE(pipeRequest(QByteArray("run\tL507.") + command + '\n'), QByteArray("i0"));
        QCOMPARE(busLines(), QByteArrayList());
    }

    // The resume after the open built the start-up layout of the working
    // folder's configuration/: one device, one row of twelve.
    void layoutAfterConnecting()
    {
        Watchdog watchdog(60s, "the start-up layout");
        QCOMPARE(registeredApplet<L507>()->swSliders.size(), 12);
        for (int n = 1; n <= 12; ++n) {
            CustomControls::Slider *slider = registeredApplet<L507>()->swSliders.at(n - 1);
            QCOMPARE(slider->accessibleName(), QStringLiteral("DCREG[SW%1]").arg(n));
            QCOMPARE(slider->value(), 0);
        }
        // Bound: a set through the pipe moves the slider.
        QCOMPARE(pipeRequest("set\tL507.DCREG[SW12]\ti300\n"), QByteArray("ok\n"));
        QCOMPARE(registeredApplet<L507>()->swSliders.at(11)->value(), 300);
        QCOMPARE(registeredApplet<L507>()->dutyCycles.at(11), 300);
        QCOMPARE(pipeRequest("set\tL507.DCREG[SW12]\ti0\n"), QByteArray("ok\n"));

        const QList<QGroupBox *> boxes = registeredApplet<L507>()->ui->DeviceWidget->findChildren<QGroupBox *>();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first()->title(), QStringLiteral("Device 1"));
        QCOMPARE(registeredApplet<L507>()->deviceControls.first().addressEdit->text(), QStringLiteral("-1"));
        QCOMPARE(registeredApplet<L507>()->deviceControls.first().modeBox->currentText(), QStringLiteral("0. Not valid"));
        QCOMPARE(registeredApplet<L507>()->ui->leInfoBox->text(),
                 QStringLiteral("Set the device addresses (0-31); At least one device is not valid (OPMODE);"));
        QVERIFY(registeredApplet<L507>()->ui->pbPatternCustom->isEnabled());
        QCOMPARE(registeredApplet<L507>()->dutyCycles, QVector<int>(12, 0));
    }

    void allOnThroughThePipe()
    {
        Watchdog watchdog(60s, "all switches on through the pipe");
        QCOMPARE(pipeRequest("run\tL507.allOn\n"), QByteArray("i1"));
        // Every field, the map's switches SW1 to SW12 and the others alike;
        // DCALL answers what its switches hold.
        for (int n = 0; n <= 35; ++n)
            QCOMPARE(pipeRequest(QByteArray("get\tL507.DCREG[SW") + QByteArray::number(n) + "]\n"),
                     QByteArray("i1023"));
        QCOMPARE(pipeRequest("get\tL507.DCALL\n"), QByteArray("f1023"));
        QCOMPARE(registeredApplet<L507>()->dutyCycles, QVector<int>(12, 1023));
        QCOMPARE(registeredApplet<L507>()->swSliders.at(0)->value(), 1023);
        QCOMPARE(pipeRequest("run\tL507.allOff\n"), QByteArray("i1"));
        for (int n : { 0, 7, 35 })
            QCOMPARE(pipeRequest(QByteArray("get\tL507.DCREG[SW") + QByteArray::number(n) + "]\n"), QByteArray("i0"));
        QCOMPARE(pipeRequest("get\tL507.DCALL\n"), QByteArray("f0"));
        QCOMPARE(registeredApplet<L507>()->dutyCycles, QVector<int>(12, 0));
        // Nothing of it goes to the devices.
        QCOMPARE(busLines(), QByteArrayList());
    }

    // "Configuration" hands the box's address to the configuration tool and
    // shows its window; a second click hides it again.
    void configurationWindowFromADeviceBox()
    {
        Watchdog watchdog(60s, "the configuration window from a device box");
        QVERIFY(configurationApplet);
        QLineEdit *address = registeredApplet<L507>()->deviceControls.first().addressEdit;
        address->setText(QStringLiteral("3"));
        emit address->editingFinished();
        configurationApplet->hideWindow();
        registeredApplet<L507>()->deviceControls.first().configurationButton->click();
        // The window is made when first shown.
        QWidget *window = configurationApplet->container();
        QVERIFY(window && window->isVisible());
        QCOMPARE(configurationApplet->get(QStringLiteral("SACONF")).toInt(), 3);
        registeredApplet<L507>()->deviceControls.first().configurationButton->click();
        QVERIFY(!window->isVisible());
        address->setText(QStringLiteral("-1"));
        emit address->editingFinished();
    }

    // The duty cycles of switches 1 to 12 as the pipe reads them.
    static QByteArrayList dutyCyclesThroughThePipe()
    {
        QByteArrayList values;
        for (int n = 1; n <= 12; ++n)
            values.append(pipeRequest("get\tL507.DCREG[SW" + QByteArray::number(n) + "]\n"));
        return values;
    }

    // Pattern 1 lights every other switch and takes the other half on the
    // next call; with no mode box checked it changes nothing and says so.
    void patternOneThroughThePipe()
    {
        Watchdog watchdog(60s, "pattern 1 through the pipe");
        Ui::L507 *ui = registeredApplet<L507>()->ui;
        ui->cbBySW->setChecked(false);
        ui->cbByRowIndependent->setChecked(false);
        ui->cbByRow->setChecked(true);
        QByteArrayList odd, even;
        for (int n = 1; n <= 12; ++n) {
            odd.append(n % 2 ? "i1023" : "i0");
            even.append(n % 2 ? "i0" : "i1023");
        }
        QCOMPARE(pipeRequest("run\tL507.Pattern1\n"), QByteArray("i1"));
        QCOMPARE(dutyCyclesThroughThePipe(), odd);
        QCOMPARE(pipeRequest("run\tL507.Pattern1\n"), QByteArray("i1"));
        QCOMPARE(dutyCyclesThroughThePipe(), even);

        ui->cbByRow->setChecked(false);
        QCOMPARE(pipeRequest("run\tL507.Pattern1\n"), QByteArray("i0"));
        QCOMPARE(dutyCyclesThroughThePipe(), even);
        ui->cbByRow->setChecked(true);
        QCOMPARE(pipeRequest("run\tL507.allOff\n"), QByteArray("i1"));
        QCOMPARE(busLines(), QByteArrayList());
    }

    // The effect timer keeps stepping while pipe requests come and go, and
    // each request is answered between its ticks.
    void effectTimerBesidePipeRequests()
    {
        Watchdog watchdog(60s, "the effect timer beside pipe requests");
        Ui::L507 *ui = registeredApplet<L507>()->ui;
        QSlider *slider = ui->slHorizontal;
        QCOMPARE(pipeRequest("set\tL507.DCREG[SW1]\ti1023\n"), QByteArray("ok\n"));
        slider->setSliderDown(true);
        slider->setSliderDown(false);
        ui->leEffectTime->setText(QStringLiteral("250"));
        ui->cbLeft->setChecked(false);
        ui->cbRight->click();
        ui->cbStart->click();
        QVERIFY(registeredApplet<L507>()->effectTimer->isActive());
        QSignalSpy steps(slider, &QAbstractSlider::valueChanged);

        // A lit switch walks along the map while the requests come in.
        QElapsedTimer clock;
        clock.start();
        static const QRegularExpression value(QStringLiteral("\\Ai\\d+\\z"));
        int requests = 0;
        while (steps.count() < 3 && clock.elapsed() < 20000) {
            QVERIFY(value.match(QString::fromLatin1(pipeRequest("get\tL507.DCREG[SW2]\n"))).hasMatch());
            ++requests;
        }
        QVERIFY(steps.count() >= 3);
        QVERIFY(requests > 3);
        QVERIFY(!registeredApplet<L507>()->dutyCycles.startsWith(1023));
        QCOMPARE(registeredApplet<L507>()->dutyCycles.count(1023), 1);

        QCOMPARE(pipeRequest("run\tL507.allOff\n"), QByteArray("i1"));
        const int stepsBefore = int(steps.count());
        QTRY_VERIFY_WITH_TIMEOUT(steps.count() >= stepsBefore + 2, 5000);
        QCOMPARE(dutyCyclesThroughThePipe(), QByteArrayList(12, "i0"));

        ui->cbStart->click();
        QVERIFY(!registeredApplet<L507>()->effectTimer->isActive());
        ui->cbRight->click();
        QCOMPARE(busLines(), QByteArrayList());
    }

    void cleanupTestCase() { bench.stop(); }

private:
    ProgramBench bench;
    std::shared_ptr<SimPixelChain> chain = std::make_shared<SimPixelChain>(QList<int> { 5, 3 });
};

QTEST_MAIN(TestL507Pipe)
#include "tst_l507_pipe.moc"
