#include "tools/render/SibilanceBand.h"

#include <gtest/gtest.h>

// The sibilance figure is printed and written to JSON to fifteen digits: its own filter
// code must give JUCE's filters' sum to the last bit, whatever the blocks and channels.
TEST (SibilanceBandTest, SumsExactlyWhatJucesFiltersGive)
{
    for (const auto channels : { 1, 2 })
    {
        SibilanceBand band (48000.0, channels);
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

            band.add (block, channels, length);

            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < length; ++i)
                {
                    const auto y = lowPasses[(size_t) ch].processSample (
                        highPasses[(size_t) ch].processSample ((double) block.getSample (ch, i)));
                    expected += y * y;
                }
        }

        ASSERT_TRUE (band.getEnergy().has_value());
        EXPECT_EQ (*band.getEnergy(), expected) << channels << " channel(s)";
    }

    EXPECT_FALSE (SibilanceBand (16000.0, 2).getEnergy().has_value()) << "a rate too low to hold the band";
}
