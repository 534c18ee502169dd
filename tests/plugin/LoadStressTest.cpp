#include "plugin/DynamicEqAudioProcessor.h"
#include "tests/LogCapture.h"
#include "tests/MessagePump.h"
#include "tests/StressSupport.h"
#include "tests/TestLibrary.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace orvotest;

// Several instances in one process, as in a session: each with an audio thread that
// changes block size and sample rate as hosts do, automation of every parameter on
// another thread, a host saving, restoring and switching programs on a third, and on
// the message thread editors opening, painting and closing. 20 s by default;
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

    const auto seconds = stressSeconds (20.0);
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
    EXPECT_GT (editorsOpened.load(), 3);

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
