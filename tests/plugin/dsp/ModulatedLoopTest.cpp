/*
 * Checks that the baseline and AVX2 builds of the modulated loop produce the same output,
 * envelope, programme power and modulated setting from identical input. It covers every
 * combination of threshold stage, filter type, destination and routing, and it also checks how the
 * build is chosen from the processor's features and ORVO_DSP_PATH. LoopRun holds one set of bands
 * with their input and feeds it to one build in uneven blocks, with the output written back into
 * its own channel vectors.
 */
#include "plugin/dsp/ModulatedLoop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace
{
using ModulatedLoop::DetectorSource;
using ModulatedLoop::Routing;

/** One band, its modulator and its envelope, run over a few blocks of swelling noise. */
struct LoopRun
{
    FilterBand live, right, modEq;
    EnvelopeFollower envelope;
    ProgrammeLevel programme;
    std::vector<float> left, rightChannel, sidechain;

    // The live and right bands get the same design, and modEq is configured as a 500 Hz high pass
    // whether or not modEqOn is set.
    LoopRun (FilterType type, bool withModEq)
        : modEqOn (withModEq)
    {
        for (auto* band : { &live, &right })
            band->configure (type, 48000.0, 2000.0, 2.0, 9.0);

        modEq.configure (FilterType::highPass, 48000.0, 500.0, 0.7, 0.0);
        envelope.setAttack (1.0);
        envelope.setRelease (30.0);
        envelope.prepare (48000.0);
        programme.prepare (48000.0);

        // A fixed seed, so two runs of the same case start from identical signals.
        std::mt19937 random (7);
        std::uniform_real_distribution<float> noise (-0.5f, 0.5f);

        for (int i = 0; i < numSamples; ++i)
        {
            // The channels alternate every 700 samples between full level and a tenth of it, and
            // the sidechain alternates every 300 samples between noise and silence, so the
            // envelope keeps rising and falling.
            const auto swell = (i / 700) % 2 == 0 ? 1.0f : 0.1f;
            left.push_back (swell * noise (random));
            rightChannel.push_back (swell * noise (random));
            sidechain.push_back ((i / 300) % 2 == 0 ? noise (random) : 0.0f);
        }
    }

    void run (ModulatedLoop::Path path, Routing routing, BandSetting destination, DetectorSource source,
              const ThresholdStage& stage = {})
    {
        // The braced triple carries the destination and the live band's current value of it; the
        // other values go unchanged to both builds.
        const ModulatedLoop::Settings settings { routing,
                                                 destination,
                                                 source,
                                                 0.9f,
                                                 2.0f,
                                                 false,
                                                 { destination, (float) live.getSetting (destination), 0.1f },
                                                 stage };
        const ModulatedLoop::Bands bands { live, right, modEq, modEqOn, envelope, programme };
        const auto process
            = path == ModulatedLoop::Path::avx2 ? &ModulatedLoop::processAvx2 : &ModulatedLoop::processBaseline;

        // Blocks of uneven length, the last one short, as hosts hand them over.
        for (int start = 0, length = 1; start < numSamples; start += length, length = length * 3 % 509 + 1)
        {
            // Clamps the last block to what remains of the 6000 samples.
            length = std::min (length, numSamples - start);
            // Mono routing passes no right channel. The block points into the run's own vectors,
            // and the comparison later reads those vectors as the output.
            const ModulatedLoop::Block block { left.data() + start,
                                               routing == Routing::mono ? nullptr : rightChannel.data() + start,
                                               sidechain.data() + start, length };

            // When the call returns true, the right band copies the live band's design before the
            // next block.
            if (process (bands, block, settings))
                right.copyDesignFrom (live);
        }
    }

    static constexpr int numSamples = 6000;
    bool modEqOn;
};
} // namespace

