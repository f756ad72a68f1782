// The OTP tool against a chain of simulated pixel devices on the real board
// link: the frames of the bank request, write and read, the checksum, the
// question before a write started from the form, the count-code limit, and
// what a failed read leaves alone.
#include "model/Register.h"
#include "link/PixelBusTables.h"
#include "pixelbus/Otp.h"
#include "tests/pixelbus/PixelToolBench.h"
#include "tests/pixelbus/ScriptedPrompts.h"
#include "tests/support/BoxDriving.h"
#include "tests/support/Watchdog.h"
#include "ui_Otp.h"
#include "ui_Qvl.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace std::chrono_literals;
using Fault = SimPixelChain::Fault;

namespace {

constexpr int DeviceAddress = 4;
constexpr int MapBank = 2;

} // namespace

class TstOtp : public QObject
{
    Q_OBJECT

    std::unique_ptr<PixelToolBench> bench;
    std::unique_ptr<Otp> otp;
    ScriptedPrompts prompts;

    QVariant run(const QString &command)
    {
        QVariant none;
        return otp->run(command, none);
    }

    void setItems(const Fields &items) { ::setItems(*otp, items); }

    // Every table back at its description's defaults, the map cleared, the
    // frames addressed to the device.
    static void resetTables()
    {
        for (Register *frame : { &PixelBusTables::rqOtp(), &PixelBusTables::wOtp(), &PixelBusTables::rOtp() }) {
            frame->setValue(QStringLiteral("[SA]"), 0);
            frame->setValue(QStringLiteral("[BC]"), 0);
            frame->setValue(QStringLiteral("[OTPBS]"), MapBank);
            frame->setValue(QStringLiteral("[NA]"), 0);
        }
        PixelBusTables::rqOtp().setValue(QStringLiteral("[B]"), 0);
        PixelBusTables::wOtp().setValue(QStringLiteral("[B]"), 0);
        for (int k = 0; k < 5; ++k) {
            PixelBusTables::wOtp().setValue(QStringLiteral("[BYTE%1]").arg(k), 0);
            PixelBusTables::rOtp().setValue(QStringLiteral("[BYTE%1]").arg(k), 0);
        }
        PixelBusTables::otpReg().fill(false, -1, 0);
    }

    QPushButton *button(const char *name) { return otp->findChild<QPushButton *>(QLatin1String(name)); }

    // A fresh chain of devices at these addresses, the tool on it.
    void openChain(const QList<int> &addresses)
    {
        otp.reset();
        bench.reset();
        bench = std::make_unique<PixelToolBench>();
        QVERIFY(bench->open(addresses));
        otp = std::make_unique<Otp>();
        otp->setBus(bench->bus.get());
        QVERIFY(otp->setup());
        otp->resume();
        otp->setPrompts(&prompts);
        bench->setPrompts(&prompts);
        resetTables();
        bench->clearLines();
    }

private slots:
    void initTestCase() { PixelToolBench::quietLogs(); }
    void init()
    {
        prompts = ScriptedPrompts();
        openChain({ DeviceAddress });
    }
    void cleanup()
    {
        otp.reset();
        bench.reset();
    }

