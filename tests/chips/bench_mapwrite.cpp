// Run by hand: what the KXL40574's "Write" of every control address costs
// per frame, on the real board link to a simulated board. It runs the
// command Rounds times (first argument, default 20) and prints the frames the
// chip saw and the time per frame. For the instructions of the map road, run
// it under callgrind and take SPIMemoryWrite's inclusive cost less that of
// ChipLink::transferFrame, divided by the frames:
//
//   valgrind --tool=callgrind --toggle-collect='Map32Applet::SPIMemoryWrite*'
//            build/tests/chips/bench_mapwrite 20
//
// Exit code 0 when every command answered true, 2 otherwise.
#include "chips/l574/L574Tables.h"
#include "chips/l574/SpiL574.h"
#include "tests/chips/ChipBench.h"
#include "tests/support/SimL574Chip.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    SpiBench::quietLogs();
    QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.*.debug=false\nlumatrix.*.warning=false"));
    const int rounds = argc > 1 ? QByteArray(argv[1]).toInt() : 20;
    ChipBench<SpiL574, SimL574Chip> bench({ 2, 3, true });
    if (!bench.start(QStringLiteral("SpiBuck574_0")))
        return 1;
    bench.chip->clearRequests();
    QStringList texts;
    for (const quint32 address : L574Tables::controlRegisterAddresses())
        texts << QString::number(address);
    const QByteArray addresses = texts.join(u';').toLatin1();
    bool ok = true;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < rounds; ++i) {
        QVariant argument = addresses;
        ok = bench.applet->run(QStringLiteral("Write"), argument).toBool() && ok;
    }
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    const qsizetype frames = bench.chip->requests().size();
    std::printf("frames %lld, %.3f ms per frame\n", static_cast<long long>(frames), frames ? ms / double(frames) : 0.0);
    return ok && frames == qsizetype(rounds) * L574Tables::controlRegisterAddresses().size() ? 0 : 2;
}
