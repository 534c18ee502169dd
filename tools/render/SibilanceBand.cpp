#include "SibilanceBand.h"

SibilanceBand::SibilanceBand (double sampleRate, int numChannels)
{
    // The low pass needs its corner clear of the Nyquist frequency.
    if (sampleRate < 2.2 * highest)
        return;

    const auto highPass = juce::dsp::IIR::Coefficients<double>::makeHighPass (sampleRate, lowest);
    const auto lowPass = juce::dsp::IIR::Coefficients<double>::makeLowPass (sampleRate, highest);

    for (int ch = 0; ch < numChannels; ++ch)
    {
        highPasses.emplace_back (highPass);
        lowPasses.emplace_back (lowPass);
    }
}

void SibilanceBand::add (const juce::AudioBuffer<float>& block, int numChannels, int numSamples)
{
    const auto channels = juce::jmin (numChannels, (int) highPasses.size());

    for (int ch = 0; ch < channels; ++ch)
    {
        const auto* data = block.getReadPointer (ch);
        auto& highPass = highPasses[(size_t) ch];
        auto& lowPass = lowPasses[(size_t) ch];

        for (int i = 0; i < numSamples; ++i)
        {
            const auto y = lowPass.processSample (highPass.processSample ((double) data[i]));
            energy += y * y;
        }
    }
}

std::optional<double> SibilanceBand::getEnergy() const
{
    if (highPasses.empty())
        return std::nullopt;

    return energy;
}
