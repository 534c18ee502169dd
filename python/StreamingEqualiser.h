#pragma once

#include "tools/render/OfflineRenderer.h"

/**
    The processor behind one orvo.DynamicEQ: set up as orvo-render sets it up, fed a
    stream in calls of any length. Blocks are cut at the stream's multiples of the
    block size (and where a call ends), so one call over a whole file runs exactly the
    blocks orvo-render runs.

    The first call after construction or reset() fixes the stream's layout (channels,
    sidechain); the processor is prepared then, as a host prepares it.
*/
class StreamingEqualiser
{
public:
    /** Every parameter's value in its own units: what a copy needs to sound the same. */
    using Settings = std::vector<std::pair<juce::String, float>>;

    StreamingEqualiser (double sampleRate, int blockSize);

    juce::Result applyPreset (const juce::String& nameOrFile) { return renderer->applyPreset (nameOrFile); }
    void applySettings (const std::vector<RenderOptions::Setting>& settings) { renderer->applySettings (settings); }

    Settings getSettings() const;
    void setSettings (const Settings& settings);
    static void applySettings (DynamicEqAudioProcessor& processor, const Settings& settings);

    /** Holds on to the preset library the processor took, for the life of the process:
        the next equaliser, or the next file of a worker's batch, then takes it instead
        of scanning the folders again (a second for a library of 20 000 presets). */
    static void keepPresetLibrary (const DynamicEqAudioProcessor& processor);

    /** A parameter's value in its own units. */
    float getValue (const juce::String& parameterID) const;

    /** Why a call with this layout cannot continue the stream, or ok. */
    juce::Result checkLayout (int numChannels, int sidechainChannels) const;

    /** Processes numSamples of the channels in place; sidechain holds sidechainChannels
        channels of the same length (none: nullptr). The layout must pass checkLayout. */
    void process (float* const* channels, int numChannels, float* const* sidechain, int sidechainChannels,
                  juce::int64 numSamples);

    /** Starts a new stream: filter and envelope memory cleared, settings kept. */
    void reset();

    double getSampleRate() const noexcept { return sampleRate; }
    int getBlockSize() const noexcept { return blockSize; }

private:
    void prepare (int numChannels, int sidechainChannels);

    const double sampleRate;
    const int blockSize;
    std::unique_ptr<DynamicEqAudioProcessor> processor;
    std::unique_ptr<OfflineRenderer> renderer;
    bool prepared = false;
    int streamChannels = 0, streamSidechain = 0;
    juce::int64 position = 0;
    std::vector<float*> pointers;
};
