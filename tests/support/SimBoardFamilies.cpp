#include "tests/support/SimBoardFamilies.h"

#include "tests/support/L531Board.h"
#include "tests/support/SimFrameChip.h"
#include "tests/support/SimL517Chip.h"
#include "tests/support/SimL531Chip.h"
#include "tests/support/SimL537Chip.h"
#include "tests/support/SimL552Chip.h"
#include "tests/support/SimL573Chip.h"
#include "tests/support/SimL574Chip.h"
#include "tests/support/SimL589Chip.h"
#include "tests/support/SimMapChip.h"

namespace {

enum BoardType { Boost = 0, Buck = 1, BuckBoost = 2 };
enum Phases { TwoPhases = 1, ThreePhases = 2 };

BoardImage::Descriptor descriptor(int boardType, int deviceCode, int phases, int release, int count, int bytes,
                                  int copyAddress, int paramAddress)
{
    BoardImage::Descriptor d;
    d.release = release;
    d.boardType = boardType;
    d.deviceCode = deviceCode;
    d.phases = phases;
    d.count = count;
    d.bytes = bytes;
    d.copyAddress = copyAddress;
    d.paramAddress = paramAddress;
    return d;
}

QByteArray boostParams()
{
    return BoardImage::ParamBlock().u16(10).u8(20).u16(10).u8(20).u16(10).u8(20).u16(10).u16(10).u16(10).data();
}

template <class Chip>
std::function<std::shared_ptr<SimSpiDevice>()> chip()
{
    return [] { return std::make_shared<Chip>(); };
}

std::function<std::shared_ptr<SimSpiDevice>()> mapChip(const SimMapChip::Family &family)
{
    return [family] { return std::make_shared<SimMapChip>(family); };
}

// A key as typed on the command line may leave out its blanks.
QString compact(const QString &key)
{
    return QString(key).remove(u' ');
}

QByteArray l573Params()
{
    return BoardImage::ParamBlock()
        .u16(68).u8(40).u16(100).u8(45).u16(47).u8(50)
        .u16(100).u16(100).u16(100)
        .u8(20).u8(21).u8(22).u8(45)
        .data();
}

// Release 1.1, made 26/8/24, three phases; 12 registers of 4 bytes copied at
// 64, the parameter block at 200.
BoardImage::Descriptor l573Descriptor(int deviceCode)
{
    BoardImage::Descriptor d = descriptor(Buck, deviceCode, ThreePhases, 1, 12, 4, 64, 200);
    d.made[0] = 26;
    d.made[1] = 8;
    d.made[2] = 24;
    return d;
}

} // namespace

