// The simulated SPI device's damaged writes, as the hand-run board and the
// tests ask for them: each address asked for is damaged, the addresses of
// several requests add up, and a frame that writes nothing, or writes
// another address, reaches the device as sent.
#include "tests/support/SimSpiDevice.h"

#include <QtTest>

namespace {

// A device whose frames write the address in their first byte when its top
// bit is set, and read otherwise; it clocks back what it receives.
class EchoDevice : public SimSpiDevice
{
public:
    std::optional<quint32> writtenAddress(const QByteArray &frame) const override
    {
        if (frame.isEmpty() || !(quint8(frame.at(0)) & 0x80))
            return std::nullopt;
        return quint32(quint8(frame.at(0)) & 0x7F);
    }

protected:
    QByteArray clock(const QByteArray &out) override { return out; }
};

QByteArray frame(quint8 first, quint8 second)
{
    QByteArray bytes;
    bytes.append(char(first)).append(char(second));
    return bytes;
}

} // namespace

class TestSimSpiDevice : public QObject
{
    Q_OBJECT

private slots:
    // The frames sent, and whether each arrives damaged (its last bit
    // flipped) after the requests.
    void damagedWritesAddUp_data()
    {
        QTest::addColumn<QList<int>>("requests"); // -1: every write
        QTest::addColumn<QList<bool>>("damaged"); // write 4, write 5, write 6, read 4
        QTest::newRow("none") << QList<int> {} << QList<bool> { false, false, false, false };
        QTest::newRow("one address") << QList<int> { 4 } << QList<bool> { true, false, false, false };
        QTest::newRow("two addresses") << QList<int> { 4, 5 } << QList<bool> { true, true, false, false };
        QTest::newRow("one asked twice") << QList<int> { 5, 5 } << QList<bool> { false, true, false, false };
        QTest::newRow("every write") << QList<int> { -1 } << QList<bool> { true, true, true, false };
        QTest::newRow("every write beside one") << QList<int> { 4, -1 } << QList<bool> { true, true, true, false };
    }
    void damagedWritesAddUp()
    {
        QFETCH(QList<int>, requests);
        QFETCH(QList<bool>, damaged);
        EchoDevice device;
        for (const int address : std::as_const(requests))
            device.damageWrites(address < 0 ? std::nullopt : std::optional<quint32>(quint32(address)));
        const QList<QByteArray> sent { frame(0x84, 0x10), frame(0x85, 0x20), frame(0x86, 0x30), frame(0x04, 0x40) };
        SimulatedBoard board;
        for (const QByteArray &out : sent)
            QCOMPARE(device.set(board, "SPILEDCS1DATA", "02" + out.toHex()), QByteArray("SPILEDCS1DATA:ok"));
        const QList<QByteArray> received = device.frames();
        QCOMPARE(received.size(), sent.size());
        for (qsizetype i = 0; i < sent.size(); ++i) {
            QByteArray expected = sent.at(i);
            if (damaged.at(i))
                expected.back() = char(expected.back() ^ 1);
            QCOMPARE(received.at(i).toHex(), expected.toHex());
        }
    }
};

QTEST_GUILESS_MAIN(TestSimSpiDevice)
#include "tst_simspidevice.moc"
