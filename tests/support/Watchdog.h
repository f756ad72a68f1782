#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

// Ends a test process that stops making progress. A test that could hang
// (threads waiting for each other, a modal loop that nobody ends) keeps one
// of these for as long as it runs; when the time passes before the watchdog
// goes out of scope, it reports what did not finish and ends the process
// with a failure, so CI sees a failed test instead of a hung one.
class Watchdog
{
public:
    Watchdog(std::chrono::seconds limit, std::string what)
        : task(std::move(what))
        , guard([this, limit] {
            std::unique_lock lock(mutex);
            if (!wake.wait_for(lock, limit, [this] { return done; })) {
                std::fprintf(stderr, "FAIL!  : watchdog: %s did not finish within %lld s\n", task.c_str(),
                             static_cast<long long>(limit.count()));
                std::fflush(stderr);
                std::_Exit(3);
            }
        })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard lock(mutex);
            done = true;
        }
        wake.notify_all();
        guard.join();
    }
    Watchdog(const Watchdog &) = delete;
    Watchdog &operator=(const Watchdog &) = delete;

private:
    std::string task;
    std::mutex mutex;
    std::condition_variable wake;
    bool done = false;
    std::thread guard;
};
