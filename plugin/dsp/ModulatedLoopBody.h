#pragma once

// The loop itself, included only by the translation units that build one path each.
// Everything it calls is inlined into it, so no path's code is shared with another.

#include "ModulatedLoop.h"

namespace ModulatedLoop
{
/** The loop for one routing and destination: decisions that hold for the whole block
    are made once, and the band memories stay in registers. Isa is a type of the
    including file's own, so each build's instances stay apart. */
template <typename Isa>
struct Body
{
    using Routing = ModulatedLoop::Routing;

    /** The level the envelope follows at sample i, from the block's detector source. */
    ORVO_FORCE_INLINE static double detectorAt (const Bands& bands, const Block& block, int i,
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

        if (bands.modEqOn)
            x = (float) bands.modEq.processSample (x);

        return ModulationMapping::detectorLevel (x * settings.makeupGain);
    }

    /** One envelope step and the modulated setting it gives. */
    ORVO_FORCE_INLINE static float modulatedValue (EnvelopeFollower& follower, double detectorLevel,
                                                   const Settings& settings) noexcept REALTIME_NONBLOCKING
    {
        const auto level = follower.process (detectorLevel);
        return settings.range.map (ModulationMapping::shapeEnvelope (level, settings.inverse));
    }

    /** Filters sample i through the live band in the routing, with memories held by the loop. */
    template <Routing routing, typename Memory>
    ORVO_FORCE_INLINE static void filterSample (const FilterBand& band, float* left, float* right, int i,
                                                Memory& memory, float gain) noexcept REALTIME_NONBLOCKING
    {
        if constexpr (routing == Routing::all)
        {
            const auto y = band.process (DoublePair::of (left[i], right[i]), memory);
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
                mid = (float) band.process ((double) mid, memory) * gain;
            else
                side = (float) band.process ((double) side, memory) * gain;

            left[i] = mid + side;
            right[i] = mid - side;
        }
        else if constexpr (routing == Routing::right)
        {
            right[i] = (float) band.process ((double) right[i], memory) * gain;
        }
        else
        {
            left[i] = (float) band.process ((double) left[i], memory) * gain;
        }
    }

    template <Routing routing, BandSetting destination>
    static bool run (const Bands& bands, const Block& block,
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

        // The right band always has the live band's settings, so both channels filter with
        // the live band's design; the right band takes a copy of it once per block.
        auto& memoryBand = routing == Routing::right ? bands.right : liveBand;
        auto memory = [&]
        {
            if constexpr (routing == Routing::all)
                return liveBand.loadMemory (bands.right);
            else
                return memoryBand.loadMemory();
        }();

        bool moved = false;

        // A pipeline over consecutive samples: while sample i is filtered, the design for
        // i + 1, the envelope for i + 2 and the detector for i + 3 are already under way.
        // Each stage reads what the one before it finished a sample earlier, so their long
        // chains of arithmetic overlap instead of waiting for each other. Every band and
        // the envelope still see their samples in order.
        const auto detector = [&] (int i) { return detectorAt (bands, block, i, settings); };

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

        if constexpr (routing == Routing::all)
            liveBand.storeMemory (memory, bands.right);
        else
            memoryBand.storeMemory (memory);

        bands.envelope = follower;
        return moved;
    }

    template <Routing routing>
    static bool run (const Bands& bands, const Block& block, const Settings& settings) noexcept REALTIME_NONBLOCKING
    {
        switch (settings.destination)
        {
            case BandSetting::q: return run<routing, BandSetting::q> (bands, block, settings);
            case BandSetting::gain: return run<routing, BandSetting::gain> (bands, block, settings);
            case BandSetting::frequency:
            default: return run<routing, BandSetting::frequency> (bands, block, settings);
        }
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
