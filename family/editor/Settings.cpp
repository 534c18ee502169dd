/*
 * Reads and writes the per-user settings: mapping selector ids to scales, validating the stored
 * scale, reading the theme name, saving with a logged explanation when the save fails, and setting
 * aside or skipping files too large or nested too deeply to parse.
 */
#include "Settings.h"

#include "family/processor/SafeParsing.h"

namespace kolbrith
{
const std::array<Settings::ScaleChoice, 6> Settings::scaleChoices { {
    { 1, "Tiny", 0.5 },
    { 2, "Small", 0.75 },
    { 3, "Normal", 1.0 },
    { 4, "Big", 1.25 },
    { 5, "Bigger", 1.5 },
    { 6, "Massive", 2.0 },
} };

// A stored 1.25 matches "Big" and gives id 4; any value not exactly one of the six gives 0.
int Settings::getScaleId (double scale)
{
    // Compared as floats, largest first, as the values were once written.
    for (auto it = scaleChoices.rbegin(); it != scaleChoices.rend(); ++it)
        if ((float) scale == (float) it->value)
            return it->id;

    return 0;
}

double Settings::getScaleForId (int id)
{
    for (const auto& choice : scaleChoices)
        if (choice.id == id)
            return choice.value;

    // An unknown id, such as 0, gives the normal scale.
    return 1.0;
}

double Settings::getScale (const juce::PropertiesFile& settings)
{
    if (! settings.containsKey (scaleKey))
        return 1.0;

    const auto text = settings.getValue (scaleKey);
    // Text that is not a number reads as 0, which falls below the minimum, so the scale becomes
    // 1.0.
    const auto scale = text.getDoubleValue();

    if (! std::isfinite (scale) || scale < minimumScale || scale > maximumScale)
    {
        juce::Logger::writeToLog ("Ignoring the scale \"" + text + "\" in the settings file; using 1.0");
        return 1.0;
    }

    return scale;
}

juce::String Settings::getThemeName (const juce::PropertiesFile& settings)
{
    return settings.getValue (themeKey, "Default");
}

bool Settings::saveNow (juce::PropertiesFile& settings, const WriteAccessCheck& hasWriteAccess)
{
    bool saved = false;

    {
        // The save runs under the file's own lock, so no other thread changes it while it is being
        // written.
        const juce::ScopedLock sl (settings.getLock());
        saved = settings.saveIfNeeded();
    }

    if (! saved)
        for (const auto& line : describeSaveFailure (settings.getFile(), hasWriteAccess))
            juce::Logger::writeToLog (line);

    return saved;
}

juce::StringArray Settings::describeSaveFailure (const juce::File& file, const WriteAccessCheck& hasWriteAccess)
{
    juce::StringArray lines { "Unable to save the custom settings..." };

    // Only the first of these checks that applies is reported.
    if (! file.existsAsFile())
        lines.add ("   ...Settings file doesn't exist");
    else if (! hasWriteAccess (file))
        lines.add ("   ...Settings file has no write access");
    else
        lines.add ("   ...Settings file has write access");

    const auto folder = file.getParentDirectory();

    // When the folder is missing but its parent is writable, no folder line is added.
    if (folder.isDirectory())
        lines.add (hasWriteAccess (folder) ? "   ...Parent folder has write access"
                                           : "   ...Parent folder has no write access");
    else if (! hasWriteAccess (folder.getParentDirectory()))
        lines.add ("   ...Parent folder doesn't exist, and cannot be created as we have no write access");

    return lines;
}
juce::File Settings::getSetAsideFile (const juce::File& file)
{
    return file.getSiblingFile (file.getFileName() + ".unreadable");
}

juce::File Settings::setAsideIfUnsafe (const juce::File& file, bool& wasSetAside)
{
    wasSetAside = false;

    // `wasSetAside` is true only when the rename succeeded.
    if (! SafeParsing::isSafeXmlFile (file, maxFileSize))
        wasSetAside = file.moveFileTo (getSetAsideFile (file));

    // The original path is returned either way; once the file has been moved, nothing is at that
    // path.
    return file;
}

void Settings::reloadIfSafe (juce::PropertiesFile& settings)
{
    // An unsafe file leaves the values already in memory in place.
    if (SafeParsing::isSafeXmlFile (settings.getFile(), maxFileSize))
        settings.reload();
    else
        juce::Logger::writeToLog ("Ignoring the changed settings file: too large or nested too deeply: "
                                  + settings.getFile().getFullPathName());
}
} // namespace kolbrith
