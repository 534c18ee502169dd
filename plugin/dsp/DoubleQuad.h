/*
 * Four doubles treated as one value, with the same interface in two builds: one AVX register where
 * the translation unit targets AVX2, otherwise two DoublePair halves with lanes 0–1 in low and 2–3
 * in high. Either way a lane's arithmetic, comparison and selection match a single double, so a
 * loop written once against this interface gives the same samples in both builds. Values enter by
 * broadcast, from four floats, or from an aligned block of four doubles, and leave by an aligned
 * store; the comparisons feed below() and allWithin(), which choose per lane or test all four at
 * once.
 */
#pragma once

#include "DoublePair.h"
#include "ForceInline.h"

#include <algorithm>

#if defined(__AVX2__)

#include <immintrin.h>

// Four doubles in one AVX register, in the translation units built for AVX2.

/** Four doubles handled as one value, each lane with the IEEE arithmetic of a double. */
struct DoubleQuad
{
    // Lane i holds element i of the four doubles that load() reads and store() writes.
    __m256d v;

    ORVO_FORCE_INLINE static DoubleQuad broadcast (double x) noexcept { return { _mm256_set1_pd (x) }; }
    // Accepts floats at any alignment; each float widens to a double exactly.
    ORVO_FORCE_INLINE static DoubleQuad fromFloats (const float* four) noexcept
    {
        return { _mm256_cvtps_pd (_mm_loadu_ps (four)) };
    }
    // _mm256_load_pd and _mm256_store_pd need four aligned to 32 bytes.
    ORVO_FORCE_INLINE static DoubleQuad load (const double* four) noexcept { return { _mm256_load_pd (four) }; }
    ORVO_FORCE_INLINE void store (double* four) const noexcept { _mm256_store_pd (four, v); }

    ORVO_FORCE_INLINE friend DoubleQuad operator+ (DoubleQuad a, DoubleQuad b) noexcept
    {
        return { _mm256_add_pd (a.v, b.v) };
    }
    ORVO_FORCE_INLINE friend DoubleQuad operator- (DoubleQuad a, DoubleQuad b) noexcept
    {
        return { _mm256_sub_pd (a.v, b.v) };
    }
    ORVO_FORCE_INLINE friend DoubleQuad operator* (DoubleQuad a, DoubleQuad b) noexcept
    {
        return { _mm256_mul_pd (a.v, b.v) };
    }
    ORVO_FORCE_INLINE friend DoubleQuad operator/ (DoubleQuad a, DoubleQuad b) noexcept
    {
        return { _mm256_div_pd (a.v, b.v) };
    }
    // A plain double stands for itself in all four lanes.
    ORVO_FORCE_INLINE friend DoubleQuad operator+ (double a, DoubleQuad b) noexcept { return broadcast (a) + b; }
    ORVO_FORCE_INLINE friend DoubleQuad operator- (double a, DoubleQuad b) noexcept { return broadcast (a) - b; }
    ORVO_FORCE_INLINE friend DoubleQuad operator- (DoubleQuad a, double b) noexcept { return a - broadcast (b); }
    ORVO_FORCE_INLINE friend DoubleQuad operator* (DoubleQuad a, double b) noexcept { return a * broadcast (b); }
    ORVO_FORCE_INLINE friend DoubleQuad operator* (double a, DoubleQuad b) noexcept { return broadcast (a) * b; }
    ORVO_FORCE_INLINE friend DoubleQuad operator/ (double a, DoubleQuad b) noexcept { return broadcast (a) / b; }

    /** The lesser of each pair of lanes, as std::min takes it. */
    ORVO_FORCE_INLINE static DoubleQuad min (DoubleQuad a, DoubleQuad b) noexcept
    {
        // MINPD returns its second operand unless the first is strictly less, so passing (b, a)
        // gives b only where b < a and a otherwise, including when either lane is NaN, as std::min
        // (a, b) does.
        return { _mm256_min_pd (b.v, a.v) };
    }

