#pragma once

// The KXL40561 two-phase booster's loss model: the losses of each phase's
// sense resistor, inductor, diode and MOSFET, the device's own loss, the
// totals and the efficiency, from the booster voltage, the output power,
// the sense resistors, the coils and the switching frequency. A pure
// function of its inputs and the components below; the input voltage is
// fixed at 12 V.
namespace L561Losses {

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
    // The phases switched on; with neither on the booster runs no
    // estimate. One phase off keeps the two-phase estimate: there is no
    // one-phase form of it.
    bool phaseOn[2] = { true, true };
};

// Per phase in mW; device, external and total in W; efficiency in %.
struct Result
{
    bool valid = false;
    double rsense[2] {}, inductor[2] {}, diode[2] {}, mosfet[2] {};
    double device = 0, external = 0, total = 0, efficiency = 0;
};

constexpr double InputVolts = 12.0;

// Not valid with both phases off, when Vb, a sense resistor, a coil or the
// frequency is not above 0, when the duty is not strictly between 0 and 1 (Vb at or below the
// input less the diode drop) or when a result is not finite.
Result compute(const Inputs &in, const Components &c = {});

} // namespace L561Losses
