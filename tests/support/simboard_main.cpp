// A simulated board to look at the program by hand: a 25xx EEPROM behind every
// position and a KXL40552 daughter-board descriptor at the positions given on
// the command line (default 2 and 9). "--kxl40574 P" puts a KXL40574 board at
// position P instead: its descriptor in the EEPROM of P and the chip on SPI
// channel P - 1 (repeatable; with it, no KXL40552 board unless positions are
// given too). "--pixelbus N" puts a chain of N pixel-matrix controllers with
// the addresses 1 to N on the board's pixel bus. Prints the device path,
// answers until killed.
//   lumatrix_simboard [position ...] [--kxl40574 position ...] [--pixelbus N]
#include "tests/support/SimEeprom25xx.h"
#include "tests/support/SimL574Chip.h"
#include "tests/support/SimPixelChain.h"
#include "tests/support/SimulatedBoard.h"

#include <QCoreApplication>
#include <QTextStream>

#include <memory>

namespace {

// The descriptor block at address 0 for a buck board.
void placeBuckDescriptor(SimEeprom25xx &eeprom, int deviceCode, int phases)
{
    QByteArray data = QByteArray::fromHex("000f0318010219050000000c184040");
    data[8] = char(1);          // board type: buck
    data[9] = char(deviceCode);
    data[10] = char(phases);
    eeprom.loadBlock(0, data);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QList<int> positions;
    QList<int> l574Positions;
    int pixelDevices = 0;
    const QStringList arguments = app.arguments().mid(1);
    for (int i = 0; i < arguments.size(); ++i) {
        if (arguments.at(i) == QLatin1String("--kxl40574") && i + 1 < arguments.size())
            l574Positions.append(arguments.at(++i).toInt());
        else if (arguments.at(i) == QLatin1String("--pixelbus") && i + 1 < arguments.size())
            pixelDevices = qBound(0, arguments.at(++i).toInt(), 31);
        else
            positions.append(arguments.at(i).toInt());
    }
    if (positions.isEmpty() && l574Positions.isEmpty())
        positions = { 2, 9 };

    SimulatedBoard board;
    board.setValue("DIO12", "1");
    std::vector<std::shared_ptr<SimSpiDevice>> devices;
    for (int p = 0; p < 16; ++p) {
        auto eeprom = std::make_shared<SimEeprom25xx>();
        if (positions.contains(p))
            placeBuckDescriptor(*eeprom, 2, 1);     // KXL40552, two channels
        else if (l574Positions.contains(p))
            placeBuckDescriptor(*eeprom, 14, 2);    // KXL40574, three channels
        SimSpiDevice::attach(board, p, eeprom);
        devices.push_back(eeprom);
    }
    // The chip answers on the channel below its board's EEPROM.
    for (const int p : l574Positions) {
        if (p < 1 || p > 15)
            continue;
        auto chip = std::make_shared<SimL574Chip>();
        SimSpiDevice::attach(board, p - 1, chip);
        devices.push_back(chip);
    }
    if (pixelDevices > 0) {
        QList<int> addresses;
        for (int address = 1; address <= pixelDevices; ++address)
            addresses.append(address);
        SimPixelChain::attach(board, std::make_shared<SimPixelChain>(addresses));
    }
    if (!board.start())
        return 1;
    QTextStream(stdout) << board.devicePath() << Qt::endl;
    return app.exec();
}
