// Writes the LV2 bundle's description beside its binary, at build time.
#include "plugin/DynamicEqAudioProcessor.h"
#include "plugin/lv2/OrvoLv2Bundle.h"

#include <iostream>

int main (int argc, char* argv[])
{
    // Exactly four arguments are required; any other count prints usage and exits with 2.
    if (argc != 5)
    {
        std::cerr << "usage: orvo-lv2-bundle BUNDLE_DIR BINARY_NAME WEBSITE LICENCE_URI\n";
        return 2;
    }

    // JUCE's GUI support is initialised before the processor is built and stays up until main
    // returns.
    const juce::ScopedJuceInitialiser_GUI juce;
    DynamicEqAudioProcessor processor;
    const auto result
        = OrvoLv2Bundle::write (juce::File (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1])), processor,
                                { argv[2], argv[3], argv[4] });

    // A failed write exits with 1 and prints the writer's message.
    if (result.failed())
    {
        std::cerr << "orvo-lv2-bundle: " << result.getErrorMessage() << "\n";
        return 1;
    }

    return 0;
}
