// The command-frame tool against a chain of simulated pixel devices on the
// real board link: the frame of each write command, the answers of the read
// commands, the retries and failures, the bus rate switch, and the refusals.
#include "model/Register.h"
#include "model/Variable.h"
#include "link/PixelBusTables.h"
#include "tests/pixelbus/PixelToolBench.h"

#include <QtTest>

using Fault = SimPixelChain::Fault;

namespace {

constexpr int DeviceAddress = 3;

} // namespace

class TstConfiguration : public QObject
{
    Q_OBJECT

    std::unique_ptr<PixelToolBench> bench;

    Configuration &configuration() { return *bench->configuration; }

    void setItems(const Fields &items) { ::setItems(configuration(), items); }

    QVariant run(const char *command)
    {
        QVariant none;
        return configuration().run(QLatin1String(command), none);
    }

    int item(const char *name) { return configuration().get(QLatin1String(name)).toInt(); }

private slots:
    void initTestCase() { PixelToolBench::quietLogs(); }
    void init()
    {
        bench = std::make_unique<PixelToolBench>();
        QVERIFY(bench->open({ DeviceAddress }));
        QVERIFY(configuration().setSaConf(DeviceAddress));
    }
    void cleanup() { bench.reset(); }

    // Each write command's frame: SA from SACONF, its command identifier,
    // the parities, and a payload whose first byte carries B and the
    // command's field (the NA bits never go out, except in the address
    // assignment, which sends its bytes as they stand).
    void writeFrames_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("slave");
        QTest::addColumn<Fields>("fields");
        QTest::addColumn<QByteArray>("frame");  // without its CRC

