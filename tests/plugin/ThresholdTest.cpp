#include "ProcessorTestHelpers.h"

// The threshold stage in the processor: where the band sits for a level, what the
// editor's meter is told, and the automatic threshold's indifference to the take's level.

using namespace orvotest;

namespace
{
/** A gain band of −12 dB whose envelope holds any level at once: attack 0 and the
    longest release, so a steady input is the envelope's level. */
std::unique_ptr<DynamicEqAudioProcessor> makeGainBand (std::initializer_list<std::pair<const char*, float>> stage)
{
    auto processor = makeProcessor (1, 0);

    for (const auto& [id, value] : { std::pair<const char*, float> { "type", 3.0f },
                                     { "gain", -12.0f },
                                     { "moddestination", 2.0f },
                                     { "attack", 0.0f },
                                     { "release", 2000.0f } })
        setParameter (*processor, id, value);

    for (const auto& [id, value] : stage)
        setParameter (*processor, id, value);

    return processor;
}

/** Plays a steady level (a constant, whose magnitude the detector reads exactly). */
void play (DynamicEqAudioProcessor& processor, float levelDb, int numSamples)
{
    auto buffer = makeBuffer (processor, 480);

    for (int done = 0; done < numSamples; done += buffer.getNumSamples())
    {
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (0, i, juce::Decibels::decibelsToGain (levelDb));

        process (processor, buffer);
    }
}
} // namespace

TEST (ThresholdTest, AFixedThresholdHoldsTheBandUntilTheLevelPassesIt)
{
    struct Case
    {
        bool inverse;
        float levelDb, expectedGainDb;
    };

    // Threshold −20 dBFS, range 12 dB, hard knee: −12 dB is reached at −8 dBFS. Inverted,
    // an expander: nothing above the threshold, −12 dB from 12 dB below it.
    for (const auto& c : { Case { false, -40.0f, 0.0f }, Case { false, -20.0f, 0.0f }, Case { false, -14.0f, -6.0f },
                           Case { false, -8.0f, -12.0f }, Case { false, -1.0f, -12.0f }, Case { true, -1.0f, 0.0f },
                           Case { true, -20.0f, 0.0f }, Case { true, -26.0f, -6.0f }, Case { true, -40.0f, -12.0f } })
    {
        auto processor = makeGainBand (
            { { "thresholdmode", 1.0f }, { "threshold", -20.0f }, { "range", 12.0f }, { "knee", 0.0f } });
        setParameter (*processor, "inverse", c.inverse ? 1.0f : 0.0f);
        play (*processor, c.levelDb, 4800);

        const auto& meter = processor->detectorMeter;
        EXPECT_NEAR (processor->liveBand.getGain(), c.expectedGainDb, 0.01)
            << c.levelDb << (c.inverse ? " inverse" : "");
        EXPECT_NEAR (meter.levelDb.load(), c.levelDb, 0.01f);
        EXPECT_NEAR (meter.thresholdDb.load(), -20.0f, 0.01f);
        EXPECT_NEAR (meter.movement.load(), c.expectedGainDb / -12.0f, 0.001f);
        EXPECT_TRUE (meter.thresholdOn.load());
    }
}

TEST (ThresholdTest, AnAutomaticThresholdActsAlikeOnQuietAndHotTakes)
{
    // A second of programme, then a burst 9 dB above it: the band's gain at the burst's
    // end depends on the burst against the programme, not on the take's level.
    std::vector<double> gains;

    for (const auto takeDb : { -3.0f, -12.0f, -24.0f, -40.0f })
    {
        auto processor = makeGainBand ({ { "thresholdmode", 2.0f }, { "threshold", 3.0f }, { "range", 12.0f } });
        play (*processor, takeDb - 9.0f, 48000);
        play (*processor, takeDb, 960);
        gains.push_back (processor->liveBand.getGain());
    }

    EXPECT_LT (gains[0], -1.0) << "the burst moves the band";

    for (size_t i = 1; i < gains.size(); ++i)
        EXPECT_NEAR (gains[i], gains[0], 0.01) << "take " << i;
}

TEST (ThresholdTest, WithTheStageOffTheMeterShowsTheLevelAndTheBandsTravel)
{
    auto processor = makeGainBand ({});
    play (*processor, -6.0f, 4800);

    const auto& meter = processor->detectorMeter;
    EXPECT_FALSE (meter.thresholdOn.load());
    EXPECT_NEAR (meter.levelDb.load(), -6.0f, 0.01f);
    EXPECT_NEAR (meter.movement.load(), juce::Decibels::decibelsToGain (-6.0f), 1.0e-4f);
    EXPECT_NEAR (processor->liveBand.getGain(), -12.0 * juce::Decibels::decibelsToGain (-6.0), 1.0e-3);
}

TEST (ThresholdTest, APauseBetweenVersesLeavesTheAutomaticThresholdWhereItWas)
{
    // The programme at -12 dBFS, a long pause, the same again: the threshold after the
    // pause is the one before it, so the next phrase is judged against the take's level.
    auto processor = makeGainBand ({ { "thresholdmode", 2.0f }, { "threshold", 3.0f } });
    play (*processor, -12.0f, 96000);
    const auto before = processor->detectorMeter.thresholdDb.load();

    play (*processor, -100.0f, 20 * 48000);
    play (*processor, -12.0f, 480);

    EXPECT_NEAR (before, -12.0f + 3.0f, 0.5f);
    EXPECT_NEAR (processor->detectorMeter.thresholdDb.load(), before, 0.1f);
    EXPECT_NEAR (processor->liveBand.getGain(), 0.0, 0.01) << "the phrase's first moments pass untouched";
}
