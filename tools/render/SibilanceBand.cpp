#include "SibilanceBand.h"

#include "plugin/dsp/DoublePair.h"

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

        auto sum = energy; // a local: the squares are doubles too, see addBoth()

        for (int i = 0; i < 2 * numSamples; ++i)
            sum += leftSquares[i];

        energy = sum;
        return;
    }

    for (int ch = 0; ch < channels; ++ch)
    {
        const auto* data = block.getReadPointer (ch);
        auto& highPass = highPasses[(size_t) ch];
        auto& lowPass = lowPasses[(size_t) ch];

        auto sum = energy;

        for (int i = 0; i < numSamples; ++i)
        {
            const auto y = lowPass.process (highPass.process ((double) data[i]));
            sum += y * y;
        }

        energy = sum;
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

    const auto size = (size_t) juce::jmax ((int) in.squares.size(), numSamples);
    in.squares.resize (size);
    out.squares.resize (size);
    auto* inSquares = in.squares.data();
    auto* outSquares = out.squares.data();
    const auto* inLeft = input.getReadPointer (0);
    const auto* inRight = input.getReadPointer (1);
    const auto* outLeft = output.getReadPointer (0);
    const auto* outRight = output.getReadPointer (1);

    // The two channels of each side in the two lanes of a pair: each lane does exactly
    // Section::process()'s arithmetic, so the squares are the same to the last bit.
    struct Pair
    {
        Pair (const Section& left, const Section& right)
        {
            for (size_t k = 0; k < c.size(); ++k)
                c[k] = DoublePair::broadcast (left.c[k]);

            s0 = DoublePair::of (left.s0, right.s0);
            s1 = DoublePair::of (left.s1, right.s1);
        }

        DoublePair process (DoublePair x) noexcept
        {
            const auto y = (c[0] * x) + s0;
            s0 = (c[1] * x) - (c[3] * y) + s1;
            s1 = (c[2] * x) - (c[4] * y);
            return y;
        }

        void storeInto (Section& left, Section& right) const
        {
            left.s0 = s0.lane0(), left.s1 = s1.lane0();
            right.s0 = s0.lane1(), right.s1 = s1.lane1();
        }

        std::array<DoublePair, 5> c;
        DoublePair s0, s1;
    };

    Pair inHigh (in.highPasses[0], in.highPasses[1]), inLow (in.lowPasses[0], in.lowPasses[1]);
    Pair outHigh (out.highPasses[0], out.highPasses[1]), outLow (out.lowPasses[0], out.lowPasses[1]);

    // Each figure summed in the order add() sums it (the first channel's block, then the
    // second's), in locals: the squares are doubles like the sums, which would otherwise
    // be stored and reloaded at every step. The first channel's squares are summed as
    // they come, beside the recursions; the second's are kept for after them.
    auto inEnergy = in.energy, outEnergy = out.energy;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto a = inLow.process (inHigh.process (DoublePair::of (inLeft[i], inRight[i])));
        const auto b = outLow.process (outHigh.process (DoublePair::of (outLeft[i], outRight[i])));
        const auto aa = a * a, bb = b * b;
        inEnergy += aa.lane0();
        outEnergy += bb.lane0();
        inSquares[i] = aa.lane1();
        outSquares[i] = bb.lane1();
    }

    inHigh.storeInto (in.highPasses[0], in.highPasses[1]);
    inLow.storeInto (in.lowPasses[0], in.lowPasses[1]);
    outHigh.storeInto (out.highPasses[0], out.highPasses[1]);
    outLow.storeInto (out.lowPasses[0], out.lowPasses[1]);

    for (int i = 0; i < numSamples; ++i)
    {
        inEnergy += inSquares[i];
        outEnergy += outSquares[i];
    }

    in.energy = inEnergy;
    out.energy = outEnergy;
}

std::optional<double> SibilanceBand::getEnergy() const
{
    if (highPasses.empty())
        return std::nullopt;

    return energy;
}
