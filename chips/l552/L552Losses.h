#pragma once

#include "chips/common/BuckLosses.h"

// The KXL40552's numbers for the buck loss model.
namespace L552Losses {

const BuckLosses::Constants &constants();

// Board parameters until the board's own block is read.
constexpr double defaultDcr = 120;          // mOhm
constexpr double defaultRdson = 13;         // mOhm
constexpr double defaultDiodeVoltage = 0.6; // V
// Channel 1's asynchronous external loss always uses this diode voltage;
// channel 2 uses the board's.
constexpr double channel1DiodeVoltage = 0.6; // V
constexpr double gateCharge = 18;            // nC, both channels

// Channel inputs with the chip's gate charge and the board defaults.
BuckLosses::ChannelInputs channelInputs();

} // namespace L552Losses
