// The KXL40552 applet through the real board link, the raw SPI tool and the
// SPI EEPROM tool against the simulated board: a simulated KXL40552 behind
// SPI channel 3 and the daughter board's EEPROM on channel 4.
#include "app/LocalServer.h"
#include "applet/AppletHelper.h"
#include "applet/AppletRegistry.h"
#include "chips/l552/SpiL552.h"
#include "model/Register.h"
#include "model/Variable.h"
#include "tests/chips/ReadoutTexts.h"
#include "tests/support/PipeRequest.h"
#include "tests/support/SimEeprom25xx.h"
#include "tests/support/SimL552Chip.h"
#include "tests/chips/AppletPipeTarget.h"
#include "tests/chips/ChipBench.h"
#include "tests/chips/L552Board.h"
#include "applet/ChipApplets.h"
#include "tools/MainForm.h"
#include "link/ChipLink.h"
#include "chips/common/PeriodicRegisterReader.h"
#include "tools/SpiEEPROM.h"
#include "tools/SpiRaw.h"
#include "ui_SpiL552.h"

#include <QApplication>
#include <QComboBox>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <qcustomplot.h>

#include <bit>

namespace {

constexpr int ChipChannel = 3;
constexpr int EepromChannel = 4;
constexpr int CopyAddress = 64;
constexpr int ParamAddress = 192;

// The question of the zap button.
const QString ZapQuestion = QStringLiteral(
    "This starts an OTP zap: the OTP memory is programmed for good.\n"
    "Is the VBOOST voltage between 15 V and 20 V with current capability at least 50 mA?\n"
    "Have you checked the control register values?");

QByteArray descriptor(int count, int bytes, int copyAddress, int release = 2)
{
    return l552Descriptor(count, bytes, copyAddress, ParamAddress, release).data();
}

// Answers every message box while it lives: a question with the given
// button, any other box with OK; the texts are kept in order.
class BoxAnswerer : public QObject
{
public:
    explicit BoxAnswerer(QMessageBox::StandardButton answer)
    {
        connect(&timer, &QTimer::timeout, this, [this, answer] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            texts.append(box->text());
            QAbstractButton *button = box->button(answer);
            (button ? button : box->button(QMessageBox::Ok))->click();
        });
        timer.start(50);
    }

    QStringList texts;

private:
    QTimer timer;
};

} // namespace

class TstSpiL552 : public QObject
{
    Q_OBJECT

    std::unique_ptr<ChipBench<SpiL552, SimL552Chip>> bench;
    std::shared_ptr<SimL552Chip> chip;
    std::shared_ptr<SimEeprom25xx> eeprom;
    SpiL552 *applet = nullptr;
    std::unique_ptr<AppletLogRecorder> log;

    QList<quint16> chipWords() const { return chip->words(); }
    QVariant run(const QString &command)
    {
        QVariant none = QString();
        return applet->run(command, none);
    }
    uint reg(const QString &name) const { return applet->register_(name)->toUInt(true); }
    Register *copyReg(int address) const
    {
        return applet->register_(
            QStringLiteral("REG%1L552").arg(QString::number(address, 16).rightJustified(2, QLatin1Char('0')).toUpper()));
    }

    // The pipe, opened by the cases that use it.
    std::unique_ptr<AppletPipe> pipe;
    // False when it did not start.
    bool openPipe()
    {
        pipe = std::make_unique<AppletPipe>(QStringLiteral("LumatrixL552Test"));
        return pipe->start();
    }
    bool anyConfirmationLogged() const
    {
        return std::any_of(log->lines.cbegin(), log->lines.cend(), [](const auto &line) {
            return line.second.contains(QStringLiteral("taken as confirmed"));
        });
    }

    void placeBoard(int count = 12, int bytes = 2, int copyAddress = CopyAddress)
    {
        BoardImage::place(*eeprom, l552Descriptor(count, bytes, copyAddress, ParamAddress), l552Params());
    }

private slots:
    void initTestCase()
    {
        SpiBench::quietLogs();
        QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.*.debug=false\nlumatrix.*.warning=false"));
    }

    void init()
    {
        bench = std::make_unique<ChipBench<SpiL552, SimL552Chip>>(
            ChipBench<SpiL552, SimL552Chip>::Options{ChipChannel, EepromChannel});
        chip = bench->chip;
        eeprom = bench->eeprom;
        QVERIFY(bench->start(QStringLiteral("SpiBuck552_0")));
        applet = bench->applet;
        log = std::make_unique<AppletLogRecorder>(applet);
        placeBoard();
        bench->link.sim->clearReceived();
    }

    void cleanup()
    {
        pipe.reset();
        log.reset();
        bench.reset();
        ChipApplets::clearFactories();
    }

    // The request words, with the address and data cut to their fields.
    void requestWords_data()
    {
        QTest::addColumn<bool>("write");
        QTest::addColumn<uint>("address");
        QTest::addColumn<uint>("data");
        QTest::addColumn<uint>("word");
        QTest::newRow("read 0x00") << false << 0x00u << 0u << 0x0200u;
        QTest::newRow("read 0x01") << false << 0x01u << 0u << 0x0400u;
        QTest::newRow("read 0x03") << false << 0x03u << 0u << 0x0E00u;
        QTest::newRow("read 0x11") << false << 0x11u << 0u << 0x4600u;
        QTest::newRow("read 0x1F") << false << 0x1Fu << 0u << 0x7C00u;
        QTest::newRow("read 0x21 is 0x01") << false << 0x21u << 0u << 0x0400u;
        QTest::newRow("write 0 to 0") << true << 0x0u << 0x000u << 0x8000u;
        QTest::newRow("write 0 to 1") << true << 0x1u << 0x000u << 0x8C00u;
        QTest::newRow("write 0x3FF to 5") << true << 0x5u << 0x3FFu << 0xABFFu;
        QTest::newRow("write 0x155 to F") << true << 0xFu << 0x155u << 0xFD55u;
        QTest::newRow("data bit 10 dropped") << true << 0x2u << 0x400u << 0x9400u;
        QTest::newRow("write 0x11 goes to 1") << true << 0x11u << 0x000u << 0x8C00u;
    }
    void requestWords()
    {
        QFETCH(bool, write);
        QFETCH(uint, address);
        QFETCH(uint, data);
        QFETCH(uint, word);
        const quint16 request = write ? Word16Applet::writeRequest(address, data) : Word16Applet::readRequest(address);
        QCOMPARE(uint(request), word);
        QCOMPARE(std::popcount(uint(request)) % 2, 1);
    }

