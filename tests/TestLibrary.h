#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <filesystem>

namespace orvotest
{
/**
    A private factory library and user configuration for one test: the environment
    points the product at them while the object lives, and they are deleted after.
*/
class TestLibrary
{
public:
    TestLibrary()
    {
        root.createDirectory();
        factory.createDirectory();
        previousConfig = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
        previousFactory = juce::SystemStats::getEnvironmentVariable ("ORVO_FACTORY_PRESET_DIR", {});
        ::setenv ("XDG_CONFIG_HOME", config.getFullPathName().toRawUTF8(), 1);
        ::setenv ("ORVO_FACTORY_PRESET_DIR", factory.getFullPathName().toRawUTF8(), 1);
    }

    ~TestLibrary()
    {
        ::setenv ("XDG_CONFIG_HOME", previousConfig.toRawUTF8(), 1);
        ::setenv ("ORVO_FACTORY_PRESET_DIR", previousFactory.toRawUTF8(), 1);
        root.deleteRecursively();
    }

    /** Writes a preset file below the factory or user library and returns it. */
    juce::File addPreset (bool inFactory, const juce::String& relativePath, const juce::String& content = {}) const
    {
        auto file = (inFactory ? factory : userPresets).getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        file.replaceWithText (content.isNotEmpty() ? content : "<orvo version=\"1.5.4\"/>");
        return file;
    }

    /** Dates every folder of both libraries an hour back, as a library untouched for a
        while is: instances then share one scan of it instead of distrusting a folder
        changed moments before. */
    void settle() const
    {
        namespace fs = std::filesystem;
        const auto past = fs::file_time_type::clock::now() - std::chrono::hours (1);

        for (const auto& top : { factory, userPresets })
        {
            std::error_code error;
            fs::last_write_time (top.getFullPathName().toStdString(), past, error);

            for (const auto& folder : top.findChildFiles (juce::File::findDirectories, true))
                fs::last_write_time (folder.getFullPathName().toStdString(), past, error);
        }
    }

    juce::File root = juce::File::createTempFile ("orvo-library");
    juce::File factory = root.getChildFile ("factory");
    juce::File config = root.getChildFile ("config");
    juce::File userPresets = config.getChildFile ("Audio/Presets/Kolbrith/Orvo");
    juce::File logFile = config.getChildFile ("Kolbrith/Orvo/log.log");

private:
    juce::String previousConfig, previousFactory;
};
} // namespace orvotest
