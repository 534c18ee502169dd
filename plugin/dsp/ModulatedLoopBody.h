#pragma once

// The loop itself, included only by the translation units that build one path each.
// Everything it calls is inlined into it, so no path's code is shared with another.

#include "DesignMath.h"
#include "DoubleQuad.h"
#include "FloatOctet.h"
#include "ModulatedLoop.h"

#include <algorithm>
#include <type_traits>

namespace ModulatedLoop
{
/** The loop for one routing and destination: decisions that hold for the whole block
    are made once, and the band memories stay in registers. Isa is a type of the
    including file's own, so each build's instances stay apart. */
template <typename Isa>
struct Body
{
    using Routing = ModulatedLoop::Routing;

    /** What the staged envelope follows at a sample, with the square of the source. */
    struct Detected
    {
        double level;
        double sourceSquare;
    };

    /** The level the envelope follows at sample i, from the block's detector source. With
        the stage, the source's square too, for the programme level: taken before the
        modulator EQ and the gain, so that both move the detector against an automatic
        threshold. */
    template <bool staged>
    ORVO_FORCE_INLINE static auto detectorAt (const Bands& bands, const Block& block, int i,
                                              const Settings& settings) noexcept REALTIME_NONBLOCKING
    {
        float x = 0.0f;

        switch (settings.source)
        {
            case DetectorSource::louderChannel: x = ModulationMapping::louderOf (block.left[i], block.right[i]); break;
            case DetectorSource::onlyChannel: x = block.left[i]; break;
            case DetectorSource::sidechain: x = block.sidechain[i]; break;
            case DetectorSource::silence: break;
        }

        // A bad host sample counts as silence instead of poisoning the envelope for good.
        if (! std::isfinite (x))
            x = 0.0f;

        if constexpr (staged)
        {
            const auto ceiling = settings.stage.getCeiling();
            const auto source = std::min ((double) std::abs (x), ceiling);

            if (bands.modEqOn)
                x = (float) bands.modEq.processSample (x);

            const auto magnitude = std::min ((double) std::abs (x * settings.makeupGain), ceiling);
            return Detected { settings.stage.detectorValue (magnitude), source * source };
        }
        else
        {
            if (bands.modEqOn)
                x = (float) bands.modEq.processSample (x);

            return ModulationMapping::detectorLevel (x * settings.makeupGain);
        }
    }

    /** One envelope step and the modulated setting it gives. */
    ORVO_FORCE_INLINE static float modulatedValue (EnvelopeFollower& follower, double detectorLevel,
                                                   const Settings& settings) noexcept REALTIME_NONBLOCKING
    {
        const auto level = follower.process (detectorLevel);
        return settings.range.map (ModulationMapping::shapeEnvelope (level, settings.inverse));
    }

    /** The band's own cores, for filter(). */
    struct OwnCores
    {
    };

    template <typename Sample, typename Memory>
    ORVO_FORCE_INLINE static Sample filter (const FilterBand& band, Sample x, Memory& memory,
                                            OwnCores) noexcept REALTIME_NONBLOCKING
    {
        return band.process (x, memory);
    }

    /** Filters sample i through the live band in the routing, with memories held by the
        loop and the cores from the source. */
    template <Routing routing, typename Memory, typename CoreSource = OwnCores>
    ORVO_FORCE_INLINE static void filterSample (const FilterBand& band, float* left, float* right, int i,
                                                Memory& memory, float gain,
                                                CoreSource source = {}) noexcept REALTIME_NONBLOCKING
    {
        if constexpr (routing == Routing::all)
        {
            const auto y = filter (band, DoublePair::of (left[i], right[i]), memory, source);
            left[i] = (float) y.lane0() * gain;
            right[i] = (float) y.lane1() * gain;
        }
        else if constexpr (routing == Routing::mid || routing == Routing::side)
        {
            // Encoding halves, decoding sums: a flat band gives the input back.
            const auto l = left[i], r = right[i];
            auto mid = (l + r) * 0.5f;
            auto side = (l - r) * 0.5f;

            if constexpr (routing == Routing::mid)
                mid = (float) filter (band, (double) mid, memory, source) * gain;
            else
                side = (float) filter (band, (double) side, memory, source) * gain;

            left[i] = mid + side;
            right[i] = mid - side;
        }
        else if constexpr (routing == Routing::right)
        {
            right[i] = (float) filter (band, (double) right[i], memory, source) * gain;
        }
        else
        {
            left[i] = (float) filter (band, (double) left[i], memory, source) * gain;
        }
    }

