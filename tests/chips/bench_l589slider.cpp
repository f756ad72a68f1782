// Run by hand: what one step of the KXL40589's "Total Booster Power" slider
// costs: the power edit, the booster and buck loss figures and their 24
// edits, on the applet's real form. It moves the slider Rounds times (first
// argument, default 2000) between two positions and prints the time per
// step. Exit code 0 when the figures were computed, 2 otherwise.
#include "chips/l589/SpiL589.h"
#include "tests/chips/ChipBench.h"
#include "tests/support/SimL589Chip.h"
#include "ui_SpiL589.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QSlider>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    SpiBench::quietLogs();
    QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.*.debug=false\nlumatrix.*.warning=false"));
    const int rounds = argc > 1 ? QByteArray(argv[1]).toInt() : 2000;
    ChipBench<SpiL589, SimL589Chip> bench({ 4, 3, false });
    if (!bench.start(QStringLiteral("SpiBuckBoost589_0")))
        return 2;
    SpiL589 &applet = *bench.applet;
    applet.ensureWindow();
    // Figures that can be computed: the booster voltage and phases, frequencies
    // and drive.
    for (const auto &field : { QPair<const char *, uint> { "VBST", 293 }, { "BST1_EN", 1 }, { "BST2_EN", 1 },
                               { "BST_SRC_FREQ", 12 }, { "VDRV", 415 }, { "BUCK1_FREQ", 1 },
                               { "BUCK2_FREQ", 20 }, { "VLED1", 200 }, { "BUCK1_IAVG", 255 } })
        applet.setField(QLatin1String(field.first), field.second);
    QSlider *slider = applet.ui->hsTotalOutPowerL589;
    slider->setSliderDown(true);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < rounds; ++i)
        slider->setSliderPosition(i % 2 ? 84 : 100);
    const qint64 nanoseconds = timer.nsecsElapsed();
    slider->setSliderDown(false);
    std::printf("%d slider steps, %.1f us per step (both calculators, 24 edits)\n", rounds,
                double(nanoseconds) / rounds / 1000.0);
    return applet.ui->leBoostTotalLossL589->text() == QLatin1String("-") ? 2 : 0;
}
