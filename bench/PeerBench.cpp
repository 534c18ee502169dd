/*
 * Loads two LV2 plug-ins through JUCE's hosting, sets each one's parameters after preparing it,
 * and checks that it really changes the signal before any timing. It then times whole-signal
 * passes block by block. Two counters turn the measured time into nanoseconds per channel sample
 * and seconds of audio per second. A reporter keeps each benchmark's median of the first counter,
 * so that `main` can print how the peer's cost compares with the plug-in's.
 */
#include "BenchSupport.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <benchmark/benchmark.h>

#include <iomanip>
#include <iostream>
#include <map>

// Orvo against a peer single-band dynamic equaliser, both hosted as LV2 plug-ins
// through JUCE in the same run: a peak band whose gain follows the signal, on 10 s of
// pink-ish noise at 48 kHz in blocks of 512. The peer is mono, so both are reported
// per channel.

namespace
{
using namespace orvobench;

const char* const orvoUri = "https://kolbrith.com/plugins/orvo";
// `run` compares against this URI to pick which parameter names to set.
const char* const peerUri = "urn:zamaudio:ZamDynamicEQ";

// Returns null when the URI is not among the plug-ins found; `run` then skips the benchmark with
// an error.
std::unique_ptr<juce::AudioPluginInstance> load (const juce::String& uri)
{
    juce::AudioPluginFormatManager formats;
    // The manager takes ownership of the format, so the raw pointer stays valid for as long as
    // `formats` lives.
    auto* format = new juce::LV2PluginFormat();
    formats.addFormat (format);

    // The peer comes from the system folders JUCE always reads; Orvo from the build.
    format->searchPathsForPlugins (
        juce::FileSearchPath (juce::File (ORVO_LV2_BUNDLE).getParentDirectory().getFullPathName()), true, false);

    juce::OwnedArray<juce::PluginDescription> found;
    // Only the first description found for the URI is instantiated.
    format->findAllTypesForFile (found, uri);

    if (found.isEmpty())
        return {};

    juce::String error;
    return formats.createPluginInstance (*found[0], sampleRate, blockSize, error);
}

// Matches by display name, and every parameter with that name gets the value; an unknown name
// changes nothing.
void set (juce::AudioPluginInstance& plugin, const juce::String& name, float normalised)
{
    for (auto* p : plugin.getParameters())
        if (p->getName (100) == name)
            p->setValueNotifyingHost (normalised);
}

/** Processes the whole signal once and returns the largest change the plug-in made. */
float processAll (juce::AudioPluginInstance& plugin, juce::AudioBuffer<float>& buffer, int audioChannels)
{
    // The buffer may have more channels than carry audio, so the signal is made for all of them.
    const auto source = makeTestSignal (buffer.getNumChannels());
    buffer.makeCopyOf (source);
    juce::MidiBuffer midi;

    for (int start = 0; start < numFrames; start += blockSize)
    {
        // This block points into the buffer's own memory at `start`, so the plug-in processes the
        // buffer in place.
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start,
                                        blockLength (start));
        plugin.processBlock (block, midi);
    }

    float change = 0.0f;

    // Only the first `audioChannels` are compared, so for the mono peer only channel 0 counts.
    for (int ch = 0; ch < audioChannels; ++ch)
        for (int i = 0; i < numFrames; ++i)
            change = std::max (change, std::abs (buffer.getSample (ch, i) - source.getSample (ch, i)));

    return change;
}

