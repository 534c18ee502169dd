#pragma once

#include "DoublePair.h"
#include "ForceInline.h"

#include <cmath>
#include <cstdint>
#include <cstring>

/**
    Four floats handled as one value: an SSE2 register where the processor has one,
    four plain floats elsewhere (ORVO_PORTABLE_LANES, as for DoublePair). Each operation
    is the IEEE one on each lane, so a lane's result equals the same arithmetic on a
    single float.
*/
struct FloatQuad
{
#if ORVO_SSE2_LANES
    __m128 v;

    ORVO_FORCE_INLINE static FloatQuad broadcast (float x) noexcept
    {
        return { _mm_set1_ps (x) };
    }
    ORVO_FORCE_INLINE static FloatQuad load (const float* four) noexcept
    {
        return { _mm_loadu_ps (four) };
    }
    ORVO_FORCE_INLINE void store (float* four) const noexcept
    {
        _mm_storeu_ps (four, v);
    }
    ORVO_FORCE_INLINE float lane0() const noexcept
    {
        return _mm_cvtss_f32 (v);
    }

    ORVO_FORCE_INLINE friend FloatQuad operator+ (FloatQuad a, FloatQuad b) noexcept
    {
        return { _mm_add_ps (a.v, b.v) };
    }
    ORVO_FORCE_INLINE friend FloatQuad operator- (FloatQuad a, FloatQuad b) noexcept
    {
        return { _mm_sub_ps (a.v, b.v) };
    }
    ORVO_FORCE_INLINE friend FloatQuad operator* (FloatQuad a, FloatQuad b) noexcept
    {
        return { _mm_mul_ps (a.v, b.v) };
    }
    ORVO_FORCE_INLINE friend FloatQuad operator/ (FloatQuad a, FloatQuad b) noexcept
    {
        return { _mm_div_ps (a.v, b.v) };
    }

    /** The lesser and the greater of each pair of lanes, as std::min and std::max take them. */
    ORVO_FORCE_INLINE static FloatQuad min (FloatQuad a, FloatQuad b) noexcept
    {
        return { _mm_min_ps (b.v, a.v) };
    }
    ORVO_FORCE_INLINE static FloatQuad max (FloatQuad a, FloatQuad b) noexcept
    {
        return { _mm_max_ps (b.v, a.v) };
    }
    ORVO_FORCE_INLINE static FloatQuad sqrt (FloatQuad a) noexcept
    {
        return { _mm_sqrt_ps (a.v) };
    }

    /** x = m · 2^e with m in [√½, √2), for positive normal x: returns m and sets e. */
    ORVO_FORCE_INLINE static FloatQuad octaves (FloatQuad x, FloatQuad& exponent) noexcept
    {
        const auto bits = _mm_castps_si128 (x.v);
        const auto e = _mm_srai_epi32 (_mm_sub_epi32 (bits, _mm_set1_epi32 (sqrtHalfBits)), 23);
        exponent = { _mm_cvtepi32_ps (e) };
        return { _mm_castsi128_ps (_mm_sub_epi32 (bits, _mm_slli_epi32 (e, 23))) };
    }
#else
    float l[4];

    static FloatQuad broadcast (float x) noexcept
    {
        return { { x, x, x, x } };
    }
    static FloatQuad load (const float* four) noexcept
    {
        return { { four[0], four[1], four[2], four[3] } };
    }
    void store (float* four) const noexcept
    {
        std::memcpy (four, l, sizeof (l));
    }
    float lane0() const noexcept
    {
        return l[0];
    }

    template <typename Operation>
    static FloatQuad each (FloatQuad a, FloatQuad b, Operation operation) noexcept
    {
        FloatQuad r;
        for (int i = 0; i < 4; ++i)
            r.l[i] = operation (a.l[i], b.l[i]);
        return r;
    }

    friend FloatQuad operator+ (FloatQuad a, FloatQuad b) noexcept
    {
        return each (a, b, [] (float x, float y) { return x + y; });
    }
    friend FloatQuad operator- (FloatQuad a, FloatQuad b) noexcept
    {
        return each (a, b, [] (float x, float y) { return x - y; });
    }
    friend FloatQuad operator* (FloatQuad a, FloatQuad b) noexcept
    {
        return each (a, b, [] (float x, float y) { return x * y; });
    }
    friend FloatQuad operator/ (FloatQuad a, FloatQuad b) noexcept
    {
        return each (a, b, [] (float x, float y) { return x / y; });
    }

    static FloatQuad min (FloatQuad a, FloatQuad b) noexcept
    {
        return each (a, b, [] (float x, float y) { return y < x ? y : x; });
    }
    static FloatQuad max (FloatQuad a, FloatQuad b) noexcept
    {
        return each (a, b, [] (float x, float y) { return x < y ? y : x; });
    }
    static FloatQuad sqrt (FloatQuad a) noexcept
    {
        return each (a, a, [] (float x, float) { return std::sqrt (x); });
    }

    static FloatQuad octaves (FloatQuad x, FloatQuad& exponent) noexcept
    {
        FloatQuad m;
        for (int i = 0; i < 4; ++i)
        {
            std::int32_t bits;
            std::memcpy (&bits, &x.l[i], sizeof (bits));
            const auto e = (bits - sqrtHalfBits) >> 23;
            exponent.l[i] = (float) e;
            bits -= (std::int32_t) ((std::uint32_t) e << 23);
            std::memcpy (&m.l[i], &bits, sizeof (bits));
        }
        return m;
    }
#endif

    /** The bits of the float nearest √½, just below it, where octaves() splits. */
    static constexpr std::int32_t sqrtHalfBits = 0x3f3504f3;
};
