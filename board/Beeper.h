#pragma once

#include <QList>
#include <QString>

#include <functional>

// Plays tone patterns such as "1000:100;1200:200;2000:100" (hertz:milliseconds,
// separated by ";") without holding up the caller. One low-priority worker
// thread plays the queued patterns in order; it is started on first use and
// stopped and joined at exit.
//
// Linux has no system beeper: each tone for the default sink is written to
// the "lumatrix.beeper" logging category when it is queued, in the caller's
// thread, and the worker waits the tone's duration. Tests install a recording
// sink.
class Beeper
{
public:
    struct Tone
    {
        int frequency = 0; // Hz
        int duration = 0;  // ms
        bool operator==(const Tone &other) const = default;
    };
    using Sink = std::function<void(const Tone &)>;

    // Queues the pattern. A pattern that does not parse plays nothing: false.
    static bool play(const QString &pattern);
    // Splits a pattern into tones; false (and no tones) when any part is not
    // exactly two decimal integers.
    static bool parse(const QString &pattern, QList<Tone> *tones);

    // The sink plays one tone and returns when it has ended; it runs on the
    // worker. An empty sink restores the default.
    static void setSink(Sink sink);
    // Waits until every queued tone has been played (at most timeoutMs).
    static bool waitUntilIdle(int timeoutMs);
    // Stops the worker: queued tones are dropped, the tone playing is cut
    // short, the thread is joined. play() starts a new worker afterwards.
    static void shutdown();
};
