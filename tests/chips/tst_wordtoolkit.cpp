// The 16-bit chip toolkit through the real board link against the simulated
// board: the KXL40552's tables driven end to end, the periodic ADC poll's
// life cycle, and the word options a family chooses.
#include "app/LocalServer.h"
#include "applet/AppletRegistry.h"
#include "chips/common/Word16Applet.h"
#include "chips/l552/L552Tables.h"
#include "chips/l552/SpiL552.h"
#include "controls/CheckBox.h"
#include "controls/LineEdit.h"
#include "model/Register.h"
#include "tests/chips/AppletPipeTarget.h"
#include "tests/chips/ChipBench.h"
#include "tests/chips/L552Board.h"
#include "tests/support/BoxDriving.h"
#include "tests/support/PipeRequest.h"
#include "tests/support/SimL552Chip.h"
#include "tests/support/SimWordChip.h"
#include "tests/support/Watchdog.h"
#include "ui_SpiL552.h"

#include <QDial>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QSlider>
#include <QtTest>

namespace {

constexpr int ChipChannel = 3;
constexpr int EepromChannel = 4;
constexpr int CopyAddress = 64;
constexpr int ParamAddress = 192;

// The KXL40552 with its ADC poll started by the test.
class PolledL552 : public SpiL552
{
public:
    using Word16Applet::startAdcPoll;
};

// A family made of four registers and the reply items, with the word
// options the test picks before making it.
class WordFamily : public Word16Applet
{
public:
    static inline WordOptions options;
    static inline int copyBytes = 2; // bytes a register in the board copy (0: the descriptor's)
    // A layout of its own: a read reply's bit 12 also sets the first two flags.
    static inline bool ownLayout = false;
    // REG03T drives an OTP (operation in bits 1..0, 2 zaps) and a change of
    // it is written to the chip at once.
    static inline bool otpSynced = false;

    explicit WordFamily(QWidget *parent = nullptr)
        : Word16Applet(parent)
    {
        for (const char *name : { "leSPIChannel", "leEEPROMChannel" }) {
            auto *edit = new QLineEdit(QStringLiteral("0"), this);
            edit->setObjectName(QLatin1String(name));
        }
        for (int a = 0; a < 4; ++a)
            makeRegister(QStringLiteral("VALUE[9:0]#Value;"), QStringLiteral("REG0%1T").arg(a));
        for (const QString &flag : replyRegisterNames().mid(0, 6))
            makeRegister(flag + QStringLiteral("#Flag;"), flag);
        makeRegister(QStringLiteral("DATAT[15:0]#Data;"), QStringLiteral("DATAT"));
        // The OTP operation on the form: its zap bit and the whole field.
        (new CustomControls::CheckBox(this))->setObjectName(QStringLiteral("cbREG03T_1"));
        (new CustomControls::LineEdit(this))->setObjectName(QStringLiteral("leREG03T_1_0"));
        setWordOptions(options);
        attachChannelEdits();
        RegisterTable table;
        table.suffix = QStringLiteral("T");
        table.readCount = 4;
        table.writeCount = 4;
        addRegisterCommands(table);
        if (otpSynced) {
            WordOtp otp;
            otp.title = QStringLiteral("Family OTP");
            otp.controlAddress = 3;
            otp.operationField = QStringLiteral("REG03T[1:0]");
            setOtp(otp);
            addSyncStep(QStringLiteral("REG03T"), [this] { return registerCommands().write(3); }, SyncStepRun::ByNameOnly);
        }
    }

