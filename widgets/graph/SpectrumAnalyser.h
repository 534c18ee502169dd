#pragma once

#include "AnalyserFeed.h"
#include "LogGraphBase.h"

namespace tesk
{
/**
    A LogGraphBase that shows the smoothed spectrum of an AnalyserFeed, thirty times a
    second, under its grid and labels, and then lets a subclass draw over it.

    All analysis happens in paint(), on the message thread: a block the audio thread
    has handed over is windowed, transformed and folded into the feed's smoothed levels.
*/
class SpectrumAnalyser : public LogGraphBase, private juce::Timer
{
public:
    explicit SpectrumAnalyser (AnalyserFeed& feedToDisplay);
    ~SpectrumAnalyser() override;

    /** Draws over the grid and spectrum; also called, without a spectrum, when disabled. */
    virtual void paintOverGraph (juce::Graphics&) {}

    /** Repaints the whole graph. */
    virtual void refresh();

    void paint (juce::Graphics& g) override;

    /** The outline of the spectrum as last painted (empty before the first frame). */
    const juce::Path& getSpectrumPath() const noexcept { return spectrumPath; }

    /** Gaps between grid lines at and above 2 kHz: only every second, fifth or tenth
        bin is drawn, which keeps the outline at a few hundred points. */
    static bool isBinDrawn (int bin, double binFrequency) noexcept;

    static const std::array<int, 28> gridFrequencies;
    static const std::array<int, 10> labelFrequencies;

private:
    void timerCallback() override;

    void paintGrid (juce::Graphics& g, bool enabled);
    void analyseWaitingBlock();
    void updateSpectrumPath();

    AnalyserFeed& feed;
    juce::Path spectrumPath;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpectrumAnalyser)
};
} // namespace tesk
