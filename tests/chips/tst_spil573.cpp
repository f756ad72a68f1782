// The KXL40573 applet end to end: pipe request lines through the real board
// link to a simulated board with a KXL40573 (the plain frame chip) on SPI
// channel 4 and the board's 25xx EEPROM on channel 5, holding the family's
// board image.
#include "chips/l573/L573Tables.h"
#include "chips/l573/SpiL573.h"
#include "controls/AccessibleToggle.h"
#include "controls/CheckBox.h"
#include "controls/ComboBox.h"
#include "controls/LineEdit.h"
#include "controls/PushButton.h"
#include "model/Register.h"
#include "model/Variable.h"
#include "tests/chips/AppletPipeTarget.h"
#include "tests/chips/ChipBench.h"
#include "tests/support/BoxDriving.h"
#include "tests/support/SimBoardFamilies.h"
#include "tests/support/FormCheck.h"
#include "tests/support/SimFrameChip.h"
#include "ui_SpiL573.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCheckBox>
#include <QComboBox>
#include <QDial>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointF>
#include <QSlider>
#include <QTabWidget>
#include <QLoggingCategory>
#include <QTest>

#include <qcustomplot.h>

#include <memory>

namespace {

constexpr int ChipChannel = 4;
constexpr int EepromChannel = 5;
constexpr int CopyAddress = 64;
constexpr int ComplementOffset = 480;

const SimBoardFamily &boardRow()
{
    return *SimBoardFamilies::find(QStringLiteral("KXL40573"));
}

} // namespace

class TestSpiL573 : public QObject
{
    Q_OBJECT

    using Bench = ChipBench<SpiL573, SimFrameChip>;
    std::unique_ptr<Bench> bench;
    std::unique_ptr<AppletPipe> server;
    std::unique_ptr<AppletLogRecorder> log;
    SpiL573 *applet = nullptr;
    std::shared_ptr<SimFrameChip> chip;

    // One request line over the program's pipe, from a socket client.
    QByteArray pipe(const QByteArray &request) { return server->request(request + '\n'); }
    QByteArray run(const QByteArray &command) { return pipe("run\tSpiBuck573_0." + command); }
    uint value(const QString &item) const { return applet->get(item).toUInt(); }
    double number(const QString &name) const { return applet->variable(name)->value(); }

    // The frames that went out, as the 8 hex digits of each request line.
    QStringList sentFrames() const
    {
        const QByteArray prefix = "set SPILEDCS" + QByteArray::number(ChipChannel) + "DATA=04";
        QStringList frames;
        for (const QByteArray &line : bench->link.sim->receivedLines()) {
            if (line.startsWith(prefix))
                frames << QString::fromLatin1(line.mid(prefix.size())).toLower();
        }
        return frames;
    }
    // Every other line the board got.
    QList<QByteArray> otherLines() const
    {
        QList<QByteArray> lines;
        for (const QByteArray &line : bench->link.sim->receivedLines()) {
            if (!line.startsWith("set SPILEDCS") && !line.startsWith("get SPILEDCS"))
                lines << line;
        }
        return lines;
    }
    void clearSent()
    {
        bench->link.sim->clearReceived();
        chip->clearRequests();
    }
    // The board image with the copy's count and byte size (and place) set.
    void placeDescriptor(int count, int bytes, int address = CopyAddress)
    {
        BoardImage::Descriptor descriptor = boardRow().descriptor;
        descriptor.count = count;
        descriptor.bytes = bytes;
        descriptor.copyAddress = address;
        BoardImage::place(*bench->eeprom, descriptor, boardRow().params);
        QCOMPARE(run("EEPROMConfig"), QByteArray("i1"));
    }
    // A write frame of the value to the address without its CRC nibble, and
    // the frames that went out the same way.
    static QString frameOf(quint32 address, quint32 value)
    {
        const quint32 request = (1u << 31) | (address << 25) | (value << 4);
        return QString::number(request >> 4, 16).rightJustified(7, u'0');
    }
    QStringList payloads() const
    {
        QStringList frames = sentFrames();
        for (QString &frame : frames)
            frame.truncate(7);
        return frames;
    }
    QList<uint> controlModel() const
    {
        QList<uint> values;
        for (const quint32 address : L573Tables::controlAddresses())
            values << applet->chipRegister(address)->toUInt(true);
        return values;
    }
    // The user's click on a button of the form.
    void press(const QString &name)
    {
        auto *button = applet->findChild<QAbstractButton *>(name);
        QVERIFY2(button, qPrintable(name));
        button->click();
    }
    // Every register and variable of the model with its value.
    QStringList modelValues() const
    {
        QStringList values;
        for (const QString &name : applet->parameterNames()) {
            const QString item = applet->register_(name) ? name + QStringLiteral("[]") : name;
            values << item + u'=' + applet->get(item).toString();
        }
        return values;
    }
    // The binding of each field control under the page (buttons run
    // commands), sorted; a field shown twice is there twice.
    QStringList fieldBindings(QWidget *page) const
    {
        QStringList bindings;
        for (CustomControls::UniversalControl *control : applet->customControls()) {
            auto *widget = dynamic_cast<QWidget *>(control);
            if (widget && page->isAncestorOf(widget) && !qobject_cast<CustomControls::PushButton *>(widget))
                bindings << control->bindingName(BoundControl::FullText);
        }
        bindings.sort();
        return bindings;
    }

    // A field's text in the window.
    QString shownText(const QString &name) const { return applet->findChild<QLineEdit *>(name)->text(); }
    QString shownText(const char *name) const { return shownText(QLatin1String(name)); }
    // The user types channel 1's input and LED voltages, 24 V and 12 V, each
    // taken with Return.
    void typeChannel1Voltages()
    {
        for (const auto &[field, typed] : { std::pair { "leVIN1L573", "24" }, { "leVLED1L573", "12" } }) {
            auto *edit = applet->findChild<QLineEdit *>(QLatin1String(field));
            edit->setFocus();
            edit->selectAll();
            QTest::keyClicks(edit, QLatin1String(typed));
            QTest::keyClick(edit, Qt::Key_Return);
        }
    }
    // Every channel switched on, as a script switches them: a channel
    // switched off shows no running figure.
    void switchChannelsOn()
    {
        for (const QByteArray n : { "1", "2", "3" })
            QCOMPARE(pipe("set\tSpiBuck573_0.BUCKEN" + n + "L573\ti1"), QByteArray("ok\n"));
    }
    // The points channel n's plot draws, (time, current).
    QList<QPointF> wave(int n) const
    {
        QList<QPointF> points;
        const QCPGraph *graph = applet->findChild<QCustomPlot *>(QStringLiteral("plotCH%1").arg(n))->graph(0);
        for (auto it = graph->data()->constBegin(); it != graph->data()->constEnd(); ++it)
            points << QPointF(it->key, it->value);
        return points;
    }
    // A real variable as the pipe answers it ("f125.5").
    double variableOverPipe(const char *name)
    {
        const QByteArray answer = pipe("get\tSpiBuck573_0." + QByteArray(name));
        return answer.mid(1).toDouble();
    }

private slots:
    void initTestCase()
    {
        SpiBench::quietLogs();
        QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.*.debug=false\nlumatrix.*.warning=false"));
    }

    void init()
    {
        bench = std::make_unique<Bench>(Bench::Options{ ChipChannel, EepromChannel, true });
        boardRow().fill(*bench->eeprom);
        QVERIFY(bench->start(QStringLiteral("SpiBuck573_0")));
        applet = bench->applet;
        chip = bench->chip;
        server = std::make_unique<AppletPipe>(QStringLiteral("LumatrixL573Test"));
        QVERIFY(server->start());
        log = std::make_unique<AppletLogRecorder>(applet);
        clearSent();
    }

    void cleanup()
    {
        log.reset();
        server.reset();
        bench.reset();
        chip.reset();
        applet = nullptr;
    }

    // --- the model ----------------------------------------------------------

