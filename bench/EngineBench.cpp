/*
 * Registers and runs the engine benchmarks: every entry of setups on each sample-loop build the
 * machine can run, the literal model at three shapes, a bare filter floor, the response-graph and
 * analyser frames, and the editor benchmarks. Each processing benchmark refills its buffer from
 * the shared test signal outside the timed region, then pushes all ten seconds through in blocks
 * and sets per-frame and realtime counters. Benchmarks are registered before runBenchmarks starts
 * them, and printRatios reads the medians RatioReporter kept only after the run returns.
 */
#include "BenchSupport.h"
#include "EditorBench.h"
#include "LiteralDynamicEq.h"
#include "plugin/DynamicEqAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <iomanip>
#include <iostream>
#include <map>

// Orvo's per-sample cost: 10 s of pink-ish stereo noise at 48 kHz in blocks of 512,
// reported per stereo frame and as a multiple of realtime, with the ratios that
// matter printed after the table.

namespace
{
using namespace orvobench;

// Built once on first use and shared by every benchmark; its three channels cover the main
// channels plus the one extra channel that runProcessor and runLiteral copy in.
const juce::AudioBuffer<float>& testSignal()
{
    static const auto signal = makeTestSignal (3);
    return signal;
}

/** Time per stereo frame and the multiple of realtime, from the iterations run. */
void setFrameCounters (benchmark::State& state)
{
    // kIsRate divides by the elapsed time and kInvert flips the result, so this reads as time per
    // frame: 48 ms for one iteration's 480 000 frames is 100 ns.
    state.counters["ns/frame"] = benchmark::Counter ((double) numFrames * (double) state.iterations(),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Seconds of audio processed over wall time: one iteration's 10 s of audio done in 50 ms reads
    // as 200.
    state.counters["x_realtime"] = benchmark::Counter ((double) numFrames / sampleRate * (double) state.iterations(),
                                                       benchmark::Counter::kIsRate);
}

// A benchmark's name below its path prefix, the main bus's channel count, and parameter IDs paired
// with plain, not normalised, values.
struct Setup
{
    const char* name;
    int channels;
    std::vector<std::pair<const char*, float>> parameters;
};

/** The sample loop's builds this processor can run, with the names the figures carry. */
std::vector<std::pair<ModulatedLoop::Path, std::string>> loopPaths()
{
    // The baseline build is always listed; AVX2 is added only when the machine can run it.
    std::vector<std::pair<ModulatedLoop::Path, std::string>> paths { { ModulatedLoop::Path::baseline, "SSE2" } };

    if (ModulatedLoop::canRunAvx2())
        paths.push_back ({ ModulatedLoop::Path::avx2, "AVX2" });

    return paths;
}

// The loop path is chosen before the processor exists, and only bus 0 is changed: a count of 1
// gives a mono main bus, 2 a stereo one.
void runProcessor (benchmark::State& state, const Setup& setup, ModulatedLoop::Path path)
{
    ModulatedLoop::setPath (path);
    DynamicEqAudioProcessor processor;
    auto layout = processor.getBusesLayout();
    const auto main = juce::AudioChannelSet::canonicalChannelSet (setup.channels);
    layout.inputBuses.getReference (0) = main;
    layout.outputBuses.getReference (0) = main;
    processor.setBusesLayout (layout);

    // IDs the processor does not know are skipped without notice; each value goes through
    // convertTo0to1 because setValueNotifyingHost takes a normalised value.
    for (const auto& [id, value] : setup.parameters)
        if (auto* p = processor.parameters.getParameter (id))
            p->setValueNotifyingHost (p->convertTo0to1 (value));

    // Called after the layout and parameters are set, so preparation sees both.
    processor.prepareToPlay (sampleRate, blockSize);

    // One channel beyond the main bus, filled from the test signal like the others.
    const auto channels = setup.channels + 1;
    juce::AudioBuffer<float> buffer (channels, numFrames);
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        state.PauseTiming();
        // Processing writes over the buffer in place, so each iteration starts again from the same
        // input.
        for (int ch = 0; ch < channels; ++ch)
            buffer.copyFrom (ch, 0, testSignal(), ch, 0, numFrames);
        state.ResumeTiming();

        for (int start = 0; start < numFrames; start += blockSize)
        {
            // A view into the long buffer at start, with no copy; the last block is short, since
            // 480 000 is 937 blocks of 512 and 256 frames left over.
            juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), channels, start, blockLength (start));
            processor.processBlock (block, midi);
        }

        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    setFrameCounters (state);
}

