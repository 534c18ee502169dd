#pragma once

#include "plugin/DynamicEqAudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The detector's level against the threshold, and how far the band moves: a level
    bar with the threshold, its knee and the end of its range marked, and a bar for the
    band's movement from its minimum to its nominal setting. It reads what the audio
    thread published after its last block and repaints only when that changed.
*/
class ThresholdMeter : public juce::Component, public juce::SettableTooltipClient, private juce::Timer
{
public:
    explicit ThresholdMeter (const DynamicEqAudioProcessor::DetectorMeter& meterToShow);
    ~ThresholdMeter() override;

    /** The knee and range in dB, as the controls set them, for the marks. */
    void setShape (float kneeDb, float rangeDb, bool inverse);

    void paint (juce::Graphics& g) override;

    /** The bar's scale, dBFS at its bottom and top. */
    static constexpr float bottomDb = -60.0f, topDb = 12.0f;

private:
    struct Reading
    {
        float levelDb = bottomDb, thresholdDb = 0.0f, movement = 0.0f;
        bool thresholdOn = false;

        bool operator!= (const Reading& other) const noexcept;
    };

    Reading read() const noexcept;
    void timerCallback() override;

    const DynamicEqAudioProcessor::DetectorMeter& meter;
    Reading shown;
    float knee = 6.0f, range = 12.0f;
    bool inverted = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThresholdMeter)
};
