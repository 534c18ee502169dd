#include "KolbrithLogger.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace kolbrith
{
KolbrithLogger::KolbrithLogger (const juce::File& file)
    : logFile (file)
{
    if (! logFile.exists())
        (void) logFile.create();
}

KolbrithLogger::~KolbrithLogger() = default;

namespace
{
class ProcessLog : public juce::Logger
{
public:
    void logMessage (const juce::String& message) override
    {
        const std::lock_guard<std::mutex> guard (mutex);

        if (installed.empty())
            outputDebugString (message);
        else
            installed.back()->logMessage (message);
    }

    std::mutex mutex;
    std::vector<KolbrithLogger*> installed;
};

ProcessLog& getProcessLog()
{
    // Never destroyed: an instance a host never deletes keeps JUCE pointing here while
    // static objects are torn down at exit, and their destructors may still log.
    static auto& log = *new ProcessLog();
    return log;
}
} // namespace

void KolbrithLogger::install (KolbrithLogger& logger)
{
    auto& log = getProcessLog();
    const std::lock_guard<std::mutex> guard (log.mutex);
    log.installed.push_back (&logger);

    // JUCE reads its pointer without a lock: write it only when it changes.
    if (juce::Logger::getCurrentLogger() != &log)
        juce::Logger::setCurrentLogger (&log);
}

void KolbrithLogger::uninstall (KolbrithLogger& logger)
{
    auto& log = getProcessLog();
    const std::lock_guard<std::mutex> guard (log.mutex);
    log.installed.erase (std::remove (log.installed.begin(), log.installed.end(), &logger), log.installed.end());

    if (log.installed.empty())
        juce::Logger::setCurrentLogger (nullptr);
}

juce::String KolbrithLogger::formatTimeStamp (juce::Time time)
{
    return time.formatted ("%d/%m/%Y %H:%M:%S ");
}

void KolbrithLogger::logMessage (const juce::String& message)
{
    const juce::ScopedLock sl (lock);

    juce::FileOutputStream stream (logFile, 256);

    if (stream.failedToOpen())
        return;

    stream.writeText (formatTimeStamp (juce::Time::getCurrentTime()), false, false, nullptr);
    stream.writeText (message, false, false, nullptr);
    stream.writeText (stream.getNewLineString(), false, false, nullptr);
}
} // namespace kolbrith
