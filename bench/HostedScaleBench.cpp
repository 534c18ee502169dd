#include "BenchSupport.h"
#include "PresetLibrary.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <benchmark/benchmark.h>

// Creating Orvo as a host does, through its VST3 wrapper, with the factory library
// alone and with 2 000 and 20 000 user presets: a later instance's time and the heap it
// adds, the host's own copy of the program list included.

namespace
{
using namespace orvobench;

const juce::PluginDescription& orvoVst3()
{
    static const auto description = []
    {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, ORVO_VST3_BUNDLE);
        return found.isEmpty() ? juce::PluginDescription() : *found[0];
    }();

    return description;
}

std::unique_ptr<juce::AudioPluginInstance> createOrvo()
{
    juce::VST3PluginFormat format;
    juce::String error;
    return format.createInstanceFromDescription (orvoVst3(), sampleRate, blockSize, error);
}

/** A later instance: one is kept alive, as a session's first track keeps it. Destroying
    is not timed. */
void createLater (benchmark::State& state, int userPresets)
{
    libraryOf (userPresets).use();
    const auto first = createOrvo();

    if (first == nullptr)
    {
        state.SkipWithError ("Orvo's VST3 bundle did not load");
        return;
    }

    double bytes = 0.0;
    int programs = 0;

    for (auto _ : state)
    {
        const auto before = heapInUse();
        auto instance = createOrvo();
        bytes += heapInUse() - before;

        state.PauseTiming();
        programs = instance->getNumPrograms();
        instance.reset();
        state.ResumeTiming();
    }

    state.counters["KB"] = bytes / (double) state.iterations() / 1024.0;
    state.counters["programs"] = programs;
}
} // namespace

int main (int argc, char** argv)
{
    const PrivateEnvironment environment;
    const juce::ScopedJuceInitialiser_GUI juce;

    for (const auto& [name, presets] : librarySizes)
        benchmark::RegisterBenchmark ((std::string ("VST3/Create/Later/") + name).c_str(),
                                      [presets = presets] (benchmark::State& s) { createLater (s, presets); })
            ->Unit (benchmark::kMillisecond)
            ->UseRealTime();

    MedianReporter reporter;
    runBenchmarks (argc, argv, reporter);
    return 0;
}
