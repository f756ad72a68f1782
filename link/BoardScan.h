#pragma once

#include <QString>

#include "link/DeviceConfig.h"

// What the board page's scan makes of a board: the number of daughter-board
// positions of each board kind, and what a position's descriptor means
// (device key, instance counter, SPI channel, PCB release text). Pure
// functions of the values read from the board.
namespace BoardScan {

// Board kinds by the value of "DIO12".
enum BoardKind : quint32 { KeystoneEvk = 0, LumatrixEvk = 1 };

// 16 positions on the Keystone EVK board, 10 on the Lumatrix EVK board, none
// on any other.
int positionCount(quint32 boardKind);

// One instance counter per chip; package and LC variants share their chip's.
enum class Counter {
    KXL40516,
    KXL40517,
    KXL40561,
    KXL40561Sepic,
    KXL40552,
    KXL40531,
    KXL40568,
    KXL40573,
    KXL40574,
    KXL40537,
    KXL40589,
};
constexpr int CounterCount = 11;

// The chip the one-channel board is named by.
inline constexpr char OneChannelDevice[] = "KXL40519";

// The one-channel KXL40519 board: a single-phase buck board, on a board of
// its own (device code 3) or on a KXL40531 board fitted for one channel
// (code 4). A KXL40531 applet serves it in its one-channel layout, and the
// program names it KXL40519 wherever it names the board.
bool isOneChannelBoard(const DeviceConfig &config);

// The boards a counter counts, as a log line names them: "KXL40552
// boards", "KXL40516 boards of any package" (a chip's packages and variants
// share its counter, and so its applets' instance numbers).
QString counterBoards(Counter counter);

struct Decision
{
    enum Kind { Skip, DummyBoost, Device };
    Kind kind = Skip;
    QString key;       // "KXL40552", "KXL40561 SEPIC" ...
    Counter counter = Counter::KXL40516;
    int spiChannel = 0; // unwrapped: may fall outside 0 to 15 near the ends
    QString release;    // "v1.1", "v1.2" or empty
    bool oneChannel = false; // the one-channel board (isOneChannelBoard)

    // The board as the program names it: the one-channel board by its chip,
    // every other by its key.
    QString name() const { return oneChannel ? QLatin1String(OneChannelDevice) : key; }
};

// The decision for a valid descriptor found at the position; Skip for a
// combination of board type, phases and device code that names no device.
Decision decide(const DeviceConfig &config, int position);

// SPI channels the board can carry.
inline bool channelInRange(int channel)
{
    return channel >= 0 && channel <= 15;
}

} // namespace BoardScan