    bool init() override
    {
        for (const QString &name : replyRegisterNames())
            addRegister(register_(name), -1);
        for (int a = 0; a < 4; ++a)
            addRegister(register_(QStringLiteral("REG0%1T").arg(a)), -1);
        return true;
    }

protected:
    QStringList replyRegisterNames() const override
    {
        return { "ERRT", "F1T", "F2T", "F3T", "F4T", "F5T", "DATAT" };
    }
    QList<ReplyItem> decodeReply(bool write, quint16 word) const override
    {
        QList<ReplyItem> items = Word16Applet::decodeReply(write, word);
        if (ownLayout && !write)
            items[1].value = items[2].value = (word >> 12) & 1;
        return items;
    }
    QString logPrefix() const override { return QStringLiteral("WordFamily"); }
    QList<Register *> eepromRegisters() const override
    {
        QList<Register *> list;
        for (int a = 0; a < 4; ++a)
            list.append(register_(QStringLiteral("REG0%1T").arg(a)));
        return list;
    }
    int bytesPerRegister() const override { return copyBytes; }
    int parameterBlockSize() const override { return 0; }
};

// A word chip that loses the reply of its nth word (counted from 1).
class LosingWordChip : public SimWordChip
{
public:
    int loseWord = 0;

protected:
    QByteArray clock(const QByteArray &out) override
    {
        if (++clocked == loseWord)
            setLostReplyFrame(out);
        return SimWordChip::clock(out);
    }

private:
    int clocked = 0;
};

using L552Bench = ChipBench<PolledL552, SimL552Chip>;

// A KXL40552 board with its descriptor and parameters, resumed; null when
// the bench did not start.
std::unique_ptr<L552Bench> resumedL552()
{
    auto bench = std::make_unique<L552Bench>(L552Bench::Options{ ChipChannel, EepromChannel });
    if (!bench->start(QStringLiteral("SpiBuck552_0")))
        return nullptr;
    BoardImage::place(*bench->eeprom, l552Descriptor(12, 2, CopyAddress, ParamAddress), l552Params());
    bench->applet->resume();
    return bench;
}

QVariant run(Applet *applet, const QString &command)
{
    QVariant none = QString();
    return applet->run(command, none);
}

// A family whose poll counts a stored VBOOST of 0, or both stored VLED
// readings at 0, as not measured yet, and a move only from a stored reading
// above 1.
WordAdc::Watch aboveOneWatch()
{
    WordAdc::Watch watch = L552Tables::adcWatch();
    watch.zeroRule = [](const QList<quint32> &previous) {
        return previous.at(0) == 0 || (previous.at(1) == 0 && previous.at(2) == 0);
    };
    watch.fromRule = WordAdc::aboveOne;
    return watch;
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

class TstWordToolkit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        SpiBench::quietLogs();
        QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.*.debug=false\nlumatrix.*.warning=false"));
    }

    void cleanup()
    {
        appletRegistry.deleteAll();
        WordFamily::otpSynced = false;
    }