// Type is the shape's choice index; the model is rebuilt inside the untimed region of each
// iteration, so its envelope and filter state start again every pass.
void runLiteral (benchmark::State& state, int type)
{
    LiteralDynamicEq::Settings settings;
    settings.type = type;
    settings.frequency = 2000.0;
    settings.gainDb = 9.0;

    juce::AudioBuffer<float> buffer (3, numFrames);

    for (auto _ : state)
    {
        state.PauseTiming();
        LiteralDynamicEq literal (settings, sampleRate);
        for (int ch = 0; ch < 3; ++ch)
            buffer.copyFrom (ch, 0, testSignal(), ch, 0, numFrames);
        state.ResumeTiming();

        // Channels 0 and 1 are processed in place and channel 2 is passed as the sidechain.
        for (int start = 0; start < numFrames; start += blockSize)
            literal.process (buffer.getWritePointer (0, start), buffer.getWritePointer (1, start),
                             buffer.getReadPointer (2, start), blockLength (start));

        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    setFrameCounters (state);
}

/** Out of line, so that a profile can tell the filter's own cost from the harness's. */
[[gnu::noinline]] void bareBlock (FilterBand& left, FilterBand& right, float* l, float* r, int numSamples)
{
    // The loop works on the local that loadMemory returns and hands it to storeMemory at the end,
    // so the two bands' state carries from one block to the next.
    auto memory = left.loadMemory (right);

    for (int i = 0; i < numSamples; ++i)
    {
        // Both channels go through left's process as the two lanes of one pair; right takes part
        // only through loadMemory and storeMemory.
        const auto y = left.process (DoublePair::of (l[i], r[i]), memory);
        l[i] = (float) y.lane0();
        r[i] = (float) y.lane1();
    }

    left.storeMemory (memory, right);
}

/** The floor: the same fixed fourth-order low pass (two sections per channel, both
    channels at once) with nothing around it: no modulator, no parameters, no routing. */
void runBare (benchmark::State& state)
{
    // Identical settings on both sides: 2 kHz, Q 0.707, 0 dB.
    FilterBand left, right;
    left.configure (FilterType::lowPass, sampleRate, 2000.0, 0.707, 0.0);
    right.configure (FilterType::lowPass, sampleRate, 2000.0, 0.707, 0.0);

    juce::AudioBuffer<float> buffer (2, numFrames);

    for (auto _ : state)
    {
        state.PauseTiming();
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, testSignal(), ch, 0, numFrames);
        state.ResumeTiming();

        for (int start = 0; start < numFrames; start += blockSize)
            bareBlock (left, right, buffer.getWritePointer (0, start), buffer.getWritePointer (1, start),
                       blockLength (start));

        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    setFrameCounters (state);
}

// A freshly prepared processor with no audio through it, so both responses are the ones its
// settings give.
void graphFrame (benchmark::State& state)
{
    DynamicEqAudioProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);
    double sum = 0.0;

    // One frame of the response graph: 555 columns, the static and the live curve.
    for (auto _ : state)
    {
        const auto live = processor.liveBand.getResponse();
        const auto display = processor.displayBand.getResponse();

        for (int column = 0; column < 555; ++column)
        {
            // Log-spaced from 20 Hz to 20 kHz: column 0 is 20 Hz, 554 is 20 000 Hz and 277 is
            // about 632 Hz.
            const auto f = 20.0 * std::pow (1000.0, column / 554.0);
            sum += live.getMagnitude (f) + display.getMagnitude (f);
        }
    }

    // The sum runs across every iteration, so the magnitudes are used and the loop is kept.
    benchmark::DoNotOptimize (sum);
}

