// The KXL40531 applet through the pipe, the real board link and the raw SPI
// tool against the simulated board: a KXL40531 board with its descriptor in
// the EEPROM on channel 5 and its chip on SPI channel 4, SpiBuck531_0 bound
// and resumed.
#include "app/LocalServer.h"
#include "applet/AppletHelper.h"
#include "applet/AppletRegistry.h"
#include "applet/ChipApplets.h"
#include "applet/Logs.h"
#include "chips/common/Word16Applet.h"
#include "chips/l531/SpiL531.h"
#include "controls/HtmlListBox.h"
#include "link/ChipLink.h"
#include "link/McuCommunicate.h"
#include "model/Register.h"
#include "tests/chips/AppletPipeTarget.h"
#include "tests/chips/ChipBench.h"
#include "tests/chips/ReadoutTexts.h"
#include "tests/chips/ResumedL531.h"
#include "tests/support/BoxDriving.h"
#include "tests/support/L531Board.h"
#include "tests/support/PipeRequest.h"
#include "tests/support/SimL531Chip.h"
#include "tests/support/Watchdog.h"
#include "ui_SpiL531.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QSlider>
#include <QTemporaryDir>
#include <QtTest>

#include <qcustomplot.h>

#include <memory>

using namespace std::chrono_literals;

namespace {

constexpr int ChipChannel = ResumedL531::ChipChannel;
constexpr int CopyAddress = 64;

using L531Bench = ResumedL531::Bench;

QList<quint16> readRequests(quint32 first, quint32 end)
{
    QList<quint16> words;
    for (quint32 a = first; a < end; ++a)
        words.append(Word16Applet::readRequest(a));
    return words;
}

QByteArray runLine(const QByteArray &command)
{
    return "run\tSpiBuck531_0." + command + "\ts\n";
}

QByteArray setLine(const QByteArray &item, uint value)
{
    return "set\tSpiBuck531_0." + item + "\ti" + QByteArray::number(value) + '\n';
}

} // namespace

class TstSpiL531 : public QObject
{
    Q_OBJECT

    ResumedL531 resumed;
    std::unique_ptr<L531Bench> &bench = resumed.bench;
    std::shared_ptr<SimL531Chip> &chip = resumed.chip;
    SpiL531 *&applet = resumed.applet;
    std::unique_ptr<AppletLogRecorder> &log = resumed.log;
    std::unique_ptr<AppletPipe> &pipe = resumed.pipe;

    uint reg(const QString &name) const { return applet->register_(name)->toUInt(true); }
    QByteArray request(const QByteArray &batch) const { return pipe->request(batch); }
    // Runs a command through the pipe: true when it answered "i1".
    bool runByPipe(const QByteArray &command) const { return request(runLine(command)) == "i1"; }
    void setByPipe(const QByteArray &item, uint value) const
    {
        QCOMPARE(request(setLine(item, value)), QByteArray("ok\n"));
    }
    void clearTraffic() { resumed.clearTraffic(); }
    // The log's lines about OTP zaps, "level text".
    QStringList zapLines() const
    {
        QStringList lines;
        for (const auto &[level, text] : std::as_const(log->lines)) {
            if (text.startsWith(QLatin1String("SpiBuck531_0: OTP zap")))
                lines.append(QString::number(level) + QLatin1Char(' ') + text);
        }
        return lines;
    }

private slots:
    void initTestCase()
    {
        SpiBench::quietLogs();
        QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.*.debug=false\nlumatrix.*.warning=false"));
    }

    void init()
    {
        const QString failure = resumed.start(QStringLiteral("LumatrixL531Test"));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    void cleanup() { resumed.stop(); }

    // The model the applet binds and the commands it answers to.
    void modelAndCommands()
    {
        // 41 registers and 16 variables, each instance its own.
        QCOMPARE(applet->parameterNames().size(), 57);
        for (const char *name : { "REG00L531", "REG1FL531", "DATAL531", "REG13TOPL531", "REG14TOPL531", "TWL531",
                                  "CLKFreq1L531", "BUCKEN2L531", "PERIODICALLYL531" })
            QVERIFY2(applet->parameterNames().contains(QLatin1String(name)), name);
        // Widths and fields as described, blanks and points of names kept.
        const QList<std::pair<const char *, int>> widths = { { "REG0AL531", 8 }, { "REG13L531", 6 },
                                                             { "REG13TOPL531", 6 }, { "REG14TOPL531", 8 },
                                                             { "REG15L531", 6 }, { "REG1DL531", 1 },
                                                             { "REG1FL531", 9 }, { "DATAL531", 16 } };
        for (const auto &[name, width] : widths)
            QCOMPARE(applet->register_(QLatin1String(name))->size(), width);
        QCOMPARE(applet->register_(QStringLiteral("REG06L531"))->fieldNames().last(),
                 QStringLiteral("VTEMP_OFF_COMP ODD PAR."));
        QVERIFY(applet->set(QStringLiteral("REG08L531[VTEMP_OFF_COMP]"), 5));
        QCOMPARE(reg(QStringLiteral("REG08L531")), 0x280u);
        QVERIFY(applet->set(QStringLiteral("IAVERAGE2L531"), -1000));
        QVERIFY(applet->set(QStringLiteral("LEDCTRL2L531"), 2));
        QVERIFY(!applet->set(QStringLiteral("LEDCTRL2L531"), 3));
        QVERIFY(!applet->set(QStringLiteral("DUTY1L531"), 101));

        QStringList expected;
        const auto hex = [](int a) { return QString::number(a, 16).rightJustified(2, u'0').toUpper(); };
        for (int a = 0; a < 0x20; ++a)
            expected << QStringLiteral("ReadREG%1L531").arg(hex(a));
        for (int a = 0; a < 0x0C; ++a)
            expected << QStringLiteral("WriteREG%1L531").arg(hex(a));
        expected << "ReadCRALL" << "ReadSRALL" << "ReadTCALL" << "ReadREGTOP" << "adcALL" << "WriteCRALL"
                 << "setCLKFreq1" << "setCLKFreq2" << "setDuty1" << "setDuty2" << "adcVBOOST" << "adcVLED1"
                 << "adcVLED2" << "adcJunction" << "Write2EEPROM" << "Read4EEPROM" << "EEPROMConfig"
                 << "EEPROMParam" << "OTPZap";
        QStringList commands = applet->functions();
        commands.sort();
        expected.sort();
        QCOMPARE(commands, expected);
        QCOMPARE(applet->repeatedCommands(), QStringList());
        for (const QString &command : std::as_const(commands))
            QCOMPARE(applet->functionHelpTexts().value(command), QString());
        QVERIFY(chip->words().isEmpty());
    }
    // Each command sends its request word: the address and data cut to
    // their fields (a write of 0x13 goes to 0x3).
    void requestWords_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QByteArray>("item");
        QTest::addColumn<uint>("value");
        QTest::addColumn<uint>("word");
        QTest::newRow("read 0x00") << QByteArray("ReadREG00L531") << QByteArray() << 0u << 0x0200u;
        QTest::newRow("read 0x03") << QByteArray("ReadREG03L531") << QByteArray() << 0u << 0x0E00u;
        QTest::newRow("read 0x1F") << QByteArray("ReadREG1FL531") << QByteArray() << 0u << 0x7C00u;
        QTest::newRow("write 0x003 to 0x4") << QByteArray("WriteREG04L531") << QByteArray("REG04L531[]") << 0x003u << 0xA403u;
        QTest::newRow("write 0x3FF to 0x0") << QByteArray("WriteREG00L531") << QByteArray("REG00L531[]") << 0x3FFu << 0x83FFu;
        QTest::newRow("write 0x015 to 0x9") << QByteArray("WriteREG09L531") << QByteArray("REG09L531[]") << 0x015u << 0xCC15u;
        QTest::newRow("write 1 to 0x13") << QByteArray() << QByteArray() << 1u << 0x9C01u;
    }
    void requestWords()
    {
        QFETCH(QByteArray, command);
        QFETCH(QByteArray, item);
        QFETCH(uint, value);
        QFETCH(uint, word);
        if (!item.isEmpty())
            setByPipe(item, value);
        if (command.isEmpty())
            QVERIFY(applet->spiWrite(0x13, value));
        else
            QVERIFY(runByPipe(command));
        QCOMPARE(chip->words(), QList<quint16>({ quint16(word) }));
        if (command.isEmpty())
            QCOMPARE(chip->registerValue(0x3), quint16(value));
    }

