#include "tests/support/SimBoardFamilies.h"

#include "tests/support/SimL552Chip.h"
#include "tests/support/SimL574Chip.h"
#include "tests/support/SimL589Chip.h"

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

template <class Chip>
std::function<std::shared_ptr<SimSpiDevice>()> chip()
{
    return [] { return std::make_shared<Chip>(); };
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
    };
    return rows;
}

const SimBoardFamily *find(const QString &key)
{
    for (const SimBoardFamily &row : all()) {
        if (row.key.compare(key, Qt::CaseInsensitive) == 0)
            return &row;
    }
    return nullptr;
}

} // namespace SimBoardFamilies