    /** The band memories the routing filters with, for the loop to hold in registers. The
        right band always has the live band's settings, so both channels filter with the
        live band's design, and only the memories are the right band's (the processor
        copies the design across after the block). */
    template <Routing routing>
    ORVO_FORCE_INLINE static auto loadMemory (const Bands& bands) noexcept REALTIME_NONBLOCKING
    {
        if constexpr (routing == Routing::all)
            return bands.live.loadMemory (bands.right);
        else
            return (routing == Routing::right ? bands.right : bands.live).loadMemory();
    }

    template <Routing routing, typename Memory>
    ORVO_FORCE_INLINE static void storeMemory (const Bands& bands, const Memory& memory) noexcept REALTIME_NONBLOCKING
    {
        if constexpr (routing == Routing::all)
            bands.live.storeMemory (memory, bands.right);
        else
            (routing == Routing::right ? bands.right : bands.live).storeMemory (memory);
    }

    template <Routing routing, BandSetting destination, bool staged>
    static bool run (const Bands& bands, const Block& block,
                     const Settings& blockSettings) noexcept REALTIME_NONBLOCKING
    {
        // A gain the band's type does not read moves nothing: the plain loop only follows.
        if (! blockSettings.range.isFixed()
            && (destination != BandSetting::gain || usesGain (bands.live.getSettingMoves().response)))
            return runInRuns<routing, destination, staged> (bands, block, blockSettings);

        if constexpr (staged)
            return runStaged<routing, destination> (bands, block, blockSettings);
        else
            return runPipelined<routing, destination> (bands, block, blockSettings);
    }

    /** The plain law, sample by sample in a pipeline. */
    template <Routing routing, BandSetting destination>
    static bool runPipelined (const Bands& bands, const Block& block,
                              const Settings& blockSettings) noexcept REALTIME_NONBLOCKING
    {
        // Copies held for the block: the compiler cannot tell that the samples written
        // through left and right leave the originals alone, and would reload them every sample.
        const auto settings = blockSettings;
        auto follower = bands.envelope;
        auto& liveBand = bands.live;
        auto* const left = block.left;
        auto* const right = block.right;
        const auto numSamples = block.numSamples;
        const auto gain = settings.outputGain;

        auto memory = loadMemory<routing> (bands);

        bool moved = false;

        // A pipeline over consecutive samples: while sample i is filtered, the design for
        // i + 1, the envelope for i + 2 and the detector for i + 3 are already under way.
        // Each stage reads what the one before it finished a sample earlier, so their long
        // chains of arithmetic overlap instead of waiting for each other. Every band and
        // the envelope still see their samples in order.
        const auto detector
            = [&] (int i) ORVO_FORCE_INLINE_LAMBDA { return detectorAt<false> (bands, block, i, settings); };

        if (numSamples > 0)
            moved |= liveBand.template modulate<destination> (modulatedValue (follower, detector (0), settings));

        auto nextValue = numSamples > 1 ? modulatedValue (follower, detector (1), settings) : 0.0f;
        auto nextLevel = numSamples > 2 ? detector (2) : 0.0;

        int i = 0;

        for (; i < numSamples - 3; ++i)
        {
            filterSample<routing> (liveBand, left, right, i, memory, gain);
            moved |= liveBand.template modulate<destination> (nextValue);
            nextValue = modulatedValue (follower, nextLevel, settings);
            nextLevel = detector (i + 3);
        }

        // The pipeline drains: no stage runs past the block.
        for (; i < numSamples; ++i)
        {
            filterSample<routing> (liveBand, left, right, i, memory, gain);

            if (i + 1 < numSamples)
                moved |= liveBand.template modulate<destination> (nextValue);

            if (i + 2 < numSamples)
                nextValue = modulatedValue (follower, nextLevel, settings);
        }

        storeMemory<routing> (bands, memory);

        bands.envelope = follower;
        return moved;
    }

    /** How many samples the staged loop follows before it maps them: a segment of the
        programme level, so that a run is measured against one programme level. */
    static constexpr int stageRunLength = ProgrammeLevel::segmentLength;