    // A group, a write with its follow-ups, the register copy of a blank
    // block and an OTP zap whose lock read fails, with the KXL40552's tables.
    void l552TablesEndToEnd()
    {
        const Watchdog watchdog(std::chrono::seconds(60), "the KXL40552 toolkit run");
        const std::unique_ptr<L552Bench> bench = resumedL552();
        QVERIFY(bench);
        SpiL552 *applet = bench->applet;
        const std::shared_ptr<SimL552Chip> chip = bench->chip;
        QVERIFY(applet->deviceConfig().valid);
        AppletLogRecorder log(applet);

        // The status group: every member runs even when one read fails, and
        // the failed register keeps its value while the others are stored;
        // the flag register's read fills its top copy too.
        for (int a = 0x0C; a < 0x18; ++a)
            chip->setRegister(a, quint16(a));
        applet->set(QStringLiteral("REG0DL552[]"), 0x55);
        chip->setRefusedFirstByte(Word16Applet::readRequest(0x0D) >> 8);
        chip->clearFrames();
        QVERIFY(!run(applet, QStringLiteral("ReadSRALL")).toBool());
        QCOMPARE(chip->words().size(), 11);
        QCOMPARE(applet->register_(QStringLiteral("REG0DL552"))->toUInt(true), 0x55u);
        QCOMPARE(applet->register_(QStringLiteral("REG0CL552"))->toUInt(true), 0x0Cu);
        QCOMPARE(applet->register_(QStringLiteral("REG15L552"))->toUInt(true), 0x15u);
        QCOMPARE(applet->register_(QStringLiteral("REG15TOPL552"))->toUInt(true), 0x15u);
        QCOMPARE(applet->register_(QStringLiteral("REG17L552"))->toUInt(true), 0x17u);
        chip->setRefusedFirstByte(-1);

        // A write and its follow-ups: the range register brings both peak
        // dials in line, the off-time register the ripple slider and text.
        applet->set(QStringLiteral("REG01L552[8:0]"), 200);
        applet->set(QStringLiteral("REG03L552[5:3]"), 2);
        applet->set(QStringLiteral("REG04L552[9:5]"), 21);
        applet->set(QStringLiteral("REG04L552[4:0]"), 9);
        chip->clearFrames();
        QVERIFY(run(applet, QStringLiteral("WriteREG03L552")).toBool());
        QVERIFY(run(applet, QStringLiteral("WriteREG04L552")).toBool());
        // Each register goes out once: the range box that follows the write
        // sends nothing of its own.
        QCOMPARE(chip->words(), QList<quint16>({ Word16Applet::writeRequest(3, 2 << 3),
                                                 Word16Applet::writeRequest(4, 21 << 5 | 9) }));
        QCOMPARE(applet->ui->dialPeak1->value(), 200);
        QCOMPARE(applet->ui->cmRange1->currentIndex(), 2);
        QCOMPARE(applet->ui->hsRIPPLE1->value(), 21);
        QCOMPARE(applet->ui->leRIPPLE2->text(), QStringLiteral("9"));

        // The copy of a blank block: read twice before it is judged, and
        // refused without touching the model.
        bench->eeprom->clearFrames();
        QVERIFY(!run(applet, QStringLiteral("Read4EEPROM")).toBool());
        const int blankReads = eepromReads(*bench->eeprom);
        QCOMPARE(applet->register_(QStringLiteral("REG04L552"))->toUInt(true), uint(21 << 5 | 9));
        QVERIFY(run(applet, QStringLiteral("Write2EEPROM")).toBool());
        bench->eeprom->clearFrames();
        QVERIFY(run(applet, QStringLiteral("Read4EEPROM")).toBool());
        QCOMPARE(blankReads, 2 * eepromReads(*bench->eeprom));

        // The zap stops at the failed lock read: the control registers and
        // the refresh went out, no zap command, and the model keeps no
        // operation code for a later write to send.
        chip->setRefusedFirstByte(Word16Applet::readRequest(0x1E) >> 8);
        chip->clearFrames();
        QVERIFY(!run(applet, QStringLiteral("OTPZap")).toBool());
        QCOMPARE(chip->zaps(), 0);
        const QList<quint16> words = chip->words();
        QCOMPARE(words.size(), 13);
        const uint control = applet->register_(QStringLiteral("REG0BL552"))->toUInt(true);
        QCOMPARE(control & 3, 0u);
        QCOMPARE(words.last(), Word16Applet::writeRequest(0x0B, control | 1));
        QCOMPARE(log.count(QStringLiteral("SpiBuck552_0: The OTP lock bit could not be read; nothing was zapped."), -1), 1);
    }

