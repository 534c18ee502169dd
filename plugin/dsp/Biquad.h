#pragma once

#include "realtime/Nonblocking.h"

#include "DoublePair.h"
#include "ForceInline.h"

#include <cmath>
#include <type_traits>

/** The shape of one second-order section. */
enum class BiquadResponse
{
    lowPass,
    highPass,
    bandPass,
    notch,
    peak,
    lowShelf,
    highShelf
};

inline bool usesGain (BiquadResponse response) noexcept
{
    return response == BiquadResponse::peak || response == BiquadResponse::lowShelf
           || response == BiquadResponse::highShelf;
}

/** Normalised coefficients of one section's transfer function (already divided by a0). */
struct BiquadCoefficients
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;

    /** The cookbook formulas, written plainly: the response every section realises. */
    static BiquadCoefficients design (BiquadResponse response, double frequency, double sampleRate, double q,
                                      double gainDb) noexcept;

    /** Linear magnitude at a frequency; 0 where the expression is not a number. */
    double getMagnitude (double frequency, double sampleRate) const noexcept;

    bool operator== (const BiquadCoefficients& other) const noexcept
    {
        return b0 == other.b0 && b1 == other.b1 && b2 == other.b2 && a1 == other.a1 && a2 == other.a2;
    }
};

/**
    One section's coefficients in the trapezoidal state-variable form. The core is set
    by the prewarped frequency g = tan(π·f/fs) and the damping k; its band-pass and
    low-pass outputs, mixed with the input by m0, m1 and m2, give every cookbook
    response exactly (the shelves move g by √A, the peak divides k by A).

    g is kept as a ratio gs / gc, so that a design needs no division for it.
*/
struct SvfCoefficients
{
    DuplicatedDouble a1 = 1.0, a2 = 0.0, a3 = 0.0;
    DuplicatedDouble m0 = 1.0, m1 = 0.0, m2 = 0.0;
    double gs = 0.0, gc = 1.0, k = 1.0;

    /** One section from its parts: gs / gc = tan(π·f/fs) before any shelf scaling,
        kOfQ = 1/q, A = 10^(gainDb/40) and sqrtA its square root (read by peak and
        shelves only). */
    static SvfCoefficients designFromParts (BiquadResponse response, double gs, double gc, double q, double kOfQ,
                                            double A, double sqrtA) noexcept;

    /** Both sections of a fourth-order band (low pass, high pass, band pass, notch), which
        differ only in their damping, designed together. */
    static void designPairFromParts (BiquadResponse response, double gs, double gc, double kA, double kB,
                                     SvfCoefficients& sectionA, SvfCoefficients& sectionB) noexcept;

    /** The same section as a direct-form transfer function, for drawing its response. */
    BiquadCoefficients toBiquad() const noexcept REALTIME_NONBLOCKING;

    /** Moves the section to g = s / c, keeping its damping and mix: all a frequency change
        alters. */
    void retune (double s, double c) noexcept { setCore (s, c, k); }

    /** retune() for both sections of a fourth-order band, with one division per lane. */
    static void retunePair (double s, double c, SvfCoefficients& a, SvfCoefficients& b) noexcept;

    bool operator== (const SvfCoefficients& other) const noexcept
    {
        return a1 == other.a1 && a2 == other.a2 && a3 == other.a3 && m0 == other.m0 && m1 == other.m1 && m2 == other.m2;
    }

private:
    /** The core from g = s / c: with D = c² + s·(s + k·c), a1 = c²/D, a2 = g·a1 = s·c/D
        and a3 = g·a2 = s²/D, so one reciprocal serves all three. */
    void setCore (double s, double c, double newK) noexcept
    {
        gs = s;
        gc = c;
        k = newK;
        const auto r = 1.0 / (c * c + s * (s + newK * c));
        a1 = c * c * r;
        a2 = s * c * r;
        a3 = s * s * r;
    }

