// The raw-frame tool against a chain of simulated pixel devices on the real
// board link: the frames its two commands send and what they store, the data
// edits its panels enable, and the bank access of other applets with its
// refusals and retries.
#include "model/Register.h"
#include "model/Variable.h"
#include "link/PixelBusTables.h"
#include "tests/pixelbus/PixelToolBench.h"
#include "tests/pixelbus/ScriptedPrompts.h"
#include "ui_Qvl.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>

using PixelBusTables::bankLayout;
using PixelBusTables::rBank;
using PixelBusTables::wBank;
using Fault = SimPixelChain::Fault;

namespace {

// Slave addresses of the chain's devices.
constexpr int FirstSlave = 1;
constexpr int SecondSlave = 2;
constexpr int Nobody = 9;

// A caller's bank register: bank addresses 4 to 8, 24 bits each.
Register *makeBank()
{
    return new Register(QStringLiteral("@register=BANK;@field=B4[24] @REG=4;@field=B5[24] @REG=5;"
                                       "@field=B6[24] @REG=6;@field=B7[24] @REG=7;@field=B8[24] @REG=8;"),
                        QString());
}

uint bankValue(Register &bank, int address)
{
    return bank.selectByAttribute(QStringLiteral("REG"), QString::number(address))->toUInt(true);
}

void setBankValue(Register &bank, int address, uint value)
{
    bank.selectByAttribute(QStringLiteral("REG"), QString::number(address))->setUInt(value, true);
}

QString dataField(const char *reg, int k)
{
    return QStringLiteral("%1[DATA%2]").arg(QLatin1String(reg)).arg(k);
}

} // namespace

class TstQvl : public QObject
{
    Q_OBJECT

    std::unique_ptr<PixelToolBench> bench;

    Qvl &qvl() { return *bench->qvl; }

    void setItems(const QList<std::pair<QString, int>> &items)
    {
        for (const auto &[name, value] : items)
            QVERIFY2(qvl().set(name, value), qPrintable(name));
    }

    // How many of the panel's data edits, from DATA1 on, are enabled; -1
    // when the enabled ones are not the first.
    int enabledEdits(const char *prefix)
    {
        int enabled = 0;
        for (int k = 1; k <= 12; ++k) {
            auto *edit = qvl().findChild<QLineEdit *>(QLatin1String(prefix) + QString::number(k));
            if (!edit)
                return -2;
            if (edit->isEnabled()) {
                if (enabled != k - 1)
                    return -1;
                ++enabled;
            }
        }
        return enabled;
    }

private slots:
    void initTestCase() { PixelToolBench::quietLogs(); }
    void init()
    {
        bench = std::make_unique<PixelToolBench>();
        QVERIFY(bench->open({ FirstSlave, SecondSlave }));
    }
    void cleanup() { bench.reset(); }

