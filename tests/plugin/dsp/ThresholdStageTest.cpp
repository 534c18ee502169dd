#include "plugin/dsp/ThresholdStage.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
ThresholdStage stage (ThresholdStage::Mode mode, float thresholdDb, float rangeDb, float kneeDb, bool inverse = false,
                      ThresholdStage::Detection detection = ThresholdStage::Detection::peak)
{
    return ThresholdStage ({ mode, detection, thresholdDb, rangeDb, kneeDb, inverse });
}
} // namespace

TEST (ThresholdStageTest, DecibelsOfAPowerAreTheLibrarysLogarithmToSinglePrecision)
{
    double largest = 0.0;

    // Every octave from far below the floor to far above the ceiling, and the mantissas
    // around where the polynomial changes its octave.
    for (double x = 1.0e-29; x < 1.0e17; x *= 1.0137)
        for (const auto scale : { 1.0, 1.41421356, 1.41421357, 1.9999999 })
        {
            const auto value = (float) (x * scale);
            const auto exact = 10.0 * std::log10 ((double) value);
            // Two millionths of a decibel, or two steps of a float at the result's size.
            const auto allowed = std::max (2.0e-6, 2.4e-7 * std::abs (exact));
            largest = std::max (largest, std::abs (ThresholdStage::decibelsOfPower (value) - exact) / allowed);
        }

    EXPECT_LE (largest, 1.0);
    EXPECT_LT (ThresholdStage::decibelsOfPower (0.0f), -300.0f) << "zero reads as far below anything";
}

TEST (ThresholdStageTest, MovementThroughTheKneeAndOverTheRange)
{
    struct Case
    {
        float kneeDb;
        bool inverse;
        float overDb, expected;
    };

    // Knee 6 dB, range 12 dB: nothing until 3 dB below the threshold, the quadratic knee
    // up to 3 dB above it, then in proportion until 12 dB above.
    for (const auto& c : { Case { 6, false, -20, 0 }, Case { 6, false, -3, 0 }, Case { 6, false, 0, 0.75f / 12 },
                           Case { 6, false, 3, 0.25f }, Case { 6, false, 9, 0.75f }, Case { 6, false, 12, 1 },
                           Case { 6, false, 30, 1 }, Case { 0, false, -0.01f, 0 }, Case { 0, false, 6, 0.5f },
                           // Inverted: the minimum above the threshold, the setting 12 dB below it.
                           Case { 6, true, 20, 0 }, Case { 6, true, 0, 0.75f / 12 }, Case { 6, true, -6, 0.5f },
                           Case { 6, true, -40, 1 }, Case { 0, true, 0.01f, 0 } })
    {
        const auto s = stage (ThresholdStage::Mode::fixed, -20, 12, c.kneeDb, c.inverse);
        EXPECT_NEAR (s.movementAbove (c.overDb), c.expected, 1.0e-6f)
            << "knee " << c.kneeDb << (c.inverse ? ", inverse" : "") << ", " << c.overDb << " dB over";
    }
}

TEST (ThresholdStageTest, FixedAutomaticAndRmsLevelsAgainstTheThreshold)
{
    using Mode = ThresholdStage::Mode;
    const auto rms = ThresholdStage::Detection::rms;

    // A peak of 0.1 is −20 dBFS: 6 dB over a fixed −26 dB threshold, and over −6 dB
    // relative to a programme at −20 dB.
    EXPECT_NEAR (stage (Mode::fixed, -26, 12, 0).levelOverThresholdDb (0.1, 0.0), 6.0f, 1.0e-4f);
    EXPECT_NEAR (stage (Mode::automatic, -6, 12, 0).levelOverThresholdDb (0.1, 0.01), 6.0f, 1.0e-4f);
    EXPECT_NEAR (stage (Mode::automatic, -6, 12, 0).thresholdDbFor (0.01), -26.0f, 1.0e-4f);

    // The same level as a mean square.
    EXPECT_NEAR (stage (Mode::fixed, -26, 12, 0, false, rms).levelOverThresholdDb (0.01, 0.0), 6.0f, 1.0e-4f);

    // The automatic threshold keeps the same distance at any programme level, and never
    // drops with the programme below its floor.
    for (const auto gainDb : { -21.0, -9.0, 0.0 })
    {
        const auto g = std::pow (10.0, gainDb / 20.0);
        EXPECT_NEAR (stage (Mode::automatic, 3, 12, 6).levelOverThresholdDb (0.2 * g, 0.01 * g * g),
                     20.0f * std::log10 (0.2f / 0.1f) - 3.0f, 1.0e-4f)
            << gainDb;
    }

    EXPECT_NEAR (stage (Mode::automatic, 6, 12, 0).thresholdDbFor (0.0), -64.0f, 1.0e-4f);
}

TEST (ThresholdStageTest, WithoutAThresholdTheLevelDrivesTheBandAsBefore)
{
    using Mode = ThresholdStage::Mode;
    const auto rms = ThresholdStage::Detection::rms;

    EXPECT_FALSE (stage (Mode::off, -18, 12, 6).isActive());
    EXPECT_EQ (stage (Mode::off, -18, 12, 6).getCeiling(), 1.001);
    EXPECT_GT (stage (Mode::fixed, -18, 12, 6).getCeiling(), 15.0);

    EXPECT_EQ (stage (Mode::off, -18, 12, 6).movement (0.3, 0.0), 0.3f);
    EXPECT_EQ (stage (Mode::off, -18, 12, 6, true).movement (0.5, 0.0), 0.125f);

    // RMS alone: the envelope holds a mean square, whose root drives the band.
    EXPECT_TRUE (stage (Mode::off, -18, 12, 6, false, rms).isActive());
    EXPECT_FLOAT_EQ (stage (Mode::off, -18, 12, 6, false, rms).movement (0.25, 0.0), 0.5f);
    EXPECT_FLOAT_EQ (stage (Mode::off, -18, 12, 6, true, rms).movement (0.25, 0.0), 0.125f);
}
