#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <variant>

#include "link/DeviceParams.h"

// The external parts of a daughter board as the converter models use them,
// whichever device-parameter layout the family's board stores: coils (uH),
// their DC resistances, switch resistances and sense resistances (mOhm),
// and the diode voltage (V). Lists run by channel.
struct BoardParts
{
    QList<double> inductors;
    QList<double> dcr;
    QList<double> rdson;
    QList<double> rsense;
    double diodeVoltage = 0;
    // The booster half of a buck-boost block: its phases' coils (in the
    // block's unit), sense resistors, coil and switch resistances (mOhm) and
    // diode voltages (V).
    QList<double> boostInductors;
    QList<double> boostRsense;
    QList<double> boostDcr;
    QList<double> boostRdson;
    QList<double> boostDiodeVoltages;

    // The parts of a parameter record (its first `channels` channels).
    static BoardParts from(const BuckParams &record, int channels);
    static BoardParts from(const BoostParams &record, int channels);
    static BoardParts from(const BuckBoostParams &record, int channels);
};

// What a family reads: its block layout, the parts a board without a valid
// block (or the mock-up link) stands for, and the two problem texts. A
// family without defaults keeps what its panel shows; one without a
// problem text reports nothing.
struct BoardPartsSource
{
    std::variant<DeviceParams::BuckLayout, DeviceParams::BoostLayout, DeviceParams::BuckBoostLayout> layout;
    int channels = 2;
    std::optional<BoardParts> defaults;
    QString configProblem; // the descriptor is not valid
    QString blockProblem;  // the block could not be read or does not check
};
