#include "FuzzSupport.h"
#include "family/processor/SafeParsing.h"
#include "tools/render/RenderOptions.h"

// orvo-render's command line: the input split at newlines into arguments.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    orvofuzz::setUpOnce();
    // As orvo-render's main takes them: each argument must be UTF-8 text.
    juce::StringArray arguments;
    const auto* bytes = reinterpret_cast<const char*> (data);
    std::size_t start = 0;

    for (std::size_t i = 0; i <= size; ++i)
    {
        if (i < size && bytes[i] != '\n')
            continue;

        juce::String argument;

        if (! kolbrith::SafeParsing::textFromBytes (bytes + start, i - start, argument))
            return 0;

        arguments.add (argument);
        start = i + 1;
    }

    juce::String error;
    juce::ignoreUnused (RenderOptions::parse (arguments, error));
    return 0;
}
