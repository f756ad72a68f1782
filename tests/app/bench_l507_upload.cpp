// Run by hand: how long the matrix applet's "Flash MCU" takes for a step file
// that fills the whole animation area (510 records of 256 bytes), on the
// program as main() brings it up with the pixel-bus tools, over the real
// board link to the simulated board's flash on its pseudo-terminal.
//
// Prints the total time and the records per second of each round and the
// best round. Exit code 0 when every round wrote all 510 records as sent,
// 2 otherwise.
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>

#include "applet/AppletRegistry.h"
#include "pixelbus/CSVReader.h"
#include "pixelbus/L507.h"
#include "tests/app/PixelBusProgram.h"
#include "tests/app/StepFiles.h"
#include "tests/pixelbus/ScriptedPrompts.h"
#include "tests/support/RegisteredApplet.h"
#include "tests/support/SimFlashLoader.h"
#include "ui_L507.h"

#include <cstdio>
#include <memory>

namespace {

constexpr int Rounds = 3;
constexpr int Records = 510;
// 43 devices, 253 steps, the first 4 device blocks of step 2 repeated:
// 130558 bytes, padded to the area's 130560.
constexpr int Devices = 43;
constexpr int Steps = 253;
constexpr int Repeats = 4;

CSVReader *wholeAreaStepFile(QObject *parent)
{
    return generatedStepFile(parent, Devices, Steps, Repeats);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.*.debug=false\nlumatrix.*.warning=false"));

    ProgramBench bench;
    auto flash = std::make_shared<SimFlashLoader>();
    SimFlashLoader::attach(bench.board, flash);
    const QString failure = startWithPixelChain(bench, std::make_shared<SimPixelChain>(QList<int> { 5 }));
    if (!failure.isEmpty() || !registeredApplet<L507>()) {
        std::fprintf(stderr, "bench_l507_upload: %s\n", failure.isEmpty() ? "no matrix applet" : qPrintable(failure));
        bench.stop();
        return 1;
    }
    registeredApplet<L507>()->csvReader = wholeAreaStepFile(registeredApplet<L507>());
    // Every round's question before the upload is answered Yes.
    ScriptedPrompts prompts;
    registeredApplet<L507>()->setPrompts(&prompts);

    bool ok = true;
    double best = 0;
    for (int round = 0; round < Rounds; ++round) {
        bench.board.clearReceived();
        const qsizetype before = flash->addresses().size();
        QElapsedTimer clock;
        clock.start();
        prompts.questionAnswers.push_back(true);
        registeredApplet<L507>()->ui->pbFlashMCU->click();
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        const qsizetype records = flash->addresses().size() - before;
        const bool whole = records == Records && flash->faults().isEmpty()
                           && registeredApplet<L507>()->flashAddress == L507::FirstFlashAddress + Records * 256;
        ok = ok && whole;
        std::printf("round %d: %lld records in %.3f s, %.0f records/s%s\n", round + 1, qlonglong(records), seconds,
                    double(records) / seconds, whole ? "" : "  (not all written)");
        if (round == 0 || seconds < best)
            best = seconds;
    }
    std::printf("best of %d: %d records (%d B) in %.3f s, %.0f records/s, over %s\n", Rounds, Records,
                Records * 256, best, Records / best, qPrintable(bench.board.devicePath()));
    registeredApplet<L507>()->setPrompts(nullptr);
    bench.stop();
    return ok ? 0 : 2;
}