    /** The lanes a run is mapped in: as many as the build's registers hold. */
#if defined(__AVX2__)
    using StageLanes = FloatOctet;
    static constexpr int stageLanes = 8;
#else
    using StageLanes = FloatQuad;
    static constexpr int stageLanes = 4;
#endif
    static_assert (stageRunLength % stageLanes == 0, "runs are mapped a register of samples at a time");

    /** The envelope's powers for a run of samples, and the source's squares summed over
        the programme's segment so far. */
    struct StageRun
    {
        explicit StageRun (const ProgrammeLevel& programme) noexcept
            : sourceSquares (programme.getSegmentSum())
        {
        }

        float powers[stageRunLength] {};
        double sourceSquares;
    };

    /** Where the runs of a block end: the first where the programme's segment under way
        ends, the others a segment later, the last with the block. */
    struct RunBounds
    {
        int numSamples, firstLength;

        int lengthFrom (int start) const noexcept
        {
            return std::min (start == 0 ? firstLength : stageRunLength, numSamples - start);
        }
    };

    /** The follower steps of sample i, into slot j of the run: only the envelope's chain
        runs from one sample to the next. */
    ORVO_FORCE_INLINE static void followStage (const Bands& bands, EnvelopeFollower& follower, const Block& block,
                                               int i, const Settings& settings, StageRun& run,
                                               int j) noexcept REALTIME_NONBLOCKING
    {
        const auto detected = detectorAt<true> (bands, block, i, settings);
        run.powers[j] = (float) settings.stage.powerOf (follower.process (detected.level));
        run.sourceSquares += detected.sourceSquare;
    }

    /** Maps the envelope's powers of a followed run to settings, a register of lanes at a
        time, against the programme level the segments before the run left. */
    struct StageMapper
    {
        StageMapper (const Settings& settings, const ProgrammeLevel& programme) noexcept
            : stage (settings.stage, settings.stage.scaleFor (programme.getPower()))
            , range (settings.range)
        {
        }

        /** The settings of the lanes from slot j. */
        ORVO_FORCE_INLINE void map (const StageRun& run, int j, float* values) const noexcept REALTIME_NONBLOCKING
        {
            const auto movement = ThresholdStage::movementOfPower (StageLanes::load (run.powers + j), stage);
            ModulationMapping::Range::map (movement, range).store (values + j);
        }

        /** Maps a run of count samples, then hands its squares to the programme. Lanes past
            count are mapped too, from what was left there, and never read. */
        ORVO_FORCE_INLINE void finish (StageRun& run, int count, float* values,
                                       ProgrammeLevel& programme) const noexcept REALTIME_NONBLOCKING
        {
            for (int j = 0; j < count; j += stageLanes)
                map (run, j, values);

            programme.advance (run.sourceSquares, count);
            run.sourceSquares = programme.getSegmentSum();
        }

        // The constants spread once, so that the loop neither spreads nor reloads them.
        const ThresholdStage::Spread<StageLanes> stage;
        const ModulationMapping::Range::Spread<StageLanes> range;
    };

    /** Maps the envelope levels of a followed run to settings, a register of lanes at a
        time, as modulatedValue() maps one: the follower's chain is all that is left
        from one sample to the next. */
    struct LevelMapper
    {
        explicit LevelMapper (const Settings& settings) noexcept
            : range (settings.range)
            , inverse (settings.inverse)
        {
        }

        /** Maps count levels in place; lanes past count too, from what was left there. */
        ORVO_FORCE_INLINE void map (float* values, int count) const noexcept REALTIME_NONBLOCKING
        {
            for (int j = 0; j < count; j += stageLanes)
            {
                auto e = StageLanes::load (values + j);

                if (inverse)
                {
                    const auto rest = StageLanes::broadcast (1.0f) - e;
                    e = rest * rest * rest;
                }

                ModulationMapping::Range::map (e, range).store (values + j);
            }
        }

        const ModulationMapping::Range::Spread<StageLanes> range;
        const bool inverse;
    };

