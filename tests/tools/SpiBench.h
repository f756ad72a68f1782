/*
 * Sets up a simulated board, the real board link and the chip link as one fixture, and records an
 * applet's log signal for later checks. open() has to run before a test talks to the board: it
 * starts the simulator, connects the link to the device path that gives, and empties the record of
 * received lines. Tests then run commands through the chip link and read back what arrived at the
 * board.
 */
#pragma once

#include "board/ControlBoard.h"
#include "link/ChipLink.h"
#include "tests/support/RecordingLinkHost.h"
#include "tests/support/SimulatedBoard.h"

#include <QList>
#include <QLoggingCategory>
#include <QObject>
#include <QPair>
#include <QString>

#include <memory>

// The real board link on a simulated board and the chip link over it, for
// the SPI tool and chip tests.
struct SpiBench
{
    std::unique_ptr<SimulatedBoard> sim = std::make_unique<SimulatedBoard>();
    RecordingLinkHost host;
    std::unique_ptr<ControlBoard> board = std::make_unique<ControlBoard>(&host);
    std::unique_ptr<ChipLink> chipLink = std::make_unique<ChipLink>(board.get());

    static void quietLogs()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.link.debug=false\n"
                                                        "lumatrix.spi.debug=false\n"
                                                        "lumatrix.spi.warning=false\n"
                                                        "lumatrix.eeprom.warning=false\n"
                                                        "lumatrix.eeprom.debug=false\n"
                                                        "lumatrix.applet.debug=false"));
    }

    bool open()
    {
        host.quiet = true;
        if (!sim->start() || !board->connectBoard(sim->devicePath()))
            return false;
        // Drops the lines of the connection itself, so that a test counts just its own traffic.
        sim->clearReceived();
        return true;
    }

    // The lines the board saw, and only its "set" lines.
    QList<QByteArray> lines() const { return sim->receivedLines(); }
    QList<QByteArray> setLines() const
    {
        QList<QByteArray> sets;
        for (const QByteArray &line : lines()) {
            if (line.startsWith("set "))
                sets.append(line);
        }
        return sets;
    }

    ~SpiBench()
    {
        // The chip link holds the board's raw pointer and the board talks to the simulator, so
        // they go in this order. The host is a plain member and outlives all three.
        chipLink.reset();
        board.reset();
        sim.reset();
    }
};

// The applet's log lines.
struct AppletLogRecorder : QObject
{
    QList<QPair<int, QString>> lines;

    template <class A>
    explicit AppletLogRecorder(A *applet)
    {
        // With this as context, the connection ends when the recorder is destroyed before the
        // applet.
        QObject::connect(applet, &A::signal_log, this,
                         [this](int level, const QString &text) { lines.append({ level, text }); });
    }
    int count(const QString &text, int level) const
    {
        int n = 0;
        for (const auto &line : lines)
            n += line.first == level && line.second == text;
        return n;
    }
};