    // The model each instance builds: widths, shared bits, start values and
    // the variables' limits.
    void modelTables()
    {
        const QList<int> widths = { 10, 9, 9, 8, 10, 10, 10, 10, 10, 10, 10, 10, 8, 8, 8, 8,
                                    8,  8, 8, 8, 8,  6,  8,  6,  7,  8,  8,  8,  8, 4, 10, 9 };
        for (int a = 0; a < 32; ++a)
            QCOMPARE(copyReg(a)->size(), widths.at(a));
        QCOMPARE(applet->register_(QStringLiteral("REG15TOPL552"))->size(), 6);
        QCOMPARE(applet->register_(QStringLiteral("REG16TOPL552"))->size(), 8);
        QCOMPARE(applet->register_(QStringLiteral("DATAL552"))->size(), 16);
        QCOMPARE(applet->register_(QStringLiteral("TWL552"))->fieldNames(), QStringList({ "TWL552" }));
        QVERIFY(applet->set(QStringLiteral("REG0AL552[VTEMP_OFF_COMP]"), 5));
        QCOMPARE(reg(QStringLiteral("REG0AL552")), 0x280u);
        QVERIFY(applet->set(QStringLiteral("REG03L552[5:3]"), 4));
        QCOMPARE(reg(QStringLiteral("REG03L552")), 0x20u);
        QCOMPARE(applet->get(QStringLiteral("RSTBL552")).toDouble(), 1.0);
        // The start average stands beside no working point: kept, not shown.
        QCOMPARE(applet->variable(QStringLiteral("IAVERAGE1L552"))->value(), 14.0);
        QVERIFY(!applet->get(QStringLiteral("IAVERAGE1L552")).isValid());
        QVERIFY(applet->set(QStringLiteral("IAVERAGE1L552"), -1000));
        QVERIFY(!applet->set(QStringLiteral("IAVERAGE1L552"), -1001));
        QVERIFY(!applet->set(QStringLiteral("IPEAK1L552"), 3801));
        QVERIFY(!applet->set(QStringLiteral("CLKFreq1L552"), 0));
        // PWM1L552 and PWM2L552 are no items.
        QVERIFY(!applet->set(QStringLiteral("PWM1L552"), 1));
        QVERIFY(chipWords().isEmpty());
    }

    // Resume sets up the board around the chip and reads the board's
    // descriptor and parameters; no chip word goes out.
    void resumeSendsNoChipWord()
    {
        applet->resume();
        QVERIFY(chipWords().isEmpty());
        const QList<QByteArray> lines = bench->link.sim->receivedLines();
        const auto any = [&lines](const char *text) {
            return std::any_of(lines.begin(), lines.end(), [text](const QByteArray &line) { return line.contains(text); });
        };
        QVERIFY(any("TCSWAVE") || any("PWM"));
        QVERIFY(any("DIO"));
        QVERIFY(any("SPILEDCS4DATA"));
        QVERIFY(applet->deviceConfig().valid);
        QCOMPARE(applet->ui->leL1->text(), QStringLiteral("22"));
        QCOMPARE(applet->ui->leL2->text(), QStringLiteral("33"));
        QCOMPARE(applet->buckPage().dcr(0), 80.0);
        QCOMPARE(applet->buckPage().dcr(1), 90.0);
        QCOMPARE(applet->figureInputs().input(QStringLiteral("RDSon 2")), std::optional(11.0));
        QCOMPARE(applet->buckPage().diodeVoltage(), 0.45);
        QCOMPARE(applet->ui->lbRelease->text(), QStringLiteral("Release: v1.2"));
        QCOMPARE(applet->ui->lbManufactured->text(), QStringLiteral("Manufactured date: 5/3/24"));
        // " has been resumed", then the resume's account: only the board
        // outputs its set-up set.
        QStringList told;
        for (const auto &[level, text] : std::as_const(log->lines))
            told << text;
        QVERIFY2(!told.isEmpty() && told.constFirst().endsWith(QLatin1String(" has been resumed")),
                 qPrintable(told.join(u'\n')));
        const QString account = told.mid(1).join(u' ');
        QVERIFY2(account.contains(QLatin1String(" resume: board outputs ")) && account.endsWith(QLatin1String(" set"))
                     && !account.contains(QLatin1String("to the chip")),
                 qPrintable(told.join(u'\n')));
    }

    // The board outputs a resume sets up, in order: the position's pins,
    // the reset line, then the two LEDCTRL outputs (swapped on release 2).
    void resumeBoardOutputs_data()
    {
        QTest::addColumn<int>("release");
        QTest::newRow("release 1.2") << 2;
        QTest::newRow("release 1.0") << 0;
    }
    void resumeBoardOutputs()
    {
        QFETCH(int, release);
        eeprom->loadBlock(0, descriptor(12, 2, CopyAddress, release));
        const auto outputLines = [this] {
            QList<QByteArray> lines;
            for (const QByteArray &line : bench->link.sim->receivedLines()) {
                if (!line.contains("SPILEDCS"))
                    lines.append(line);
            }
            return lines;
        };
        applet->resume();
        const QList<QByteArray> resumed = outputLines();
        bench->link.sim->clearReceived();
        McuCommunicate &outputs = bench->link.chipLink->outputs();
        outputs.configureDio(ChipChannel, 0);
        outputs.setDio(ChipChannel, 0, 1);
        outputs.setTcsWave(ChipChannel, release == 2 ? 1 : 0);
        outputs.setTcsWave(ChipChannel, release == 2 ? 0 : 1);
        QCOMPARE(resumed, outputLines());
        QVERIFY(!resumed.isEmpty());

        // The clock of channel 1 goes to the same output.
        bench->link.sim->clearReceived();
        QVERIFY(applet->set(QStringLiteral("CLKFreq1L552"), 1500));
        QVERIFY(run(QStringLiteral("setCLKFreq1L552")).toBool());
        const QList<QByteArray> clock = outputLines();
        bench->link.sim->clearReceived();
        outputs.setPwm(ChipChannel, release == 2 ? 1 : 0, 0, 1500);
        QCOMPARE(clock, outputLines());
        QVERIFY(chipWords().isEmpty());
    }

