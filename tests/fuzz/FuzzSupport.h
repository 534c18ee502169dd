#pragma once

#include <juce_events/juce_events.h>

#include <cstdint>
#include <cstdlib>

// What every fuzz target shares: JUCE set up once, and private folders so that nothing
// the inputs do reaches the developer's own settings, log or presets.

namespace orvofuzz
{
inline void setUpOnce()
{
    static const auto done = []
    {
        const auto folder = juce::File::createTempFile ("orvo-fuzz");
        folder.createDirectory();
        ::setenv ("XDG_CONFIG_HOME", folder.getFullPathName().toRawUTF8(), 1);
        ::setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
        ::setenv ("ORVO_FACTORY_PRESET_DIR", folder.getChildFile ("factory").getFullPathName().toRawUTF8(), 1);
        juce::MessageManager::getInstance();
        return true;
    }();

    juce::ignoreUnused (done);
}

/** Keeps the inputs' log lines (missing theme keys and the like) out of the output. */
inline void silenceLog()
{
    struct QuietLogger : juce::Logger
    {
        void logMessage (const juce::String&) override {}
    };

    static QuietLogger quiet;
    juce::Logger::setCurrentLogger (&quiet);
}

/** A file in the private folder holding the input. */
inline juce::File writeInput (const std::uint8_t* data, std::size_t size, const char* name)
{
    const auto file
        = juce::File (juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {})).getChildFile (name);
    file.replaceWithData (data, size);
    return file;
}
} // namespace orvofuzz
