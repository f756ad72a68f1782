// Run by hand: what one step of the KXL40561's set-point dial costs: the
// set-point field and its volts, and the booster loss figures with their 12
// edits, on the applet's real form. It turns the dial Rounds times (first
// argument, default 2000) between two positions and prints the time per
// step. Exit code 0 when the figures were computed, 2 otherwise.
#include "chips/l561/SpiL561.h"
#include "tests/chips/ChipBench.h"
#include "tests/support/SimMapChip.h"

#include <QApplication>
#include <QDial>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QLoggingCategory>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    SpiBench::quietLogs();
    QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.*.debug=false\nlumatrix.*.warning=false"));
    const int rounds = argc > 1 ? QByteArray(argv[1]).toInt() : 2000;
    ChipBench<SpiL561, SimMapChip> bench({ 5, 4, false }, std::make_shared<SimMapChip>(SimMapChip::kxl40561()));
    if (!bench.start(QStringLiteral("SpiBoost561_0")))
        return 2;
    SpiL561 &applet = *bench.applet;
    applet.ensureWindow();
    // A booster voltage the figures can be worked out from (41.0 V).
    applet.setField(QStringLiteral("VBST"), 300);
    applet.slot_updateControls(applet.mapRegister());
    auto *dial = applet.findChild<QDial *>(QStringLiteral("dialVBOOST"));
    auto *efficiency = applet.findChild<QLineEdit *>(QStringLiteral("leEfficiencyL561"));
    if (!dial || !efficiency)
        return 2;
    dial->setSliderDown(true);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < rounds; ++i)
        dial->setValue(i % 2 ? 50 : 60);
    const qint64 nanoseconds = timer.nsecsElapsed();
    std::printf("%d dial steps, %.1f us per step (set-point, loss model, 12 edits)\n", rounds,
                double(nanoseconds) / rounds / 1000.0);
    return efficiency->text() == QLatin1String("-") ? 2 : 0;
}
