#pragma once

#include "DoublePair.h"
#include "FilterBand.h"
#include "FloatQuad.h"
#include "ForceInline.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

/**
    The modulator's mapping from envelope to band setting, in single precision.
    Silence gives minimum × (nominal − lower limit), a full-scale peak the nominal value.
*/
struct ModulationMapping
{
    /** The envelope as it drives the mapping: inverted is (1 − e)³. */
    static float shapeEnvelope (double level, bool inverse) noexcept
    {
        auto e = (float) level;

        if (inverse)
        {
            const auto rest = 1.0f - e;
            e = rest * rest * rest;
        }

        return e;
    }

    /** What the mapping of one setting needs besides the envelope, worked out once for a
        block: the value at silence (lo), the distance to the nominal value, the clamps. */
    struct Range
    {
        Range (BandSetting destination, float nominalValue, float m) noexcept
            : nominal (nominalValue)
            , fixed (m == 1.0f)
        {
            switch (destination)
            {
                case BandSetting::q: set (m * (nominal - 0.1f), nominal, 0.1f, 15.0f); break;

                case BandSetting::gain:
                {
                    // The magnitude moves; the sign stays the nominal gain's.
                    const auto a = std::abs (nominal);
                    set (m * a, a, 0.0f, 18.0f);
                    negative = nominal < 0.0f;
                    break;
                }

                case BandSetting::frequency:
                default: set (m * (nominal - 20.0f), nominal, 20.0f, 20000.0f); break;
            }
        }

        /** Whether every envelope value maps to the nominal value. */
        bool isFixed() const noexcept { return fixed; }

        /** The modulated value for an envelope value. */
        ORVO_FORCE_INLINE float map (float e) const noexcept
        {
            if (fixed)
                return nominal;

            const auto v = std::clamp (lo + e * span, lowest, highest);
            return negative ? -v : v;
        }

        /** The range in every lane of a register, made once for a run of registers. */
        template <typename Lanes>
        struct Spread
        {
            explicit Spread (const Range& r) noexcept
                : lo (Lanes::broadcast (r.lo))
                , span (Lanes::broadcast (r.span))
                , lowest (Lanes::broadcast (r.lowest))
                , highest (Lanes::broadcast (r.highest))
                , nominal (Lanes::broadcast (r.nominal))
                , fixed (r.fixed)
                , negative (r.negative)
            {
            }

            Lanes lo, span, lowest, highest, nominal;
            bool fixed, negative;
        };

        /** map() for a register of envelope values, each lane as map() rounds it. */
        template <typename Lanes>
        ORVO_FORCE_INLINE static Lanes map (Lanes e, const Spread<Lanes>& s) noexcept
        {
            if (s.fixed)
                return s.nominal;

            const auto v = Lanes::min (Lanes::max (e * s.span + s.lo, s.lowest), s.highest);
            return s.negative ? v * Lanes::broadcast (-1.0f) : v;
        }

    private:
        void set (float low, float top, float clampLow, float clampHigh) noexcept
        {
            lo = low;
            span = top - low;
            lowest = clampLow;
            highest = clampHigh;
        }

        float nominal, lo = 0.0f, span = 0.0f, lowest = 0.0f, highest = 0.0f;
        bool fixed, negative = false;
    };

    /** The modulated value of a setting whose unmodulated value is nominal. */
    static float map (BandSetting destination, float nominal, float e, float m) noexcept
    {
        return Range (destination, nominal, m).map (e);
    }

    /** The sample of the louder channel, the right one on a tie. Selected through a mask
        rather than a branch: which channel is louder is a coin toss on noise. */
    static float louderOf (float left, float right) noexcept
    {
#if ORVO_SSE2_LANES
        const auto l = _mm_set_ss (left), r = _mm_set_ss (right);
        const auto noSign = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
        const auto pickLeft = _mm_cmplt_ss (_mm_and_ps (r, noSign), _mm_and_ps (l, noSign));
        return _mm_cvtss_f32 (_mm_or_ps (_mm_and_ps (pickLeft, l), _mm_andnot_ps (pickLeft, r)));
#else
        std::uint32_t l, r;
        std::memcpy (&l, &left, sizeof (l));
        std::memcpy (&r, &right, sizeof (r));
        const auto mask = 0u - (std::uint32_t) (std::abs (right) < std::abs (left));
        const auto picked = (l & mask) | (r & ~mask);
        float result;
        std::memcpy (&result, &picked, sizeof (result));
        return result;
#endif
    }

    /** Magnitude of the detector sample that feeds the envelope, capped just above full scale. */
    static double detectorLevel (float x) noexcept
    {
        const auto magnitude = (double) std::abs (x);
        return std::min (magnitude, 1.001);
    }
};
