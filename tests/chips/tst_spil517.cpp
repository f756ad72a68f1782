// The KXL40517 applet through the real board link, the raw SPI tool and the
// SPI EEPROM tool against the simulated board: a simulated KXL40517 behind
// SPI channel 5 and the daughter board's EEPROM on channel 4, requests
// through a real pipe client where automation sends them.
#include "app/LocalServer.h"
#include "applet/ApplicationFont.h"
#include "applet/ChipApplets.h"
#include "chips/common/FigureText.h"
#include "chips/l517/SpiL517.h"
#include "model/Register.h"
#include "model/Variable.h"
#include "tests/chips/AppletPipeTarget.h"
#include "tests/chips/ChipBench.h"
#include "board/ControlBoard.h"
#include "link/ChipLink.h"
#include "tests/support/BoxDriving.h"
#include "tests/support/MockupLink.h"
#include "tests/support/RecordingLinkHost.h"
#include "tests/support/Watchdog.h"
#include "tests/support/FormCheck.h"
#include "tests/support/PipeRequest.h"
#include "tests/support/SimBoardFamilies.h"
#include "tests/support/SimL517Chip.h"
#include "ui_SpiL517.h"

#include <QBitArray>
#include <QComboBox>
#include <QDial>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <cmath>

using namespace std::chrono_literals;

namespace {

constexpr int ChipChannel = 5;
constexpr int EepromChannel = 4;
constexpr int CopyAddress = 64;

using Bench = ChipBench<SpiL517, SimL517Chip>;

QString hex2(int address)
{
    return QString::number(address, 16).rightJustified(2, QLatin1Char('0')).toUpper();
}

// The 75 image bits a chip's OTP words hold: ten of each of words 0 to 6 and
// the low five of word 7.
QBitArray imageOf(const SimWordChip &chip)
{
    QBitArray image(75);
    for (int n = 0; n < 75; ++n)
        image.setBit(n, (chip.otpWord(n / 10) >> (n % 10)) & 1);
    return image;
}

} // namespace

class TstSpiL517 : public QObject
{
    Q_OBJECT

    std::unique_ptr<Bench> bench;
    std::shared_ptr<SimL517Chip> chip;
    SpiL517 *applet = nullptr;
    std::unique_ptr<AppletLogRecorder> log;
    std::unique_ptr<AppletPipe> pipe;

    uint reg(const QString &name) const { return applet->register_(name)->toUInt(true); }
    double var(const QString &name) const { return applet->variable(name)->value(); }
    QByteArray request(const QByteArray &batch) { return pipe->request(batch); }
    QByteArray runByPipe(const QByteArray &command) { return request("run\tSpiBoost517_0." + command + "\ts\n"); }
    QByteArray setByPipe(const QByteArray &item, const QByteArray &value)
    {
        return request("set\tSpiBoost517_0." + item + '\t' + value + '\n');
    }
    // The board row of the KXL40517, with the descriptor's device code.
    void placeBoard(int deviceCode = 1)
    {
        const SimBoardFamily *row = SimBoardFamilies::find(QStringLiteral("KXL40517"));
        BoardImage::Descriptor descriptor = row->descriptor;
        descriptor.deviceCode = deviceCode;
        BoardImage::place(*bench->eeprom, descriptor, row->params);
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
        bench = std::make_unique<Bench>(Bench::Options{ ChipChannel, EepromChannel });
        chip = bench->chip;
        QVERIFY(bench->start(QStringLiteral("SpiBoost517_0")));
        applet = bench->applet;
        log = std::make_unique<AppletLogRecorder>(applet);
        placeBoard();
        applet->resume();
        QVERIFY(applet->isActive());
        // Each case starts from a fresh model; the resume's start-up
        // writes are checked on their own.
        for (int a = 0; a < 14; ++a)
            QVERIFY(applet->set(QStringLiteral("REG%1L517[]").arg(hex2(a)), 0));
        pipe = std::make_unique<AppletPipe>(QStringLiteral("LumatrixL517Test"));
        QVERIFY(pipe->start());
        chip->clearFrames();
        bench->link.sim->clearReceived();
        log->lines.clear();
    }

    void cleanup()
    {
        pipe.reset();
        log.reset();
        bench.reset();
        ChipApplets::clearFactories();
    }

