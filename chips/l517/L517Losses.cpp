#include "chips/l517/L517Losses.h"

#include "chips/common/CoilSwing.h"
#include "chips/common/FigureText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace L517Losses {

namespace {

constexpr double InputVoltage = 12.0;   // V
constexpr double DiodeVoltage = 0.6;    // V
constexpr double SwitchOnResistance = 27.0; // mOhm
constexpr double DeviceLossWithoutBoard = 0.1827; // W
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

Losses calculate(const Inputs &in)
{
    Losses out;
    for (int k = 0; k < 3; ++k)
        out.rsense[k] = out.inductor[k] = out.diode[k] = out.mosfet[k] = NaN;
    out.device = out.external = out.total = out.efficiency = NaN;
    const bool two = in.phases == 1;
    const bool three = in.phases == 2;
    out.thirdPhase = three;
    // The phases that carry current: two on a two-phase board, three
    // otherwise, as far as they are switched on.
    bool runs[3] = {};
    for (int k = 0; k < 3; ++k)
        runs[k] = in.enabled[k] && (k < 2 || !two);
    if (std::none_of(std::begin(runs), std::end(runs), [](bool on) { return on; }))
        return out;
    const double P = in.power;
    const double V = in.voltage;

    // The input current, shared by the sense resistors of the phases that
    // run.
    const double current = P / V / InputVoltage * (V + DiodeVoltage);
    double conductance = 0.0;
    for (int k = 0; k < 3; ++k) {
        if (runs[k])
            conductance += 1 / in.rsense[k];
    }
    double I[3] = {};
    for (int k = 0; k < 3; ++k) {
        if (runs[k])
            I[k] = (1 / in.rsense[k]) / conductance * current;
    }

    const double duty = (V + DiodeVoltage - InputVoltage) / V;
    const double fk = in.frequency / 1000;
    const int phases = three ? 3 : 2;
    double ripple[3] = {};
    double peak[3] = {};
    double rms2[3] = {};
    // The estimate holds for a coil current that never stops: a running
    // phase whose current is not above zero, or whose valley (its peak
    // less the ripple) would fall below zero, has no figures.
    bool holds[3] = {};
    for (int k = 0; k < phases; ++k) {
        ripple[k] = 1 / ((in.inductor[k] / 1000) * fk) * (V + DiodeVoltage - InputVoltage) * InputVoltage
                  / (V + DiodeVoltage);
        peak[k] = ripple[k] * 0.5 + I[k];
        rms2[k] = ripple[k] * (ripple[k] / 3) + (peak[k] * peak[k] - peak[k] * ripple[k]);
        holds[k] = runs[k] && CoilSwing::neverStops(I[k], peak[k] - ripple[k]);
        if (!holds[k])
            continue;
        out.rsense[k] = in.rsense[k] * I[k] * I[k] * duty;
        out.inductor[k] = rms2[k] * in.dcr[k];
        out.diode[k] = fk * 3.0 * V / 1000 + 1000 * (1 - duty) * I[k] * DiodeVoltage + duty * V;
    }
    // A two-phase board has no third sense resistor to lose anything in.
    if (!three)
        out.rsense[2] = 0;

    // Each MOSFET's switching term is taken at a phase's currents: the first
    // phase's for phases 1 and 2, the second's for phase 3. It has no
    // figure while that phase has none.
    const auto switching = [&](int k) {
        if (!holds[k])
            return NaN;
        return (V * 0.5 * fk / 1000) * ((peak[k] - ripple[k]) * 3.9 / 0.182795699 + peak[k] * 3.9 / 0.35483871);
    };
    const double gate1 = fk * 3.548387096774193 * 5.0 / 1000;
    const double gate2 = (fk * 10.0 * 5.0 / 1000) * 0.3548387096774193;
    if (holds[0])
        out.mosfet[0] = gate1 + switching(0) + duty * SwitchOnResistance * rms2[0];
    if (holds[1])
        out.mosfet[1] = gate2 + duty * SwitchOnResistance * I[1] * I[1] + switching(0);
    if (three && holds[2])
        out.mosfet[2] = switching(1) + gate2;
    // A loss below zero is none the stage can have (a part typed below zero
    // gives one): it has no figure.
    for (double *figures : { out.rsense, out.inductor, out.diode, out.mosfet }) {
        for (int k = 0; k < 3; ++k)
            figures[k] = CoilSwing::loss(figures[k]);
    }

    const bool withBoard = in.boardValid && (two || three);
    if (!withBoard) {
        out.device = DeviceLossWithoutBoard;
        return out;
    }
    const double pd = (fk * 10.0 * 5.0 / 1000) * 0.6451612903225806;
    out.device = (pd + pd) / 1000 + ((pd / 5.0 + pd / 5.0) * 7.0 + 182.7) / 1000;
    // The phases that run, each with all its figures: a phase switched off
    // adds nothing, one that runs without figures leaves no sum.
    double sum = 0;
    for (int k = 0; k < phases; ++k) {
        if (runs[k])
            sum += out.rsense[k] + out.inductor[k] + out.diode[k] + out.mosfet[k];
    }
    // The gate drive counts once more beside the MOSFET losses.
    sum += (runs[0] ? gate1 : 0) + (runs[1] ? gate2 : 0) + (three && runs[2] ? gate2 : 0);
    if (!std::isfinite(sum))
        return out;
    out.external = sum / 1000;
    out.total = out.external + out.device;
    out.efficiency = P / (out.total + P) * 100;
    return out;
}

QString dividerRatio(double rd1, double rd2)
{
    const double ratio = std::trunc((rd1 + rd2) / rd2);
    return FigureText::bounded(ratio, 0, 0, 65535);
}

} // namespace L517Losses