    void setMix (double mix0, double mix1, double mix2) noexcept
    {
        m0 = mix0;
        m1 = mix1;
        m2 = mix2;
    }
};

// Inline: the per-sample modulation path designs through it.
ORVO_FORCE_INLINE SvfCoefficients SvfCoefficients::designFromParts (BiquadResponse response, double s, double c,
                                                                    double q, double kOfQ, double A,
                                                                    double sqrtA) noexcept
{
    SvfCoefficients d;

    switch (response)
    {
        case BiquadResponse::peak:
        {
            // k = 1/(q·A) and the core's reciprocal in one division of each lane.
            const auto qA = q * A;
            const auto core = s * c;
            const auto both = DoublePair::of (1.0, qA) / DoublePair::of (qA, qA * (c * c + s * s) + core);
            const auto k = both.lane0(), r = both.lane1();
            d.gs = s;
            d.gc = c;
            d.k = k;
            d.a1 = c * c * r;
            d.a2 = core * r;
            d.a3 = s * s * r;
            d.setMix (1.0, k * (A * A - 1.0), 0.0);
            break;
        }

        case BiquadResponse::lowShelf:
            d.setCore (s, c * sqrtA, kOfQ);
            d.setMix (1.0, kOfQ * (A - 1.0), A * A - 1.0);
            break;

        case BiquadResponse::highShelf:
            d.setCore (s * sqrtA, c, kOfQ);
            d.setMix (A * A, kOfQ * (1.0 - A) * A, 1.0 - A * A);
            break;

        case BiquadResponse::lowPass: d.setCore (s, c, kOfQ), d.setMix (0.0, 0.0, 1.0); break;
        case BiquadResponse::highPass: d.setCore (s, c, kOfQ), d.setMix (1.0, -kOfQ, -1.0); break;
        case BiquadResponse::bandPass: d.setCore (s, c, kOfQ), d.setMix (0.0, kOfQ, 0.0); break;
        case BiquadResponse::notch:
        default: d.setCore (s, c, kOfQ), d.setMix (1.0, -kOfQ, 0.0); break;
    }

    return d;
}

ORVO_FORCE_INLINE void SvfCoefficients::retunePair (double s, double c, SvfCoefficients& a, SvfCoefficients& b) noexcept
{
    // Lane 0 is section A, lane 1 section B, until each coefficient is spread into the
    // duplicated form the filter reads.
    const auto cc = c * c, sc = s * c, ss = s * s;
    const auto r = 1.0 / (cc + s * (s + DoublePair::of (a.k, b.k) * c));
    const auto a1 = cc * r, a2 = sc * r, a3 = ss * r;

    a.gs = b.gs = s;
    a.gc = b.gc = c;
    a.a1 = a1.lane0Twice(), a.a2 = a2.lane0Twice(), a.a3 = a3.lane0Twice();
    b.a1 = a1.lane1Twice(), b.a2 = a2.lane1Twice(), b.a3 = a3.lane1Twice();
}

ORVO_FORCE_INLINE void SvfCoefficients::designPairFromParts (BiquadResponse response, double s, double c, double kA,
                                                             double kB, SvfCoefficients& a, SvfCoefficients& b) noexcept
{
    a.k = kA;
    b.k = kB;
    retunePair (s, c, a, b);

    switch (response)
    {
        case BiquadResponse::highPass:
            a.setMix (1.0, -kA, -1.0);
            b.setMix (1.0, -kB, -1.0);
            return;

        case BiquadResponse::bandPass:
            a.setMix (0.0, kA, 0.0);
            b.setMix (0.0, kB, 0.0);
            return;

        case BiquadResponse::notch:
            a.setMix (1.0, -kA, 0.0);
            b.setMix (1.0, -kB, 0.0);
            return;

        case BiquadResponse::lowPass:
        case BiquadResponse::peak:
        case BiquadResponse::lowShelf:
        case BiquadResponse::highShelf:
        default:
            a.setMix (0.0, 0.0, 1.0);
            b.setMix (0.0, 0.0, 1.0);
            return;
    }
}

