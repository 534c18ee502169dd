#include "FuzzSupport.h"
#include "plugin/DynamicEqAudioProcessor.h"

// A preset file, loaded as the browser or orvo-render --preset FILE would.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    orvofuzz::setUpOnce();
    static DynamicEqAudioProcessor processor;
    processor.presetManager.loadPresetFile (orvofuzz::writeInput (data, size, "input.vpre"));

    for (auto* parameter : processor.getParameters())
        if (! (parameter->getValue() >= 0.0f && parameter->getValue() <= 1.0f))
            std::abort();

    return 0;
}