    // The frame each bus command puts on the bus, CRC included, for the
    // defaults and the cases that move bytes: the map's bank with its
    // checksum, a bank without bits, a set NA that never goes out. A write
    // follows the request and the read of the bank's lock.
    void frames_data()
    {
        QTest::addColumn<Fields>("fields");
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QByteArray>("frame");  // CRC-8 last, where given

        QTest::newRow("request, defaults") << Fields {} << QStringList { "Request_OTP_QVL" }
                                           << QByteArray::fromHex("55e08a0219");
        QTest::newRow("write, defaults") << Fields {} << QStringList { "Write_OTP_QVL" }
                                         << QByteArray::fromHex("55e0890200000000" "0086");
        QTest::newRow("write after Default and the checksum")
            << Fields { { "OTP_REG[mode]", 1 } } << QStringList { "Default", "OTP_CRC", "Write_OTP_QVL" }
            << QByteArray::fromHex("55e089020000900700ff");
        QTest::newRow("write of a bank without bits keeps BYTE4")
            << Fields { { "W_OTP[OTPBS]", 1 }, { "W_OTP[BYTE4]", 0x5a }, { "OTP_REG[CRC1]", 0x7f } }
            << QStringList { "Write_OTP_QVL" } << QByteArray::fromHex("55e0890100000000" "5a");
        QTest::newRow("write with NA and B set, slave of the request")
            << Fields { { "W_OTP[NA]", 31 }, { "W_OTP[B]", 1 }, { "RQ_OTP[SA]", DeviceAddress },
                        { "OTP_REG[OTP_node_adr]", 4 } }
            << QStringList { "Write_OTP_QVL" } << QByteArray::fromHex("55648982100000" "0000");
        QTest::newRow("read") << Fields {} << QStringList { "Read_OTP_QVL" } << QByteArray::fromHex("55e00b");
    }
    void frames()
    {
        QFETCH(Fields, fields);
        QFETCH(QStringList, commands);
        QFETCH(QByteArray, frame);
        // A device at 0 too, whose lock the writes to 0 read.
        openChain({ DeviceAddress, 0 });
        setItems(fields);
        for (const QString &command : commands)
            QCOMPARE(run(command), QVariant(true));
        const QList<QByteArray> sent = bench->chain->frames();
        QCOMPARE(sent.size(), commands.contains(QStringLiteral("Write_OTP_QVL")) ? 3 : 1);
        QCOMPARE(sent.constLast().left(frame.size()), frame);
        QVERIFY(sent.constLast().size() == frame.size() || sent.constLast().size() == frame.size() + 1);
    }

    // The pipe's lines for the request and the read, lead bytes included.
    void requestAndReadLines()
    {
        QCOMPARE(run(QStringLiteral("Request_OTP_QVL")), QVariant(true));
        QCOMPARE(bench->lines(), QByteArrayList { "set SER2QVLDATA=0e0555e08a0219" });
        bench->clearLines();
        // No device at 0: the read fails after its one try.
        QCOMPARE(run(QStringLiteral("Read_OTP_QVL")), QVariant(false));
        QCOMPARE(bench->lines(), QByteArrayList({ "set SER2QVLDATA=1c0355e00b", "get SER2DATA" }));
    }

    // The checksum of bits 0-19 lands in CRC1 and nothing goes out.
    void checksum_data()
    {
        QTest::addColumn<QList<int>>("bits");
        QTest::addColumn<int>("crc");
        QList<int> all;
        for (int i = 0; i < 20; ++i)
            all.append(i);
        QTest::newRow("all 0") << QList<int> {} << 0x79;
        QTest::newRow("bit 0") << QList<int> { 0 } << 0x4E;
        QTest::newRow("bit 2") << QList<int> { 2 } << 0x12;
        QTest::newRow("bit 19") << QList<int> { 19 } << 0x28;
        QTest::newRow("all 1") << all << 0x67;
        // CRC1 itself is not covered.
        QTest::newRow("old CRC1 ignored") << QList<int> { 20, 26 } << 0x79;
    }
    void checksum()
    {
        QFETCH(QList<int>, bits);
        QFETCH(int, crc);
        Register &map = PixelBusTables::otpReg();
        for (int bit : bits)
            map.setBit(bit, true);
        QCOMPARE(run(QStringLiteral("OTP_CRC")), QVariant(true));
        QCOMPARE(otp->get(QStringLiteral("OTP_REG[CRC1]")).toInt(), crc);
        for (int bit : bits) {
            if (bit < 20)
                QCOMPARE(map.bit(bit), 1);
        }
        QVERIFY(bench->lines().isEmpty());
    }

