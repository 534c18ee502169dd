#include "plugin/editor/OrvoGraph.h"
#include "tests/MessagePump.h"
#include "tests/plugin/ProcessorTestHelpers.h"
#include "tests/widgets/WidgetTestSupport.h"

#include <thread>

using namespace orvotest;

// Run under ThreadSanitizer by scripts/sanitize thread: the graph reads the bands and the
// analyser feed while the audio thread rewrites them, through their lock-free hand-overs only.
TEST (GraphPaintConcurrencyTest, PaintingWhileTheAudioThreadModulatesIsRaceFree)
{
    const InstalledLookAndFeel lookAndFeel;
    auto processor = makeProcessor (2, 1, 48000.0, 256);
    const DynamicEqAudioProcessor::EditorPresence presence (*processor);

    OrvoGraph graph (processor->analyserFeed);
    graph.setBands (&processor->liveBand, &processor->displayBand, &processor->modEqBand);
    graph.setSize (595, 188);
    graph.sendLookAndFeelChange();

    setParameter (*processor, "modeq", 1.0f);
    setParameter (*processor, "modtype", 2.0f);
    setParameter (*processor, "attack", 0.0f);
    setParameter (*processor, "release", 20.0f);

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };

    // A host thread: loud and quiet bursts so the envelope moves, with every destination
    // and the preview switched on and off as automation would.
    std::thread audio (
        [&]
        {
            auto buffer = makeBuffer (*processor, 256);
            juce::Random random (7);

            for (int block = 0; ! stop.load(); ++block)
            {
                if (block % 16 == 0)
                {
                    setParameter (*processor, "moddestination", (float) ((block / 16) % 3));
                    setParameter (*processor, "modpreview", (float) ((block / 48) % 2));
                }

                const auto level = (block / 4) % 2 == 0 ? 0.9f : 0.01f;

                for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
                    for (int i = 0; i < buffer.getNumSamples(); ++i)
                        buffer.setSample (channel, i, level * (random.nextFloat() * 2.0f - 1.0f));

                process (*processor, buffer);
                ++blocks;
            }
        });

    // The message thread: the editor's frames, with the preview flags following the controls.
    for (int frame = 0; frame < 300; ++frame)
    {
        graph.setPreview (frame % 50 >= 25, frame % 100 >= 75);
        snapshot (graph);
    }

    stop = true;
    audio.join();

    EXPECT_GT (blocks.load(), 0);
    EXPECT_GE (processor->analyserFeed.scopeData[100], 0.0f);
}

// The whole editor open while a host automates the parameters its enabling follows from
// the audio thread: the hand-over to the message thread must be race-free too.
TEST (GraphPaintConcurrencyTest, TheOpenEditorFollowsAutomationFromTheAudioThreadRaceFree)
{
    auto processor = makeProcessor (2, 1, 48000.0, 256);
    std::unique_ptr<juce::AudioProcessorEditor> editor;

    {
        const LogCapture quiet;
        editor.reset (processor->createEditorIfNeeded());
    }

    std::atomic<bool> stop { false };

    std::thread audio (
        [&]
        {
            auto buffer = makeBuffer (*processor, 256);
            juce::Random random (11);
            const char* const automated[] = { "type", "modtype", "modeq", "modminimum", "modpreview", "frequency" };

            for (int block = 0; ! stop.load(); ++block)
            {
                auto* parameter = processor->parameters.getParameter (automated[block % 6]);
                parameter->setValueNotifyingHost (random.nextFloat());

                for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
                    for (int i = 0; i < buffer.getNumSamples(); ++i)
                        buffer.setSample (channel, i, 0.5f * (random.nextFloat() * 2.0f - 1.0f));

                process (*processor, buffer);
            }
        });

    juce::Image frame (juce::Image::ARGB, 600, 630, true);

    for (int round = 0; round < 100; ++round)
    {
        pumpMessages (5);
        juce::Graphics g (frame);
        editor->paintEntireComponent (g, true);
    }

    stop = true;
    audio.join();
    pumpMessages (30);
    editor.reset();
}
