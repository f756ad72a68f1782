/*
 * Works out the losses of a two-channel buck stage and sums them to chip dissipation, total
 * dissipation and efficiency. channel gives four losses in mW for one channel; shown rounds them
 * to their displayed figures, which totals expects as input and adds up in W. Values that are not
 * finite are let through the formulas and caught at the end by the valid flags, which the text
 * methods check before they show a number.
 */
#include "chips/common/BuckLosses.h"

#include "chips/common/FigureText.h"

#include <cmath>
#include <limits>

namespace {

// Whole mW, and the digits a loss below that needs not to show as 0.
QString wholeText(double v, bool valid)
{
    return valid ? FigureText::figure(v, 0) : FigureText::noValue();
}

// A value rounded as its field shows it; none where the field shows "-".
double asShown(double v)
{
    bool ok = false;
    // Reading the displayed text back means the sums match what a reader adds up from the fields,
    // with no second rounding rule to keep in step with figure.
    const double shown = FigureText::figure(v, 0).toDouble(&ok);
    return ok ? shown : std::numeric_limits<double>::quiet_NaN();
}

} // namespace

QString BuckLosses::summaryText(double value, int decimals)
{
    // NaN fails both comparisons and so takes the branch without a value.
    return value >= 0 && value <= 100 ? FigureText::figure(value, decimals) : FigureText::noValue();
}

QString BuckLosses::ChannelResult::conductionText() const { return wholeText(conduction, valid); }
QString BuckLosses::ChannelResult::switchingText() const { return wholeText(switching, valid); }
QString BuckLosses::ChannelResult::coilText() const { return wholeText(coil, valid); }
QString BuckLosses::ChannelResult::externalText() const { return wholeText(external, valid); }

BuckLosses::ChannelResult BuckLosses::ChannelResult::shown() const
{
    ChannelResult r = *this;
    // valid is copied as it stands. A loss that asShown turns into NaN is caught later by the
    // isfinite tests in totals.
    if (valid) {
        r.conduction = asShown(conduction);
        r.switching = asShown(switching);
        r.coil = asShown(coil);
        r.external = asShown(external);
    }
    return r;
}

QString BuckLosses::TotalResult::chipText() const
{
    return valid ? summaryText(chip, 2) : FigureText::noValue();
}

QString BuckLosses::TotalResult::totalText() const
{
    return valid ? summaryText(total, 2) : FigureText::noValue();
}

QString BuckLosses::TotalResult::efficiencyText() const
{
    // Only beside the total it is worked out from.
    FigureText::Parts parts;
    parts.part(totalText());
    return parts.total(valid ? summaryText(efficiency, 1) : FigureText::noValue());
}

double BuckLosses::switchResistance(const Constants &chip, unsigned range, double junction)
{
    const double r = range < chip.rangeResistance.size() ? chip.rangeResistance[range] : 1.0;
    // Temperature factor: 1 at 160 degC, 0.578125 at 25 degC.
    return r * (0.3125 * junction + 50) / 100;
}

BuckLosses::ChannelResult BuckLosses::channel(const Constants &chip, const ChannelInputs &in)
{
    ChannelResult r;
    const double ron = switchResistance(chip, in.range, in.junction);
    const double slewRate = chip.slewRate;
    const double driveVoltage = chip.driveVoltage;
    // Share of the period the switch conducts: 1 us on and 3 us off give 0.25. Two zero times give
    // NaN, which ends as an invalid result.
    const double duty = in.onTime / (in.offTime + in.onTime);
    const double ip = in.ipeak / 1000, ir = in.iripple / 1000, ia = in.iaverage / 1000;
    const double vb = in.vboost, f = in.frequency;

    if (in.mode != 1) {
        // Mean square of a coil current rising from Ip - Ir to Ip.
        const double q = ip * ip - ir * ip + ir * ir / 3;
        // A peak of 1 A with 0.3 A ripple gives q = 1 - 0.3 + 0.03 = 0.73 square amperes. Ohms
        // times q is W, hence the factor 1000 for mW.
        r.conduction = ron * duty * q * 1000;
        // The first edge takes its current in mA with 1e-9, the second in A with 1e-6, so both
        // terms come out in the same unit. Changing one current's unit means changing its factor.
        r.switching = 1000 * 0.5 * vb * f
                          * ((in.ipeak - in.iripple) * vb / slewRate * 1e-9
                             + ip * vb / slewRate * 1e-6)
                      + (vb * chip.switchCapacitance + driveVoltage * chip.driveCapacitance) * 1e-6 * vb * f;
        // dcr is in mOhm, so the product is already in mW; the same holds for rdson below, which
        // counts for the off part of the period.
        r.coil = in.dcr * q;
        r.external = vb * f * in.gateCharge / 1000 + q * in.rdson * (1 - duty);
    } else {
        // Mean square from the average: 0.85 A with 0.3 A ripple gives 0.0075 + 0.7225 = 0.73, the
        // same as the other branch finds for that coil current.
        const double q = ir * ir / 12 + ia * ia;
        r.conduction = 1000 * q * ron * duty;
        // One edge switches the upper end of the ripple, the other the lower end. Both currents
        // are in mA here, so both take 1e-9.
        r.switching = 0.5 * 1000 * vb * f
                          * ((in.iaverage + in.iripple / 2) * vb * chip.diodeEdge * 1e-9
                             + (in.iaverage - in.iripple / 2) * vb / slewRate * 1e-9)
                      + (chip.diodeDriveCapacitance * driveVoltage + vb * chip.diodeSwitchCapacitance) * 1e-6 * vb * f;
        r.coil = in.dcr * q;
        r.external = in.diodeVoltage * ia * 1000 * (1 - duty) + chip.diodeGateCharge * vb * f / 1000;
    }
    r.valid = std::isfinite(r.conduction) && std::isfinite(r.switching)
              && std::isfinite(r.coil) && std::isfinite(r.external);
    return r;
}

BuckLosses::TotalResult BuckLosses::totals(const Constants &chip, const TotalInputs &in)
{
    TotalResult t;
    // The zeros are marked valid so that an unusable channel 1 cannot spoil the totals of a board
    // running channel 2 alone.
    const ChannelResult c1 = in.channel2Only ? ChannelResult { 0, 0, 0, 0, true } : in.channel1;
    const ChannelResult &c2 = in.channel2;
    t.outputPower = (in.channel2Only ? 0.0 : in.iaverage1 / 1000 * in.vled1) + in.iaverage2 / 1000 * in.vled2;
    const double supply = chip.supplyVoltage * chip.supplyCurrent / 1000;
    const double aux = (chip.auxVoltage - chip.supplyVoltage) * chip.auxCurrent / 1000;
    const double chipPaths = (c1.switching + c1.conduction) / 1000
                             + (c2.switching + c2.conduction) / 1000;
    const double outside = (c1.external + c1.coil) / 1000 + (c2.external + c2.coil) / 1000;
    if (in.mode1 != 1) {
        t.chip = supply + aux + chipPaths;
        t.total = supply + chipPaths + outside;
    } else {
        t.chip = supply + chipPaths;
        t.total = 2 * supply + chipPaths + outside;
    }
    // 9 W delivered with 1 W lost gives 90 %. This value is not part of the valid test: with no
    // output and no loss it is NaN, and summaryText then shows no value.
    t.efficiency = 100 * t.outputPower / (t.outputPower + t.total);
    t.valid = c1.valid && c2.valid && std::isfinite(t.chip) && std::isfinite(t.total);
    return t;
}
