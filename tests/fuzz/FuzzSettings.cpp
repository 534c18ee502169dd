/*
 * Writes the input as a settings file, passes it through setAsideIfUnsafe, opens it, and reads its
 * scale and theme name.
 */
#include "FuzzSupport.h"
#include "family/editor/Settings.h"

// The settings file, opened as the processor opens it.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    orvofuzz::setUpOnce();
    orvofuzz::silenceLog();

    bool setAside = false;
    const auto file
        = kolbrith::Settings::setAsideIfUnsafe (orvofuzz::writeInput (data, size, "settings.settings"), setAside);
    juce::PropertiesFile settings (file, {});
    const auto scale = kolbrith::Settings::getScale (settings);

    // Aborting makes the fuzzer report any input whose scale falls outside the allowed range, NaN
    // included.
    if (! (scale >= kolbrith::Settings::minimumScale && scale <= kolbrith::Settings::maximumScale))
        std::abort();

    juce::ignoreUnused (kolbrith::Settings::getThemeName (settings));
    // Keeps the PropertiesFile from writing anything back when it is destroyed.
    settings.setNeedsToBeSaved (false);
    return 0;
}
