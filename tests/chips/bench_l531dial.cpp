// Run by hand: what a full sweep of the KXL40531's peak dial costs through
// the model chain (peak, ripple, average, times, frequency, losses, totals
// and graph of channel 1) on the applet's real form. It sweeps the dial
// from 0 to 255 Rounds times (first argument, default 20) and prints the
// time per sweep and per step. Exit code 0 when the figures were computed,
// 2 otherwise.
#include "chips/l531/SpiL531.h"
#include "tests/chips/ChipBench.h"
#include "tests/support/L531Board.h"
#include "tests/support/SimL531Chip.h"
#include "ui_SpiL531.h"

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
    const int rounds = argc > 1 ? QByteArray(argv[1]).toInt() : 20;
    ChipBench<SpiL531, SimL531Chip> bench({ 4, 5 });
    BoardImage::place(*bench.eeprom, l531Descriptor(), l531Params());
    if (!bench.start(QStringLiteral("SpiBuck531_0")))
        return 2;
    SpiL531 &applet = *bench.applet;
    applet.resume();
    applet.ensureWindow();
    applet.ui->cmRange1->setCurrentIndex(3);
    QDial *dial = applet.ui->dialPeak1;
    QElapsedTimer timer;
    timer.start();
    for (int r = 0; r < rounds; ++r)
        for (int code = 0; code <= 255; ++code)
            dial->setValue(r % 2 ? 255 - code : code);
    const qint64 nanoseconds = timer.nsecsElapsed();
    std::printf("%d sweeps of 256 dial steps: %.2f ms per sweep, %.1f us per step\n", rounds,
                double(nanoseconds) / rounds / 1e6, double(nanoseconds) / rounds / 256 / 1000.0);
    return applet.ui->leApplication->text() == QLatin1String("-") ? 2 : 0;
}
