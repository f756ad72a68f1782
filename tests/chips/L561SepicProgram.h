#pragma once

// The running program with a KXL40561 SEPIC board at position 2 (its EEPROM
// on channel 2, its chip on channel 3) and only the SEPIC board's internal-
// EEPROM map in the working folder's "eeprom", options.ini switching the
// SEPIC applet on or leaving it at its default.
#include "tests/chips/BoardInstances.h"
#include "tests/support/SimMapChip.h"

#include <QDir>
#include <QFile>

namespace L561SepicProgram {

constexpr int Position = 2;
constexpr int ChipChannel = 3;
const QString Name = QStringLiteral("SpiBoost561_SEPIC_0");

// The board's chip, or null when the board or the map could not be placed.
inline std::shared_ptr<SimMapChip> place(ProgramBench &bench, bool sepicApplet)
{
    // Without the switch options.ini is left to the program's defaults.
    if (sepicApplet)
        bench.options = { { QStringLiteral("sepic_applet"), QStringLiteral("true") } };
    const QString map = QStringLiteral("demo_KXL40561SEPIC_v1.0_e2p.csv");
    const QString maps = bench.workFolder() + QStringLiteral("/eeprom/");
    if (!QDir().mkpath(maps) || !QFile::copy(QStringLiteral(MAP_FIXTURE_DIR "/") + map, maps + map))
        return nullptr;
    return BoardInstances::place<SimMapChip>(bench, Position, QStringLiteral("KXL40561 SEPIC"));
}

} // namespace L561SepicProgram