    ORVO_FORCE_INLINE static DoubleQuad sqrt (DoubleQuad a) noexcept { return { _mm256_sqrt_pd (a.v) }; }

    /** Each lane of whenTrue where this lane is below limit, else of whenFalse. */
    ORVO_FORCE_INLINE DoubleQuad below (double limit, DoubleQuad whenTrue, DoubleQuad whenFalse) const noexcept
    {
        // The ordered compare is false for a NaN lane, so such a lane takes whenFalse.
        const auto mask = _mm256_cmp_pd (v, _mm256_set1_pd (limit), _CMP_LT_OQ);
        // blendv takes its second source where the mask lane's sign bit is set, which is where the
        // compare held.
        return { _mm256_blendv_pd (whenFalse.v, whenTrue.v, mask) };
    }

    /** Whether every lane lies within [low, high]. */
    ORVO_FORCE_INLINE bool allWithin (double low, double high) const noexcept
    {
        const auto above = _mm256_cmp_pd (v, _mm256_set1_pd (low), _CMP_GE_OQ);
        const auto below = _mm256_cmp_pd (v, _mm256_set1_pd (high), _CMP_LE_OQ);
        // Each compare fails on NaN, so a NaN lane makes this false; 15 means all four mask bits
        // are set.
        return _mm256_movemask_pd (_mm256_and_pd (above, below)) == 15;
    }
};

#else

/** The same four doubles as two pairs, for the builds without AVX2: the sample loop's
    runs are written once for both, and each lane rounds as a single double does. */
struct DoubleQuad
{
    // low carries lanes 0 and 1, high carries lanes 2 and 3, matching the AVX register's order in
    // memory.
    DoublePair low, high;

    ORVO_FORCE_INLINE static DoubleQuad broadcast (double x) noexcept
    {
        return { DoublePair::broadcast (x), DoublePair::broadcast (x) };
    }
    ORVO_FORCE_INLINE static DoubleQuad fromFloats (const float* four) noexcept
    {
#if ORVO_SSE2_LANES
        const auto f = _mm_loadu_ps (four);
        // movehl moves floats 2 and 3 into the low half, the only half cvtps_pd converts.
        return { { _mm_cvtps_pd (f) }, { _mm_cvtps_pd (_mm_movehl_ps (f, f)) } };
#else
        return { DoublePair::of (four[0], four[1]), DoublePair::of (four[2], four[3]) };
#endif
    }
    ORVO_FORCE_INLINE static DoubleQuad load (const double* four) noexcept
    {
        // Each half needs 16-byte alignment, so four itself must be 16-byte aligned.
        return { DoublePair::loadAligned (four), DoublePair::loadAligned (four + 2) };
    }
    ORVO_FORCE_INLINE void store (double* four) const noexcept
    {
        low.storeAligned (four);
        high.storeAligned (four + 2);
    }

    ORVO_FORCE_INLINE friend DoubleQuad operator+ (DoubleQuad a, DoubleQuad b) noexcept
    {
        return { a.low + b.low, a.high + b.high };
    }
    ORVO_FORCE_INLINE friend DoubleQuad operator- (DoubleQuad a, DoubleQuad b) noexcept
    {
        return { a.low - b.low, a.high - b.high };
    }
    ORVO_FORCE_INLINE friend DoubleQuad operator* (DoubleQuad a, DoubleQuad b) noexcept
    {
        return { a.low * b.low, a.high * b.high };
    }
    ORVO_FORCE_INLINE friend DoubleQuad operator/ (DoubleQuad a, DoubleQuad b) noexcept
    {
        return { a.low / b.low, a.high / b.high };
    }
    ORVO_FORCE_INLINE friend DoubleQuad operator+ (double a, DoubleQuad b) noexcept
    {
        return broadcast (a) + b;
    }
    ORVO_FORCE_INLINE friend DoubleQuad operator- (double a, DoubleQuad b) noexcept
    {
        return broadcast (a) - b;
    }
    ORVO_FORCE_INLINE friend DoubleQuad operator- (DoubleQuad a, double b) noexcept
    {
        return a - broadcast (b);
    }
    ORVO_FORCE_INLINE friend DoubleQuad operator* (DoubleQuad a, double b) noexcept
    {
        return a * broadcast (b);
    }
    ORVO_FORCE_INLINE friend DoubleQuad operator* (double a, DoubleQuad b) noexcept
    {
        return broadcast (a) * b;
    }
    ORVO_FORCE_INLINE friend DoubleQuad operator/ (double a, DoubleQuad b) noexcept
    {
        return broadcast (a) / b;
    }

