#pragma once

#include "AudioFileReader.h"
#include "RenderOptions.h"
#include "plugin/DynamicEqAudioProcessor.h"

#include <atomic>
#include <functional>
#include <optional>

/**
    Runs DynamicEqAudioProcessor over an audio file block by block, as a host would,
    and writes the result. The output goes to a temporary file beside the target and
    replaces it only when everything succeeded.
*/
class OfflineRenderer
{
public:
    struct Levels
    {
        float peak = 0.0f;
        double sumOfSquares = 0.0;
        juce::int64 samples = 0;

        /** Adds a block's input to in and its output to out, channel by channel in
            order (the order fixes the printed figures); the two sides' running sums and
            peaks side by side, each waiting only on its own. */
        static void addBoth (Levels& in, const juce::AudioBuffer<float>& input, Levels& out,
                             const juce::AudioBuffer<float>& output, int numChannels, int numSamples);
        double getRms() const { return samples > 0 ? std::sqrt (sumOfSquares / (double) samples) : 0.0; }
    };

    struct Summary
    {
        double seconds = 0.0;
        double sampleRate = 0.0;
        int channels = 0;
        int bitDepth = 0;
        Levels in, out;
        /** Energy in the sibilance band (5 to 10 kHz) before and after; not measured at
            sample rates that cannot hold the band. */
        std::optional<double> sibilanceEnergyIn, sibilanceEnergyOut;
        double elapsedSeconds = 0.0;
        /** Samples above full scale, counted for integer outputs, which clip them. */
        juce::int64 clippedSamples = 0;
        /** "note: …" on how the output's format was chosen, "warning: …" on clipping. */
        juce::StringArray messages;

        /** One line: duration, levels in and out, time taken and speed. */
        juce::String describe() const;
    };

    explicit OfflineRenderer (DynamicEqAudioProcessor& processor);

    /** Applies a library preset by name, or a preset file by path, through the preset library. */
    juce::Result applyPreset (const juce::String& nameOrFile);

    /** Sets each parameter in its own units. */
    void applySettings (const std::vector<RenderOptions::Setting>& settings);

    /** Renders options.input to options.output. progress gets the fraction done after each
        block; a set cancel flag stops the render and leaves no output behind. */
    juce::Result render (const RenderOptions& options, Summary& summary,
                         const std::function<void (double)>& progress = {}, const std::atomic<bool>* cancel = nullptr);

    /** Sets the processor up as a host would for audio of this shape: the main buses
        with numChannels, the sidechain bus only when fed; then prepared. Everything
        that runs Orvo over files or streams prepares it this one way, so they agree
        bit for bit. */
    static juce::Result prepareAsHost (DynamicEqAudioProcessor& processor, double sampleRate, int blockSize,
                                       int numChannels, int sidechainChannels);

    /** Whether the file's extension is one of the formats written (WAV, AIFF, FLAC). */
    static bool writesFormatOf (const juce::File& file);

    /** Library presets whose names are close to the text, closest first. */
    juce::StringArray findCloseNames (const juce::String& text) const;

private:
    static juce::Result chooseBitDepth (const RenderOptions& options, const AudioFileReader& reader,
                                        juce::AudioFormat& format, bool isWav, int& bitDepth, juce::String& note);
    static juce::int64 countClipped (const juce::AudioBuffer<float>& block, int numChannels, int numSamples);
    juce::String describeClipping (const Summary& summary, bool isWav) const;

    DynamicEqAudioProcessor& processor;
    juce::AudioFormatManager formats;
};
