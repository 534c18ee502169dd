#include "plugin/DynamicEqAudioProcessor.h"
#include "tests/LogCapture.h"
#include "tests/MessagePump.h"
#include "tests/StressSupport.h"
#include "tests/TestLibrary.h"
#include "tests/plugin/ProcessorTestHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <limits>
#include <thread>
#include <vector>

using namespace orvotest;

// Several instances in one process, as in a session: each with an audio thread that
// changes block size and sample rate as hosts do, automation of every parameter on
// another thread, a host saving, restoring and switching programs on a third, and on
// the message thread editors opening, painting and closing. A minute by default;
// ORVO_STRESS_SECONDS sets another length.
TEST (LoadStressTest, InstancesUnderEveryKindOfTrafficStayFiniteAndConsistent)
{
    TestLibrary library;
    library.addPreset (true, "Cut.vpre",
                       R"(<orvo version="1.5.4"><PARAM id="gain" value="-12"/><PARAM id="type" value="4"/></orvo>)");
    library.addPreset (
        true, "Sweep.vpre",
        R"(<orvo version="1.5.4"><PARAM id="moddestination" value="0"/><PARAM id="q" value="9"/></orvo>)");

    constexpr int numInstances = 3;
    std::vector<std::unique_ptr<DynamicEqAudioProcessor>> instances;

    for (int i = 0; i < numInstances; ++i)
    {
        instances.push_back (std::make_unique<DynamicEqAudioProcessor>());
        instances.back()->setRateAndBufferSizeDetails (48000.0, 512);
        instances.back()->prepareToPlay (48000.0, 512);
    }

    const auto seconds = stressSeconds (60.0);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds ((int) (seconds * 1000.0));
    const auto running = [until] { return std::chrono::steady_clock::now() < until; };

    std::atomic<int> blocks { 0 }, rateChanges { 0 }, automations { 0 }, stateCalls { 0 }, programChanges { 0 },
        editorsOpened { 0 }, nonFinite { 0 };
    std::vector<std::thread> threads;

    {
        Watchdog watchdog (std::chrono::seconds (120 + (int) seconds));

        for (int n = 0; n < numInstances; ++n)
        {
            auto& processor = *instances[(size_t) n];

            threads.emplace_back (
                [&, n]
                {
                    juce::Random random (100 + n);
                    juce::AudioBuffer<float> buffer (3, 8192);
                    juce::MidiBuffer midi;
                    const int sizes[] = { 0, 1, 7, 64, 333, 512, 1024, 8192 };
                    const double rates[] = { 8000, 22050, 44100, 48000, 96000, 192000, 384000 };

                    for (int block = 0; running(); ++block)
                    {
                        if (block % 200 == 199)
                        {
                            processor.prepareToPlay (rates[random.nextInt (7)], 512);
                            ++rateChanges;
                        }

                        const auto size = sizes[random.nextInt (8)];
                        buffer.setSize (3, size, false, false, true);

                        // Loud noise, long silence and tiny values in turns.
                        const auto level = (block / 50) % 3 == 0 ? 0.9f : ((block / 50) % 3 == 1 ? 0.0f : 1e-30f);

                        for (int c = 0; c < 3; ++c)
                            for (int s = 0; s < size; ++s)
                                buffer.setSample (c, s, level * (random.nextFloat() * 2.0f - 1.0f));

                        processor.processBlock (buffer, midi);

                        for (int c = 0; c < 2; ++c)
                            for (int s = 0; s < size; ++s)
                                if (! std::isfinite (buffer.getSample (c, s)))
                                    ++nonFinite;

                        ++blocks;
                    }
                });

            threads.emplace_back (
                [&, n]
                {
                    juce::Random random (200 + n);
                    const auto& params = processor.getParameters();

                    while (running())
                    {
                        params[random.nextInt (params.size())]->setValueNotifyingHost (random.nextFloat());
                        ++automations;
                        std::this_thread::sleep_for (std::chrono::microseconds (200));
                    }
                });

            threads.emplace_back (
                [&, n]
                {
                    juce::Random random (300 + n);

                    while (running())
                    {
                        juce::MemoryBlock state;
                        processor.getStateInformation (state);
                        processor.setStateInformation (state.getData(), (int) state.getSize());
                        stateCalls += 2;

                        if (random.nextInt (4) == 0)
                        {
                            processor.setCurrentProgram (random.nextInt (processor.getNumPrograms()));
                            ++programChanges;
                        }

                        std::this_thread::sleep_for (std::chrono::milliseconds (2));
                    }
                });
        }

        // The message thread: editors of each instance open, paint, load a preset, close.
        juce::Image frame (juce::Image::ARGB, 600, 630, true);

        for (int round = 0; running(); ++round)
        {
            auto& processor = *instances[(size_t) (round % numInstances)];
            std::unique_ptr<juce::AudioProcessorEditor> editor;

            {
                const LogCapture quiet;
                editor.reset (processor.createEditorIfNeeded());
            }

            for (int f = 0; f < 5; ++f)
            {
                pumpMessages (10);
                juce::Graphics g (frame);
                editor->paintEntireComponent (g, true);
            }

            processor.presetManager.loadPreset (round % 3);
            pumpMessages (10);
            editor.reset();
            ++editorsOpened;
        }

        for (auto& thread : threads)
            thread.join();
    }

    pumpMessages (100);

    std::printf ("in %.0f s, %d instances: %d blocks, %d rate changes, %d automations, %d state calls, %d program "
                 "changes, %d editors\n",
                 seconds, numInstances, blocks.load(), rateChanges.load(), automations.load(), stateCalls.load(),
                 programChanges.load(), editorsOpened.load());

    EXPECT_EQ (nonFinite.load(), 0);
    EXPECT_GT (blocks.load(), 100);
    EXPECT_GT (editorsOpened.load(), 0);

    // Once the traffic stops, a restored state is exactly what every instance holds.
    for (auto& processor : instances)
    {
        const auto& params = processor->getParameters();

        for (auto* parameter : params)
            parameter->setValueNotifyingHost (0.37f);

        juce::MemoryBlock restored;
        processor->getStateInformation (restored);
        params[0]->setValueNotifyingHost (0.9f);
        processor->setStateInformation (restored.getData(), (int) restored.getSize());

        for (auto* parameter : params)
            EXPECT_NEAR (parameter->getValue(), 0.37f, 1e-6f) << parameter->getName (40);
    }
}

