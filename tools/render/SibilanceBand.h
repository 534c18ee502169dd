#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>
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

    /** in.add (input, …) and out.add (output, …), with the same figures; a stereo pair's
        four recursions and two sums run side by side, each waiting only on its own. */
    static void addBoth (SibilanceBand& in, const juce::AudioBuffer<float>& input, SibilanceBand& out,
                         const juce::AudioBuffer<float>& output, int numChannels, int numSamples);

    /** The summed squares of the filtered samples; none when the band was not measured. */
    std::optional<double> getEnergy() const;

    static constexpr double lowest = 5000.0, highest = 10000.0;

private:
    /** One second-order section in transposed direct form II, with JUCE's coefficients
        and its filter's arithmetic step for step, so the figures stay what they were;
        without its per-sample checks, which took half of a plain render's time. */
    struct Section
    {
        std::array<double, 5> c {};
        double s0 = 0.0, s1 = 0.0;

        double process (double x) noexcept
        {
            const auto y = (c[0] * x) + s0;
            s0 = (c[1] * x) - (c[3] * y) + s1;
            s1 = (c[2] * x) - (c[4] * y);
            return y;
        }
    };

    std::vector<Section> highPasses, lowPasses;
    std::vector<double> squares;
    double energy = 0.0;
};
