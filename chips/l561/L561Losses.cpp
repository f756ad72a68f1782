#include "chips/l561/L561Losses.h"

#include "chips/common/CoilSwing.h"

#include <cmath>
#include <initializer_list>

namespace L561Losses {

Result compute(const Inputs &in, const Components &c)
{
    Result r;
    const bool on1 = in.phaseOn[0], on2 = in.phaseOn[1];
    if (!on1 && !on2)
        return r;
    const double vb = in.boostVolts, p = in.powerWatts, vin = InputVolts;
    const double r1 = in.rsense1, r2 = in.rsense2;
    // The parts of a phase switched off take no part.
    for (double positive : { vb, on1 ? r1 : 1.0, on2 ? r2 : 1.0, on1 ? in.inductor1 : 1.0, on2 ? in.inductor2 : 1.0,
                             in.frequencyHz }) {
        if (!(positive > 0))
            return r;
    }
    // Input current and its share by the sense resistors of the phases
    // that run.
    const double current = p / vb * c.inputCurrentFactor / vin * (vb + c.diodeForwardVoltage1);
    const double share = (on1 ? 1 / r1 : 0.0) + (on2 ? 1 / r2 : 0.0);
    const double i1 = on1 ? (1 / r1) / share * current : 0.0;
    const double i2 = on2 ? current * (1 / r2) / share : 0.0;
    const double duty = (c.diodeForwardVoltage1 + vb - vin) / vb;
    if (!CoilSwing::isDuty(duty))
        return r;

    const double f = in.frequencyHz / 1000; // kHz
    struct Ripple { double delta, peak, valley, rmsSquare; };
    const auto ripple = [&](double mean, double inductor, double diodeDrop) {
        Ripple out {};
        out.delta = 1 / (inductor / 1000 * f) * (vb + diodeDrop - vin) * vin / (vb + diodeDrop);
        out.peak = mean + out.delta * 0.5;
        out.valley = out.peak - out.delta;
        out.rmsSquare = out.delta * (out.delta * 0.3333333333333333) + (out.peak * out.peak - out.peak * out.delta);
        return out;
    };
    const Ripple p1 = ripple(i1, in.inductor1, c.diodeForwardVoltage1);
    const Ripple p2 = ripple(i2, in.inductor2, c.diodeForwardVoltage2);
    // The estimate holds for a coil current that never stops: a running
    // phase whose current is not above zero, or whose valley would fall
    // below zero, has no figures.
    const bool has1 = on1 && CoilSwing::neverStops(i1, p1.valley);
    const bool has2 = on2 && CoilSwing::neverStops(i2, p2.valley);

    // Gate charge at the drive voltage and the gate loss inside each MOSFET.
    const double g1 = c.mosfetGateCharge1 / 10 * c.gateDriveVoltage;
    const double g2 = c.mosfetGateCharge2 / 10 * c.gateDriveVoltage;
    const double h1 = c.gateDriveVoltage * g1 * c.mosfetGateResistance1 / (c.driverResistance + c.mosfetGateResistance1) * f / 1000;
    const double h2 = c.gateDriveVoltage * g2 * c.mosfetGateResistance2 / (c.driverResistance + c.mosfetGateResistance2) * f / 1000;

    if (has1) {
        r.rsense[0] = i1 * r1 * i1 * duty;
        r.inductor[0] = p1.rmsSquare * c.inductorDcr1;
        r.diode[0] = vb * f * c.diodeCharge1 / 1000 + (1 - duty) * i1 * c.diodeForwardVoltage1 * 1000
                + duty * vb * c.diodeLeakage1;
        r.mosfet[0] = h1
                + vb * 0.5 * f / 1000
                        * (p1.valley * c.mosfetSwitchCharge1 / c.gateCurrentOn1 + c.mosfetSwitchCharge1 * p1.peak / c.gateCurrentOff1)
                + duty * c.mosfetRdsOn1 * p1.rmsSquare;
    }
    if (has2) {
        r.rsense[1] = i2 * r2 * i2 * duty;
        r.inductor[1] = p2.rmsSquare * c.inductorDcr2;
        r.diode[1] = i2 * c.diodeForwardVoltage2 * (1 - duty) * 1000 + f * c.diodeCharge2 * vb / 1000
                + duty * vb * c.diodeLeakage2;
        // The second phase's conduction loss takes its mean current only; on
        // a SEPIC stage it switches the first phase's valley and peak
        // currents, and has no figure while the first phase has none.
        const bool sepic = in.stage == Stage::Sepic;
        if (!sepic || has1) {
            const Ripple &switched2 = sepic ? p1 : p2;
            r.mosfet[1] = h2
                    + vb * 0.5 * f / 1000
                            * (switched2.valley * c.mosfetSwitchCharge2 / c.gateCurrentOn2
                               + c.mosfetSwitchCharge2 * switched2.peak / c.gateCurrentOff2)
                    + i2 * c.mosfetRdsOn2 * i2 * duty;
        }
    }

    // The device: gate drive in the driver of each phase that runs, the
    // regulator and its own current.
    const double k1 =
        on1 ? c.driverResistance / (c.mosfetGateResistance1 + c.driverResistance) * f * g1 * c.gateDriveVoltage / 1000
            : 0.0;
    const double k2 =
        on2 ? c.driverResistance / (c.mosfetGateResistance2 + c.driverResistance) * f * g2 * c.gateDriveVoltage / 1000
            : 0.0;
    r.device = ((k1 / c.gateDriveVoltage + k2 / c.gateDriveVoltage) * (vin - c.gateDriveVoltage)
                + (vin - c.regulatorVoltage) * c.regulatorCurrent + 8.7 * c.deviceCurrent)
                    / 1000
            + (k2 + k1) / 1000;
    // A phase switched off adds nothing; one that runs without figures
    // leaves the sums without a figure. The gate losses are counted once
    // more on top of the MOSFETs', as the board's loss budget has it.
    const auto counted = [&in](int phase, double value) { return in.phaseOn[phase] ? value : 0.0; };
    r.external = (counted(0, r.rsense[0]) + counted(1, r.rsense[1])) / 1000
            + (counted(0, r.inductor[0]) + counted(1, r.inductor[1])) / 1000
            + (counted(0, r.diode[0]) + counted(1, r.diode[1])) / 1000
            + (counted(0, r.mosfet[0]) + counted(1, r.mosfet[1])) / 1000 + (counted(0, h1) + counted(1, h2)) / 1000;
    // A sum past any number is none either.
    if (!std::isfinite(r.device))
        r.device = NaN;
    if (!std::isfinite(r.external))
        r.external = NaN;
    r.total = r.device + r.external;
    r.efficiency = p / (r.device + r.external + p) * 100.0;
    return r;
}

} // namespace L561Losses
