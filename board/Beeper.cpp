/*
 * Parses tone patterns and plays them in order on one worker thread, so that the caller only
 * queues them. Apart from parsing, the static calls work on one shared queue object, whose mutex
 * guards the tones, the sink and the two flags. One condition variable wakes the worker for new
 * tones or a stop; the other tells waiters that nothing is queued or playing. A push starts the
 * worker when none is running, also after a stop.
 */
#include "board/Beeper.h"

#include <QLoggingCategory>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcBeeper, "lumatrix.beeper")

namespace {

// The queue and its one worker. A function-local static, so the worker is
// joined when the program's statics are destroyed at the latest.
class ToneQueue
{
public:
    // The category is made first, so it outlives the worker at exit.
    ToneQueue() { lcBeeper(); }
    ~ToneQueue() { stop(); }

    void push(const QList<Beeper::Tone> &tones)
    {
        std::lock_guard lock(mutex);
        for (const Beeper::Tone &tone : tones) {
            // The default sink's line is written here, in the caller's
            // thread: the worker may still be playing when the program's
            // message handler has gone.
            if (!sink)
                qCDebug(lcBeeper) << "tone" << tone.frequency << "Hz" << tone.duration << "ms";
            queue.push_back(tone);
        }
        if (!worker.joinable()) {
            stopping = false;
            worker = std::thread([this] { loop(); });
        }
        wake.notify_all();
    }

    void setSink(Beeper::Sink s)
    {
        std::lock_guard lock(mutex);
        sink = std::move(s);
    }

    // A tone leaves the queue before it is played, so playing is tested too; otherwise the wait
    // could end during the last tone. Returns true at once when idle, false when the time runs
    // out.
    bool waitIdle(int timeoutMs)
    {
        std::unique_lock lock(mutex);
        return idle.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                             [this] { return queue.empty() && !playing; });
    }

    void stop()
    {
        {
            std::lock_guard lock(mutex);
            stopping = true;
            queue.clear();
            wake.notify_all();
        }
        // The mutex must be free here: the worker needs it to leave its loop, so joining under the
        // lock would hang.
        if (worker.joinable() && worker.get_id() != std::this_thread::get_id())
            worker.join();
        std::lock_guard lock(mutex);
        if (worker.joinable())
            worker.detach();
        stopping = false;
    }

private:
    void loop()
    {
        // Tones are a courtesy: let every other thread go first.
        ::setpriority(PRIO_PROCESS, pid_t(::syscall(SYS_gettid)), 10);
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return stopping || !queue.empty(); });
            if (stopping)
                break;
            const Beeper::Tone tone = queue.front();
            queue.pop_front();
            playing = true;
            // The sink is copied and the mutex released, so push and setSink need not wait for the
            // tone to end. A sink set meanwhile applies from the next tone.
            Beeper::Sink current = sink;
            lock.unlock();
            if (current)
                current(tone);
            else
                playDefault(tone);
            lock.lock();
            playing = false;
            if (queue.empty())
                idle.notify_all();
        }
        playing = false;
        idle.notify_all();
    }

    // Locks the mutex itself, so the loop must not hold it. A push also wakes this wait, but only
    // stopping ends it early.
    void playDefault(const Beeper::Tone &tone)
    {
        std::unique_lock lock(mutex);
        wake.wait_for(lock, std::chrono::milliseconds(qMax(0, tone.duration)), [this] { return stopping; });
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<Beeper::Tone> queue;
    Beeper::Sink sink;
    std::thread worker;
    bool stopping = false;
    bool playing = false;
};

ToneQueue &toneQueue()
{
    static ToneQueue queue;
    return queue;
}

bool readInt(const QString &text, int *value)
{
    bool ok = false;
    *value = text.toInt(&ok, 10);
    return ok;
}

} // namespace

// One bad part rejects the whole pattern, and *tones is then left untouched. "1000:100;" fails as
// well, because the split yields an empty last part with one field instead of two. Negative
// numbers are refused.
bool Beeper::parse(const QString &pattern, QList<Tone> *tones)
{
    QList<Tone> result;
    for (const QString &part : pattern.split(QLatin1Char(';'))) {
        const QStringList fields = part.split(QLatin1Char(':'));
        Tone tone;
        if (fields.size() != 2 || !readInt(fields.at(0), &tone.frequency) || !readInt(fields.at(1), &tone.duration)
            || tone.frequency < 0 || tone.duration < 0)
            return false;
        result.append(tone);
    }
    if (tones)
        *tones = result;
    return true;
}

bool Beeper::play(const QString &pattern)
{
    QList<Tone> tones;
    if (!parse(pattern, &tones))
        return false;
    toneQueue().push(tones);
    return true;
}

void Beeper::setSink(Sink sink)
{
    toneQueue().setSink(std::move(sink));
}

bool Beeper::waitUntilIdle(int timeoutMs)
{
    return toneQueue().waitIdle(timeoutMs);
}

void Beeper::shutdown()
{
    toneQueue().stop();
}