        QTest::newRow("mode change") << "Change_Mode_Write" << 0
                                     << Fields { { "CHANGE_MODE[NMD]", 1 }, { "CHANGE_MODE[B]", 0 } }
                                     << QByteArray::fromHex("55e00d01");
        QTest::newRow("reset, B") << "SW_Reset_Write" << 1
                                  << Fields { { "SW_RESET[SWRST]", 1 }, { "SW_RESET[B]", 1 }, { "SW_RESET[NA]", 63 } }
                                  << QByteArray::fromHex("55610e81");
        QTest::newRow("MAPENA, slave 31") << "MAPENA_Write" << 31
                                          << Fields { { "MAPENA[MAPENA]", 0 }, { "MAPENA[B]", 0 } }
                                          << QByteArray::fromHex("557f8f00");
        QTest::newRow("QVL mode") << "Write_QVL_Mode_Rq" << 5
                                  << Fields { { "WR_QVL_MODE_RQ[PMC]", 1 }, { "WR_QVL_MODE_RQ[B]", 0 } }
                                  << QByteArray::fromHex("55e50701");
        QTest::newRow("auto-addressing, NA set") << "AUTO_ADD_Write" << 5
                                                 << Fields { { "AUTO_ADD[AAC]", 1 }, { "AUTO_ADD[B]", 1 },
                                                             { "AUTO_ADD[NA]", 42 } }
                                                 << QByteArray::fromHex("55e50481");
        QTest::newRow("UART speed, NA set") << "UART_Speed_Write" << 1
                                            << Fields { { "UART[CSPEED]", 0 }, { "UART[B]", 0 }, { "UART[NA]", 31 } }
                                            << QByteArray::fromHex("55618c00");
        QTest::newRow("address assignment, NA sent") << "Assign_adr_Write" << 31
                                                     << Fields { { "ASSIGN_ADD[AA_ADR]", 3 }, { "ASSIGN_ADD[NA]", 3 },
                                                                 { "ASSIGN_ADD[B]", 1 }, { "ASSIGN_ADD[AA_THR]", 15 } }
                                                     << QByteArray::fromHex("557f85e30f");
        QTest::newRow("EEPROM request") << "Write_I2CEEPROM_Request" << 0
                                        << Fields { { "I2C_EEPROM_RQ[EESA]", 5 }, { "I2C_EEPROM_RQ[B]", 1 },
                                                    { "I2C_EEPROM_RQ[NA]", 15 }, { "I2C_EEPROM_RQ[EEEBA]", 0x20 } }
                                        << QByteArray::fromHex("55e0028520");
        QTest::newRow("EEPROM write, ten bytes") << "Write_I2CEEPROM" << 0
                                                 << Fields { { "I2C_EEPROM_WRITE[EESA]", 2 }, { "I2C_EEPROM_WRITE[B]", 0 },
                                                             { "I2C_EEPROM_WRITE[EEEBA]", 0x40 },
                                                             { "I2C_EEPROM_WRITE[DATA3]", 0x5a } }
                                                 << QByteArray::fromHex("55e00102405a00000000000000");
    }
    void writeFrames()
    {
        QFETCH(QString, command);
        QFETCH(int, slave);
        QFETCH(Fields, fields);
        QFETCH(QByteArray, frame);
        QVERIFY(configuration().setSaConf(slave));
        setItems(fields);
        QVariant none;
        QCOMPARE(configuration().run(command, none), QVariant(true));
        QCOMPARE(bench->chain->frames().size(), 1);
        QCOMPARE(bench->chain->frames().constFirst().chopped(1), frame);
        // The register's header holds what went out; the Qvl applet's slave
        // is the command's.
        const QString table = fields.constFirst().first.section(u'[', 0, 0);
        QCOMPARE(configuration().parameter(table)->reg->toByteArray(true, false).left(2), frame.mid(1, 2));
        QCOMPARE(bench->qvl->get(QStringLiteral("W_BANK[SA]")).toInt(), slave);
    }

    // The frame lines of the pipe examples, CRC included.
    void writeLines()
    {
        QVERIFY(configuration().setSaConf(5));
        setItems({ { "AUTO_ADD[AAC]", 1 }, { "AUTO_ADD[B]", 1 } });
        QCOMPARE(run("AUTO_ADD_Write"), QVariant(true));
        QVERIFY(configuration().setSaConf(0));
        setItems({ { "ASSIGN_ADD[AA_ADR]", 3 }, { "ASSIGN_ADD[NA]", 0 }, { "ASSIGN_ADD[AA_THR]", 15 },
                   { "ASSIGN_ADD[B]", 1 } });
        QCOMPARE(run("Assign_adr_Write"), QVariant(true));
        QCOMPARE(bench->lines(), QByteArrayList({ "set SER2QVLDATA=0e0555e50481af",
                                                  "set SER2QVLDATA=0e0655e085830f5e" }));
    }

    // The speed frame goes out at the old rate; the board's channel follows
    // only a frame the board took, and a refused rate is the command's
    // failure.
    void uartSpeed_data()
    {
        QTest::addColumn<int>("fault");     // -1: none
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArrayList>("lines");
        QTest::addColumn<int>("rate");
        const QByteArray frame = "set SER2QVLDATA=0e0555618c028c";
        QTest::newRow("taken") << -1 << true << QByteArrayList { frame, "set SER2BAUD=500000" } << 500000;
        QTest::newRow("frame refused") << int(Fault::ErrOnSend) << false << QByteArrayList { frame } << 125000;
        QTest::newRow("rate refused") << int(Fault::ErrOnBaud) << false
                                      << QByteArrayList { frame, "set SER2BAUD=500000" } << 125000;
    }
    void uartSpeed()
    {
        QFETCH(int, fault);
        QFETCH(bool, ok);
        QFETCH(QByteArrayList, lines);
        QFETCH(int, rate);
        QVERIFY(configuration().setSaConf(1));
        setItems({ { "UART[CSPEED]", 2 }, { "UART[B]", 0 }, { "UART[NA]", 0 } });
        if (fault >= 0)
            bench->chain->queueFault(Fault(fault));
        QCOMPARE(run("UART_Speed_Write"), QVariant(ok));
        QCOMPARE(bench->lines(), lines);
        QCOMPARE(bench->chain->busRate(), rate);
    }

    // The read commands store the device's answer in their register.
    void reads()
    {
        bench->chain->setOpMode(0, 4);
        QCOMPARE(run("OP_MODE_STATUS_READ"), QVariant(true));
        QCOMPARE(item("OP_MODE_ST[OPMODE]"), 4);
        QCOMPARE(bench->lines(), PixelToolBench::requestLines(0x0e, 0xe3, 0x86));

        QCOMPARE(run("Read_slave_ident"), QVariant(true));
        QCOMPARE(item("ID_SLAVE[DEV_ID]"), 0x07);
        QCOMPARE(item("ID_SLAVE[ANA_ID]"), 0x01);
        QCOMPARE(item("ID_SLAVE[DIG_ID]"), 0x02);
        QCOMPARE(item("ID_SLAVE[DLT_W]"), 12);
        QCOMPARE(item("ID_SLAVE[DLT_X_AXIS]"), 0);

        // The EEPROM read answers the selected EEPROM, its address and 8
        // bytes from there.
        setItems({ { "I2C_EEPROM_RQ[EESA]", 1 }, { "I2C_EEPROM_RQ[B]", 0 }, { "I2C_EEPROM_RQ[EEEBA]", 0x10 } });
        QCOMPARE(run("Write_I2CEEPROM_Request"), QVariant(true));
        QCOMPARE(run("Read_I2CEEPROM"), QVariant(true));
        QCOMPARE(item("I2C_EEPROM_READ[EESA]"), 1);
        QCOMPARE(item("I2C_EEPROM_READ[EEEBA]"), 0x10);
        QCOMPARE(item("I2C_EEPROM_READ[DATA3]"), 0xff);
        QCOMPARE(item("I2C_EEPROM_READ[DATA10]"), 0xff);

        setItems({ { "WR_QVL_MODE_RQ[PMC]", 1 }, { "WR_QVL_MODE_RQ[B]", 0 } });
        QCOMPARE(run("Write_QVL_Mode_Rq"), QVariant(true));
        QCOMPARE(run("Read_QVL_Mode_Rq"), QVariant(true));
        QCOMPARE(item("R_QVL_MODE_RQ[PMS]"), 1);
    }

    // A device whose answer holds no answer bytes is asked four times; the
    // field keeps its value and the command fails. The request sets W_BANK's
    // count code to 0.
    void readRetriesThenFails()
    {
        bench->chain->setOpMode(0, 4);
        QCOMPARE(run("OP_MODE_STATUS_READ"), QVariant(true));
        QVERIFY(bench->qvl->set(QStringLiteral("W_BANK[BC]"), 3));
        bench->clearLines();
        for (int i = 0; i < 4; ++i)
            bench->chain->queueFault(Fault::CountFour);
        QCOMPARE(run("OP_MODE_STATUS_READ"), QVariant(false));
        QByteArrayList expected = PixelToolBench::requestLines(0x0e, 0xe3, 0x86);
        for (int retry = 0; retry < 3; ++retry)
            expected += PixelToolBench::requestLines(0x1c, 0xe3, 0x86);
        QCOMPARE(bench->lines(), expected);
        QCOMPARE(item("OP_MODE_ST[OPMODE]"), 4);
        QCOMPARE(bench->qvl->get(QStringLiteral("W_BANK[BC]")).toInt(), 0);
    }

    // "Read All" reads the four answering registers, all of them even when
    // one fails, and answers whether all came back.
    void readAll()
    {
        bench->chain->setOpMode(0, 4);
        QCOMPARE(run("Read_all_conf"), QVariant(true));
        QCOMPARE(item("ID_SLAVE[DEV_ID]"), 0x07);
        QCOMPARE(item("OP_MODE_ST[OPMODE]"), 4);
        QCOMPARE(item("R_QVL_MODE_RQ[PMS]"), 0);
        QCOMPARE(item("I2C_EEPROM_READ[DATA3]"), 0xff);
        QCOMPARE(bench->lines().size(), 8);

        // The identification is refused on all four tries.
        bench->clearLines();
        setItems({ { "ID_SLAVE[DEV_ID]", 0x55 } });
        bench->chain->setOpMode(0, 5);
        for (int i = 0; i < 4; ++i)
            bench->chain->queueFault(Fault::ErrOnSend);
        QCOMPARE(run("Read_all_conf"), QVariant(false));
        QCOMPARE(item("ID_SLAVE[DEV_ID]"), 0x55);
        QCOMPARE(item("OP_MODE_ST[OPMODE]"), 5);
        QCOMPARE(bench->lines().size(), 4 + 6);
    }

    // Without a pixel-bus core nothing goes out and every command fails.
    void withoutBus()
    {
        configuration().setBus(nullptr);
        for (const char *command : { "Read_slave_ident", "OP_MODE_STATUS_READ", "Write_I2CEEPROM_Request",
                                     "Write_I2CEEPROM", "Read_I2CEEPROM", "AUTO_ADD_Write", "Assign_adr_Write",
                                     "UART_Speed_Write", "Change_Mode_Write", "SW_Reset_Write", "MAPENA_Write",
                                     "Write_QVL_Mode_Rq", "Read_QVL_Mode_Rq", "Read_all_conf" })
            QCOMPARE(run(command), QVariant(false));
        QVERIFY(bench->lines().isEmpty());
        // All fourteen are listed with their help texts.
        QCOMPARE(configuration().functions().size(), 14);
        QCOMPARE(configuration().functionHelpTexts().value(QStringLiteral("UART_Speed_Write")),
                 QStringLiteral("Write UART speed"));
    }

    // Names match exactly; an address out of range is refused.
    void refusals()
    {
        for (const char *name : { "change_mode_write", "Change_Mode_Write ", "Read_all", "" })
            QCOMPARE(run(name), QVariant(false));
        QVERIFY(bench->lines().isEmpty());
        QVERIFY(!configuration().setSaConf(40));
        QVERIFY(!configuration().setSaConf(-1));
        QCOMPARE(item("SACONF"), DeviceAddress);
        QVERIFY(configuration().setSaConf(31));
        QCOMPARE(item("SACONF"), 31);
    }
};

QTEST_MAIN(TstConfiguration)
#include "tst_configuration.moc"
