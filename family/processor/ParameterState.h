#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace kolbrith
{
/**
    Makes a stored parameter tree the live state. Parameters the tree has no PARAM
    entry for keep their current values (the parameter tree on its own would reset
    them to their defaults), and so do entries whose value is not a finite number.
*/
void replaceParameterState (juce::AudioProcessorValueTreeState& parameters, juce::ValueTree stored);

/**
    The normalised value that gives back this very value, for copying a value read from
    one processor into another: a skewed range's way to 0..1 and back can land a float's
    step or a few away from where it started, so the steps around the plain conversion
    are searched; the plain conversion where none fits. Numbers a user gives go the
    plain way (convertTo0to1), as hosts and preset files do.
*/
float normalisedValueFor (const juce::RangedAudioParameter& parameter, float value) noexcept;
} // namespace kolbrith
