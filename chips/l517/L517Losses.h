#pragma once

#include <QString>

// The boost stage's loss model and the feedback divider of the KXL40517 and
// KXL40516 Application page: pure functions of their inputs. A figure that
// cannot be computed (an input that is not a number, a zero divisor) comes
// out not finite and is shown as a dash.
namespace L517Losses {

struct Inputs
{
    double power = 0;    // total output power, W
    double voltage = 0;  // boost voltage, V
    double frequency = 0; // switching frequency, Hz
    // The descriptor's phases value: 1 two phases, 2 three phases; any
    // other value counts the phases as three for the currents and takes no
    // board data.
    int phases = 0;
    double inductor[3] = {}; // uH
    double rsense[3] = {};   // mOhm
    double dcr[3] = {};      // mOhm
    // Descriptor and parameter block both valid.
    bool boardValid = false;
    // The phases switched on (the enable bits): the estimate is taken over
    // the phases that run; with none on there is none.
    bool enabled[3] = { true, true, true };
};

struct Losses
{
    // Per phase, in mW (NaN where there is no figure); the third phase's
    // inductor, diode and MOSFET losses only when thirdPhase (its sense
    // loss is 0 otherwise).
    double rsense[3] = {};
    double inductor[3] = {};
    double diode[3] = {};
    double mosfet[3] = {};
    bool thirdPhase = false;
    double device = 0;     // W
    double external = 0;   // W
    double total = 0;      // W
    double efficiency = 0; // %
};

// With every phase switched off no figure is given. Otherwise the phases
// that run share the input current by their sense resistors, and a phase
// switched off has no figures. A running phase whose current is not above
// zero, or would fall below zero within a period (its valley below 0), has
// no figures. Each MOSFET's switching term is taken at a phase's currents
// (the first phase's for phases 1 and 2, the second's for phase 3): while
// that phase has no figures, neither has the MOSFET. No loss is below zero.
// The device's loss is given whatever the phases carry; the external loss,
// total and efficiency only with valid board data and every running phase
// with all its figures (without board data the phases' losses are not the
// board's, and a total without them would stand below its parts).
Losses calculate(const Inputs &in);

// The divider's ratio (RD1 + RD2) / RD2 as a whole number, "-" when it is
// not finite or outside 0 to 65535.
QString dividerRatio(double rd1, double rd2);

} // namespace L517Losses
