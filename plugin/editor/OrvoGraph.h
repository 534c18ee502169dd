#pragma once

#include "plugin/dsp/FilterBand.h"
#include "widgets/graph/SpectrumAnalyser.h"

/**
    The band's magnitude response over the live spectrum: the shape the parameters set
    and, over it, the band as the modulation moves it now; while the modulator signal is
    previewed, the modulator EQ's shape instead.

    The bands are read through the coefficient copies they publish, never through the
    processor's lock, so painting never holds up the audio thread.
*/
class OrvoGraph : public tesk::SpectrumAnalyser
{
public:
    explicit OrvoGraph (tesk::AnalyserFeed& feedToDisplay);

    /** The processor's bands; they outlive the graph. */
    void setBands (const FilterBand* live, const FilterBand* display, const FilterBand* modEq);

    /** What the editor's controls say about the preview. */
    void setPreview (bool previewOn, bool modEqOff);

    void lookAndFeelChanged() override;
    void paintOverGraph (juce::Graphics& g) override;

private:
    void drawCurve (juce::Graphics& g, const FilterBand& band, juce::Colour colour, float thickness,
                    juce::Rectangle<int> clip);

    const FilterBand* liveBand = nullptr;
    const FilterBand* displayBand = nullptr;
    const FilterBand* modEqBand = nullptr;
    bool previewFlag = false;
    bool modEqOffFlag = false;
    juce::Colour primaryCurveColour, secondaryCurveColour;

    juce::Path curvePath;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvoGraph)
};
