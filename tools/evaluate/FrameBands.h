#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

/**
    The energy of a band of a recording in each of its 20 ms frames. The band is cut
    out by eighth-order high and low passes run forwards and backwards, so low bands
    are measured as finely as high ones and no band arrives late in its frames. Stereo
    is read as its two channels together, or as its mid or side signal.
*/
struct FrameBands
{
    enum class View
    {
        channels,
        mid,
        side
    };

    static std::vector<double> energies (const juce::AudioBuffer<float>& audio, double sampleRate, View view,
                                         double low, double high);

    static constexpr int frameLength = 960; // 20 ms at 48 kHz
};
