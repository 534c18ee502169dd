#pragma once

#include <juce_core/juce_core.h>

#include <chrono>
#include <filesystem>
#include <malloc.h>
#include <map>
#include <memory>
#include <utility>

// A preset library of a chosen size, for measuring what a big library costs.

namespace orvobench
{
/** Bytes the heap hands out now, mapped blocks included. */
inline double heapInUse()
{
    const auto info = mallinfo2();
    return (double) info.uordblks + (double) info.hblkhd;
}

/** A factory library (the source tree's) and a user library of this many presets in
    twenty folders, dated an hour back as a library in use is. */
class Library
{
public:
    explicit Library (int userPresets)
    {
        folder.createDirectory();
        std::filesystem::copy (ORVO_FACTORY_PRESETS_SOURCE, factory.getFullPathName().toStdString(),
                               std::filesystem::copy_options::recursive);

        const auto user = config.getChildFile ("Audio/Presets/Kolbrith/Orvo");
        const auto text = juce::File (ORVO_FACTORY_PRESETS_SOURCE)
                              .getChildFile ("De-essing/Vocal De-esser.vpre")
                              .loadFileAsString();

        for (int i = 0; i < userPresets; ++i)
        {
            const auto file = user.getChildFile ("Folder " + juce::String (i % 20 + 1))
                                  .getChildFile ("User Preset " + juce::String (i + 1) + ".vpre");
            file.getParentDirectory().createDirectory();
            file.replaceWithText (text);
        }

        const auto past = std::filesystem::file_time_type::clock::now() - std::chrono::hours (1);

        for (const auto& f : folder.findChildFiles (juce::File::findDirectories, true))
            std::filesystem::last_write_time (f.getFullPathName().toStdString(), past);
    }

    ~Library() { folder.deleteRecursively(); }

    /** Points the plug-in at this library. */
    void use() const
    {
        ::setenv ("XDG_CONFIG_HOME", config.getFullPathName().toRawUTF8(), 1);
        ::setenv ("ORVO_FACTORY_PRESET_DIR", factory.getFullPathName().toRawUTF8(), 1);
    }

private:
    juce::File folder = juce::File::createTempFile ("orvo-scale");
    juce::File factory = folder.getChildFile ("factory");
    juce::File config = folder.getChildFile ("config");
};

/** The libraries measured: the factory's alone, and with 2 000 and 20 000 user presets. */
inline constexpr std::pair<const char*, int> librarySizes[]
    = { { "Factory", 0 }, { "2000", 2000 }, { "20000", 20000 } };

inline const Library& libraryOf (int userPresets)
{
    static std::map<int, std::unique_ptr<Library>> libraries;
    auto& library = libraries[userPresets];

    if (library == nullptr)
        library = std::make_unique<Library> (userPresets);

    return *library;
}

} // namespace orvobench
