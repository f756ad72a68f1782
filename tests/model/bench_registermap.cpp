// Timing of the largest chip map: building it from its "@" text and writing
// its fields by reference. Run by hand; prints the figures.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>

#include "model/Register.h"
#include "tests/model/RegisterMapText.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);

    const QString text = registerMapText(QStringLiteral("SPI_MAPL574"), 64);
    int fields = 0;
    {
        // The first builds of the process, as at start-up: a small register
        // pays the one-time costs of the process, then the first large map.
        QElapsedTimer cold;
        cold.start();
        Register small(QStringLiteral("@register=W_BANK;@field=SA[5] @value=0;@field=FT[2] @value=1;"),
                       QString());
        const double smallMs = cold.nsecsElapsed() / 1e6;
        cold.restart();
        Register probe(text, QString());
        out << QStringLiteral("first small register: %1 ms; first large map after it: %2 ms\n")
                   .arg(smallMs, 0, 'f', 3)
                   .arg(cold.nsecsElapsed() / 1e6, 0, 'f', 3);
        fields = int(probe.fieldNames().size());
        out << "map: " << probe.size() << " bits, " << fields << " fields, " << text.size()
            << " characters of description\n";
    }

    // Chip tables keep their maps for the whole run: 20 maps kept alive.
    {
        QList<Register *> kept;
        QList<double> keptMs;
        for (int i = 0; i < 20; ++i) {
            QElapsedTimer timer;
            timer.start();
            kept << new Register(text, QString());
            keptMs << timer.nsecsElapsed() / 1e6;
        }
        double total = 0;
        for (double ms : keptMs)
            total += ms;
        out << QStringLiteral("20 maps kept alive: mean %1 ms, max %2 ms\n")
                   .arg(total / keptMs.size(), 0, 'f', 3)
                   .arg(*std::max_element(keptMs.cbegin(), keptMs.cend()), 0, 'f', 3);
        qDeleteAll(kept);
    }

    // Building: chip tables build every map before main, so one build must stay
    // well under 5 ms.
    const int builds = 200;
    QList<double> buildMs;
    for (int i = 0; i < builds; ++i) {
        QElapsedTimer timer;
        timer.start();
        Register map(text, QString());
        buildMs << timer.nsecsElapsed() / 1e6;
    }
    std::sort(buildMs.begin(), buildMs.end());
    double sum = 0;
    for (double ms : buildMs)
        sum += ms;
    out << QStringLiteral("build one map: mean %1 ms, median %2 ms, min %3 ms, max %4 ms (%5 builds)\n")
               .arg(sum / builds, 0, 'f', 3)
               .arg(buildMs.at(builds / 2), 0, 'f', 3)
               .arg(buildMs.first(), 0, 'f', 3)
               .arg(buildMs.last(), 0, 'f', 3)
               .arg(builds);

    // Writing: 10,000 field writes by reference, cycling over every field of
    // the map, with update signals connected as an applet would have them.
    Register map(text, QString());
    const QStringList names = map.fieldNames();
    QStringList refs;
    for (const QString &name : names)
        refs << QStringLiteral("SPI_MAPL574[%1]").arg(name);
    int updates = 0;
    QObject::connect(&map, &Register::signal_updateSet, &app, [&updates](const QString &) { ++updates; });

    const int writes = 10000;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < writes; ++i)
        map.setValue(refs.at(i % refs.size()), uint(i));
    const double writeMs = timer.nsecsElapsed() / 1e6;
    out << QStringLiteral("10000 field writes by reference: %1 ms total, %2 us per write (%3 update requests)\n")
               .arg(writeMs, 0, 'f', 2)
               .arg(writeMs * 1000 / writes, 0, 'f', 2)
               .arg(updates);

    timer.restart();
    quint64 checksum = 0;
    for (int i = 0; i < writes; ++i)
        checksum += map.value(refs.at(i % refs.size()));
    const double readMs = timer.nsecsElapsed() / 1e6;
    out << QStringLiteral("10000 field reads by reference: %1 ms total (checksum %2)\n")
               .arg(readMs, 0, 'f', 2)
               .arg(checksum);
    return 0;
}
