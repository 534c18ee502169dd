#include "FuzzSupport.h"
#include "plugin/DynamicEqAudioProcessor.h"

// The host's state block: any bytes a project file may hold.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    orvofuzz::setUpOnce();
    static DynamicEqAudioProcessor processor;
    processor.setStateInformation (data, (int) size);

    for (auto* parameter : processor.getParameters())
        if (! (parameter->getValue() >= 0.0f && parameter->getValue() <= 1.0f))
            std::abort();

    return 0;
}