    /** With the threshold stage: while one run of samples is designed and filtered, the
        envelope follows the next run, which is then mapped as a whole, so that the stage's
        arithmetic for one sample never waits on the envelope of the next. The envelope
        still sees every sample in order, and each sample is filtered with its own design,
        as in run(). Mapped inside the filtering instead, the stage's registers would push
        the band's memories out of theirs. */
    template <Routing routing, BandSetting destination>
    static bool runStaged (const Bands& bands, const Block& block,
                           const Settings& blockSettings) noexcept REALTIME_NONBLOCKING
    {
        const auto settings = blockSettings;
        auto follower = bands.envelope;
        auto programme = bands.programme;
        auto& liveBand = bands.live;
        auto* const left = block.left;
        auto* const right = block.right;
        const auto numSamples = block.numSamples;
        const auto gain = settings.outputGain;
        const RunBounds bounds { numSamples, programme.samplesToSegmentEnd() };

        auto memory = loadMemory<routing> (bands);

        StageRun run (programme);
        float values[2][stageRunLength];
        auto* current = values[0];
        auto* next = values[1];
        bool moved = false;

        auto count = bounds.lengthFrom (0);

        for (int j = 0; j < count; ++j)
            followStage (bands, follower, block, j, settings, run, j);

        StageMapper (settings, programme).finish (run, count, current, programme);

        for (int start = 0; start < numSamples;)
        {
            const auto nextStart = start + count;
            const auto nextCount = bounds.lengthFrom (nextStart);
            const auto beside = std::max (std::min (count - 1, nextCount), 0);

            // As in run()'s pipeline: sample j is filtered while j + 1 is designed.
            moved |= liveBand.template modulate<destination> (current[0]);
            int j = 0;

            for (; j < beside; ++j)
            {
                filterSample<routing> (liveBand, left, right, start + j, memory, gain);
                followStage (bands, follower, block, nextStart + j, settings, run, j);
                moved |= liveBand.template modulate<destination> (current[j + 1]);
            }

            for (; j < count - 1; ++j)
            {
                filterSample<routing> (liveBand, left, right, start + j, memory, gain);
                moved |= liveBand.template modulate<destination> (current[j + 1]);
            }

            filterSample<routing> (liveBand, left, right, start + j, memory, gain);

            if (nextCount <= 0)
                break;

            // What is left of the next run: all of it after a short first run.
            for (int k = beside; k < nextCount; ++k)
                followStage (bands, follower, block, nextStart + k, settings, run, k);

            StageMapper (settings, programme).finish (run, nextCount, next, programme);
            std::swap (current, next);
            start = nextStart;
            count = nextCount;
        }

        storeMemory<routing> (bands, memory);

        bands.envelope = follower;
        bands.programme = programme;
        return moved;
    }

    /** How many samples' designs are made together. */
    static constexpr int runLength = 32;

    /** The sections' cores for a run of samples and, when the Q or the gain moves,
        section A's mix and section B's m1. */
    struct Cores
    {
        alignas (32) double a1[runLength], a2[runLength], a3[runLength];
        alignas (32) double b1[runLength], b2[runLength], b3[runLength];
        alignas (32) double m0[runLength], m1[runLength], m2[runLength], n1[runLength];
    };

    /** Sample j's value of a run, for one channel or spread for two. */
    template <typename Sample>
    ORVO_FORCE_INLINE static Sample valueAt (const double* values, int j) noexcept
    {
        if constexpr (std::is_same_v<Sample, DoublePair>)
            return DoublePair::broadcast (values[j]);
        else
            return values[j];
    }

    template <typename Sample>
    ORVO_FORCE_INLINE static FilterBand::Cores<Sample> coresAt (const Cores& c, int j) noexcept
    {
        return { valueAt<Sample> (c.a1, j), valueAt<Sample> (c.a2, j), valueAt<Sample> (c.a3, j),
                 valueAt<Sample> (c.b1, j), valueAt<Sample> (c.b2, j), valueAt<Sample> (c.b3, j) };
    }

    /** Sample j of a run, for filter(): its cores alone (a frequency move leaves the
        mix), or its whole design (a Q or gain move changes the mix too). */
    template <bool wholeDesign>
    struct RunSample
    {
        const Cores& cores;
        int j;
    };

    template <typename Sample, typename Memory>
    ORVO_FORCE_INLINE static Sample filter (const FilterBand& band, Sample x, Memory& memory,
                                            RunSample<false> run) noexcept REALTIME_NONBLOCKING
    {
        return band.process (x, memory, coresAt<Sample> (run.cores, run.j));
    }

    template <typename Sample, typename Memory>
    ORVO_FORCE_INLINE static Sample filter (const FilterBand& band, Sample x, Memory& memory,
                                            RunSample<true> run) noexcept REALTIME_NONBLOCKING
    {
        const auto& c = run.cores;
        const auto j = run.j;
        return band.process (x, memory,
                             FilterBand::Design<Sample> { coresAt<Sample> (c, j), valueAt<Sample> (c.m0, j),
                                                          valueAt<Sample> (c.m1, j), valueAt<Sample> (c.m2, j),
                                                          valueAt<Sample> (c.n1, j) });
    }