// When `modulated` is false, a signal left unchanged is expected and does not skip the run.
void run (benchmark::State& state, const juce::String& uri, int audioChannels, bool modulated = true)
{
    auto plugin = load (uri);

    if (plugin == nullptr)
    {
        state.SkipWithError ((uri + " is not installed").toRawUTF8());
        return;
    }

    // JUCE's LV2 hosting re-creates the plug-in when it is prepared: set parameters after.
    plugin->prepareToPlay (sampleRate, blockSize);

    if (uri == peerUri)
    {
        set (*plugin, "Peak", 1.0f);
        set (*plugin, "Threshold", 0.5f);     // -40 dB
        set (*plugin, "Max Boost/Cut", 1.0f); // 10 dB
    }
    else
    {
        // Orvo's LV2 controls are in their own units; the host spreads them linearly.
        set (*plugin, "Frequency", (2000.0f - 20.0f) / (20000.0f - 20.0f));
        set (*plugin, "Gain", 0.25f);           // -9 dB
        set (*plugin, "Mod Destination", 1.0f); // gain
        // A minimum of 1 is meant to hold the band still, which gives the static run.
        set (*plugin, "Mod Minimum", modulated ? 0.0f : 1.0f);
    }

    // Uses the larger of input and output counts, so that one in-place buffer serves both sides.
    const auto channels = std::max (plugin->getTotalNumInputChannels(), plugin->getTotalNumOutputChannels());
    juce::AudioBuffer<float> buffer (channels, numFrames);

    // A largest change below 1e-4 counts as no action at all.
    if (processAll (*plugin, buffer, audioChannels) < 1.0e-4f && modulated)
    {
        state.SkipWithError ((uri + " does not act on the signal").toRawUTF8());
        return;
    }

    for (auto _ : state)
    {
        // Rebuilding the input is kept out of the timing; only the block loop is measured.
        state.PauseTiming();
        const auto source = makeTestSignal (channels);
        buffer.makeCopyOf (source);
        state.ResumeTiming();

        juce::MidiBuffer midi;

        for (int start = 0; start < numFrames; start += blockSize)
        {
            juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), channels, start, blockLength (start));
            plugin->processBlock (block, midi);
        }
    }

    // As an inverted rate, this counter is seconds per channel sample: for 10 s at 48 kHz in
    // stereo, each iteration covers 960 000 channel samples.
    state.counters["ns/channel-sample"]
        = benchmark::Counter ((double) numFrames * audioChannels * (double) state.iterations(),
                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // A value of 50 here means that 50 seconds of one channel's audio are processed per second of
    // real time.
    state.counters["x_realtime/channel"] = benchmark::Counter (
        (double) numFrames * audioChannels / sampleRate * (double) state.iterations(), benchmark::Counter::kIsRate);
}

class PerChannelReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns (const std::vector<Run>& runs) override
    {
        // Only median aggregate rows are kept; when a run produces none, `printRatio` prints
        // nothing.
        for (const auto& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                if (const auto it = run.counters.find ("ns/channel-sample"); it != run.counters.end())
                    perChannel[run.run_name.function_name] = it->second.value;

        benchmark::ConsoleReporter::ReportRuns (runs);
    }

    void printRatio() const
    {
        // These names must match the names registered in `main` exactly.
        const auto orvo = perChannel.find ("Orvo/LV2/Peak/Gain"), peer = perChannel.find ("Peer/LV2/ZamDynamicEQ");

        // Values are seconds per channel sample, hence the factor of 1e9 for nanoseconds.
        if (orvo != perChannel.end() && peer != perChannel.end() && orvo->second > 0.0)
            std::cout << "\npeer / Orvo per channel: " << std::fixed << std::setprecision (2)
                      << peer->second / orvo->second << "x (Orvo " << orvo->second * 1e9 << " ns, peer "
                      << peer->second * 1e9 << " ns per channel sample)\n";
    }

private:
    std::map<std::string, double> perChannel;
};
} // namespace

int main (int argc, char** argv)
{
    const PrivateEnvironment environment;
    const juce::ScopedJuceInitialiser_GUI juce;

    // Real time is used because plug-in hosting may do work on other threads.
    benchmark::RegisterBenchmark ("Orvo/LV2/Peak/Gain", [] (benchmark::State& s) { run (s, orvoUri, 2); })
        ->Unit (benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark ("Orvo/LV2/Peak/Static", [] (benchmark::State& s) { run (s, orvoUri, 2, false); })
        ->Unit (benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark ("Peer/LV2/ZamDynamicEQ", [] (benchmark::State& s) { run (s, peerUri, 1); })
        ->Unit (benchmark::kMillisecond)
        ->UseRealTime();

    PerChannelReporter reporter;
    runBenchmarks (argc, argv, reporter);
    // Printed after every benchmark has reported, so that both medians are known.
    reporter.printRatio();
    return 0;
}
