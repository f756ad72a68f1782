#pragma once

#include "board/ControlBoard.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QStringList>

#include <thread>

// Collects the link's log lines and connection signals in the test's thread
// (signals from other threads arrive queued); linkFreeForOthers() below.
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

// Whether another thread can take the link's exchange lock now (waiting at
// most half a second): false while this thread, or another one, holds it.
inline bool linkFreeForOthers(ControlBoard &board)
{
    bool free = false;
    std::thread other([&] {
        if (board.exchangeLock().tryLock(500)) {
            free = true;
            board.exchangeLock().unlock();
        }
    });
    other.join();
    return free;
}
