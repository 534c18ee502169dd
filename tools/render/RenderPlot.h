#pragma once

#include "RenderTrace.h"

#include <juce_graphics/juce_graphics.h>

/**
    A picture of a render, drawn headless with JUCE's software renderer in the Default
    theme's colours and the editor's typeface: the level in and out over time, the
    modulated setting over time against its set value, and the average spectrum before
    and after under the band's response at its set value.
*/
class RenderPlot
{
public:
    static constexpr int defaultWidth = 1600, defaultHeight = 900;

    /** The three panels of a picture of this size, top to bottom. */
    struct Panels
    {
        juce::Rectangle<float> levels, setting, spectrum;
    };

    static Panels panelsFor (int width, int height);

    /** Where a moment of the render falls across the two time panels. */
    static float xForTime (const juce::Rectangle<float>& panel, double seconds, double totalSeconds);

    static juce::Image draw (const RenderTrace& trace, const juce::String& title, int width, int height);

    /** Draws and writes a PNG through a temporary file; a failure leaves no file behind. */
    static juce::Result write (const RenderTrace& trace, const juce::String& title, const juce::File& file, int width,
                               int height);
};
