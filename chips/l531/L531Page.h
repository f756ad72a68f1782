#pragma once

#include "chips/common/BuckLosses.h"
#include "chips/common/CurrentWave.h"
#include "chips/common/PeakBuckPage.h"

#include <QString>
#include <array>
#include <optional>
#include <utility>

// The KXL40531's "Application" page: what its peak, range and ripple
// controls stand for, its numbers for the loss model, the coil-current wave
// of its graphs and the page layout handed to PeakBuckPage. Pure data and
// calculation, no widgets.
namespace L531Page {

// mA per threshold step and mA at threshold 0, by current range.
constexpr std::array<double, 4> peakStep { 0.77, 1.54, 3.08, 6.15 };
constexpr std::array<double, 4> peakOffset { 28.125, 56.25, 112.5, 225.0 };
constexpr double rippleStepRatio = 0.9284; // between neighbouring TOFF codes
constexpr unsigned thresholdMax = 255;     // BUCKx_THR, 8 bits
constexpr unsigned rangeMax = 3;           // BUCKx_RANGE, 2 bits
constexpr int offCodeBits = 5;             // BUCKx_TOFF

// Peak current in mA of a threshold code in a range; none above range 3.
std::optional<double> peakCurrent(unsigned threshold, unsigned range);
// The TOFF x VLED constant of a TOFF code, two decimals: "50.00" to "5.00".
QString offConstantText(int code);

// Board parameters until the board's own block is read.
constexpr double defaultDcr = 120;          // mOhm
constexpr double channel1DiodeVoltage = 0.6; // V, channel 1's external loss always
const BuckLosses::Constants &lossConstants();
BuckLosses::ChannelInputs lossDefaults();

// Full current axis of a range (0 to 260, 520, 1050, 2080 or 3900 mA for
// ranges 0 to 4, by the index's low 8 bits); none beyond.
std::optional<std::pair<double, double>> currentRange(unsigned range);
// The coil current of an asynchronous channel over two periods, its current axis
// fitted to it, not bounded by the range's full axis (CurrentGraph::fittedRange).
CurrentWave wave(const PeakBuckPage::WaveInputs &in);

// The named input that tells whether the board has channel 1: 0 on the
// KXL40519's one-channel board.
inline const QString channel1OnTheBoard = QStringLiteral("channel 1 on the board");

PeakBuckPage::Layout layout();

} // namespace L531Page
