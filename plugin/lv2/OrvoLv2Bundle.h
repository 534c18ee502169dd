#pragma once

#include <juce_core/juce_core.h>

class DynamicEqAudioProcessor;

/**
    Writes what an LV2 host reads of Orvo's bundle: the manifest, the plug-in and its
    ports, the editor, and one standard preset per factory preset, with the port values
    the preset sets. Runs at build time on a processor that sees the source tree's
    factory library, so every build ships the same presets.
*/
struct OrvoLv2Bundle
{
    struct Details
    {
        juce::String binaryName;
        juce::String website;
        juce::String licence;
    };

    static juce::Result write (const juce::File& bundle, DynamicEqAudioProcessor& processor, const Details& details);
};