void analyserFrame (benchmark::State& state)
{
    tesk::AnalyserFeed feed;
    juce::Random random (3);

    // Filled once; each iteration windows and transforms the previous iteration's output in place.
    for (auto& v : feed.fftData)
        v = random.nextFloat();

    // One frame of the spectrum: window and a 2048-point magnitude transform.
    for (auto _ : state)
    {
        feed.window.multiplyWithWindowingTable (feed.fftData.data(), (size_t) tesk::AnalyserFeed::fftSize);
        feed.fft.performFrequencyOnlyForwardTransform (feed.fftData.data());
        benchmark::DoNotOptimize (feed.fftData.data());
    }
}

// The type values are choice indices (6 low pass, 3 peak, 5 high shelf), and a modminimum of 100
// is what separates each Static entry from its Modulated twin.
const Setup setups[] = {
    { "Static/LowPass", 2, { { "type", 6 }, { "frequency", 2000 }, { "modminimum", 100 } } },
    { "Static/Peak", 2, { { "type", 3 }, { "frequency", 2000 }, { "gain", 9 }, { "modminimum", 100 } } },
    { "Static/HighShelf", 2, { { "type", 5 }, { "frequency", 2000 }, { "gain", 9 }, { "modminimum", 100 } } },
    { "Modulated/LowPass", 2, { { "type", 6 }, { "frequency", 2000 } } },
    { "Modulated/Peak", 2, { { "type", 3 }, { "frequency", 2000 }, { "gain", 9 } } },
    { "Modulated/HighShelf", 2, { { "type", 5 }, { "frequency", 2000 }, { "gain", 9 } } },
    { "Modulated/LowPass/Mono", 1, { { "type", 6 }, { "frequency", 2000 } } },
    { "Modulated/Q/ModEq/Sidechain/Mid",
      2,
      { { "type", 3 }, { "gain", 9 }, { "moddestination", 1 }, { "modeq", 1 }, { "sidechain", 1 }, { "midside", 0 } } },
    // The threshold stage's cost, for each destination: the same band with it on.
    { "Modulated/Q/Peak", 2, { { "type", 3 }, { "gain", 9 }, { "moddestination", 1 } } },
    { "Modulated/Gain/Peak", 2, { { "type", 3 }, { "gain", 9 }, { "moddestination", 2 } } },
    { "Threshold/LowPass", 2, { { "type", 6 }, { "frequency", 2000 }, { "thresholdmode", 2 }, { "threshold", -6 } } },
    { "Threshold/Q/Peak",
      2,
      { { "type", 3 }, { "gain", 9 }, { "moddestination", 1 }, { "thresholdmode", 2 }, { "threshold", -6 } } },
    { "Threshold/Gain/Peak",
      2,
      { { "type", 3 }, { "gain", 9 }, { "moddestination", 2 }, { "thresholdmode", 2 }, { "threshold", -6 } } },
    { "Modulated/Gain/ModEq/Sidechain/Side",
      2,
      { { "type", 5 },
        { "gain", -9 },
        { "moddestination", 2 },
        { "modeq", 1 },
        { "sidechain", 1 },
        { "midside", 1 } } },
};

