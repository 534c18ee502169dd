/*
 * Builds the family's file and folder paths from the plugin's build-time manufacturer, name and
 * version macros and JUCE's special folders, joining parts with "/". Settings, log and user
 * presets live under the per-user folder, which honours an absolute XDG_CONFIG_HOME. Factory
 * presets and the manual live under the shared folder, and each can be moved by an environment
 * variable named from the upper-cased product name. Nothing is created or checked on disk here.
 */
#include "KolbrithPaths.h"

namespace kolbrith
{
juce::String KolbrithPaths::getCompanyName()
{
    return JucePlugin_Manufacturer;
}

juce::String KolbrithPaths::getProductName()
{
    return JucePlugin_Name;
}

juce::String KolbrithPaths::getVersionString()
{
    return JucePlugin_VersionString;
}

juce::File KolbrithPaths::getUserApplicationDataFolder()
{
    // JUCE on Linux ignores the XDG variable itself.
    const auto xdg = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});

    // A relative or empty value is ignored: XDG_CONFIG_HOME=config falls back to JUCE's folder.
    if (juce::File::isAbsolutePath (xdg))
        return juce::File (xdg);

    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
}

juce::File KolbrithPaths::getCommonApplicationDataFolder()
{
    return juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory);
}

juce::String KolbrithPaths::getUserProductFolder()
{
    // <user data>/<company>/<product>, apart from the user presets, which put "/Audio/Presets/"
    // before the company.
    return getUserApplicationDataFolder().getFullPathName() + "/" + getCompanyName() + "/" + getProductName();
}

juce::File KolbrithPaths::getSettingsFile()
{
    return juce::File (getUserProductFolder() + "/" + "settings.settings");
}

juce::File KolbrithPaths::getLogFile()
{
    return juce::File (getUserProductFolder() + "/" + "log.log");
}

juce::String KolbrithPaths::getFactoryFolderVariable()
{
    // A product named "Synth" gives "SYNTH_FACTORY_PRESET_DIR".
    return getProductName().toUpperCase() + "_FACTORY_PRESET_DIR";
}

juce::File KolbrithPaths::getFactoryPresetFolder()
{
    // Tests, tools and staged installs point at another library this way.
    const auto overridden = juce::SystemStats::getEnvironmentVariable (getFactoryFolderVariable(), {});

    // The override is the whole library folder: company and product are not appended.
    if (juce::File::isAbsolutePath (overridden))
        return juce::File (overridden);

    return juce::File (getCommonApplicationDataFolder().getFullPathName() + "/Audio/Presets/" + getCompanyName() + "/"
                       + getProductName());
}

juce::File KolbrithPaths::getUserPresetFolder()
{
    return juce::File (getUserApplicationDataFolder().getFullPathName() + "/Audio/Presets/" + getCompanyName() + "/"
                       + getProductName());
}
juce::String KolbrithPaths::getManualFolderVariable()
{
    return getProductName().toUpperCase() + "_MANUAL_DIR";
}

juce::File KolbrithPaths::getManualFile()
{
    const auto fileName = getProductName() + " Manual " + getVersionString() + ".pdf";
    const auto overridden = juce::SystemStats::getEnvironmentVariable (getManualFolderVariable(), {});

    // Here the override names only the folder, and the versioned file name is still appended, so
    // each version looks for its own PDF.
    if (juce::File::isAbsolutePath (overridden))
        return juce::File (overridden + "/" + fileName);

    return juce::File (getCommonApplicationDataFolder().getFullPathName() + "/" + getCompanyName() + "/"
                       + getProductName() + "/" + fileName);
}

juce::String KolbrithPaths::getCompanyWebsite()
{
    return JucePlugin_ManufacturerWebsite;
}
} // namespace kolbrith
