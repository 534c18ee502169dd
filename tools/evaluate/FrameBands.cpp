/*
 * Measures a band's energy per frame. energies forms one signal per channel, or a single mid or
 * side mix. It filters that signal with bandPassBothWays and adds its squared samples into one
 * vector of 960-sample frames, so the energies of all channels sum into the same frames.
 */
#include "FrameBands.h"

#include <juce_dsp/juce_dsp.h>

namespace
{
using Filter = juce::dsp::IIR::Filter<double>;

/** Two Butterworth sections of each pass, run over the signal and back. */
void bandPassBothWays (std::vector<double>& signal, double sampleRate, double low, double high)
{
    // Each pair is two identical biquads in series, which doubles the slope of one section.
    std::vector<Filter> filters;
    const auto addPair = [&filters] (const juce::dsp::IIR::Coefficients<double>::Ptr& coefficients)
    {
        filters.emplace_back (coefficients);
        filters.emplace_back (coefficients);
    };

    // A low edge of 0 or below skips the high pass, and a high edge at or above half the sample
    // rate skips the low pass. With neither, the signal is only reversed twice and comes back
    // unchanged.
    if (low > 0.0)
        addPair (juce::dsp::IIR::Coefficients<double>::makeHighPass (sampleRate, low));

    if (high < 0.5 * sampleRate)
        addPair (juce::dsp::IIR::Coefficients<double>::makeLowPass (sampleRate, high));

    for (int pass = 0; pass < 2; ++pass)
    {
        for (auto& filter : filters)
        {
            // Clearing the state before each run keeps the previous filter's or pass's history out
            // of this one.
            filter.reset();

            for (auto& sample : signal)
                sample = filter.processSample (sample);
        }

        // Reversing after each pass runs the second pass backwards, which cancels the first pass's
        // delay. The second reversal restores the original order.
        std::reverse (signal.begin(), signal.end());
    }
}
} // namespace

std::vector<double> FrameBands::energies (const juce::AudioBuffer<float>& audio, double sampleRate, View view,
                                          double low, double high)
{
    const auto numSamples = audio.getNumSamples();
    // Samples past the last whole frame are ignored: 2000 samples give 2 frames, and the last 80
    // are dropped.
    const auto numFrames = numSamples / frameLength;
    const auto stereo = audio.getNumChannels() > 1;
    const auto numSignals = view == View::channels ? audio.getNumChannels() : 1;
    std::vector<double> frames ((size_t) numFrames, 0.0);
    std::vector<double> signal ((size_t) numSamples);

    for (int s = 0; s < numSignals; ++s)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            // For mono input, right equals left, so the side signal is silent and the mid signal
            // equals the channel.
            const double left = audio.getSample (0, i), right = stereo ? audio.getSample (1, i) : left;
            signal[(size_t) i] = view == View::mid    ? 0.5 * (left + right)
                                 : view == View::side ? 0.5 * (left - right)
                                                      : (double) audio.getSample (s, i);
        }

        bandPassBothWays (signal, sampleRate, low, high);

        for (int i = 0; i < numFrames * frameLength; ++i)
            frames[(size_t) (i / frameLength)] += signal[(size_t) i] * signal[(size_t) i];
    }

    return frames;
}
