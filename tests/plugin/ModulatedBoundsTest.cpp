#include "plugin/DynamicEqAudioProcessor.h"
#include "tests/TestLibrary.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <mutex>
#include <thread>
#include <tuple>

// A band moved at every sample must stay within what its static responses over the
// modulation range would give: a filter whose memory does not fit its new coefficients
// can otherwise ring far above both ends (seen as +40 dBFS from a 20 Hz shelf).

namespace
{
struct Case
{
    int type;
    float frequency, q, gain, attack, release;
    int destination;
    double sampleRate;
};

struct Levels
{
    float peak = 0.0f;
    double rms = 0.0;
};

const char* const typeNames[] = { "High pass", "Low shelf", "Band pass", "Peak", "Notch", "High shelf", "Low pass" };
const char* const destinationNames[] = { "frequency", "Q", "gain" };

bool usesGain (int type)
{
    return type == 1 || type == 3 || type == 5;
}

void set (DynamicEqAudioProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

/** Noise peaking at −6 dBFS through Orvo with these settings; minimum in percent. */
Levels run (const Case& c, float minimum, float nominalOverride, double seconds)
{
    DynamicEqAudioProcessor processor;
    const char* const destinationIds[] = { "frequency", "q", "gain" };

    set (processor, "type", (float) c.type);
    set (processor, "frequency", c.frequency);
    set (processor, "q", c.q);
    set (processor, "gain", c.gain);
    set (processor, "attack", c.attack);
    set (processor, "release", c.release);
    set (processor, "moddestination", (float) c.destination);
    set (processor, "modminimum", minimum);

    if (nominalOverride == nominalOverride)
        set (processor, destinationIds[c.destination], nominalOverride);

    constexpr int blockSize = 512;
    processor.setRateAndBufferSizeDetails (c.sampleRate, blockSize);
    processor.prepareToPlay (c.sampleRate, blockSize);

    juce::AudioBuffer<float> buffer (3, blockSize);
    juce::MidiBuffer midi;
    juce::Random random (42);
    Levels levels;
    double sum = 0.0;
    const auto total = (int) (seconds * c.sampleRate);

    for (int done = 0; done < total; done += blockSize)
    {
        buffer.clear();

        for (int s = 0; s < blockSize; ++s)
        {
            const auto x = random.nextFloat() - 0.5f;
            buffer.setSample (0, s, x);
            buffer.setSample (1, s, x);
        }

        processor.processBlock (buffer, midi);

        for (int s = 0; s < blockSize; ++s)
        {
            const auto y = buffer.getSample (0, s);
            levels.peak = std::isfinite (y) ? juce::jmax (levels.peak, std::abs (y)) : 1.0e30f;
            sum += (double) y * y;
        }
    }

    levels.rms = std::sqrt (sum / (double) total);
    return levels;
}

/** The modulated setting at the far end of the range (full minimum, silent detector). */
float lowEnd (const Case& c)
{
    switch (c.destination)
    {
        case 1: return 0.1f;
        case 2: return 0.0f;
        default: return 20.0f;
    }
}

struct Result
{
    Case c;
    double peakExcessDb, rmsExcessDb;
};

/** Static runs do not depend on the envelope's timing, so cases that differ only in it
    share them. */
class StaticLevels
{
public:
    Levels get (const Case& c, float value, double seconds)
    {
        const auto key = std::make_tuple (c.type, c.frequency, c.q, c.gain, c.destination, c.sampleRate, value);

        {
            const std::lock_guard<std::mutex> lock (mutex);

            if (const auto found = levels.find (key); found != levels.end())
                return found->second;
        }

        const auto measured = run (c, 100.0f, value, seconds);
        const std::lock_guard<std::mutex> lock (mutex);
        levels[key] = measured;
        return measured;
    }

private:
    std::mutex mutex;
    std::map<std::tuple<int, float, float, float, int, double, float>, Levels> levels;
};

/** How far the modulated output rises above the loudest of the static responses across
    the modulation range, in dB. The loudest static setting need not be at either end
    (near half the sample rate a band narrows), so nine settings across it are tried. */
Result measure (const Case& c, double seconds, StaticLevels& statics)
{
    const auto nominal = c.destination == 0 ? c.frequency : (c.destination == 1 ? c.q : c.gain);
    const auto lo = lowEnd (c) * (c.destination == 2 && c.gain < 0.0f ? -1.0f : 1.0f);

    const auto modulated = run (c, 0.0f, std::nanf (""), seconds);
    Levels loudest;

    for (int i = 0; i <= 8; ++i)
    {
        const auto t = (float) i / 8.0f;
        const auto value = c.destination == 0 ? lo * std::pow (nominal / lo, t) : lo + t * (nominal - lo);
        const auto fixed = statics.get (c, value, seconds);
        loudest.peak = juce::jmax (loudest.peak, fixed.peak);
        loudest.rms = juce::jmax (loudest.rms, fixed.rms);
    }

    return { c, juce::Decibels::gainToDecibels ((double) modulated.peak / (double) loudest.peak, -300.0),
             juce::Decibels::gainToDecibels (modulated.rms / loudest.rms, -300.0) };
}

std::vector<Case> makeGrid (bool full)
{
    const std::vector<float> frequencies
        = full ? std::vector<float> { 20, 50, 200, 1000, 5000, 20000 } : std::vector<float> { 20, 50, 1000, 12000 };
    const std::vector<float> qs
        = full ? std::vector<float> { 0.1f, 0.5f, 0.707f, 2.0f, 15.0f } : std::vector<float> { 0.1f, 0.707f, 15.0f };
    const std::vector<float> gains = full ? std::vector<float> { -18, -6, 6, 18 } : std::vector<float> { -18, 18 };
    const std::vector<std::pair<float, float>> times
        = full ? std::vector<std::pair<float, float>> { { 0, 20 }, { 10, 200 }, { 100, 2000 } }
               : std::vector<std::pair<float, float>> { { 0, 20 } };
    const std::vector<double> rates = full ? std::vector<double> { 8000, 22050, 44100, 48000, 96000, 192000, 384000 }
                                           : std::vector<double> { 48000, 384000 };

    std::vector<Case> grid;

    for (int type = 0; type < 7; ++type)
        for (auto f : frequencies)
            for (auto q : qs)
                for (auto g : gains)
                    for (auto [attack, release] : times)
                        for (int destination = 0; destination < 3; ++destination)
                            for (auto rate : rates)
                            {
                                // The gain means nothing to the other types: one value is enough.
                                if (! usesGain (type) && (g != gains.back() || destination == 2))
                                    continue;

                                grid.push_back ({ type, f, q, g, attack, release, destination, rate });
                            }

    return grid;
}

std::vector<Result> measureAll (const std::vector<Case>& grid, double seconds)
{
    std::vector<Result> results (grid.size());
    std::atomic<size_t> next { 0 };
    StaticLevels statics;
    std::vector<std::thread> workers;

    for (unsigned i = 0; i < juce::jmax (1u, std::thread::hardware_concurrency()); ++i)
        workers.emplace_back (
            [&]
            {
                for (auto k = next++; k < grid.size(); k = next++)
                    results[k] = measure (grid[k], seconds, statics);
            });

    for (auto& worker : workers)
        worker.join();

    return results;
}

juce::String describe (const Result& r)
{
    return juce::String::formatted ("%+.1f dB peak, %+.1f dB RMS above the static envelope: %s %g Hz Q %g %+g dB, "
                                    "attack %g ms, release %g ms, %s, %g Hz",
                                    r.peakExcessDb, r.rmsExcessDb, typeNames[r.c.type], (double) r.c.frequency,
                                    (double) r.c.q, (double) r.c.gain, (double) r.c.attack, (double) r.c.release,
                                    destinationNames[r.c.destination], r.c.sampleRate);
}
} // namespace

// ORVO_FULL_MODULATION_GRID=1 runs every type × 6 frequencies × 5 Qs × 4 gains × 3 timings
// × 3 destinations × 7 sample rates (several minutes); by default a coarse grid runs.
TEST (ModulatedBoundsTest, ModulatedOutputStaysWithinTheStaticResponses)
{
    orvotest::TestLibrary library;
    library.addPreset (true, "Any.vpre");
    const auto full = juce::SystemStats::getEnvironmentVariable ("ORVO_FULL_MODULATION_GRID", {}) == "1";
    const auto results = measureAll (makeGrid (full), full ? 0.5 : 0.25);

    auto worstPeak = results.front(), worstRms = results.front();

    for (const auto& r : results)
    {
        if (r.peakExcessDb > worstPeak.peakExcessDb)
            worstPeak = r;
        if (r.rmsExcessDb > worstRms.rmsExcessDb)
            worstRms = r;

        // A resonance swept fast rings a little as it moves (the full grid's worst: +3.1 dB
        // peak and +1.4 dB RMS, with Q 15 fourth-order bands); a direct form rang 57 dB over.
        EXPECT_LT (r.peakExcessDb, 4.0) << describe (r);
        EXPECT_LT (r.rmsExcessDb, 2.0) << describe (r);
    }

    std::printf ("%zu cases\nworst peak: %s\nworst RMS: %s\n", results.size(), describe (worstPeak).toRawUTF8(),
                 describe (worstRms).toRawUTF8());
}
