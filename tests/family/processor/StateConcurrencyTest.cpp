#include "plugin/DynamicEqAudioProcessor.h"
#include "tests/StressSupport.h"
#include "tests/TestLibrary.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <thread>

using orvotest::stressSeconds;
using orvotest::TestLibrary;
using orvotest::Watchdog;

// A host restores or saves state on one thread while its audio thread automates and
// processes and the message thread loads presets. Before the lock design changed,
// each pair below took the parameter locks and processLock in opposite orders.
TEST (StateConcurrencyTest, StateCallsAutomationAndPresetLoadsNeverDeadlock)
{
    TestLibrary library;
    library.addPreset (true, "Cut.vpre",
                       "<orvo version=\"1.5.4\"><PARAM id=\"gain\" value=\"-6\"/><PARAM id=\"type\" value=\"6\"/>"
                       "<PARAM id=\"modminimum\" value=\"20\"/></orvo>");
    library.addPreset (true, "Boost.vpre",
                       "<orvo version=\"1.5.4\"><PARAM id=\"gain\" value=\"9\"/><PARAM id=\"frequency\" "
                       "value=\"200\"/></orvo>");

    DynamicEqAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (48000.0, 256);
    processor.prepareToPlay (48000.0, 256);

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);

    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds ((int) (stressSeconds() * 1000.0));
    const auto running = [until] { return std::chrono::steady_clock::now() < until; };

    std::atomic<int> blocks { 0 }, restores { 0 }, saves { 0 }, presetLoads { 0 };

    {
        Watchdog watchdog (std::chrono::seconds (60 + (int) stressSeconds()));

        std::thread audio (
            [&]
            {
                juce::AudioBuffer<float> buffer (3, 256);
                juce::MidiBuffer midi;
                juce::Random random (1);
                const auto& params = processor.getParameters();

                while (running())
                {
                    for (int i = 0; i < 3; ++i)
                        params[random.nextInt (params.size())]->setValueNotifyingHost (random.nextFloat());

                    for (int c = 0; c < buffer.getNumChannels(); ++c)
                        for (int s = 0; s < buffer.getNumSamples(); ++s)
                            buffer.setSample (c, s, random.nextFloat() - 0.5f);

                    processor.processBlock (buffer, midi);
                    ++blocks;
                }
            });

        std::thread restorer (
            [&]
            {
                while (running())
                {
                    processor.setStateInformation (saved.getData(), (int) saved.getSize());
                    ++restores;
                }
            });

        std::thread saver (
            [&]
            {
                while (running())
                {
                    juce::MemoryBlock block;
                    processor.getStateInformation (block);
                    ++saves;
                }
            });

        // Stands in for the message thread: loadPreset is what a click in the browser does.
        std::thread presets (
            [&]
            {
                for (int i = 0; running(); ++i)
                {
                    processor.presetManager.loadPreset (i % 3);
                    ++presetLoads;
                }
            });

        for (auto* t : { &audio, &restorer, &saver, &presets })
            t->join();
    }

    EXPECT_GT (blocks.load(), 10);
    EXPECT_GT (restores.load(), 10);
    EXPECT_GT (saves.load(), 10);
    EXPECT_GT (presetLoads.load(), 10);
    std::printf ("in %.1f s: %d blocks, %d restores, %d saves, %d preset loads\n", stressSeconds(), blocks.load(),
                 restores.load(), saves.load(), presetLoads.load());

    // Whatever the interleaving, a final restore leaves the bands matching the parameters.
    processor.setStateInformation (saved.getData(), (int) saved.getSize());
    juce::AudioBuffer<float> buffer (3, 16);
    buffer.clear();
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    EXPECT_DOUBLE_EQ (processor.displayBand.getGain(),
                      (double) processor.parameters.getRawParameterValue ("gain")->load());
    EXPECT_DOUBLE_EQ (processor.displayBand.getFrequency(),
                      (double) processor.parameters.getRawParameterValue ("frequency")->load());
}

// A change that arrives while another thread holds processLock lands once the lock is
// released, not in the middle of what that thread is doing, and is never lost.
TEST (StateConcurrencyTest, ChangesWhileTheLockIsHeldLandWhenItIsReleased)
{
    TestLibrary library;
    DynamicEqAudioProcessor processor;
    processor.prepareToPlay (48000.0, 64);

    auto* gain = processor.parameters.getParameter ("gain");

    {
        const kolbrith::KolbrithProcessor::ScopedProcessLock lock (processor);

        std::thread host ([&] { gain->setValueNotifyingHost (gain->convertTo0to1 (12.0f)); });
        host.join(); // returns at once: the change waits, the host thread does not

        EXPECT_DOUBLE_EQ (processor.displayBand.getGain(), 0.0) << "not in the middle of the lock holder's work";
    }

    EXPECT_DOUBLE_EQ (processor.displayBand.getGain(), 12.0);
}