TEST (ModulatedLoopTest, BothBuildsGiveTheSameOutputWithinAMillionth)
{
    if (! ModulatedLoop::canRunAvx2())
        GTEST_SKIP() << "This processor has no AVX2 and FMA: only the baseline build of the loop ran.";

    int cases = 0;

    using Mode = ThresholdStage::Mode;
    using Detection = ThresholdStage::Detection;
    const ThresholdStage stages[] = { {},
                                      ThresholdStage ({ Mode::automatic, Detection::peak, -6.0f, 12.0f, 6.0f, false }),
                                      ThresholdStage ({ Mode::fixed, Detection::rms, -30.0f, 18.0f, 0.0f, true }) };

    for (const auto& stage : stages)
        for (const auto type : { FilterType::lowPass, FilterType::peak, FilterType::highShelf, FilterType::notch })
            for (const auto destination : { BandSetting::frequency, BandSetting::q, BandSetting::gain })
                for (const auto routing : { Routing::all, Routing::mono, Routing::mid, Routing::side, Routing::right })
                {
                    // Each routing is paired with one detector source so all three sources are
                    // exercised, and modEqOn is set only for side routing.
                    const auto source = routing == Routing::mono  ? DetectorSource::onlyChannel
                                        : routing == Routing::mid ? DetectorSource::sidechain
                                                                  : DetectorSource::louderChannel;
                    const auto modEqOn = routing == Routing::side;
                    SCOPED_TRACE ("type " + std::to_string ((int) type) + ", destination "
                                  + std::to_string ((int) destination) + ", routing " + std::to_string ((int) routing)
                                  + ", stage " + std::to_string (cases / 60));

                    LoopRun baseline (type, modEqOn), avx2 (type, modEqOn);
                    baseline.run (ModulatedLoop::Path::baseline, routing, destination, source, stage);
                    avx2.run (ModulatedLoop::Path::avx2, routing, destination, source, stage);

                    double worst = 0.0;

                    for (int i = 0; i < LoopRun::numSamples; ++i)
                        worst = std::max (
                            { worst, (double) std::abs (baseline.left[(size_t) i] - avx2.left[(size_t) i]),
                              (double) std::abs (baseline.rightChannel[(size_t) i] - avx2.rightChannel[(size_t) i]) });

                    // The output must agree within 1e-6 absolute; the envelope, programme power
                    // and modulated setting each have their own bound.
                    EXPECT_LE (worst, 1.0e-6);
                    EXPECT_NEAR (baseline.envelope.getLevel(), avx2.envelope.getLevel(), 1.0e-9);
                    EXPECT_NEAR (baseline.programme.getPower(), avx2.programme.getPower(), 1.0e-12);
                    EXPECT_NEAR (baseline.live.getSetting (destination), avx2.live.getSetting (destination), 1.0e-3);
                    ++cases;
                }

    // 3 stages × 60 cases.
    EXPECT_EQ (cases, 180);
}

TEST (ModulatedLoopTest, TheProcessorsFeaturesChooseThePathAndTheBaselineIsAlwaysThere)
{
    const auto* requested = std::getenv ("ORVO_DSP_PATH");
    const auto baselineAsked = requested != nullptr && std::string (requested) == "baseline";
    const auto initial = ModulatedLoop::getPath();

    // The starting build is AVX2 exactly when the processor can run it and the variable does not
    // ask for baseline.
    EXPECT_EQ (initial == ModulatedLoop::Path::avx2, ModulatedLoop::canRunAvx2() && ! baselineAsked);
    // The baseline build can always be selected.
    EXPECT_TRUE (ModulatedLoop::setPath (ModulatedLoop::Path::baseline));
    EXPECT_EQ (ModulatedLoop::getPath(), ModulatedLoop::Path::baseline);
    EXPECT_EQ (ModulatedLoop::setPath (ModulatedLoop::Path::avx2), ModulatedLoop::canRunAvx2())
        << "a processor without AVX2 and FMA is never given that path";
    // Restores the starting build for the tests that follow.
    ModulatedLoop::setPath (initial);

    if (! ModulatedLoop::canRunAvx2())
        GTEST_SKIP() << "This processor has no AVX2 and FMA: blocks take the baseline path.";
}
