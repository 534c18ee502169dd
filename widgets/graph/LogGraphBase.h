#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tesk
{
/**
    A plotting area with a logarithmic frequency axis and a linear decibel axis, inside
    a 20-pixel margin that holds the axis labels. Subclasses draw; this only maps.
*/
class LogGraphBase : public juce::Component, public juce::SettableTooltipClient
{
public:
    LogGraphBase() = default;

    void paint (juce::Graphics&) override {}
    void resized() override;

    /** Decades shown across the width: log10 of the integer quotient of the frequency
        range, which the grid and every curve share so that they line up. */
    double getFrequencyDecades() const noexcept;

    /** Horizontal position of a frequency in the graph area. */
    double getXForFrequency (double frequency) const noexcept;

    /** Vertical position of a level in dB on the decibel axis. */
    double getYForDecibels (double level) const noexcept;

    juce::Rectangle<int> getGraphArea() const noexcept { return graphArea; }

    int minDecibels = -18;
    int maxDecibels = 18;
    int minFrequency = 17;
    int maxFrequency = 22050;

protected:
    juce::Rectangle<int> graphArea;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LogGraphBase)
};
} // namespace tesk
