#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <functional>

namespace kolbrith
{
/**
    The keys of the per-user settings file and the rules for reading and saving them.
    Every instance of the plug-in shares the file; a value that cannot be used is
    replaced by its default so that an editor always opens.
*/
struct Settings
{
    static constexpr const char* scaleKey = "scale";
    static constexpr const char* themeKey = "theme";

    /** One entry of the scale selector. */
    struct ScaleChoice
    {
        int id;
        const char* name;
        double value;
    };

    static const std::array<ScaleChoice, 6> scaleChoices;

    /** The selector id of a scale, or 0 when it is none of the six. */
    static int getScaleId (double scale);

    /** The scale of a selector id; 1.0 for any other id. */
    static double getScaleForId (int id);

    /** The interface scale to apply: the stored number, or 1.0 (logged) when the text is
        no number or so small or large that the editor would be unusable. */
    static double getScale (const juce::PropertiesFile& settings);

    /** The theme name stored, "Default" when there is none. */
    static juce::String getThemeName (const juce::PropertiesFile& settings);

    /** Where a write-access question goes; JUCE's own check unless a test says otherwise. */
    using WriteAccessCheck = std::function<bool (const juce::File&)>;

    /** Saves pending changes at once. When that fails, writes why to the log: the file
        and its folder, as far as their existence and write access tell. */
    static bool saveNow (juce::PropertiesFile& settings, const WriteAccessCheck& hasWriteAccess);

    /** The log lines explaining a failed save of this file. */
    static juce::StringArray describeSaveFailure (const juce::File& file, const WriteAccessCheck& hasWriteAccess);

    static constexpr double minimumScale = 0.25, maximumScale = 4.0;

    /** Larger than any settings file we write by far; a larger one is not read. */
    static constexpr juce::int64 maxFileSize = 1 << 20;

    /** JUCE parses the settings file as soon as it opens it, recursively: a file too
        large or nested too deeply is renamed out of the way first (nothing is deleted),
        so the plug-in starts with the defaults. Returns the file, now safe to open. */
    static juce::File setAsideIfUnsafe (const juce::File& file, bool& wasSetAside);

    /** Where an unsafe settings file is kept: beside it, with ".unreadable" added. */
    static juce::File getSetAsideFile (const juce::File& file);

    /** Re-reads the file unless it has become unsafe to parse, which is logged. */
    static void reloadIfSafe (juce::PropertiesFile& settings);
};
} // namespace kolbrith
