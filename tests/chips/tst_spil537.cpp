// The KXL40537 applet in the running program: start-up as main() runs it, a
// simulated board with a KXL40537 board (descriptor and parameter block) at
// position 8, so that the board page binds SpiBuckBoost537_0 to SPI channel
// 7 and EEPROM channel 8, and a real QLocalSocket client on the pipe.
#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QSignalSpy>

#include "app/MainApp.h"
#include "applet/AppletRegistry.h"
#include "applet/Logs.h"
#include "controls/HtmlListBox.h"
#include "chips/common/Word16Applet.h"
#include "controls/LineEdit.h"
#include "controls/PushButton.h"
#include "chips/l537/SpiL537.h"
#include "model/Register.h"
#include "model/Variable.h"
#include "tests/chips/ReadoutTexts.h"
#include "tests/support/ProgramBench.h"
#include "tests/support/SimL537Chip.h"
#include "tests/support/Watchdog.h"
#include "ui_SpiL537.h"

#include <qcustomplot.h>

using namespace std::chrono_literals;

namespace {

constexpr int Position = 8;
constexpr int ChipChannel = Position - 1;
const QByteArray AppletName = "SpiBuckBoost537_0";

QByteArray runCommand(const QByteArray &command)
{
    return pipeRequest("run\t" + AppletName + '.' + command + '\n');
}

QByteArray setItem(const QByteArray &item, const QByteArray &value)
{
    return pipeRequest("set\t" + AppletName + '.' + item + '\t' + value + '\n');
}

QByteArray getItem(const QByteArray &item)
{
    return pipeRequest("get\t" + AppletName + '.' + item + '\n');
}

QList<quint16> words(std::initializer_list<std::pair<quint16, int>> runs)
{
    QList<quint16> list;
    for (const auto &[word, count] : runs)
        list.append(QList<quint16>(count, word));
    return list;
}

// The board-output lines among the lines the board saw (no SPI frames, no
// reads of the board's values).
QList<QByteArray> outputLines(const QList<QByteArray> &lines)
{
    QList<QByteArray> outputs;
    for (const QByteArray &line : lines) {
        if (line.startsWith("set TCWAVE") || line.startsWith("set PWM") || line.startsWith("set TCSWAVE"))
            outputs.append(line);
    }
    return outputs;
}

// The log's error rows that hold the text.
int errorRows(const QString &text)
{
    int rows = 0;
    for (int i = 0; logsApplet && i < logsApplet->list()->count(); ++i) {
        const QString row = logsApplet->list()->itemText(i);
        rows += row.contains(QLatin1String("C(-1)")) && row.contains(text);
    }
    return rows;
}

// The EEPROM reads (instruction 0x03) since the last clear.
int eepromReads(const SimEeprom25xx &eeprom)
{
    int reads = 0;
    for (const QByteArray &frame : eeprom.frames())
        reads += !frame.isEmpty() && frame.at(0) == 0x03;
    return reads;
}

} // namespace

class TstSpiL537 : public QObject
{
    Q_OBJECT

    ProgramBench bench;
    std::shared_ptr<SimL537Chip> chip = std::make_shared<SimL537Chip>();
    std::shared_ptr<SimEeprom25xx> eeprom = std::make_shared<SimEeprom25xx>();
    QList<QByteArray> startLines;
    QList<quint16> startWords;
    SpiL537 *applet = nullptr;

