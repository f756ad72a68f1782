// The pixel-bus tools in the running program, switched on in options.ini:
// where start-up puts them, and their commands through the pipe with a real
// QLocalSocket client, against a chain of simulated pixel devices behind the
// simulated board's second serial channel.
#include <QtTest>

#include "app/MainApp.h"
#include "applet/AppletRegistry.h"
#include "pixelbus/AutoAddressing.h"
#include "pixelbus/Configuration.h"
#include "pixelbus/Otp.h"
#include "pixelbus/Qvl.h"
#include "tests/app/PixelBusProgram.h"
#include "tests/app/StartupOrder.h"
#include "tests/support/BoxDriving.h"
#include "tests/support/RegisteredApplet.h"
#include "tests/support/Watchdog.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

using namespace std::chrono_literals;
using Fault = SimPixelChain::Fault;

namespace {
// The chain's devices: addresses 5, 1, 3 and 0, in this order.
constexpr int AddressFive = 0;
constexpr int AddressThree = 2;
constexpr int AddressZero = 3;
} // namespace

class TestPixelBusTools : public QObject
{
    Q_OBJECT

    // The pixel-bus lines the board saw since the last call.
    QByteArrayList busLines() { return SimPixelChain::takeBusLines(bench.board); }

    // Sends each request as its own batch; the replies in order.
    QByteArrayList requests(const QByteArrayList &batch)
    {
        QByteArrayList replies;
        for (const QByteArray &request : batch)
            replies.append(pipeRequest(request + '\n'));
        return replies;
    }