    // A bank written to the device comes back into the map by a read, after
    // the fields were changed; the answer's first byte fills OTPBS, OTPS and
    // LOCKB, and bytes 1 to 5 the data bytes.
    void writeThenReadBack()
    {
        Watchdog watchdog(60s, "an OTP write and read");
        setItems({ { "RQ_OTP[SA]", DeviceAddress }, { "OTP_REG[OTP_lock_bit]", 1 },
                   { "OTP_REG[OTP_node_adr]", 21 }, { "OTP_REG[Fail_safe_st_LED]", 9 },
                   { "OTP_REG[communi_speed]", 2 }, { "OTP_REG[dummy2]", 1 } });
        run(QStringLiteral("OTP_CRC"));
        const uint written = PixelBusTables::otpReg().toUInt(true);
        QCOMPARE(run(QStringLiteral("Request_OTP_QVL")), QVariant(true));
        QCOMPARE(run(QStringLiteral("Write_OTP_QVL")), QVariant(true));
        const QByteArray bank = bench->chain->device(0).otpBanks[MapBank];
        QCOMPARE(bank.left(4), QByteArray(reinterpret_cast<const char *>(&written), 4));

        setItems({ { "OTP_REG[OTP_lock_bit]", 0 }, { "OTP_REG[OTP_node_adr]", 3 }, { "OTP_REG[CRC1]", 0 },
                   { "R_OTP[LOCKB]", 0 }, { "R_OTP[OTPBS]", 0 } });
        QCOMPARE(run(QStringLiteral("Read_OTP_QVL")), QVariant(true));
        QCOMPARE(PixelBusTables::otpReg().toUInt(true), written);
        QCOMPARE(otp->get(QStringLiteral("R_OTP[OTPBS]")).toInt(), MapBank);
        QCOMPARE(otp->get(QStringLiteral("R_OTP[OTPS]")).toInt(), 0);
        QCOMPARE(otp->get(QStringLiteral("R_OTP[LOCKB]")).toInt(), 1);
        QCOMPARE(otp->get(QStringLiteral("R_OTP[BYTE0]")).toInt(), int(written & 0xFF));
        // The read group and the register box show the answer.
        auto *lockEdit = otp->findChild<QLineEdit *>(QStringLiteral("leEER_WP"));
        QVERIFY(lockEdit);
        QCOMPARE(lockEdit->text(), QStringLiteral("1"));
    }

    // Before any read the read group's answer fields show "-" and the pipe
    // answers them with no value; a read that fails leaves them so, the
    // first read that works shows its answer, and a state saved before it
    // restores them withheld.
    void readDataShowsNothingBeforeARead()
    {
        const QStringList answerEdits = { "leEER_WP", "leEER_EES", "leEER_EESA" };
        const auto shown = [&] {
            QStringList texts;
            for (const QString &name : answerEdits)
                texts << otp->findChild<QLineEdit *>(name)->text();
            return texts;
        };
        const QStringList none = { "-", "-", "-" };
        QCOMPARE(shown(), none);
        QVERIFY(!otp->get(QStringLiteral("R_OTP[OTPBS]")).isValid());
        const QByteArray unread = otp->saveState();
        QVERIFY(unread.contains("R_OTP:-\n"));

        setItems({ { "RQ_OTP[SA]", DeviceAddress } });
        QCOMPARE(run(QStringLiteral("Request_OTP_QVL")), QVariant(true));
        bench->chain->queueFault(Fault::Silence);
        QCOMPARE(run(QStringLiteral("Read_OTP_QVL")), QVariant(false));
        QCOMPARE(shown(), none);

        QCOMPARE(run(QStringLiteral("Read_OTP_QVL")), QVariant(true));
        QCOMPARE(shown(), QStringList({ "0", "0", QString::number(MapBank) }));
        QCOMPARE(otp->get(QStringLiteral("R_OTP[OTPBS]")).toInt(), MapBank);

        QVERIFY(otp->restoreState(unread));
        QCOMPARE(shown(), none);
        QCOMPARE(otp->findChild<QPushButton *>(QStringLiteral("pbCRC"))->text(), QStringLiteral("Calculate CRC"));
    }