namespace
{
/** CPU time of the calling thread: time spent waiting for a core does not count. */
double threadSeconds()
{
    timespec now {};
    ::clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (double) now.tv_sec + (double) now.tv_nsec * 1e-9;
}
} // namespace

// After loud input the filter memories and the envelope decay through subnormal numbers
// for seconds of silence, each costing many times a normal operation on x86 unless the
// processor flushes them. No second of six and a half minutes of silence after the
// longest release may cost much more than the first seconds do. Each second's cost is the
// processing thread's CPU time, the least of five identical runs, so that neither
// waiting for a core nor a cold cache counts.
TEST (LoadStressTest, MinutesOfSilenceCostNoMoreThanTheFirstSeconds)
{
    constexpr int blockSize = 512, blocksPerChunk = 94, silentChunks = 400, runs = 5;
    std::vector<double> fastest ((size_t) silentChunks, std::numeric_limits<double>::max());

    for (int run = 0; run < runs; ++run)
    {
        auto processor = makeProcessor();

        for (const auto& [id, value] : { std::pair { "frequency", 20.0f },
                                         { "q", 15.0f },
                                         { "gain", 18.0f },
                                         { "moddestination", 0.0f },
                                         { "release", 2000.0f },
                                         { "modeq", 1.0f },
                                         { "modfrequency", 20.0f },
                                         { "modq", 15.0f } })
            setParameter (*processor, id, value);

        auto buffer = makeBuffer (*processor, blockSize);
        juce::Random random (7);

        for (int block = 0; block < 2 * blocksPerChunk; ++block)
        {
            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (ch, i, 0.9f * (random.nextFloat() * 2.0f - 1.0f));

            process (*processor, buffer);
        }

        for (int chunk = 0; chunk < silentChunks; ++chunk)
        {
            const auto start = threadSeconds();

            for (int block = 0; block < blocksPerChunk; ++block)
            {
                buffer.clear();
                process (*processor, buffer);
            }

            fastest[(size_t) chunk] = std::min (fastest[(size_t) chunk], threadSeconds() - start);
        }
    }

    // The first seconds redesign the band on every sample while the envelope falls, and
    // hold no subnormal number yet: the most a second may cost.
    std::vector<double> firstSeconds (fastest.begin(), fastest.begin() + 10);
    std::sort (firstSeconds.begin(), firstSeconds.end());
    const auto typical = firstSeconds[firstSeconds.size() / 2];
    const auto worst = std::max_element (fastest.begin(), fastest.end());

    std::printf ("the costliest second of silence, second %d: %.2f times the first seconds (%.2f ms)\n",
                 (int) (worst - fastest.begin()), *worst / typical, *worst * 1000.0);
    EXPECT_LT (*worst, 4.0 * typical) << "second " << (worst - fastest.begin()) << " of silence";
}