    /** Stores a section's core from g = s / c and the damping k, as the band's own
        design rounds it: with D = c² + s·(s + k·c), a1 = c²/D, a2 = s·c/D, a3 = s²/D. */
    ORVO_FORCE_INLINE static void storeCore (DoubleQuad s, DoubleQuad c, DoubleQuad k, double* a1, double* a2,
                                             double* a3) noexcept REALTIME_NONBLOCKING
    {
        const auto cc = c * c;
        const auto r = 1.0 / (cc + s * (s + k * c));
        (cc * r).store (a1);
        (s * c * r).store (a2);
        (s * s * r).store (a3);
    }

    /** √A = 10^(gain/80) for four gains, as DesignMath::gainRoot() gives it. */
    ORVO_FORCE_INLINE static DoubleQuad gainRoots (DoubleQuad g) noexcept REALTIME_NONBLOCKING
    {
        if (! g.allWithin (-DesignMath::maxFittedGainDb, DesignMath::maxFittedGainDb))
        {
            alignas (32) double lanes[4];
            g.store (lanes);

            for (auto& lane : lanes)
                lane = DesignMath::gainRoot (lane);

            return DoubleQuad::load (lanes);
        }

        return DesignMath::gainRootPolynomial (g);
    }

    /** The whole designs for the Q values or the gains of a run, four samples at a
        time, with the arithmetic of FilterBand::modulate(). Lanes past the end are
        designed too, from the values left there. */
    template <BandSetting destination>
    ORVO_FORCE_INLINE static void designSettings (const FilterBand::SettingMoves& moves, const float* values, int count,
                                                  Cores& out) noexcept REALTIME_NONBLOCKING
    {
        using Response = BiquadResponse;
        const auto response = moves.response;
        const auto s = DoubleQuad::broadcast (moves.s), c = DoubleQuad::broadcast (moves.c);

        for (int j = 0; j < count; j += 4)
        {
            const auto v = DoubleQuad::fromFloats (values + j);

            if (moves.fourthOrder)
            {
                // Only the Q moves a fourth-order band. The split pair's dampings as
                // FilterBand::updateDamping() makes them, both ways, the lanes choosing.
                const auto k = 1.0 / v;
                const auto u = 0.5 * k;
                const auto plus = DoubleQuad::sqrt (1.0 + u), minus = DoubleQuad::sqrt (1.0 - u);
                const auto kA = v.below (0.5, DoubleQuad::broadcast (1.4142135623730951), plus + minus);
                const auto kB = v.below (0.5, 1.0 / (v * 1.4142135623730951), plus - minus);
                storeCore (s, c, kA, out.a1 + j, out.a2 + j, out.a3 + j);
                storeCore (s, c, kB, out.b1 + j, out.b2 + j, out.b3 + j);

                const auto sign = response == Response::bandPass ? 1.0 : -1.0;
                DoubleQuad::broadcast (response == Response::bandPass ? 0.0 : 1.0).store (out.m0 + j);
                (kA * sign).store (out.m1 + j);
                DoubleQuad::broadcast (response == Response::highPass ? -1.0 : 0.0).store (out.m2 + j);
                (kB * sign).store (out.n1 + j);
                continue;
            }

            // The peak, the shelves: one section, its mix moving with the setting.
            const auto isQ = destination == BandSetting::q;
            const auto q = isQ ? v : DoubleQuad::broadcast (moves.q);
            const auto sqrtA = isQ ? DoubleQuad::broadcast (moves.sqrtA) : gainRoots (v);
            const auto A = isQ ? DoubleQuad::broadcast (moves.A) : sqrtA * sqrtA;

            if (response == Response::peak)
            {
                // k = 1/(q·A), and the core's reciprocal as SvfCoefficients::designFromParts()
                // forms it.
                const auto qA = q * A;
                const auto k = 1.0 / qA;
                const auto cc = c * c, ss = s * s, core = s * c;
                const auto r = qA / (qA * (cc + ss) + core);
                (cc * r).store (out.a1 + j);
                (core * r).store (out.a2 + j);
                (ss * r).store (out.a3 + j);
                DoubleQuad::broadcast (1.0).store (out.m0 + j);
                (k * (A * A - 1.0)).store (out.m1 + j);
                DoubleQuad::broadcast (0.0).store (out.m2 + j);
                continue;
            }

            const auto k = isQ ? 1.0 / v : DoubleQuad::broadcast (moves.k);
            const auto AA = A * A;

            if (response == Response::lowShelf)
            {
                storeCore (s, c * sqrtA, k, out.a1 + j, out.a2 + j, out.a3 + j);
                DoubleQuad::broadcast (1.0).store (out.m0 + j);
                (k * (A - 1.0)).store (out.m1 + j);
                (AA - 1.0).store (out.m2 + j);
            }
            else
            {
                storeCore (s * sqrtA, c, k, out.a1 + j, out.a2 + j, out.a3 + j);
                AA.store (out.m0 + j);
                (k * (1.0 - A) * A).store (out.m1 + j);
                (1.0 - AA).store (out.m2 + j);
            }
        }
    }