    uint reg(const char *name) const { return applet->register_(QLatin1String(name))->toUInt(true); }
    QByteArray memory(int address, int count) const { return eeprom->memory(address, count); }
    void clearTraffic()
    {
        chip->clearFrames();
        eeprom->clearFrames();
        bench.board.clearReceived();
    }

private slots:
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.*.debug=false\nlumatrix.*.warning=false"));
        // The board's EEPROM and chip are the test's own, so that it can look
        // at them; the image is the family's row.
        const SimBoardFamily *family = SimBoardFamilies::find(QStringLiteral("KXL40537"));
        QVERIFY(family);
        QCOMPARE(family->chipChannel(Position), ChipChannel);
        family->fill(*eeprom);
        // A chip that has measured nothing yet: every ADC reads 0.
        chip->clearReadings();
        bench.attachChip(Position, eeprom);
        bench.attachChip(ChipChannel, chip);
        Watchdog watchdog(60s, "start-up with a KXL40537 board");
        const QString failure = bench.start();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        startLines = bench.board.receivedLines();
        startWords = chip->words();
        applet = qobject_cast<SpiL537 *>(MainApp::findApplet(QString::fromLatin1(AppletName), MainApp::ByName));
        QVERIFY(applet);
        QCOMPARE(applet->ui->leSPIChannel->text(), QString::number(ChipChannel));
        QCOMPARE(applet->ui->leEEPROMChannel->text(), QString::number(Position));
        QVERIFY(applet->isActive());
    }

    void cleanupTestCase() { bench.stop(); }

    void init() { clearTraffic(); }

    // The first resume: the descriptor, the booster clock and the LEDCTRL
    // outputs, the board's parts, then the start-up writes (each word twice;
    // a combo box that follows a written register writes it once more),
    // leaving the daisy chain, and the ADC reads. No box, no error line.
    void firstResume()
    {
        const QList<QByteArray> expectedOutputs = {
            "set TCWAVECH0OUT2CONF", "set TCWAVECH0FREQ=300000", "set TCWAVECH0OUT2DUTY=50", "set TCWAVECH0START",
            "set TCWAVECH0OUT2DUTY=50",
            "set PWM2CONF", "set PWM2FREQ=8000", "set PWM2DUTY=0", "set PWM2START",
            "set PWM0CONF", "set PWM0FREQ=8000", "set PWM0DUTY=0", "set PWM0START",
        };
        QCOMPARE(outputLines(startLines), expectedOutputs);
        // The descriptor is read before the outputs are set up, the parts
        // before the chip is written.
        const QByteArray eepromFrame = "set SPILEDCS" + QByteArray::number(Position) + "DATA";
        // (The board scan probes channel 7 for an EEPROM too: its frames are
        // no words.)
        const QByteArray chipWord = "set SPILEDCS" + QByteArray::number(ChipChannel) + "DATA=02";
        qsizetype firstOutput = startLines.indexOf(expectedOutputs.first());
        qsizetype lastEeprom = -1;
        qsizetype firstChip = -1;
        for (qsizetype i = 0; i < startLines.size(); ++i) {
            if (startLines.at(i).startsWith(eepromFrame))
                lastEeprom = i;
            if (firstChip < 0 && startLines.at(i).startsWith(chipWord))
                firstChip = i;
        }
        QVERIFY(firstOutput > 0 && startLines.mid(0, firstOutput).join('\n').contains(eepromFrame));
        QVERIFY(firstChip > 0 && lastEeprom < firstChip);

        const QList<quint16> startUp = words({ { 0x9DC0, 4 }, { 0xA418, 2 }, { 0xA818, 2 }, { 0xBDB3, 2 },
                                               { 0xCBFF, 2 }, { 0xD3FF, 2 }, { 0x8995, 4 }, { 0x942B, 8 },
                                               { 0xB003, 2 }, { 0x83FF, 2 } });
        QCOMPARE(startWords.mid(0, startUp.size()), startUp);
        QCOMPARE(startWords.value(startUp.size()), quint16(0x4C00)); // adcALL reads VBOOST first
        QCOMPARE(reg("REG00L537"), 0u);                              // back to 0 in the model

        QCOMPARE(errorRows(QString::fromLatin1(AppletName)), 0);
        QCOMPARE(errorRows(QStringLiteral("SpiL537")), 0);
        // The board's parts from its block.
        QCOMPARE(applet->ui->leBuckInd1->text(), QStringLiteral("47"));
        QCOMPARE(applet->ui->leBuckInd2->text(), QStringLiteral("68"));
        QCOMPARE(applet->boardParts().dcr, QList<double>({ 90, 95 }));
        QCOMPARE(applet->boardParts().diodeVoltage, 0.5);
        QCOMPARE(applet->ui->lbDevice->text(), QStringLiteral("Device: KXL40537"));
        // The controls follow the start-up registers.
        QCOMPARE(applet->ui->cmBoostVLIMIT->currentIndex(), 3);
        QCOMPARE(applet->ui->cmBoostOvSd->currentIndex(), 3);
        QVERIFY(applet->ui->cbBOOSTEN->isChecked());
        QCOMPARE(applet->ui->leBUCK1L537->text(), QStringLiteral("40.1"));
        QCOMPARE(applet->get(QStringLiteral("BoostVoltageL537")).toDouble(), 40.0);
    }

    // After the start-up the chip has measured nothing (its ADC registers
    // read 0): the measured fields show "-", and so do the losses, with
    // empty plots. The board's coils and sense resistors with the start-up
    // thresholds give peaks of 267 and 251 mA and off-time falls of 1064
    // and 735 mA: each current stops at zero, so each ripple is its peak
    // and each average waits for the working point. Read voltages work the
    // channels out, with the average the drawn wave's mean.
    void readoutsAtOpen()
    {
        Ui::SpiL537 &ui = *applet->ui;
        const QList<QLineEdit *> measured { ui.leVBATL537, ui.leVBOOSTL537, ui.leVLED1L537, ui.leVLED2L537,
                                            ui.leJunction };
        const QList<QLineEdit *> losses { ui.leIndLoss,        ui.leDiodeLoss,      ui.leMOSFETLoss,
                                          ui.leRSensLoss,      ui.leIndBuck1Loss,   ui.leRSenseBuck1Loss,
                                          ui.leDiodeBuck1Loss, ui.leIndBuck2Loss,   ui.leRSenseBuck2Loss,
                                          ui.leDiodeBuck2Loss };
        QCOMPARE(readoutTexts(measured), dashes(measured.size()));
        QCOMPARE(readoutTexts(losses), dashes(losses.size()));
        QCOMPARE(ui.plotCH1->graph(0)->dataCount(), 0);
        QCOMPARE(ui.plotCH2->graph(0)->dataCount(), 0);
        QCOMPARE(readoutTexts({ ui.leIPEAK1L537, ui.leIRIPPLE1L537, ui.leIAVERAGE1L537 }), QStringList({ "267", "267", "-" }));
        QCOMPARE(readoutTexts({ ui.leIPEAK2L537, ui.leIRIPPLE2L537, ui.leIAVERAGE2L537 }), QStringList({ "250", "250", "-" }));
        QCOMPARE(getItem("IRIPPLE1L537"), getItem("IPEAK1L537"));

        chip->setRegister(0x13, 83); // 22.7 V
        chip->setRegister(0x10, 44); // 12.1 V
        chip->setRegister(0x11, 44);
        QCOMPARE(runCommand("adcALL"), QByteArray("i1"));
        for (int i = 0x10; i <= 0x13; ++i)
            chip->setRegister(i, 0);
        QCOMPARE(readoutTexts(measured), QStringList({ "-", "22.7", "12.1", "12.1", "-" }));
        // The channels' losses; the boost stage's diode loss alone: a ripple
        // of 4 A over the board's 4.7 uH at 300 kHz, far above twice the
        // current drawn, would stop its coil's current within a period.
        for (const QString &text : readoutTexts(losses.mid(4)))
            QVERIFY2(text != QLatin1String("-"), qPrintable(text));
        QCOMPARE(readoutTexts(losses.mid(0, 4)), QStringList({ "-", "64.8", "-", "-" }));
        for (QCustomPlot *plot : { ui.plotCH1, ui.plotCH2 }) {
            // Up to the peak, down to zero, resting there to the period's end.
            const QSharedPointer<QCPGraphDataContainer> wave = plot->graph(0)->data();
            QCOMPARE(wave->size(), 7);
            QCOMPARE(wave->at(0)->value, 0.0);
            QCOMPARE(wave->at(2)->value, 0.0);
            QVERIFY(wave->at(2)->key < wave->at(3)->key);
        }
        const QSharedPointer<QCPGraphDataContainer> wave = ui.plotCH1->graph(0)->data();
        const double mean = wave->at(1)->value / 2 * wave->at(2)->key / wave->at(3)->key;
        QCOMPARE(ui.leIAVERAGE1L537->text(), QString::number(int(mean)));
    }

    // An edit stays in the model; the write sends the word twice.
    void editThenWrite()
    {
        QCOMPARE(setItem("REG06L537[]", "i960"), QByteArray("ok\n"));
        QCOMPARE(chip->words(), QList<quint16>());
        QCOMPARE(runCommand("WriteREG06L537"), QByteArray("i1"));
        QCOMPARE(chip->words(), QList<quint16>({ 0xB3C0, 0xB3C0 }));
        QCOMPARE(chip->registerValue(0x06), quint16(0x3C0));
        QCOMPARE(applet->ui->leRIPPLE1L537->text(), QStringLiteral("15"));
        QVERIFY(!applet->ui->cbBUCKEN1->isChecked());
    }

    // A read keeps the bits its register holds, the reply register the
    // whole word; a read answered "err" changes nothing.
    void readReplies_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<int>("address");
        QTest::addColumn<uint>("request");
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("control register") << QByteArray("ReadREG0DL537") << 0x0D << 0x3400u << QByteArray("i933");
        QTest::newRow("measurement byte") << QByteArray("ReadREG10L537") << 0x10 << 0x4000u << QByteArray("i165");
        QTest::newRow("flags with parity") << QByteArray("ReadREG17L537") << 0x17 << 0x5E00u << QByteArray("i421");
        QTest::newRow("revision, 8 bits") << QByteArray("ReadREG1AL537") << 0x1A << 0x6800u << QByteArray("i165");
    }
    void readReplies()
    {
        QFETCH(QByteArray, command);
        QFETCH(int, address);
        QFETCH(uint, request);
        QFETCH(QByteArray, stored);
        chip->setRegister(address, 0x3A5);
        QCOMPARE(runCommand(command), QByteArray("i1"));
        QCOMPARE(chip->words(), QList<quint16>({ quint16(request) }));
        const QByteArray item = command.mid(4) + "[]";
        QCOMPARE(getItem(item), stored);
        QCOMPARE(getItem("DATAL537[15:0]"), QByteArray("i933"));

        // The chip flags its next reply, but the reply never comes.
        chip->setFlags(0x1F);
        chip->setRefusedFirstByte(int(request >> 8));
        const int errors = errorRows(QStringLiteral("SpiL537:Spi register read error"));
        QCOMPARE(runCommand(command), QByteArray("i0"));
        chip->setRefusedFirstByte(-1);
        chip->setFlags(0);
        QCOMPARE(getItem(item), stored);
        QCOMPARE(getItem("DATAL537[15:0]"), QByteArray("i933"));
        QCOMPARE(getItem("BUCKOCL537[]"), QByteArray("i0"));
        QCOMPARE(errorRows(QStringLiteral("SpiL537:Spi register read error")), errors + 1);
    }

    // Channel 1's boxes show channel 1's flags (bits 3 to 5), channel 2's
    // bits 0 to 2; a failed read leaves them.
    void flagBoxes()
    {
        chip->setRegister(0x17, 0x008 | 0x004);
        QCOMPARE(runCommand("ReadREG17L537"), QByteArray("i1"));
        QVERIFY(applet->ui->cbOCLED1->isChecked());
        QVERIFY(applet->ui->cbOPENLED2->isChecked());
        QVERIFY(!applet->ui->cbOCLED2->isChecked() && !applet->ui->cbOPENLED1->isChecked());
        chip->setRegister(0x18, 0x010);
        QCOMPARE(runCommand("ReadREGTOP"), QByteArray("i1"));
        QVERIFY(applet->ui->cbLEDVAL1->isChecked());
        QVERIFY(!applet->ui->cbLEDVAL2->isChecked());
        chip->setRefusedFirstByte(0x5E);
        chip->setRegister(0x17, 0);
        QCOMPARE(runCommand("ReadREGTOP"), QByteArray("i0"));
        chip->setRefusedFirstByte(-1);
        QVERIFY(applet->ui->cbOCLED1->isChecked());
    }

    // The LED voltage: the sampling time made first (BUCK_DRV_SLOW kept), a
    // reading of 0 gives way to the LED-on register, stored into both.
    void ledVoltage()
    {
        chip->setRegister(0x0D, 0x200);
        chip->setRegister(0x10, 0);
        chip->setRegister(0x0E, 0x0C8);
        QCOMPARE(runCommand("adcVLED1"), QByteArray("i1"));
        QCOMPARE(chip->words(), QList<quint16>({ 0x3400, 0xEE7F, 0xEE7F, 0x4000, 0x3800 }));
        QCOMPARE(getItem("REG10L537[]"), QByteArray("i200"));
        QCOMPARE(getItem("REG0EL537[]"), QByteArray("i200"));
        QCOMPARE(applet->ui->leVLED1L537->text(), QStringLiteral("54.8"));

        // The reading fails: no fallback read, nothing stored or shown.
        chip->clearFrames();
        chip->setRegister(0x0E, 0x011);
        chip->setRefusedFirstByte(0x40);
        QCOMPARE(runCommand("adcVLED1"), QByteArray("i0"));
        chip->setRefusedFirstByte(-1);
        QCOMPARE(chip->words(), QList<quint16>({ 0x3400 })); // the sampling time holds now
        QCOMPARE(getItem("REG0EL537[]"), QByteArray("i200"));
        QCOMPARE(applet->ui->leVLED1L537->text(), QStringLiteral("54.8"));
    }

    // Channel 2's LEDCTRL is output 0 of the position (PWM2 at 7), channel
    // 1's output 1 (PWM0); the booster clock is output 0 of position 3.
    void boardOutputs()
    {
        QCOMPARE(runCommand("setDuty2L537"), QByteArray("i1"));
        QCOMPARE(outputLines(bench.board.receivedLines()), QList<QByteArray>({ "set PWM2DUTY=50" }));
        bench.board.clearReceived();
        QCOMPARE(runCommand("setBoostCLKFreqL537"), QByteArray("i1"));
        QCOMPARE(outputLines(bench.board.receivedLines()),
                 QList<QByteArray>({ "set TCWAVECH0FREQ=300000", "set TCWAVECH0OUT2DUTY=50", "set TCWAVECH0START" }));
        bench.board.clearReceived();
        applet->ui->cbLEDCTRL1L537->click();
        QCOMPARE(outputLines(bench.board.receivedLines()), QList<QByteArray>({ "set PWM0DUTY=100" }));
        QCOMPARE(applet->get(QStringLiteral("LEDCTRL1L537")).toInt(), 1);
        // The PWM of the channel takes over: LEDCTRL cleared, box and variable.
        bench.board.clearReceived();
        QCOMPARE(setItem("PWM1L537", "i1"), QByteArray("ok\n"));
        QCOMPARE(outputLines(bench.board.receivedLines()),
                 QList<QByteArray>({ "set PWM0FREQ=1000", "set PWM0DUTY=50" }));
        QCOMPARE(applet->get(QStringLiteral("LEDCTRL1L537")).toInt(), 0);
        QVERIFY(!applet->ui->cbLEDCTRL1L537->isChecked());
        QVERIFY(applet->ui->leCLKFreq1L537->isEnabled());
        QVERIFY(chip->words().isEmpty());
    }

    // The register pages through the pipe: each Read button's command reads
    // its register once, each Write button's writes it (every word twice);
    // a combo box of the Application page that the write moves writes once
    // more.
    void registerPageButtons()
    {
        const QRegularExpression button(QStringLiteral("^pbSpiL537_(Read|Write)REG([0-9A-F]{2})L537$"));
        QStringList wrong;
        int buttons = 0;
        for (QWidget *page : { applet->ui->tab, applet->ui->tab_1 }) {
            for (const auto *widget : page->findChildren<CustomControls::PushButton *>()) {
                const QRegularExpressionMatch m = button.match(widget->objectName());
                if (!m.hasMatch())
                    continue;
                ++buttons;
                const quint32 address = m.captured(2).toUInt(nullptr, 16);
                const bool write = m.captured(1) == QLatin1String("Write");
                chip->clearFrames();
                const QByteArray answer = runCommand(widget->objectName().mid(10).toLatin1());
                const quint16 word = write ? Word16Applet::writeRequest(address, reg(qPrintable(
                                                 QStringLiteral("REG%1L537").arg(m.captured(2)))))
                                           : Word16Applet::readRequest(address);
                const QList<quint16> expected(write ? 2 : 1, word);
                if (answer != "i1" || chip->words() != expected)
                    wrong << widget->objectName();
            }
        }
        QCOMPARE(buttons, 27 + 14);
        QCOMPARE(wrong, QStringList());

        chip->clearFrames();
        QCOMPARE(setItem("REG01L537[9:8]", "i2"), QByteArray("ok\n"));
        QCOMPARE(runCommand("WriteREG01L537"), QByteArray("i1"));
        QCOMPARE(chip->words(), QList<quint16>(4, Word16Applet::writeRequest(0x01, reg("REG01L537"))));
        QCOMPARE(applet->ui->cmBoostOtaGain->currentIndex(), 2);
    }

    // "Read All" of each page reads its registers in order, and the page
    // then shows what the chip holds; an edit stays in the model until its
    // Write; a status box takes no click.
    void registerPages()
    {
        for (int a = 0; a < 27; ++a)
            chip->setRegister(a, quint16((a * 37 + 0x155) & 0x3FF));
        chip->setRegister(0x17, 0x008); // OCLED1
        QCOMPARE(runCommand("ReadCRALL"), QByteArray("i1"));
        QCOMPARE(runCommand("ReadSRALL"), QByteArray("i1"));
        QList<quint16> reads;
        for (int a = 0; a < 27; ++a)
            reads << Word16Applet::readRequest(quint32(a));
        QCOMPARE(chip->words(), reads);
        const auto field = [this](const char *name) {
            return qobject_cast<CustomControls::LineEdit *>(applet->findChild<QWidget *>(QLatin1String(name)))->value();
        };
        QCOMPARE(field("leREG08L537_9_6"), double(((8 * 37 + 0x155) >> 6) & 0xF));
        QCOMPARE(field("leREG0DL537_8_0"), double((13 * 37 + 0x155) & 0x1FF));
        QCOMPARE(field("leREG1AL537_0_3"), double((26 * 37 + 0x155) & 0xF));
        QCOMPARE(field("leREG14L537_7_0"), double((20 * 37 + 0x155) & 0xFF));
        auto *ocled1 = applet->findChild<QCheckBox *>(QStringLiteral("cbREG17L537_3"));
        QVERIFY(ocled1->isChecked());

        chip->clearFrames();
        auto *edit = applet->findChild<QLineEdit *>(QStringLiteral("leREG02L537_2_0"));
        applet->showWindow();
        applet->ui->tabWindow->setCurrentWidget(applet->ui->tab);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("6"));
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(reg("REG02L537") & 7, 6u);
        QVERIFY(chip->words().isEmpty());
        QTest::mouseClick(applet->findChild<QWidget *>(QStringLiteral("pbSpiL537_WriteREG02L537")), Qt::LeftButton);
        QCOMPARE(chip->words().mid(0, 2), QList<quint16>(2, Word16Applet::writeRequest(0x02, reg("REG02L537"))));
        QCOMPARE(chip->registerValue(0x02) & 7, 6);

        chip->clearFrames();
        applet->ui->tabWindow->setCurrentWidget(applet->ui->tab_1);
        // The box lets a click through to what lies beneath it.
        QVERIFY(ocled1->testAttribute(Qt::WA_TransparentForMouseEvents));
        QVERIFY(ocled1->isChecked());
        QCOMPARE(reg("REG17L537") & 0x8, 0x8u);
        QVERIFY(ocled1->focusPolicy() == Qt::NoFocus);
        QVERIFY(chip->words().isEmpty());
        applet->ui->tabWindow->setCurrentIndex(0);
    }

    // The register copy in the board's EEPROM: low byte first, the
    // complements 480 further on; read back only when it checks.
    void registerCopy()
    {
        for (int a = 0; a < 14; ++a)
            QVERIFY(applet->set(QStringLiteral("REG%1L537[]").arg(a, 2, 16, QLatin1Char('0')).toUpper(), 0));
        QCOMPARE(setItem("REG05L537[]", "i677"), QByteArray("ok\n"));
        QCOMPARE(runCommand("Write2EEPROM"), QByteArray("i1"));
        QCOMPARE(memory(64, 1), QByteArray::fromHex("1c"));
        QCOMPARE(memory(75, 2), QByteArray::fromHex("a502"));
        QCOMPARE(memory(65, 10), QByteArray(10, 0));
        QCOMPARE(memory(544, 1), QByteArray::fromHex("e3"));
        QCOMPARE(memory(555, 2), QByteArray::fromHex("5afd"));
        QCOMPARE(memory(545, 10), QByteArray(10, char(0xFF)));

        QCOMPARE(setItem("REG05L537[]", "i0"), QByteArray("ok\n"));
        clearTraffic();
        QCOMPARE(runCommand("Read4EEPROM"), QByteArray("i1"));
        QCOMPARE(reg("REG05L537"), 677u);
        QVERIFY(chip->words().isEmpty());
        const int goodReads = eepromReads(*eeprom);

        // One changed complement byte: nothing loaded.
        QCOMPARE(setItem("REG05L537[]", "i0"), QByteArray("ok\n"));
        eeprom->load(555, QByteArray::fromHex("5b"));
        QCOMPARE(runCommand("Read4EEPROM"), QByteArray("i0"));
        QCOMPARE(reg("REG05L537"), 0u);

        // A blank copy is read twice before it is refused.
        eeprom->load(64, QByteArray(29, char(0xFF)));
        eeprom->load(544, QByteArray(29, char(0xFF)));
        eeprom->clearFrames();
        QCOMPARE(runCommand("Read4EEPROM"), QByteArray("i0"));
        QCOMPARE(eepromReads(*eeprom), 2 * goodReads);
        QCOMPARE(reg("REG05L537"), 0u);
    }

    // Through the pipe: channel 1 at peak threshold 255 and ripple code 0,
    // whose current stays above zero, has the swing's mean for its
    // average, which reads no voltage: a given average stands against a
    // new LED voltage reading. Switched off, the channel has no average and
    // takes none: the set answers err, and its row says why.
    void givenAverageThroughThePipe()
    {
        QCOMPARE(setItem("REG06L537[1]", "i1"), QByteArray("ok\n"));
        QCOMPARE(setItem("REG04L537[7:0]", "i255"), QByteArray("ok\n"));
        QCOMPARE(setItem("REG06L537[9:6]", "i0"), QByteArray("ok\n"));
        QCOMPARE(setItem("IAVERAGE1L537", "f759.37"), QByteArray("ok\n"));
        const QByteArray given = getItem("IAVERAGE1L537");
        QVERIFY2(given.startsWith("f759.37"), given.constData());
        for (const quint16 count : { 44, 50 }) {
            chip->setRegister(0x10, count);
            QCOMPARE(runCommand("adcVLED1"), QByteArray("i1"));
        }
        QCOMPARE(getItem("IAVERAGE1L537"), given);

        QCOMPARE(setItem("REG06L537[1]", "i0"), QByteArray("ok\n"));
        QVERIFY(getItem("IAVERAGE1L537").startsWith("err"));
        const QString row = QStringLiteral("Error SET:%1.IAVERAGE1L537: channel 1 is switched off").arg(QLatin1String(AppletName));
        const int refused = errorRows(row);
        QCOMPARE(setItem("IAVERAGE1L537", "f500"), QByteArray("err\n"));
        QCOMPARE(errorRows(row), refused + 1);
        QVERIFY(getItem("IAVERAGE1L537").startsWith("err"));
        QCOMPARE(applet->ui->leIAVERAGE1L537->text(), QStringLiteral("-"));
    }
};

QTEST_MAIN(TstSpiL537)
#include "tst_spil537.moc"
