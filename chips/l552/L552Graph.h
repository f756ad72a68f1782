#pragma once

#include "chips/common/CurrentWave.h"
#include "chips/common/PeakBuckPage.h"

#include <QString>
#include <optional>
#include <utility>

// What the KXL40552 applet draws from its converter model: the coil-current
// wave of a channel for the current graph, and the schematic behind the
// "Application" page, which shows a freewheeling diode for each
// asynchronous channel.
class L552Graph
{
public:
    using Inputs = PeakBuckPage::WaveInputs;

    // The wave with its current axis fitted to what it draws (currentAxis).
    static CurrentWave wave(const Inputs &in);
    // Full current range of a mode and range index; none for a range above
    // 4 or a mode outside 0 to 3 (the axis then keeps its range).
    static std::optional<std::pair<double, double>> currentRange(int mode, unsigned range);
    // Current axis for a drawn wave: the shared fit of the plots
    // (CurrentGraph::fittedRange), not bounded by the full range of the mode
    // and range index, which only a wave with no current at all gets.
    static std::optional<std::pair<double, double>> currentAxis(const CurrentWave &wave, int mode,
                                                                unsigned range);

    // Style sheet of the schematic label for the two channels' modes.
    static QString schematicStyle(int mode1, int mode2);
};
