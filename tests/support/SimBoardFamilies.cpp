#include "tests/support/SimBoardFamilies.h"

#include "tests/support/SimL552Chip.h"
#include "tests/support/SimL574Chip.h"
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