    // The model of one instance: 23 registers with this chip's widths, the
    // six variables at their start values.
    void model()
    {
        const QList<int> widths = { 10, 10, 9, 10, 10, 10, 10, 10, 8, 7, 10, 9, 10, 8 };
        for (int a = 0; a < widths.size(); ++a)
            QCOMPARE(applet->register_(QStringLiteral("REG%1L517").arg(hex2(a)))->size(), widths.at(a));
        for (const char *flag : { "SPIERRL517", "VBSTDIVUVL517", "OTPFAILL517", "FSOL517", "TEMPOUTL517",
                                  "BOOSTOVL517", "TSDL517", "TWL517" })
            QCOMPARE(applet->register_(QLatin1String(flag))->size(), 1);
        QCOMPARE(applet->register_(QStringLiteral("DATAL517"))->size(), 16);
        QCOMPARE(var(QStringLiteral("CLKFreqL517")), 300000.0);
        QCOMPARE(var(QStringLiteral("BoostVoltageL517")), 20.3);
        QCOMPARE(var(QStringLiteral("PWML517")), 1.0);
        // Field names as the chip's texts write them.
        QVERIFY(applet->set(QStringLiteral("REG01L517[9]"), 1));
        QCOMPARE(reg(QStringLiteral("REG01L517")), 0x200u);
    }