    /** The cores for the frequencies of a run, four samples at a time, with exactly
        the arithmetic of FilterBand::modulate<BandSetting::frequency>(). Lanes past the
        end are designed too, from the frequencies left there. */
    ORVO_FORCE_INLINE static void designCores (const FilterBand::FrequencyMoves& moves, const float* frequencies,
                                               int count, Cores& out) noexcept REALTIME_NONBLOCKING
    {
        const auto& n = DesignMath::tangentNumerator;
        const auto& d = DesignMath::tangentDenominator;
        const auto maxFrequency = DoubleQuad::broadcast (moves.maxFrequency);

        for (int j = 0; j < count; j += 4)
        {
            const auto x
                = DoubleQuad::min (DoubleQuad::fromFloats (frequencies + j), maxFrequency) * moves.piOverSampleRate;
            DoubleQuad s, c;

            if (x.allWithin (0.0, DesignMath::maxTangentAngle))
            {
                const auto u = x * x;
                s = x * DesignMath::tangentPolynomial (u, n[0], n[1], n[2], n[3], n[4]);
                c = DesignMath::tangentPolynomial (u, d[0], d[1], d[2], d[3], d[4]);
            }
            else
            {
                // Outside the fit: the library's tangent, one lane at a time.
                alignas (32) double xs[4], ss[4], cs[4];
                x.store (xs);

                for (int lane = 0; lane < 4; ++lane)
                    DesignMath::tangentRatio (xs[lane], ss[lane], cs[lane]);

                s = DoubleQuad::load (ss);
                c = DoubleQuad::load (cs);
            }

            s = s * moves.sScale;
            c = c * moves.cScale;
            const auto cc = c * c, sc = s * c, ss = s * s;

            const auto rA = 1.0 / (cc + s * (s + moves.kA * c));
            (cc * rA).store (out.a1 + j);
            (sc * rA).store (out.a2 + j);
            (ss * rA).store (out.a3 + j);

            if (moves.fourthOrder)
            {
                const auto rB = 1.0 / (cc + s * (s + moves.kB * c));
                (cc * rB).store (out.b1 + j);
                (sc * rB).store (out.b2 + j);
                (ss * rB).store (out.b3 + j);
            }
        }
    }

