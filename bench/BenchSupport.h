#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <map>
#include <string>
#include <vector>

// What both benchmark programs share: the test signal, a private environment for the
// plug-ins they run, and the way they run Google Benchmark.

namespace orvobench
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int numFrames = 10 * 48000;

/** The length of the block that starts at a frame: the last one is shorter. */
constexpr int blockLength (int start)
{
    return start + blockSize <= numFrames ? blockSize : numFrames - start;
}

/** Ten seconds of pink-ish noise around -12 dBFS, louder and quieter in turns so an
    envelope follower keeps moving. */
inline juce::AudioBuffer<float> makeTestSignal (int channels)
{
    juce::AudioBuffer<float> audio (channels, numFrames);
    juce::Random random (42);

    for (int ch = 0; ch < channels; ++ch)
    {
        float b0 = 0, b1 = 0, b2 = 0;

        for (int i = 0; i < numFrames; ++i)
        {
            const auto white = random.nextFloat() * 2.0f - 1.0f;
            b0 = 0.99765f * b0 + white * 0.0990460f;
            b1 = 0.96300f * b1 + white * 0.2965164f;
            b2 = 0.57000f * b2 + white * 1.0526913f;
            const auto swell = (i / 12000) % 2 == 0 ? 1.0f : 0.3f;
            audio.setSample (ch, i, 0.12f * swell * (b0 + b1 + b2 + white * 0.1848f));
        }
    }

    return audio;
}

/** Points the configuration, home and factory folders at a temporary folder for the
    life of the run: the plug-ins write logs, and JUCE's LV2 hosting also looks in
    ~/.lv2, where an installed Orvo would shadow the build. */
class PrivateEnvironment
{
public:
    PrivateEnvironment()
    {
        folder.createDirectory();
        ::setenv ("XDG_CONFIG_HOME", folder.getFullPathName().toRawUTF8(), 1);
        ::setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
        ::setenv ("ORVO_FACTORY_PRESET_DIR", folder.getChildFile ("factory").getFullPathName().toRawUTF8(), 1);
    }

    ~PrivateEnvironment() { folder.deleteRecursively(); }

private:
    juce::File folder = juce::File::createTempFile ("orvo-bench");
};

/** The console table, keeping each benchmark's median time so that ratios can be
    printed after it. */
class MedianReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns (const std::vector<Run>& runs) override
    {
        // The median of repetitions when there are some, else the one run.
        for (const auto& run : runs)
        {
            const auto seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier (run.time_unit);

            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[run.run_name.function_name] = seconds;
            else if (run.run_type == Run::RT_Iteration && run.repetitions <= 1)
                medians[run.run_name.function_name] = seconds;
        }

        benchmark::ConsoleReporter::ReportRuns (runs);
    }

protected:
    /** Prints a's median over b's, times a scale, when both ran. */
    void ratio (const std::string& a, const std::string& b, const std::string& what, double scale = 1.0) const
    {
        const auto ia = medians.find (a), ib = medians.find (b);

        if (ia != medians.end() && ib != medians.end() && ib->second > 0.0)
            std::cout << std::left << std::setw (58) << what << std::fixed << std::setprecision (2)
                      << scale * ia->second / ib->second << "x\n";
    }

    std::map<std::string, double> medians;
};

/** Runs the registered benchmarks as medians of three unless the arguments say otherwise,
    their repetitions in random order: a shared machine's speed drifts during a run, and
    the ratios compare benchmarks that would otherwise run minutes apart. */
inline void runBenchmarks (int argc, char** argv, benchmark::BenchmarkReporter& reporter)
{
    std::vector<char*> arguments (argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=3", aggregates = "--benchmark_report_aggregates_only=true",
                interleaving = "--benchmark_enable_random_interleaving=true";
    arguments.insert (arguments.begin() + 1, { repetitions.data(), aggregates.data(), interleaving.data() });
    auto count = (int) arguments.size();

    benchmark::Initialize (&count, arguments.data());
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();
}
} // namespace orvobench
