// A simulated board to look at the program by hand: a 25xx EEPROM behind every
// position, and the daughter boards given on the command line, each as
// "--board FAMILY:POSITION" (repeatable): the family's descriptor in the
// EEPROM of that position and its simulated chip on SPI channel POSITION - 1.
// Without any board: KXL40552 boards at positions 2 and 9. "--pixelbus N"
// puts a chain of N pixel-matrix controllers with the addresses 1 to N on the
// board's pixel bus, and the board's flash that takes their animations.
// Prints the device path, answers until killed.
//   lumatrix_simboard [--board kxl40552:2] [--board kxl40574:5] ... [--pixelbus N]
#include "tests/support/SimEeprom25xx.h"
#include "tests/support/SimFlashLoader.h"
#include "tests/support/SimL552Chip.h"
#include "tests/support/SimL574Chip.h"
#include "tests/support/SimPixelChain.h"
#include "tests/support/SimulatedBoard.h"

#include <QCoreApplication>
#include <QTextStream>

#include <functional>
#include <memory>

namespace {

// The families a board can carry: descriptor device code and phase code,
// and the chip on the board.
struct Family
{
    const char *name;
    int deviceCode;
    int phases;
    std::function<std::shared_ptr<SimSpiDevice>()> chip;
};

const QList<Family> &families()
{
    static const QList<Family> list = {
        { "kxl40552", 2, 1, [] { return std::make_shared<SimL552Chip>(); } },
        { "kxl40574", 14, 2, [] { return std::make_shared<SimL574Chip>(); } },
    };
    return list;
}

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
    QList<QPair<const Family *, int>> boards;
    int pixelDevices = 0;
    const QStringList arguments = app.arguments().mid(1);
    for (int i = 0; i < arguments.size(); ++i) {
        if (arguments.at(i) == QLatin1String("--pixelbus") && i + 1 < arguments.size()) {
            pixelDevices = qBound(0, arguments.at(++i).toInt(), 31);
            continue;
        }
        if (arguments.at(i) != QLatin1String("--board") || i + 1 >= arguments.size()) {
            QTextStream(stderr) << "unknown argument: " << arguments.at(i) << Qt::endl;
            return 2;
        }
        const QStringList board = arguments.at(++i).split(u':');
        const Family *family = nullptr;
        for (const Family &known : families()) {
            if (board.first().compare(QLatin1String(known.name), Qt::CaseInsensitive) == 0)
                family = &known;
        }
        bool ok = false;
        const int position = board.value(1).toInt(&ok);
        if (!family || !ok || position < 1 || position > 15) {
            QTextStream(stderr) << "unknown board: " << arguments.at(i) << Qt::endl;
            return 2;
        }
        boards.append({ family, position });
    }
    if (boards.isEmpty())
        boards = { { &families().first(), 2 }, { &families().first(), 9 } };

    SimulatedBoard board;
    board.setValue("DIO12", "1");
    std::vector<std::shared_ptr<SimSpiDevice>> devices;
    for (int p = 0; p < 16; ++p) {
        auto eeprom = std::make_shared<SimEeprom25xx>();
        for (const auto &placed : std::as_const(boards)) {
            if (placed.second == p)
                placeBuckDescriptor(*eeprom, placed.first->deviceCode, placed.first->phases);
        }
        SimSpiDevice::attach(board, p, eeprom);
        devices.push_back(eeprom);
    }
    // The chip answers on the channel below its board's EEPROM.
    for (const auto &placed : std::as_const(boards)) {
        auto chip = placed.first->chip();
        SimSpiDevice::attach(board, placed.second - 1, chip);
        devices.push_back(chip);
    }
    if (pixelDevices > 0) {
        QList<int> addresses;
        for (int address = 1; address <= pixelDevices; ++address)
            addresses.append(address);
        SimPixelChain::attach(board, std::make_shared<SimPixelChain>(addresses));
        SimFlashLoader::attach(board, std::make_shared<SimFlashLoader>());
    }
    if (!board.start())
        return 1;
    QTextStream(stdout) << board.devicePath() << Qt::endl;
    return app.exec();
}
