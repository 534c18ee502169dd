#include "EditorBench.h"

#include "BenchSupport.h"
#include "plugin/editor/DynamicEqAudioProcessorEditor.h"

// What an open editor costs the message thread: a full repaint of the window (opening,
// resizing, a theme change) and the frame the graph draws thirty times a second (the
// spectrum of a new block and both curves), each through the software renderer into
// an image, at scale 1.0 and 2.0.

namespace orvobench
{
namespace
{
struct OpenEditor
{
    OpenEditor()
    {
        processor.prepareToPlay (sampleRate, blockSize);
        editor.reset (dynamic_cast<DynamicEqAudioProcessorEditor*> (processor.createEditorIfNeeded()));

        // Some audio through it, so the curves part and the spectrum has a shape.
        auto audio = makeTestSignal (2);
        juce::AudioBuffer<float> block (3, blockSize);
        juce::MidiBuffer midi;

        for (int start = 0; start + blockSize <= 48000; start += blockSize)
        {
            block.clear();
            block.copyFrom (0, 0, audio, 0, start, blockSize);
            block.copyFrom (1, 0, audio, 1, start, blockSize);
            processor.processBlock (block, midi);
        }
    }

    ~OpenEditor() { editor.reset(); }

    DynamicEqAudioProcessor processor;
    std::unique_ptr<DynamicEqAudioProcessorEditor> editor;
};

void paintInto (juce::Component& component, float scale, juce::Image& image)
{
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    component.paintEntireComponent (g, true);
}

void fullRepaint (benchmark::State& state, float scale)
{
    OpenEditor open;
    auto& editor = *open.editor;
    juce::Image image (juce::Image::ARGB, juce::roundToInt (600 * scale), juce::roundToInt (630 * scale), true);

    for (auto _ : state)
        paintInto (editor, scale, image);
}

void graphFrame (benchmark::State& state, float scale)
{
    OpenEditor open;
    auto& graph = open.editor->graph;
    auto& feed = open.processor.analyserFeed;
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) graph.getWidth() * scale),
                       juce::roundToInt ((float) graph.getHeight() * scale), true);
    juce::Random random (5);

    for (auto _ : state)
    {
        // A new block is waiting at every frame, as while audio plays.
        state.PauseTiming();
        for (size_t i = 0; i < (size_t) tesk::AnalyserFeed::fftSize; ++i)
            feed.fftData[i] = 0.2f * (random.nextFloat() - 0.5f);
        feed.nextBlockReady = true;
        state.ResumeTiming();

        paintInto (graph, scale, image);
    }
}
} // namespace

void registerEditorBenchmarks()
{
    for (const auto scale : { 1.0f, 2.0f })
    {
        const auto suffix = scale == 1.0f ? "/1.0x" : "/2.0x";
        benchmark::RegisterBenchmark ((std::string ("Editor/FullRepaint") + suffix).c_str(),
                                      [scale] (benchmark::State& s) { fullRepaint (s, scale); })
            ->Unit (benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark ((std::string ("Editor/GraphFrame") + suffix).c_str(),
                                      [scale] (benchmark::State& s) { graphFrame (s, scale); })
            ->Unit (benchmark::kMillisecond)
            ->UseRealTime();
    }
}
} // namespace orvobench
