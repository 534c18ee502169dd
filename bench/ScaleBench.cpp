#include "BenchSupport.h"
#include "PresetLibrary.h"
#include "plugin/DynamicEqAudioProcessor.h"

#include <benchmark/benchmark.h>

// Big sessions with big libraries: what creating an instance costs in time and memory
// with the factory library alone, with 2 000 and with 20 000 user presets, for the
// first instance of a process and for later ones; and what one instance's processing
// costs when 1, 16 or 64 run in turn, as a host runs a session's tracks on one core.

namespace
{
using namespace orvobench;

/** Creating an instance: with none alive the library is scanned, else the scan of the
    instance kept alive is taken. Destroying it is not timed. */
void createInstance (benchmark::State& state, int userPresets, bool later)
{
    libraryOf (userPresets).use();
    auto first = later ? std::make_unique<DynamicEqAudioProcessor>() : nullptr;
    double bytes = 0.0;

    for (auto _ : state)
    {
        const auto before = heapInUse();
        auto instance = std::make_unique<DynamicEqAudioProcessor>();
        bytes += heapInUse() - before;

        state.PauseTiming();
        instance.reset();
        state.ResumeTiming();
    }

    state.counters["KB"] = bytes / (double) state.iterations() / 1024.0;
}

/** Each of n instances processes the test signal, block by block in turn; reported per
    instance and stereo frame. */
void runInstances (benchmark::State& state, int count)
{
    std::vector<std::unique_ptr<DynamicEqAudioProcessor>> instances;
    std::vector<juce::AudioBuffer<float>> buffers;
    const auto& signal = makeTestSignal (3);

    for (int i = 0; i < count; ++i)
    {
        auto& processor = *instances.emplace_back (std::make_unique<DynamicEqAudioProcessor>());

        // Different settings per instance, as on a session's tracks.
        for (const auto& [id, value] :
             { std::pair { "type", 3.0f }, std::pair { "frequency", 1000.0f + 50.0f * i }, std::pair { "gain", 9.0f } })
            if (auto* p = processor.parameters.getParameter (id))
                p->setValueNotifyingHost (p->convertTo0to1 (value));

        processor.prepareToPlay (sampleRate, blockSize);
        buffers.emplace_back (3, blockSize);
    }

    juce::MidiBuffer midi;

    // Each instance has its block buffer, as each track of a host has; the copy into it
    // costs the same per instance however many there are.
    for (auto _ : state)
    {
        for (int start = 0; start < numFrames; start += blockSize)
            for (int i = 0; i < count; ++i)
            {
                const auto length = blockLength (start);
                auto& buffer = buffers[(size_t) i];

                for (int ch = 0; ch < 3; ++ch)
                    buffer.copyFrom (ch, 0, signal, ch, start, length);

                juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 3, 0, length);
                instances[(size_t) i]->processBlock (block, midi);
            }

        benchmark::DoNotOptimize (buffers.front().getReadPointer (0));
    }

    state.counters["ns/instance/frame"]
        = benchmark::Counter ((double) numFrames * count * (double) state.iterations(),
                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

class ScaleReporter : public MedianReporter
{
public:
    void printRatios() const
    {
        std::cout << "\nRatios (medians of this run)\n";
        // One iteration of n instances is n instances' work.
        for (const auto count : { 16, 64 })
            ratio ("Instances/" + std::to_string (count), "Instances/1",
                   std::to_string (count) + " instances / 1, per instance", 1.0 / count);

        for (const auto* size : { "Factory", "2000", "20000" })
            ratio (std::string ("Create/First/") + size, std::string ("Create/Later/") + size,
                   std::string ("first / later instance, ") + size);
    }
};
} // namespace

int main (int argc, char** argv)
{
    const PrivateEnvironment environment;
    const juce::ScopedJuceInitialiser_GUI juce;

    for (const auto& [name, presets] : librarySizes)
        for (const auto later : { false, true })
            benchmark::RegisterBenchmark ((std::string ("Create/") + (later ? "Later/" : "First/") + name).c_str(),
                                          [presets = presets, later] (benchmark::State& s)
                                          { createInstance (s, presets, later); })
                ->Unit (benchmark::kMillisecond)
                ->UseRealTime();

    for (const auto count : { 1, 16, 64 })
        benchmark::RegisterBenchmark (("Instances/" + std::to_string (count)).c_str(),
                                      [count] (benchmark::State& s) { runInstances (s, count); })
            ->Unit (benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations (count == 1 ? 64 : (count == 16 ? 4 : 1));

    ScaleReporter reporter;
    runBenchmarks (argc, argv, reporter);
    reporter.printRatios();
    return 0;
}
