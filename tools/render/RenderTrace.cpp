#include "RenderTrace.h"

RenderTrace::RenderTrace (double rate, juce::int64 totalLength, int blockSize, BandSetting modulated, double set,
                          const FilterResponse& setResponse)
    : sampleRate (rate)
    , length (totalLength)
    , destination (modulated)
    , setValue (set)
    , response (setResponse)
{
    // At least 5 ms a point, and never more points than a plot has columns for.
    samplesPerPoint
        = std::max<juce::int64> ((juce::int64) std::ceil (0.005 * rate), (totalLength + maxPoints - 1) / maxPoints);
    points.reserve ((size_t) (totalLength / samplesPerPoint + 1));
    input.setSize (2, blockSize);
    lastSetting = low = high = (float) set;
}

void RenderTrace::addInput (const juce::AudioBuffer<float>& block, int numChannels, int numSamples)
{
    // From the raw channels: a view the renderer cleared before reading into it still
    // says it is clear, and copying the buffer itself would copy silence.
    for (int ch = 0; ch < numChannels; ++ch)
        input.copyFrom (ch, 0, block.getReadPointer (ch), numSamples);
}

void RenderTrace::addOutput (const juce::AudioBuffer<float>& block, int numChannels, int numSamples, double setting)
{
    // The band's setting is known at block ends; a stretch inside a block spans what it
    // moved through from the last block end to this one.
    const auto value = (float) setting;
    const auto blockLow = std::min (lastSetting, value), blockHigh = std::max (lastSetting, value);
    low = std::min (low, blockLow);
    high = std::max (high, blockHigh);

    for (int i = 0; i < numSamples; ++i)
    {
        double in = 0.0, out = 0.0;
        float monoIn = 0.0f, monoOut = 0.0f;

        for (int ch = 0; ch < numChannels; ++ch)
        {
            const auto x = input.getSample (ch, i), y = block.getSample (ch, i);
            in += (double) x * x;
            out += (double) y * y;
            monoIn += x;
            monoOut += y;
        }

        sumIn += in / numChannels;
        sumOut += out / numChannels;
        addToSpectrum (spectrumIn, monoIn / (float) numChannels);
        addToSpectrum (spectrumOut, monoOut / (float) numChannels);

        const auto lastOfFile = (juce::int64) points.size() * samplesPerPoint + inPoint + 1 == length;

        if (++inPoint == samplesPerPoint || lastOfFile)
        {
            points.push_back ({ (float) std::sqrt (sumIn / (double) inPoint),
                                (float) std::sqrt (sumOut / (double) inPoint), low, high });
            sumIn = sumOut = 0.0;
            inPoint = 0;
            low = blockLow;
            high = blockHigh;
        }
    }

    lastSetting = value;
}

void RenderTrace::addToSpectrum (Spectrum& spectrum, float sample)
{
    spectrum.fifo[(size_t) spectrum.filled++] = sample;

    if (spectrum.filled < fftSize)
        return;

    std::copy (spectrum.fifo.begin(), spectrum.fifo.end(), scratch.begin());
    window.multiplyWithWindowingTable (scratch.data(), (size_t) fftSize);
    fft.performFrequencyOnlyForwardTransform (scratch.data());

    for (size_t bin = 0; bin < spectrum.power.size(); ++bin)
        spectrum.power[bin] += (double) scratch[bin] * scratch[bin];

    ++spectrum.transforms;

    // Half the window overlaps the next transform.
    std::copy (spectrum.fifo.begin() + fftSize / 2, spectrum.fifo.end(), spectrum.fifo.begin());
    spectrum.filled = fftSize / 2;
}

std::vector<float> RenderTrace::averageSpectrum (const Spectrum& spectrum) const
{
    if (spectrum.transforms == 0)
        return {};

    // A Hann window sums to N/2, so a full-scale sine peaks at N/4 in its bin.
    std::vector<float> levels (spectrum.power.size());
    const auto scale = 4.0 / fftSize;

    for (size_t bin = 0; bin < levels.size(); ++bin)
        levels[bin] = (float) juce::Decibels::gainToDecibels (
            std::sqrt (spectrum.power[bin] / spectrum.transforms) * scale, -200.0);

    return levels;
}
