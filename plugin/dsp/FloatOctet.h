#pragma once

// Eight floats in one AVX register: only for the translation units built for AVX2.
#if defined(__AVX2__)

#include "FloatQuad.h"
#include "ForceInline.h"

#include <cstdint>
#include <immintrin.h>

/** Eight floats handled as one value, with FloatQuad's operations, each lane with the
    IEEE arithmetic of a float: a lane's result equals FloatQuad's. */
struct FloatOctet
{
    __m256 v;

    ORVO_FORCE_INLINE static FloatOctet broadcast (float x) noexcept { return { _mm256_set1_ps (x) }; }
    ORVO_FORCE_INLINE static FloatOctet load (const float* eight) noexcept { return { _mm256_loadu_ps (eight) }; }
    ORVO_FORCE_INLINE void store (float* eight) const noexcept { _mm256_storeu_ps (eight, v); }

    ORVO_FORCE_INLINE friend FloatOctet operator+ (FloatOctet a, FloatOctet b) noexcept
    {
        return { _mm256_add_ps (a.v, b.v) };
    }
    ORVO_FORCE_INLINE friend FloatOctet operator- (FloatOctet a, FloatOctet b) noexcept
    {
        return { _mm256_sub_ps (a.v, b.v) };
    }
    ORVO_FORCE_INLINE friend FloatOctet operator* (FloatOctet a, FloatOctet b) noexcept
    {
        return { _mm256_mul_ps (a.v, b.v) };
    }
    ORVO_FORCE_INLINE friend FloatOctet operator/ (FloatOctet a, FloatOctet b) noexcept
    {
        return { _mm256_div_ps (a.v, b.v) };
    }

    ORVO_FORCE_INLINE static FloatOctet min (FloatOctet a, FloatOctet b) noexcept
    {
        return { _mm256_min_ps (b.v, a.v) };
    }
    ORVO_FORCE_INLINE static FloatOctet max (FloatOctet a, FloatOctet b) noexcept
    {
        return { _mm256_max_ps (b.v, a.v) };
    }
    ORVO_FORCE_INLINE static FloatOctet sqrt (FloatOctet a) noexcept { return { _mm256_sqrt_ps (a.v) }; }

    /** x = m · 2^e with m in [√½, √2), for positive normal x: returns m and sets e. */
    ORVO_FORCE_INLINE static FloatOctet octaves (FloatOctet x, FloatOctet& exponent) noexcept
    {
        const auto bits = _mm256_castps_si256 (x.v);
        const auto e = _mm256_srai_epi32 (_mm256_sub_epi32 (bits, _mm256_set1_epi32 (FloatQuad::sqrtHalfBits)), 23);
        exponent = { _mm256_cvtepi32_ps (e) };
        return { _mm256_castsi256_ps (_mm256_sub_epi32 (bits, _mm256_slli_epi32 (e, 23))) };
    }
};

#endif
