/*
 * Turns a board's part values and chip settings into the currents, switching times and power
 * losses of one boost stage and two buck channels. A Parts value is filled from a parameter block
 * or from board parts and goes into the later calculations. For a channel, the off-time product
 * and the threshold give a swing, the swing gives the working point, and the working point gives
 * the losses. The boost estimate takes both channels' LED voltages and average currents as its
 * load. Nothing is kept between calls, so results depend on the arguments alone.
 */
#include "chips/l537/L537Model.h"

#include "chips/common/BoardParts.h"
#include "chips/common/CurrentGraph.h"
#include "link/DeviceParams.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace L537Model {

namespace {

constexpr double supplyVoltage = 13.0;    // V, the model's fixed battery
constexpr double buckEfficiency = 0.95;
constexpr double boostDrop = 0.45;        // V, the fixed drop of the duty and input terms
constexpr double boostDiodeCharge = 5.0;  // nC
constexpr double buckDiodeCharge = 4.0;   // nC
constexpr double mosfetTurnOnDivisor = 5.0;
constexpr double mosfetTurnOffDivisor = 5.0;
constexpr double mosfetSwitchingFactor = 3.0;

// The index is the ripple code itself, so the order matters: code 0 gives 50.0 and code 15 gives
// 10.0.
constexpr std::array<double, 16> offConstants = { 50.0, 44.9, 40.3, 36.2, 32.6, 29.2, 26.3, 23.6,
                                                  21.2, 19.0, 17.1, 15.4, 13.8, 12.4, 11.1, 10.0 };

bool finite(std::initializer_list<double> values)
{
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

} // namespace

Parts Parts::from(const BuckBoostParams &r)
{
    Parts parts;
    parts.buckInductance[0] = r.inductor1;
    parts.buckInductance[1] = r.inductor2;
    parts.buckDcr[0] = r.dcr1;
    parts.buckDcr[1] = r.dcr2;
    parts.buckRSense[0] = r.rsense1;
    parts.buckRSense[1] = r.rsense2;
    parts.buckDiodeVoltage = r.diode / 100.0;
    parts.boostInductance = r.boostInductor1 / 10.0;
    parts.boostDcr = r.boostDcr1;
    parts.boostRdsOn = r.boostRdson1;
    parts.boostRSense = r.boostRsense1;
    parts.boostDiodeVoltage = r.boostDiode1 / 100.0;
    return parts;
}

// Unlike the record overload, this takes the diode voltages in volts already and does not divide
// them by 100.
Parts Parts::from(const BoardParts &board)
{
    Parts parts;
    for (int c = 0; c < 2; ++c) {
        parts.buckInductance[c] = board.inductors.value(c, parts.buckInductance[c]);
        parts.buckDcr[c] = board.dcr.value(c, parts.buckDcr[c]);
        parts.buckRSense[c] = board.rsense.value(c, parts.buckRSense[c]);
    }
    parts.buckDiodeVoltage = board.diodeVoltage;
    // The block counts in 0.1 uH while the default is already in uH, so the default cannot go
    // through the division: an entry of 100 gives 10 uH, an empty list leaves the default 10.
    if (!board.boostInductors.isEmpty())
        parts.boostInductance = board.boostInductors.first() / 10.0;
    parts.boostDcr = board.boostDcr.value(0, parts.boostDcr);
    parts.boostRdsOn = board.boostRdson.value(0, parts.boostRdsOn);
    parts.boostRSense = board.boostRsense.value(0, parts.boostRSense);
    parts.boostDiodeVoltage = board.boostDiodeVoltages.value(0, parts.boostDiodeVoltage);
    return parts;
}

double offConstant(int code)
{
    // The range check comes before the cast, since a negative code would turn into a huge index.
    return code >= 0 && code < int(offConstants.size()) ? offConstants[size_t(code)]
                                                        : std::numeric_limits<double>::quiet_NaN();
}

double peakCurrent(double thresholdMv, double rsense)
{
    // Dividing by 1000 makes mOhm into ohm, so mV over ohm gives mA: 200 mV over 200 mOhm is 1000
    // mA.
    return thresholdMv / (rsense / 1000);
}

double rippleCurrent(double offConstant, double inductance)
{
    // V x us over uH is in A, hence the factor 1000: 50 over 100 uH gives 500 mA.
    return offConstant / inductance * 1000;
}

BoostLosses boostLosses(const Parts &parts, const BoostInputs &in)
{
    const double vb = in.vboost;
    // In W, from V and mA: two channels of 10 V at 750 mA give 15 W. At a boost voltage of 50 V
    // that is about 0.316 A out and 1.23 A in.
    const double power = (in.vled[0] * in.iaverage[0] + in.vled[1] * in.iaverage[1]) / 1000;
    const double iout = power / buckEfficiency / vb;
    const double iin = (vb + boostDrop) * iout / supplyVoltage;
    // The ripple and the diode loss use the board's diode voltage, while the duty and the input
    // current use the fixed drop; changing the part moves only the first two.
    const double vd = parts.boostDiodeVoltage;
    const double ripple =
        supplyVoltage * (vb + vd - supplyVoltage) / ((parts.boostInductance / 1000) * in.frequency * (vb + vd));
    const double duty = (vb + boostDrop - supplyVoltage) / vb;
    const double valley = iin - ripple / 2;
    const double peak = iin + ripple / 2;

    // Every figure starts as NaN, so an early return leaves those not yet worked out marked as
    // having no estimate.
    BoostLosses out;
    // Below the battery less the drops the duty and the ripple turn
    // negative (the valley would lie above the mean): the stage does not
    // boost there, and no figure of it holds; nor without a load.
    if (!CoilSwing::isDuty(duty) || !(ripple > 0) || !std::isfinite(ripple) || !(iout > 0))
        return out;
    // The diode carries the output current and takes its charge each
    // period, whatever the coil current does in between.
    out.diode = CoilSwing::loss(in.frequency * boostDiodeCharge * vb / 1000 + 1000 * iout * vd);
    // The other three hold for a coil current that never stops: none where
    // the input current is not above zero or its valley would fall below.
    if (!CoilSwing::neverStops(iin, valley))
        return out;
    out.inductor = CoilSwing::loss(iin * iin * parts.boostDcr + ripple * ripple * parts.boostDcr / 12);
    // The switching part takes the valley current for turn-on and the peak for turn-off, as the
    // coil current stands there at those moments.
    out.mosfet = CoilSwing::loss(duty * parts.boostRdsOn * iin * iin + duty * parts.boostRdsOn * ripple * ripple / 12
                                 + (valley * vb / mosfetTurnOnDivisor + peak * vb / mosfetTurnOffDivisor) * vb
                                     * in.frequency / 6 / 1000 * mosfetSwitchingFactor);
    out.rsense = CoilSwing::loss(iin * iin * parts.boostRSense * duty);
    return out;
}

std::optional<CoilSwing::Swing> channelSwing(const Parts &parts, int channel, double thresholdMv, double offConstant)
{
    // The channel must be 0 or 1, as it indexes two-element arrays directly.
    return CoilSwing::atPeak(peakCurrent(thresholdMv, parts.buckRSense[channel]),
                             rippleCurrent(offConstant, parts.buckInductance[channel]));
}

std::optional<double> swingAverage(const CoilSwing::Swing &swing)
{
    if (!swing.continuous)
        return std::nullopt;
    // A peak of 1000 mA with a ripple of 500 mA averages 750 mA.
    return swing.peak - 0.5 * swing.ripple;
}

BuckChannel buckChannel(const Parts &parts, int channel, const BuckInputs &in)
{
    BuckChannel out;
    const CoilSwing::Swing &swing = in.swing;
    const std::optional<CoilSwing::Times> times =
        CoilSwing::times(swing, parts.buckInductance[channel], in.vboost, in.vled);
    out.offTime = in.offConstant / in.vled;
    const std::optional<double> average = times ? CoilSwing::mean(swing, *times, out.offTime) : std::nullopt;
    if (!average)
        return out;
    out.onTime = times->onTime;
    out.average = *average;
    if (swing.continuous)
        out.wave = CurrentWave::continuous(out.onTime, out.offTime, swing.peak - swing.ripple, swing.peak);
    else
        out.wave = CurrentWave::discontinuous(out.onTime, out.offTime, times->fallTime, swing.peak);
    // The range is fitted last because it needs the finished wave; the peak's own range is the
    // starting point.
    out.wave.currentRange = CurrentGraph::fittedRange(out.wave, currentRange(swing.peak));
    out.valid = true;
    return out;
}

BuckLosses buckLosses(const Parts &parts, int channel, const BuckChannel &point, double vboost, double iaverage,
                      double iripple)
{
    // Amperes squared times mOhm gives mW directly, so the currents are converted first.
    const double ia = iaverage / 1000;
    const double ir = iripple / 1000;
    const double period = point.onTime + point.offTime;
    const double duty = point.onTime / period;
    const double dcr = parts.buckDcr[channel];
    BuckLosses out;
    // A triangular ripple adds its square over 12 to the mean square: 110 mOhm at 0.75 A with 0.5
    // A ripple gives about 64.2 mW.
    out.inductor = dcr * ia * ia + dcr * ir * ir / 12;
    out.rsense = parts.buckRSense[channel] * ia * ia * duty;
    // The diode conducts in the off part of the period, the sense resistor above in the on part.
    // Charge in nC times V over us is already mW.
    out.diode = 1000 * ia * parts.buckDiodeVoltage * (1 - duty) + vboost * buckDiodeCharge / period;
    // An invalid point still passes through the arithmetic, so both its flag and the finite check
    // decide, for example when a zero period makes the divisions fail.
    out.valid = point.valid && finite({ out.inductor, out.rsense, out.diode });
    return out;
}

std::pair<double, double> currentRange(double peak)
{
    // Each step strictly above its bound.
    for (const auto &[above, top] : { std::pair { 2700.0, 3200.0 }, { 2300.0, 2800.0 }, { 1900.0, 2400.0 },
                                      { 1500.0, 2000.0 }, { 1100.0, 1600.0 }, { 700.0, 1200.0 } }) {
        // The bounds run downwards and the first match wins: 1000 mA passes over 1100 and stops at
        // 700, giving 0 to 1200, while exactly 700 falls through to 0 to 800.
        if (peak > above)
            return { 0, top };
    }
    return { 0, 800 };
}

} // namespace L537Model
