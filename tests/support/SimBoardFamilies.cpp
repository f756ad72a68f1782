#include "tests/support/SimBoardFamilies.h"

#include "tests/support/SimFrameChip.h"
#include "tests/support/SimL552Chip.h"
#include "tests/support/SimL574Chip.h"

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

QByteArray l573Params()
{
    return BoardImage::ParamBlock()
        .u16(22).u8(40).u16(33).u8(45).u16(47).u8(50)
        .u16(100).u16(100).u16(100)
        .u8(20).u8(21).u8(22).u8(45)
        .data();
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
        // The KXL40573 and its LC variant: 12 registers of 4 bytes copied at
        // 64. Parameters: L1 to L3 22, 33 and 47 uH with DCR 40, 45, 50; C1
        // to C3 100 nF; Rdson 20, 21, 22 mOhm; diode 0.45 V.
        { QStringLiteral("KXL40573"), descriptor(Buck, 6, ThreePhases, 0, 12, 4, 64, 200), l573Params(), -1,
          chip<SimFrameChip>() },
        { QStringLiteral("KXL40573LC"), descriptor(Buck, 8, ThreePhases, 0, 12, 4, 64, 200), l573Params(), -1,
          chip<SimFrameChip>() },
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
