#pragma once

#include "ForceInline.h"

#include <type_traits>

#if defined(__SSE2__) && ! defined(ORVO_PORTABLE_LANES)
#define ORVO_SSE2_LANES 1
#include <emmintrin.h>
#if defined(__FMA__)
#define ORVO_FUSED_LANES 1
#include <immintrin.h>
#endif
#else
#define ORVO_SSE2_LANES 0
#include <cmath>
#endif

/**
    Two doubles handled as one value: the two lanes of an SSE2 register where the
    processor has them (every x86-64 does), two plain doubles elsewhere. Each operation
    is the IEEE one on each lane, so a lane's result equals the same arithmetic done on
    a single double: two channels filtered together match each filtered alone.
    ORVO_PORTABLE_LANES selects the plain doubles anywhere, for testing that path.
*/
struct DoublePair
{
#if ORVO_SSE2_LANES
    __m128d v;

    static DoublePair of (double lane0, double lane1) noexcept
    {
        return { _mm_set_pd (lane1, lane0) };
    }
    static DoublePair broadcast (double x) noexcept
    {
        return { _mm_set1_pd (x) };
    }
    static DoublePair loadAligned (const double* twoValues) noexcept
    {
        return { _mm_load_pd (twoValues) };
    }

    double lane0() const noexcept
    {
        return _mm_cvtsd_f64 (v);
    }
    double lane1() const noexcept
    {
        return _mm_cvtsd_f64 (_mm_unpackhi_pd (v, v));
    }
    DoublePair lane0Twice() const noexcept
    {
        return { _mm_unpacklo_pd (v, v) };
    }
    DoublePair lane1Twice() const noexcept
    {
        return { _mm_unpackhi_pd (v, v) };
    }
    void storeAligned (double* twoValues) const noexcept
    {
        _mm_store_pd (twoValues, v);
    }

    friend DoublePair operator+ (DoublePair a, DoublePair b) noexcept
    {
        return { _mm_add_pd (a.v, b.v) };
    }
    friend DoublePair operator- (DoublePair a, DoublePair b) noexcept
    {
        return { _mm_sub_pd (a.v, b.v) };
    }
    friend DoublePair operator* (DoublePair a, DoublePair b) noexcept
    {
        return { _mm_mul_pd (a.v, b.v) };
    }
    friend DoublePair operator/ (DoublePair a, DoublePair b) noexcept
    {
        return { _mm_div_pd (a.v, b.v) };
    }

    static DoublePair sqrt (DoublePair a) noexcept
    {
        return { _mm_sqrt_pd (a.v) };
    }

    /** a·b + c, rounded once where the processor fuses them (the AVX2 build). */
    ORVO_FORCE_INLINE static DoublePair mulAdd (DoublePair a, DoublePair b, DoublePair c) noexcept
    {
#if ORVO_FUSED_LANES
        return { _mm_fmadd_pd (a.v, b.v, c.v) };
#else
        return a * b + c;
#endif
    }

    /** Whether neither lane is infinite or not a number. */
    bool isFinite() const noexcept
    {
        const auto d = _mm_sub_pd (v, v); // 0 where finite, NaN elsewhere
        return _mm_movemask_pd (_mm_cmpeq_pd (d, d)) == 3;
    }
#else
    double l0, l1;

    static DoublePair of (double lane0, double lane1) noexcept
    {
        return { lane0, lane1 };
    }
    static DoublePair broadcast (double x) noexcept
    {
        return { x, x };
    }
    static DoublePair loadAligned (const double* twoValues) noexcept
    {
        return { twoValues[0], twoValues[1] };
    }

    double lane0() const noexcept
    {
        return l0;
    }
    double lane1() const noexcept
    {
        return l1;
    }
    DoublePair lane0Twice() const noexcept
    {
        return { l0, l0 };
    }
    DoublePair lane1Twice() const noexcept
    {
        return { l1, l1 };
    }
    void storeAligned (double* twoValues) const noexcept
    {
        twoValues[0] = l0;
        twoValues[1] = l1;
    }

    friend DoublePair operator+ (DoublePair a, DoublePair b) noexcept
    {
        return { a.l0 + b.l0, a.l1 + b.l1 };
    }
    friend DoublePair operator- (DoublePair a, DoublePair b) noexcept
    {
        return { a.l0 - b.l0, a.l1 - b.l1 };
    }
    friend DoublePair operator* (DoublePair a, DoublePair b) noexcept
    {
        return { a.l0 * b.l0, a.l1 * b.l1 };
    }
    friend DoublePair operator/ (DoublePair a, DoublePair b) noexcept
    {
        return { a.l0 / b.l0, a.l1 / b.l1 };
    }

    static DoublePair sqrt (DoublePair a) noexcept
    {
        return { std::sqrt (a.l0), std::sqrt (a.l1) };
    }

    static DoublePair mulAdd (DoublePair a, DoublePair b, DoublePair c) noexcept
    {
        return a * b + c;
    }

    bool isFinite() const noexcept
    {
        return std::isfinite (l0) && std::isfinite (l1);
    }
#endif

    // A double in an expression with a pair stands for itself in both lanes.
    friend DoublePair operator+ (double a, DoublePair b) noexcept
    {
        return broadcast (a) + b;
    }
    friend DoublePair operator* (double a, DoublePair b) noexcept
    {
        return broadcast (a) * b;
    }
    friend DoublePair operator/ (double a, DoublePair b) noexcept
    {
        return broadcast (a) / b;
    }
    friend DoublePair operator* (DoublePair a, double b) noexcept
    {
        return a * broadcast (b);
    }
};

#ifndef ORVO_FUSED_LANES
#define ORVO_FUSED_LANES 0
#endif

/** a·b + c for one channel, rounded exactly as a lane of DoublePair::mulAdd is. */
ORVO_FORCE_INLINE double mulAdd (double a, double b, double c) noexcept
{
#if ORVO_FUSED_LANES
    return __builtin_fma (a, b, c);
#else
    return a * b + c;
#endif
}

ORVO_FORCE_INLINE DoublePair mulAdd (DoublePair a, DoublePair b, DoublePair c) noexcept
{
    return DoublePair::mulAdd (a, b, c);
}

/**
    A filter coefficient stored twice over: one channel reads it as a double, two
    channels at once take both copies with one aligned load instead of loading and
    spreading it at every sample.
*/
class DuplicatedDouble
{
public:
    DuplicatedDouble (double x = 0.0) noexcept { *this = x; }

    /** Both copies with one store: a pair loaded right after two separate stores would
        wait for them to leave the store buffer, at every sample a design changes. */
    DuplicatedDouble& operator= (double x) noexcept
    {
        DoublePair::broadcast (x).storeAligned (values);
        return *this;
    }

    /** Takes a pair whose lanes already hold the same value. */
    DuplicatedDouble& operator= (DoublePair twice) noexcept
    {
        twice.storeAligned (values);
        return *this;
    }

    operator double() const noexcept { return values[0]; }
    DoublePair pair() const noexcept { return DoublePair::loadAligned (values); }

    /** The coefficient as one channel's double or as a pair for two channels. */
    template <typename Sample>
    Sample as() const noexcept
    {
        if constexpr (std::is_same_v<Sample, DoublePair>)
            return pair();
        else
            return values[0];
    }

    friend DoublePair operator* (const DuplicatedDouble& a, DoublePair b) noexcept { return a.pair() * b; }

private:
    alignas (16) double values[2];
};