    // "Write frame" sends the data bytes that the count code and the layout
    // give, and the write panel enables exactly those edits.
    void rawWrite_data()
    {
        QTest::addColumn<int>("bc");
        QTest::addColumn<int>("layout");
        QTest::addColumn<QByteArray>("frame");      // without its CRC
        QTest::addColumn<QList<uint>>("banks");     // the device's banks 0 to 4 afterwards

        QTest::newRow("3x8bit, one bank") << 0 << 0 << QByteArray::fromHex("55a180123456")
                                          << QList<uint> { 0x563412, 0, 0, 0, 0 };
        QTest::newRow("2x8bit, count code 1") << 1 << 1 << QByteArray::fromHex("55a12012345678")
                                              << QList<uint> { 0x563412, 0x78, 0, 0, 0 };
        QTest::newRow("1x8bit, count code 1") << 1 << 2 << QByteArray::fromHex("55a120123456789a")
                                              << QList<uint> { 0x563412, 0x9a78, 0, 0, 0 };
        QTest::newRow("2x8bit, count code 2") << 2 << 1 << QByteArray::fromHex("55a140123456789abcdef0")
                                              << QList<uint> { 0x563412, 0xbc9a78, 0xf0de, 0, 0 };
        QTest::newRow("3x8bit, count code 3")
            << 3 << 0 << QByteArray::fromHex("55a1e0123456789abcdef001234567")
            << QList<uint> { 0x563412, 0xbc9a78, 0x01f0de, 0x674523, 0 };
    }
    void rawWrite()
    {
        QFETCH(int, bc);
        QFETCH(int, layout);
        QFETCH(QByteArray, frame);
        QFETCH(QList<uint>, banks);
        const QByteArray data = QByteArray::fromHex("123456789abcdef00123456789ab");
        setItems({ { QStringLiteral("Bank_layout"), layout }, { QStringLiteral("W_BANK[SA]"), FirstSlave },
                   { QStringLiteral("W_BANK[FT]"), 1 }, { QStringLiteral("W_BANK[RBA]"), 0 },
                   { QStringLiteral("W_BANK[BC]"), bc } });
        for (int k = 1; k <= 12; ++k)
            setItems({ { dataField("W_BANK", k), quint8(data.at(k - 1)) } });
        const int dataBytes = int(frame.size()) - 3;
        QCOMPARE(enabledEdits("leW_BANK_D"), dataBytes);

        QVariant none;
        QCOMPARE(qvl().run(QStringLiteral("Write_raw_data"), none), QVariant(true));
        QCOMPARE(bench->chain->frames().size(), 1);
        QCOMPARE(bench->chain->frames().constFirst().chopped(1), frame);
        const SimPixelChain::Device device = bench->chain->device(0);
        for (int bank = 0; bank < int(banks.size()); ++bank)
            QCOMPARE(device.banks[bank], banks.at(bank));
    }

    // The frame that the pipe example gives, to the byte, CRC included.
    void rawWriteLine()
    {
        setItems({ { QStringLiteral("Bank_layout"), 0 }, { QStringLiteral("W_BANK[SA]"), 1 },
                   { QStringLiteral("W_BANK[FT]"), 1 },
                   { QStringLiteral("W_BANK[RBA]"), 0 }, { QStringLiteral("W_BANK[BC]"), 0 },
                   { QStringLiteral("W_BANK[DATA1]"), 0x12 }, { QStringLiteral("W_BANK[DATA2]"), 0x34 },
                   { QStringLiteral("W_BANK[DATA3]"), 0x56 } });
        QVariant none;
        QCOMPARE(qvl().run(QStringLiteral("Write_raw_data"), none), QVariant(true));
        QCOMPARE(bench->lines(), QByteArrayList { "set SER2QVLDATA=0e0755a18012345657" });
        // A refused frame line is the command's failure.
        bench->chain->queueFault(Fault::ErrOnSend);
        QCOMPARE(qvl().run(QStringLiteral("Write_raw_data"), none), QVariant(false));
        QCOMPARE(qvl().run(QStringLiteral("write_raw_data"), none), QVariant(false));
        QCOMPARE(bench->lines().size(), 2);
        QCOMPARE(qvl().functions().size(), 2);
    }

    // A new count code re-adjusts its own panel; a new layout both.
    void panelsFollowCountAndLayout()
    {
        setItems({ { QStringLiteral("Bank_layout"), 0 }, { QStringLiteral("W_BANK[BC]"), 1 },
                   { QStringLiteral("R_BANK[BC]"), 2 } });
        QCOMPARE(enabledEdits("leW_BANK_D"), 6);
        QCOMPARE(enabledEdits("leR_BANK_D"), 9);
        setItems({ { QStringLiteral("Bank_layout"), 2 } });
        QCOMPARE(enabledEdits("leW_BANK_D"), 5);
        QCOMPARE(enabledEdits("leR_BANK_D"), 7);
        setItems({ { QStringLiteral("W_BANK[BC]"), 3 } });
        QCOMPARE(enabledEdits("leW_BANK_D"), 11);
        QCOMPARE(enabledEdits("leR_BANK_D"), 7);
        // A layout the variable cannot hold changes nothing.
        QVERIFY(!qvl().setFromOutside(QStringLiteral("Bank_layout"), 3));
        QCOMPARE(enabledEdits("leW_BANK_D"), 11);
    }

