/*
 * Runs one DynamicEqAudioProcessor as a stream. An OfflineRenderer bound to it applies presets and
 * textual settings, while raw float settings are read and written here per parameter ID. process()
 * prepares the processor on its first call, then cuts every call into blocks aligned to the
 * running stream position. reset() replaces the processor and renderer and carries the settings
 * across. A process-wide holder keeps the latest preset library alive.
 */
#include "StreamingEqualiser.h"

#include "family/processor/ParameterState.h"

#include "family/presets/PresetLibraryCache.h"
#include "plugin/OrvoParameters.h"

#include <mutex>

// The renderer refers to the processor, so the processor is built first.
StreamingEqualiser::StreamingEqualiser (double rate, int size)
    : sampleRate (rate)
    , blockSize (size)
    , processor (std::make_unique<DynamicEqAudioProcessor>())
    , renderer (std::make_unique<OfflineRenderer> (*processor))
{
    keepPresetLibrary (*processor);
}

void StreamingEqualiser::keepPresetLibrary (const DynamicEqAudioProcessor& target)
{
    // Never destroyed: it may outlive the interpreter's own teardown.
    static auto* kept = new std::pair<std::mutex, std::shared_ptr<const kolbrith::PresetLibrary>>();
    const auto& manager = target.presetManager;
    // Locked because batch workers call applySettings, and so this, from several threads; the
    // previous library is released when replaced.
    auto library = kolbrith::PresetLibraryCache::get (manager.getFactoryFolderPath(), manager.getUserFolderPath());

    const std::lock_guard<std::mutex> lock (kept->first);
    kept->second = std::move (library);
}

StreamingEqualiser::Settings StreamingEqualiser::getSettings() const
{
    Settings settings;

    // The value each parameter keeps, not the one it reads back after another way to
    // 0..1 and back: a copy given this holds the same value and reads back the same.
    for (const auto& info : OrvoParameterInfo::all())
        if (const auto* parameter
            = dynamic_cast<const juce::AudioParameterFloat*> (processor->parameters.getParameter (info.id)))
            settings.emplace_back (info.id, parameter->get());

    return settings;
}

void StreamingEqualiser::applySettings (DynamicEqAudioProcessor& target, const Settings& settings)
{
    keepPresetLibrary (target);

    for (const auto& [id, value] : settings)
    {
        auto* parameter = target.parameters.getParameter (id);

        // An unknown ID is skipped.
        if (parameter == nullptr)
            continue;

        // The value in its own units is turned to 0..1 for the parameter.
        parameter->setValueNotifyingHost (kolbrith::normalisedValueFor (*parameter, value));
    }
}

void StreamingEqualiser::setSettings (const Settings& settings)
{
    applySettings (*processor, settings);
}

float StreamingEqualiser::getValue (const juce::String& parameterID) const
{
    const auto* value = processor->parameters.getRawParameterValue (parameterID);
    // An unknown ID reads 0.
    return value != nullptr ? value->load() : 0.0f;
}

juce::Result StreamingEqualiser::checkLayout (int numChannels, int sidechainChannels) const
{
    if (! prepared || (numChannels == streamChannels && sidechainChannels == streamSidechain))
        return juce::Result::ok();

    const auto describe = [] (int channels, int side)
    {
        return juce::String (channels == 1 ? "mono" : "stereo")
               + (side == 0   ? " without a sidechain"
                  : side == 1 ? " with a mono sidechain"
                              : " with a stereo sidechain");
    };

    return juce::Result::fail ("this stream is " + describe (streamChannels, streamSidechain) + ", not "
                               + describe (numChannels, sidechainChannels) + "; call reset() to start another");
}

void StreamingEqualiser::prepare (int numChannels, int sidechainChannels)
{
    // Mono and stereo, which the module lets through, are layouts the processor takes.
    [[maybe_unused]] const auto layout
        = OfflineRenderer::prepareAsHost (*processor, sampleRate, blockSize, numChannels, sidechainChannels);
    jassert (layout.wasOk());

    // Main channels come first, then the sidechain's, in one pointer list.
    pointers.resize ((size_t) (numChannels + sidechainChannels));
    streamChannels = numChannels;
    streamSidechain = sidechainChannels;
    prepared = true;
}

void StreamingEqualiser::process (float* const* channels, int numChannels, float* const* sidechain,
                                  int sidechainChannels, juce::int64 numSamples)
{
    jassert (checkLayout (numChannels, sidechainChannels).wasOk());

    if (! prepared)
        prepare (numChannels, sidechainChannels);

    juce::MidiBuffer midi;

    for (juce::int64 done = 0; done < numSamples;)
    {
        // Cuts at the stream's block multiples. With blockSize 512 and position 1000, the first
        // block is 512 − 488 = 24 samples, reaching 1024, and full blocks follow. So where calls
        // split never moves later boundaries.
        const auto n = (int) std::min<juce::int64> (blockSize - position % blockSize, numSamples - done);

        for (int ch = 0; ch < numChannels; ++ch)
            pointers[(size_t) ch] = channels[ch] + done;

        for (int ch = 0; ch < sidechainChannels; ++ch)
            pointers[(size_t) (numChannels + ch)] = sidechain[ch] + done;

        // Wraps the caller's memory without copying, so processing happens in place.
        juce::AudioBuffer<float> block (pointers.data(), (int) pointers.size(), n);
        processor->processBlock (block, midi);

        done += n;
        position += n;
    }
}

void StreamingEqualiser::reset()
{
    // A new processor with the same settings: nothing of the old stream survives.
    const auto settings = getSettings();
    // The renderer was built on the old processor, so it goes before that processor.
    renderer.reset();
    processor = std::make_unique<DynamicEqAudioProcessor>();
    renderer = std::make_unique<OfflineRenderer> (*processor);
    setSettings (settings);

    // The next process call prepares again and may fix a different layout.
    prepared = false;
    position = 0;
}