    // The poll runs its commands once the readings moved; suspend and
    // unbinding stop it; a poll with a failed read stores and runs nothing.
    void adcPollLifeCycle()
    {
        const Watchdog watchdog(std::chrono::seconds(60), "the ADC poll");
        const std::unique_ptr<L552Bench> bench = resumedL552();
        QVERIFY(bench);
        PolledL552 *applet = bench->applet;
        const std::shared_ptr<SimL552Chip> chip = bench->chip;
        chip->setRegister(0x11, 100);
        chip->setRegister(0x0E, 50);
        chip->setRegister(0x0F, 60);

        // A failed read: nothing stored, no command run.
        chip->setRefusedFirstByte(Word16Applet::readRequest(0x0F) >> 8);
        applet->startAdcPoll(20);
        QTest::qWait(150);
        QCOMPARE(applet->register_(QStringLiteral("REG11L552"))->toUInt(true), 0u);
        QVERIFY(applet->ui->leVBOOST->text() != QStringLiteral("27.4"));
        chip->setRefusedFirstByte(-1);
        QTRY_COMPARE(applet->ui->leVBOOST->text(), QStringLiteral("27.4"));
        QCOMPARE(applet->register_(QStringLiteral("REG0FL552"))->toUInt(true), 60u);

        applet->suspend();
        QVERIFY(!applet->adcPollActive());
        chip->clearFrames();
        QTest::qWait(150);
        QVERIFY(chip->words().isEmpty());

        applet->resume();
        applet->startAdcPoll(20);
        QTRY_VERIFY(!chip->words().isEmpty());
        applet->ui->leSPIChannel->setText(QStringLiteral("0"));
        applet->ui->leEEPROMChannel->setText(QStringLiteral("0"));
        QVERIFY(!applet->adcPollActive());
        chip->clearFrames();
        QTest::qWait(150);
        QVERIFY(chip->words().isEmpty());
    }

    // The word options of a family: repeated writes, whose first reply
    // counts, a data item that takes the whole reply word, and a reply
    // layout of the family's own.
    void wordOptions_data()
    {
        QTest::addColumn<int>("repeat");
        QTest::addColumn<bool>("wholeWord");
        QTest::addColumn<bool>("ownLayout");
        QTest::addColumn<uint>("readData");
        QTest::addColumn<uint>("writeData");
        QTest::addColumn<uint>("readFlag1");
        QTest::newRow("plain") << 1 << false << false << 0x234u << 0x12u << 0u;
        QTest::newRow("written twice") << 2 << false << false << 0x234u << 0x12u << 0u;
        QTest::newRow("whole word") << 1 << true << false << 0x1234u << 0x1234u << 0u;
        QTest::newRow("own layout") << 1 << false << true << 0x234u << 0x12u << 1u;
    }
    void wordOptions()
    {
        QFETCH(int, repeat);
        QFETCH(bool, wholeWord);
        QFETCH(bool, ownLayout);
        QFETCH(uint, readData);
        QFETCH(uint, writeData);
        QFETCH(uint, readFlag1);
        WordFamily::options = { repeat, wholeWord };
        WordFamily::copyBytes = 2;
        WordFamily::ownLayout = ownLayout;
        ChipBench<WordFamily, SimWordChip> bench({ ChipChannel, EepromChannel, false });
        QVERIFY(bench.start(QStringLiteral("WordFamily_0")));
        WordFamily *applet = bench.applet;
        bench.chip->setReply(0x1234);

        QVERIFY(run(applet, QStringLiteral("ReadREG02T")).toBool());
        QCOMPARE(applet->register_(QStringLiteral("DATAT"))->toUInt(true), readData);
        QCOMPARE(applet->register_(QStringLiteral("REG02T"))->toUInt(true), 0x234u);
        QCOMPARE(applet->register_(QStringLiteral("F5T"))->toUInt(true), 0u); // bit 10
        QCOMPARE(applet->register_(QStringLiteral("F4T"))->toUInt(true), 0u); // bit 11
        QCOMPARE(applet->register_(QStringLiteral("F3T"))->toUInt(true), 1u); // bit 12
        QCOMPARE(applet->register_(QStringLiteral("F1T"))->toUInt(true), readFlag1);
        QCOMPARE(applet->register_(QStringLiteral("F2T"))->toUInt(true), readFlag1);

        applet->set(QStringLiteral("REG01T[]"), 0x155);
        bench.chip->clearFrames();
        QVERIFY(run(applet, QStringLiteral("WriteREG01T")).toBool());
        QCOMPARE(bench.chip->words(), QList<quint16>(repeat, Word16Applet::writeRequest(1, 0x155)));
        QCOMPARE(applet->register_(QStringLiteral("DATAT"))->toUInt(true), writeData);
        QCOMPARE(applet->register_(QStringLiteral("F3T"))->toUInt(true), 1u); // bit 2
    }