    // Every instance builds the 79 registers (chip and TOP copies 21 bits)
    // and 32 variables of its own; the fields of channel 2 and 3 sit where
    // channel 1's do, under their own names.
    void modelOfItsOwn_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<uint>("whole");
        QTest::newRow("current range") << "REG02L573[BUCK1_ISENS_THR]" << 0x1C0000u;
        QTest::newRow("ripple code, channel 2") << "REG06L573[BUCK2_IRIP_MAN]" << 0x03FE00u;
        QTest::newRow("VLED range, channel 3") << "REG0BL573[ADC_VLED3_RNG_SEL]" << 0x001800u;
        QTest::newRow("TOFF, channel 3") << "REG0BL573[BUCK3_TOFF]" << 0x00007Fu;
        QTest::newRow("enable 3") << "REG01L573[BUCK3_EN]" << 0x4u;
        QTest::newRow("LED on-voltage") << "REG22L573[VLED1ON]" << 0x03FE00u;
        QTest::newRow("LED status, channel 2") << "REG26L573[BUCK2_LEDVAL]" << 0x008000u;
        QTest::newRow("open LED, channel 3") << "REG2DL573[BUCK3_OPENLED]" << 0x002000u;
        QTest::newRow("input voltage, channel 3") << "REG2EL573[VIN3]" << 0x0001FFu;
        QTest::newRow("on-time, channel 3") << "REG2FL573[BUCK3_TON_DUR]" << 0x0FFC00u;
        QTest::newRow("junction") << "REG3AL573[VTEMP]" << 0x0001FFu;
        QTest::newRow("revision") << "REG3FL573[REVID]" << 0x001FFFu;
        QTest::newRow("TOP copy") << "REG21TOPL573[BUCK1_STATUS]" << 0x000200u;
        QTest::newRow("reserved") << "REG30L573[RESERVED]" << 0x1FFFFFu;
        QTest::newRow("reply data") << "DATAL573[DATAL573]" << 0x1FFFFFu;
    }
    void modelOfItsOwn()
    {
        QFETCH(QString, field);
        QFETCH(uint, whole);
        QVERIFY(applet->set(field, 0xFFFFFFFFu));
        const QString name = field.section(u'[', 0, 0);
        QCOMPARE(applet->register_(name)->toUInt(true), whole);

        const SpiL573 other;
        QCOMPARE(other.register_(name)->toUInt(true), 0u);
        int chipRegisters = 0;
        const ChipTable table = L573Tables::chipTable();
        for (const ChipTable::Entry &entry : table.registers) {
            if (entry.name.startsWith(QLatin1String("REG"))) {
                QCOMPARE(other.register_(entry.name)->size(), 21);
                ++chipRegisters;
            }
        }
        QCOMPARE(chipRegisters, 64 + 7);
        QCOMPARE(table.registers.size(), 79);
        QCOMPARE(table.variables.size(), 32);
        QCOMPARE(other.register_(QStringLiteral("SPIERRL573"))->size(), 1);
    }

    // The 69 commands with their own help texts; registers without a
    // command have none.
    void commandsAndTheirHelp_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("help");
        QTest::newRow("control read") << "ReadREG0AL573" << "Read REG0A";
        QTest::newRow("status read") << "ReadREG3AL573" << "Read REG3A";
        QTest::newRow("trimming read") << "ReadREG2FL573" << "Read REG2F";
        QTest::newRow("write") << "WriteREG1FL573" << "Write REG1F";
        QTest::newRow("read group") << "ReadTCALL" << "Read all trimming registers";
        QTest::newRow("write group") << "WriteCRALL" << "Write all control registers";
        QTest::newRow("TOP group") << "ReadREGTOP" << "Read all application registers";
        QTest::newRow("clock") << "setCLKFreq2" << "Set clock frequency for channel 2";
        QTest::newRow("duty") << "setDuty3" << "Set clock duty for channel 3";
        QTest::newRow("LED voltage") << "adcVLED2" << "Read ADC VLED OFF for channel 2";
        QTest::newRow("junction") << "adcJunction" << "Read Junction temperature";
        QTest::newRow("all ADCs") << "adcAll" << "Read all ADCs";
        QTest::newRow("copy") << "Read4EEPROM" << "Read data from EEPROM";
        QTest::newRow("descriptor") << "EEPROMConfig" << "";
        QTest::newRow("parameters") << "EEPROMParam" << "";
    }
    void commandsAndTheirHelp()
    {
        QFETCH(QString, command);
        QFETCH(QString, help);
        QCOMPARE(applet->functions().size(), 69);
        QVERIFY(applet->repeatedCommands().isEmpty());
        QVERIFY(applet->functionHelpTexts().contains(command));
        QCOMPARE(applet->functionHelpTexts().value(command), help);
        for (const char *none : { "ReadREG30L573", "ReadREG04L573", "WriteREG20L573", "readREG00L573", "ReadConfig" })
            QVERIFY2(!applet->functionHelpTexts().contains(QLatin1String(none)), none);
    }

    // --- frames ---------------------------------------------------------------

    // A read sends its frame and stores the reply's data into the register
    // and its TOP copy, the six flags (reply bit 28 is none of them) and
    // CRCERR 0. SPIERR is only stored; a reply whose CRC does not match, or
    // no reply, fails the read and leaves register, copy, flags and data as
    // they were.
    void readStoresItsReply_data()
    {
        QTest::addColumn<quint32>("flags");
        QTest::addColumn<bool>("corrupt");
        QTest::addColumn<bool>("boardError");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<uint>("stored");
        QTest::addColumn<QList<uint>>("flagValues"); // SPIERR HWR THERM BCK1 BCK2 BCK3 CRCERR
        QTest::addColumn<QString>("logged");
        const QList<uint> before = { 0, 1, 0, 0, 1, 0, 0 };
        QTest::newRow("good reply") << 0x00u << false << false << QByteArray("i1") << 0x1234u
                                    << QList<uint>{ 0, 0, 0, 0, 0, 0, 0 } << "";
        QTest::newRow("SPIERR") << 0x40u << false << false << QByteArray("i1") << 0x1234u
                                << QList<uint>{ 1, 0, 0, 0, 0, 0, 0 } << "";
        QTest::newRow("every other flag") << 0x3Fu << false << false << QByteArray("i1") << 0x1234u
                                          << QList<uint>{ 0, 1, 1, 1, 1, 1, 0 } << "";
        QTest::newRow("reply CRC off") << 0x00u << true << false << QByteArray("i0") << 0x777u
                                       << QList<uint>{ 0, 1, 0, 0, 1, 0, 1 } << "SpiL573:Spi crc read error";
        QTest::newRow("board error") << 0x00u << false << true << QByteArray("i0") << 0x777u << before
                                     << "SpiL573:Spi register read error";
    }
    void readStoresItsReply()
    {
        QFETCH(quint32, flags);
        QFETCH(bool, corrupt);
        QFETCH(bool, boardError);
        QFETCH(QByteArray, answer);
        QFETCH(uint, stored);
        QFETCH(QList<uint>, flagValues);
        QFETCH(QString, logged);
        const QStringList flagNames = L573Tables::flagRegisters() << L573Tables::crcRegister();
        QVERIFY(applet->set(QStringLiteral("HWRL573[]"), 1u));
        QVERIFY(applet->set(QStringLiteral("BCK2ERRL573[]"), 1u));
        QVERIFY(applet->set(QStringLiteral("REG21L573[]"), 0x777u));
        QVERIFY(applet->set(QStringLiteral("REG21TOPL573[]"), 0x777u));
        QVERIFY(applet->set(QStringLiteral("DATAL573[]"), 0x777u));
        chip->setReg(0x21, 0x1234);
        chip->setReplyFlags(flags);
        chip->setCorruptEcrc(corrupt);
        if (boardError)
            bench->link.sim->queueFault(SimulatedBoard::Fault::Err);

        QCOMPARE(run("ReadREG21L573"), answer);
        QCOMPARE(bench->link.sim->receivedLines().value(0), QByteArray("set SPILEDCS4DATA=0442000001"));
        QCOMPARE(pipe("get\tSpiBuck573_0.REG21L573[]"), "i" + QByteArray::number(stored));
        QCOMPARE(value(QStringLiteral("REG21TOPL573[]")), stored);
        QCOMPARE(value(QStringLiteral("DATAL573[]")), stored);
        if (stored == 0x1234u)
            QCOMPARE(value(QStringLiteral("REG21TOPL573[BUCK1_STATUS]")), 1u);
        for (int k = 0; k < flagNames.size(); ++k)
            QCOMPARE(value(flagNames.at(k) + QStringLiteral("[]")), flagValues.at(k));
        if (!logged.isEmpty())
            QCOMPARE(log->count(logged, -1), 1);
        QCOMPARE(log->lines.size(), logged.isEmpty() ? 0 : 1);
    }

    // A set of a register field sends nothing; the write sends what the model
    // holds and stores the reply's data and CRCERR 0, never the flags. A
    // write whose reply CRC is off answers false and sets CRCERR alone.
    void writeSendsTheModel()
    {
        QVERIFY(applet->set(QStringLiteral("HWRL573[]"), 1u));
        QVERIFY(applet->set(QStringLiteral("SPIERRL573[]"), 1u));
        QCOMPARE(pipe("set\tSpiBuck573_0.REG02L573[BUCK1_IAVG]\ti300"), QByteArray("ok\n"));
        QVERIFY(bench->link.sim->receivedLines().isEmpty());

        QCOMPARE(run("WriteREG02L573"), QByteArray("i1"));
        QCOMPARE(sentFrames(), QStringList({ QStringLiteral("840012c9") }));
        QCOMPARE(chip->reg(2), 300u);
        QCOMPARE(value(QStringLiteral("DATAL573[]")), 300u);
        QCOMPARE(value(QStringLiteral("CRCERRL573[]")), 0u);
        QCOMPARE(value(QStringLiteral("HWRL573[]")), 1u);
        QCOMPARE(value(QStringLiteral("SPIERRL573[]")), 1u);

        chip->setCorruptEcrc(true);
        QVERIFY(applet->set(QStringLiteral("REG02L573[]"), 7u));
        QCOMPARE(run("WriteREG02L573"), QByteArray("i0"));
        QCOMPARE(value(QStringLiteral("CRCERRL573[]")), 1u);
        QCOMPARE(value(QStringLiteral("DATAL573[]")), 300u);
        QCOMPARE(value(QStringLiteral("HWRL573[]")), 1u);
        QCOMPARE(log->count(QStringLiteral("SpiL573:Spi crc write error"), -1), 1);
    }

    // Each group runs its members by name, in its own order, and answers
    // true only when every member worked.
    void groupsSendTheirMembersFrames_data()
    {
        QTest::addColumn<QByteArray>("group");
        QTest::addColumn<QStringList>("frames");
        QTest::newRow("control reads")
            << QByteArray("ReadCRALL")
            << QStringList{ "00000007", "02000000", "04000009", "0600000e", "0c000006", "0e000001",
                            "14000004", "16000003", "3600000a", "3800000c", "3a00000b", "3e000005" };
        QTest::newRow("control writes, zero model")
            << QByteArray("WriteCRALL")
            << QStringList{ "80000005", "82000002", "8400000b", "8600000c", "8c000004", "8e000003",
                            "94000006", "96000001", "b6000008", "b800000e", "ba000009", "be000007" };
    }
    void groupsSendTheirMembersFrames()
    {
        QFETCH(QByteArray, group);
        QFETCH(QStringList, frames);
        QCOMPARE(run(group), QByteArray("i1"));
        QCOMPARE(sentFrames(), frames);
    }

    void groupsReadInTheirOrder_data()
    {
        QTest::addColumn<QByteArray>("group");
        QTest::addColumn<QString>("reads");
        QTest::newRow("status") << QByteArray("ReadSRALL")
                                << "R 32, R 33, R 34, R 35, R 36, R 38, R 39, R 40, R 41, R 43, R 44, R 45, R 46, R 57, R 58";
        QTest::newRow("trimming, 0x2F before 0x2A") << QByteArray("ReadTCALL") << "R 37, R 47, R 42, R 59, R 61, R 62, R 63";
        QTest::newRow("TOP registers") << QByteArray("ReadREGTOP") << "R 32, R 33, R 35, R 38, R 40, R 43, R 45";
        QTest::newRow("ADCs") << QByteArray("adcAll") << "R 36, R 41, R 46, R 34, R 3, R 39, R 7, R 44, R 11, R 58";
    }
    void groupsReadInTheirOrder()
    {
        QFETCH(QByteArray, group);
        QFETCH(QString, reads);
        QCOMPARE(run(group), QByteArray("i1"));
        QCOMPARE(chip->requestsText(), reads);
    }

    // One member that gets no answer fails the group, which still runs every
    // member; that member's register keeps its value.
    void aSilentMemberFailsTheGroup()
    {
        for (const quint32 address : L573Tables::controlAddresses()) {
            chip->setReg(int(address), 0x100 + address);
            applet->chipRegister(address)->setUInt(0x55);
        }
        bench->link.sim->queueFault(SimulatedBoard::Fault::Silent);
        QCOMPARE(run("ReadCRALL"), QByteArray("i0"));
        QCOMPARE(sentFrames().size(), 12);
        QCOMPARE(applet->chipRegister(0x00)->toUInt(true), 0x55u);
        QCOMPARE(applet->chipRegister(0x01)->toUInt(true), 0x101u);
        QCOMPARE(applet->chipRegister(0x1F)->toUInt(true), 0x11Fu);
        QCOMPARE(log->count(QStringLiteral("SpiL573:Spi register read error"), -1), 1);
    }

    // --- ADC ------------------------------------------------------------------

    // Each reading stores the register and its value in volts (or shows the
    // junction temperature); VLED takes its range from the channel's
    // setting register, read after the ADC register.
    void adcReadings_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<quint32>("address");
        QTest::addColumn<quint32>("chipValue");
        QTest::addColumn<quint32>("range"); // ADC_VLEDn_RNG_SEL in the chip
        QTest::addColumn<QString>("reads");
        QTest::addColumn<QString>("item");
        QTest::addColumn<uint>("stored");
        QTest::addColumn<QString>("result"); // variable, or "" for the junction edit
        QTest::addColumn<double>("expected");
        const quint32 vled300 = (1u << 20) | (300u << 9) | 17u;
        QTest::newRow("VIN1, code 100") << QByteArray("adcVIN1") << 0x24u << ((1u << 15) | 100u) << 0u << "R 36"
                                        << "REG24L573" << 100u << "VIN1L573" << 13.7;
        QTest::newRow("VIN3, code 511") << QByteArray("adcVIN3") << 0x2Eu << 511u << 0u << "R 46" << "REG2EL573" << 511u
                                        << "VIN3L573" << 70.007;
        const QList<double> volts = { 41.1, 29.355, 23.484, 17.613 };
        for (quint32 range = 0; range < 4; ++range)
            QTest::addRow("VLED1, range %u", range) << QByteArray("adcVLED1") << 0x22u << vled300 << range << "R 34, R 3"
                                                    << "REG22L573" << uint(vled300) << "VLED1L573" << volts.at(int(range));
        QTest::newRow("VLED2, range 1") << QByteArray("adcVLED2") << 0x27u << vled300 << 1u << "R 39, R 7" << "REG27L573"
                                        << uint(vled300) << "VLED2L573" << 29.355;
        QTest::newRow("junction, VTEMP 246") << QByteArray("adcJunction") << 0x3Au << ((3u << 9) | 246u) << 0u << "R 58"
                                             << "REG3AL573" << ((3u << 9) | 246u) << "" << 46.3;
    }
    void adcReadings()
    {
        QFETCH(QByteArray, command);
        QFETCH(quint32, address);
        QFETCH(quint32, chipValue);
        QFETCH(quint32, range);
        QFETCH(QString, reads);
        QFETCH(QString, item);
        QFETCH(uint, stored);
        QFETCH(QString, result);
        QFETCH(double, expected);
        chip->setReg(int(address), chipValue);
        const int setting = command == "adcVLED2" ? 0x07 : 0x03;
        chip->setReg(setting, range << 11);
        QCOMPARE(run(command), QByteArray("i1"));
        QCOMPARE(chip->requestsText(), reads);
        QCOMPARE(applet->register_(item)->toUInt(true), stored);
        if (result.isEmpty())
            QCOMPARE(applet->fieldText(QStringLiteral("leJunctionL573")), QString::number(expected, 'f', 1));
        else
            QVERIFY2(qAbs(number(result) - expected) < 1e-9, qPrintable(QString::number(number(result), 'g', 12)));
    }

    // A reading whose read fails answers false and leaves register, value
    // and display as they were; a VLED reading needs both its reads.
    void aFailedReadingStoresNothing_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<int>("failingRead"); // 0 the first, 1 the second
        QTest::newRow("VIN") << QByteArray("adcVIN2") << 0;
        QTest::newRow("VLED, ADC register") << QByteArray("adcVLED1") << 0;
        QTest::newRow("VLED, range register") << QByteArray("adcVLED1") << 1;
        QTest::newRow("junction") << QByteArray("adcJunction") << 0;
    }
    void aFailedReadingStoresNothing()
    {
        QFETCH(QByteArray, command);
        QFETCH(int, failingRead);
        for (const quint32 address : { 0x22u, 0x29u, 0x3Au })
            chip->setReg(int(address), 300);
        // Each frame is two board lines; the failing one is refused.
        for (int line = 0; line < 2 * failingRead; ++line)
            bench->link.sim->queueFault(SimulatedBoard::Fault::Late, 1);
        bench->link.sim->queueFault(SimulatedBoard::Fault::Err);
        const QString junctionBefore = applet->fieldText(QStringLiteral("leJunctionL573"));
        QCOMPARE(run(command), QByteArray("i0"));
        QCOMPARE(sentFrames().size(), failingRead + 1);
        QCOMPARE(number(QStringLiteral("VIN2L573")), 24.0);
        QCOMPARE(number(QStringLiteral("VLED1L573")), 12.0);
        QCOMPARE(applet->fieldText(QStringLiteral("leJunctionL573")), junctionBefore);
        if (failingRead == 0) {
            for (const char *name : { "REG22L573", "REG29L573", "REG3AL573" })
                QCOMPARE(applet->register_(QLatin1String(name))->toUInt(true), 0u);
        }
    }

    // --- board outputs ----------------------------------------------------------

    // The clock and duty of channel n go to board output 3 - n as one line,
    // and the answer is the board's; a value out of the variable's range is
    // refused.
    void clockAndDutyOfAChannel_data()
    {
        QTest::addColumn<QByteArray>("setting");
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("clock 1") << QByteArray("CLKFreq1L573\ti2000") << QByteArray("setCLKFreq1")
                                 << QByteArray("set PWM2FREQ=2000");
        QTest::newRow("duty 3, a whole real") << QByteArray("DUTY3L573\tf49") << QByteArray("setDuty3")
                                               << QByteArray("set PWM0DUTY=49");
        QTest::newRow("duty 2") << QByteArray("DUTY2L573\ti100") << QByteArray("setDuty2")
                                << QByteArray("set PWM1DUTY=100");
    }
    void clockAndDutyOfAChannel()
    {
        QFETCH(QByteArray, setting);
        QFETCH(QByteArray, command);
        QFETCH(QByteArray, line);
        QCOMPARE(pipe("set\tSpiBuck573_0." + setting), QByteArray("ok\n"));
        QVERIFY(bench->link.sim->receivedLines().isEmpty());
        QCOMPARE(run(command), QByteArray("i1"));
        QCOMPARE(otherLines(), QList<QByteArray>({ line }));
        QVERIFY(sentFrames().isEmpty());

        bench->link.sim->clearReceived();
        bench->link.sim->queueFault(SimulatedBoard::Fault::Err);
        QCOMPARE(run(command), QByteArray("i0"));
    }

    void clockOutOfRangeIsRefused()
    {
        QCOMPARE(pipe("set\tSpiBuck573_0.CLKFreq1L573\ti70000").left(3), QByteArray("err"));
        QCOMPARE(number(QStringLiteral("CLKFreq1L573")), 1000.0);
        QCOMPARE(run("setCLKFreq1"), QByteArray("i1"));
        QCOMPARE(otherLines(), QList<QByteArray>({ "set PWM2FREQ=1000" }));
    }

    // --- board-EEPROM copy ----------------------------------------------------------

    // The twelve control registers, four bytes each at 64, with their
    // complements 480 further on; loaded back into the model without a
    // chip frame. The internal-EEPROM command (EEPROM_CTRL) is no part of
    // the copy: stored and given back as 0.
    void copyRoundTrip()
    {
        placeDescriptor(12, 4);
        QVERIFY(applet->set(QStringLiteral("REG02L573[]"), 0x1F3u));
        QVERIFY(applet->set(QStringLiteral("REG1FL573[]"), 0x3FFu));
        QCOMPARE(run("Write2EEPROM"), QByteArray("i1"));
        QCOMPARE(bench->eeprom->memory(CopyAddress, 1), QByteArray::fromHex("30"));
        QCOMPARE(bench->eeprom->memory(CopyAddress + 9, 4), QByteArray::fromHex("f3010000"));
        QCOMPARE(bench->eeprom->memory(CopyAddress + ComplementOffset, 1), QByteArray::fromHex("cf"));
        QCOMPARE(bench->eeprom->memory(CopyAddress + ComplementOffset + 9, 4), QByteArray::fromHex("0cfeffff"));
        QCOMPARE(bench->eeprom->memory(CopyAddress + 1 + 4 * 11, 4), QByteArray::fromHex("f0030000"));

        QVERIFY(applet->set(QStringLiteral("REG02L573[]"), 0u));
        QVERIFY(applet->set(QStringLiteral("REG1FL573[]"), 0u));
        clearSent();
        QCOMPARE(run("Read4EEPROM"), QByteArray("i1"));
        QCOMPARE(value(QStringLiteral("REG02L573[]")), 0x1F3u);
        QCOMPARE(value(QStringLiteral("REG1FL573[]")), 0x3F0u);
        QVERIFY(sentFrames().isEmpty());
    }

    // Three bytes hold a whole register; a copy of ten registers loads them
    // and leaves the last two of the list at 0.
    void copyOfOtherSizes_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("bytes");
        QTest::newRow("three bytes") << 12 << 3;
        QTest::newRow("ten registers") << 10 << 4;
    }
    void copyOfOtherSizes()
    {
        QFETCH(int, count);
        QFETCH(int, bytes);
        placeDescriptor(count, bytes);
        for (const quint32 address : L573Tables::controlAddresses())
            applet->chipRegister(address)->setUInt(0x1FFFFF - address);
        const QList<uint> saved = controlModel();
        QCOMPARE(run("Write2EEPROM"), QByteArray("i1"));
        for (const quint32 address : L573Tables::controlAddresses())
            applet->chipRegister(address)->setUInt(0x42);
        QCOMPARE(run("Read4EEPROM"), QByteArray("i1"));
        const QList<uint> loaded = controlModel();
        for (int k = 0; k < 12; ++k)
            QCOMPARE(loaded.at(k), k < count ? saved.at(k) : 0u);
    }

    // A copy the descriptor gives no room, a block that does not check and a
    // value too wide for the copy's bytes are refused: the model and the
    // EEPROM stay as they were.
    void copyRefused_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("bytes");
        QTest::addColumn<int>("address");
        QTest::addColumn<QString>("damage");
        QTest::newRow("no registers") << 0 << 4 << CopyAddress << "";
        QTest::newRow("thirteen registers") << 13 << 4 << CopyAddress << "";
        QTest::newRow("no bytes") << 12 << 0 << CopyAddress << "";
        QTest::newRow("five bytes") << 12 << 5 << CopyAddress << "";
        QTest::newRow("over the descriptor") << 12 << 4 << 4 << "";
        QTest::newRow("into the parameter block") << 12 << 4 << 160 << "";
        QTest::newRow("into the complements") << 12 << 4 << 470 << "";
        QTest::newRow("bad complement of register 5") << 12 << 4 << CopyAddress << "complement";
        QTest::newRow("erased block") << 12 << 4 << CopyAddress << "erased";
        QTest::newRow("value wider than two bytes") << 12 << 2 << CopyAddress << "wide";
    }
    void copyRefused()
    {
        QFETCH(int, count);
        QFETCH(int, bytes);
        QFETCH(int, address);
        QFETCH(QString, damage);
        BoardImage::Descriptor descriptor = boardRow().descriptor;
        descriptor.count = count;
        descriptor.bytes = bytes;
        descriptor.copyAddress = address;
        BoardImage::place(*bench->eeprom, descriptor, boardRow().params);
        QCOMPARE(run("EEPROMConfig"), QByteArray("i1"));

        // A good copy of 12 x 4 bytes at 64 to load from, unless damaged.
        QByteArray data;
        for (int k = 0; k < 12 * 4; ++k)
            data.append(char(k % 4 == 0 ? k : 0));
        QByteArray complements;
        for (const char byte : data)
            complements.append(char(~byte));
        if (damage == QLatin1String("complement"))
            complements[5 * 4] = char(complements.at(5 * 4) ^ 1);
        if (damage == QLatin1String("erased")) {
            data.fill(char(0xFF));
            complements.fill(char(0xFF));
        }
        bench->eeprom->load(CopyAddress + 1, data);
        bench->eeprom->load(CopyAddress + 1 + ComplementOffset, complements);
        for (const quint32 a : L573Tables::controlAddresses())
            applet->chipRegister(a)->setUInt(damage == QLatin1String("wide") ? 0x10000 + a : a + 1);
        const QList<uint> model = controlModel();
        const QByteArray image = bench->eeprom->memory(0, 1024);

        // A block that does not check refuses the load; a copy without
        // room, or a value too wide for it, refuses both ways.
        if (damage != QLatin1String("wide"))
            QCOMPARE(run("Read4EEPROM"), QByteArray("i0"));
        if (damage != QLatin1String("complement") && damage != QLatin1String("erased"))
            QCOMPARE(run("Write2EEPROM"), QByteArray("i0"));
        QCOMPARE(controlModel(), model);
        QCOMPARE(bench->eeprom->memory(0, 1024), image);
    }

    // Without a valid descriptor nothing is copied either way.
    void copyWithoutDescriptor()
    {
        bench->eeprom->loadBlock(0, QByteArray(32, char(0xFF)));
        QCOMPARE(run("EEPROMConfig"), QByteArray("i0"));
        const QByteArray image = bench->eeprom->memory(0, 1024);
        QCOMPARE(run("Write2EEPROM"), QByteArray("i0"));
        QCOMPARE(run("Read4EEPROM"), QByteArray("i0"));
        QCOMPARE(bench->eeprom->memory(0, 1024), image);
    }

    // --- synchronisation ----------------------------------------------------------

    // The board's lines in order: a chip frame as "F <hex>", a read of the
    // board EEPROM as "E <address>", every other line as it is.
    QStringList trace() const
    {
        QStringList lines;
        for (const QByteArray &line : bench->link.sim->receivedLines()) {
            const QString text = QString::fromLatin1(line);
            if (line.startsWith("get SPILEDCS"))
                continue;
            if (line.startsWith("set SPILEDCS" + QByteArray::number(ChipChannel) + "DATA=04"))
                lines << QStringLiteral("F ") + text.mid(text.indexOf(u'=') + 3).toLower();
            else if (line.startsWith("set SPILEDCS" + QByteArray::number(EepromChannel) + "DATA="))
                lines << QStringLiteral("E ") + text.mid(text.indexOf(u'=') + 5, 4);
            else
                lines << text;
        }
        return lines;
    }
    QWidget *widget(const char *name) const { return applet->findChild<QWidget *>(QLatin1String(name)); }
    QString text(const char *name) const { return applet->fieldText(QLatin1String(name)); }

    // A resume: descriptor, pins, enable bits, the three outputs set up and
    // off, descriptor again and the coils of the parameter block. Nothing is
    // measured yet: the channels show no frequency, and their currents keep
    // their start values.
    void resumeSendsItsBoardSteps()
    {
        applet->refresh();
        const QStringList descriptor = { "E 0000", "E 0001", "E 01e1" };
        QStringList expected = descriptor;
        expected << "set DIO13CONF=00" << "set DIO13DIR=0" << "set DIO13=0" << "set DIO26CONF=00" << "set DIO26DIR=0"
                 << "set DIO26=0" << "set DIO13=1" << "set DIO26=1";
        expected << "F 82000002" << "F 82000002" << "F 82000002";
        for (const char *output : { "PWM2", "PWM0", "PWM1" }) {
            for (const char *tail : { "CONF", "FREQ=8000", "DUTY=0", "START", "DUTY=0" })
                expected << QStringLiteral("set %1%2").arg(QLatin1String(output), QLatin1String(tail));
        }
        expected << descriptor << "E 00c8" << "E 00c9" << "E 02a9";
        QCOMPARE(trace(), expected);

        QVERIFY(!applet->windowBuilt());
        QCOMPARE(text("leL1"), QStringLiteral("68"));
        QCOMPARE(text("leFREQ1L573"), QStringLiteral("-"));
        QCOMPARE(number(QStringLiteral("IRIPPLE1L573")), 29.0);
        QCOMPARE(number(QStringLiteral("IPEAK1L573")), 29.0);
        QCOMPARE(text("lbRelease"), QStringLiteral("Release: v1.1"));
        QCOMPARE(text("lbBoard"), QStringLiteral("Board: buck"));
        QCOMPARE(text("lbPhase"), QStringLiteral("Phase: three"));
        QCOMPARE(text("lbDevice"), QStringLiteral("Device: undefined"));
        QCOMPARE(text("lbManufactured"), QStringLiteral("Manufactured date: 26/8/24"));

        // The window shows what the resume left.
        applet->showWindow();
        QCOMPARE(text("leL2"), QStringLiteral("100"));
        QCOMPARE(text("leL3"), QStringLiteral("47"));
        QCOMPARE(text("leFREQ1L573"), QStringLiteral("-"));
        QCOMPARE(text("lbRelease"), QStringLiteral("Release: v1.1"));
    }

    // Without a valid block the coils are 47 uH and "EEPROMParam" answers
    // false; with one, true.
    void deviceParameters()
    {
        QCOMPARE(run("EEPROMParam"), QByteArray("i0"));
        QCOMPARE(text("leL1"), QStringLiteral("47"));
        QCOMPARE(run("EEPROMConfig"), QByteArray("i1"));
        QCOMPARE(run("EEPROMParam"), QByteArray("i1"));
        QCOMPARE(text("leL1"), QStringLiteral("68"));
        bench->eeprom->loadBlock(200 + 480, QByteArray(19, char(0)));
        QCOMPARE(run("EEPROMParam"), QByteArray("i0"));
        QCOMPARE(text("leL3"), QStringLiteral("47"));
        QCOMPARE(log->count(QStringLiteral("SpiBuck573_0: BUCK 573: EEPROM is not connected or data are not valid!"), -1), 1);
    }

    // An enable bit goes out as one write of REG01 and ticks its box.
    void enableWritesRegisterOne()
    {
        QCOMPARE(pipe("set\tSpiBuck573_0.BUCKEN2L573\ti1"), QByteArray("ok\n"));
        QCOMPARE(trace(), QStringList { "F 82000024" });
        applet->showWindow();
        QVERIFY(applet->findChild<QCheckBox *>(QStringLiteral("cbBUCKEN2L573"))->isChecked());
    }

    // The enables stand for their bits in REG01: a Read that finds channel 1
    // on in the chip, a set of the bit through the pipe, a restored state
    // whose lines disagree (the register's line holds, in either order),
    // all leave BUCKEN1 answering the bit, the box showing it, and send
    // nothing; a resume afterwards writes the bit as the model holds it,
    // once per enable step, never the variable's older value.
    void enablesAnswerTheirBits()
    {
        chip->setReg(0x01, 0x1);
        QCOMPARE(run("ReadREG01L573"), QByteArray("i1"));
        QCOMPARE(pipe("get\tSpiBuck573_0.BUCKEN1L573"), QByteArray("f1"));
        QCOMPARE(pipe("get\tSpiBuck573_0.REG01L573[BUCK1_EN]"), QByteArray("i1"));
        clearSent();
        QCOMPARE(pipe("set\tSpiBuck573_0.REG01L573[BUCK1_EN]\ti0"), QByteArray("ok\n"));
        QCOMPARE(pipe("get\tSpiBuck573_0.BUCKEN1L573"), QByteArray("f0"));
        QCOMPARE(pipe("set\tSpiBuck573_0.REG01L573[BUCK1_EN]\ti1"), QByteArray("ok\n"));
        QVERIFY(sentFrames().isEmpty());
        applet->showWindow();
        QVERIFY(applet->findChild<QCheckBox *>(QStringLiteral("cbBUCKEN1L573"))->isChecked());
        // A later refresh of the controls (a set of an input) keeps it.
        QCOMPARE(pipe("set\tSpiBuck573_0.VIN1L573\tf24"), QByteArray("ok\n"));
        QVERIFY(applet->findChild<QCheckBox *>(QStringLiteral("cbBUCKEN1L573"))->isChecked());

        // An older state: the variable says off, the register on.
        for (const bool registerFirst : { false, true }) {
            const QByteArray variableLine = "BUCKEN1L573:0.000000\n";
            const QByteArray registerLine = "REG01L573:0x1\n";
            QVERIFY(applet->restoreState(registerFirst ? registerLine + variableLine : variableLine + registerLine));
            QCOMPARE(value(QStringLiteral("REG01L573[BUCK1_EN]")), 1u);
            QCOMPARE(number(QStringLiteral("BUCKEN1L573")), 1.0);
            QVERIFY(applet->findChild<QCheckBox *>(QStringLiteral("cbBUCKEN1L573"))->isChecked());
        }
        // The variable's line alone sets the bit.
        QVERIFY(applet->restoreState("BUCKEN1L573:0.000000\n"));
        QCOMPARE(value(QStringLiteral("REG01L573[BUCK1_EN]")), 0u);
        QVERIFY(!applet->findChild<QCheckBox *>(QStringLiteral("cbBUCKEN1L573"))->isChecked());
        QCOMPARE(shownText("leFREQ1L573"), QStringLiteral("-"));
        QVERIFY(sentFrames().isEmpty());

        // A reconnection's resume sends the bit the model holds.
        QCOMPARE(pipe("set\tSpiBuck573_0.REG01L573[BUCK1_EN]\ti1"), QByteArray("ok\n"));
        clearSent();
        applet->refresh();
        const QString on = frameOf(0x01, 0x1);
        QCOMPARE(payloads(), (QStringList { on, on, on }));
        QCOMPARE(chip->reg(0x01), 0x1u);
        QCOMPARE(number(QStringLiteral("BUCKEN1L573")), 1.0);
    }

    // LEDCTRLn and PWMn of a channel: turning one on unticks only the
    // other's box; PWM on sends the duty line alone. Before and after the
    // window is built alike.
    void channelSwitches_data()
    {
        QTest::addColumn<bool>("windowFirst");
        QTest::newRow("no window") << false;
        QTest::newRow("window") << true;
    }
    void channelSwitches()
    {
        QFETCH(bool, windowFirst);
        if (windowFirst)
            applet->showWindow();
        QCOMPARE(pipe("set\tSpiBuck573_0.PWM1L573\ti0"), QByteArray("ok\n"));
        clearSent();
        QCOMPARE(pipe("set\tSpiBuck573_0.LEDCTRL1L573\ti1"), QByteArray("ok\n"));
        QCOMPARE(trace(), QStringList { "set PWM2DUTY=100" });
        applet->showWindow();
        QVERIFY(widget("lblCLK1")->styleSheet().contains(QLatin1String("img_signal_high")));
        QVERIFY(!widget("leCLKFreq1L573")->isEnabled());
        QVERIFY(!widget("pbSpiL573_setDuty1")->isEnabled());

        clearSent();
        QCOMPARE(pipe("set\tSpiBuck573_0.PWM1L573\ti1"), QByteArray("ok\n"));
        QCOMPARE(trace(), QStringList { "set PWM2DUTY=50" });
        QVERIFY(widget("lblCLK1")->styleSheet().contains(QLatin1String("img_signal_pwm")));
        QVERIFY(widget("leCLKFreq1L573")->isEnabled());
        QVERIFY(widget("pbSpiL573_setDuty1")->isEnabled());
        // Only the box went: the level variable keeps its value.
        QCOMPARE(number(QStringLiteral("LEDCTRL1L573")), 1.0);
    }

    // A PWM turned on before the window exists leaves its controls enabled
    // once the window is built.
    void pwmControlsFollowAnEarlierSwitch()
    {
        QCOMPARE(pipe("set\tSpiBuck573_0.PWM1L573\ti1"), QByteArray("ok\n"));
        applet->showWindow();
        QVERIFY(widget("leCLKFreq1L573")->isEnabled());
        QVERIFY(widget("pbSpiL573_setDuty1")->isEnabled());
        QVERIFY(!widget("leDUTY2L573")->isEnabled());
    }

    // --- the channels of the Application page ---------------------------------

    // Turning the dial or moving the slider sends nothing; letting go sends
    // one write of the channel's register, a range pick one write.
    void panelWritesOnRelease()
    {
        applet->showWindow();
        auto *dial = applet->findChild<QDial *>(QStringLiteral("dialPeak1"));
        auto *slider = applet->findChild<QSlider *>(QStringLiteral("hsRIPPLE1"));
        auto *range = applet->findChild<QComboBox *>(QStringLiteral("cmRange1"));
        dial->setValue(300);
        slider->setValue(20);
        QCOMPARE(trace(), QStringList());
        QCOMPARE(text("leTHR1"), QStringLiteral("300"));
        QCOMPARE(number(QStringLiteral("IAVERAGE1L573")), 125.0);
        QCOMPARE(text("leRIPPLE1"), QStringLiteral("20"));
        QCOMPARE(text("leRIPPLE1Curr"), QStringLiteral("7.4"));
        emit dial->sliderReleased();
        QCOMPARE(payloads(), QStringList { frameOf(0x02, 300) });
        clearSent();
        range->setCurrentIndex(1);
        QCOMPARE(payloads(), QStringList { frameOf(0x02, (1u << 18) | 300) });
        QCOMPARE(number(QStringLiteral("IAVERAGE1L573")), 250.0);
        QCOMPARE(text("leRANGE1"), QStringLiteral("1"));
        clearSent();
        emit slider->sliderReleased();
        QCOMPARE(payloads(), QStringList { frameOf(0x03, 20) });
    }

    // The ripple code field: 0 to 127 is written (the slider stops at 65);
    // other text is refused and sends nothing.
    void rippleCodeField_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("frames");
        QTest::addColumn<QString>("curr");
        QTest::addColumn<QString>("shown");
        QTest::newRow("70") << "70" << QStringList { "86000461" } << "51.9" << "65";
        QTest::newRow("12") << "12" << QStringList { QString() } << "5.2" << "12";
        QTest::newRow("200") << "200" << QStringList() << "3.1" << "200";
        QTest::newRow("x") << "x" << QStringList() << "3.1" << "x";
    }
    void rippleCodeField()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, frames);
        QFETCH(QString, curr);
        QFETCH(QString, shown);
        applet->showWindow();
        auto *edit = applet->findChild<QLineEdit *>(QStringLiteral("leRIPPLE1"));
        edit->setText(typed);
        emit edit->editingFinished();
        QStringList expected;
        for (const QString &frame : frames)
            expected << (frame.isEmpty() ? frameOf(0x03, typed.toUInt()) : frame.left(7));
        QCOMPARE(payloads(), expected);
        if (typed == QLatin1String("70"))
            QCOMPARE(sentFrames(), frames);
        QCOMPARE(text("leRIPPLE1Curr"), curr);
        QCOMPARE(text("leRIPPLE1"), shown);
        QCOMPARE(applet->findChild<QSlider *>(QStringLiteral("hsRIPPLE1"))->value(), frames.isEmpty() ? 0 : qMin(65, typed.toInt()));
    }

    // A read of the current register sends its read alone and shows the
    // fields read; a range field of 5 to 7 has no range: the range box
    // shows its code, as the Range field does, in an entry of its own that
    // goes once a range is read again, and nothing is written. A write
    // sends one frame.
    void currentRegisterRead_data()
    {
        QTest::addColumn<uint>("range");
        QTest::addColumn<int>("comboIndex");
        QTest::addColumn<QString>("boxText");
        QTest::addColumn<double>("average");
        QTest::newRow("range 1") << 1u << 1 << "1. 31 - 250 mA" << 250.0;
        // -1: no range sets no current, the average shows "-".
        QTest::newRow("range 6") << 6u << 5 << "6. no range" << -1.0;
        QTest::newRow("range 7") << 7u << 5 << "7. no range" << -1.0;
    }
    void currentRegisterRead()
    {
        QFETCH(uint, range);
        QFETCH(int, comboIndex);
        QFETCH(QString, boxText);
        QFETCH(double, average);
        applet->showWindow();
        clearSent();
        chip->setReg(0x02, (range << 18) | 300);
        QCOMPARE(run("ReadREG02L573"), QByteArray("i1"));
        QCOMPARE(chip->requestsText(), QStringLiteral("R 2"));
        QCOMPARE(applet->findChild<QDial *>(QStringLiteral("dialPeak1"))->value(), 300);
        auto *box = applet->findChild<QComboBox *>(QStringLiteral("cmRange1"));
        QCOMPARE(box->currentIndex(), comboIndex);
        QCOMPARE(box->currentText(), boxText);
        QCOMPARE(text("leRANGE1"), QString::number(range));
        QCOMPARE(text("leTHR1"), QStringLiteral("300"));
        if (average < 0) {
            QVERIFY(applet->figureFields().isWithheld(QStringLiteral("IAVERAGE1L573")));
            QCOMPARE(text("leIAVERAGE1L573"), QStringLiteral("-"));
        } else {
            QCOMPARE(number(QStringLiteral("IAVERAGE1L573")), average);
        }
        clearSent();
        QCOMPARE(run("WriteREG02L573"), QByteArray("i1"));
        QCOMPARE(payloads(), QStringList { frameOf(0x02, (range << 18) | 300) });

        chip->setReg(0x02, (2u << 18) | 300);
        QCOMPARE(run("ReadREG02L573"), QByteArray("i1"));
        QCOMPARE(box->count(), 5);
        QCOMPARE(box->currentIndex(), 2);
    }

    // --- the periodic check ------------------------------------------------------

    void periodicCheck_data()
    {
        QTest::addColumn<QList<uint>>("readings"); // VIN1, VLED1ON, VTEMP
        QTest::addColumn<int>("frames");
        QTest::newRow("unchanged") << QList<uint> { 100, 50, 50 } << 3;
        QTest::newRow("VTEMP 8 above") << QList<uint> { 103, 50, 58 } << 13;
        QTest::newRow("all within their bands") << QList<uint> { 103, 45, 50 } << 3;
        QTest::newRow("VIN1 at 1") << QList<uint> { 1, 50, 50 } << 3;
    }
    void periodicCheck()
    {
        QFETCH(QList<uint>, readings);
        QFETCH(int, frames);
        applet->set(QStringLiteral("REG24L573[]"), 100u);
        applet->set(QStringLiteral("REG22L573[]"), 50u << 9);
        applet->set(QStringLiteral("REG3AL573[]"), 50u);
        chip->setReg(0x24, readings.at(0));
        chip->setReg(0x22, readings.at(1) << 9);
        chip->setReg(0x3A, readings.at(2));
        applet->setCheckInterval(300);
        // Switched on twice: still one check a timeout.
        QCOMPARE(pipe("set\tSpiBuck573_0.PERIODICALLYL573\ti1"), QByteArray("ok\n"));
        QCOMPARE(pipe("set\tSpiBuck573_0.PERIODICALLYL573\ti1"), QByteArray("ok\n"));
        QVERIFY(applet->periodicCheckActive());
        QTRY_VERIFY_WITH_TIMEOUT(sentFrames().size() >= 3, 2000);
        applet->closeApplet();
        QVERIFY(!applet->periodicCheckActive());
        QCOMPARE(chip->requestsText().section(u',', 0, 2), QStringLiteral("R 36, R 34, R 58"));
        QCOMPARE(sentFrames().size(), frames);
    }

    // --- the window ---------------------------------------------------------------

    // Every binding of the built pages resolves but the read-outs and
    // fields the form leaves bound to nothing (the applet drives them by
    // name) and the raw SPI button; every slot found its signal.
    void formBindings()
    {
        QStringList expected;
        for (const char *name : { "leConduction%1", "leSwitching%1", "leInductor%1", "leMOSFET%1", "leRIPPLE%1",
                                  "leRIPPLE%1Curr", "leL%1", "leRANGE%1", "leTHR%1" }) {
            for (int n = 1; n <= 3; ++n)
                expected << QString::fromLatin1(name).arg(n);
        }
        expected << "leJunctionL573" << "leJunctionMax" << "leDevice" << "leEfficiency" << "leApplication";
        QStringList unresolved;
        for (const QString &entry : FormCheck::unresolvedBindings(*applet))
            unresolved << entry.section(QStringLiteral(": "), 0, 0);
        unresolved.sort();
        expected.sort();
        QCOMPARE(unresolved, expected);
        QCOMPARE(FormCheck::unmatchedSlots(*applet), QStringList());
        auto *tabs = applet->findChild<QTabWidget *>(QStringLiteral("tabWindow"));
        QCOMPARE(tabs->count(), 4);
        QCOMPARE(tabs->currentIndex(), 0);
        QCOMPARE(applet->size(), QSize(1141, 874));
    }


    // The supply controls of each channel stay clear of the names the
    // schematic prints (each channel's VINBCK supply above its coil row, the
    // chip's pins written upwards down its block), which the form check
    // cannot see inside the picture.
    void clearOfPictureNames_data()
    {
        QTest::addColumn<QStringList>("controls");
        QTest::newRow("channel 1") << QStringList { "lbVBOOST_3", "leVIN1L573", "pbSpiL573_adcVIN1" };
        QTest::newRow("channel 2") << QStringList { "lbVBOOST_2", "leVIN2L573", "pbSpiL573_adcVIN2" };
        QTest::newRow("channel 3") << QStringList { "lbVBOOST_4", "leVIN3L573", "pbSpiL573_adcVIN3" };
    }

    void clearOfPictureNames()
    {
        QFETCH(QStringList, controls);
        applet->showWindow();
        // In the coordinates of the group box the picture is drawn for.
        QList<QRect> names { QRect(5, 698, 9, 25) }; // RSTB
        for (const int top : { 0, 250, 490 })
            names << QRect(30, top + 25, 46, 11) // VINBCKn
                  << QRect(5, top + 70, 9, 33) // LEDCTRLn
                  << QRect(5, top + 198, 9, 25); // VLEDn
        const QWidget *picture = applet->findChild<QWidget *>(QStringLiteral("gbCHANNEL1"));
        QStringList covering;
        for (const QString &name : controls) {
            const QWidget *control = applet->findChild<QWidget *>(name);
            QVERIFY2(control, qPrintable(name));
            const QRect place(control->mapTo(picture, QPoint()), control->size());
            for (const QRect &text : names)
                if (place.intersects(text))
                    covering << QStringLiteral("%1 (%2, %3)").arg(name).arg(text.x()).arg(text.y());
        }
        QCOMPARE(covering.join(QStringLiteral("; ")), QString());
    }

    // No calculator of this chip fills the loss and power fields: they show
    // "-" whatever the currents, never a number the form carried. Each
    // channel's plot axis follows its wave, from zero to a tenth above the
    // peak, so a channel of a few mA fills its plot.
    void readOutsWithoutAFigure()
    {
        applet->showWindow();
        switchChannelsOn();
        // The voltages as a script gives them.
        for (int n = 1; n <= 3; ++n) {
            QCOMPARE(pipe(QByteArray("set\tSpiBuck573_0.VIN") + QByteArray::number(n) + "L573\tf24"), QByteArray("ok\n"));
            QCOMPARE(pipe(QByteArray("set\tSpiBuck573_0.VLED") + QByteArray::number(n) + "L573\tf12"), QByteArray("ok\n"));
        }
        QStringList fields { "leDevice", "leApplication", "leEfficiency" };
        for (const char *name : { "leConduction%1", "leSwitching%1", "leInductor%1", "leMOSFET%1" }) {
            for (int n = 1; n <= 3; ++n)
                fields << QString::fromLatin1(name).arg(n);
        }
        for (const int code : { 40, 400 }) {
            for (int n = 1; n <= 3; ++n)
                applet->findChild<QDial *>(QStringLiteral("dialPeak%1").arg(n))->setValue(code);
            for (const QString &field : fields)
                QCOMPARE(applet->findChild<QLineEdit *>(field)->text(), QStringLiteral("-"));
            for (int n = 1; n <= 3; ++n) {
                const QCPRange axis = applet->findChild<QCustomPlot *>(QStringLiteral("plotCH%1").arg(n))->yAxis->range();
                const double peak = applet->get(QStringLiteral("IPEAK%1L573").arg(n)).toDouble();
                QVERIFY2(peak > 0 && axis.lower == 0 && qAbs(axis.upper - 1.1 * peak) < 1e-9,
                         qPrintable(QStringLiteral("code %1, channel %2: peak %3, axis %4 to %5")
                                        .arg(code).arg(n).arg(peak).arg(axis.lower).arg(axis.upper)));
            }
        }
    }

    // An LED voltage the pipe takes that gives no period (a denormal: the
    // off-time would never end) shows no frequency, peak or ripple and
    // clears the plot; a voltage with a working point brings them back.
    void ledVoltageWithoutAPeriod()
    {
        applet->showWindow();
        switchChannelsOn();
        QCOMPARE(pipe("set\tSpiBuck573_0.VIN1L573\tf24"), QByteArray("ok\n"));
        QCOMPARE(pipe("set\tSpiBuck573_0.VLED1L573\tf12"), QByteArray("ok\n"));
        applet->findChild<QDial *>(QStringLiteral("dialPeak1"))->setValue(300);
        const QString frequency = shownText("leFREQ1L573");
        QVERIFY2(frequency != QLatin1String("-"), qPrintable(frequency));
        QVERIFY(!wave(1).isEmpty());

        QCOMPARE(pipe("set\tSpiBuck573_0.VLED1L573\tf4.9e-324"), QByteArray("ok\n"));
        for (const char *name : { "leFREQ1L573", "leIPEAK1L573", "leIRIPPLE1L573" })
            QCOMPARE(shownText(name), QStringLiteral("-"));
        QCOMPARE(wave(1).size(), 0);

        QCOMPARE(pipe("set\tSpiBuck573_0.VLED1L573\tf12"), QByteArray("ok\n"));
        QCOMPARE(shownText("leFREQ1L573"), frequency);
        QVERIFY(!wave(1).isEmpty());
    }

    // A channel's currents, frequency and plot come only from inputs the
    // program has. At open nothing is measured: the voltage fields show
    // "-", so do the currents and the frequency, the plots are empty and
    // the current variables keep their start values. The average read from
    // the chip alone gives nothing more. After "Read ADC All" the figures
    // agree with the drawn wave (Ipeak its top, Iripple its swing, the
    // frequency its period); readings with no working point (0 V, the LEDs
    // not below the supply) show none and write none.
    void figuresFromMeasuredInputs_data()
    {
        QTest::addColumn<uint>("code"); // channel 1's average code, range 0
        QTest::addColumn<QString>("average");
        QTest::addColumn<uint>("vin"); // ADC counts of 0.137 V
        QTest::addColumn<uint>("vled");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("continuous");
        QTest::newRow("continuous, 125 mA") << 300u << "125" << 175u << 88u << true << true;
        QTest::newRow("down to zero, 8 mA") << 20u << "8" << 175u << 88u << true << false;
        QTest::newRow("0 V on every channel") << 300u << "125" << 0u << 0u << false << false;
        QTest::newRow("LEDs above the supply") << 300u << "125" << 80u << 100u << false << false;
        QTest::newRow("LEDs at the supply") << 300u << "125" << 100u << 100u << false << false;
    }
    void figuresFromMeasuredInputs()
    {
        QFETCH(uint, code);
        QFETCH(QString, average);
        QFETCH(uint, vin);
        QFETCH(uint, vled);
        QFETCH(bool, shown);
        QFETCH(bool, continuous);
        applet->showWindow();
        switchChannelsOn();
        const QByteArray startPeak = pipe("get\tSpiBuck573_0.IPEAK1L573");
        const QByteArray startRipple = pipe("get\tSpiBuck573_0.IRIPPLE1L573");
        for (int n = 1; n <= 3; ++n) {
            for (const char *name : { "leVIN%1L573", "leVLED%1L573", "leIAVERAGE%1L573", "leIPEAK%1L573",
                                      "leIRIPPLE%1L573", "leFREQ%1L573" })
                QCOMPARE(shownText(QString::fromLatin1(name).arg(n)), QStringLiteral("-"));
            QCOMPARE(wave(n).size(), 0);
        }

        chip->setReg(0x02, code);
        press(QStringLiteral("pbSpiL573_ReadREG02L573"));
        QCOMPARE(shownText("leIAVERAGE1L573"), average);
        QCOMPARE(shownText("leIPEAK1L573"), QStringLiteral("-"));
        QCOMPARE(wave(1).size(), 0);

        chip->setReg(0x24, vin);
        chip->setReg(0x22, vled << 9);
        press(QStringLiteral("pbSpiL573_adcALL"));
        QCOMPARE(shownText("leVIN1L573"), QString::number(vin * 0.137, 'f', 2));
        QCOMPARE(shownText("leVLED1L573"), QString::number(vled * 0.137, 'f', 2));
        // Channels 2 and 3 read 0 V and have no average.
        for (int n = 2; n <= 3; ++n) {
            QCOMPARE(shownText(QStringLiteral("leFREQ%1L573").arg(n)), QStringLiteral("-"));
            QCOMPARE(wave(n).size(), 0);
        }
        if (!shown) {
            for (const char *name : { "leIPEAK1L573", "leIRIPPLE1L573", "leFREQ1L573" })
                QCOMPARE(shownText(QLatin1String(name)), QStringLiteral("-"));
            QCOMPARE(wave(1).size(), 0);
            QCOMPARE(pipe("get\tSpiBuck573_0.IPEAK1L573"), startPeak);
            QCOMPARE(pipe("get\tSpiBuck573_0.IRIPPLE1L573"), startRipple);
            return;
        }
        const QList<QPointF> points = wave(1);
        QVERIFY(!points.isEmpty());
        double valley = points.first().y();
        double peak = valley;
        for (const QPointF &point : points) {
            valley = qMin(valley, point.y());
            peak = qMax(peak, point.y());
        }
        QCOMPARE(valley > 0, continuous);
        QVERIFY(qAbs(variableOverPipe("IPEAK1L573") - peak) < 1e-9);
        QVERIFY(qAbs(variableOverPipe("IRIPPLE1L573") - (peak - valley)) < 1e-9);
        // The current fields show whole mA.
        QCOMPARE(shownText("leIPEAK1L573"), QString::number(int(variableOverPipe("IPEAK1L573"))));
        QCOMPARE(shownText("leIRIPPLE1L573"), QString::number(int(variableOverPipe("IRIPPLE1L573"))));
        QCOMPARE(shownText("leFREQ1L573"), QString::number(2000 / points.last().x(), 'f', 1));
    }

    // Voltages typed by the user give a working point as readings do. An
    // average below zero set through the pipe is none: the average field and
    // the figures show "-" (the variable holds what was set), until the dial
    // gives an average again.
    void typedInputsAndANegativeAverage()
    {
        applet->showWindow();
        switchChannelsOn();
        typeChannel1Voltages();
        QCOMPARE(shownText("leVIN1L573"), QStringLiteral("24.00"));
        QCOMPARE(shownText("leFREQ1L573"), QStringLiteral("-"));
        applet->findChild<QDial *>(QStringLiteral("dialPeak1"))->setValue(300);
        QVERIFY(shownText("leFREQ1L573") != QStringLiteral("-"));
        QVERIFY(!wave(1).isEmpty());

        // Taken, but no current a channel can carry: the pipe answers none,
        // as the field shows none.
        QCOMPARE(pipe("set\tSpiBuck573_0.IAVERAGE1L573\tf-50"), QByteArray("ok\n"));
        QCOMPARE(number(QStringLiteral("IAVERAGE1L573")), -50.0);
        QCOMPARE(pipe("get\tSpiBuck573_0.IAVERAGE1L573"), QByteArray("err\n"));
        for (const char *name : { "leIAVERAGE1L573", "leIPEAK1L573", "leIRIPPLE1L573", "leFREQ1L573" })
            QCOMPARE(shownText(QLatin1String(name)), QStringLiteral("-"));
        QCOMPARE(wave(1).size(), 0);
        // A refresh of every control leaves the dashes, shown as read-outs
        // with no figure, not as an edit of the user's.
        applet->slot_updateAllControls();
        QCOMPARE(shownText("leIPEAK1L573"), QStringLiteral("-"));
        QCOMPARE(shownText("leVIN2L573"), QStringLiteral("-"));
        const QString noFigure = QString::fromLatin1(CustomControls::EditField::NoFigureStyle);
        QCOMPARE(applet->findChild<QLineEdit *>(QStringLiteral("leIPEAK1L573"))->styleSheet(), noFigure);
        QCOMPARE(applet->findChild<QLineEdit *>(QStringLiteral("leVIN2L573"))->styleSheet(), noFigure);

        applet->findChild<QDial *>(QStringLiteral("dialPeak1"))->setValue(200);
        QCOMPARE(shownText("leIAVERAGE1L573"), QStringLiteral("83"));
        QVERIFY(shownText("leIPEAK1L573") != QStringLiteral("-"));
        QVERIFY(!wave(1).isEmpty());
    }

    // A state saved at open holds the channel's inputs and figures as
    // withheld. Restored after typed inputs and the dial gave the channel
    // its figures, every one shows "-" again, with no frequency or plot,
    // and the pipe answers none of them; the state saved with the figures,
    // restored then, shows them again. The same in an applet suspended
    // before the restores (its board not at its position): what it shows
    // follows the state, and the board gets nothing from it.
    void restoredStateWithholdsWhatItWithheld_data()
    {
        QTest::addColumn<bool>("suspended");
        QTest::newRow("active") << false;
        QTest::newRow("suspended") << true;
    }
    void restoredStateWithholdsWhatItWithheld()
    {
        QFETCH(bool, suspended);
        applet->resume();
        applet->showWindow();
        switchChannelsOn();
        const QByteArray atOpen = applet->saveState();
        typeChannel1Voltages();
        applet->findChild<QDial *>(QStringLiteral("dialPeak1"))->setValue(300);
        const QString frequency = shownText("leFREQ1L573");
        const QList<QPointF> running = wave(1);
        QVERIFY(frequency != QStringLiteral("-"));
        QVERIFY(!running.isEmpty());
        const QByteArray withFigures = applet->saveState();
        if (suspended)
            applet->suspend();
        clearSent();

        QVERIFY(applet->restoreState(atOpen));
        for (const char *item : { "VIN1L573", "VLED1L573", "IAVERAGE1L573", "IPEAK1L573", "IRIPPLE1L573" }) {
            QCOMPARE(shownText(QStringLiteral("le") + QLatin1String(item)), QStringLiteral("-"));
            QCOMPARE(pipe("get\tSpiBuck573_0." + QByteArray(item)), QByteArray("err\n"));
        }
        QCOMPARE(shownText("leFREQ1L573"), QStringLiteral("-"));
        QCOMPARE(wave(1).size(), 0);

        QVERIFY(applet->restoreState(withFigures));
        QCOMPARE(shownText("leVIN1L573"), QStringLiteral("24.00"));
        QCOMPARE(shownText("leFREQ1L573"), frequency);
        QCOMPARE(wave(1), running);
        if (suspended)
            QCOMPARE(bench->link.sim->receivedLines(), QList<QByteArray>());
    }

    // A channel switched off (its enable bit 0) runs no current: its peak,
    // ripple and frequency show "-", the pipe answers none of the peak and
    // ripple, and its plot is cleared, its axes back to those of a plot
    // that draws nothing; what its settings give (the average of its code,
    // the range, the threshold, the ripple constant) keeps showing.
    // Switched on again, it shows the same figures and wave as before. The
    // same whichever road switches it, with the window built before or
    // only after, and in an applet suspended before a restored state
    // switches it (nothing then goes to the board).
    void switchedOffChannelRunsNot_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<bool>("windowFirst");
        for (const char *road : { "box", "pipe", "field", "read", "restore" })
            QTest::newRow(road) << QString::fromLatin1(road) << true;
        for (const char *road : { "pipe", "field", "read", "restore" })
            QTest::newRow(qPrintable(QStringLiteral("%1, window after").arg(QLatin1String(road))))
                << QString::fromLatin1(road) << false;
    }
    void switchedOffChannelRunsNot()
    {
        QFETCH(QString, road);
        QFETCH(bool, windowFirst);
        const auto plot = [this] { return applet->findChild<QCustomPlot *>(QStringLiteral("plotCH1")); };
        if (windowFirst)
            applet->showWindow();
        const QCPRange emptyAxis = windowFirst ? plot()->yAxis->range() : QCPRange();
        QCOMPARE(pipe("set\tSpiBuck573_0.VIN1L573\tf40"), QByteArray("ok\n"));
        QCOMPARE(pipe("set\tSpiBuck573_0.VLED1L573\tf12"), QByteArray("ok\n"));
        QCOMPARE(pipe("set\tSpiBuck573_0.REG02L573[BUCK1_IAVG]\ti183"), QByteArray("ok\n"));
        QCOMPARE(pipe("set\tSpiBuck573_0.BUCKEN1L573\ti1"), QByteArray("ok\n"));
        QCOMPARE(value(QStringLiteral("REG01L573[BUCK1_EN]")), 1u);
        // The running figures: the frequency, and the peak and ripple as
        // the pipe answers them and, once the window is built, as shown.
        const auto figures = [this] {
            QStringList texts { applet->fieldText(QStringLiteral("leFREQ1L573")),
                                QString::fromLatin1(pipe("get\tSpiBuck573_0.IPEAK1L573").trimmed()),
                                QString::fromLatin1(pipe("get\tSpiBuck573_0.IRIPPLE1L573").trimmed()) };
            if (applet->windowBuilt())
                texts << shownText("leIPEAK1L573") << shownText("leIRIPPLE1L573");
            return texts;
        };
        // What the settings give, as shown.
        const auto settings = [this] {
            QStringList texts;
            for (const char *name : { "leIAVERAGE1L573", "leRANGE1", "leTHR1", "leRIPPLE1Curr" })
                texts << shownText(name);
            return texts;
        };
        const QStringList running = figures();
        QVERIFY2(running.first() != QLatin1String("-") && !running.contains(QStringLiteral("err")),
                 qPrintable(running.join(u' ')));
        const QStringList settingsShown = windowFirst ? settings() : QStringList();
        const QByteArray average = pipe("get\tSpiBuck573_0.IAVERAGE1L573");
        const QByteArray onState = applet->saveState();
        // The state of the channel switched off, saved before the applet
        // takes the running state back.
        QByteArray offState;
        if (road == QLatin1String("restore")) {
            QCOMPARE(pipe("set\tSpiBuck573_0.BUCKEN1L573\ti0"), QByteArray("ok\n"));
            offState = applet->saveState();
            QVERIFY(applet->restoreState(onState));
            QCOMPARE(figures(), running);
            applet->suspend();
        }

        const auto switchTo = [&](bool on) {
            const QByteArray bit = on ? "1" : "0";
            if (road == QLatin1String("box")) {
                auto *box = applet->findChild<QCheckBox *>(QStringLiteral("cbBUCKEN1L573"));
                QCOMPARE(box->isChecked(), !on);
                box->click();
            } else if (road == QLatin1String("pipe")) {
                QCOMPARE(pipe("set\tSpiBuck573_0.BUCKEN1L573\ti" + bit), QByteArray("ok\n"));
            } else if (road == QLatin1String("field")) {
                QCOMPARE(pipe("set\tSpiBuck573_0.REG01L573[BUCK1_EN]\ti" + bit), QByteArray("ok\n"));
            } else if (road == QLatin1String("read")) {
                chip->setReg(0x01, on ? 1 : 0);
                QCOMPARE(run("ReadREG01L573"), QByteArray("i1"));
            } else {
                clearSent();
                QVERIFY(applet->restoreState(on ? onState : offState));
                QCOMPARE(bench->link.sim->receivedLines(), QList<QByteArray>());
            }
            QCOMPARE(value(QStringLiteral("REG01L573[BUCK1_EN]")), on ? 1u : 0u);
            applet->showWindow();
        };

        switchTo(false);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(figures(), (QStringList { "-", "err", "err", "-", "-" }));
        QCOMPARE(wave(1).size(), 0);
        if (windowFirst)
            QCOMPARE(plot()->yAxis->range(), emptyAxis);
        const QStringList settingsOff = settings();
        QVERIFY2(!settingsOff.contains(QStringLiteral("-")), qPrintable(settingsOff.join(u' ')));
        if (windowFirst)
            QCOMPARE(settingsOff, settingsShown);
        QCOMPARE(pipe("get\tSpiBuck573_0.IAVERAGE1L573"), average);

        switchTo(true);
        if (QTest::currentTestFailed())
            return;
        const QStringList again = figures();
        QCOMPARE(again.mid(0, 3), running.mid(0, 3));
        QVERIFY2(!again.contains(QStringLiteral("-")), qPrintable(again.join(u' ')));
        QVERIFY(!wave(1).isEmpty());
        QVERIFY(plot()->yAxis->range() != emptyAxis);
        QCOMPARE(settings(), settingsOff);
    }

    // --- the register pages ---------------------------------------------------

    // Each page holds its groups (a grid each) and controls; the status
    // flags are enabled but out of the focus chain, and translating again
    // leaves each combo with its own items.
    void pagesHoldTheirControls_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QList<int>>("counts"); // groups, labels, edits, check boxes, combos, bound and plain buttons
        QTest::newRow("control registers") << "tab" << "Control registers" << QList<int>{ 12, 25, 16, 19, 9, 28, 0 };
        QTest::newRow("status registers") << "tab_2" << "Status registers" << QList<int>{ 15, 23, 20, 52, 3, 16, 0 };
        QTest::newRow("trimming constants") << "tab_3" << "Trimming constants" << QList<int>{ 7, 10, 10, 0, 0, 8, 2 };
    }
    void pagesHoldTheirControls()
    {
        QFETCH(QString, page);
        QFETCH(QString, title);
        QFETCH(QList<int>, counts);
        applet->showWindow();
        auto *tabs = applet->findChild<QTabWidget *>(QStringLiteral("tabWindow"));
        QWidget *widget = applet->findChild<QWidget *>(page);
        QVERIFY(widget);
        QCOMPARE(tabs->tabText(tabs->indexOf(widget)), title);

        const QList<QGroupBox *> groups = widget->findChildren<QGroupBox *>();
        for (QGroupBox *group : groups)
            QVERIFY2(qobject_cast<QGridLayout *>(group->layout()), qPrintable(group->objectName()));
        const QList<QPushButton *> buttons = widget->findChildren<QPushButton *>();
        const auto bound = widget->findChildren<CustomControls::PushButton *>().size();
        const QList<int> found = { int(groups.size()), int(widget->findChildren<QLabel *>().size()),
                                   int(widget->findChildren<CustomControls::LineEdit *>().size()),
                                   int(widget->findChildren<CustomControls::CheckBox *>().size()),
                                   int(widget->findChildren<CustomControls::ComboBox *>().size()), int(bound),
                                   int(buttons.size() - bound) };
        QCOMPARE(found, counts);
        // Nothing else takes a value: no plain edits, boxes or combos.
        QCOMPARE(widget->findChildren<QLineEdit *>().size(), qsizetype(counts[2]));
        QCOMPARE(widget->findChildren<QCheckBox *>().size(), qsizetype(counts[3]));

        if (page == QLatin1String("tab_2")) {
            for (QCheckBox *flag : widget->findChildren<QCheckBox *>()) {
                QVERIFY2(flag->isEnabled(), qPrintable(flag->objectName()));
                QCOMPARE(flag->focusPolicy(), Qt::NoFocus);
            }
        }
        QList<int> items;
        for (QComboBox *combo : widget->findChildren<QComboBox *>())
            items << combo->count();
        applet->ui->retranslateUi(applet);
        for (QComboBox *combo : widget->findChildren<QComboBox *>())
            QCOMPARE(combo->count(), items.takeFirst());
    }

    // Every field of the page's registers has exactly one control, bound by
    // the field's name (register 0x00's edit by its object name, all 21
    // bits); reserved and parity bits and 0x3F's EEPROM flags have none.
    void everyShownFieldHasOneControl_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QList<quint32>>("addresses");
        QTest::newRow("control registers") << "tab" << L573Tables::controlAddresses();
        QTest::newRow("status registers") << "tab_2" << L573Tables::statusAddresses();
        QTest::newRow("trimming constants") << "tab_3" << L573Tables::trimmingAddresses();
    }
    void everyShownFieldHasOneControl()
    {
        QFETCH(QString, page);
        QFETCH(QList<quint32>, addresses);
        const QStringList hidden = { "RESERVED", "ODD_PARITY", "EEPROM_BUSY", "EEPROM_READFAIL" };
        QStringList expected;
        for (const quint32 address : addresses) {
            const Register *reg = applet->chipRegister(address);
            for (const QString &field : reg->fieldNames()) {
                if (!hidden.contains(field))
                    expected << reg->name() + (address == 0 ? QStringLiteral("[20:0]") : u'[' + field + u']');
            }
        }
        expected.sort();
        applet->showWindow();
        QCOMPARE(fieldBindings(applet->findChild<QWidget *>(page)), expected);
    }

    // Each group's Read button sends one read frame of its register, each
    // Write button one write frame.
    void groupButtonsSendOneFrame()
    {
        applet->showWindow();
        int reads = 0;
        int writes = 0;
        for (const char *page : { "tab", "tab_2", "tab_3" }) {
            for (QGroupBox *group : applet->findChild<QWidget *>(QLatin1String(page))->findChildren<QGroupBox *>()) {
                const int address = group->objectName().mid(5, 2).toInt(nullptr, 16);
                for (auto *button : group->findChildren<CustomControls::PushButton *>()) {
                    const bool write = button->accessibleName().startsWith(QLatin1String("Write"));
                    clearSent();
                    button->click();
                    QCOMPARE(chip->requestsText(), QStringLiteral("%1 %2").arg(write ? "W" : "R").arg(address));
                    ++(write ? writes : reads);
                }
            }
        }
        QCOMPARE(reads, 34);
        QCOMPARE(writes, 12);
    }

    // The page buttons send their lists in order.
    void pageButtonsSendTheirLists_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("frames");
        QTest::newRow("Read All, control")
            << "pbSpiL573_ReadCRALL" << "R 0, R 1, R 2, R 3, R 6, R 7, R 10, R 11, R 27, R 28, R 29, R 31";
        QTest::newRow("Write All") << "pbSpiL573_WriteCRALL"
                                   << "W 0, W 1, W 2, W 3, W 6, W 7, W 10, W 11, W 27, W 28, W 29, W 31";
        QTest::newRow("Read All, status")
            << "pbSpiL573_ReadSRALL"
            << "R 32, R 33, R 34, R 35, R 36, R 38, R 39, R 40, R 41, R 43, R 44, R 45, R 46, R 57, R 58";
        QTest::newRow("Read all, trimming") << "pbSpiL573_ReadTCALL" << "R 37, R 47, R 42, R 59, R 61, R 62, R 63";
    }
    void pageButtonsSendTheirLists()
    {
        QFETCH(QString, button);
        QFETCH(QString, frames);
        applet->showWindow();
        press(button);
        QCOMPARE(chip->requestsText(), frames);
    }

    // After a page's read-all, its controls show the chip's values: whole
    // numbers, flags, choices, and only the fields shown.
    void pagesShowTheChipAfterReadAll()
    {
        applet->showWindow();
        chip->setReg(0x00, 0x1ABCDE);
        chip->setReg(0x01, 0x5);
        chip->setReg(0x02, 311 | (7u << 18));
        chip->setReg(0x07, 1u << 14); // BUCK2_SHORT_THR 1
        chip->setReg(0x1F, 12 | (0x2Au << 4));
        chip->setReg(0x20, 9 | (1u << 6) | (1u << 10)); // FRAME_CNT 9, TW, EEPROMERR
        chip->setReg(0x2B, (6u << 10) | (1u << 15) | 400);
        chip->setReg(0x3A, 246 | (300u << 9));
        chip->setReg(0x2F, 5 | (700u << 10));
        chip->setReg(0x3F, 0x1234 | (1u << 13)); // REVID and EEPROM_BUSY
        press(QStringLiteral("pbSpiL573_ReadCRALL"));
        QCOMPARE(pipe("run\tSpiBuck573_0.ReadSRALL"), QByteArray("i1"));
        press(QStringLiteral("pbSpiL573_ReadTCALL"));

        const auto text = [this](const char *name) { return applet->findChild<QLineEdit *>(QLatin1String(name))->text(); };
        const auto checked = [this](const char *name) {
            return applet->findChild<QCheckBox *>(QLatin1String(name))->isChecked();
        };
        const auto choice = [this](const char *name) {
            return applet->findChild<QComboBox *>(QLatin1String(name))->currentText();
        };
        QCOMPARE(text("leREG00L573_20_0"), QString::number(0x1ABCDE));
        QCOMPARE(QList<bool>({ checked("cbBUCK1_EN"), checked("cbBUCK2_EN"), checked("cbBUCK3_EN") }),
                 QList<bool>({ true, false, true }));
        QCOMPARE(text("leBUCK1_IAVG"), QStringLiteral("311"));
        QCOMPARE(text("leBUCK1_ISENS_THR"), QStringLiteral("7"));
        QCOMPARE(choice("cmBUCK2_SHORT_THR"), QStringLiteral("1. During first period"));
        QCOMPARE(text("leEEPROM_CTRL"), QStringLiteral("12"));
        QCOMPARE(text("leEEPROM_ADDRESS"), QStringLiteral("42"));
        QCOMPARE(text("leREG3CL573_3_0"), QStringLiteral("9"));
        QCOMPARE(QList<bool>({ checked("cbTW"), checked("cbTSD"), checked("cbEEPROMERR") }),
                 QList<bool>({ true, false, true }));
        QCOMPARE(choice("cmBUCK3_REGSTATUS"), QStringLiteral("6. IRIP is at target"));
        QVERIFY(checked("cbBUCK3_LEDVAL"));
        QCOMPARE(text("leBUCK3_IRIP"), QStringLiteral("400"));
        QCOMPARE(text("leVTEMP"), QStringLiteral("246"));
        QCOMPARE(text("leVDRV"), QStringLiteral("300"));
        QCOMPARE(text("leBUCK3_TOFF_DUR"), QStringLiteral("5"));
        QCOMPARE(text("leBUCK3_TON_DUR"), QStringLiteral("700"));
        QCOMPARE(text("leREVID"), QString::number(0x1234));
    }

    // An edit changes only the model; its group's Write sends it. Text that
    // is no number changes nothing.
    void editsWaitForTheirWrite_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("entry"); // a combo's item, an edit's text; empty: a click
        QTest::addColumn<QString>("write");
        QTest::addColumn<QStringList>("frames");
        QTest::newRow("range boost 3") << "cmBUCK3_RNGBOOST" << "3. 0c" << "pbSpiL573_WriteREG1DL573"
                                       << QStringList{ "ba000306" };
        QTest::newRow("EEPROM_CTRL past its caption") << "leEEPROM_CTRL" << "12" << "pbSpiL573_WriteREG1FL573"
                                                      << QStringList{ "be0000c0" };
        QTest::newRow("all of NOP") << "leREG00L573_20_0" << "2097151" << "pbSpiL573_WriteREG00L573"
                                    << QStringList{ "81fffff8" };
        QTest::newRow("software reset") << "cbSW_RESET" << "" << "pbSpiL573_WriteREG1CL573"
                                        << QStringList{ "b800001d" };
        QTest::newRow("no number") << "leBUCK1_IAVG" << "3OO" << "" << QStringList();
    }
    void editsWaitForTheirWrite()
    {
        QFETCH(QString, control);
        QFETCH(QString, entry);
        QFETCH(QString, write);
        QFETCH(QStringList, frames);
        applet->showWindow();
        const QStringList before = modelValues();
        QWidget *widget = applet->findChild<QWidget *>(control);
        QVERIFY(widget);
        if (auto *combo = qobject_cast<QComboBox *>(widget)) {
            const int index = combo->findText(entry);
            combo->setCurrentIndex(index);
            emit combo->activated(index);
        } else if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
            edit->selectAll();
            QTest::keyClicks(edit, entry);
            QTest::keyClick(edit, Qt::Key_Return);
        } else {
            qobject_cast<QAbstractButton *>(widget)->click();
        }
        QCOMPARE(sentFrames(), QStringList());
        QCOMPARE(modelValues() != before, !write.isEmpty());
        if (!write.isEmpty())
            press(write);
        QCOMPARE(sentFrames(), frames);
    }

    // A status register read shows its TOP copy's fields on the Application
    // page too; the LED voltages have no copy and leave every copy alone.
    void statusReadsAndTheirCopies()
    {
        applet->showWindow();
        auto *status = applet->findChild<QCheckBox *>(QStringLiteral("cbBUCK1_LEDVAL"));
        auto *diagnostic = applet->findChild<QCheckBox *>(QStringLiteral("cbLEDVAL1"));
        for (const bool on : { true, false }) {
            chip->setReg(0x21, on ? 1u << 15 : 0u);
            press(QStringLiteral("pbSpiL573_ReadREG21L573"));
            QCOMPARE(status->isChecked(), on);
            QCOMPARE(diagnostic->isChecked(), on);
        }

        QStringList copies;
        for (const quint32 address : L573Tables::topAddresses())
            copies << applet->get(L573Tables::topName(address) + QStringLiteral("[]")).toString();
        chip->setReg(0x22, 0x1FFFFF);
        press(QStringLiteral("pbSpiL573_ReadREG22L573"));
        QCOMPARE(applet->findChild<QLineEdit *>(QStringLiteral("leVLED1ON"))->text(), QStringLiteral("511"));
        for (const quint32 address : L573Tables::topAddresses())
            QCOMPARE(applet->get(L573Tables::topName(address) + QStringLiteral("[]")).toString(), copies.takeFirst());
    }

    // The page's diagnostic flags are read-outs of the chip's status: a
    // click, a key or a screen reader's toggle changes neither the box nor
    // the model, and sends nothing; a read of the status shows through them,
    // and a screen reader reads them with their state, as read-only.
    void diagnosticFlagsAreReadOuts()
    {
        CustomControls::installAccessibleToggles();
        applet->showWindow();
        QList<CustomControls::CheckBox *> flags;
        for (const char *flag : { "LEDVAL", "OPENLED", "SHORTLED", "OCLED" })
            for (const char *n : { "1", "2", "3" })
                flags << applet->findChild<CustomControls::CheckBox *>(QStringLiteral("cb%1%2").arg(flag, n));
        QCOMPARE(flags.size(), 12);
        const QStringList before = modelValues();
        clearSent();
        for (CustomControls::CheckBox *box : flags) {
            QVERIFY(box->isEnabled() && box->isReadOut());
            box->window()->activateWindow();
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
            QTest::keyClick(box, Qt::Key_Space);
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(box);
            QVERIFY(accessible->state().readOnly);
            accessible->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
            QCoreApplication::processEvents();
            // Not read yet: still not known, to the eye and to the reader.
            QVERIFY2(box->checkState() == Qt::PartiallyChecked, qPrintable(box->objectName()));
            QVERIFY(accessible->state().checkStateMixed && !accessible->state().checked);
        }
        QCOMPARE(modelValues(), before);
        QCOMPARE(bench->link.sim->receivedLines(), QList<QByteArray>());

        chip->setReg(0x23, 1u << 13);
        press(QStringLiteral("pbSpiL573_ReadREG23L573"));
        auto *open = applet->findChild<QCheckBox *>(QStringLiteral("cbOPENLED1"));
        QVERIFY(open->isChecked());
        QVERIFY(QAccessible::queryAccessibleInterface(open)->state().checked);
    }

    // A screen reader's toggle reaches only a box a user could click: the
    // enable box of a closed window switches nothing on.
    void enableBoxOfAClosedWindowTakesNoToggle()
    {
        CustomControls::installAccessibleToggles();
        applet->showWindow();
        auto *box = applet->findChild<QCheckBox *>(QStringLiteral("cbBUCKEN1L573"));
        QVERIFY(box && !box->isChecked());
        applet->hideWindow();
        QVERIFY(!box->isVisible());
        clearSent();
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(box);
        accessible->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QCoreApplication::processEvents();
        QVERIFY(!box->isChecked());
        QCOMPARE(value(QStringLiteral("REG01L573[BUCK1_EN]")), 0u);
        QCOMPARE(pipe("get\tSpiBuck573_0.BUCKEN1L573"), QByteArray("f0"));
        QCOMPARE(bench->link.sim->receivedLines(), QList<QByteArray>());
    }

    // "Read EN" and "Read DIS" send their one board line per press and
    // change nothing in the model; a line the board does not answer is a
    // box where the user clicked (the board link counts it), and nothing
    // else is logged.
    void enableButtons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("presses");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("Read EN twice") << "pbL573ReadEN" << 2 << false << QByteArray("set L573EN=01");
        QTest::newRow("Read DIS") << "pbL573ReadDIS" << 1 << false << QByteArray("set L573EN=00");
        QTest::newRow("Read EN refused") << "pbL573ReadEN" << 1 << true << QByteArray("set L573EN=01");
        QTest::newRow("Read DIS refused") << "pbL573ReadDIS" << 1 << true << QByteArray("set L573EN=00");
    }
    void enableButtons()
    {
        QFETCH(QString, button);
        QFETCH(int, presses);
        QFETCH(bool, refused);
        QFETCH(QByteArray, line);
        applet->showWindow();
        const QStringList before = modelValues();
        const int errors = bench->link.board->errorCount();
        if (refused)
            bench->link.sim->queueFault(SimulatedBoard::Fault::Err);
        QStringList boxes;
        const Ticker answer([&boxes] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                boxes << box->text();
                box->done(QMessageBox::Ok);
            }
        });
        for (int i = 0; i < presses; ++i)
            fromEventLoop([&] { press(button); });
        QCOMPARE(bench->link.sim->receivedLines(), QList<QByteArray>(presses, line));
        QCOMPARE(modelValues(), before);
        QCOMPARE(bench->link.board->errorCount() - errors, refused ? 1 : 0);
        QCOMPARE(boxes.size(), refused ? 1 : 0);
        if (refused)
            QVERIFY2(boxes.first().contains(QString::fromLatin1(line)), qPrintable(boxes.first()));
        QVERIFY(log->lines.isEmpty());
    }

    // Requests served while the window was never shown build none, and what
    // they showed meanwhile (the junction reading, the reply flags) is on
    // the form once it is built.
    void requestsNeedNoWindow()
    {
        QVERIFY(!applet->windowBuilt());
        chip->setReg(0x3A, 246);
        chip->setReg(0x21, 0x1234);
        QCOMPARE(run("adcJunction"), QByteArray("i1"));
        QCOMPARE(run("ReadREG21L573"), QByteArray("i1"));
        QCOMPARE(pipe("get\tSpiBuck573_0.DATAL573[]"), QByteArray("i4660"));
        QCOMPARE(pipe("set\tSpiBuck573_0.LEDCTRL2L573\ti1"), QByteArray("ok\n"));
        QVERIFY(!applet->windowBuilt());

        applet->showWindow();
        QVERIFY(applet->windowBuilt());
        QCOMPARE(applet->findChild<QLineEdit *>(QStringLiteral("leJunctionL573"))->text(), QStringLiteral("46.3"));
        QCOMPARE(applet->findChild<QLineEdit *>(QStringLiteral("leSPIChannel"))->text(), QString::number(ChipChannel));
    }
};

QTEST_MAIN(TestSpiL573)
#include "tst_spil573.moc"
