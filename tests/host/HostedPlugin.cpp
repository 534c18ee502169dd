/*
 * Helpers that load the built plug-in bundles through JUCE's hosting and find their parameters,
 * shared by the hosted tests. loadPlugin picks the named format from JUCE's default set, gets the
 * plug-in's description from a bundle path or URI and creates an instance; at each step that fails
 * it records a gtest failure and returns null. ownParameters and parameterNamed work on such an
 * instance. ScopedFactoryLibrary sets the factory preset environment variable for plug-ins loaded
 * during its lifetime.
 */
#include "HostedPlugin.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace orvotest
{
// The LV2 format identifies the plug-in by this URI, not by a file path.
const char* const lv2Uri = "https://kolbrith.com/plugins/orvo";

std::unique_ptr<juce::AudioPluginInstance> loadPlugin (const juce::String& formatName, double sampleRate, int blockSize)
{
    juce::AudioPluginFormatManager formats;
    formats.addDefaultFormats();

    for (auto* format : formats.getFormats())
    {
        if (format->getName() != formatName)
            continue;

        // VST3 is found from the bundle path itself; only the LV2 branch below replaces it.
        juce::String identifier = ORVO_VST3_BUNDLE;

        if (formatName == "LV2")
        {
            // LV2 plug-ins are looked up by URI, so the directory holding the bundle is scanned
            // first, recursively, to make the URI known to the format.
            format->searchPathsForPlugins (
                juce::FileSearchPath (juce::File (ORVO_LV2_BUNDLE).getParentDirectory().getFullPathName()), true,
                false);
            identifier = lv2Uri;
        }

        juce::OwnedArray<juce::PluginDescription> descriptions;
        format->findAllTypesForFile (descriptions, identifier);

        if (descriptions.isEmpty())
        {
            ADD_FAILURE() << formatName << ": no plug-in found at " << identifier;
            return {};
        }

        juce::String error;
        // Only the first description found is instantiated.
        auto instance = formats.createPluginInstance (*descriptions[0], sampleRate, blockSize, error);

        if (instance == nullptr)
            ADD_FAILURE() << formatName << ": " << error;

        return instance;
    }

    // Reached when no default format has this name, for example LV2 in a build without LV2
    // hosting.
    ADD_FAILURE() << "no " << formatName << " hosting in this build";
    return {};
}

juce::Array<juce::AudioProcessorParameter*> ownParameters (juce::AudioPluginInstance& plugin)
{
    juce::Array<juce::AudioProcessorParameter*> result;

    // The wrapper's bypass parameter is left out. If there is none, getBypassParameter gives null,
    // no parameter is null, and so every parameter is kept.
    for (auto* p : plugin.getParameters())
        if (p != plugin.getBypassParameter())
            result.add (p);

    return result;
}

juce::AudioProcessorParameter* parameterNamed (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    // Names are compared up to 100 characters and the first match wins; the function returns null
    // when none matches.
    for (auto* p : ownParameters (plugin))
        if (p->getName (100) == name)
            return p;

    return nullptr;
}

// Saves the current value so the destructor can put it back, then overrides it for the object's
// lifetime.
ScopedFactoryLibrary::ScopedFactoryLibrary()
    : previous (juce::SystemStats::getEnvironmentVariable ("ORVO_FACTORY_PRESET_DIR", {}))
{
    ::setenv ("ORVO_FACTORY_PRESET_DIR", ORVO_FACTORY_PRESETS_SOURCE, 1);
}

ScopedFactoryLibrary::~ScopedFactoryLibrary()
{
    ::setenv ("ORVO_FACTORY_PRESET_DIR", previous.toRawUTF8(), 1);
}
} // namespace orvotest
