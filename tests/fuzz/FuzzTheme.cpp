#include "FuzzSupport.h"
#include "family/lookandfeel/KolbrithLookAndFeel.h"
#include "family/processor/SafeParsing.h"

// A theme document, through the loader's text seam.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    orvofuzz::setUpOnce();
    orvofuzz::silenceLog();
    static kolbrith::KolbrithLookAndFeel lookAndFeel;
    // A juce::String is valid UTF-8 by contract; only such text reaches the loader.
    juce::String text;

    if (kolbrith::SafeParsing::textFromBytes (data, size, text))
        lookAndFeel.loadThemeText ("Fuzz", text);
    return 0;
}
