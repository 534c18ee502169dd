#pragma once

// Four doubles in one AVX register: only for the translation units built for AVX2.
#if defined(__AVX2__)

#include "ForceInline.h"

#include <immintrin.h>

/** Four doubles handled as one value, each lane with the IEEE arithmetic of a double. */
struct DoubleQuad
{
    __m256d v;

    ORVO_FORCE_INLINE static DoubleQuad broadcast (double x) noexcept { return { _mm256_set1_pd (x) }; }
    ORVO_FORCE_INLINE static DoubleQuad fromFloats (const float* four) noexcept
    {
        return { _mm256_cvtps_pd (_mm_loadu_ps (four)) };
    }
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
    ORVO_FORCE_INLINE friend DoubleQuad operator+ (double a, DoubleQuad b) noexcept { return broadcast (a) + b; }
    ORVO_FORCE_INLINE friend DoubleQuad operator- (double a, DoubleQuad b) noexcept { return broadcast (a) - b; }
    ORVO_FORCE_INLINE friend DoubleQuad operator- (DoubleQuad a, double b) noexcept { return a - broadcast (b); }
    ORVO_FORCE_INLINE friend DoubleQuad operator* (DoubleQuad a, double b) noexcept { return a * broadcast (b); }
    ORVO_FORCE_INLINE friend DoubleQuad operator* (double a, DoubleQuad b) noexcept { return broadcast (a) * b; }
    ORVO_FORCE_INLINE friend DoubleQuad operator/ (double a, DoubleQuad b) noexcept { return broadcast (a) / b; }

    /** The lesser of each pair of lanes, as std::min takes it. */
    ORVO_FORCE_INLINE static DoubleQuad min (DoubleQuad a, DoubleQuad b) noexcept
    {
        return { _mm256_min_pd (b.v, a.v) };
    }

    ORVO_FORCE_INLINE static DoubleQuad sqrt (DoubleQuad a) noexcept { return { _mm256_sqrt_pd (a.v) }; }

    /** Each lane of whenTrue where this lane is below limit, else of whenFalse. */
    ORVO_FORCE_INLINE DoubleQuad below (double limit, DoubleQuad whenTrue, DoubleQuad whenFalse) const noexcept
    {
        const auto mask = _mm256_cmp_pd (v, _mm256_set1_pd (limit), _CMP_LT_OQ);
        return { _mm256_blendv_pd (whenFalse.v, whenTrue.v, mask) };
    }

    /** Whether every lane lies within [low, high]. */
    ORVO_FORCE_INLINE bool allWithin (double low, double high) const noexcept
    {
        const auto above = _mm256_cmp_pd (v, _mm256_set1_pd (low), _CMP_GE_OQ);
        const auto below = _mm256_cmp_pd (v, _mm256_set1_pd (high), _CMP_LE_OQ);
        return _mm256_movemask_pd (_mm256_and_pd (above, below)) == 15;
    }
};

#endif
