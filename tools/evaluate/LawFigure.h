#pragma once

#include <juce_core/juce_core.h>

/** The threshold stage's law as a picture: how far the band moves for each detector
    level, without a threshold and with one (hard and soft knee, and inverted). */
struct LawFigure
{
    static juce::Result write (const juce::File& file, int width = 1200, int height = 675);
};
