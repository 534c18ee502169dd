#include "FuzzSupport.h"
#include "family/editor/Settings.h"

namespace
{
struct QuietLogger : juce::Logger
{
    void logMessage (const juce::String&) override {}
};
} // namespace

// The settings file, opened as the processor opens it.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    orvofuzz::setUpOnce();
    static QuietLogger quiet;
    juce::Logger::setCurrentLogger (&quiet);

    bool setAside = false;
    const auto file
        = kolbrith::Settings::setAsideIfUnsafe (orvofuzz::writeInput (data, size, "settings.settings"), setAside);
    juce::PropertiesFile settings (file, {});
    const auto scale = kolbrith::Settings::getScale (settings);

    if (! (scale >= kolbrith::Settings::minimumScale && scale <= kolbrith::Settings::maximumScale))
        std::abort();

    juce::ignoreUnused (kolbrith::Settings::getThemeName (settings));
    settings.setNeedsToBeSaved (false);
    return 0;
}
