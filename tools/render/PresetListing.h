#pragma once

#include "plugin/DynamicEqAudioProcessor.h"

/** The library as --list-presets shows it, shared with the Python module. */
struct PresetListing
{
    struct Entry
    {
        /** The preset's number in the library, as --preset and the hosts count. */
        int index = 0;
        kolbrith::Preset preset;
        /** The preset's folder inside its library ("Vocals/"), empty at the top. */
        juce::String folder;
    };

    static std::vector<Entry> list (const kolbrith::PresetManager& manager);
};