    static QByteArrayList oks(int n) { return QByteArrayList(n, "ok\n"); }

private slots:
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.*.debug=false\nlumatrix.*.warning=false"));
        const QString failure = startWithPixelChain(bench, chain);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // The tools were resumed on the connection without a bus line.
        QCOMPARE(busLines(), QByteArrayList());
    }

    void startupPutsThemLast()
    {
        QCOMPARE(startupOrderProblem(true), QString());
        QVERIFY(registeredApplet<Qvl>());
        QVERIFY(configurationApplet);
        QVERIFY(registeredApplet<Otp>());
        QVERIFY(registeredApplet<AutoAddressing>());
        QVERIFY(registeredApplet<Qvl>()->isActive());
        QVERIFY(configurationApplet->isActive());
    }

    // First, while the OTP frames hold their defaults: the bank request, the
    // map's checksum, a write that asks nothing (after the request and read
    // of the bank's lock), and a read that brings the device's bank back
    // over changed fields.
    void otpThroughThePipe()
    {
        Watchdog watchdog(60s, "the OTP commands through the pipe");
        QCOMPARE(pipeRequest("run\tOtp.Request_OTP_QVL\n"), QByteArray("i1"));
        QCOMPARE(busLines(), QByteArrayList { "set SER2QVLDATA=0e0555e08a0219" });
        QCOMPARE(requests({ "run\tOtp.Default", "run\tOtp.OTP_CRC", "get\tOtp.OTP_REG[CRC1]" }),
                 QByteArrayList({ "i1", "i1", "i121" }));
        QVERIFY(busLines().isEmpty());

        QCOMPARE(pipeRequest("run\tOtp.Write_OTP_QVL\n"), QByteArray("i1"));
        QCOMPARE(busLines(), QByteArrayList({ "set SER2QVLDATA=0e0555e08a0219", "set SER2QVLDATA=1c0355e00b",
                                              "get SER2DATA", "set SER2QVLDATA=0e0a55e089020000900700ff" }));
        QCOMPARE(chain->device(AddressZero).otpBanks[2], QByteArray::fromHex("0000900700"));

        QCOMPARE(requests({ "set\tOtp.OTP_REG[mode]\ti1", "set\tOtp.OTP_REG[CRC1]\ti0",
                            "set\tOtp.R_OTP[OTPBS]\ti0" }),
                 oks(3));
        QCOMPARE(pipeRequest("run\tOtp.Read_OTP_QVL\n"), QByteArray("i1"));
        QCOMPARE(busLines(), QByteArrayList({ "set SER2QVLDATA=1c0355e00b", "get SER2DATA" }));
        QCOMPARE(requests({ "get\tOtp.OTP_REG[mode]", "get\tOtp.OTP_REG[CRC1]", "get\tOtp.R_OTP[OTPBS]" }),
                 QByteArrayList({ "i0", "i121", "i2" }));

        // The count code of the write frame stays 0 or 1.
        QCOMPARE(pipeRequest("set\tOtp.W_OTP[BC]\ti3\n"), QByteArray("ok\n"));
        QCOMPARE(pipeRequest("get\tOtp.W_OTP[BC]\n"), QByteArray("i1"));
        QCOMPARE(pipeRequest("set\tOtp.W_OTP[BC]\ti0\n"), QByteArray("ok\n"));
        QVERIFY(busLines().isEmpty());
    }

    // The procedure runs only from its button.
    // A pipe request that arrives while the OTP write's question is up waits
    // until it is answered, then runs as automation: the question's No sends
    // no write (only the lock's request and read went before it), and the
    // request's own write goes out once, without a question.
    void pipeWaitsForTheOtpWriteQuestion()
    {
        Watchdog watchdog(60s, "a pipe request while the OTP write question is up");
        QPushButton *write = registeredApplet<Otp>()->findChild<QPushButton *>(QStringLiteral("btWriteEEPROM_2"));
        QVERIFY(write);
        busLines();

        PipeClient client;
        QString question;
        QByteArrayList linesWhileOpen;
        QByteArray replyWhileOpen;
        const WhileABoxIsUp watch(
            500,
            [&](QMessageBox &box) {
                question = box.text();
                QVERIFY(client.send("run\tOtp.Write_OTP_QVL\n"));
            },
            [&] {
                // A question of the request's own would be answered No here
                // too, and the request would answer i0 with nothing sent.
                linesWhileOpen = busLines();
                replyWhileOpen = client.reply.isEmpty() ? QByteArray("none") : client.reply;
            },
            QMessageBox::No);
        fromEventLoop([&] { QTest::mouseClick(write, Qt::LeftButton); });

        QVERIFY2(question.contains(QLatin1String("cannot be undone")), qPrintable(question));
        const QByteArrayList lockCheck = { "set SER2QVLDATA=0e0555e08a0219", "set SER2QVLDATA=1c0355e00b",
                                           "get SER2DATA" };
        QCOMPARE(linesWhileOpen, lockCheck);
        QCOMPARE(replyWhileOpen, QByteArray("none"));
        QTRY_VERIFY_WITH_TIMEOUT(client.closed(), 5000);
        QCOMPARE(client.reply, QByteArray("i1"));
        const QByteArrayList lines = busLines();
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines.mid(0, 3), lockCheck);
        QVERIFY2(lines.constLast().startsWith("set SER2QVLDATA=0e0a55"), lines.constLast().constData());
    }

    void autoAddressingRunsNothingThroughThePipe()
    {
        Watchdog watchdog(60s, "a run of the auto-addressing tool through the pipe");
        QCOMPARE(pipeRequest("run\tAutoAddressing.Execute\n"), QByteArray("i0"));
        QVERIFY(busLines().isEmpty());
    }

    void autoAddressingThroughThePipe()
    {
        Watchdog watchdog(60s, "the auto-addressing command through the pipe");
        QCOMPARE(requests({ "set\tConfiguration.SACONF\ti5", "set\tConfiguration.AUTO_ADD[AAC]\ti1",
                            "set\tConfiguration.AUTO_ADD[B]\ti1" }),
                 oks(3));
        QVERIFY(busLines().isEmpty());
        QCOMPARE(pipeRequest("run\tConfiguration.AUTO_ADD_Write\n"), QByteArray("i1"));
        QCOMPARE(busLines(), QByteArrayList { "set SER2QVLDATA=0e0555e50481af" });
        QCOMPARE(pipeRequest("get\tQvl.W_BANK[SA]\n"), QByteArray("i5"));
        QCOMPARE(chain->device(AddressFive).opMode, 2);
    }

    void addressAssignmentThroughThePipe()
    {
        Watchdog watchdog(60s, "the address assignment through the pipe");
        QCOMPARE(requests({ "set\tConfiguration.SACONF\ti0", "set\tConfiguration.ASSIGN_ADD[AA_ADR]\ti3",
                            "set\tConfiguration.ASSIGN_ADD[AA_THR]\ti15", "set\tConfiguration.ASSIGN_ADD[B]\ti1",
                            "set\tConfiguration.AUTO_ADD[NA]\ti63", "set\tConfiguration.UART[NA]\ti31",
                            "set\tConfiguration.CHANGE_MODE[NA]\ti63", "set\tConfiguration.SW_RESET[NA]\ti63",
                            "set\tConfiguration.MAPENA[NA]\ti63", "set\tConfiguration.WR_QVL_MODE_RQ[NA]\ti63" }),
                 oks(10));
        QCOMPARE(pipeRequest("run\tConfiguration.Assign_adr_Write\n"), QByteArray("i1"));
        QCOMPARE(busLines(), QByteArrayList { "set SER2QVLDATA=0e0655e085830f5e" });
        // NA never reaches the bus from the one-byte write frames.
        QCOMPARE(requests({ "set\tConfiguration.SACONF\ti5", "run\tConfiguration.AUTO_ADD_Write",
                            "run\tConfiguration.Change_Mode_Write", "run\tConfiguration.SW_Reset_Write",
                            "run\tConfiguration.MAPENA_Write", "run\tConfiguration.Write_QVL_Mode_Rq" }),
                 QByteArrayList({ "ok\n", "i1", "i1", "i1", "i1", "i1" }));
        const QByteArrayList lines = busLines();
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines.at(0), QByteArray("set SER2QVLDATA=0e0555e50481af"));
        for (const QByteArray &line : lines.mid(1)) {
            // SYNC, PID1, PID2, the command byte with B and the field 0.
            QCOMPARE(line.mid(26, 2), QByteArray("00"));
        }
    }

    void opModeReadThroughThePipe()
    {
        Watchdog watchdog(60s, "the OP mode reads through the pipe");
        chain->setOpMode(AddressThree, 4);
        QCOMPARE(pipeRequest("set\tConfiguration.SACONF\ti3\n"), QByteArray("ok\n"));
        QCOMPARE(pipeRequest("run\tConfiguration.OP_MODE_STATUS_READ\n"), QByteArray("i1"));
        QCOMPARE(busLines(), QByteArrayList({ "set SER2QVLDATA=0e0355e386", "get SER2DATA" }));
        QCOMPARE(pipeRequest("get\tConfiguration.OP_MODE_ST[OPMODE]\n"), QByteArray("i4"));

        for (int i = 0; i < 4; ++i)
            chain->queueFault(Fault::CountFour);
        QCOMPARE(pipeRequest("run\tConfiguration.OP_MODE_STATUS_READ\n"), QByteArray("i0"));
        QCOMPARE(busLines(), QByteArrayList({ "set SER2QVLDATA=0e0355e386", "get SER2DATA",
                                              "set SER2QVLDATA=1c0355e386", "get SER2DATA",
                                              "set SER2QVLDATA=1c0355e386", "get SER2DATA",
                                              "set SER2QVLDATA=1c0355e386", "get SER2DATA" }));
        QCOMPARE(pipeRequest("get\tConfiguration.OP_MODE_ST[OPMODE]\n"), QByteArray("i4"));
    }

    void readAllThroughThePipe()
    {
        Watchdog watchdog(60s, "the read of every configuration register through the pipe");
        chain->setOpMode(AddressThree, 5);
        QCOMPARE(pipeRequest("set\tConfiguration.SACONF\ti3\n"), QByteArray("ok\n"));
        QCOMPARE(pipeRequest("run\tConfiguration.Read_all_conf\n"), QByteArray("i1"));
        QCOMPARE(requests({ "get\tConfiguration.ID_SLAVE[DEV_ID]", "get\tConfiguration.ID_SLAVE[DLT_X_AXIS]",
                            "get\tConfiguration.OP_MODE_ST[OPMODE]", "get\tConfiguration.I2C_EEPROM_READ[DATA3]" }),
                 QByteArrayList({ "i7", "i2", "i5", "i255" }));
        QCOMPARE(busLines().size(), 8);

        // The identification is refused on every try; the others still go.
        chain->setOpMode(AddressThree, 4);
        QCOMPARE(pipeRequest("set\tConfiguration.ID_SLAVE[DEV_ID]\ti85\n"), QByteArray("ok\n"));
        for (int i = 0; i < 4; ++i)
            chain->queueFault(Fault::ErrOnSend);
        QCOMPARE(pipeRequest("run\tConfiguration.Read_all_conf\n"), QByteArray("i0"));
        QCOMPARE(pipeRequest("get\tConfiguration.ID_SLAVE[DEV_ID]\n"), QByteArray("i85"));
        QCOMPARE(pipeRequest("get\tConfiguration.OP_MODE_ST[OPMODE]\n"), QByteArray("i4"));
        QCOMPARE(busLines().size(), 4 + 3 * 2);
    }

    void rawWriteThroughThePipe()
    {
        Watchdog watchdog(60s, "the raw write through the pipe");
        QCOMPARE(requests({ "set\tQvl.Bank_layout\ti0", "set\tQvl.W_BANK[SA]\ti1", "set\tQvl.W_BANK[RBA]\ti0",
                            "set\tQvl.W_BANK[BC]\ti0", "set\tQvl.W_BANK[DATA1]\ti18", "set\tQvl.W_BANK[DATA2]\ti52",
                            "set\tQvl.W_BANK[DATA3]\ti86", "set\tQvl.W_BANK[DATA4]\ti120" }),
                 oks(8));
        QCOMPARE(pipeRequest("run\tQvl.Write_raw_data\n"), QByteArray("i1"));
        QCOMPARE(busLines(), QByteArrayList { "set SER2QVLDATA=0e0755a18012345657" });

        QCOMPARE(requests({ "set\tQvl.W_BANK[BC]\ti1", "set\tQvl.Bank_layout\ti1" }), oks(2));
        QCOMPARE(pipeRequest("run\tQvl.Write_raw_data\n"), QByteArray("i1"));
        const QByteArrayList lines = busLines();
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.constFirst().startsWith("set SER2QVLDATA=0e0855a12012345678"), lines.constFirst());
        for (int k = 1; k <= 12; ++k) {
            auto *edit = registeredApplet<Qvl>()->findChild<QLineEdit *>(QStringLiteral("leW_BANK_D%1").arg(k));
            QVERIFY(edit);
            QCOMPARE(edit->isEnabled(), k <= 4);
        }
    }

    // Last: the devices addressed here hear only at the new rate.
    void uartSpeedThroughThePipe()
    {
        Watchdog watchdog(60s, "the UART speed command through the pipe");
        QCOMPARE(requests({ "set\tConfiguration.SACONF\ti1", "set\tConfiguration.UART[CSPEED]\ti2",
                            "set\tConfiguration.UART[B]\ti0" }),
                 oks(3));
        chain->queueFault(Fault::ErrOnSend);
        QCOMPARE(pipeRequest("run\tConfiguration.UART_Speed_Write\n"), QByteArray("i0"));
        QCOMPARE(busLines(), QByteArrayList { "set SER2QVLDATA=0e0555618c028c" });
        QCOMPARE(chain->busRate(), 125000);

        QCOMPARE(pipeRequest("run\tConfiguration.UART_Speed_Write\n"), QByteArray("i1"));
        QCOMPARE(busLines(), QByteArrayList({ "set SER2QVLDATA=0e0555618c028c", "set SER2BAUD=500000" }));
        QCOMPARE(chain->busRate(), 500000);
    }

    void cleanupTestCase() { bench.stop(); }

private:
    ProgramBench bench;
    std::shared_ptr<SimPixelChain> chain = std::make_shared<SimPixelChain>(QList<int> { 5, 1, 3, 0 });
};

QTEST_MAIN(TestPixelBusTools)
#include "tst_pixelbus_tools.moc"