/**
    One second-order section, all in double precision, as a trapezoidal state-variable
    filter. Its static response equals the cookbook biquad's, but its two states are
    the integrators' memories rather than past samples, so when the coefficients change
    at every sample the output stays within the responses it moves between; a direct
    form's memory does not fit new coefficients and can ring tens of decibels above both.
*/
class Biquad
{
public:
    /** Designs the section for these settings; the filter memory is kept. */
    void setup (BiquadResponse response, double frequency, double sampleRate, double q, double gainDb) noexcept;

    double processSample (double x) noexcept REALTIME_NONBLOCKING { return step (x, s1, s2, c); }

    /** One step of a section with these coefficients and this memory, on one channel
        (double) or two at once (DoublePair), with the same arithmetic on each. A low
        pass's mix is the low-pass output alone, so it may skip the mixing. */
    template <bool lowPassMix = false, typename Sample>
    ORVO_FORCE_INLINE static Sample step (Sample x, Sample& s1, Sample& s2,
                                          const SvfCoefficients& k) noexcept REALTIME_NONBLOCKING
    {
        return step<lowPassMix> (x, s1, s2, k.a1.template as<Sample>(), k.a2.template as<Sample>(),
                                 k.a3.template as<Sample>(), k);
    }

    /** step() with the core (a1, a2, a3) given, and the mix from k. */
    template <bool lowPassMix = false, typename Sample>
    ORVO_FORCE_INLINE static Sample step (Sample x, Sample& s1, Sample& s2, Sample a1, Sample a2, Sample a3,
                                          const SvfCoefficients& k) noexcept REALTIME_NONBLOCKING
    {
        return step<lowPassMix> (x, s1, s2, a1, a2, a3, k.m0.template as<Sample>(), k.m1.template as<Sample>(),
                                 k.m2.template as<Sample>());
    }

    /** step() with the core and the mix (m0, m1, m2) given. A peak's mix is (1, m1, 0),
        for which peakMix skips the terms that give back what they are given. */
    template <bool lowPassMix = false, typename Sample, bool peakMix = false>
    ORVO_FORCE_INLINE static Sample step (Sample x, Sample& s1, Sample& s2, Sample a1, Sample a2, Sample a3, Sample m0,
                                          Sample m1, Sample m2,
                                          std::bool_constant<peakMix> = {}) noexcept REALTIME_NONBLOCKING
    {
        // Written as multiply-adds, which the AVX2 build fuses and the baseline does not;
        // either way one channel alone and two at once round alike.
        const auto v3 = x - s2;
        const auto v1 = mulAdd (a1, s1, a2 * v3);
        const auto v2 = mulAdd (a3, v3, mulAdd (a2, s1, s2));
        s1 = 2.0 * v1 - s1;
        s2 = 2.0 * v2 - s2;

        if constexpr (lowPassMix)
            return v2;
        else if constexpr (peakMix)
            return mulAdd (m1, v1, x);
        else
            return mulAdd (m2, v2, mulAdd (m1, v1, m0 * x));
    }

    /** Takes coefficients designed elsewhere. */
    void setCoefficients (const SvfCoefficients& coefficients) noexcept { c = coefficients; }
    SvfCoefficients& getCoefficientsToChange() noexcept { return c; }

    /** The filter memory, for a caller that keeps it in registers over a block. */
    double getState1() const noexcept { return s1; }
    double getState2() const noexcept { return s2; }
    void setState (double newS1, double newS2) noexcept
    {
        s1 = newS1;
        s2 = newS2;
    }

    /** Clears the filter memory. */
    void reset() noexcept { s1 = s2 = 0.0; }

    const SvfCoefficients& getCoefficients() const noexcept { return c; }

private:
    SvfCoefficients c;
    double s1 = 0.0, s2 = 0.0;
};
