#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace orvotest
{
/** Orvo's LV2 identifier. */
extern const char* const lv2Uri;

/** The built VST3 or LV2 bundle, loaded through JUCE's plug-in hosting as a DAW would;
    a test failure and null when it cannot be. */
std::unique_ptr<juce::AudioPluginInstance> loadPlugin (const juce::String& formatName, double sampleRate,
                                                       int blockSize);

/** The plug-in's own parameters, without anything the wrapper adds for the host. */
juce::Array<juce::AudioProcessorParameter*> ownParameters (juce::AudioPluginInstance& plugin);

juce::AudioProcessorParameter* parameterNamed (juce::AudioPluginInstance& plugin, const juce::String& name);

/** Points plug-ins loaded while it lives at the source tree's factory library. */
class ScopedFactoryLibrary
{
public:
    ScopedFactoryLibrary();
    ~ScopedFactoryLibrary();

private:
    juce::String previous;
};
} // namespace orvotest
