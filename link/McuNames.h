#pragma once

#include <QString>

// Texts of the small numbers of a daughter-board descriptor (release, board
// type, phases, device code). Stateless: make a local instance and ask it;
// any thread. A value outside a table, negative ones included, is "undefined".
class McuNames
{
public:
    McuNames() = default;

    QString releaseName(int release) const;
    QString boardTypeName(int boardType) const;
    QString phaseName(int phases) const;
    // Codes 6 to 11 are valid devices too, but have no name of their own.
    QString deviceName(int deviceCode) const;
};
