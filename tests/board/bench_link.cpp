// Run by hand: 1,000 "set X=1" / "get X" round trips against the simulated
// board on a pseudo-terminal. Prints the median transaction time and lines
// per second.
#include "board/ControlBoard.h"
#include "tests/support/SimulatedBoard.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>

#include <algorithm>
#include <cstdio>
#include <vector>

// Returns 1 if the simulator or the connection does not start, 2 if a transaction failed,
// otherwise 0.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.link.debug=false"));
    SimulatedBoard sim;
    if (!sim.start())
        return 1;
    // Declared after the simulator, so it is destroyed first, while the device still exists.
    ControlBoard board;
    if (!board.connectBoard(sim.devicePath()))
        return 1;

    const int rounds = 1000;
    std::vector<double> setTimes, getTimes, roundTimes;
    int failures = 0;
    QElapsedTimer total;
    total.start();
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        failures += !board.set(QStringLiteral("X"), QByteArray("1"));
        const double set = t.nsecsElapsed() / 1e6;
        QByteArray value;
        // The whole condition adds at most 1, so a round counts up to two failures, one for each
        // command.
        failures += !board.get(QStringLiteral("X"), &value) || value != "1";
        const double both = t.nsecsElapsed() / 1e6;
        setTimes.push_back(set);
        // One timer serves both commands: 0.4 ms after the set and 0.9 ms after the get make 0.5
        // ms for the get.
        getTimes.push_back(both - set);
        roundTimes.push_back(both);
    }
    const double seconds = total.nsecsElapsed() / 1e9;
    // Takes a copy, so sorting leaves the caller's times in order. With 1,000 values it picks
    // index 500, the upper of the two middle ones; an empty vector must not be passed.
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    std::vector<double> all = setTimes;
    all.insert(all.end(), getTimes.begin(), getTimes.end());
    std::printf("round trips:              %d (failures %d)\n", rounds, failures);
    std::printf("median transaction:       %.3f ms\n", median(all));
    std::printf("median set / get:         %.3f / %.3f ms\n", median(setTimes), median(getTimes));
    std::printf("median set+get round:     %.3f ms\n", median(roundTimes));
    std::printf("lines per second:         %.0f (command lines sent, each answered)\n", 2 * rounds / seconds);
    std::printf("total:                    %.3f s\n", seconds);
    return failures == 0 ? 0 : 2;
}
