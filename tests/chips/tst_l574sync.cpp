// The KXL40574 applet's synchronisation against a simulated board: what a
// resume reads and writes on the chip and sends to the board's outputs, the
// default set-up of switched-off channels, the LEDCTRL mode mirror, and the
// static-level and PWM steps of the three LEDCTRL outputs.
#include "applet/AppletRegistry.h"
#include "chips/l574/SpiL574.h"
#include "tests/support/LinkLogRecorder.h"
#include "tests/support/MockupLink.h"
#include "tests/support/SimEeprom25xx.h"
#include "tests/support/SimL574Chip.h"
#include "tests/chips/ChipBench.h"
#include "tests/chips/L574Descriptor.h"
#include "link/ChipLink.h"
#include "tools/SpiEEPROM.h"
#include "tools/SpiRaw4B.h"
#include "ui_SpiL574.h"

#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QTest>

namespace {

constexpr int Position = 3;          // the board EEPROM's channel
constexpr int ChipChannel = Position - 1;
constexpr int ParamAddress = 200;   // where l574Descriptor places the parameter block

// The buck parameter block: each channel's inductance (16 bits, low byte
// first) and coil resistance, channels 1 to 3 first.
QByteArray parameterBlock(quint16 l1, quint16 l2, quint16 l3)
{
    QByteArray data(27, '\0');
    const quint16 coils[3] = { l1, l2, l3 };
    for (int i = 0; i < 3; ++i) {
        data[3 * i] = char(coils[i] & 0xFF);
        data[3 * i + 1] = char(coils[i] >> 8);
        data[3 * i + 2] = char(80 + i);
    }
    return data;
}

using Frames = QList<QPair<bool, int>>; // (write, address)

// The output set-up of a resume at position 2: channel 1's output 1
// (TCSWAVEOUT8), channel 2's output 0 (the TC wave), channel 3's output 2
// (TCSWAVEOUT9), each given its default waveform and then turned off.
QList<QByteArray> outputSetUpLines()
{
    return {
        "set TCSWAVEOUT8CONF",   "set TCSWAVEFREQ=1000",     "set TCSWAVEOUT8DUTY=50",
        "set TCSWAVEOUT8STOP",   "set TCSWAVEOUT8STOP",
        "set TCWAVECH0OUT2CONF", "set TCWAVECH0FREQ=300000", "set TCWAVECH0OUT2DUTY=50",
        "set TCWAVECH0START",    "set TCWAVECH0STOP",
        "set TCSWAVEOUT9CONF",   "set TCSWAVEFREQ=1000",     "set TCSWAVEOUT9DUTY=50",
        "set TCSWAVEOUT9STOP",   "set TCSWAVEOUT9STOP",
    };
}

} // namespace

class TestL574Sync : public QObject
{
    Q_OBJECT

    using Bench = ChipBench<SpiL574, SimL574Chip>;
    std::unique_ptr<Bench> bench;
    SpiBench *link = nullptr;
    std::shared_ptr<SimL574Chip> chip;
    std::shared_ptr<SimEeprom25xx> eeprom;
    SpiL574 *applet = nullptr;
    std::unique_ptr<AppletLogRecorder> log;

    Frames frames() const
    {
        Frames list;
        for (const auto &frame : chip->requests())
            list.append({ frame.write, frame.address });
        return list;
    }
    // Board lines other than SPI exchanges (chip and EEPROM).
    QList<QByteArray> outputLines() const
    {
        QList<QByteArray> lines;
        for (const QByteArray &line : link->sim->receivedLines()) {
            if (!line.contains("SPILEDCS"))
                lines.append(line);
        }
        return lines;
    }
    // The lines the board-output calls make, sent here for comparison.
    template <class Calls>
    QList<QByteArray> linesOf(Calls calls)
    {
        link->sim->clearReceived();
        calls();
        const QList<QByteArray> lines = outputLines();
        link->sim->clearReceived();
        return lines;
    }
    Variable *var(const QString &name) { return applet->parameter(name)->var; }
    uint field(const char *name) { return applet->mapRegister().value(QStringLiteral("[%1]").arg(name)); }
    QString style(const char *label) { return applet->findChild<QWidget *>(QLatin1String(label))->styleSheet(); }

private slots:
    void initTestCase()
    {
        SpiBench::quietLogs();
        QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.*.debug=false\nlumatrix.*.warning=false"));
    }

