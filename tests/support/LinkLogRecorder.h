#pragma once

#include "board/ControlBoard.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QStringList>

// Collects the link's log lines and connection signals in the test's thread
// (signals from other threads arrive queued).
class LinkLogRecorder : public QObject
{
public:
    QList<QPair<int, QString>> lines;
    int connected = 0;
    int disconnected = 0;

    explicit LinkLogRecorder(ControlBoard *board)
    {
        connect(board, &ControlBoard::signal_log, this, [this](int level, const QString &text) { lines.append({ level, text }); });
        connect(board, &ControlBoard::signal_connected, this, [this] { ++connected; });
        connect(board, &ControlBoard::signal_disconnected, this, [this] { ++disconnected; });
    }

    // Lines whose text contains the fragment.
    int count(const QString &fragment, int level = -1) const
    {
        int n = 0;
        for (const auto &line : lines)
            n += line.second.contains(fragment) && (level == -1 || line.first == level);
        return n;
    }
    QStringList texts() const
    {
        QStringList all;
        for (const auto &line : lines)
            all.append(QString::number(line.first) + QLatin1Char(' ') + line.second);
        return all;
    }
};
