// Run by hand: what the KXL40573 Application page and its periodic check
// cost. First one step of channel 1's dial on the applet's real form (the
// channel's currents, times, frequency and plot worked out and shown), Rounds
// times (first argument, default 2000) between two positions; then the
// periodic check against the simulated board over the real link, Checks
// times (second argument, default 50) with readings inside their bands (the
// three sample reads) and once with a reading outside (the samples and
// "adcAll"). Exit code 0 when the figures were worked out, 2 otherwise.
#include "chips/l573/L573Tables.h"
#include "chips/l573/SpiL573.h"
#include "tests/chips/ChipBench.h"
#include "tests/support/SimBoardFamilies.h"
#include "tests/support/SimFrameChip.h"
#include "ui_SpiL573.h"

#include <QApplication>
#include <QDial>
#include <QElapsedTimer>
#include <QLoggingCategory>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    SpiBench::quietLogs();
    QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.*.debug=false\nlumatrix.*.warning=false"));
    const int rounds = argc > 1 ? QByteArray(argv[1]).toInt() : 2000;
    const int checks = argc > 2 ? QByteArray(argv[2]).toInt() : 50;
    ChipBench<SpiL573, SimFrameChip> bench({ 4, 5, true });
    SimBoardFamilies::find(QStringLiteral("KXL40573"))->fill(*bench.eeprom);
    if (!bench.start(QStringLiteral("SpiBuck573_0")))
        return 2;
    SpiL573 &applet = *bench.applet;
    applet.ensureWindow();
    // The channel switched on and its voltages as a script gives them:
    // figures come only from inputs given, for a channel that runs.
    applet.set(QStringLiteral("REG01L573[BUCK1_EN]"), 1u);
    applet.set(QStringLiteral("VIN1L573"), 24.0);
    applet.set(QStringLiteral("VLED1L573"), 12.0);

    QDial *dial = applet.ui->dialPeak1;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < rounds; ++i)
        dial->setValue(i % 2 ? 300 : 301);
    const qint64 dialNs = timer.nsecsElapsed();
    std::printf("%d dial steps, %.1f us per step (channel model, 8 fields, plot)\n", rounds,
                double(dialNs) / rounds / 1000.0);

    // Baselines as a reading before left them; the chip answers the same.
    const auto baseline = [&](quint32 vin, quint32 vled, quint32 vtemp) {
        applet.set(QStringLiteral("REG24L573[]"), vin);
        applet.set(QStringLiteral("REG22L573[]"), vled << 9);
        applet.set(QStringLiteral("REG3AL573[]"), vtemp);
    };
    bench.chip->setReg(0x24, 100);
    bench.chip->setReg(0x22, 50u << 9);
    bench.chip->setReg(0x3A, 50);
    const WordAdc::Watch watch = L573Tables::periodicWatch();
    baseline(100, 50, 50);
    timer.restart();
    for (int i = 0; i < checks; ++i)
        applet.registerAdc().poll(watch);
    const qint64 quietNs = timer.nsecsElapsed();
    bench.chip->setReg(0x3A, 58);
    timer.restart();
    applet.registerAdc().poll(watch);
    const qint64 movedNs = timer.nsecsElapsed();
    std::printf("%d periodic checks, %.2f ms each (3 reads); one with a change %.2f ms (3 reads, adcAll)\n", checks,
                double(quietNs) / checks / 1e6, double(movedNs) / 1e6);
    return applet.ui->leFREQ1L573->text() == QLatin1String("-") ? 2 : 0;
}