    // An edit stays in the model; the Write command sends the register as
    // one exchange on the chip's channel.
    void editThenWrite()
    {
        setByPipe("REG05L531[]", 677);
        QVERIFY(bench->link.lines().isEmpty());
        QVERIFY(runByPipe("WriteREG05L531"));
        const QList<QByteArray> lines = bench->link.lines();
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.at(0), QByteArray("set SPILEDCS4DATA=02aea5"));
        QVERIFY(lines.at(1).startsWith("get SPILEDCS4DATA"));
        QCOMPARE(chip->registerValue(5), quint16(677));
    }

    // A read reply spreads over the reply items and the register; a failed
    // read changes none of them and answers false.
    void readReply()
    {
        setByPipe("REG05L531[]", 677);
        chip->setReply(0x8C05);
        QVERIFY(runByPipe("ReadREG05L531"));
        const QList<std::pair<const char *, uint>> items = { { "REG05L531", 5 }, { "SPIERRL531", 1 },
                                                             { "BUCKOCL531", 0 }, { "LED2L531", 0 },
                                                             { "LED1L531", 0 },   { "TSDL531", 1 },
                                                             { "TWL531", 1 },     { "DATAL531", 5 } };
        for (const auto &[name, value] : items)
            QCOMPARE(reg(QLatin1String(name)), value);

        setByPipe("REG05L531[]", 677);
        chip->setReply(0x0000);
        chip->setRefusedFirstByte(Word16Applet::readRequest(0x05) >> 8);
        QCOMPARE(request(runLine("ReadREG05L531")), QByteArray("i0"));
        for (const auto &[name, value] : items)
            QCOMPARE(reg(QLatin1String(name)), QLatin1String(name) == QLatin1String("REG05L531") ? 677u : value);
        QCOMPARE(log->count(QStringLiteral("SpiL531:Spi register read error"), -1), 1);
    }

    // What a read stores of the reply's data, by address; the flag
    // registers fill their copies too.
    void readMasks_data()
    {
        QTest::addColumn<int>("address");
        QTest::addColumn<uint>("data");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<uint>("stored");
        QTest::newRow("0x1F keeps bits 7..0") << 0x1F << 0x1A5u << QStringList{ "REG1FL531" } << 165u;
        QTest::newRow("0x1E keeps bits 9..0") << 0x1E << 0x1A5u << QStringList{ "REG1EL531" } << 421u;
        QTest::newRow("0x0C, eight bits wide") << 0x0C << 0x1A5u << QStringList{ "REG0CL531" } << 165u;
        QTest::newRow("0x0A keeps bits 7..0") << 0x0A << 0x3A5u << QStringList{ "REG0AL531" } << 165u;
        QTest::newRow("0x13 and its copy") << 0x13 << 0x015u << QStringList{ "REG13L531", "REG13TOPL531" } << 21u;
        QTest::newRow("0x14 and its copy") << 0x14 << 0x2C3u << QStringList{ "REG14L531", "REG14TOPL531" } << 0xC3u;
    }
    void readMasks()
    {
        QFETCH(int, address);
        QFETCH(uint, data);
        QFETCH(QStringList, items);
        QFETCH(uint, stored);
        chip->setRegister(address, quint16(data));
        QVERIFY(runByPipe("Read" + items.first().toLatin1()));
        for (const QString &item : std::as_const(items))
            QCOMPARE(reg(item), stored);
    }

    // The groups run every member in order and answer true only when all
    // of them worked.
    void groups()
    {
        QVERIFY(runByPipe("ReadCRALL"));
        QCOMPARE(chip->words(), readRequests(0x00, 0x0A));

        chip->clearFrames();
        QVERIFY(runByPipe("WriteCRALL"));
        const QList<quint16> allWrites = { 0x8000, 0x8c00, 0x9400, 0x9800, 0xa400, 0xa800,
                                           0xb000, 0xbc00, 0xc400, 0xc800, 0xd000 };
        QCOMPARE(chip->words(), allWrites);

        // The third exchange refused: whether the chip took its word is not
        // known, so its register is read back, and the group goes on. Where
        // the chip holds another word, the write was not taken and the group
        // answers false; where it holds the word sent, the write did its
        // work.
        for (const bool held : { false, true }) {
            chip->setRegister(0x02, held ? 0 : 0x155);
            QVERIFY(applet->set(QStringLiteral("REG02L531[]"), 0u));
            chip->clearFrames();
            chip->setRefusedFirstByte(0x94);
            QCOMPARE(request(runLine("WriteCRALL")), QByteArray(held ? "i1" : "i0"));
            QList<quint16> rest = allWrites;
            rest[2] = Word16Applet::readRequest(0x02);
            QCOMPARE(chip->words(), rest);
            QCOMPARE(reg(QStringLiteral("REG02L531")), held ? 0u : 0x155u);
        }

        // A failed member fails ReadREGTOP too; the other one is stored, the
        // failed one's register and copy keep their values.
        chip->setRegister(0x14, 0x81);
        QVERIFY(runByPipe("ReadREG14L531"));
        chip->setRefusedFirstByte(Word16Applet::readRequest(0x14) >> 8);
        chip->setRegister(0x13, 0x2A);
        chip->setRegister(0x14, 0x3C);
        QCOMPARE(request(runLine("ReadREGTOP")), QByteArray("i0"));
        QCOMPARE(reg(QStringLiteral("REG13TOPL531")), 0x2Au);
        QCOMPARE(reg(QStringLiteral("REG14L531")), 0x81u);
        QCOMPARE(reg(QStringLiteral("REG14TOPL531")), 0x81u);
    }

    // The voltage ADC commands first make sure LED_SEL_DUR measures: a
    // read of 0x06, and a write only when it reads 0.
    void adcPreparation_data()
    {
        QTest::addColumn<uint>("setting");
        QTest::addColumn<int>("refusedFirstByte"); // -1: none
        QTest::addColumn<QList<quint16>>("words");
        QTest::addColumn<bool>("result");
        QTest::newRow("setting 0") << 0x000u << -1 << QList<quint16>{ 0x1a00, 0xb47f, 0x3e00 } << true;
        QTest::newRow("setting made") << 0x07Fu << -1 << QList<quint16>{ 0x1a00, 0x3e00 } << true;
        QTest::newRow("parity bit kept") << 0x200u << -1 << QList<quint16>{ 0x1a00, 0xb27f, 0x3e00 } << true;
        QTest::newRow("setting unread: no write") << 0x000u << 0x1a << QList<quint16>{} << false;
        QTest::newRow("reading refused") << 0x07Fu << 0x3e << QList<quint16>{ 0x1a00 } << false;
    }
    void adcPreparation()
    {
        QFETCH(uint, setting);
        QFETCH(int, refusedFirstByte);
        QFETCH(QList<quint16>, words);
        QFETCH(bool, result);
        chip->setRegister(0x06, quint16(setting));
        chip->setRegister(0x0F, 0xFF);
        chip->setRefusedFirstByte(refusedFirstByte);
        applet->ui->leVBOOSTL531->setText(QStringLiteral("-"));
        QCOMPARE(request(runLine("adcVBOOST")), QByteArray(result ? "i1" : "i0"));
        QCOMPARE(chip->words(), words);
        QCOMPARE(reg(QStringLiteral("REG0FL531")), result ? 255u : 0u);
        QCOMPARE(applet->ui->leVBOOSTL531->text(), result ? QStringLiteral("69.9") : QStringLiteral("-"));
        QCOMPARE(reg(QStringLiteral("REG06L531")), 0u); // the model's setting is not touched
    }

    // The conversions of the ADC commands, the VLED ranges from 0x09.
    void adcConversions_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<int>("address");
        QTest::addColumn<uint>("count");
        QTest::addColumn<uint>("ranges"); // register 0x09
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("shown");
        QTest::newRow("VLED1, range 1") << QByteArray("adcVLED1") << 0x0C << 255u << 0x100u << "leVLED1L531" << "50.0";
        QTest::newRow("VLED2, range 3") << QByteArray("adcVLED2") << 0x0D << 255u << 0x0C0u << "leVLED2L531" << "30.1";
        QTest::newRow("junction 80") << QByteArray("adcJunction") << 0x0E << 80u << 0u << "leJunctionL531" << "36.6";
        QTest::newRow("junction 51") << QByteArray("ReadREG0EL531") << 0x0E << 51u << 0u << "leJunctionL531" << "0.6";
        QTest::newRow("junction 0") << QByteArray("adcJunction") << 0x0E << 0u << 0u << "leJunctionL531" << "-62.7";
        QTest::newRow("VBOOST as a read") << QByteArray("ReadREG0FL531") << 0x0F << 100u << 0u << "leVBOOSTL531" << "27.4";
    }
    void adcConversions()
    {
        QFETCH(QByteArray, command);
        QFETCH(int, address);
        QFETCH(uint, count);
        QFETCH(uint, ranges);
        QFETCH(QString, display);
        QFETCH(QString, shown);
        chip->setRegister(0x06, 0x07F);
        chip->setRegister(0x09, quint16(ranges));
        chip->setRegister(address, quint16(count));
        QVERIFY(runByPipe(command));
        applet->ensureWindow();
        QCOMPARE(applet->findChild<QLineEdit *>(display)->text(), shown);
        QCOMPARE(applet->register_(QStringLiteral("REG%1L531").arg(address, 2, 16, QLatin1Char('0')).toUpper())->toUInt(true), count);
    }
    // Figures only from inputs the program has. At open the voltage and
    // junction fields show "-", and so do the frequencies, losses and totals
    // worked out from them; the plots are empty, while the peak currents
    // the chip's settings give stand. After "Read ADC All" each channel's
    // frequency agrees with its drawn wave and its losses and the totals
    // are worked out; readings with no working point (0 V, the LEDs not
    // below VBOOST) show none.
    void figuresFromMeasuredInputs_data()
    {
        QTest::addColumn<quint16>("vboost"); // ADC counts of 0.274 V
        QTest::addColumn<quint16>("vled");
        QTest::addColumn<bool>("shown");
        QTest::newRow("44.9 V and 12.1 V") << quint16(164) << quint16(44) << true;
        QTest::newRow("0 V") << quint16(0) << quint16(0) << false;
        QTest::newRow("LEDs at VBOOST") << quint16(50) << quint16(50) << false;
        QTest::newRow("LEDs above VBOOST") << quint16(40) << quint16(60) << false;
    }
    void figuresFromMeasuredInputs()
    {
        QFETCH(quint16, vboost);
        QFETCH(quint16, vled);
        QFETCH(bool, shown);
        applet->showWindow();
        Ui::SpiL531 &ui = *applet->ui;
        const QList<QLineEdit *> inputs { ui.leVBOOSTL531, ui.leVLED1L531, ui.leVLED2L531, ui.leJunctionL531 };
        const QList<QLineEdit *> figures { ui.leIFREQ1L531, ui.leConduction1, ui.leSwitching1, ui.leInductor1,
                                           ui.leMOSFET1, ui.leIFREQ2L531, ui.leConduction2, ui.leSwitching2,
                                           ui.leInductor2, ui.leMOSFET2, ui.leDevice, ui.leApplication,
                                           ui.leEfficiency };
        const QList<QCustomPlot *> plots { ui.plotCH1, ui.plotCH2 };
        const auto points = [&plots] {
            QList<int> counts;
            for (QCustomPlot *plot : plots)
                counts << plot->graph(0)->dataCount();
            return counts;
        };
        QCOMPARE(readoutTexts(inputs + figures), dashes(inputs.size() + figures.size()));
        QCOMPARE(points(), QList<int>({ 0, 0 }));
        for (QLineEdit *peak : { ui.leIPEAK1L531, ui.leIPEAK2L531 })
            QVERIFY(peak->text().toDouble() > 0);

        // Both channels switched on: a channel that is off shows no figures.
        for (QCheckBox *enable : { ui.cbBUCKEN1L531, ui.cbBUCKEN2L531 })
            enable->click();
        chip->setRegister(0x06, 0x07F);
        chip->setRegister(0x09, 0); // both LED voltages in range 0
        chip->setRegister(0x0F, vboost);
        chip->setRegister(0x0C, vled);
        chip->setRegister(0x0D, vled);
        chip->setRegister(0x0E, 81); // 37.9 degC
        ui.pbSpiL531_adcALL->click();
        QCOMPARE(readoutTexts(inputs), QStringList({ QString::number(vboost * 0.274, 'f', 1), QString::number(vled * 0.274, 'f', 1),
                                              QString::number(vled * 0.274, 'f', 1), QStringLiteral("37.9") }));
        if (!shown) {
            QCOMPARE(readoutTexts(figures), dashes(figures.size()));
            QCOMPARE(points(), QList<int>({ 0, 0 }));
            return;
        }
        for (int c = 0; c < 2; ++c) {
            const QCPGraph *wave = plots[c]->graph(0);
            QVERIFY(wave->dataCount() > 0);
            const double end = (wave->data()->constEnd() - 1)->key; // two periods
            QCOMPARE(figures[5 * c]->text(), QString::number(2000 / end, 'f', 1));
        }
        for (const QLineEdit *field : figures) {
            bool number = false;
            field->text().toDouble(&number);
            QVERIFY2(number, qPrintable(field->objectName() + QStringLiteral(": ") + field->text()));
        }
    }

    // Controls that show a written register follow it; the enable boxes
    // follow a read of 0x04 too, without writing an item or sending.
    void followUps()
    {
        // A read before the window was ever shown builds none: the applet
        // keeps what the form is to show and gives it to the form when it
        // is built.
        QVERIFY(!applet->windowBuilt());
        chip->setRegister(0x04, 0x002);
        chip->clearFrames();
        QVERIFY(runByPipe("ReadREG04L531"));
        QCOMPARE(chip->words(), QList<quint16>({ Word16Applet::readRequest(0x04) }));
        // The enables stand for their bits: they answer what was read.
        QCOMPARE(request("get\tSpiBuck531_0.BUCKEN1L531\n"), QByteArray("f1"));
        QVERIFY(!applet->windowBuilt());
        // The off-time register's write shows its codes. Like its Write,
        // each write of it sets each channel's peak from the channel's own
        // codes: 28.125 mA, the figure the model opened with.
        QCOMPARE(request("get\tSpiBuck531_0.IPEAK1L531\n"), QByteArray("f28.125"));
        setByPipe("REG03L531[]", 0x3E1);
        QVERIFY(runByPipe("WriteREG03L531"));
        QCOMPARE(request("get\tSpiBuck531_0.IPEAK1L531\n"), QByteArray("f28.125"));
        QCOMPARE(request("get\tSpiBuck531_0.IPEAK2L531\n"), QByteArray("f28.125"));

        applet->showWindow();
        QCOMPARE(applet->ui->leRIPPLE1->text(), QStringLiteral("31"));
        QCOMPARE(applet->ui->leRIPPLE2->text(), QStringLiteral("1"));
        QCOMPARE(applet->ui->hsRIPPLE1->value(), 31);
        QCOMPARE(applet->ui->hsRIPPLE2->value(), 1);
        QVERIFY(applet->ui->cbBUCKEN1L531->isChecked());
        QVERIFY(!applet->ui->cbBUCKEN2L531->isChecked());

        // Once built, the form follows at once.
        setByPipe("REG04L531[]", 0x001);
        QVERIFY(runByPipe("WriteREG04L531"));
        QVERIFY(!applet->ui->cbBUCKEN1L531->isChecked());
        QVERIFY(applet->ui->cbBUCKEN2L531->isChecked());
        QCOMPARE(request("get\tSpiBuck531_0.BUCKEN1L531\n"), QByteArray("f0"));
        QCOMPARE(request("get\tSpiBuck531_0.BUCKEN2L531\n"), QByteArray("f1"));
    }

    // Clock and duty: channel 1 on output 1, channel 2 on output 0 of the
    // position; without a channel nothing goes out and the answer is false.
    void clockAndDuty()
    {
        McuCommunicate &outputs = bench->link.chipLink->outputs();
        const auto linesOf = [this](const std::function<void()> &send) {
            bench->link.sim->clearReceived();
            send();
            return bench->link.lines();
        };
        QCOMPARE(request("set\tSpiBuck531_0.CLKFreq1L531\tf1500\nset\tSpiBuck531_0.DUTY2L531\ti0\n"),
                 QByteArray("ok\nok\n"));
        QList<QByteArray> sent = linesOf([this] { QVERIFY(runByPipe("setCLKFreq1")); });
        QCOMPARE(sent, linesOf([&] { outputs.setPwm(ChipChannel, 1, 0, 1500); }));
        sent = linesOf([this] { QVERIFY(runByPipe("setDuty2")); });
        QCOMPARE(sent, linesOf([&] { outputs.setPwm(ChipChannel, 0, 0, 0); }));
        QVERIFY(!sent.isEmpty());

        applet->setFieldText(QStringLiteral("leSPIChannel"), QStringLiteral("16"));
        bench->link.sim->clearReceived();
        QCOMPARE(request(runLine("setDuty1")), QByteArray("i0"));
        QCOMPARE(request(runLine("setCLKFreq2")), QByteArray("i0"));
        QVERIFY(bench->link.lines().isEmpty());
    }

    // A name that is no command answers false and says so where the action
    // started; an empty name answers false and says nothing.
    void unknownCommand()
    {
        QCOMPARE(request(runLine("readcrall")), QByteArray("i0"));
        QCOMPARE(log->count(QStringLiteral("SpiBuck531_0: Unknown command"), -1), 1);
        QVariant none = QString();
        QVERIFY(!applet->run(QString(), none).toBool());
        QCOMPARE(log->lines.size(), 1);

        QStringList boxes;
        const Ticker answer([&boxes] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                boxes << box->windowTitle() + QLatin1Char('/') + box->text();
                box->done(QMessageBox::Ok);
            }
        });
        {
            const Watchdog watchdog(20s, "the unknown-command box");
            const Applet::InteractiveScope click(applet, true);
            QVERIFY(!applet->run(QStringLiteral("Nothing"), none).toBool());
        }
        QCOMPARE(boxes, QStringList({ QStringLiteral("Command/Unknown command") }));
        QVERIFY(chip->words().isEmpty());
    }

    // "OTPZap" from the pipe, its own confirmation: the control registers,
    // the lock check and the zap, then three read-back passes; true only
    // when all of it worked and the images agree.
    void otpZap_data()
    {
        QTest::addColumn<int>("behaviour");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<int>("refusedWrite"); // address whose write is refused, -1: none
        QTest::addColumn<bool>("result");
        QTest::addColumn<bool>("zapSent");
        QTest::addColumn<QString>("message");
        using B = SimWordChip::OtpBehaviour;
        QTest::newRow("accepting chip") << int(B::Good) << false << -1 << true << true << QString();
        QTest::newRow("fail flag") << int(B::FailFlag) << false << -1 << false << true
                                   << "The OTP fail bit has been set!";
        QTest::newRow("weak cell") << int(B::WeakHighBias) << false << -1 << false << true
                                   << "OTP data do not match with OTP_BIAS_H data.\n"
                                      "OTP_BIAS_L data do not match with OTP_BIAS_H data.\n";
        QTest::newRow("locked") << int(B::Good) << true << -1 << false << false
                                << "The OTP Lock bit has been already zapped!";
        QTest::newRow("control register write fails") << int(B::Good) << false << 0x03 << false << false
                                                       << "The control registers could not be written; nothing was zapped.";
        QTest::newRow("refresh write fails") << int(B::Good) << false << 0x09 << false << false
                                             << "The OTP lock bit could not be read; nothing was zapped.";
    }
    void otpZap()
    {
        QFETCH(int, behaviour);
        QFETCH(bool, locked);
        QFETCH(int, refusedWrite);
        QFETCH(bool, result);
        QFETCH(bool, zapSent);
        QFETCH(QString, message);
        const Watchdog watchdog(30s, "an OTP zap");
        const QList<std::pair<QByteArray, uint>> model = { { "REG01L531[]", 0x2A5 }, { "REG02L531[]", 0x15A },
                                                           { "REG03L531[]", 0x3E1 }, { "REG04L531[]", 0x07B },
                                                           { "REG05L531[]", 0x300 }, { "REG09L531[]", 0x240 } };
        for (const auto &[item, value] : model)
            setByPipe(item, value);
        chip->setOtpBehaviour(SimWordChip::OtpBehaviour(behaviour));
        if (locked)
            chip->lockOtp();
        // The refresh of word 3 with the ADC ranges kept.
        const uint refreshWord3 = 0x240 | 0x0D;
        if (refusedWrite >= 0)
            chip->setRefusedFirstByte(
                Word16Applet::writeRequest(quint32(refusedWrite), refusedWrite == 0x09 ? refreshWord3 : 0x3E1) >> 8);
        clearTraffic();

        QCOMPARE(request(runLine("OTPZap")), QByteArray(result ? "i1" : "i0"));
        QCOMPARE(zapLines(), QStringList(QStringLiteral("%1 SpiBuck531_0: OTP zap, \"run OTPZap\" requested by "
                                                        "automation (taken as confirmed): %2")
                                             .arg(result ? "0" : "-1", result ? "programmed" : "failed")));
        const QList<quint16> words = chip->words();
        const auto isZap = [](quint16 word) { return (word & 0xF803) == (0x8000 | 0x09 << 11 | 2); };
        QCOMPARE(std::count_if(words.cbegin(), words.cend(), isZap), qsizetype(zapSent ? 1 : 0));
        // No zap code is left in the model for a later write.
        QVERIFY((reg(QStringLiteral("REG09L531")) & 3) != 2);
        if (message.isEmpty())
            QVERIFY(std::none_of(log->lines.cbegin(), log->lines.cend(), [](const auto &line) { return line.first < 0; }));
        else
            QCOMPARE(log->count(QStringLiteral("SpiBuck531_0: ") + message, -1), 1);
        if (!result || !zapSent)
            return;

        // The chip's traffic in order, and what it now holds.
        QList<quint16> expected;
        const QList<uint> controlValues = { 0, 0x2A5, 0x15A, 0x3E1, 0x07B, 0x300, 0, 0, 0, 0x240, 0 };
        for (int a = 0; a <= 0x0A; ++a)
            expected << Word16Applet::writeRequest(quint32(a), controlValues.at(a));
        expected << Word16Applet::writeRequest(9, refreshWord3) << Word16Applet::readRequest(0x1E)
                 << Word16Applet::writeRequest(9, 0x240 | 2) << Word16Applet::readRequest(0x14);
        for (const uint bias : { 0x00u, 0x10u, 0x20u }) {
            for (uint word = 0; word < 4; ++word)
                expected << Word16Applet::writeRequest(9, 0x240 | bias | word << 2 | 1) << Word16Applet::readRequest(0x1E);
        }
        QCOMPARE(words, expected);
        // Word 0 REG01, word 1 REG02, word 2 the off-times (channel 1 low),
        // word 3 EN1, EN2, FSO 6, both recoveries, overcurrent 3, lock.
        const quint64 image = 0x2A5 | quint64(0x15A) << 10 | quint64(31 | 1 << 5) << 20 | quint64(0x3FB) << 30;
        QCOMPARE(chip->otpImage(), image);
    }

    // Both roads to the OTP from the window ask first: the zap button and
    // the Write of the control register holding the zap code. Return takes
    // No, the default button, and Escape answers No too: nothing reaches the
    // chip, its OTP stays blank, and one log line says the user refused.
    void otpQuestionDefaultsToNo_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("request");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("start");
        struct Road
        {
            const char *button;
            const char *request;
            const char *start;
        };
        const Road roads[] = {
            { "pbSpiL531_OTPZap", "run OTPZap", "This starts an OTP zap" },
            { "pbSpiL531_WriteREG09L531", "run WriteREG09L531",
              "Writing REG09L531 with the OTP zap operation starts an OTP zap" },
        };
        const std::pair<Qt::Key, const char *> keys[] = { { Qt::Key_Return, "Return" }, { Qt::Key_Escape, "Escape" } };
        for (const Road &road : roads) {
            for (const auto &[key, name] : keys)
                QTest::addRow("%s, %s", road.request, name) << road.button << road.request << int(key) << road.start;
        }
    }
    void otpQuestionDefaultsToNo()
    {
        QFETCH(QString, button);
        QFETCH(QString, request);
        QFETCH(int, key);
        QFETCH(QString, start);
        const Watchdog watchdog(20s, "the OTP question");
        QVERIFY(applet->set(QStringLiteral("REG09L531[1:0]"), 2));
        clearTraffic();
        applet->ensureWindow();
        auto *control = applet->findChild<QPushButton *>(button);
        QVERIFY(control);

        const KeyAnswer answer { Qt::Key(key) };
        fromEventLoop([control] { control->click(); });
        QCOMPARE(answer.boxes.size(), 1);
        const KeyAnswer::Box &box = answer.boxes.first();
        QCOMPARE(box.title, QStringLiteral("OTP zapping"));
        // Both say first that the OTP memory is programmed for good, so that
        // Yes answers that and not the checks only.
        QCOMPARE(box.text, start
                               + QStringLiteral(": the OTP memory is programmed for good.\n"
                                                "Is the VBOOST voltage between 15 V and 20 V with current capability "
                                                "at least 50 mA?\nHave you checked the control register values?"));
        QCOMPARE(box.defaultButton, QMessageBox::No);
        QCOMPARE(box.escapeButton, QMessageBox::No);
        QVERIFY(chip->words().isEmpty());
        QCOMPARE(chip->zaps(), 0);
        QCOMPARE(chip->otpImage(), quint64(0));
        QCOMPARE(zapLines(),
                 QStringList(QStringLiteral("0 SpiBuck531_0: OTP zap, \"%1\" from a control: refused by the user")
                                 .arg(request)));
        QCOMPARE(log->lines.size(), 1);
    }

    // A zap from the window that the user confirmed leaves one line too,
    // with its outcome: programmed, or failed when the chip sets its fail
    // flag.
    void otpZapFromTheWindowIsLogged_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("request");
        QTest::addColumn<int>("behaviour");
        QTest::addColumn<QString>("outcome");
        using B = SimWordChip::OtpBehaviour;
        QTest::newRow("zap command") << "pbSpiL531_OTPZap" << "run OTPZap" << int(B::Good) << "0 programmed";
        QTest::newRow("zap command, fail flag")
            << "pbSpiL531_OTPZap" << "run OTPZap" << int(B::FailFlag) << "-1 failed";
        QTest::newRow("control register write")
            << "pbSpiL531_WriteREG09L531" << "run WriteREG09L531" << int(B::Good) << "0 programmed";
    }
    void otpZapFromTheWindowIsLogged()
    {
        QFETCH(QString, button);
        QFETCH(QString, request);
        QFETCH(int, behaviour);
        QFETCH(QString, outcome);
        const Watchdog watchdog(30s, "a zap from the window");
        chip->setOtpBehaviour(SimWordChip::OtpBehaviour(behaviour));
        QVERIFY(applet->set(QStringLiteral("REG09L531[1:0]"), 2));
        clearTraffic();
        applet->ensureWindow();
        auto *control = applet->findChild<QPushButton *>(button);
        QVERIFY(control);

        QStringList boxes;
        const Ticker answer([&boxes] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            boxes << box->text();
            box->button(box->button(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok)->click();
        });
        fromEventLoop([control] { control->click(); });
        QVERIFY(!boxes.isEmpty());
        QVERIFY2(boxes.first().contains(QLatin1String("Is the VBOOST voltage")), qPrintable(boxes.first()));
        QCOMPARE(chip->zaps(), 1);
        const qsizetype blank = outcome.indexOf(u' ');
        QCOMPARE(zapLines(), QStringList(QStringLiteral("%1 SpiBuck531_0: OTP zap, \"%2\" from a control: %3")
                                             .arg(outcome.left(blank), request, outcome.mid(blank + 1))));
        // What the procedure put in the model, and the idling of the code
        // it sent, are the program's own, not a value the user gave: the
        // next resume names none of it as waiting for a Write.
        QSignalSpy rows(applet, &Applet::signal_log);
        applet->suspend();
        applet->resume();
        for (const QList<QVariant> &row : std::as_const(rows))
            QVERIFY2(!row.at(1).toString().contains(QLatin1String("REG09L531")), qPrintable(row.at(1).toString()));
    }

    // A write of the control register holding the zap code is a zap: from
    // the pipe it is its own confirmation, and the model is idle after it.
    void zapByRegisterWrite()
    {
        setByPipe("REG09L531[1:0]", 2);
        QVERIFY(chip->words().isEmpty());
        QVERIFY(runByPipe("WriteREG09L531"));
        QCOMPARE(chip->zaps(), 1);
        QCOMPARE(reg(QStringLiteral("REG09L531")) & 3, 0u);
        QCOMPARE(zapLines(), QStringList(QStringLiteral("0 SpiBuck531_0: OTP zap, \"run WriteREG09L531\" requested by "
                                                        "automation (taken as confirmed): programmed")));
    }

    // No copy of the registers carries the OTP zap code: a board EEPROM
    // copy, a restored state and a register file that hold it in REG09 give
    // the model no operation (the fields beside it as stored), and writing
    // all control registers afterwards sends no zap word: the chip's OTP
    // stays blank.
    // An Import of a register file saved at threshold code 100 in range 0,
    // over a chip set to range 3 and threshold 200: the model takes the
    // file, but only what this family's sync of its items sends goes to
    // the chip, the enable bits of register 4, and the board outputs of its
    // set-up. The log says which registers went, as the chip took them
    // (also a word it held already), and that the file's others wait for
    // a Write. A file of another chip
    // gives this applet nothing, and nothing goes out.
    void importTellsWhatWentToTheChip_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QStringList>("written");
        QTest::addColumn<QStringList>("told");
        const QString head = QStringLiteral("Import of saved.101.SpiBuck531_0: ");
        QTest::newRow("its own file") << "own" << QStringList{"REG04L531"}
                                      << QStringList{head + "REG01L531 waits for a Write",
                                                     "REG04L531 written to the chip, which held it already",
                                                     "board outputs DIO13, DIO26 set"};
        // Status, flag and reply registers (REG14L531, TWL531, DATAL531,
        // ...) are the chip's: passed over, all 29 told in one row. A
        // register the file gives the word the model held changes nothing
        // and waits for nothing: only REG01L531 does.
        QTest::newRow("every register")
            << "every" << QStringList{"REG04L531"}
            << QStringList{head + "REG01L531 waits for a Write",
                           "REG04L531 written to the chip, which held it already", "board outputs DIO13, DIO26 set",
                           "29 registers passed over: the chip's own reports"};
        QTest::newRow("another chip's file")
            << "other" << QStringList() << QStringList{head + "no register of this chip in it; nothing sent"};
    }
    void importTellsWhatWentToTheChip()
    {
        QFETCH(QString, content);
        QFETCH(QStringList, written);
        QFETCH(QStringList, told);
        ChipApplets::setKey(applet, QStringLiteral("KXL40531"), 0);
        const uint chipWord = (3u << 8) | 200;
        setByPipe("REG01L531[]", chipWord);
        QVERIFY(runByPipe("WriteREG01L531"));
        Register saved(*applet->register_(QStringLiteral("REG01L531")));
        saved.setUInt(100, true);
        Register enables(*applet->register_(QStringLiteral("REG04L531")));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("saved.101.SpiBuck531_0"));
        QSaveFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (content == QLatin1String("own")) {
            file.write("REG01L531::" + saved.toBinary(true) + "\nREG04L531::" + enables.toBinary(true) + '\n');
        } else if (content == QLatin1String("other")) {
            file.write("REG01L552::" + saved.toBinary(true) + "\nREG02L552::" + enables.toBinary(true) + '\n');
        } else {
            for (const QString &name : applet->parameterNames()) {
                const Register *held = applet->register_(name);
                if (held && applet->parameter(name)->kind == ParameterEntry::RegisterItem)
                    file.write(name.toLatin1() + "::" + (held == applet->register_(QStringLiteral("REG01L531")) ? saved : *held).toBinary(true) + '\n');
            }
        }
        QVERIFY(file.commit());

        clearTraffic();
        AppletHelper panel(applet, QStringLiteral("HELP"));
        QVERIFY(panel.importFile(path));
        const bool own = content != QLatin1String("other");
        QCOMPARE(reg(QStringLiteral("REG01L531")), own ? 100u : chipWord);
        QCOMPARE(chip->registerValue(1), quint16(chipWord));
        QStringList went;
        for (const quint16 word : chip->words()) {
            const QString name = applet->registerName((word >> 11) & 0xF);
            if ((word & 0x8000) && !went.contains(name))
                went.append(name);
        }
        QCOMPARE(went, written);
        if (!own)
            QCOMPARE(bench->link.sim->receivedLines(), QList<QByteArray>());
        QStringList rows;
        for (const auto &[level, text] : std::as_const(log->lines)) {
            if (text.startsWith(QLatin1String("Import of ")) || !rows.isEmpty())
                rows.append(text);
        }
        QCOMPARE(rows, told);
    }

    void copyGivesBackNoZapCode_data()
    {
        QTest::addColumn<QString>("copy");
        QTest::newRow("board EEPROM") << QStringLiteral("eeprom");
        QTest::newRow("state") << QStringLiteral("state");
        QTest::newRow("register file") << QStringLiteral("file");
    }
    void copyGivesBackNoZapCode()
    {
        QFETCH(QString, copy);
        // The zap code, OTP word 1 and both VLED ranges.
        const uint stored = 0x002 | 0x004 | 0x340;
        Register image(*applet->register_(QStringLiteral("REG09L531")));
        image.setUInt(stored, true);
        QTemporaryDir dir;
        if (copy == QLatin1String("eeprom")) {
            QByteArray data(20, '\0');
            data[18] = char(stored & 0xFF);
            data[19] = char(stored >> 8);
            bench->eeprom->loadBlock(CopyAddress, data);
            QVERIFY(runByPipe("Read4EEPROM"));
        } else if (copy == QLatin1String("state")) {
            QVERIFY(applet->restoreState("REG09L531:0b" + image.toBinary(true) + '\n'));
            // The line is taken with the operation idle, and that is told.
            QCOMPARE(log->count(QStringLiteral("Error LOAD: workspace line REG09L531: OTP_OPERATION 2 would start an "
                                               "operation of the chip, which a stored line never does; taken with it "
                                               "idle"),
                                -1),
                     1);
        } else {
            const QString path = dir.filePath(QStringLiteral("zap.101.SpiBuck531_0"));
            QSaveFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("REG09L531::" + image.toBinary(true) + '\n');
            QVERIFY(file.commit());
            AppletHelper panel(applet, QStringLiteral("HELP"));
            QVERIFY(panel.importFile(path));
        }
        QCOMPARE(reg(QStringLiteral("REG09L531")), stored & ~3u);

        clearTraffic();
        QVERIFY(runByPipe("WriteCRALL"));
        const QList<quint16> words = chip->words();
        QVERIFY(words.contains(Word16Applet::writeRequest(0x09, stored & ~3u)));
        QVERIFY(!words.contains(Word16Applet::writeRequest(0x09, stored)));
        QCOMPARE(chip->zaps(), 0);
        QCOMPARE(chip->otpImage(), quint64(0));
        QVERIFY(std::none_of(log->lines.cbegin(), log->lines.cend(),
                             [](const auto &line) { return line.second.contains(QStringLiteral("confirmed")); }));
    }

    // The copy save replaces what the board EEPROM holds: from its button it
    // asks once (No the default, Escape No) and only Yes writes; through the
    // pipe no box opens, the copy is written and the log says the request
    // was taken as confirmed.
    void copySaveAsksFromItsButton_data()
    {
        addConfirmationRoadRows("pipe");
    }
    void copySaveAsksFromItsButton()
    {
        QFETCH(QString, road);
        QFETCH(bool, written);
        const Watchdog watchdog(20s, "the board EEPROM copy question");
        setByPipe("REG01L531[]", 0x2A5);
        applet->ensureWindow();
        const QByteArray before = bench->eeprom->memory(0, SimEeprom25xx::Size);
        log->lines.clear();
        const QString what = QStringLiteral("Write the register copy to the board EEPROM on channel %1")
                                 .arg(applet->ui->leEEPROMChannel->text());

        // The log window, fed as the program feeds it; its dock owns it.
        auto *logWindow = new Logs;
        const std::unique_ptr<QWidget> dock(logWindow->container());
        connect(applet, &Applet::signal_log, logWindow, &Logs::slot_addText);
        QList<KeyAnswer::Box> boxes;
        if (road == QLatin1String("pipe")) {
            const WindowRecorder windows;
            QVERIFY(runByPipe("Write2EEPROM"));
            QVERIFY(windows.shown.isEmpty());
        } else if (road == QLatin1String("Yes")) {
            const ButtonAnswer answer(QMessageBox::Yes);
            fromEventLoop([this] { applet->ui->pbSpiL531_Write2EEPROM->click(); });
            boxes = answer.boxes;
        } else {
            const KeyAnswer answer(road == QLatin1String("Return") ? Qt::Key_Return : Qt::Key_Escape);
            fromEventLoop([this] { applet->ui->pbSpiL531_Write2EEPROM->click(); });
            boxes = answer.boxes;
        }
        if (road != QLatin1String("pipe")) {
            QCOMPARE(boxes.size(), 1);
            QCOMPARE(boxes.first().text, what + QLatin1Char('?'));
            QCOMPARE(boxes.first().defaultButton, QMessageBox::No);
            QCOMPARE(boxes.first().escapeButton, QMessageBox::No);
        }
        const QByteArray after = bench->eeprom->memory(0, SimEeprom25xx::Size);
        QCOMPARE(after != before, written);
        if (written)
            QCOMPARE(after.mid(CopyAddress + 1 + 2, 2), QByteArray::fromHex("a502"));
        const QString confirmed = QStringLiteral("SpiBuck531_0: %1: requested by automation, taken as confirmed").arg(what);
        QCOMPARE(log->count(confirmed, 0), road == QLatin1String("pipe") ? 1 : 0);
        // A request carried out is an ordinary line: no error prefix, not in
        // the error colour.
        if (road == QLatin1String("pipe")) {
            QStringList rows;
            for (int row = 0; row < logWindow->list()->count(); ++row)
                rows.append(logWindow->list()->itemText(row));
            QVERIFY2(rows.contains(QStringLiteral("<font color=\"black\"> %1</font>").arg(confirmed)),
                     qPrintable(rows.join(QLatin1Char('\n'))));
        }
        QCOMPARE(log->count(QStringLiteral("SpiBuck531_0: %1: not done, answered No").arg(what), 0), written ? 0 : 1);
    }

    // What a copy stores in place of an OTP operation: no operation, the
    // other fields of the control register as they are.
    void copyStoresNoZapCode()
    {
        setByPipe("REG09L531[]", 0x346);
        QVERIFY(runByPipe("Write2EEPROM"));
        QCOMPARE(bench->eeprom->memory(CopyAddress + 1 + 2 * 9, 2), QByteArray::fromHex("4403"));
        QVERIFY(applet->saveState().contains("\nREG09L531:0b0010001011\n"));
        // The model keeps what the user chose.
        QCOMPARE(reg(QStringLiteral("REG09L531")), 0x346u);
        QVERIFY(chip->words().isEmpty());
    }

    // The descriptor belongs to the board it was read from. After the user
    // moved the EEPROM channel to another board, the copy goes nowhere (the
    // reason is given) until that board's descriptor is read; then it goes
    // where that descriptor puts it.
    void copyFollowsTheEepromChannel()
    {
        auto other = std::make_shared<SimEeprom25xx>();
        BoardImage::Descriptor descriptor = l531Descriptor();
        descriptor.copyAddress = 96;
        BoardImage::place(*other, descriptor, l531Params());
        SimSpiDevice::attach(*bench->link.sim, 7, other);
        const QByteArray before = other->memory(0, 1024);
        const QByteArray own = bench->eeprom->memory(0, 1024);
        setByPipe("REG01L531[]", 0x2A5);

        applet->ui->leEEPROMChannel->setText(QStringLiteral("7"));
        QVERIFY(!applet->deviceConfig().valid);
        QVERIFY(!runByPipe("Write2EEPROM"));
        QVERIFY(!runByPipe("Read4EEPROM"));
        QCOMPARE(other->memory(0, 1024), before);
        QCOMPARE(bench->eeprom->memory(0, 1024), own);
        QCOMPARE(log->count(QStringLiteral("SpiBuck531_0: The EEPROM channel changed after the board descriptor was "
                                           "read: nothing is copied until the descriptor of the board on channel 7 "
                                           "is read."),
                            -1),
                 2);
        QCOMPARE(reg(QStringLiteral("REG01L531")), 0x2A5u);

        QVERIFY(runByPipe("EEPROMConfig"));
        QVERIFY(runByPipe("Write2EEPROM"));
        QCOMPARE(other->memory(96, 5), QByteArray::fromHex("140000a502"));
        QCOMPARE(other->memory(0, 96), before.left(96));
        QCOMPARE(bench->eeprom->memory(0, 1024), own);
    }
};

QTEST_MAIN(TstSpiL531)
#include "tst_spil531.moc"
