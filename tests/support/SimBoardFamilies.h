#pragma once

#include "tests/support/BoardImage.h"
#include "tests/support/SimSpiDevice.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// The daughter boards a simulated board can carry, one row per chip family:
// what the board's EEPROM holds (the descriptor with its topology, device
// code, phases and release, the control-register copy's place and width, and
// a parameter block of the family's layout) and where the family's chip sits
// beside the board's EEPROM. The board page finds the chip of a buck board
// one channel below the board's position, that of a boost board one above;
// a family whose chip moved between releases states the offset of the
// row's release.
struct SimBoardFamily
{
    QString key;                         // device key, as the board page names it
    BoardImage::Descriptor descriptor;   // board type, device code, phases, release, copy and block places
    QByteArray params;                   // the parameter block's data
    int chipOffset = -1;                 // chip channel - board position
    std::function<std::shared_ptr<SimSpiDevice>()> makeChip;
    // Other releases a board of the family comes in, with their chip offset.
    QMap<int, int> otherReleases = {};

    int chipChannel(int position) const { return position + chipOffset; }
    // The row as a board of one of its other releases (unchanged for any
    // release it does not list).
    SimBoardFamily atRelease(int release) const
    {
        SimBoardFamily row = *this;
        if (otherReleases.contains(release)) {
            row.descriptor.release = release;
            row.chipOffset = otherReleases.value(release);
        }
        return row;
    }
    // The descriptor and the parameter block into the board's EEPROM.
    void fill(SimEeprom25xx &eeprom) const { BoardImage::place(eeprom, descriptor, params); }
};

namespace SimBoardFamilies {

// Every family row, in the order of the table.
const QList<SimBoardFamily> &all();
// The row of a device key (any case, blanks optional: "kxl40561sepic"),
// also of a board that all() leaves out because its key names no applet
// ("kxl40531single", the single-phase board of the one-channel KXL40519,
// which the scan binds to a KXL40531 applet); null when no row has it.
const SimBoardFamily *find(const QString &key);
// Every key find() takes, as typed on the command line: lower case, no
// blanks ("kxl40561sepic", "kxl40531single").
QStringList keys();

// A board at its position: its EEPROM takes the position's channel, its
// chip the family's channel beside it.
struct Placed
{
    SimBoardFamily family;
    int position = 0;
};
// The first channel that two of the boards both take, told for the user
// (which boards, and what of each); empty when every board's channels are
// its own. A channel only one board takes is that board's alone: its chip
// stands in for the empty EEPROM of a position no board is given.
QString overlap(const QList<Placed> &boards);

} // namespace SimBoardFamilies