    // A word written twice is good only when both transfers worked; the
    // first reply fills the reply items, and a failed transfer ends the
    // write and reads the register back.
    void writeRepeatCounts_data()
    {
        QTest::addColumn<int>("repeat");
        QTest::addColumn<int>("lost");
        QTest::addColumn<bool>("written");
        QTest::addColumn<int>("words");
        QTest::newRow("both answered") << 2 << 0 << true << 2;
        QTest::newRow("repeat lost") << 2 << 2 << false << 2;
        QTest::newRow("second of three lost") << 3 << 2 << false << 2;
        QTest::newRow("first lost") << 2 << 1 << false << 1;
    }
    void writeRepeatCounts()
    {
        QFETCH(int, repeat);
        QFETCH(int, lost);
        QFETCH(bool, written);
        QFETCH(int, words);
        WordFamily::options = { repeat, true };
        WordFamily::ownLayout = false;
        auto chip = std::make_shared<LosingWordChip>();
        chip->loseWord = lost;
        chip->setReply(0x0A01);
        ChipBench<WordFamily, SimWordChip> bench({ ChipChannel, EepromChannel, false }, chip);
        QVERIFY(bench.start(QStringLiteral("WordFamily_0")));
        AppletLogRecorder log(bench.applet);
        bench.applet->set(QStringLiteral("REG01T[]"), 0x155);
        QCOMPARE(run(bench.applet, QStringLiteral("WriteREG01T")).toBool(), written);
        // A write whose outcome is not known is followed by a read of its
        // register, whose reply then fills the reply items.
        QList<quint16> expected(words, Word16Applet::writeRequest(1, 0x155));
        if (!written)
            expected << Word16Applet::readRequest(1);
        QCOMPARE(chip->words(), expected);
        if (written) {
            QCOMPARE(bench.applet->register_(QStringLiteral("DATAT"))->toUInt(true), 0x0A01u);
            QCOMPARE(bench.applet->register_(QStringLiteral("F5T"))->toUInt(true), 1u);
        }
        QCOMPARE(log.count(QStringLiteral("WordFamily:Spi register write error"), -1), written ? 0 : 1);
    }