    // "Read frame" asks once, with the retry lead byte, for the bytes of its
    // count code and layout; only a whole answer is stored, from DATA1 on.
    void rawRead_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<bool>("crcCheck");
        QTest::addColumn<int>("fault");     // -1: none
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("data");   // DATA1 to DATA4 afterwards
        QTest::addColumn<int>("lineCount");
        const QByteArray kept = QByteArray::fromHex("11111111");
        QTest::newRow("3x8bit") << 0 << true << -1 << true << QByteArray::fromHex("efcdab11") << 2;
        // The device answers its whole bank register: the CRC covers three
        // bytes, the last of which is the one asked for.
        QTest::newRow("1x8bit, CRC check") << 2 << true << -1 << false << kept << 2;
        QTest::newRow("1x8bit, no CRC check") << 2 << false << -1 << true << QByteArray::fromHex("ab111111") << 2;
        QTest::newRow("refused request") << 0 << true << int(Fault::ErrOnSend) << false << kept << 1;
        QTest::newRow("no answer") << 0 << true << int(Fault::Silence) << false << kept << 2;
        QTest::newRow("short answer") << 0 << false << int(Fault::ShortAnswer) << false << kept << 2;
        QTest::newRow("wrong CRC") << 0 << true << int(Fault::WrongCrc) << false << kept << 2;
    }
    void rawRead()
    {
        QFETCH(int, layout);
        QFETCH(bool, crcCheck);
        QFETCH(int, fault);
        QFETCH(bool, ok);
        QFETCH(QByteArray, data);
        QFETCH(int, lineCount);
        qvl().ui->CRC_check->setChecked(crcCheck);
        bench->chain->setBank(0, 4, 0xabcdef);
        setItems({ { QStringLiteral("Bank_layout"), layout }, { QStringLiteral("R_BANK[SA]"), FirstSlave },
                   { QStringLiteral("R_BANK[RBA]"), 4 }, { QStringLiteral("R_BANK[BC]"), 0 } });
        for (int k = 1; k <= 12; ++k)
            setItems({ { dataField("R_BANK", k), 0x11 } });
        if (fault >= 0)
            bench->chain->queueFault(Fault(fault));

        QVariant none;
        QCOMPARE(qvl().run(QStringLiteral("Read_raw_data"), none), QVariant(ok));
        QCOMPARE(bench->lines().mid(0, lineCount), PixelToolBench::requestLines(0x1c, 0x01, 0x04).mid(0, lineCount));
        QCOMPARE(bench->lines().size(), lineCount);
        QCOMPARE(rBank().toByteArray(true, false).mid(2, 4), data);
        for (int k = 5; k <= 12; ++k)
            QCOMPARE(qvl().get(dataField("R_BANK", k)).toInt(), 0x11);
    }

    // A bank write carries the caller's bank registers, low byte first, in
    // one frame; broadcast 1 makes it frame type 2 for every device.
    void bankWrite_data()
    {
        QTest::addColumn<int>("rba");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("broadcast");
        QTest::addColumn<QByteArray>("frame");  // without its CRC
        QTest::addColumn<bool>("bothDevices");

        QTest::newRow("two at 5") << 5 << 2 << 0 << QByteArray::fromHex("55a225030201060504") << false;
        QTest::newRow("one at 4") << 4 << 1 << 0 << QByteArray::fromHex("55a204") + QByteArray::fromHex("0c0b0a")
                                  << false;
        QTest::newRow("four at 5") << 5 << 4 << 0
                                   << QByteArray::fromHex("55a2e5030201060504090807a5a5a5") << false;
        QTest::newRow("broadcast 1") << 5 << 1 << 1 << QByteArray::fromHex("55c285030201") << true;
        QTest::newRow("broadcast 2 is plain") << 5 << 1 << 2 << QByteArray::fromHex("55a285030201") << false;
    }
    void bankWrite()
    {
        QFETCH(int, rba);
        QFETCH(int, count);
        QFETCH(int, broadcast);
        QFETCH(QByteArray, frame);
        QFETCH(bool, bothDevices);
        std::unique_ptr<Register> bank(makeBank());
        setBankValue(*bank, 4, 0x0a0b0c);
        setBankValue(*bank, 5, 0x010203);
        setBankValue(*bank, 6, 0x040506);
        setBankValue(*bank, 7, 0x070809);
        setBankValue(*bank, 8, 0xa5a5a5);
        const QByteArray before = bank->toByteArray(true, false);

        QVERIFY(bench->bus->accessBank(bank.get(), SecondSlave, rba, false, quint8(count), quint8(broadcast)));
        QCOMPARE(bench->chain->frames().size(), 1);
        QCOMPARE(bench->chain->frames().constFirst().chopped(1), frame);
        // The devices took the frame (its CRC held) and the bank register
        // stays as it was.
        QCOMPARE(bench->chain->device(1).banks[rba], bankValue(*bank, rba));
        QCOMPARE(bench->chain->device(0).banks[rba], bothDevices ? bankValue(*bank, rba) : 0u);
        QCOMPARE(bank->toByteArray(true, false), before);
        QCOMPARE(qvl().get(QStringLiteral("W_BANK[FT]")).toInt(), broadcast == 1 ? 2 : 1);
    }

    // Out of range, or for a bank address the bank register lacks: nothing
    // is sent and nothing changes.
    void bankAccessRefused_data()
    {
        QTest::addColumn<int>("sa");
        QTest::addColumn<int>("rba");
        QTest::addColumn<bool>("read");
        QTest::addColumn<int>("count");
        QTest::newRow("count 0") << SecondSlave << 5 << false << 0;
        QTest::newRow("count 5") << SecondSlave << 4 << false << 5;
        QTest::newRow("slave -1") << -1 << 5 << false << 1;
        QTest::newRow("slave 32") << 32 << 5 << false << 1;
        QTest::newRow("read of slave 32") << 32 << 5 << true << 0;
        QTest::newRow("bank address not in the register") << SecondSlave << 9 << true << 0;
        QTest::newRow("write past the register") << SecondSlave << 7 << false << 3;
    }
    void bankAccessRefused()
    {
        QFETCH(int, sa);
        QFETCH(int, rba);
        QFETCH(bool, read);
        QFETCH(int, count);
        std::unique_ptr<Register> bank(makeBank());
        setBankValue(*bank, 5, 0x123456);
        const QByteArray bankBefore = bank->toByteArray(true, false);
        const QByteArray wBefore = wBank().toByteArray(true, false);
        const QByteArray rBefore = rBank().toByteArray(true, false);
        QVERIFY(!bench->bus->accessBank(bank.get(), sa, rba, read, count, 0));
        QVERIFY(bench->lines().isEmpty());
        QCOMPARE(bank->toByteArray(true, false), bankBefore);
        QCOMPARE(wBank().toByteArray(true, false), wBefore);
        QCOMPARE(rBank().toByteArray(true, false), rBefore);
    }

    // A bank read stores the device's register in the caller's bank group
    // and in R_BANK; a device that never answers is asked four times and
    // nothing changes.
    void bankRead()
    {
        std::unique_ptr<Register> bank(makeBank());
        bench->chain->setBank(1, 7, 0x123456);
        QVERIFY(bench->bus->accessBank(bank.get(), SecondSlave, 7, true, 3, 1));
        QCOMPARE(bankValue(*bank, 7), 0x123456u);
        QCOMPARE(rBank().toByteArray(true, false).mid(2, 3), QByteArray::fromHex("563412"));
        // Count and broadcast do not matter to a read: BC 0, frame type 0.
        QCOMPARE(bench->lines(), PixelToolBench::requestLines(0x0e, 0x02, 0x07));

        bench->clearLines();
        setBankValue(*bank, 7, 0xabcdef);
        QVERIFY(!bench->bus->accessBank(bank.get(), Nobody, 7, true, 0, 0));
        QByteArrayList expected = PixelToolBench::requestLines(0x0e, 0x89, 0x07);
        for (int retry = 0; retry < 3; ++retry)
            expected += PixelToolBench::requestLines(0x1c, 0x89, 0x07);
        QCOMPARE(bench->lines(), expected);
        QCOMPARE(bankValue(*bank, 7), 0xabcdefu);
        QCOMPARE(rBank().toByteArray(true, false).mid(2, 3), QByteArray::fromHex("563412"));
    }

    // An OTP write composed by hand, for bank 2 of the device at 1: the raw
    // frame with frame type 3 and the OTP write's identifier, or a
    // configuration command whose identifier a pipe set to it. From a
    // control it asks, and No sends nothing and answers false; Yes sends
    // the one frame. Automation asks nothing: the applet it addressed logs
    // that the request was taken as confirmed.
    void otpWriteIsConfirmed_data()
    {
        QTest::addColumn<bool>("rawFrame");
        QTest::newRow("raw frame") << true;
        QTest::newRow("configuration command") << false;
    }
    void otpWriteIsConfirmed()
    {
        QFETCH(bool, rawFrame);
        ScriptedPrompts prompts;
        bench->setPrompts(&prompts);
        Applet &applet = rawFrame ? static_cast<Applet &>(qvl()) : *bench->configuration;
        const QString command = rawFrame ? QStringLiteral("Write_raw_data") : QStringLiteral("Write_I2CEEPROM");
        const auto restore = qScopeGuard([] {
            wBank().setValue(QStringLiteral("[FT]"), 1);
            PixelBusTables::i2cEepromWrite().setValue(QStringLiteral("[CSID]"), 1);
        });
        if (rawFrame) {
            setItems({ { QStringLiteral("Bank_layout"), 0 }, { QStringLiteral("W_BANK[SA]"), FirstSlave },
                       { QStringLiteral("W_BANK[FT]"), 3 }, { QStringLiteral("W_BANK[RBA]"), 9 },
                       { QStringLiteral("W_BANK[BC]"), 1 } });
            for (int k = 1; k <= 6; ++k)
                setItems({ { dataField("W_BANK", k), k == 1 ? 2 : k == 2 ? 0x10 : 0 } });
        } else {
            ::setItems(applet, { { QStringLiteral("SACONF"), FirstSlave },
                                 { QStringLiteral("I2C_EEPROM_WRITE[CSID]"), 9 },
                                 { QStringLiteral("I2C_EEPROM_WRITE[EESA]"), 2 },
                                 { QStringLiteral("I2C_EEPROM_WRITE[B]"), 0 },
                                 { QStringLiteral("I2C_EEPROM_WRITE[EEEBA]"), 0x10 } });
            for (int k = 3; k <= 10; ++k)
                ::setItems(applet, { { dataField("I2C_EEPROM_WRITE", k), 0 } });
        }
        const auto bankTwo = [this] { return bench->chain->device(0).otpBanks[2]; };
        const auto runFromControl = [&] {
            QVariant none;
            const Applet::ControlScope click(&applet);
            return applet.run(command, none);
        };

        QPushButton *button = nullptr;
        for (QPushButton *candidate : applet.findChildren<QPushButton *>()) {
            if (candidate->accessibleName() == command + QStringLiteral("()"))
                button = candidate;
        }
        QVERIFY(button);
        button->click();
        QCOMPARE(prompts.kinds(), QStringList { "question" });
        const QString question = prompts.asked.constFirst().text;
        QVERIFY2(question.contains(QLatin1String("OTP bank 2")) && question.contains(QLatin1String("address 1")),
                 qPrintable(question));
        QVERIFY(prompts.asked.constFirst().parented);
        QVERIFY(bench->chain->frames().isEmpty());
        QCOMPARE(runFromControl(), QVariant(false));
        QVERIFY(bench->chain->frames().isEmpty());
        QCOMPARE(bankTwo(), QByteArray(5, '\0'));

        prompts.questionAnswers = { true };
        QCOMPARE(runFromControl(), QVariant(true));
        QCOMPARE(bench->chain->frames().size(), 1);
        QCOMPARE(bankTwo(), QByteArray::fromHex("1000000000"));

        QSignalSpy log(&applet, &Applet::signal_log);
        QCOMPARE(runAsAutomation(applet, command), QVariant(true));
        QCOMPARE(prompts.asked.size(), 3);
        QCOMPARE(bench->chain->frames().size(), 2);
        QCOMPARE(log.size(), 1);
        QCOMPARE(log.constFirst().at(0).toInt(), 0);
        QVERIFY(log.constFirst().at(1).toString().contains(QLatin1String("taken as confirmed")));
    }
};

QTEST_MAIN(TstQvl)
#include "tst_qvl.moc"