    void init()
    {
        bench = std::make_unique<Bench>(Bench::Options{ChipChannel, Position});
        link = &bench->link;
        chip = bench->chip;
        eeprom = bench->eeprom;
        eeprom->loadBlock(0, l574Descriptor());
        eeprom->loadBlock(ParamAddress, parameterBlock(22, 33, 47));
        QVERIFY(bench->start(QStringLiteral("SpiBuck574_0")));
        applet = bench->applet;
        log = std::make_unique<AppletLogRecorder>(applet);
        chip->clearRequests();
        link->sim->clearReceived();
    }

    void cleanup()
    {
        log.reset();
        bench.reset();
        link = nullptr;
        chip.reset();
        eeprom.reset();
    }

    // In mock-up mode a resume reads neither the board EEPROM nor the chip,
    // and still sets up the three outputs, channel 1's first.
    void mockupResume()
    {
        MockupLink mockup;
        QVERIFY(mockup.open(true));
        applet->setLink(mockup.link());
        applet->resume();
        QTest::qWait(50);
        applet->setLink(link->chipLink.get());
        QVERIFY(link->sim->receivedLines().isEmpty());
        QVERIFY(frames().isEmpty());
        QCOMPARE(log->count(QStringLiteral("KXL40574 default config"), 0), 0);
        QVERIFY(!applet->deviceConfig().valid);
        QCOMPARE(mockup.sent(), outputSetUpLines());
        mockup.close();
    }

