#include "tests/support/SimBoardFamilies.h"

#include "tests/support/SimL517Chip.h"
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

QByteArray boostParams()
{
    return BoardImage::ParamBlock().u16(10).u8(20).u16(12).u8(21).u16(15).u8(22).u16(10).u16(11).u16(12).data();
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
        // The boost boards: 10 registers of 2 bytes copied at 64, the
        // parameters at 192: L1 to L3 10, 12 and 15 uH with DCR 20, 21, 22,
        // sense resistors 10, 11 and 12 mOhm. The chip sits one above.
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

const SimBoardFamily *find(const QString &key)
{
    for (const SimBoardFamily &row : all()) {
        if (row.key.compare(key, Qt::CaseInsensitive) == 0)
            return &row;
    }
    return nullptr;
}

} // namespace SimBoardFamilies
