// The chip applets need nothing but the chip link handed in: with no SPI
// tool window anywhere, a KXL40552 and a KXL40574 applet read and write a
// register of their simulated chips over the real board link.
#include "applet/AppletRegistry.h"
#include "chips/l552/SpiL552.h"
#include "chips/l574/SpiL574.h"
#include "model/Register.h"
#include "tests/support/SimL552Chip.h"
#include "tests/support/SimL574Chip.h"
#include "tests/tools/SpiBench.h"
#include "ui_SpiL552.h"
#include "ui_SpiL574.h"

#include <QtTest>

// Each test attaches a simulated chip to one channel, opens the bench and binds an applet to its
// link. A value planted in the chip must come back through the applet's read command. A value set
// in the applet must reach the chip through its write command, and the lines the board received
// are compared too.
class TstChipAppletsLink : public QObject
{
    Q_OBJECT

    // The applet on its channels, as the board page binds it.
    template <class ChipApplet>
    static void bind(ChipApplet &applet, ChipLink &link, int spiChannel)
    {
        applet.setLink(&link);
        // A failed QVERIFY returns from this helper only; the calling test still runs on.
        QVERIFY(applet.setup());
        applet.ui->leEEPROMChannel->setText(QString::number(spiChannel + 1));
        applet.ui->leSPIChannel->setText(QString::number(spiChannel));
    }

    static QVariant run(Applet &applet, const QString &command, const QVariant &value = QString())
    {
        // The local copy gives Applet::run a variable of its own, so callers can pass temporaries
        // or the default.
        QVariant argument = value;
        return applet.run(command, argument);
    }

private slots:
    void initTestCase() { SpiBench::quietLogs(); }

    void init()
    {
        QVERIFY(spiRawApplet.isNull() && spiRaw4BApplet.isNull() && spiEEPROMApplet.isNull());
    }

    void word16Chip()
    {
        SpiBench bench;
        auto chip = std::make_shared<SimL552Chip>();
        SimSpiDevice::attach(*bench.sim, 3, chip);
        QVERIFY(bench.open());
        SpiL552 applet;
        bind(applet, *bench.chipLink, 3);

        // Planted directly in the chip, so the model can get 0x2A5 only by the read.
        chip->setRegister(0x04, 0x2A5);
        QVERIFY(run(applet, QStringLiteral("ReadREG04L552")).toBool());
        QCOMPARE(applet.register_(QStringLiteral("REG04L552"))->toUInt(), 0x2A5u);

        QVERIFY(applet.set(QStringLiteral("REG05L552[]"), 0x0155u));
        // Drops the lines of the read above, leaving only the write's exchange to compare.
        bench.sim->clearReceived();
        QVERIFY(run(applet, QStringLiteral("WriteREG05L552")).toBool());
        QCOMPARE(chip->registerValue(0x05), quint16(0x0155));
        // Two bytes, hence the "02" prefix and four hex digits.
        const QByteArray word = QByteArray::number(Word16Applet::writeRequest(5, 0x155), 16).rightJustified(4, '0');
        QCOMPARE(bench.lines(), QByteArrayList({ "set SPILEDCS3DATA=02" + word, "get SPILEDCS3DATA" }));
    }

    void frame32Chip()
    {
        SpiBench bench;
        auto chip = std::make_shared<SimL574Chip>();
        SimSpiDevice::attach(*bench.sim, 4, chip);
        QVERIFY(bench.open());
        SpiL574 applet;
        bind(applet, *bench.chipLink, 4);

        chip->setReg(35, 0x0AAu);
        QVERIFY(run(applet, QStringLiteral("Read"), QByteArray("35")).toBool());
        QCOMPARE(applet.mapRegister().value(QStringLiteral("[VLED1]")), 0x0AAu);

        QVERIFY(applet.set(QStringLiteral("SPI_MAPL574[BUCK1_DIM_DUTY]"), 255));
        bench.sim->clearReceived();
        QVERIFY(run(applet, QStringLiteral("Write"), QByteArray("3")).toBool());
        // The duty sits in bits 2 to 9: 255 << 2 is 0x3FC.
        QCOMPARE(chip->reg(3) & 0x3FCu, 0x3FCu);
        QCOMPARE(bench.lines().size(), 2);
        // 04 is the byte count; 0x86 is the write bit 0x80 plus address 3 shifted left by one.
        QVERIFY(bench.lines().first().startsWith("set SPILEDCS4DATA=0486"));
    }
};

QTEST_MAIN(TstChipAppletsLink)
#include "tst_chipapplets_link.moc"
