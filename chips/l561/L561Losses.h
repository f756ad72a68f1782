#pragma once

#include <limits>

// The KXL40561 two-phase booster's loss model: the losses of each phase's
// sense resistor, inductor, diode and MOSFET, the device's own loss, the
// totals and the efficiency, from the booster voltage, the output power,
// the sense resistors, the coils and the switching frequency. A pure
// function of its inputs and the components below; the input voltage is
// fixed at 12 V.
namespace L561Losses {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The board's fixed components (the values of the evaluation board).
struct Components
{
    double inductorDcr1 = 20.0, inductorDcr2 = 20.0;                 // mOhm
    double diodeForwardVoltage1 = 0.6, diodeForwardVoltage2 = 0.6;   // V
    double inputCurrentFactor = 1.0;
    double diodeCharge1 = 3.0, diodeLeakage1 = 1.0;                  // nC, mA
    double diodeCharge2 = 3.0, diodeLeakage2 = 1.0;
    double gateDriveVoltage = 5.0;                                   // V
    double mosfetRdsOn1 = 27.0, mosfetRdsOn2 = 27.0;                 // mOhm
    double mosfetSwitchCharge1 = 3.9, mosfetSwitchCharge2 = 3.9;     // nC
    double gateCurrentOn1 = 0.182795699, gateCurrentOn2 = 0.182795699; // A (1.7 / 9.3)
    double gateCurrentOff1 = 0.35483871, gateCurrentOff2 = 0.35483871; // A (3.3 / 9.3)
    double mosfetGateResistance1 = 3.3, mosfetGateResistance2 = 3.3; // Ohm
    double mosfetGateCharge1 = 20.0, mosfetGateCharge2 = 20.0;       // nC at 10 V
    double driverResistance = 6.0;                                   // Ohm
    double deviceCurrent = 7.0;                                      // mA at 8.7 V
    double regulatorVoltage = 3.3, regulatorCurrent = 14.0;          // V, mA
};

// Where the second phase's MOSFET switches: on its own coil's valley and
// peak currents (the booster), or on those of the first phase (the SEPIC
// board, whose phases switch the first phase's current).
enum class Stage { Boost, Sepic };

struct Inputs
{
    double boostVolts = 0;     // Vb
    double powerWatts = 0;     // P
    double rsense1 = 0, rsense2 = 0;       // mOhm
    double inductor1 = 0, inductor2 = 0;   // uH
    double frequencyHz = 0;
    Stage stage = Stage::Boost;
    // The phases switched on: the estimate is taken over the phases that
    // run; with neither on there is none.
    bool phaseOn[2] = { true, true };
};

// Per phase in mW; device, external and total in W; efficiency in %. A
// figure the estimate does not give is NaN.
struct Result
{
    double rsense[2] { NaN, NaN }, inductor[2] { NaN, NaN }, diode[2] { NaN, NaN }, mosfet[2] { NaN, NaN };
    double device = NaN, external = NaN, total = NaN, efficiency = NaN;
};

constexpr double InputVolts = 12.0;

// No figure at all with both phases off, when Vb, the frequency or a running
// phase's sense resistor or coil is not above 0, or when the duty is not
// strictly between 0 and 1 (Vb at or below the input less the diode drop).
// Otherwise the phases that run share the input current by their sense
// resistors (a phase running alone carries all of it) and the device's loss
// counts their gate drives; a phase switched off has no figures. A running
// phase whose coil current is not above zero, or would fall below zero
// within a period (its valley below 0), has no figures; on a SEPIC stage
// neither has the second phase while the first, whose currents it switches,
// has none. External loss, total and efficiency are given only where every
// running phase has its figures; the device's loss whatever the load.
Result compute(const Inputs &in, const Components &c = {});

} // namespace L561Losses