namespace SimBoardFamilies {

const QList<SimBoardFamily> &all()
{
    static const QList<SimBoardFamily> rows = {
        // Release 1.2; 12 registers of 2 bytes copied at 64. Parameters:
        // L1 15 uH, DCR1 68, L2 18 uH, DCR2 70, C1 and C2 220 nF, Rdson 12
        // and 13, diode 0.40 V.
        { QStringLiteral("KXL40552"), descriptor(Buck, 2, TwoPhases, 2, 12, 2, 64, 192),
          BoardImage::ParamBlock().u16(15).u8(68).u16(18).u8(70).u16(220).u16(220).u8(12).u8(13).u8(40).data(), -1,
          chip<SimL552Chip>() },
        // 14 registers of 4 bytes copied at 64. Parameters: L1 to L3 10, 12
        // and 15 uH with DCR 30, 32, 35; C1 to C3 470 nF; high-side Rdson
        // 90, 91, 92 and low-side 60, 61, 62 mOhm.
        { QStringLiteral("KXL40574"), descriptor(Buck, 14, ThreePhases, 0, 14, 4, 64, 200),
          BoardImage::ParamBlock()
              .u16(10).u8(30).u16(12).u8(32).u16(15).u8(35)
              .u16(470).u16(470).u16(470)
              .u16(90).u16(91).u16(92).u16(60).u16(61).u16(62)
              .data(),
          -1, chip<SimL574Chip>() },
        // The KXL40531 board and its LC variant (see L531Board.h).
        { QStringLiteral("KXL40531"), l531Descriptor(4), l531Params(), -1, chip<SimL531Chip>() },
        { QStringLiteral("KXL40531LC"), l531Descriptor(7), l531Params(), -1, chip<SimL531Chip>() },
        // A buck-boost board; 14 registers of 2 bytes copied at 64.
        // Parameters: L1 47 uH, DCR1 90, L2 68 uH, DCR2 95, C1 and C2 220 nF,
        // sense 150 and 160 mOhm, diode 0.50 V; booster Rdson 18, L 4.7 uH
        // (tenths), DCR 30, sense 12, diode 0.45 V.
        { QStringLiteral("KXL40537"), descriptor(BuckBoost, 5, 0, 0, 14, 2, 64, 192),
          BoardImage::ParamBlock()
              .u16(47).u8(90).u16(68).u8(95).u16(220).u16(220).u16(150).u16(160).u8(50)
              .u8(18).u16(47).u8(30).u8(12).u8(45)
              .data(),
          -1, chip<SimL537Chip>() },
        // A two-phase booster, 7 registers of 4 bytes copied at 64. Its block
        // in the booster's own layout: Rdson 12 and 15, L1 22 and L2 1000 uH,
        // DCR 30 and 31, Rsense 50 and 300 mOhm, diodes 0.70 and 2.50 V.
        { QStringLiteral("KXL40561"), descriptor(Boost, 15, TwoPhases, 0, 7, 4, 64, 192),
          BoardImage::ParamBlock().u8(12).u8(15).u16(22).u16(1000).u8(30).u8(31).u16(50).u16(300).u8(70).u8(250).data(),
          1, mapChip(SimMapChip::kxl40561()) },
        // The same chip on a SEPIC board, whose block keeps the generic boost
        // layout: L1 22, L2 33 and L3 0 uH with DCR 30, 31, 0; Rsense 50, 300, 0.
        { QStringLiteral("KXL40561 SEPIC"), descriptor(Boost, 16, TwoPhases, 0, 7, 4, 64, 192),
          BoardImage::ParamBlock().u16(22).u8(30).u16(33).u8(31).u16(0).u8(0).u16(50).u16(300).u16(0).data(),
          1, mapChip(SimMapChip::kxl40561()) },
        // The KXL40573 and its LC variant. Parameters: L1 to L3 68, 100 and
        // 47 uH with DCR 40, 45, 50; C1 to C3 100 nF; Rdson 20, 21, 22 mOhm;
        // diode 0.45 V.
        { QStringLiteral("KXL40573"), l573Descriptor(6), l573Params(), -1, chip<SimL573Chip>() },
        { QStringLiteral("KXL40573LC"), l573Descriptor(8), l573Params(), -1, chip<SimL573Chip>() },
        // Release 1.2 (release 1 boards carry the chip two channels down);
        // 15 registers of 4 bytes copied at 64. Parameters at 192: L1 47 uH
        // with DCR 40, L2 100 uH with DCR 55, L3 unused; C1 and C2 220 nF;
        // high-side Rdson 90, 91 and low-side 60, 61 mOhm. The chip is the
        // KXL40574's two-channel sibling: the same map window of 32 cells.
        { QStringLiteral("KXL40568"), descriptor(Buck, 13, TwoPhases, 2, 15, 4, 64, 192),
          BoardImage::ParamBlock()
              .u16(47).u8(40).u16(100).u8(55).u16(0).u8(0)
              .u16(220).u16(220).u16(0)
              .u16(90).u16(91).u16(0).u16(60).u16(61).u16(0)
              .data(),
          -1, [] { return std::make_shared<SimMapChip>(SimMapChip::kxl40574()); }, { { 1, -2 } } },
        // A buck-boost board of two phases, release 1.0, made 3/12/24 and
        // updated 15/1/25; 15 registers of 4 bytes copied at 64; the chip
        // one channel above the board. Parameters: buck coils 22 and 33 uH
        // with DCR 40 and 45, C 470 and 680 nF, high-side Rdson 80 and 81,
        // low-side 50 and 51 mOhm, booster Rdson 20 and 21, coils 4 and 6 uH
        // with DCR 15 and 16, sense 10 and 11 mOhm, diodes 0.45 and 0.46 V.
        { QStringLiteral("KXL40589"),
          [] {
              BoardImage::Descriptor d = descriptor(BuckBoost, 12, TwoPhases, 0, 15, 4, 64, 192);
              d.made[0] = 3, d.made[1] = 12, d.made[2] = 24;
              d.updated[0] = 15, d.updated[1] = 1, d.updated[2] = 25;
              return d;
          }(),
          BoardImage::ParamBlock()
              .u16(22).u8(40).u16(33).u8(45)
              .u16(470).u16(680)
              .u16(80).u16(81).u16(50).u16(51)
              .u8(20).u8(21)
              .u16(4).u8(15).u16(6).u8(16)
              .u16(10).u16(11)
              .u8(45).u8(46)
              .data(),
          1, chip<SimL589Chip>() },
        // The boost boards: 10 registers of 2 bytes copied at 64, the
        // parameters at 192: per phase 10 uH with 20 mOhm DCR and a 10 mOhm
        // sense resistor. The chip sits one above.
        { QStringLiteral("KXL40517"), descriptor(Boost, 1, ThreePhases, 0, 10, 2, 64, 192), boostParams(), 1,
          chip<SimL517Chip>() },
        { QStringLiteral("KXL40516"), descriptor(Boost, 0, TwoPhases, 0, 10, 2, 64, 192), boostParams(), 1,
          chip<SimL517Chip>() },
        { QStringLiteral("KXL40516TSSOP"), descriptor(Boost, 10, TwoPhases, 0, 10, 2, 64, 192), boostParams(), 1,
          chip<SimL517Chip>() },
        { QStringLiteral("KXL40516CSTSSOP"), descriptor(Boost, 11, TwoPhases, 0, 10, 2, 64, 192), boostParams(), 1,
          chip<SimL517Chip>() },
    };
    return rows;
}

// Boards kept out of all(), whose rows each bind an applet of their own
// key: the KXL40531 board as a single-phase board, which carries the
// one-channel KXL40519 ("--board kxl40531single:P"). The scan binds it to a
// KXL40531 applet, which takes the one-channel layout.
static const QList<SimBoardFamily> &unscanned()
{
    static const QList<SimBoardFamily> rows = {
        { QStringLiteral("KXL40531single"), l531Descriptor(4, 0), l531Params(), -1, chip<SimL531Chip>() },
    };
    return rows;
}

QStringList keys()
{
    QStringList keys;
    for (const QList<SimBoardFamily> *rows : { &all(), &unscanned() }) {
        for (const SimBoardFamily &row : *rows)
            keys << compact(row.key).toLower();
    }
    return keys;
}

const SimBoardFamily *find(const QString &key)
{
    for (const QList<SimBoardFamily> *rows : { &all(), &unscanned() }) {
        for (const SimBoardFamily &row : *rows) {
            if (compact(row.key).compare(compact(key), Qt::CaseInsensitive) == 0)
                return &row;
        }
    }
    return nullptr;
}

QString overlap(const QList<Placed> &boards)
{
    struct Taken
    {
        int board;
        const char *part;
    };
    QMap<int, Taken> channels;
    const auto named = [&boards](int board) {
        return QStringLiteral("the %1 board at position %2").arg(boards.at(board).family.key).arg(boards.at(board).position);
    };
    for (int b = 0; b < boards.size(); ++b) {
        const Placed &board = boards.at(b);
        const std::pair<int, const char *> parts[] = { { board.position, "EEPROM" },
                                                       { board.family.chipChannel(board.position), "chip" } };
        for (const auto &[channel, part] : parts) {
            if (const auto taken = channels.constFind(channel); taken != channels.cend()) {
                return QStringLiteral("boards overlap on channel %1: the %2 of %3 and the %4 of %5; give each board "
                                      "channels of its own")
                    .arg(channel)
                    .arg(QLatin1String(taken->part), named(taken->board), QLatin1String(part), named(b));
            }
            channels.insert(channel, { b, part });
        }
    }
    return {};
}

} // namespace SimBoardFamilies
