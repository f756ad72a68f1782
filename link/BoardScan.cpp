/*
 * Maps a decoded descriptor and the position it was found at to the device key, instance counter,
 * SPI channel and release text. decide() narrows by board type, then mostly by phases, then by
 * device code; device() fills the result for a named chip, and a combination without a match falls
 * out of the switches to a default Decision, whose kind is Skip. No state is kept, so calls may
 * come in any order.
 */
#include "link/BoardScan.h"

namespace BoardScan {

// Takes the raw number, so a value outside BoardKind is legal and gives 0: a loop over the
// positions then visits none.
int positionCount(quint32 boardKind)
{
    switch (boardKind) {
    case KeystoneEvk:
        return 16;
    case LumatrixEvk:
        return 10;
    default:
        return 0;
    }
}

namespace {

// Board types and phases of the descriptor.
enum { Boost = 0, Buck = 1, BoostBuck = 2 };
// The stored value is one less than the number of phases. It also tells boards with the same
// device code apart: buck code 4 is the one-channel board with phases 0 and the two-channel one
// with phases 1.
enum { SinglePhase = 0, TwoPhases = 1, ThreePhases = 2 };
// Device codes of the one-channel board.
enum { Kxl40519Code = 3, Kxl40531Code = 4 };

// Stores the channel unchecked: p - 1 at position 0 gives -1 and p + 1 at position 15 gives 16, so
// a caller has to pass it through channelInRange() before using it.
Decision device(const char *key, Counter counter, int spiChannel, const QString &release = QString())
{
    Decision d;
    d.kind = Decision::Device;
    d.key = QLatin1String(key);
    d.counter = counter;
    d.spiChannel = spiChannel;
    d.release = release;
    return d;
}

} // namespace

bool isOneChannelBoard(const DeviceConfig &config)
{
    return config.valid && config.boardType == Buck && config.phases == SinglePhase
        && (config.deviceCode == Kxl40519Code || config.deviceCode == Kxl40531Code);
}

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// Counter added without a text. The empty string after it is reached just for a value outside the
// enum.
QString counterBoards(Counter counter)
{
    switch (counter) {
    case Counter::KXL40516:
        return QStringLiteral("KXL40516 boards of any package");
    case Counter::KXL40517:
        return QStringLiteral("KXL40517 boards");
    case Counter::KXL40561:
        return QStringLiteral("KXL40561 boards");
    case Counter::KXL40561Sepic:
        return QStringLiteral("KXL40561 SEPIC boards");
    case Counter::KXL40552:
        return QStringLiteral("KXL40552 boards");
    case Counter::KXL40531:
        return QStringLiteral("KXL40531 boards, LC and one-channel boards included");
    case Counter::KXL40568:
        return QStringLiteral("KXL40568 boards");
    case Counter::KXL40573:
        return QStringLiteral("KXL40573 boards, LC boards included");
    case Counter::KXL40574:
        return QStringLiteral("KXL40574 boards");
    case Counter::KXL40537:
        return QStringLiteral("KXL40537 boards");
    case Counter::KXL40589:
        return QStringLiteral("KXL40589 boards");
    }
    return {};
}

// Does not test config.valid itself. A descriptor with every field 0 still ends as Skip, because
// it reads as a boost board with a single phase, which no branch accepts.
Decision decide(const DeviceConfig &config, int p)
{
    const int code = config.deviceCode;
    switch (config.boardType) {
    case Boost:
        // Boost chips sit on the channel after their position, buck chips before it: position 4
        // gives channel 5 here, but 3 for most buck boards.
        if (config.phases == TwoPhases) {
            switch (code) {
            case 0:
                return device("KXL40516", Counter::KXL40516, p + 1);
            case 10:
                return device("KXL40516TSSOP", Counter::KXL40516, p + 1);
            case 11:
                return device("KXL40516CSTSSOP", Counter::KXL40516, p + 1);
            case 15:
                return device("KXL40561", Counter::KXL40561, p + 1);
            case 16:
                return device("KXL40561 SEPIC", Counter::KXL40561Sepic, p + 1);
            default:
                break;
            }
        } else if (config.phases == ThreePhases) {
            if (code == 1)
                return device("KXL40517", Counter::KXL40517, p + 1);
            if (code == 9) {
                // Counter and channel keep their defaults here and mean nothing, so callers must
                // look at kind first.
                Decision dummy;
                dummy.kind = Decision::DummyBoost;
                return dummy;
            }
        }
        break;
    case Buck:
        if (config.phases == SinglePhase) {
            // The KXL40531 applet serves the one-channel board, with its
            // chip where the two-channel board has it, and turns itself into
            // the one-channel applet when it reads the descriptor.
            if (isOneChannelBoard(config)) {
                Decision d = device("KXL40531", Counter::KXL40531, p - 1);
                d.oneChannel = true;
                return d;
            }
        } else if (config.phases == TwoPhases) {
            switch (code) {
            case 2:
                return device("KXL40552", Counter::KXL40552, p - 1);
            case 4:
                return device("KXL40531", Counter::KXL40531, p - 1);
            case 7:
                return device("KXL40531LC", Counter::KXL40531, p - 1);
            // At position 6, release 2 gives channel 5 and "v1.2", while release 1 gives channel 4
            // and no release text.
            case 13:
                // From release 1.2 on the chip sits one position closer.
                if (config.release > 1)
                    return device("KXL40568", Counter::KXL40568, p - 1, QStringLiteral("v1.2"));
                return device("KXL40568", Counter::KXL40568, p - 2);
            default:
                break;
            }
        } else if (config.phases == ThreePhases) {
            switch (code) {
            case 6:
                return device("KXL40573", Counter::KXL40573, p - 1,
                              config.release == 1 ? QStringLiteral("v1.1") : QString());
            case 8:
                return device("KXL40573LC", Counter::KXL40573, p - 1);
            case 14:
                return device("KXL40574", Counter::KXL40574, p - 1);
            default:
                break;
            }
        }
        break;
    // Phases are not looked at for this board type; the code alone decides, and the two chips lie
    // on opposite sides of the position.
    case BoostBuck:
        if (code == 5)
            return device("KXL40537", Counter::KXL40537, p - 1);
        if (code == 12)
            return device("KXL40589", Counter::KXL40589, p + 1);
        break;
    default:
        break;
    }
    return {};
}

} // namespace BoardScan