    // A board without a valid descriptor: defaults, reported in the log (no
    // box: the resume was not started from a control).
    void resumeWithoutDescriptor()
    {
        eeprom->load(0, QByteArray(SimEeprom25xx::Size, char(0xFF)));
        applet->resume();
        QVERIFY(!applet->deviceConfig().valid);
        QCOMPARE(applet->ui->leL1->text(), QStringLiteral("47"));
        QCOMPARE(applet->buckPage().dcr(0), 120.0);
        QCOMPARE(log->count(QStringLiteral("SpiBuck552_0: BUCK: EEPROM is not connected or config data are not valid!"), -1), 1);
    }

    // An edit stays in the model; a Write command sends exactly one word.
    void editThenWrite()
    {
        QVERIFY(applet->set(QStringLiteral("REG01L552[8:0]"), 300));
        QVERIFY(chipWords().isEmpty());
        QVERIFY(run(QStringLiteral("WriteREG01L552")).toBool());
        QCOMPARE(chipWords(), QList<quint16>({ Word16Applet::writeRequest(1, 300) }));
        QCOMPARE(chip->registerValue(1), quint16(300));
        QVERIFY(bench->link.sim->receivedLines().contains(
            QByteArray("set SPILEDCS3DATA=02") + QByteArray::number(Word16Applet::writeRequest(1, 300), 16)));
    }

    void readControlRegisters()
    {
        for (int a = 0; a < 12; ++a)
            chip->setRegister(a, quint16(0x3FF - a));
        QVERIFY(run(QStringLiteral("ReadCRALL")).toBool());
        QList<quint16> expected;
        for (uint a = 0; a < 12; ++a)
            expected.append(Word16Applet::readRequest(a));
        QCOMPARE(chipWords(), expected);
        QCOMPARE(reg(QStringLiteral("REG00L552")), 0x3FFu);
        QCOMPARE(reg(QStringLiteral("REG01L552")), 0x1FEu); // 9 bits
        QCOMPARE(reg(QStringLiteral("REG03L552")), 0xFCu);  // 8 bits
        QCOMPARE(reg(QStringLiteral("REG0BL552")), 0x3F4u);
    }

    // The reply's flags land in the status registers.
    void replyFlags_data()
    {
        QTest::addColumn<bool>("write");
        QTest::addColumn<quint8>("flags");
        QTest::addColumn<bool>("spiError");
        QTest::newRow("read, overcurrent and error") << false << quint8(0x10) << true;
        QTest::newRow("read, LED1 and TW") << false << quint8(0x05) << false;
        QTest::newRow("write, LED2 and TSD") << true << quint8(0x0A) << false;
    }
    void replyFlags()
    {
        QFETCH(bool, write);
        QFETCH(quint8, flags);
        QFETCH(bool, spiError);
        chip->setFlags(flags);
        chip->setSpiError(spiError);
        chip->setRegister(5, 0x2A5);
        applet->set(QStringLiteral("REG05L552[]"), 0x2A5);
        QVERIFY(run(write ? QStringLiteral("WriteREG05L552") : QStringLiteral("ReadREG05L552")).toBool());
        QCOMPARE(reg(QStringLiteral("SPIERRL552")), uint(spiError));
        const QStringList names = { "BUCKOCL552", "LED2L552", "LED1L552", "TSDL552", "TWL552" };
        for (int i = 0; i < 5; ++i)
            QCOMPARE(reg(names.at(i)), uint((flags >> (4 - i)) & 1));
        QCOMPARE(reg(QStringLiteral("DATAL552")), write ? (0x2A5u & 0x7F) : 0x2A5u);
        QVERIFY(applet->ui->cbBUCKOCL552->isChecked() == bool(flags & 0x10));
    }

    // A failed read leaves its register and the status registers as they were.
    void failedReadKeepsModel()
    {
        applet->set(QStringLiteral("REG05L552[]"), 0x155);
        applet->set(QStringLiteral("TWL552[]"), 1);
        chip->setRefusedFirstByte(Word16Applet::readRequest(5) >> 8);
        QVERIFY(!run(QStringLiteral("ReadREG05L552")).toBool());
        QCOMPARE(reg(QStringLiteral("REG05L552")), 0x155u);
        QCOMPARE(reg(QStringLiteral("TWL552")), 1u);
        QCOMPARE(log->count(QStringLiteral("SpiL552:Spi register read error"), -1), 1);
        // The group reports it.
        QVERIFY(!run(QStringLiteral("ReadCRALL")).toBool());
    }

