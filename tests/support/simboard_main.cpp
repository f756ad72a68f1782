// A simulated board to look at the program by hand: a 25xx EEPROM behind every
// position and a KXL40552 daughter-board descriptor at the positions given on
// the command line (default 2 and 9). Prints the device path, answers until
// killed.   lumatrix_simboard [position ...]
#include "tests/support/SimEeprom25xx.h"
#include "tests/support/SimulatedBoard.h"

#include <QCoreApplication>
#include <QTextStream>

#include <memory>

namespace {

// A complemented descriptor block at address 0 for a two-channel buck board.
void placeBuckDescriptor(SimEeprom25xx &eeprom, int deviceCode)
{
    QByteArray data = QByteArray::fromHex("000f0318010219050000000c184040");
    data[8] = char(1);          // board type: buck
    data[9] = char(deviceCode);
    data[10] = char(1);         // two phases: the two-channel KXL40552
    const QByteArray block = char(data.size()) + data;
    QByteArray complements;
    for (const char c : block)
        complements.append(char(0xFF - quint8(c)));
    eeprom.load(0, block);
    eeprom.load(480, complements);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QList<int> positions;
    for (const QString &argument : app.arguments().mid(1))
        positions.append(argument.toInt());
    if (positions.isEmpty())
        positions = { 2, 9 };

    SimulatedBoard board;
    board.setValue("DIO12", "1");
    std::vector<std::shared_ptr<SimEeprom25xx>> eeproms;
    for (int p = 0; p < 16; ++p) {
        auto eeprom = std::make_shared<SimEeprom25xx>();
        if (positions.contains(p))
            placeBuckDescriptor(*eeprom, 2);    // KXL40552
        SimSpiDevice::attach(board, p, eeprom);
        eeproms.push_back(eeprom);
    }
    if (!board.start())
        return 1;
    QTextStream(stdout) << board.devicePath() << Qt::endl;
    return app.exec();
}
