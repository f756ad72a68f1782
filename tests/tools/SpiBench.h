#pragma once

#include "board/ControlBoard.h"
#include "tests/support/RecordingLinkHost.h"
#include "tests/support/SimulatedBoard.h"

#include <QList>
#include <QLoggingCategory>
#include <QObject>
#include <QPair>
#include <QString>

#include <memory>

// The real board link on a simulated board, for the SPI tool tests.
struct SpiBench
{
    std::unique_ptr<SimulatedBoard> sim = std::make_unique<SimulatedBoard>();
    RecordingLinkHost host;
    std::unique_ptr<ControlBoard> board = std::make_unique<ControlBoard>(&host);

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
        sim->clearReceived();
        return true;
    }

    ~SpiBench()
    {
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