    /** A moving setting in runs: while one run is filtered, the envelope follows the
        next, whose designs are then made four at a time. The detector and the envelope
        still see every sample in order, and each sample is filtered with its own design,
        as in run(). */
    template <Routing routing, BandSetting destination, bool staged>
    static bool runInRuns (const Bands& bands, const Block& block,
                           const Settings& blockSettings) noexcept REALTIME_NONBLOCKING
    {
        const auto settings = blockSettings;
        auto follower = bands.envelope;
        auto programme = bands.programme;
        auto& liveBand = bands.live;
        auto* const left = block.left;
        auto* const right = block.right;
        const auto numSamples = block.numSamples;
        const auto gain = settings.outputGain;

        auto memory = loadMemory<routing> (bands);

        const auto moves = liveBand.getFrequencyMoves();
        const auto settingMoves = liveBand.getSettingMoves();
        const auto initial = (float) liveBand.getSetting (destination);

        float runs[2][runLength];
        std::fill (runs[0], runs[0] + 2 * runLength, initial);
        auto* current = runs[0];
        auto* next = runs[1];
        Cores cores;

        const LevelMapper levels (settings);

        using Run = RunSample<destination != BandSetting::frequency>;
        const auto design = [&] (float* values, int n) ORVO_FORCE_INLINE_LAMBDA
        {
            if constexpr (! staged)
                levels.map (values, n);

            if constexpr (destination == BandSetting::frequency)
                designCores (moves, values, n, cores);
            else
                designSettings<destination> (settingMoves, values, n, cores);
        };

        // Inlined by force: as a call it would spill the memories at every sample. Only
        // the level is kept here; a run's levels are mapped together before its design.
        const auto levelAt = [&] (int i) ORVO_FORCE_INLINE_LAMBDA
        { return (float) follower.process (detectorAt<false> (bands, block, i, settings)); };

        // With the stage, a run is followed beside the filtering and mapped after it, as in
        // runStaged().
        StageRun stageRun (programme);
        const auto follow = [&] (int i, float* values, int j) ORVO_FORCE_INLINE_LAMBDA
        {
            if constexpr (staged)
                followStage (bands, follower, block, i, settings, stageRun, j);
            else
                values[j] = levelAt (i);
        };

        // With the stage, runs end where the programme's segments do.
        static_assert (runLength == stageRunLength);
        const RunBounds bounds { numSamples, staged ? programme.samplesToSegmentEnd() : runLength };
        auto count = bounds.lengthFrom (0);

        for (int j = 0; j < count; ++j)
            follow (j, current, j);

        if constexpr (staged)
            StageMapper (settings, programme).finish (stageRun, count, current, programme);

        design (current, count);
        auto last = initial;

        for (int start = 0; start < numSamples;)
        {
            const auto nextStart = start + count;
            const auto nextCount = bounds.lengthFrom (nextStart);
            const auto beside = std::max (std::min (count, nextCount), 0);

            // The next run's envelope beside this run's filtering, as far as both go.
            for (int j = 0; j < beside; ++j)
            {
                filterSample<routing> (liveBand, left, right, start + j, memory, gain, Run { cores, j });
                follow (nextStart + j, next, j);
            }

            for (int j = beside; j < count; ++j)
                filterSample<routing> (liveBand, left, right, start + j, memory, gain, Run { cores, j });

            last = current[count - 1];

            if (nextCount <= 0)
                break;

            // What is left of the next run: all of it after a short first run.
            for (int j = beside; j < nextCount; ++j)
                follow (nextStart + j, next, j);

            if constexpr (staged)
                StageMapper (settings, programme).finish (stageRun, nextCount, next, programme);

            design (next, nextCount);
            std::swap (current, next);
            start = nextStart;
            count = nextCount;
        }

        // The band ends the block with its last sample's settings and the same cores.
        if (numSamples > 0)
            liveBand.template modulate<destination> (last);

        storeMemory<routing> (bands, memory);

        bands.envelope = follower;
        bands.programme = programme;

        // Said whenever the envelope drove the band: telling whether every value equalled
        // the last would cost more at each sample than the copy it might save.
        return numSamples > 0;
    }

    template <Routing routing, bool staged>
    static bool run (const Bands& bands, const Block& block, const Settings& settings) noexcept REALTIME_NONBLOCKING
    {
        switch (settings.destination)
        {
            case BandSetting::q: return run<routing, BandSetting::q, staged> (bands, block, settings);
            case BandSetting::gain: return run<routing, BandSetting::gain, staged> (bands, block, settings);
            case BandSetting::frequency:
            default: return run<routing, BandSetting::frequency, staged> (bands, block, settings);
        }
    }

    /** The stage is a loop of its own, so that the plain law's loop stays as it was. */
    template <Routing routing>
    static bool run (const Bands& bands, const Block& block, const Settings& settings) noexcept REALTIME_NONBLOCKING
    {
        return settings.stage.isActive() ? run<routing, true> (bands, block, settings)
                                         : run<routing, false> (bands, block, settings);
    }

    static bool run (const Bands& bands, const Block& block, const Settings& settings) noexcept REALTIME_NONBLOCKING
    {
        switch (settings.routing)
        {
            case Routing::mono: return run<Routing::mono> (bands, block, settings);
            case Routing::mid: return run<Routing::mid> (bands, block, settings);
            case Routing::side: return run<Routing::side> (bands, block, settings);
            case Routing::left: return run<Routing::left> (bands, block, settings);
            case Routing::right: return run<Routing::right> (bands, block, settings);
            case Routing::all:
            default: return run<Routing::all> (bands, block, settings);
        }
    }
};
} // namespace ModulatedLoop