    // A reply word spread over the reply items: a read and a write lay their
    // flags out differently, a read leaves OTPFAIL alone, and a read keeps
    // only its register's width. Every flag starts at the opposite of what
    // the reply should give it.
    void replyLayouts_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<int>("reply");
        QTest::addColumn<QString>("target");
        QTest::addColumn<uint>("stored");
        // SPIERR, VBSTDIVUV, OTPFAIL, FSO, TEMPOUT, BOOSTOV, TSD, TW, DATA
        QTest::addColumn<QList<uint>>("items");
        QTest::newRow("read 0x0B") << QByteArray("ReadREG0BL517") << 0xA123 << QStringLiteral("REG0BL517") << 291u
                                   << QList<uint>{ 1, 1, 1, 0, 0, 1, 0, 0, 291 };
        QTest::newRow("read 0x0B, FSO only") << QByteArray("ReadREG0BL517") << 0x0400 << QStringLiteral("REG0BL517")
                                             << 0u << QList<uint>{ 0, 0, 1, 1, 0, 0, 0, 0, 0 };
        QTest::newRow("read 0x08 keeps 8 bits") << QByteArray("ReadREG08L517") << 0x7FFF << QStringLiteral("REG08L517")
                                                << 255u << QList<uint>{ 0, 1, 1, 1, 1, 1, 1, 1, 1023 };
        QTest::newRow("read 0x09 keeps 7 bits") << QByteArray("ReadREG09L517") << 0x03FF << QStringLiteral("REG09L517")
                                                << 127u << QList<uint>{ 0, 0, 1, 0, 0, 0, 0, 0, 1023 };
        QTest::newRow("write 0x05") << QByteArray("WriteREG05L517") << 0x7F10 << QStringLiteral("REG05L517") << 0u
                                    << QList<uint>{ 0, 1, 1, 1, 0, 0, 0, 0, 127 };
        // (A reply with SPIERR refuses the write: the record's test holds that.)
        QTest::newRow("write 0x05, low flags") << QByteArray("WriteREG05L517") << 0x00EF << QStringLiteral("REG05L517")
                                               << 0u << QList<uint>{ 0, 0, 0, 0, 1, 1, 1, 1, 0 };
    }
    void replyLayouts()
    {
        QFETCH(QByteArray, command);
        QFETCH(int, reply);
        QFETCH(QString, target);
        QFETCH(uint, stored);
        QFETCH(QList<uint>, items);
        const QStringList flags = { QStringLiteral("SPIERRL517"), QStringLiteral("VBSTDIVUVL517"),
                                    QStringLiteral("OTPFAILL517"), QStringLiteral("FSOL517"),
                                    QStringLiteral("TEMPOUTL517"), QStringLiteral("BOOSTOVL517"),
                                    QStringLiteral("TSDL517"), QStringLiteral("TWL517") };
        for (int i = 0; i < flags.size(); ++i)
            QVERIFY(applet->set(flags.at(i) + QStringLiteral("[]"), items.at(i) ? 0u : 1u));
        QVERIFY(applet->set(QStringLiteral("OTPFAILL517[]"), items.at(2)));
        chip->setReply(quint16(reply));
        QCOMPARE(runByPipe(command), QByteArray("i1"));
        QCOMPARE(chip->words().size(), 1);
        QCOMPARE(reg(target), stored);
        for (int i = 0; i < flags.size(); ++i)
            QVERIFY2(reg(flags.at(i)) == items.at(i), qPrintable(flags.at(i)));
        QCOMPARE(reg(QStringLiteral("DATAL517")), items.at(8));
        QCOMPARE(applet->ui->leDATAL517_15_0->text().toUInt(), items.at(8));
        QCOMPARE(applet->ui->cbVBSTDIVUVL517->isChecked(), bool(items.at(1)));
    }

    // A read the board refuses answers false and changes nothing: neither
    // the register nor a reply item.
    void failedReadChangesNothing()
    {
        QVERIFY(applet->set(QStringLiteral("REG05L517[]"), 0x155));
        QVERIFY(applet->set(QStringLiteral("SPIERRL517[]"), 1));
        chip->setRefusedFirstByte(Word16Applet::readRequest(0x05) >> 8);
        QCOMPARE(runByPipe("ReadREG05L517"), QByteArray("i0"));
        QCOMPARE(reg(QStringLiteral("REG05L517")), 0x155u);
        QCOMPARE(reg(QStringLiteral("SPIERRL517")), 1u);
        QCOMPARE(log->count(QStringLiteral("SpiL517:Spi register read error"), -1), 1);
        // A group goes on past it and answers the failure.
        QCOMPARE(runByPipe("ReadCRALL"), QByteArray("i0"));
        QCOMPARE(chip->words().size(), 9);
        QCOMPARE(reg(QStringLiteral("REG05L517")), 0x155u);
    }

    // Writes: one transfer a word with odd parity; the control registers go
    // out in their order without the OTP control register.
    void writeWords_data()
    {
        QTest::addColumn<QByteArrayList>("sets");
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QList<quint16>>("words");
        QTest::newRow("REG05 7") << QByteArrayList{ "REG05L517[]", "i7" } << QByteArray("WriteREG05L517")
                                 << QList<quint16>{ 0xAC07 };
        QTest::newRow("all, fresh model") << QByteArrayList{} << QByteArray("WriteCRALL")
                                          << QList<quint16>{ 0x8000, 0x9800, 0x8C00, 0x9400, 0xA400,
                                                             0xA800, 0xB000, 0xBC00, 0xC400 };
        QTest::newRow("REG09 all ones") << QByteArrayList{ "REG09L517[6:2]", "i31" } << QByteArray("WriteREG09L517")
                                        << QList<quint16>{ 0xCC7C };
    }
    void writeWords()
    {
        QFETCH(QByteArrayList, sets);
        QFETCH(QByteArray, command);
        QFETCH(QList<quint16>, words);
        if (!sets.isEmpty())
            QCOMPARE(setByPipe(sets.at(0), sets.at(1)), QByteArray("ok\n"));
        QVERIFY(chip->words().isEmpty());
        QCOMPARE(runByPipe(command), QByteArray("i1"));
        QCOMPARE(chip->words(), words);
    }

    // After a write the Application page's boxes take the written fields,
    // and the chip sees the word once, window or not: the boxes brought in
    // line write nothing more.
    void boxesFollowAWrite_data()
    {
        QTest::addColumn<bool>("window");
        QTest::addColumn<QString>("item");
        QTest::addColumn<uint>("value");
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QList<int>>("indexes");
        const QStringList limits = { QStringLiteral("cmBoostVLIMIT1"), QStringLiteral("cmBoostVLIMIT2"),
                                     QStringLiteral("cmBoostVLIMIT3") };
        for (const bool window : { true, false }) {
            const QByteArray tag = window ? " (window)" : " (no window)";
            QTest::newRow("limits all moved" + tag) << window << QStringLiteral("REG02L517[]") << 21u
                                                    << QByteArray("WriteREG02L517") << limits << QList<int>{ 1, 1, 1 };
            QTest::newRow("one limit moved" + tag) << window << QStringLiteral("REG02L517[]") << 0x1C0u
                                                   << QByteArray("WriteREG02L517") << limits << QList<int>{ 0, 0, 0 };
            QTest::newRow("distribution 1 and 2" + tag)
                << window << QStringLiteral("REG07L517[]") << uint(3 | 16 << 5) << QByteArray("WriteREG07L517")
                << QStringList{ QStringLiteral("cmPDISTRIBUTION1"), QStringLiteral("cmPDISTRIBUTION2") }
                << QList<int>{ 3, 16 };
            QTest::newRow("distribution 3" + tag) << window << QStringLiteral("REG08L517[]") << 0xFFu
                                                  << QByteArray("WriteREG08L517")
                                                  << QStringList{ QStringLiteral("cmPDISTRIBUTION3") } << QList<int>{ 31 };
        }
    }
    void boxesFollowAWrite()
    {
        QFETCH(bool, window);
        QFETCH(QString, item);
        QFETCH(uint, value);
        QFETCH(QByteArray, command);
        QFETCH(QStringList, boxes);
        QFETCH(QList<int>, indexes);
        if (window)
            applet->ensureWindow();
        QCOMPARE(setByPipe(item.toLatin1(), "i" + QByteArray::number(value)), QByteArray("ok\n"));
        QCOMPARE(runByPipe(command), QByteArray("i1"));
        const quint32 address = command.mid(8, 2).toUInt(nullptr, 16);
        QCOMPARE(chip->words(), QList<quint16>{ Word16Applet::writeRequest(address, value) });
        QCOMPARE(applet->register_(item.chopped(2))->toUInt(true), value);
        applet->ensureWindow();
        for (int i = 0; i < boxes.size(); ++i)
            QCOMPARE(applet->findChild<QComboBox *>(boxes.at(i))->currentIndex(), indexes.at(i));
        QCOMPARE(chip->words().size(), 1);
    }

    // Writes served before the window was ever shown: the window, built
    // afterwards, shows the written fields, and building it sends nothing
    // (its boxes taking their indexes are no choice of the user).
    void windowBuiltAfterWrites()
    {
        QVERIFY(!applet->windowBuilt());
        QCOMPARE(setByPipe("REG02L517[]", "i21"), QByteArray("ok\n"));
        QCOMPARE(setByPipe("REG04L517[]", "i60"), QByteArray("ok\n"));
        QCOMPARE(setByPipe("REG05L517[]", "i6"), QByteArray("ok\n"));
        QCOMPARE(setByPipe("REG08L517[]", "i17"), QByteArray("ok\n"));
        QCOMPARE(runByPipe("WriteCRALL"), QByteArray("i1"));
        QVERIFY(!applet->windowBuilt());
        QCOMPARE(var(QStringLiteral("BoostVoltageL517")), 31.2);
        chip->clearFrames();
        applet->showWindow();
        QVERIFY(applet->windowBuilt());
        QVERIFY(chip->words().isEmpty());
        for (QComboBox *box : { applet->ui->cmBoostVLIMIT1, applet->ui->cmBoostVLIMIT2, applet->ui->cmBoostVLIMIT3 })
            QCOMPARE(box->currentIndex(), 1);
        QCOMPARE(applet->ui->cmPDISTRIBUTION3->currentIndex(), 17);
        QCOMPARE(applet->ui->dialVoltage->value(), 60);
        QVERIFY(!applet->ui->cbBOOSTEN1->isChecked());
        QVERIFY(applet->ui->cbBOOSTEN2->isChecked() && applet->ui->cbBOOSTEN3->isChecked());
        QVERIFY(chip->words().isEmpty());
    }

    // A box chosen on the Application page writes its field at once.
    void chosenBoxWrites()
    {
        applet->ui->cmPDISTRIBUTION1->setCurrentIndex(16);
        QCOMPARE(reg(QStringLiteral("REG07L517")), 16u);
        QCOMPARE(chip->words(), QList<quint16>{ Word16Applet::writeRequest(0x07, 16) });
    }

    // The boost setpoint: a written code between 22 and 125 moves the dial
    // and the boost voltage, shown with one decimal; others move neither.
    void setpointFollowsAWrite_data()
    {
        QTest::addColumn<uint>("code");
        QTest::addColumn<int>("dial");
        QTest::addColumn<double>("volts");
        QTest::newRow("22") << 22u << 22 << 11.5;
        QTest::newRow("125") << 125u << 125 << 64.8;
        QTest::newRow("39") << 39u << 39 << 20.3;
        QTest::newRow("21") << 21u << 39 << 20.3;
        QTest::newRow("126") << 126u << 39 << 20.3;
    }
    void setpointFollowsAWrite()
    {
        QFETCH(uint, code);
        QFETCH(int, dial);
        QFETCH(double, volts);
        QCOMPARE(applet->ui->dialVoltage->value(), 39);
        QVERIFY(applet->set(QStringLiteral("REG04L517[6:0]"), code));
        QCOMPARE(runByPipe("WriteREG04L517"), QByteArray("i1"));
        QCOMPARE(applet->ui->dialVoltage->value(), dial);
        QCOMPARE(var(QStringLiteral("BoostVoltageL517")), volts);
    }

    // The phase-enable boxes of the Application page show REG05's bits
    // after its write.
    void enableBoxesFollowAWrite()
    {
        QCOMPARE(setByPipe("REG05L517[]", "i5"), QByteArray("ok\n"));
        QCOMPARE(runByPipe("WriteREG05L517"), QByteArray("i1"));
        QVERIFY(applet->ui->cbBOOSTEN1->isChecked());
        QVERIFY(!applet->ui->cbBOOSTEN2->isChecked());
        QVERIFY(applet->ui->cbBOOSTEN3->isChecked());
        QCOMPARE(chip->words().size(), 1);
    }

    // A read of the chip's words moves the page as a write does: the dial,
    // the boost voltage and the enable boxes take the fields read, and only
    // the reads go out.
    void pageFollowsARead()
    {
        applet->ensureWindow();
        chip->setRegister(0x04, 60);
        chip->setRegister(0x05, 5);
        chip->clearFrames();
        QCOMPARE(runByPipe("ReadREG04L517"), QByteArray("i1"));
        QCOMPARE(runByPipe("ReadREG05L517"), QByteArray("i1"));
        QCOMPARE(applet->ui->dialVoltage->value(), 60);
        QCOMPARE(var(QStringLiteral("BoostVoltageL517")), 31.2);
        QVERIFY(applet->ui->cbBOOSTEN1->isChecked());
        QVERIFY(!applet->ui->cbBOOSTEN2->isChecked());
        QVERIFY(applet->ui->cbBOOSTEN3->isChecked());
        QCOMPARE(chip->words(), (QList<quint16> { Word16Applet::readRequest(0x04), Word16Applet::readRequest(0x05) }));
    }

    // Releasing the dial writes the threshold five codes above the
    // set-point (at most 127), then the set-point.
    void dialRelease_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QList<quint16>>("words");
        QTest::newRow("39") << 39 << QList<quint16>{ 0x9C2C, 0xA427 };
        QTest::newRow("122") << 122 << QList<quint16>{ 0x9C7F, 0xA07A };
        QTest::newRow("123") << 123 << QList<quint16>{ 0x9C7F, 0xA47B };
    }
    void dialRelease()
    {
        QFETCH(int, code);
        QFETCH(QList<quint16>, words);
        applet->ensureWindow();
        chip->clearFrames();
        applet->ui->dialVoltage->setValue(code);
        QVERIFY(chip->words().isEmpty());
        emit applet->ui->dialVoltage->sliderReleased();
        QCOMPARE(chip->words(), words);
        QCOMPARE(var(QStringLiteral("BoostVoltageL517")), std::round((code * 0.5175 + 0.1155) * 10) / 10);
    }

    // The divider's fields give its ratio; RD2 0 gives a dash.
    void dividerRatio()
    {
        applet->ensureWindow();
        applet->ui->leRD2->setText(QStringLiteral("0"));
        QCOMPARE(applet->ui->leBSTDIV_RATIO->text(), QStringLiteral("-"));
        applet->ui->leRD2->setText(QStringLiteral("3.24"));
        QCOMPARE(applet->ui->leBSTDIV_RATIO->text(), QStringLiteral("34"));
    }

    // The Application page's boxes write their fields; the register page's
    // phase-count box only moves the page's twin.
    void enableAndPhaseBoxes()
    {
        applet->ensureWindow();
        applet->ui->cbBOOSTEN2->click();
        QCOMPARE(reg(QStringLiteral("REG05L517")), 2u);
        QCOMPARE(chip->words().value(0), Word16Applet::writeRequest(0x05, 2));
        chip->clearFrames();
        applet->ui->cbREG01L517_9->setChecked(true);
        QVERIFY(applet->ui->cbBoostDiv->isChecked());
        QVERIFY(chip->words().isEmpty());
    }

    // On the mock-up port the resume takes the default parts: no EEPROM
    // read, no box.
    void mockupResume()
    {
        Watchdog watchdog(20s, "a mock-up resume");
        MockupLink mockup;
        QVERIFY(mockup.open());
        applet->setLink(mockup.link());
        applet->ensureWindow();
        applet->ui->leL1->setText(QStringLiteral("33"));
        QVERIFY(applet->sync(0, QStringLiteral("DevParam")));
        QCOMPARE(applet->ui->leL1->text(), QStringLiteral("33"));
        applet->resume();
        applet->setLink(bench->link.chipLink.get());
        mockup.close();
        QCOMPARE(applet->ui->leL1->text(), QStringLiteral("10"));
        for (const auto &line : std::as_const(log->lines))
            QVERIFY2(!line.second.contains(QLatin1String("BOOST:")), qPrintable(line.second));
        QVERIFY(bench->link.sim->receivedLines().isEmpty());
    }

    // The clock output of the position runs at the frequency variable with
    // duty 50.
    void clockFrequency()
    {
        QCOMPARE(setByPipe("CLKFreqL517", "i250000"), QByteArray("ok\n"));
        bench->link.sim->clearReceived();
        QCOMPARE(runByPipe("setCLKFreqL517"), QByteArray("i1"));
        const QList<QByteArray> lines = bench->link.sim->receivedLines();
        QVERIFY(std::any_of(lines.begin(), lines.end(),
                            [](const QByteArray &l) { return l.contains("FREQ=250000"); }));
        QVERIFY(std::any_of(lines.begin(), lines.end(), [](const QByteArray &l) { return l.contains("DUTY=50"); }));
        QVERIFY(chip->words().isEmpty());
    }

    // The control registers' copy in the board EEPROM: length, data low byte
    // first, complements 480 further on; read back into the model only, and
    // refused whole when one complement does not match.
    void eepromCopy()
    {
        QVERIFY(applet->set(QStringLiteral("REG01L517[]"), 456));
        QVERIFY(applet->set(QStringLiteral("REG08L517[]"), 0xA5));
        QCOMPARE(runByPipe("Write2EEPROM"), QByteArray("i1"));
        SimEeprom25xx &eeprom = *bench->eeprom;
        QCOMPARE(eeprom.memory(CopyAddress, 1), QByteArray::fromHex("14"));
        QCOMPARE(eeprom.memory(CopyAddress + 480, 1), QByteArray::fromHex("eb"));
        QCOMPARE(eeprom.memory(67, 2), QByteArray::fromHex("c801"));
        QCOMPARE(eeprom.memory(547, 2), QByteArray::fromHex("37fe"));
        QCOMPARE(eeprom.memory(CopyAddress + 1 + 2 * 8, 2), QByteArray::fromHex("a500"));

        QVERIFY(applet->set(QStringLiteral("REG01L517[]"), 0));
        QVERIFY(applet->set(QStringLiteral("REG08L517[]"), 0));
        QCOMPARE(runByPipe("Read4EEPROM"), QByteArray("i1"));
        QCOMPARE(reg(QStringLiteral("REG01L517")), 456u);
        QCOMPARE(reg(QStringLiteral("REG08L517")), 0xA5u);
        QVERIFY(chip->words().isEmpty());

        // One complement byte of register 5 damaged: nothing is loaded.
        eeprom.load(CopyAddress + 481 + 2 * 5, QByteArray(1, char(0x00)));
        QVERIFY(applet->set(QStringLiteral("REG01L517[]"), 7));
        QCOMPARE(runByPipe("Read4EEPROM"), QByteArray("i0"));
        QCOMPARE(reg(QStringLiteral("REG01L517")), 7u);
        QCOMPARE(reg(QStringLiteral("REG08L517")), 0xA5u);
    }

    // The descriptor's device code on the Info panel; the two package codes
    // have no name of their own.
    void deviceLabel_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("KXL40517") << 1 << QStringLiteral("Device: KXL40517");
        QTest::newRow("KXL40516") << 0 << QStringLiteral("Device: KXL40516");
        QTest::newRow("TSSOP") << 10 << QStringLiteral("Device: undefined");
        QTest::newRow("CSTSSOP") << 11 << QStringLiteral("Device: undefined");
    }
    void deviceLabel()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        placeBoard(code);
        QCOMPARE(runByPipe("EEPROMConfig"), QByteArray("i1"));
        QCOMPARE(runByPipe("EEPROMParam"), QByteArray("i1"));
        QCOMPARE(applet->ui->lbDevice->text(), text);
        QCOMPARE(applet->ui->lbManufactured->text(), QStringLiteral("Manufactured date: 5/3/24"));
    }

    // A descriptor that does not check is not shown: the Info panel keeps
    // what it showed, whether the descriptor is read alone or by a resume.
    void invalidDescriptorIsNotShown()
    {
        applet->ui->lbDevice->setText(QStringLiteral("Device: KXL40517"));
        applet->ui->lbManufactured->setText(QStringLiteral("Manufactured date: 1/1/1"));
        bench->eeprom->load(0, QByteArray(1, char(0xFF)));
        QCOMPARE(runByPipe("EEPROMConfig"), QByteArray("i0"));
        QCOMPARE(applet->ui->lbManufactured->text(), QStringLiteral("Manufactured date: 1/1/1"));
        applet->resume();
        QVERIFY(!applet->deviceConfig().valid);
        QCOMPARE(applet->ui->lbDevice->text(), QStringLiteral("Device: KXL40517"));
        QCOMPARE(applet->ui->lbManufactured->text(), QStringLiteral("Manufactured date: 1/1/1"));
    }

    // The OTP zap from the pipe: the request is its own confirmation, no box
    // shows; the zap goes out only after the control registers, the refresh
    // of word 7 and the lock read worked and the lock was clear. Any failed
    // transfer, the fail flag, a mismatch and a lock set before answer
    // false with the message at level -1.
    void otpZap_data()
    {
        QTest::addColumn<int>("behaviour");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<bool>("lockReadFails");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("zaps");
        QTest::addColumn<int>("words");
        QTest::addColumn<QString>("message");
        using B = SimWordChip::OtpBehaviour;
        QTest::newRow("programmed") << int(B::Good) << false << false << QByteArray("i1") << 1 << 61 << QString();
        QTest::newRow("locked before") << int(B::Good) << true << false << QByteArray("i0") << 0 << 11
                                       << QStringLiteral("The OTP Lock bit has been already zapped!");
        QTest::newRow("fail flag") << int(B::FailFlag) << false << false << QByteArray("i0") << 1 << 61
                                   << QStringLiteral("The OTP fail bit has been set!");
        QTest::newRow("weak under high bias")
            << int(B::WeakHighBias) << false << false << QByteArray("i0") << 1 << 61
            << QStringLiteral("OTP data do not match with OTP_BIAS_H data.\n"
                              "OTP_BIAS_L data do not match with OTP_BIAS_H data.\n");
        QTest::newRow("lock read refused") << int(B::Good) << false << true << QByteArray("i0") << 0 << 10
                                           << QStringLiteral("The OTP lock bit could not be read; nothing was zapped.");
    }
    void otpZap()
    {
        QFETCH(int, behaviour);
        QFETCH(bool, locked);
        QFETCH(bool, lockReadFails);
        QFETCH(QByteArray, answer);
        QFETCH(int, zaps);
        QFETCH(int, words);
        QFETCH(QString, message);
        chip->setOtpBehaviour(SimWordChip::OtpBehaviour(behaviour));
        if (locked)
            chip->lockOtp();
        if (lockReadFails)
            chip->setRefusedFirstByte(Word16Applet::readRequest(0x0C) >> 8);
        // Every field of the image set, ADC_TEMP_THR too (it has no place).
        const QList<std::pair<int, uint>> values = { { 1, 0x2A5 }, { 2, 0x1B6 }, { 3, 0x35A }, { 4, 0x2F1 },
                                                     { 5, 0x3FF }, { 6, 0x2CB }, { 7, 0x1E7 }, { 8, 0xB9 } };
        for (const auto &[address, value] : values)
            QVERIFY(applet->set(QStringLiteral("REG%1L517[]").arg(hex2(address)), value));
        // The Application page's boxes in line with them beforehand, so
        // that the zap's own writes move none.
        QCOMPARE(runByPipe("WriteCRALL"), QByteArray("i1"));
        chip->clearFrames();
        log->lines.clear();
        QStringList windows;
        WindowShown boxes([&windows](QWidget *window) {
            windows.append(QString::fromLatin1(window->metaObject()->className()));
            QTimer::singleShot(0, window, &QWidget::close);
        });

        QCOMPARE(runByPipe("OTPZap"), answer);
        QCOMPARE(chip->zaps(), zaps);
        QCOMPARE(windows, QStringList());
        // Nine control-register writes, the refresh of word 7 and the lock
        // read, then the zap, the fail-flag read and 24 refresh/read pairs.
        const QList<quint16> sent = chip->words();
        const auto isZap = [](quint16 w) { return (w & 0xF800) == (0x8000 | 0x09 << 11) && (w & 3) == 2; };
        QCOMPARE(std::count_if(sent.begin(), sent.end(), isZap), qsizetype(zaps));
        QCOMPARE(sent.size(), words);
        QCOMPARE(sent.at(9), Word16Applet::writeRequest(0x09, 1 | 7 << 2));
        if (zaps) {
            QCOMPARE(imageOf(*chip), applet->otpImageBits());
            // Word 7's upper cells read set and are no part of the image.
            QCOMPARE(chip->otpWord(7) >> 5, 0x1F);
        }
        // The outcome's message, then the zap's own line closes the log.
        const bool programmed = message.isEmpty();
        QVERIFY(log->lines.size() >= 2);
        if (programmed)
            QCOMPARE(log->lines.at(log->lines.size() - 2),
                     qMakePair(0, QStringLiteral("SpiBoost517_0: The OTP zapping has been successful")));
        else
            QCOMPARE(log->lines.at(log->lines.size() - 2), qMakePair(-1, QStringLiteral("SpiBoost517_0: ") + message));
        QCOMPARE(log->lines.last(),
                 qMakePair(programmed ? 0 : -1,
                           QStringLiteral("SpiBoost517_0: OTP zap, \"run OTPZap\" requested by automation (taken as "
                                          "confirmed): %1")
                               .arg(programmed ? QStringLiteral("programmed") : QStringLiteral("failed"))));
        // No zap code is left in the model.
        QVERIFY((reg(QStringLiteral("REG09L517")) & 3) != 2);
    }

    // The image: each field at its place, word 7 counting only its low five
    // bits with the lock on top, ADC_TEMP_THR and the OTP control left out.
    void otpImage()
    {
        QCOMPARE(applet->otpImageBits(), [] {
            QBitArray lock(75);
            lock.setBit(74);
            return lock;
        }());
        QVERIFY(applet->set(QStringLiteral("REG08L517[]"), 0xFF));
        QVERIFY(applet->set(QStringLiteral("REG05L517[8:6]"), 7));
        QVERIFY(applet->set(QStringLiteral("REG09L517[]"), 0x7F));
        QBitArray expected(75);
        for (int bit = 66; bit < 75; ++bit)
            expected.setBit(bit);
        QCOMPARE(applet->otpImageBits(), expected);
        // The 64-bit view holds none of them.
        QCOMPARE(applet->otpImage(), quint64(0));
    }

    // From the button the question comes first: No sends nothing; Yes zaps,
    // and the progress window shows the program's picture from its
    // resources above its text.
    void otpZapFromButton()
    {
        {
            Ticker no([] {
                if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
                    box->button(QMessageBox::No)->click();
            });
            applet->ui->pbSpiL517_OTPZap->click();
            QVERIFY(chip->words().isEmpty());
        }
        QString progressText;
        WindowShown progress([&progressText](QWidget *window) {
            if (auto *dialog = qobject_cast<QProgressDialog *>(window))
                progressText = dialog->findChild<QLabel *>()->text();
        });
        QStringList texts;
        Ticker yes([&texts] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                texts.append(box->text());
                QAbstractButton *button = box->button(QMessageBox::Yes);
                (button ? button : box->button(QMessageBox::Ok))->click();
            }
        });
        applet->ui->pbSpiL517_OTPZap->click();
        QCOMPARE(chip->zaps(), 1);
        QCOMPARE(texts.size(), 2);
        QCOMPARE(texts.at(0), QStringLiteral("This starts an OTP zap: the OTP memory is programmed for good.\n"
                                             "Is the VBB voltage higher than 15 V with current capability at least 50 mA?\n"
                                             "Have you checked the control register values?"));
        QCOMPARE(texts.at(1), QStringLiteral("The OTP zapping has been successful"));
        QVERIFY(QFile::exists(QStringLiteral(":/board/images/corvane_logo.png")));
        QVERIFY2(progressText.contains(QStringLiteral("<img src=\":/board/images/corvane_logo.png\">"))
                     && progressText.contains(QStringLiteral("Read L=0 H=0")),
                 qPrintable(progressText));
    }

    // The form: the frame and both register pages bind what they name,
    // every slot found its signal and no text is clipped.
    void formChecks()
    {
        const QString font = FormCheck::fontMissing();
        // The three figures the page writes itself bind nothing.
        QCOMPARE(FormCheck::unresolvedBindings(*applet),
                 (QStringList{ QStringLiteral("leBSTDIV_RATIO: BSTDIV[RATIO]"), QStringLiteral("leTotalLoss: TotalLoss"),
                               QStringLiteral("leEfficiency: Efficiency") }));
        QCOMPARE(FormCheck::unmatchedSlots(*applet), QStringList());
        if (!font.isEmpty())
            QSKIP(qPrintable(font));
        QCOMPARE(FormCheck::clippedTexts(*applet), QStringList());
    }

    // Each register's Read button reads its address and each Write button
    // writes it; "Read All" reads the control registers in order and the
    // status page's "Read All" the status registers.
    void buttonsSendTheirWords()
    {
        applet->showWindow();
        for (int a = 0; a < 14; ++a) {
            chip->clearFrames();
            applet->findChild<QPushButton *>(QStringLiteral("pbSpiL517_ReadREG%1L517").arg(hex2(a)))->click();
            QCOMPARE(chip->words(), QList<quint16>{ Word16Applet::readRequest(quint32(a)) });
            auto *write = applet->findChild<QPushButton *>(QStringLiteral("pbSpiL517_WriteREG%1L517").arg(hex2(a)));
            QCOMPARE(write != nullptr, a < 10);
            if (!write)
                continue;
            QVERIFY(applet->set(QStringLiteral("REG%1L517[0]").arg(hex2(a)), 1));
            // The first write brings the Application page's boxes in line.
            write->click();
            chip->clearFrames();
            write->click();
            QCOMPARE(chip->words(), QList<quint16>{ Word16Applet::writeRequest(quint32(a), reg(QStringLiteral("REG%1L517").arg(hex2(a)))) });
        }
        const auto reads = [](int first, int last) {
            QList<quint16> words;
            for (int a = first; a <= last; ++a)
                words.append(Word16Applet::readRequest(quint32(a)));
            return words;
        };
        chip->clearFrames();
        applet->ui->pbSpiL517_ReadCRALL->click();
        QCOMPARE(chip->words(), reads(0x00, 0x09));
        chip->clearFrames();
        applet->ui->pbSpiL517_ReadSRALL->click();
        QCOMPARE(chip->words(), reads(0x0A, 0x0D));
    }

    // The status page's boxes show what the chip reported: a click changes
    // neither the model nor the chip.
    void statusBoxesAreReadOuts()
    {
        applet->ui->cbREG0AL517_0->click();
        QCOMPARE(reg(QStringLiteral("REG0AL517")), 0u);
        QVERIFY(chip->words().isEmpty());
    }
};

QTEST_MAIN(TstSpiL517)
#include "tst_spil517.moc"
