#pragma once

#include <juce_dsp/juce_dsp.h>

#include <optional>
#include <vector>

/**
    The energy of a signal between 5 and 10 kHz, where sibilance sits: each channel
    through a second-order high pass at 5 kHz and a second-order low pass at 10 kHz.
    Sample rates too low to hold the band measure nothing.
*/
class SibilanceBand
{
public:
    SibilanceBand (double sampleRate, int numChannels);

    void add (const juce::AudioBuffer<float>& block, int numChannels, int numSamples);

    /** The summed squares of the filtered samples; none when the band was not measured. */
    std::optional<double> getEnergy() const;

    static constexpr double lowest = 5000.0, highest = 10000.0;

private:
    using Filter = juce::dsp::IIR::Filter<double>;
    std::vector<Filter> highPasses, lowPasses;
    double energy = 0.0;
};
