// Two KXL40574 boards found by the board page's scan: each instance is bound
// to its own position and drives its own chip.
#include "chips/l574/SpiL574.h"
#include "tests/support/SimL574Chip.h"
#include "tests/tools/BoardPageBench.h"
#include "tools/SpiRaw4B.h"

#include <QTest>

// Builds a board page with two simulated chips, lets the scan create and bind the applets, and
// then checks that a write or read on one instance leaves the other's chip and model alone. The
// single test depends on its order: factory, raw SPI tool, chips and descriptors must all be in
// place before resumeAll() starts the scan.
class TestSpiL574Scan : public QObject
{
    Q_OBJECT

    static SpiL574 *applet(const QString &name)
    {
        // Gives null both for an unknown name and for an applet of another type, so callers check
        // the result before using it.
        const int index = BoardPageBench::indexOf(name);
        return index < 0 ? nullptr : qobject_cast<SpiL574 *>(appletRegistry.at(index));
    }

private slots:
    void initTestCase() { BoardPageBench::quietLogs(); }

    void twoInstancesBoundByTheScan()
    {
        // The scan makes its applets through this factory, which ties each one to the link it is
        // given.
        ChipApplets::setFactory(QStringLiteral("KXL40574"), [](ChipLink *link) {
            auto *applet = new SpiL574;
            applet->setLink(link);
            return applet;
        });
        BoardPageBench bench;
        QVERIFY(bench.start());
        auto *raw = new SpiRaw4B;
        raw->setLink(bench.link.chipLink.get());
        QVERIFY(raw->setup());
        appletRegistry.append(raw);
        spiRaw4BApplet = raw;

        // Boards at positions 5 and 9: the chips sit at SPI channels 4 and 8.
        auto first = std::make_shared<SimL574Chip>();
        auto second = std::make_shared<SimL574Chip>();
        // A chip sits one channel below its board's position, as the EEPROM takes the position
        // itself.
        SimSpiDevice::attach(*bench.link.sim, 4, first);
        SimSpiDevice::attach(*bench.link.sim, 8, second);
        bench.placeDescriptor(5, 1, 2, 14);
        bench.placeDescriptor(9, 1, 2, 14);
        bench.link.sim->setValue("DIO12", "0");
        bench.resumeAll();

        SpiL574 *a0 = applet(QStringLiteral("SpiBuck574_0"));
        SpiL574 *a1 = applet(QStringLiteral("SpiBuck574_1"));
        QVERIFY(a0 && a1);
        QCOMPARE(a0->windowTitle().endsWith(QLatin1String("0. SpiBuck (KXL40574)")), true);
        QCOMPARE(int(a0->spiChannel()), 4);
        QCOMPARE(int(a0->eepromChannel()), 5);
        QCOMPARE(int(a1->spiChannel()), 8);
        QCOMPARE(int(a1->eepromChannel()), 9);
        // Resuming read each board's descriptor.
        QVERIFY(a0->deviceConfig().valid);
        QCOMPARE(a1->deviceConfig().deviceCode, 14);
        // Each instance has its own model.
        QVERIFY(&a0->mapRegister() != &a1->mapRegister());

        // (The scan looked for a descriptor at every position, the chips' too.)
        first->clearRequests();
        second->clearRequests();
        // Remembering the value avoids assuming a default for the first instance's model.
        const uint untouched = a0->mapRegister().value(QStringLiteral("[BUCK2_IAVG]"));
        QVERIFY(a1->set(QStringLiteral("SPI_MAPL574[BUCK2_IAVG]"), 0x99));
        QVariant argument = QByteArray("5");
        QCOMPARE(a1->run(QStringLiteral("Write"), argument), QVariant(true));
        QCOMPARE(second->reg(5), 0x99u);
        QVERIFY(first->requests().isEmpty());
        QCOMPARE(a0->mapRegister().value(QStringLiteral("[BUCK2_IAVG]")), untouched);

        // The other direction: the first chip's 0x42 lands in the first model, and the second
        // keeps the 0x99 written before.
        first->setReg(5, 0x42);
        QCOMPARE(a0->run(QStringLiteral("Read"), argument), QVariant(true));
        QCOMPARE(a0->mapRegister().value(QStringLiteral("[BUCK2_IAVG]")), 0x42u);
        QCOMPARE(a1->mapRegister().value(QStringLiteral("[BUCK2_IAVG]")), 0x99u);
    }
};

QTEST_MAIN(TestSpiL574Scan)
#include "tst_spil574_scan.moc"