    ORVO_FORCE_INLINE static DoubleQuad sqrt (DoubleQuad a) noexcept
    {
        return { DoublePair::sqrt (a.low), DoublePair::sqrt (a.high) };
    }

    /** The lesser of each pair of lanes, as std::min takes it. */
    ORVO_FORCE_INLINE static DoubleQuad min (DoubleQuad a, DoubleQuad b) noexcept
    {
        // Each half uses the same operand order as the AVX min, so results agree lane by lane.
        return { minOf (a.low, b.low), minOf (a.high, b.high) };
    }

    /** Each lane of whenTrue where this lane is below limit, else of whenFalse. */
    ORVO_FORCE_INLINE DoubleQuad below (double limit, DoubleQuad whenTrue, DoubleQuad whenFalse) const noexcept
    {
        return { belowOf (low, limit, whenTrue.low, whenFalse.low),
                 belowOf (high, limit, whenTrue.high, whenFalse.high) };
    }

    /** Whether every lane lies within [low, high]. */
    ORVO_FORCE_INLINE bool allWithin (double lowest, double highest) const noexcept
    {
        return withinOf (low, lowest, highest) && withinOf (high, lowest, highest);
    }

private:
#if ORVO_SSE2_LANES
    ORVO_FORCE_INLINE static DoublePair minOf (DoublePair a, DoublePair b) noexcept
    {
        // Operand order (b, a) gives std::min (a, b), with a kept when either lane is NaN.
        return { _mm_min_pd (b.v, a.v) };
    }

    ORVO_FORCE_INLINE static DoublePair belowOf (DoublePair x, double limit, DoublePair t, DoublePair f) noexcept
    {
        const auto mask = _mm_cmplt_pd (x.v, _mm_set1_pd (limit));
        // The all-ones mask keeps t where the lane is below limit, and andnot keeps f elsewhere; a
        // NaN lane compares false and takes f.
        return { _mm_or_pd (_mm_and_pd (mask, t.v), _mm_andnot_pd (mask, f.v)) };
    }

    ORVO_FORCE_INLINE static bool withinOf (DoublePair x, double lowest, double highest) noexcept
    {
        const auto inside
            = _mm_and_pd (_mm_cmpge_pd (x.v, _mm_set1_pd (lowest)), _mm_cmple_pd (x.v, _mm_set1_pd (highest)));
        // 3 means both lanes passed both bounds.
        return _mm_movemask_pd (inside) == 3;
    }
#else
    static DoublePair minOf (DoublePair a, DoublePair b) noexcept
    {
        // The portable path states std::min directly, which the SSE2 operand order reproduces.
        return DoublePair::of (std::min (a.lane0(), b.lane0()), std::min (a.lane1(), b.lane1()));
    }

    static DoublePair belowOf (DoublePair x, double limit, DoublePair t, DoublePair f) noexcept
    {
        return DoublePair::of (x.lane0() < limit ? t.lane0() : f.lane0(), x.lane1() < limit ? t.lane1() : f.lane1());
    }

    static bool withinOf (DoublePair x, double lowest, double highest) noexcept
    {
        const auto inside = [=] (double v) { return v >= lowest && v <= highest; };
        return inside (x.lane0()) && inside (x.lane1());
    }
#endif
};

#endif
