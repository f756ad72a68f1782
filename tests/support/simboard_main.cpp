// A simulated board to look at the program by hand: a 25xx EEPROM behind every
// position, and the daughter boards given on the command line, each as
// "--board FAMILY:POSITION[:RELEASE]" (repeatable): the family's board image (descriptor
// and parameter block) in the EEPROM of that position and its simulated chip
// on the family's channel beside it (SimBoardFamilies); a release the family's
// row lists gives that release's board. Without any board:
// KXL40552 boards at positions 2 and 9. "--pixelbus N" puts a chain of N
// pixel-matrix controllers with the addresses 1 to N on the board's pixel
// bus, and the board's flash that takes their animations. Prints the device
// path, answers until killed. Boards that would share a channel are refused,
// and so is a position the program does not scan on this board kind (it
// would never find the board). "--damage-writes POSITION:ADDRESS"
// (repeatable, the addresses of one position add up) damages on the wire
// every write of that register to the chip of the board at the position:
// the chip keeps its word and latches its error flag, so a write it did not
// take can be seen by hand.
//   lumatrix_simboard [--board kxl40552:2] [--board kxl40574:5] ... [--pixelbus N]
//                     [--damage-writes 5:4]
#include "link/BoardScan.h"
#include "tests/support/SimBoardFamilies.h"
#include "tests/support/SimEeprom25xx.h"
#include "tests/support/SimFlashLoader.h"
#include "tests/support/SimPixelChain.h"
#include "tests/support/SimulatedBoard.h"

#include <QCoreApplication>
#include <QTextStream>

#include <algorithm>
#include <memory>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The board answers as a Lumatrix EVK board ("DIO12"), whose positions
    // are the ones the program scans.
    constexpr quint32 boardKind = BoardScan::LumatrixEvk;
    const int scanned = BoardScan::positionCount(boardKind);
    QList<SimBoardFamilies::Placed> boards;
    int pixelDevices = 0;
    QList<std::pair<int, quint32>> damaged; // board position, register address
    const QStringList arguments = app.arguments().mid(1);
    for (int i = 0; i < arguments.size(); ++i) {
        if (arguments.at(i) == QLatin1String("--help") || arguments.at(i) == QLatin1String("-h")) {
            QTextStream out(stdout);
            out << "Usage: lumatrix_simboard [--board FAMILY:POSITION[:RELEASE]]... [--pixelbus N]\n"
                   "                         [--damage-writes POSITION:ADDRESS]...\n"
                   "A simulated CVmcu board on a pseudo-terminal; prints the device path and answers until killed.\n"
                   "  --board FAMILY:POSITION[:RELEASE]  a daughter board of the family at the position (0 to "
                << scanned - 1
                << ",\n"
                   "                                     the positions the program scans on this board), of one\n"
                   "                                     of the family's other releases when given\n"
                   "  --pixelbus N                       N pixel-matrix controllers (addresses 1 to N) on the pixel bus\n"
                   "  --damage-writes POSITION:ADDRESS   every write of the register at ADDRESS (0 to 63) to the chip\n"
                   "                                     of the board at POSITION is damaged on the wire: the chip\n"
                   "                                     keeps its word and latches its SPI error flag; repeated,\n"
                   "                                     the addresses of a position add up\n"
                   "  --help                             this text\n"
                   "Without --board: KXL40552 boards at positions 2 and 9.\n"
                   "A board takes the channel of its position (its EEPROM) and its chip's channel beside it;\n"
                   "boards that would share a channel are refused.\n"
                   "Families:";
            for (const QString &key : SimBoardFamilies::keys())
                out << ' ' << key;
            out << Qt::endl;
            return 0;
        }
        if (arguments.at(i) == QLatin1String("--pixelbus") && i + 1 < arguments.size()) {
            pixelDevices = qBound(0, arguments.at(++i).toInt(), 31);
            continue;
        }
        if (arguments.at(i) == QLatin1String("--damage-writes") && i + 1 < arguments.size()) {
            const QStringList fields = arguments.at(++i).split(u':');
            bool positionOk = false;
            bool addressOk = false;
            const int position = fields.value(0).toInt(&positionOk);
            const uint address = fields.value(1).toUInt(&addressOk, 0);
            if (fields.size() != 2 || !positionOk || !addressOk || position < 0 || position > 15 || address > 63) {
                QTextStream(stderr) << "bad --damage-writes: " << arguments.at(i) << Qt::endl;
                return 2;
            }
            damaged.append({ position, quint32(address) });
            continue;
        }
        if (arguments.at(i) != QLatin1String("--board") || i + 1 >= arguments.size()) {
            QTextStream(stderr) << "unknown argument: " << arguments.at(i) << Qt::endl;
            return 2;
        }
        const QStringList board = arguments.at(++i).split(u':');
        const SimBoardFamily *family = SimBoardFamilies::find(board.first());
        bool ok = false;
        const int position = board.value(1).toInt(&ok);
        bool releaseOk = board.size() < 3;
        const int release = releaseOk ? 0 : board.at(2).toInt(&releaseOk);
        const auto onBoard = [](int channel) { return channel >= 0 && channel <= 15; };
        if (!family || !ok || board.size() > 3 || (board.size() == 3 && !(releaseOk && family->otherReleases.contains(release)))) {
            QTextStream(stderr) << "unknown board: " << arguments.at(i) << Qt::endl;
            return 2;
        }
        const SimBoardFamily row = board.size() == 3 ? family->atRelease(release) : *family;
        if (position >= scanned) {
            QTextStream(stderr) << "board at position " << position << " refused: the program scans positions 0 to "
                                << scanned - 1 << " of this board and would never find it" << Qt::endl;
            return 2;
        }
        if (!onBoard(position) || !onBoard(row.chipChannel(position))) {
            QTextStream(stderr) << "unknown board: " << arguments.at(i) << Qt::endl;
            return 2;
        }
        boards.append({ row, position });
    }
    if (boards.isEmpty()) {
        const SimBoardFamily *l552 = SimBoardFamilies::find(QStringLiteral("KXL40552"));
        boards = { { *l552, 2 }, { *l552, 9 } };
    }
    // A channel serves one device: a second board there would silently take
    // it from the first.
    if (const QString clash = SimBoardFamilies::overlap(boards); !clash.isEmpty()) {
        QTextStream(stderr) << clash << Qt::endl;
        return 2;
    }

    SimulatedBoard board;
    board.setValue("DIO12", QByteArray::number(boardKind));
    std::vector<std::shared_ptr<SimSpiDevice>> devices;
    for (int p = 0; p < 16; ++p) {
        auto eeprom = std::make_shared<SimEeprom25xx>();
        for (const auto &placed : std::as_const(boards)) {
            if (placed.position == p)
                placed.family.fill(*eeprom);
        }
        SimSpiDevice::attach(board, p, eeprom);
        devices.push_back(eeprom);
    }
    for (const auto &placed : std::as_const(boards)) {
        auto chip = placed.family.makeChip();
        for (const auto &[position, address] : std::as_const(damaged)) {
            if (position == placed.position)
                chip->damageWrites(address);
        }
        SimSpiDevice::attach(board, placed.family.chipChannel(placed.position), chip);
        devices.push_back(chip);
    }
    for (const auto &target : std::as_const(damaged)) {
        const int position = target.first;
        if (std::none_of(boards.cbegin(), boards.cend(),
                         [position](const SimBoardFamilies::Placed &placed) { return placed.position == position; })) {
            QTextStream(stderr) << "--damage-writes: no board at position " << position << Qt::endl;
            return 2;
        }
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