    // A chip that reads all zeros: the ten reads, then every channel gets
    // its defaults and the ten addresses are written, then the three
    // outputs are set up and turned off, and nothing after that.
    void resumeOfASwitchedOffChip()
    {
        applet->resume();
        const QList<int> order = { 1, 2, 3, 5, 6, 7, 9, 10, 11, 13 };
        Frames expected;
        for (const int address : order)
            expected.append({ false, address });
        for (const int address : order)
            expected.append({ true, address });
        QCOMPARE(frames(), expected);
        for (const auto &frame : chip->requests())
            QVERIFY(frame.crcOk);
        // Defaults as the chip got them.
        QCOMPARE(chip->reg(1), 40u);      // BUCK1_IAVG 40, BUCK1_IRNG 0
        QCOMPARE(chip->reg(6), 20u);      // BUCK2_FREQ 20
        QCOMPARE(chip->reg(11), 255u << 2); // BUCK3_DIM_DUTY 255, LEDCTRL3_MD 0
        QCOMPARE(chip->reg(13), 7u);      // the three enable bits

        // The board-output set-up comes after the last chip frame.
        const QList<QByteArray> lines = link->sim->receivedLines();
        qsizetype lastSpi = -1;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (lines.at(i).contains("SPILEDCS"))
                lastSpi = i;
        }
        const QList<QByteArray> after = lines.mid(lastSpi + 1);
        const QList<QByteArray> setUp = outputSetUpLines();
        QCOMPARE(after, setUp);
        QCOMPARE(outputLines(), setUp);
        QCOMPARE(log->count(QStringLiteral("KXL40574 default config"), 0), 1);
        QVERIFY(applet->isActive());
    }

    // Channels already on keep their settings; the others get the defaults,
    // and the enable address is written last.
    void defaultConfig_data()
    {
        QTest::addColumn<uint>("enabled");   // enable bits as the chip holds them
        QTest::addColumn<QList<int>>("writes");
        QTest::newRow("all on") << 7u << QList<int>({ 13 });
        QTest::newRow("channel 2 off") << 5u << QList<int>({ 5, 6, 7, 13 });
        QTest::newRow("channels 1 and 3 off") << 2u << QList<int>({ 1, 2, 3, 9, 10, 11, 13 });
    }
    void defaultConfig()
    {
        QFETCH(uint, enabled);
        QFETCH(QList<int>, writes);
        for (const int address : { 1, 5, 9 })
            chip->setReg(address, 0x155);
        chip->setReg(13, enabled);
        applet->resume();
        QList<int> written;
        for (const auto &frame : frames()) {
            if (frame.first)
                written << frame.second;
        }
        QCOMPARE(written, writes);
        for (int n = 1; n <= 3; ++n) {
            const bool on = enabled & (1u << (n - 1));
            QCOMPARE(chip->reg(4 * n - 3), on ? 0x155u : 40u);
            QCOMPARE(applet->mapRegister().value(QStringLiteral("[BUCK%1_EN]").arg(n)), 1u);
        }
        QCOMPARE(chip->reg(13), 7u);
    }

    // A read that fails leaves nothing to decide on: no default is written,
    // and the outputs are still set up.
    void failedReadWritesNoDefaults()
    {
        chip->setErrorAddress(6);
        applet->resume();
        QCOMPARE(frames(), Frames({ { false, 1 }, { false, 2 }, { false, 3 }, { false, 5 }, { false, 6 } }));
        QCOMPARE(chip->reg(1), 0u);
        QCOMPARE(field("BUCK1_EN"), 0u);
        QCOMPARE(log->count(QStringLiteral("SpiBuck574_0: default configuration not written, the chip could not be read"),
                            -1),
                 1);
        QCOMPARE(outputLines().size(), 15);
    }

    // The descriptor fills the Info group and the coil edits; a descriptor
    // that no longer reads leaves both as they were.
    void descriptorAndCoils()
    {
        applet->resume();
        QCOMPARE(applet->ui->lbRelease->text().startsWith(QLatin1String("Release: ")), true);
        QCOMPARE(applet->ui->lbManufactured->text(), QStringLiteral("Manufactured date: 15/3/24"));
        const auto coil = [this](int n) {
            return applet->findChild<QLineEdit *>(QStringLiteral("leBCKL%1").arg(n))->text();
        };
        QCOMPARE(coil(1), QStringLiteral("22"));
        QCOMPARE(coil(2), QStringLiteral("33"));
        QCOMPARE(coil(3), QStringLiteral("47"));
        QVERIFY(applet->boardPartsValid());

        applet->ui->lbManufactured->setText(QStringLiteral("Manufactured date: 1/1/1"));
        eeprom->load(0, QByteArray(1, char(0xFF)));
        QVERIFY(applet->sync(0, QStringLiteral("*")));
        QVERIFY(!applet->deviceConfig().valid);
        QCOMPARE(applet->ui->lbManufactured->text(), QStringLiteral("Manufactured date: 1/1/1"));
        QCOMPARE(coil(1), QStringLiteral("22"));
    }

    // The Info group's texts: release names and dates as day/month/year
    // with the stored year.
    void deviceInfoTexts()
    {
        eeprom->loadBlock(0, l574Descriptor("03 050119 1f0c1a"));
        QVERIFY(applet->sync(0, QStringLiteral("DevParam")));
        QCOMPARE(applet->ui->lbRelease->text(), QStringLiteral("Release: undefined"));
        QCOMPARE(applet->ui->lbManufactured->text(), QStringLiteral("Manufactured date: 5/1/25"));
        QCOMPARE(applet->ui->lbUpdate->text(), QStringLiteral("Last update: 31/12/26"));
        QVERIFY(applet->ui->lbDevice->text().startsWith(QLatin1String("Device: ")));
    }

    // A valid descriptor with a broken parameter block: the Info group is
    // shown, the coil edits keep their texts.
    void brokenParameterBlockKeepsCoils()
    {
        eeprom->load(ParamAddress + 480 + 3, QByteArray(1, char(0x00)));
        applet->ui->leBCKL2->setText(QStringLiteral("100"));
        applet->ui->lbManufactured->clear();
        QVERIFY(applet->sync(0, QStringLiteral("DevParam")));
        QVERIFY(applet->deviceConfig().valid);
        QVERIFY(!applet->boardPartsValid());
        QCOMPARE(applet->ui->lbManufactured->text(), QStringLiteral("Manufactured date: 15/3/24"));
        QCOMPARE(applet->findChild<QLineEdit *>(QStringLiteral("leBCKL2"))->text(), QStringLiteral("100"));
        QVERIFY(frames().isEmpty());
    }

    // Names that no step takes, reads, and the wrong case change nothing.
    void namesWithoutAStep_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<QString>("name");
        QTest::newRow("read of all") << 1 << "*";
        QTest::newRow("read of PWM0") << 1 << "PWM0";
        QTest::newRow("lower-case pwm0") << 0 << "pwm0";
        QTest::newRow("lower-case devparam") << 0 << "devparam";
        QTest::newRow("frequency") << 0 << "FREQ1L574";
        QTest::newRow("duty") << 0 << "DUTY1L574";
    }
    void namesWithoutAStep()
    {
        QFETCH(int, direction);
        QFETCH(QString, name);
        QVERIFY(applet->sync(direction, name));
        QVERIFY(link->sim->receivedLines().isEmpty());
        QVERIFY(log->lines.isEmpty());
    }

    // Steps by their own name: DevParam reads the EEPROM only, DefaultConfig
    // the chip only, PWM1 sets up output 0 only.
    void stepsByName()
    {
        QVERIFY(applet->sync(0, QStringLiteral("DevParam")));
        QVERIFY(frames().isEmpty());
        QVERIFY(outputLines().isEmpty());
        QVERIFY(applet->deviceConfig().valid);

        link->sim->clearReceived();
        QVERIFY(applet->sync(0, QStringLiteral("DefaultConfig")));
        QCOMPARE(frames().size(), 20);
        QVERIFY(outputLines().isEmpty());

        link->sim->clearReceived();
        chip->clearRequests();
        QVERIFY(applet->sync(0, QStringLiteral("PWM1")));
        QVERIFY(frames().isEmpty());
        QCOMPARE(outputLines(), QList<QByteArray>({ "set TCWAVECH0OUT2CONF", "set TCWAVECH0FREQ=300000",
                                                    "set TCWAVECH0OUT2DUTY=50", "set TCWAVECH0START",
                                                    "set TCWAVECH0STOP" }));
    }

    // The map's LEDCTRL modes are mirrored into the mode variables; nothing
    // goes to the board.
    void modeMirror()
    {
        applet->mapRegister().setValue(QStringLiteral("[LEDCTRL3_MD]"), 2);
        applet->mapRegister().setValue(QStringLiteral("[LEDCTRL1_MD]"), 1);
        QVERIFY(applet->sync(0, QStringLiteral("SPI_MAPL574")));
        QCOMPARE(var(QStringLiteral("BCK1MDL574"))->value(), 1.0);
        QCOMPARE(var(QStringLiteral("BCK2MDL574"))->value(), 0.0);
        QCOMPARE(var(QStringLiteral("BCK3MDL574"))->value(), 2.0);
        QVERIFY(link->sim->receivedLines().isEmpty());
    }

    // One channel step: the variables before, the output lines, the
    // indicator and the state of the channel's frequency and duty widgets.
    void outputSteps_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("level");  // the static-level variable before
        QTest::addColumn<int>("pwm");    // the PWM variable before
        QTest::addColumn<double>("frequency");
        QTest::addColumn<double>("duty");
        QTest::addColumn<QList<QList<int>>>("calls"); // setPwm (output, duty, frequency)
        QTest::addColumn<QString>("image");
        QTest::addColumn<int>("widgetsEnabled"); // -1 left alone

        QTest::newRow("LEDCTRL2 high") << "LEDCTRL2L574" << 2 << 1 << 0 << 1000.0 << 50.0
                                       << QList<QList<int>>({ { 0, 100, 0 } }) << "img_signal_high" << -1;
        QTest::newRow("LEDCTRL1 low") << "LEDCTRL1L574" << 1 << 0 << 0 << 1000.0 << 50.0
                                      << QList<QList<int>>({ { 1, 0, 0 } }) << "img_signal_low" << -1;
        QTest::newRow("LEDCTRL3 high over PWM") << "LEDCTRL3L574" << 3 << 1 << 1 << 1000.0 << 50.0
                                                << QList<QList<int>>({ { 2, 0, 0 }, { 2, 100, 0 } })
                                                << "img_signal_high" << -1;
        QTest::newRow("PWM3 on") << "PWM3L574" << 3 << 0 << 1 << 1000.0 << 50.0
                                 << QList<QList<int>>({ { 2, 50, 1000 } }) << "img_signal_pwm" << 1;
        QTest::newRow("PWM1 duty 49.9") << "PWM1L574" << 1 << 1 << 1 << 2500.7 << 49.9
                                        << QList<QList<int>>({ { 1, 49, 2500 } }) << "img_signal_pwm" << 1;
        QTest::newRow("PWM2 off") << "PWM2L574" << 2 << 0 << 0 << 1000.0 << 50.0
                                  << QList<QList<int>>({ { 0, 0, 0 } }) << "img_signal_low" << 0;
    }
    void outputSteps()
    {
        QFETCH(QString, name);
        QFETCH(int, channel);
        QFETCH(int, level);
        QFETCH(int, pwm);
        QFETCH(double, frequency);
        QFETCH(double, duty);
        QFETCH(QList<QList<int>>, calls);
        QFETCH(QString, image);
        QFETCH(int, widgetsEnabled);
        const QString levelName = QStringLiteral("LEDCTRL%1L574").arg(channel);
        const QString pwmName = QStringLiteral("PWM%1L574").arg(channel);
        const QStringList widgets = { QStringLiteral("leFREQ%1L574").arg(channel), QStringLiteral("pbFREQ%1L574").arg(channel),
                                      QStringLiteral("leDUTY%1L574").arg(channel), QStringLiteral("pbDUTY%1L574").arg(channel) };
        QVERIFY(var(levelName)->setValue(level));
        QVERIFY(var(pwmName)->setValue(pwm));
        QVERIFY(var(QStringLiteral("FREQ%1L574").arg(channel))->setValue(frequency));
        QVERIFY(var(QStringLiteral("DUTY%1L574").arg(channel))->setValue(duty));
        // The window opens with the widgets enabled only while the PWM is on.
        applet->ensureWindow();
        for (const QString &widget : widgets)
            QCOMPARE(applet->findChild<QWidget *>(widget)->isEnabled(), pwm == 1);

        QVERIFY(applet->sync(0, name));
        const QList<QByteArray> sent = outputLines();
        const QList<QByteArray> expected = linesOf([this, &calls] {
            for (const QList<int> &call : calls)
                link->chipLink->outputs().setPwm(ChipChannel, quint8(call.at(0)), quint8(call.at(1)), quint32(call.at(2)));
        });
        QCOMPARE(sent, expected);
        QVERIFY(frames().isEmpty());

        // The step's own item stays as set; its partner is cleared.
        const bool levelStep = name == levelName;
        QCOMPARE(var(levelName)->value(), levelStep ? double(level) : 0.0);
        QCOMPARE(var(pwmName)->value(), levelStep ? 0.0 : double(pwm));
        QCOMPARE(style(QStringLiteral("lbCLK%1").arg(channel).toLatin1()),
                 QStringLiteral("image: url(:/board/images/%1.png)").arg(image));
        if (widgetsEnabled >= 0) {
            for (const QString &widget : widgets)
                QCOMPARE(applet->findChild<QWidget *>(widget)->isEnabled(), widgetsEnabled == 1);
        }
        const QString logLine = levelStep ? QStringLiteral("KXL40574 LEDCTRL%1").arg(channel)
                                          : QStringLiteral("KXL40574 PWM%1").arg(channel);
        QCOMPARE(log->count(logLine, 0), 1);
    }

    // On an active applet a change of the item runs its step at once.
    // Turning one item on while its partner is on ends with the item just
    // turned on, and the output in that item's state.
    void lastTurnedOnWins_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QList<int>>("lastCall"); // setPwm (output, duty, frequency)
        QTest::newRow("PWM then LEDCTRL") << "PWM1L574" << "LEDCTRL1L574" << QList<int>({ 1, 100, 0 });
        QTest::newRow("LEDCTRL then PWM") << "LEDCTRL1L574" << "PWM1L574" << QList<int>({ 1, 50, 1000 });
    }
    void lastTurnedOnWins()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QList<int>, lastCall);
        applet->resume();
        QVERIFY(applet->isActive());
        QVERIFY(applet->set(first, 1));
        link->sim->clearReceived();
        QVERIFY(applet->set(second, 1));
        QCOMPARE(var(second)->value(), 1.0);
        QCOMPARE(var(first)->value(), 0.0);
        const QList<QByteArray> sent = outputLines();
        const QList<QByteArray> last = linesOf([this, &lastCall] {
            link->chipLink->outputs().setPwm(ChipChannel, quint8(lastCall.at(0)), quint8(lastCall.at(1)), quint32(lastCall.at(2)));
        });
        QVERIFY(!last.isEmpty());
        QCOMPARE(sent.mid(sent.size() - last.size()), last);
    }
};

QTEST_MAIN(TestL574Sync)
#include "tst_l574sync.moc"
