#pragma once

#include <juce_core/juce_core.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

namespace orvotest
{
/** Seconds each stress run lasts; ORVO_STRESS_SECONDS makes it longer on demand. */
inline double stressSeconds (double byDefault = 2.0)
{
    const auto text = juce::SystemStats::getEnvironmentVariable ("ORVO_STRESS_SECONDS", {});
    return text.isNotEmpty() ? juce::jmax (0.1, text.getDoubleValue()) : byDefault;
}

/** Ends the whole test program when the threads it watches stop making progress: a
    deadlocked thread cannot be joined, and hanging until CTest's timeout says less. */
class Watchdog
{
public:
    explicit Watchdog (std::chrono::seconds limit)
        : thread (
            [this, limit]
            {
                std::unique_lock<std::mutex> lock (mutex);

                if (! finished.wait_for (lock, limit, [this] { return done; }))
                {
                    std::fprintf (stderr, "Deadlock: the stress threads stopped making progress\n");
                    std::fflush (stderr);
                    std::_Exit (1);
                }
            })
    {
    }

    ~Watchdog()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            done = true;
        }

        finished.notify_all();
        thread.join();
    }

private:
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::thread thread;
};
} // namespace orvotest
