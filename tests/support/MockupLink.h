#pragma once

#include "board/ControlBoard.h"
#include "link/ChipLink.h"
#include "tests/support/LinkLogRecorder.h"
#include "tests/support/RecordingLinkHost.h"

#include <QByteArray>
#include <QList>

#include <optional>

// A chip link over a board on the mock-up port, where no board answers: an
// applet moved onto it for a resume shows what it does without a board.
// With its traffic logged, sent() gives the lines the board would have got.
class MockupLink
{
public:
    // Connects the mock-up board and makes the chip link over it; false when
    // it did not connect.
    bool open(bool logTraffic = false)
    {
        host.quiet = true;
        if (!board.connectBoard(QStringLiteral("mockup")))
            return false;
        board.setLogComm(logTraffic);
        log.emplace(&board);
        chipLink.emplace(&board);
        return true;
    }
    void close() { board.disconnectBoard(ControlBoard::ReasonByUser); }

    ChipLink *link() { return &*chipLink; }

    // The lines sent so far, in order.
    QList<QByteArray> sent() const
    {
        QList<QByteArray> lines;
        for (const auto &line : log->lines) {
            if (line.second.contains(QLatin1String("TX(")))
                lines << line.second.section(QStringLiteral("):"), 1).toLatin1();
        }
        return lines;
    }

private:
    RecordingLinkHost host;
    ControlBoard board{ &host };
    std::optional<LinkLogRecorder> log;
    std::optional<ChipLink> chipLink;
};
