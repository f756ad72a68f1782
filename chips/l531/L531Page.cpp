/*
 * Turns the chip's threshold, range and off-time codes into currents, constants and a coil-current
 * wave, and gathers them with the chip's item and widget names for PeakBuckPage. layout() is where
 * it comes together: it hands over peakCurrent(), offConstantText() and wave() as callbacks, so
 * the page calculates through them later. SpiL531 calls layout() twice, for the applet and for its
 * window's page, so both calls must give the same result.
 */
#include "chips/l531/L531Page.h"

#include "chips/common/BuckTiming.h"
#include "chips/common/CurrentGraph.h"

namespace L531Page {

std::optional<double> peakCurrent(unsigned threshold, unsigned range)
{
    // The check comes before the lookup because peakStep and peakOffset have just four entries.
    // Threshold 100 in range 1 gives 100 * 1.54 + 56.25 = 210.25 mA; the threshold itself is not
    // checked against thresholdMax.
    if (range > rangeMax)
        return std::nullopt;
    return double(threshold) * peakStep[range] + peakOffset[range];
}

QString offConstantText(int code)
{
    return BuckTiming::offTimeConstantText(code, rippleStepRatio);
}

const BuckLosses::Constants &lossConstants()
{
    // One object for the whole run, built on the first call: layout() keeps its address, so it
    // must outlive every layout.
    static const BuckLosses::Constants chip = [] {
        BuckLosses::Constants c;
        // Sense resistance of ranges 0 to 3; any other range counts 1.
        c.rangeResistance = { 10.24, 5.12, 2.56, 1.28, 1.0 };
        c.slewRate = 3;
        c.driveVoltage = 3;
        c.supplyVoltage = 3.3;
        c.supplyCurrent = 7;
        c.diodeEdge = 0.5;
        c.diodeDriveCapacitance = 500;
        c.diodeSwitchCapacitance = 100;
        c.diodeGateCharge = 2;
        return c;
    }();
    return chip;
}

BuckLosses::ChannelInputs lossDefaults()
{
    BuckLosses::ChannelInputs in;
    in.dcr = defaultDcr;
    in.diodeVoltage = channel1DiodeVoltage;
    return in;
}

std::optional<std::pair<double, double>> currentRange(unsigned range)
{
    static constexpr double top[5] = { 260, 520, 1050, 2080, 3900 };
    // Range 0x102 counts as 2 and gives 0 to 1050 mA. Index 4 has an axis here although
    // peakCurrent() stops at rangeMax, 3.
    const unsigned k = range & 0xFF;
    if (k > 4)
        return std::nullopt;
    return std::make_pair(0.0, top[k]);
}

CurrentWave wave(const PeakBuckPage::WaveInputs &in)
{
    CurrentWave w = CurrentWave::peakRegulated(in.onTime, in.offTime, in.ipeak, in.iripple, in.iaverage,
                                               in.inductance, in.vled);
    // The fit takes the finished wave, so the axis can only be set after the wave is worked out.
    w.currentRange = CurrentGraph::fittedRange(w, currentRange(in.range));
    return w;
}

PeakBuckPage::Layout layout()
{
    PeakBuckPage::Layout page;
    for (int n = 1; n <= 2; ++n) {
        // The field names below are built from the register name this fills in, so it must come
        // first.
        PeakBuckPage::ChannelItems c = PeakBuckPage::channelItems(QStringLiteral("L531"), n);
        // Threshold and range share the channel's peak register.
        c.thresholdField = c.thresholdRegister + QStringLiteral("[7:0]");
        c.dialField = c.thresholdField;
        c.rangeField = c.thresholdRegister + QStringLiteral("[9:8]");
        // Both off-time codes share 0x03, so a write for one channel sends the other's code along.
        c.offField = n == 1 ? QStringLiteral("REG03L531[9:5]") : QStringLiteral("REG03L531[4:0]");
        // BUCK1_EN is bit 1 of 0x04, BUCK2_EN bit 0.
        c.enableField = n == 1 ? QStringLiteral("REG04L531[1]") : QStringLiteral("REG04L531[0]");
        // A new peak or coil keeps the ripple in whole mA on both
        // channels, a new off-time constant only on channel 1.
        c.wholeRipple.onPeak = true;
        c.wholeRipple.onOffConstant = n == 1;
        c.wholeRipple.onCoil = true;
        // The KXL40519's board has no channel 1 (SpiL531 tells it).
        if (n == 1) {
            c.fixedDiodeVoltage = channel1DiodeVoltage;
            c.boardInput = channel1OnTheBoard;
        }
        page.channels.append(c);
    }
    page.widgets.vled = QStringLiteral("leVLED%1L531");
    page.widgets.frequency = QStringLiteral("leIFREQ%1L531");
    page.widgets.peakEdit = QStringLiteral("leIPEAK%1L531");
    page.widgets.rippleCurrentEdit = QStringLiteral("leIRIPPLE%1L531");
    page.widgets.averageEdit = QStringLiteral("leIAVERAGE%1L531");
    page.page.vboost = QStringLiteral("leVBOOSTL531");
    page.page.junction = QStringLiteral("leJunctionL531");
    page.offAddress = 0x03;
    page.offCodeBits = offCodeBits;
    page.thresholdMax = thresholdMax;
    page.rangeMax = rangeMax;
    // A Write of the off-time register puts both peaks in line as well.
    page.peakWriteRegisters = { QStringLiteral("REG03L531") };
    page.modeWithoutBox = 1;
    page.singlePhaseRunsChannel2 = true;
    page.peakCurrent = &peakCurrent;
    page.offConstantText = &offConstantText;
    page.wave = &wave;
    page.losses = &lossConstants();
    page.lossDefaults = lossDefaults();
    return page;
}

} // namespace L531Page