    // A read of a bank that has no bits in the map fills R_OTP only.
    void readOfAnotherBank()
    {
        bench->chain->setBank(0, 0, 0);
        setItems({ { "RQ_OTP[SA]", DeviceAddress }, { "RQ_OTP[OTPBS]", 1 }, { "OTP_REG[mode]", 1 } });
        QCOMPARE(run(QStringLiteral("Request_OTP_QVL")), QVariant(true));
        const uint before = PixelBusTables::otpReg().toUInt(true);
        QCOMPARE(run(QStringLiteral("Read_OTP_QVL")), QVariant(true));
        QCOMPARE(otp->get(QStringLiteral("R_OTP[OTPBS]")).toInt(), 1);
        QCOMPARE(PixelBusTables::otpReg().toUInt(true), before);
    }

    // A short, a wrong-CRC or a missing answer fails the read and changes
    // neither R_OTP's answer nor the map.
    void failedReadChangesNothing_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::newRow("short") << Fault::ShortAnswer;
        QTest::newRow("no answer bytes") << Fault::CountFour;
        QTest::newRow("silence") << Fault::Silence;
        QTest::newRow("board error") << Fault::ErrOnFetch;
    }
    void failedReadChangesNothing()
    {
        QFETCH(Fault, fault);
        bench->qvl->ui->CRC_check->setChecked(true);
        setItems({ { "RQ_OTP[SA]", DeviceAddress }, { "R_OTP[OTPS]", 3 }, { "R_OTP[BYTE4]", 0x11 },
                   { "OTP_REG[EEPROM_lock_bit]", 1 } });
        run(QStringLiteral("Request_OTP_QVL"));
        const uint map = PixelBusTables::otpReg().toUInt(true);
        bench->chain->queueFault(fault);
        QCOMPARE(run(QStringLiteral("Read_OTP_QVL")), QVariant(false));
        QCOMPARE(PixelBusTables::otpReg().toUInt(true), map);
        QCOMPARE(otp->get(QStringLiteral("R_OTP[OTPS]")).toInt(), 3);
        QCOMPARE(otp->get(QStringLiteral("R_OTP[BYTE4]")).toInt(), 0x11);
    }

    // "Write frame" from the form asks first; No sends nothing. A write run
    // by automation asks nothing and logs that it was taken as confirmed.
    void writeAsksOnlyFromTheForm()
    {
        QSignalSpy logs(otp.get(), &Applet::signal_log);
        setItems({ { "RQ_OTP[SA]", DeviceAddress }, { "OTP_REG[QVL_lock_bit]", 1 } });
        QPushButton *write = button("btWriteEEPROM_2");
        QVERIFY(write);

        prompts.questionAnswers = { false };
        write->click();
        QCOMPARE(prompts.kinds(), QStringList { "question" });
        const QString question = prompts.asked.constFirst().text;
        QVERIFY2(question.contains(QLatin1String("bank 2")) && question.contains(QLatin1String("address 4"))
                     && question.contains(QLatin1String("cannot be undone")),
                 qPrintable(question));
        QCOMPARE(otpWriteFrames(*bench->chain), 0);
        QCOMPARE(bench->chain->device(0).otpBanks[MapBank], QByteArray(5, '\0'));
        QVERIFY(logs.isEmpty());

        prompts.questionAnswers = { true };
        write->click();
        QCOMPARE(prompts.kinds(), QStringList({ "question", "question" }));
        QCOMPARE(otpWriteFrames(*bench->chain), 1);
        QCOMPARE(bench->chain->device(0).otpBanks[MapBank].at(1), char(0x10));

        prompts.asked.clear();
        QCOMPARE(runAsAutomation(*otp, QStringLiteral("Write_OTP_QVL")), QVariant(true));
        QVERIFY(prompts.asked.isEmpty());
        QCOMPARE(otpWriteFrames(*bench->chain), 2);
        QCOMPARE(logs.size(), 1);
        QVERIFY(logs.constFirst().at(1).toString().contains(QLatin1String("taken as confirmed")));
    }

    // The real question before that write: Return takes No, its default
    // button, and Escape answers No too; no OTP frame goes out and the
    // device's bank stays blank.
    void writeQuestionDefaultsToNo_data()
    {
        addAnswerNoKeyRows();
    }
    void writeQuestionDefaultsToNo()
    {
        QFETCH(int, key);
        Watchdog watchdog(30s, "the OTP write question");
        otp->setPrompts(nullptr);
        bench->setPrompts(nullptr);
        setItems({ { "RQ_OTP[SA]", DeviceAddress }, { "OTP_REG[QVL_lock_bit]", 1 } });
        QPushButton *write = button("btWriteEEPROM_2");
        QVERIFY(write);

        const KeyAnswer answer { Qt::Key(key) };
        fromEventLoop([write] { write->click(); });
        QCOMPARE(answer.boxes.size(), 1);
        QCOMPARE(answer.boxes.first().title, QStringLiteral("OTP write"));
        QCOMPARE(answer.boxes.first().defaultButton, QMessageBox::No);
        QCOMPARE(answer.boxes.first().escapeButton, QMessageBox::No);
        QCOMPARE(otpWriteFrames(*bench->chain), 0);
        QCOMPARE(bench->chain->device(0).otpBanks[MapBank], QByteArray(5, '\0'));
    }

    // The device programs bits only from 0 to 1: a second write cannot
    // clear what the first one set. Once the lock bit is programmed, a
    // write is refused before anything goes out.
    void programmedBitsStay()
    {
        setItems({ { "RQ_OTP[SA]", DeviceAddress }, { "OTP_REG[mode]", 1 } });
        QCOMPARE(run(QStringLiteral("Request_OTP_QVL")), QVariant(true));
        QCOMPARE(run(QStringLiteral("Write_OTP_QVL")), QVariant(true));
        setItems({ { "OTP_REG[mode]", 0 }, { "OTP_REG[LVDS_OFF]", 1 }, { "OTP_REG[OTP_lock_bit]", 1 } });
        QCOMPARE(run(QStringLiteral("Write_OTP_QVL")), QVariant(true));
        setItems({ { "OTP_REG[dummy2]", 1 } });
        QCOMPARE(run(QStringLiteral("Write_OTP_QVL")), QVariant(false));
        QCOMPARE(otpWriteFrames(*bench->chain), 2);
        QCOMPARE(run(QStringLiteral("Read_OTP_QVL")), QVariant(true));
        QCOMPARE(otp->get(QStringLiteral("OTP_REG[mode]")).toInt(), 1);
        QCOMPARE(otp->get(QStringLiteral("OTP_REG[LVDS_OFF]")).toInt(), 1);
        QCOMPARE(otp->get(QStringLiteral("OTP_REG[dummy2]")).toInt(), 0);
        QCOMPARE(otp->get(QStringLiteral("R_OTP[LOCKB]")).toInt(), 1);
    }

    // A write to a bank the device reports locked, or whose lock cannot be
    // read, is refused with a message where it was started (a box from the
    // form, a level -1 line from automation): no question, no OTP write,
    // false, the map as it was.
    void lockedOrUnreadBankRefused_data()
    {
        QTest::addColumn<bool>("locked");
        QTest::addColumn<bool>("fromForm");
        QTest::addColumn<QString>("reason");
        QTest::newRow("locked, form") << true << true << "is locked";
        QTest::newRow("locked, automation") << true << false << "is locked";
        QTest::newRow("lock unread, form") << false << true << "could not be read";
        QTest::newRow("lock unread, automation") << false << false << "could not be read";
    }
    void lockedOrUnreadBankRefused()
    {
        QFETCH(bool, locked);
        QFETCH(bool, fromForm);
        QFETCH(QString, reason);
        setItems({ { "RQ_OTP[SA]", DeviceAddress }, { "OTP_REG[OTP_lock_bit]", 1 } });
        if (locked)
            QCOMPARE(runAsAutomation(*otp, QStringLiteral("Write_OTP_QVL")), QVariant(true));
        else
            bench->chain->queueFault(Fault::Silence);
        const int writes = otpWriteFrames(*bench->chain);
        setItems({ { "OTP_REG[mode]", 1 } });
        const uint map = PixelBusTables::otpReg().toUInt(true);
        QSignalSpy logs(otp.get(), &Applet::signal_log);

        prompts.questionAnswers = { true };
        QVariant result;
        if (fromForm) {
            const Applet::ControlScope click(otp.get());
            QVariant none;
            result = otp->run(QStringLiteral("Write_OTP_QVL"), none);
        } else {
            result = runAsAutomation(*otp, QStringLiteral("Write_OTP_QVL"));
        }
        QCOMPARE(result, QVariant(false));
        QCOMPARE(otpWriteFrames(*bench->chain), writes);
        QCOMPARE(PixelBusTables::otpReg().toUInt(true), map);
        if (fromForm) {
            QCOMPARE(prompts.kinds(), QStringList { "warning" });
            QVERIFY2(prompts.asked.constFirst().text.contains(reason), qPrintable(prompts.asked.constFirst().text));
            QVERIFY(logs.isEmpty());
        } else {
            QVERIFY(prompts.asked.isEmpty());
            QCOMPARE(logs.size(), 1);
            QCOMPARE(logs.constFirst().at(0).toInt(), -1);
            const QString line = logs.constFirst().at(1).toString();
            QVERIFY2(line.contains(reason), qPrintable(line));
        }
    }

    // The form has no BC edit: a set of W_OTP's or R_OTP's BC above 1 is
    // brought back to 1; 0 and 1 stay as set; other frames keep theirs.
    void countCodeLimit_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("kept");
        QTest::newRow("write 3") << "W_OTP[BC]" << 3 << 1;
        QTest::newRow("write 2") << "W_OTP[BC]" << 2 << 1;
        QTest::newRow("write 1") << "W_OTP[BC]" << 1 << 1;
        QTest::newRow("write 0") << "W_OTP[BC]" << 0 << 0;
        QTest::newRow("read 3") << "R_OTP[BC]" << 3 << 1;
        QTest::newRow("read 0") << "R_OTP[BC]" << 0 << 0;
        QTest::newRow("request 3") << "RQ_OTP[BC]" << 3 << 3;
    }
    void countCodeLimit()
    {
        QFETCH(QString, item);
        QFETCH(int, value);
        QFETCH(int, kept);
        QVERIFY(otp->setFromOutside(item, value));
        QCOMPARE(otp->get(item).toInt(), kept);
        QVERIFY(bench->lines().isEmpty());
    }

    // Without a pixel-bus core the bus commands answer false and send
    // nothing; names match exactly.
    void refusals()
    {
        otp->setBus(nullptr);
        for (const char *command : { "Request_OTP_QVL", "Write_OTP_QVL", "Read_OTP_QVL" })
            QCOMPARE(run(QLatin1String(command)), QVariant(false));
        QVERIFY(prompts.asked.isEmpty());
        QVERIFY(bench->lines().isEmpty());
        for (const char *command : { "default", "Request_OTP_QVL ", "otp_crc", "" })
            QCOMPARE(run(QLatin1String(command)), QVariant(false));
        QCOMPARE(otp->functions().size(), 5);
    }

    void itemsAndBox()
    {
        QCOMPARE(otp->parameterNames(), QStringList({ "OTP_REG", "RQ_OTP", "R_OTP", "W_OTP" }));
        const QList<QGroupBox *> groups = otp->ui->scrollArea_OTP->widget()->findChildren<QGroupBox *>();
        QCOMPARE(groups.size(), 1);
        QCOMPARE(groups.constFirst()->title(), QStringLiteral("BANK (2)"));
        QVERIFY(!groups.constFirst()->isCheckable());
        QCOMPARE(otp->groupBoxes(), groups);
        QVERIFY(otp->checkedBanks().isEmpty());
    }

    // The map as other code sees it: bit order, size, single bits shown.
    void mapAccess()
    {
        otp->setDefault();
        QCOMPARE(otp->otpBitCount(), 27);
        otp->setOtpBit(0, true);
        otp->setOtpBit(20, true);
        QCOMPARE(otp->otpBytes(), QByteArray::fromHex("01001000"));
        QCOMPARE(otp->get(QStringLiteral("OTP_REG[CRC1]")).toInt(), 1);
        QVERIFY(otp->setDefault());
        QCOMPARE(otp->otpBytes(), QByteArray(4, '\0'));
    }
};

QTEST_MAIN(TstOtp)
#include "tst_otp.moc"