    void commandNames_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("lower case") << QStringLiteral("readcrall");
        QTest::newRow("trailing blank") << QStringLiteral("ReadCRALL ");
        QTest::newRow("empty") << QString();
        QTest::newRow("no write above 0x0B") << QStringLiteral("WriteREG0CL552");
    }
    void commandNames()
    {
        QFETCH(QString, command);
        QVERIFY(!run(command).toBool());
        QVERIFY(chipWords().isEmpty());
    }

    void writeAllOrder()
    {
        QVERIFY(run(QStringLiteral("WriteCRALL")).toBool());
        QList<quint16> expected;
        for (uint a : { 0, 3, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11 })
            expected.append(Word16Applet::writeRequest(a, 0));
        QCOMPARE(chipWords(), expected);
    }

    void vtempTrimming()
    {
        chip->setRegister(0x0A, 5 << 7);
        chip->setRegister(0x09, 3 << 7);
        QVERIFY(run(QStringLiteral("ReadVTEMPCOMP")).toBool());
        QCOMPARE(applet->ui->leVTEMPCOMP->text(), QStringLiteral("43"));
    }

    void adcReads()
    {
        chip->setRegister(0x11, 100);
        chip->setRegister(0x10, 0);
        chip->setRegister(0x0E, 255);
        chip->setRegister(0x0B, 3 << 8);
        QVERIFY(run(QStringLiteral("adcVBOOST")).toBool());
        QCOMPARE(applet->ui->leVBOOST->text(), QStringLiteral("27.4"));
        QVERIFY(run(QStringLiteral("ReadREG10L552")).toBool());
        QCOMPARE(applet->ui->leJunction->text(), QStringLiteral("-62.7"));
        chip->clearFrames();
        // LED_SEL_DUR 0: the measurement time is set first, bit 9 kept.
        chip->setRegister(0x08, 0x200);
        QVERIFY(run(QStringLiteral("adcVLED1")).toBool());
        QCOMPARE(applet->ui->leVLED1->text(), QStringLiteral("30.1"));
        QCOMPARE(chip->registerValue(0x08), quint16(0x27F));
        QCOMPARE(chipWords().at(1), Word16Applet::writeRequest(8, 0x27F));
        QCOMPARE(reg(QStringLiteral("REG0EL552")), 255u);
        QVERIFY(run(QStringLiteral("adcALL")).toBool());
    }

    // Figures only from inputs the program has. At open the voltage and
    // junction fields show "-", and so do the frequencies, losses and
    // totals; the plots are empty. A channel set running shows nothing
    // before its voltages are read. After "Read ADC All" its frequency
    // agrees with its drawn wave and its losses and the totals are worked
    // out, while the channel left disabled shows nothing; readings with no
    // working point (0 V, the LEDs not below VBOOST) show none.
    void figuresFromMeasuredInputs_data()
    {
        QTest::addColumn<quint16>("vboost"); // ADC counts of 0.274 V
        QTest::addColumn<quint16>("vled1");
        QTest::addColumn<bool>("shown");
        QTest::newRow("44.9 V and 12.1 V") << quint16(164) << quint16(44) << true;
        QTest::newRow("0 V") << quint16(0) << quint16(0) << false;
        QTest::newRow("LEDs above VBOOST") << quint16(40) << quint16(60) << false;
    }
    void figuresFromMeasuredInputs()
    {
        QFETCH(quint16, vboost);
        QFETCH(quint16, vled1);
        QFETCH(bool, shown);
        applet->showWindow();
        Ui::SpiL552 &ui = *applet->ui;
        const QList<QLineEdit *> inputs { ui.leVBOOST, ui.leVLED1, ui.leVLED2, ui.leJunction };
        const QList<QLineEdit *> channel1 { ui.leIFREQ1, ui.leConduction1, ui.leSwitching1, ui.leInductor1, ui.leMOSFET1 };
        const QList<QLineEdit *> channel2 { ui.leIFREQ2, ui.leConduction2, ui.leSwitching2, ui.leInductor2, ui.leMOSFET2 };
        const QList<QLineEdit *> totals { ui.leDevice, ui.leApplication, ui.leEfficiency };
        const auto points = [](QCustomPlot *plot) { return plot->graph(0)->dataCount(); };
        QCOMPARE(readoutTexts(inputs + channel1 + channel2 + totals), dashes(4 + 5 + 5 + 3));
        QCOMPARE(points(ui.plotCH1), 0);
        QCOMPARE(points(ui.plotCH2), 0);

        ui.cmMODE1->setCurrentIndex(2); // "2. SYNC"
        QCOMPARE(readoutTexts(channel1 + totals), dashes(5 + 3));
        QCOMPARE(points(ui.plotCH1), 0);

        chip->setRegister(0x11, vboost);
        chip->setRegister(0x0E, vled1);
        chip->setRegister(0x10, 81); // 37.9 degC
        ui.pbSpiL552_adcALL->click();
        QCOMPARE(ui.leVBOOST->text(), QString::number(vboost * 0.274, 'f', 1));
        QCOMPARE(ui.leVLED1->text(), QString::number(vled1 * 0.274, 'f', 1));
        QCOMPARE(readoutTexts(channel2), dashes(5));
        QCOMPARE(points(ui.plotCH2), 0);
        if (!shown) {
            QCOMPARE(readoutTexts(channel1 + totals), dashes(5 + 3));
            QCOMPARE(points(ui.plotCH1), 0);
            return;
        }
        const QCPGraph *wave = ui.plotCH1->graph(0);
        QVERIFY(wave->dataCount() > 0);
        const double end = (wave->data()->constEnd() - 1)->key; // two periods
        QCOMPARE(ui.leIFREQ1->text(), QString::number(2000 / end, 'f', 1));
        for (const QLineEdit *field : channel1 + totals) {
            bool number = false;
            field->text().toDouble(&number);
            QVERIFY2(number, qPrintable(field->objectName() + QStringLiteral(": ") + field->text()));
        }
    }

    // Write2EEPROM then Read4EEPROM: the control registers round-trip
    // through the board EEPROM; the chip is not written.
    void eepromRoundTrip()
    {
        applet->resume();
        for (int a = 0; a < 12; ++a)
            copyReg(a)->setUInt(uint(0x101 * (a + 1)) & 0x3FF);
        applet->set(QStringLiteral("REG01L552[]"), 0x1A5);
        QList<uint> saved;
        for (int a = 0; a < 12; ++a)
            saved.append(copyReg(a)->toUInt(true));
        chip->clearFrames();
        QVERIFY(run(QStringLiteral("Write2EEPROM")).toBool());
        QCOMPARE(eeprom->memory(CopyAddress, 1), QByteArray(1, char(24)));
        QCOMPARE(eeprom->memory(CopyAddress + 480, 1), QByteArray(1, char(0xE7)));
        QCOMPARE(eeprom->memory(CopyAddress + 3, 2), QByteArray::fromHex("a501"));
        QCOMPARE(eeprom->memory(CopyAddress + 483, 2), QByteArray::fromHex("5afe"));
        for (int a = 0; a < 12; ++a)
            copyReg(a)->setUInt(0);
        QVERIFY(run(QStringLiteral("Read4EEPROM")).toBool());
        for (int a = 0; a < 12; ++a)
            QCOMPARE(copyReg(a)->toUInt(true), saved.at(a));
        QVERIFY(chipWords().isEmpty());

        // A damaged complement: nothing changes.
        eeprom->load(CopyAddress + 480 + 7, QByteArray(1, '\x00'));
        copyReg(2)->setUInt(0);
        QVERIFY(!run(QStringLiteral("Read4EEPROM")).toBool());
        QCOMPARE(copyReg(2)->toUInt(true), 0u);
        QCOMPARE(copyReg(1)->toUInt(true), 0x1A5u);
    }

    // A stored word wider than its register refuses the whole load: nothing
    // is cut to its low bits, no register changes.
    void eepromWordWiderThanItsRegister_data()
    {
        QTest::addColumn<int>("address");
        QTest::addColumn<uint>("stored");
        QTest::addColumn<QString>("message");
        QTest::newRow("9-bit threshold")
            << 1 << 0x0603u
            << QStringLiteral("REG01L552 is 9 bit(s) wide, the board EEPROM copy holds 0x603 for it: nothing loaded.");
        QTest::newRow("10-bit OTP control")
            << 11 << 0x0400u
            << QStringLiteral("REG0BL552 is 10 bit(s) wide, the board EEPROM copy holds 0x400 for it: nothing loaded.");
    }
    void eepromWordWiderThanItsRegister()
    {
        QFETCH(int, address);
        QFETCH(uint, stored);
        QFETCH(QString, message);
        applet->resume();
        QByteArray data;
        for (int a = 0; a < 12; ++a) {
            const uint word = a == address ? stored : 0x11u;
            data.append(char(word & 0xFF)).append(char(word >> 8));
        }
        eeprom->loadBlock(CopyAddress, data);
        for (int a = 0; a < 12; ++a)
            copyReg(a)->setUInt(0x22);
        QVERIFY(!run(QStringLiteral("Read4EEPROM")).toBool());
        for (int a = 0; a < 12; ++a)
            QCOMPARE(copyReg(a)->toUInt(true), 0x22u);
        QCOMPARE(log->count(QStringLiteral("SpiBuck552_0: ") + message, -1), 1);
    }

    // The copy writes only where a descriptor leaves room for it.
    void eepromCopyRefused_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("bytes");
        QTest::addColumn<int>("address");
        QTest::newRow("more registers than the chip has") << 13 << 2 << CopyAddress;
        QTest::newRow("three bytes a register") << 12 << 3 << CopyAddress;
        QTest::newRow("over the descriptor") << 12 << 2 << 8;
        QTest::newRow("into the parameter block") << 12 << 2 << 180;
        QTest::newRow("no registers") << 0 << 2 << CopyAddress;
    }
    void eepromCopyRefused()
    {
        QFETCH(int, count);
        QFETCH(int, bytes);
        QFETCH(int, address);
        placeBoard(count, bytes, address);
        applet->resume();
        QVERIFY(applet->deviceConfig().valid);
        const QByteArray before = eeprom->memory(0, SimEeprom25xx::Size);
        QVERIFY(!run(QStringLiteral("Write2EEPROM")).toBool());
        QVERIFY(!run(QStringLiteral("Read4EEPROM")).toBool());
        QCOMPARE(eeprom->memory(0, SimEeprom25xx::Size), before);
    }

    // OTP programming run by automation (no box): the request is logged as
    // its confirmation, the outcome is the real one. The zap code chosen in
    // the model beforehand changes nothing: the control registers go out
    // with no operation, and the one zap follows the lock read.
    void otpZap_data()
    {
        QTest::addColumn<int>("behaviour");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<uint>("operation"); // in the model before the run
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("zaps");
        QTest::newRow("accepted") << int(SimL552Chip::Otp::Good) << false << 0u << true << 1;
        QTest::newRow("fail flag") << int(SimL552Chip::Otp::FailFlag) << false << 0u << false << 1;
        QTest::newRow("weak cell") << int(SimL552Chip::Otp::WeakHighBias) << false << 0u << false << 1;
        QTest::newRow("already locked") << int(SimL552Chip::Otp::Good) << true << 0u << false << 0;
        QTest::newRow("zap code chosen") << int(SimL552Chip::Otp::Good) << false << 2u << true << 1;
        QTest::newRow("zap code chosen, locked") << int(SimL552Chip::Otp::Good) << true << 2u << false << 0;
    }
    void otpZap()
    {
        QFETCH(int, behaviour);
        QFETCH(bool, locked);
        QFETCH(uint, operation);
        QFETCH(bool, result);
        QFETCH(int, zaps);
        chip->setOtpBehaviour(SimL552Chip::Otp(behaviour));
        if (locked)
            chip->lockOtp();
        const int zapsBefore = chip->zaps();
        applet->set(QStringLiteral("REG01L552[]"), 0x1FF);
        applet->set(QStringLiteral("REG05L552[]"), 0x03);
        applet->set(QStringLiteral("REG0BL552[1:0]"), operation);
        QCOMPARE(run(QStringLiteral("OTPZap")).toBool(), result);
        QCOMPARE(chip->zaps() - zapsBefore, zaps);
        if (zaps)
            QCOMPARE(chip->otpImage(), applet->otpImage());
        // Twelve writes, refresh, lock read, and (unless locked) the zap,
        // the fail-flag read and twelve refresh/read pairs.
        const QList<quint16> words = chipWords();
        QCOMPARE(words.size(), locked ? 14 : 14 + 2 + 24);
        const auto isZap = [](quint16 word) { return (word & 0x8000) && ((word >> 11) & 0xF) == 0x0B && (word & 3) == 2; };
        QCOMPARE(std::count_if(words.begin(), words.end(), isZap), qsizetype(zaps));
        const auto zapAt = std::find_if(words.begin(), words.end(), isZap);
        if (zaps)
            QVERIFY(std::find(words.begin(), zapAt, Word16Applet::readRequest(0x1E)) != zapAt);
        QCOMPARE(log->count(QStringLiteral("SpiBuck552_0: OTP zap, \"run OTPZap\" requested by automation (taken as "
                                           "confirmed): %1")
                                .arg(result ? QStringLiteral("programmed") : QStringLiteral("failed")),
                            result ? 0 : -1),
                 1);
        if (!result)
            QVERIFY(!log->lines.isEmpty() && log->lines.last().first == -1);
    }

    // From the button the question comes first; No sends nothing. The
    // lock-bit box of a second zap is shown too.
    void otpZapFromButton()
    {
        QString question;
        QTimer::singleShot(200, this, [&question] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                question = box->text();
                box->button(QMessageBox::No)->click();
            }
        });
        applet->ui->pbSpiL552_OTPZap->click();
        // What the zap does comes first, so that Yes answers it and not the
        // checks only.
        QCOMPARE(question, ZapQuestion);
        QVERIFY(chipWords().isEmpty());

        chip->lockOtp();
        QStringList texts;
        std::function<void()> answer = [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                texts.append(box->text());
                box->button(box->text() == ZapQuestion ? QMessageBox::Yes : QMessageBox::Ok)
                    ->click();
            }
            if (texts.size() < 2)
                QTimer::singleShot(100, this, answer);
        };
        QTimer::singleShot(100, this, answer);
        applet->ui->pbSpiL552_OTPZap->click();
        QCOMPARE(texts.size(), 2);
        QCOMPARE(texts.at(1), QStringLiteral("The OTP Lock bit has been already zapped!"));
        QCOMPARE(chip->zaps(), 0);
    }

    // Choosing "2. OTP Zap" on the register page and writing the control
    // register by its own Write is a zap: it asks first; No sends nothing at
    // all, Yes zaps once and reads what the chip did. Another operation
    // writes without a question, and so do all control registers written
    // together: they never zap.
    void otpZapByRegisterWrite_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("operation");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<int>("words");
        QTest::addColumn<int>("zaps");
        const QString group = QStringLiteral("pbSpiL552_WriteREG0BL552");
        const QString all = QStringLiteral("pbSpiL552_WriteCRALL");
        QTest::newRow("group write, No") << group << 2 << false << true << 0 << 0;
        QTest::newRow("group write, Yes") << group << 2 << true << true << 1 << 1;
        QTest::newRow("all registers") << all << 2 << true << false << 12 << 0;
        QTest::newRow("refresh asks nothing") << group << 1 << false << false << 1 << 0;
    }
    void otpZapByRegisterWrite()
    {
        QFETCH(QString, button);
        QFETCH(int, operation);
        QFETCH(bool, yes);
        QFETCH(bool, asked);
        QFETCH(int, words);
        QFETCH(int, zaps);
        QComboBox *choice = applet->ui->cmREG0BL552_1_0;
        choice->setCurrentIndex(operation);
        emit choice->activated(operation);
        QCOMPARE(applet->register_(QStringLiteral("REG0BL552"))->bitsValue(1, 0), uint(operation));
        QVERIFY(chipWords().isEmpty());

        BoxAnswerer boxes(yes ? QMessageBox::Yes : QMessageBox::No);
        applet->findChild<QPushButton *>(button)->click();
        // A zap that went out is followed by what the chip did with it: the
        // fail flag and the OTP read back, told in a box of its own.
        QCOMPARE(boxes.texts.size(), int(asked) + zaps);
        if (asked)
            QVERIFY(boxes.texts.first().contains(QStringLiteral("OTP zap")));
        const QList<quint16> sent = chipWords();
        const auto zapWrites = std::count_if(sent.cbegin(), sent.cend(), [](quint16 word) {
            return (word & 0x8000) && ((word >> 11) & 0xF) == 0x0B && (word & 3) == 2;
        });
        QCOMPARE(int(zapWrites), zaps);
        if (zaps == 0)
            QCOMPARE(sent.size(), words);
        QCOMPARE(chip->zaps(), zaps);
        QVERIFY(!applet->isInteractive());
    }

    // A run through the pipe is its own confirmation: the write zaps once
    // and the log names the request as the confirmation.
    void otpZapByPipe()
    {
        QVERIFY(openPipe());
        applet->resume();
        chip->clearFrames();
        log->lines.clear();
        QCOMPARE(pipe->request("set\tSpiBuck552_0.REG0BL552[1:0]\ti2\n"), QByteArray("ok\n"));
        QVERIFY(chipWords().isEmpty());
        QCOMPARE(pipe->request("run\tSpiBuck552_0.WriteREG0BL552\ts\n"), QByteArray("i1"));
        // The zap, then only what reads its effect: no second zap.
        const QList<quint16> sent = chipWords();
        QVERIFY(!sent.isEmpty());
        QCOMPARE(sent.first() & 0xF803, 0x8000 | (0x0B << 11) | 2);
        QCOMPARE(chip->zaps(), 1);
        QCOMPARE(log->count(QStringLiteral("SpiBuck552_0: OTP zap, \"run WriteREG0BL552\" requested by automation "
                                           "(taken as confirmed): programmed"),
                            0),
                 1);
    }

    // Saved with the zap code chosen, the board copy holds no operation;
    // loaded and written as all control registers, it sends no zap word
    // and the chip's OTP stays blank.
    void boardCopyNeverZaps()
    {
        QVERIFY(openPipe());
        applet->resume();
        QVERIFY(applet->set(QStringLiteral("REG0BL552[]"), 0x0C2));
        QCOMPARE(pipe->request("run\tSpiBuck552_0.Write2EEPROM\ts\n"), QByteArray("i1"));
        QCOMPARE(eeprom->memory(CopyAddress + 1 + 2 * 0x0B, 2), QByteArray::fromHex("c000"));
        QVERIFY(applet->set(QStringLiteral("REG0BL552[]"), 0));
        chip->clearFrames();
        log->lines.clear();

        QCOMPARE(pipe->request("run\tSpiBuck552_0.Read4EEPROM\ts\n"), QByteArray("i1"));
        QCOMPARE(reg(QStringLiteral("REG0BL552")), 0x0C0u);
        QCOMPARE(pipe->request("run\tSpiBuck552_0.WriteCRALL\ts\n"), QByteArray("i1"));
        const QList<quint16> words = chipWords();
        QCOMPARE(words.size(), 12);
        QVERIFY(words.contains(Word16Applet::writeRequest(0x0B, 0x0C0)));
        QCOMPARE(chip->zaps(), 0);
        QCOMPARE(chip->otpImage(), quint64(0));
        QVERIFY(!anyConfirmationLogged());
    }

    // Writing all control registers never zaps, however the zap code got
    // into the model: from the pipe and from the button alike the control
    // register goes out with no operation, no question is asked, and the
    // model is left with no operation.
    void groupWriteNeverZaps_data()
    {
        QTest::addColumn<bool>("fromButton");
        QTest::newRow("pipe") << false;
        QTest::newRow("button") << true;
    }
    void groupWriteNeverZaps()
    {
        QFETCH(bool, fromButton);
        QVERIFY(openPipe());
        applet->resume();
        QVERIFY(applet->set(QStringLiteral("REG0BL552[1:0]"), 2));
        const uint control = reg(QStringLiteral("REG0BL552"));
        chip->clearFrames();
        log->lines.clear();
        if (fromButton) {
            BoxAnswerer boxes(QMessageBox::Yes);
            applet->ui->pbSpiL552_WriteCRALL->click();
            QVERIFY(boxes.texts.isEmpty());
        } else {
            QCOMPARE(pipe->request("run\tSpiBuck552_0.WriteCRALL\ts\n"), QByteArray("i1"));
        }
        QCOMPARE(chip->zaps(), 0);
        const QList<quint16> words = chipWords();
        QCOMPARE(words.size(), 12);
        QVERIFY(words.contains(Word16Applet::writeRequest(0x0B, control & ~3u)));
        QCOMPARE(reg(QStringLiteral("REG0BL552")), control & ~3u);
        QCOMPARE(applet->ui->cmREG0BL552_1_0->currentIndex(), 0);
        QVERIFY(!anyConfirmationLogged());
        QCOMPARE(log->count(QStringLiteral("SpiBuck552_0: REG0BL552 is written with no OTP operation: a group write "
                                           "never zaps the OTP."),
                            0),
                 1);
    }

    // However a zap ends, the model keeps no zap code: after a lost zap
    // reply (the fail flag and the OTP read back tell it programmed) or an
    // unread fail flag, writing all control registers from the pipe zaps
    // nothing and logs no confirmation nobody gave.
    void failedZapLeavesNoZapCode_data()
    {
        QTest::addColumn<bool>("replyLost"); // else the fail-flag read is refused
        QTest::newRow("zap reply lost") << true;
        QTest::newRow("fail flag unread") << false;
    }
    void failedZapLeavesNoZapCode()
    {
        QFETCH(bool, replyLost);
        QVERIFY(openPipe());
        applet->resume();
        const quint16 zap = Word16Applet::writeRequest(0x0B, (reg(QStringLiteral("REG0BL552")) & ~0x3Fu) | 2);
        if (replyLost)
            chip->setLostReplyFrame(QByteArray::fromHex(QByteArray::number(zap, 16).rightJustified(4, '0')));
        else
            chip->setRefusedFirstByte(Word16Applet::readRequest(0x16) >> 8);
        QCOMPARE(pipe->request("run\tSpiBuck552_0.OTPZap\ts\n"), QByteArray(replyLost ? "i1" : "i0"));
        QCOMPARE(chip->zaps(), 1);
        QCOMPARE(reg(QStringLiteral("REG0BL552")) & 3, 0u);
        QCOMPARE(applet->ui->cmREG0BL552_1_0->currentIndex(), 0);

        chip->setLostReplyFrame({});
        chip->setRefusedFirstByte(-1);
        chip->clearFrames();
        log->lines.clear();
        QCOMPARE(pipe->request("run\tSpiBuck552_0.WriteCRALL\ts\n"), QByteArray("i1"));
        QCOMPARE(chipWords().size(), 12);
        QCOMPARE(chip->zaps(), 1);
        QVERIFY(!anyConfirmationLogged());
    }

    // The help panel's Run is the user's click: "OTPZap" asks there, and
    // No sends nothing.
    void otpZapFromHelpPanel()
    {
        AppletHelper panel(applet, QStringLiteral("HELP:") + applet->windowTitle());
        panel.showItemHelp(QStringLiteral("functions+nodes"));
        auto *functions = panel.findChild<QComboBox *>(QStringLiteral("cbFunctions"));
        QVERIFY(functions);
        functions->setCurrentIndex(functions->findText(QStringLiteral("OTPZap")));
        QCOMPARE(functions->currentText(), QStringLiteral("OTPZap"));

        BoxAnswerer boxes(QMessageBox::No);
        panel.findChild<QPushButton *>(QStringLiteral("pbRun"))->click();
        QCOMPARE(boxes.texts.size(), 1);
        QCOMPARE(boxes.texts.first(), ZapQuestion);
        QVERIFY(chipWords().isEmpty());
        QCOMPARE(chip->zaps(), 0);
        QVERIFY(!applet->isInteractive());
        QVERIFY(!anyConfirmationLogged());
    }

    void adcMoved_data()
    {
        QTest::addColumn<uint>("oldB");
        QTest::addColumn<uint>("newB");
        QTest::addColumn<bool>("moved");
        QTest::newRow("unchanged") << 100u << 100u << false;
        QTest::newRow("up 3") << 100u << 103u << false;
        QTest::newRow("down 4") << 100u << 96u << false;
        QTest::newRow("up 5") << 100u << 105u << true;
        QTest::newRow("down 5") << 100u << 95u << true;
        QTest::newRow("down to 1") << 100u << 1u << false;
        QTest::newRow("from 3 to 5") << 3u << 5u << false;
        QTest::newRow("from 0") << 0u << 5u << true;
        QTest::newRow("from 1") << 1u << 50u << false;
    }
    void adcMoved()
    {
        QFETCH(uint, oldB);
        QFETCH(uint, newB);
        QFETCH(bool, moved);
        const quint32 previous[3] = { oldB, 40, 60 };
        const quint32 current[3] = { newB, 40, 60 };
        QCOMPARE(SpiL552::adcMoved(previous, current), moved);
    }

    void otpImageBits()
    {
        applet->set(QStringLiteral("REG01L552[]"), 0x1FF);
        QCOMPARE(applet->otpImage() & 0x3FF, quint64(0xFF));
        QCOMPARE(applet->otpImage() >> 39, quint64(1));
    }

    // The periodic reader runs while the variable is 1: one read of 0x11 on
    // channel 5 a second, also when it is switched on twice; suspend stops it.
    void periodicReader()
    {
        auto other = std::make_shared<SimL552Chip>();
        SimSpiDevice::attach(*bench->link.sim, PeriodicRegisterReader::Channel, other);
        applet->resume();
        QVERIFY(applet->set(QStringLiteral("PERIODICALLYL552"), 1));
        QVERIFY(applet->set(QStringLiteral("PERIODICALLYL552"), 0.0) && !applet->readerRunning());
        QVERIFY(applet->set(QStringLiteral("PERIODICALLYL552"), 1));
        QVERIFY(applet->readerRunning());
        applet->sync(0, QStringLiteral("PERIODICALLYL552"));
        QTest::qWait(2500);
        const QList<quint16> words = other->words();
        QCOMPARE(words.size(), 2);
        QCOMPARE(words.first(), quint16(0x4600));
        QVERIFY(chipWords().isEmpty());
        applet->suspend();
        QVERIFY(!applet->readerRunning());
        QTest::qWait(1300);
        QCOMPARE(other->words().size(), 2);
    }

    // A second set-up keeps the one reader and its thread: the reader that
    // runs across it is the one the variable stops.
    void setupTwiceKeepsOneReader()
    {
        auto other = std::make_shared<SimL552Chip>();
        SimSpiDevice::attach(*bench->link.sim, PeriodicRegisterReader::Channel, other);
        applet->resume();
        PeriodicRegisterReader *reader = applet->readerObject();
        QThread *thread = applet->readerThread();
        QVERIFY(reader && thread);
        QVERIFY(applet->set(QStringLiteral("PERIODICALLYL552"), 1));
        QVERIFY(applet->setup());
        QCOMPARE(applet->readerObject(), reader);
        QCOMPARE(applet->readerThread(), thread);
        QVERIFY(applet->readerRunning());
        QVERIFY(applet->set(QStringLiteral("PERIODICALLYL552"), 0.0));
        QVERIFY(!thread->isRunning());
        const qsizetype reads = other->words().size();
        QTest::qWait(PeriodicRegisterReader::Period + 300);
        QCOMPARE(other->words().size(), reads);
    }

    // Unbinding stops the reader; a channel outside 0 to 15 sends nothing.
    void unboundAndBadChannel()
    {
        applet->resume();
        QVERIFY(applet->set(QStringLiteral("PERIODICALLYL552"), 1));
        QVERIFY(applet->readerRunning());
        applet->ui->leSPIChannel->setText(QStringLiteral("0"));
        applet->ui->leEEPROMChannel->setText(QStringLiteral("0"));
        QVERIFY(!applet->readerRunning());

        applet->ui->leEEPROMChannel->setText(QString::number(EepromChannel));
        applet->ui->leSPIChannel->setText(QStringLiteral("16"));
        QVERIFY(!run(QStringLiteral("ReadREG01L552")).toBool());
        applet->ui->leSPIChannel->setText(QStringLiteral("x"));
        QVERIFY(!run(QStringLiteral("WriteREG01L552")).toBool());
        QVERIFY(chipWords().isEmpty());
        QCOMPARE(log->count(QStringLiteral("SpiL552:Spi register read error"), -1), 1);
    }

    // The board page makes three instances; its scan binds the first to the
    // KXL40552 board it finds, which then works on that board's channels.
    void boardScanBindsInstance()
    {
        ChipApplets::setFactory(QStringLiteral("KXL40552"), [](ChipLink *link) {
            auto *made = new SpiL552;
            made->setLink(link);
            return made;
        });
        auto *page = new MainForm;
        page->setLink(bench->link.chipLink.get());
        const int first = appletRegistry.count();
        appletRegistry.append(page);
        mainFormApplet = page;
        for (int i = first; i < appletRegistry.count(); ++i)
            QVERIFY(appletRegistry.at(i)->setup());
        QStringList names;
        QList<SpiL552 *> instances;
        for (int i = first + 1; i < appletRegistry.count(); ++i) {
            if (auto *chipApplet = qobject_cast<SpiL552 *>(appletRegistry.at(i))) {
                names.append(chipApplet->objectName());
                instances.append(chipApplet);
            }
        }
        QCOMPARE(names, QStringList({ "SpiBuck552_0", "SpiBuck552_1", "SpiBuck552_2" }));
        QVERIFY(instances.at(0)->register_(QStringLiteral("REG01L552"))
                != instances.at(1)->register_(QStringLiteral("REG01L552")));

        bench->link.sim->setValue("DIO12", "1");
        page->resume();
        QCOMPARE(instances.at(0)->ui->leSPIChannel->text(), QString::number(ChipChannel));
        QCOMPARE(instances.at(0)->ui->leEEPROMChannel->text(), QString::number(EepromChannel));
        QCOMPARE(instances.at(1)->ui->leSPIChannel->text(), QStringLiteral("0"));
        QVERIFY(ChipApplets::isBound(instances.at(0)) && !ChipApplets::isBound(instances.at(2)));

        instances.at(0)->resume();
        QVERIFY(instances.at(0)->deviceConfig().valid);
        chip->clearFrames();
        instances.at(0)->set(QStringLiteral("REG02L552[8:0]"), 77);
        QVERIFY(instances.at(0)->run(QStringLiteral("WriteREG02L552"), *std::make_unique<QVariant>()).toBool());
        QCOMPARE(chipWords(), QList<quint16>({ Word16Applet::writeRequest(2, 77) }));
        // The other boards' models are untouched.
        QCOMPARE(reg(QStringLiteral("REG02L552")), 0u);
    }
};

QTEST_MAIN(TstSpiL552)
#include "tst_spil552.moc"