/** The table, then the ratios that matter. */
class RatioReporter : public MedianReporter
{
public:
    // A line prints only when both of its medians exist, so a run filtered by arguments prints
    // fewer ratios; Literal and Bare names carry no path prefix because they are registered once.
    void printRatios() const
    {
        std::cout << "\nRatios (medians of this run)\n";

        for (const auto& [path, name] : loopPaths())
        {
            const auto on = [&name = name] (const char* benchmarkName) { return name + "/" + benchmarkName; };
            const auto what = [&name = name] (const char* text) { return name + ": " + text; };

            ratio (on ("Modulated/LowPass"), on ("Static/LowPass"), what ("modulated / static, low pass"));
            ratio (on ("Modulated/Peak"), on ("Static/Peak"), what ("modulated / static, peak"));
            ratio (on ("Modulated/HighShelf"), on ("Static/HighShelf"), what ("modulated / static, high shelf"));
            ratio (on ("Modulated/Q/Peak"), on ("Static/Peak"), what ("modulated / static, Q of a peak"));
            ratio (on ("Modulated/Gain/Peak"), on ("Static/Peak"), what ("modulated / static, gain of a peak"));
            ratio (on ("Threshold/LowPass"), on ("Modulated/LowPass"), what ("threshold on / off, frequency"));
            ratio (on ("Threshold/Q/Peak"), on ("Modulated/Q/Peak"), what ("threshold on / off, Q"));
            ratio (on ("Threshold/Gain/Peak"), on ("Modulated/Gain/Peak"), what ("threshold on / off, gain"));
            ratio (on ("Static/LowPass"), "Bare/LowPass", what ("static / bare filter, low pass"));
            ratio ("Literal/LowPass", on ("Modulated/LowPass"), what ("literal / modulated, low pass"));
            ratio ("Literal/Peak", on ("Modulated/Peak"), what ("literal / modulated, peak"));
            ratio ("Literal/HighShelf", on ("Modulated/HighShelf"), what ("literal / modulated, high shelf"));
        }

        // Above 1 means the AVX2 build is faster.
        if (ModulatedLoop::canRunAvx2())
            for (const auto* name : { "Modulated/LowPass", "Modulated/Peak", "Modulated/HighShelf" })
                ratio (std::string ("SSE2/") + name, std::string ("AVX2/") + name,
                       (std::string ("SSE2 / AVX2, ") + name));

        // Only the graph repaints thirty times a second; the rest of the window only
        // when something changes.
        for (const auto* scale : { "1.0x", "2.0x" })
        {
            // The median is seconds per frame; times 30 frames and 100 gives the percentage of one
            // core, so 2 ms a frame reads 6 %.
            const auto frame = medians.find (std::string ("Editor/GraphFrame/") + scale);

            if (frame != medians.end())
                std::cout << std::left << std::setw (58)
                          << (std::string ("open editor at 30 frames/s, scale ") + scale + ": share of one core")
                          << std::fixed << std::setprecision (2) << frame->second * 30.0 * 100.0 << " %\n";
        }
    }
};
} // namespace

int main (int argc, char** argv)
{
    // Declared first, so the temporary folder and variables are in place before any plug-in is
    // created and are removed only after JUCE shuts down.
    const PrivateEnvironment environment;
    const juce::ScopedJuceInitialiser_GUI juce;

    // setups has namespace lifetime, so the reference each lambda holds stays valid for the whole
    // run.
    for (const auto& [path, pathName] : loopPaths())
        for (const auto& setup : setups)
            benchmark::RegisterBenchmark ((pathName + "/" + setup.name).c_str(),
                                          [&setup, path = path] (benchmark::State& s)
                                          { runProcessor (s, setup, path); })
                ->Unit (benchmark::kMillisecond)
                ->UseRealTime();

    for (const auto& [name, type] :
         { std::pair { "Literal/LowPass", 6 }, std::pair { "Literal/Peak", 3 }, std::pair { "Literal/HighShelf", 5 } })
        benchmark::RegisterBenchmark (name, [type = type] (benchmark::State& s) { runLiteral (s, type); })
            ->Unit (benchmark::kMillisecond)
            ->UseRealTime();

    benchmark::RegisterBenchmark ("Bare/LowPass", runBare)->Unit (benchmark::kMillisecond)->UseRealTime();
    // These two time CPU rather than real time, and in microseconds.
    benchmark::RegisterBenchmark ("Editor/ResponseGraphFrame", graphFrame)->Unit (benchmark::kMicrosecond);
    benchmark::RegisterBenchmark ("Editor/AnalyserFrame", analyserFrame)->Unit (benchmark::kMicrosecond);
    registerEditorBenchmarks();

    RatioReporter reporter;
    runBenchmarks (argc, argv, reporter);
    // Only after the run, once the reporter holds the medians.
    reporter.printRatios();
    return 0;
}
