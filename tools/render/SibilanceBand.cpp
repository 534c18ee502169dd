#include "SibilanceBand.h"

SibilanceBand::SibilanceBand (double sampleRate, int numChannels)
{
    // The low pass needs its corner clear of the Nyquist frequency.
    if (sampleRate < 2.2 * highest)
        return;

    const auto sectionOf = [] (const juce::dsp::IIR::Coefficients<double>& coefficients)
    {
        Section section;
        std::copy_n (coefficients.getRawCoefficients(), section.c.size(), section.c.begin());
        return section;
    };

    const auto highPass = sectionOf (*juce::dsp::IIR::Coefficients<double>::makeHighPass (sampleRate, lowest));
    const auto lowPass = sectionOf (*juce::dsp::IIR::Coefficients<double>::makeLowPass (sampleRate, highest));

    highPasses.assign ((size_t) numChannels, highPass);
    lowPasses.assign ((size_t) numChannels, lowPass);
}

void SibilanceBand::add (const juce::AudioBuffer<float>& block, int numChannels, int numSamples)
{
    const auto channels = juce::jmin (numChannels, (int) highPasses.size());

    if (channels == 2)
    {
        // The two channels' recursions run side by side, each waiting on its own
        // previous sample only; the squares are then summed in the order they always
        // were (the first channel's block, then the second's), so the figure is the same.
        const auto* left = block.getReadPointer (0);
        const auto* right = block.getReadPointer (1);
        squares.resize ((size_t) juce::jmax ((int) squares.size(), 2 * numSamples));
        auto* leftSquares = squares.data();
        auto* rightSquares = leftSquares + numSamples;

        for (int i = 0; i < numSamples; ++i)
        {
            const auto l = lowPasses[0].process (highPasses[0].process ((double) left[i]));
            const auto r = lowPasses[1].process (highPasses[1].process ((double) right[i]));
            leftSquares[i] = l * l;
            rightSquares[i] = r * r;
        }

        for (int i = 0; i < 2 * numSamples; ++i)
            energy += leftSquares[i];

        return;
    }

    for (int ch = 0; ch < channels; ++ch)
    {
        const auto* data = block.getReadPointer (ch);
        auto& highPass = highPasses[(size_t) ch];
        auto& lowPass = lowPasses[(size_t) ch];

        for (int i = 0; i < numSamples; ++i)
        {
            const auto y = lowPass.process (highPass.process ((double) data[i]));
            energy += y * y;
        }
    }
}

void SibilanceBand::addBoth (SibilanceBand& in, const juce::AudioBuffer<float>& input, SibilanceBand& out,
                             const juce::AudioBuffer<float>& output, int numChannels, int numSamples)
{
    if (numChannels != 2 || in.highPasses.size() != 2 || out.highPasses.size() != 2)
    {
        in.add (input, numChannels, numSamples);
        out.add (output, numChannels, numSamples);
        return;
    }

    const auto size = (size_t) juce::jmax ((int) in.squares.size(), 2 * numSamples);
    in.squares.resize (size);
    out.squares.resize (size);
    auto* inSquares = in.squares.data();
    auto* outSquares = out.squares.data();
    const float* channels[]
        = { input.getReadPointer (0), input.getReadPointer (1), output.getReadPointer (0), output.getReadPointer (1) };

    for (int i = 0; i < numSamples; ++i)
    {
        const auto a = in.lowPasses[0].process (in.highPasses[0].process ((double) channels[0][i]));
        const auto b = in.lowPasses[1].process (in.highPasses[1].process ((double) channels[1][i]));
        const auto c = out.lowPasses[0].process (out.highPasses[0].process ((double) channels[2][i]));
        const auto d = out.lowPasses[1].process (out.highPasses[1].process ((double) channels[3][i]));
        inSquares[i] = a * a;
        inSquares[numSamples + i] = b * b;
        outSquares[i] = c * c;
        outSquares[numSamples + i] = d * d;
    }

    // Each figure summed in the order add() sums it.
    for (int i = 0; i < 2 * numSamples; ++i)
    {
        in.energy += inSquares[i];
        out.energy += outSquares[i];
    }
}

std::optional<double> SibilanceBand::getEnergy() const
{
    if (highPasses.empty())
        return std::nullopt;

    return energy;
}
