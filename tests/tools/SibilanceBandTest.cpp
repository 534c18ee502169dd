#include "tools/render/SibilanceBand.h"

#include <gtest/gtest.h>

// The sibilance figure is printed and written to JSON to fifteen digits: its own filter
// code must give JUCE's filters' sum to the last bit, whatever the blocks and channels.
TEST (SibilanceBandTest, SumsExactlyWhatJucesFiltersGive)
{
    // Each channel count measured alone, and as the input beside an output (addBoth()).
    for (const auto& [channels, besideAnother] : { std::pair { 1, false }, { 2, false }, { 1, true }, { 2, true } })
    {
        SibilanceBand band (48000.0, channels), other (48000.0, channels);
        std::vector<juce::dsp::IIR::Filter<double>> highPasses, lowPasses;

        for (int ch = 0; ch < channels; ++ch)
        {
            highPasses.emplace_back (juce::dsp::IIR::Coefficients<double>::makeHighPass (48000.0, 5000.0));
            lowPasses.emplace_back (juce::dsp::IIR::Coefficients<double>::makeLowPass (48000.0, 10000.0));
        }

        juce::Random random (3);
        double expected = 0.0;

        for (const auto length : { 7, 512, 4096, 1, 333 })
        {
            juce::AudioBuffer<float> block (channels, length);

            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < length; ++i)
                    block.setSample (ch, i, random.nextFloat() - 0.5f);

            if (besideAnother)
            {
                auto louder = block;
                louder.applyGain (3.0f);
                SibilanceBand::addBoth (band, block, other, louder, channels, length);
            }
            else
            {
                band.add (block, channels, length);
            }

            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < length; ++i)
                {
                    const auto y = lowPasses[(size_t) ch].processSample (
                        highPasses[(size_t) ch].processSample ((double) block.getSample (ch, i)));
                    expected += y * y;
                }
        }

        ASSERT_TRUE (band.getEnergy().has_value());
        EXPECT_EQ (*band.getEnergy(), expected) << channels << " channel(s), beside another " << besideAnother;

        if (besideAnother)
        {
            EXPECT_GT (*other.getEnergy(), 8.0 * expected) << "the other band measured its own block";
        }
    }

    EXPECT_FALSE (SibilanceBand (16000.0, 2).getEnergy().has_value()) << "a rate too low to hold the band";
}