    // An edit of a bound control is the user's action: when its item's sync
    // would zap the OTP, the user is asked first, and No sends nothing and
    // logs the refusal. The same set through the pipe is its own
    // confirmation: no box, the zap goes out and the log says so.
    void controlEditIsTheUsersAction_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("check box") << QStringLiteral("cbREG03T_1");
        QTest::newRow("line edit") << QStringLiteral("leREG03T_1_0");
    }
    void controlEditIsTheUsersAction()
    {
        QFETCH(QString, control);
        const Watchdog watchdog(std::chrono::seconds(30), "a control edit that zaps");
        WordFamily::options = {};
        WordFamily::copyBytes = 2;
        WordFamily::ownLayout = false;
        WordFamily::otpSynced = true;
        ChipBench<WordFamily, SimWordChip> bench({ ChipChannel, EepromChannel, false });
        QVERIFY(bench.start(QStringLiteral("WordFamily_0")));
        WordFamily *applet = bench.applet;
        applet->resume();
        AppletLogRecorder log(applet);
        const auto confirmations = [&log] {
            return std::count_if(log.lines.cbegin(), log.lines.cend(), [](const auto &line) {
                return line.second.contains(QStringLiteral("taken as confirmed"));
            });
        };

        QString question;
        {
            const WhileABoxIsUp answer(
                0, [&question](QMessageBox &box) { question = box.text(); }, [] {}, QMessageBox::No);
            if (auto *box = applet->findChild<QCheckBox *>(control)) {
                box->click();
            } else {
                auto *edit = applet->findChild<QLineEdit *>(control);
                QVERIFY(edit);
                edit->setText(QStringLiteral("2"));
                QTest::keyClick(edit, Qt::Key_Return);
            }
        }
        QVERIFY(question.contains(QStringLiteral("OTP zap")));
        QVERIFY(bench.chip->words().isEmpty());
        QCOMPARE(confirmations(), 0);
        QCOMPARE(log.count(QStringLiteral("WordFamily_0: OTP zap, \"set REG03T\" from a control: refused by the "
                                          "user"),
                           0),
                 1);
        QVERIFY(!applet->isInteractive());

        AppletPipeTarget target;
        LocalServer server(&target);
        const QString pipe = QStringLiteral("LumatrixWordToolkit%1").arg(QCoreApplication::applicationPid());
        QVERIFY(server.start(pipe, nullptr));
        applet->register_(QStringLiteral("REG03T"))->setUInt(0);
        bench.chip->clearFrames();
        const WindowRecorder windows;
        QCOMPARE(pipeRequest("set\tWordFamily_0.REG03T[1:0]\ti2\n", pipe), QByteArray("ok\n"));
        QVERIFY(windows.shown.isEmpty());
        // The zap once, then only reads of what the chip did.
        const QList<quint16> sent = bench.chip->words();
        QVERIFY(!sent.isEmpty());
        QCOMPARE(sent.first(), Word16Applet::writeRequest(3, 2));
        QVERIFY(std::none_of(sent.cbegin() + 1, sent.cend(), [](quint16 word) { return word & 0x8000; }));
        QCOMPARE(log.count(QStringLiteral("WordFamily_0: OTP zap, \"set REG03T\" requested by automation (taken as "
                                          "confirmed): programmed"),
                           0),
                 1);
    }

    // The change check of the poll with the family's rules: the KXL40552's
    // (any stored 0 counts, no move from a stored 1) and one that counts a
    // move only from a stored reading above 1. Readings: VBOOST (band 4),
    // VLED1 and VLED2 (band 7).
    void adcChangeRules_data()
    {
        QTest::addColumn<bool>("aboveOne");
        QTest::addColumn<QList<quint32>>("previous");
        QTest::addColumn<QList<quint32>>("current");
        QTest::addColumn<bool>("moved");
        using L = QList<quint32>;
        QTest::newRow("KXL40552: a VLED leaves a stored 0") << false << L{ 100, 0, 5 } << L{ 100, 10, 5 } << true;
        QTest::newRow("KXL40552: VBOOST leaves a stored 1") << false << L{ 1, 40, 60 } << L{ 50, 40, 60 } << false;
        QTest::newRow("KXL40552: VBOOST leaves a stored 2") << false << L{ 2, 40, 60 } << L{ 10, 40, 60 } << true;
        QTest::newRow("above 1: unchanged zeros") << true << L{ 0, 0, 0 } << L{ 0, 0, 0 } << false;
        QTest::newRow("above 1: VBOOST stored 0") << true << L{ 0, 40, 60 } << L{ 0, 41, 60 } << true;
        QTest::newRow("above 1: both VLEDs stored 0") << true << L{ 100, 0, 0 } << L{ 100, 1, 0 } << true;
        QTest::newRow("above 1: a VLED leaves a stored 0") << true << L{ 100, 0, 5 } << L{ 100, 10, 5 } << false;
        QTest::newRow("above 1: VBOOST up 4") << true << L{ 100, 40, 60 } << L{ 104, 40, 60 } << false;
        QTest::newRow("above 1: VBOOST up 5") << true << L{ 100, 40, 60 } << L{ 105, 40, 60 } << true;
        QTest::newRow("above 1: VBOOST down 5") << true << L{ 100, 40, 60 } << L{ 95, 40, 60 } << true;
        QTest::newRow("above 1: VBOOST down to 1") << true << L{ 100, 40, 60 } << L{ 1, 40, 60 } << false;
        QTest::newRow("above 1: VBOOST from 3 to 8") << true << L{ 3, 40, 60 } << L{ 8, 40, 60 } << true;
        QTest::newRow("above 1: VBOOST leaves a stored 1") << true << L{ 1, 40, 60 } << L{ 100, 40, 60 } << false;
        QTest::newRow("above 1: VLED2 up 8") << true << L{ 100, 40, 60 } << L{ 100, 40, 68 } << true;
    }
    void adcChangeRules()
    {
        QFETCH(bool, aboveOne);
        QFETCH(QList<quint32>, previous);
        QFETCH(QList<quint32>, current);
        QFETCH(bool, moved);
        const WordAdc::Watch watch = aboveOne ? aboveOneWatch() : L552Tables::adcWatch();
        QCOMPARE(WordAdc::moved(watch, previous, current), moved);
    }

    // The board copy takes the family's byte count, or the descriptor's
    // when the family leaves it open; never more registers than it has, and
    // never a value wider than its bytes.
    void copyByteCount_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("bytes");
        QTest::addColumn<uint>("first"); // REG00T
        QTest::addColumn<QByteArray>("stored"); // empty: refused
        QTest::newRow("fixed two") << 2 << 4 << 2 << 0x103u << QByteArray::fromHex("0301 0000 ff00 0100");
        QTest::newRow("fixed two, descriptor three") << 2 << 4 << 3 << 0x103u << QByteArray();
        QTest::newRow("descriptor's one") << 0 << 4 << 1 << 0x7Fu << QByteArray::fromHex("7f 00 ff 01");
        // 0x103 does not fit one byte: refused rather than cut to 0x03.
        QTest::newRow("descriptor's one, a value too wide") << 0 << 4 << 1 << 0x103u << QByteArray();
        QTest::newRow("descriptor's three") << 0 << 3 << 3 << 0x103u << QByteArray::fromHex("030100 000000 ff0000");
        QTest::newRow("descriptor's five") << 0 << 4 << 5 << 0x103u << QByteArray();
        QTest::newRow("more registers than the family has") << 0 << 5 << 2 << 0x103u << QByteArray();
    }
    void copyByteCount()
    {
        QFETCH(int, family);
        QFETCH(int, count);
        QFETCH(int, bytes);
        QFETCH(uint, first);
        QFETCH(QByteArray, stored);
        WordFamily::options = {};
        WordFamily::copyBytes = family;
        WordFamily::ownLayout = false;
        ChipBench<WordFamily, SimWordChip> bench({ ChipChannel, EepromChannel });
        QVERIFY(bench.start(QStringLiteral("WordFamily_0")));
        BoardImage::Descriptor descriptor;
        descriptor.count = count;
        descriptor.bytes = bytes;
        descriptor.copyAddress = CopyAddress;
        descriptor.paramAddress = ParamAddress;
        BoardImage::place(*bench.eeprom, descriptor);
        QVERIFY(bench.applet->readDeviceConfig());
        for (const auto &[name, value] : { std::pair("REG00T[]", first), std::pair("REG02T[]", 0xFFu), std::pair("REG03T[]", 1u) })
            bench.applet->set(QLatin1String(name), value);
        const QByteArray before = bench.eeprom->memory(0, SimEeprom25xx::Size);
        QCOMPARE(bench.applet->writeRegistersToEeprom(), !stored.isEmpty());
        if (stored.isEmpty()) {
            QCOMPARE(bench.eeprom->memory(0, SimEeprom25xx::Size), before);
            return;
        }
        QCOMPARE(bench.eeprom->memory(CopyAddress + 1, int(stored.size())), stored);
        bench.applet->set(QStringLiteral("REG00T[]"), 0);
        QVERIFY(bench.applet->readRegistersFromEeprom());
        QCOMPARE(bench.applet->register_(QStringLiteral("REG00T"))->toUInt(true), first);
    }
};

QTEST_MAIN(TstWordToolkit)
#include "tst_wordtoolkit.moc"
