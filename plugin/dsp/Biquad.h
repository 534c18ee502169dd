#pragma once

#include "widgets/realtime/Nonblocking.h"

#include "DividePair.h"

#include <cmath>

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
*/
struct SvfCoefficients
{
    double a1 = 1.0, a2 = 0.0, a3 = 0.0;
    double m0 = 1.0, m1 = 0.0, m2 = 0.0;
    double g = 0.0, k = 1.0;

    /** The design from its parts: g0 = tan(π·f/fs) before any shelf scaling, kOfQ = 1/q,
        A = 10^(gainDb/40) and sqrtA its square root (read by peak and shelves only). */
    static SvfCoefficients designFromParts (BiquadResponse response, double g0, double q, double kOfQ, double A,
                                            double sqrtA) noexcept;

    /** Both sections of a fourth-order band (low pass, high pass, band pass, notch), which
        differ only in their damping, designed together. */
    static void designPairFromParts (BiquadResponse response, double g, double kA, double kB, SvfCoefficients& sectionA,
                                     SvfCoefficients& sectionB) noexcept;

    /** The same section as a direct-form transfer function, for drawing its response. */
    BiquadCoefficients toBiquad() const noexcept TESK_NONBLOCKING;

    bool operator== (const SvfCoefficients& other) const noexcept
    {
        return a1 == other.a1 && a2 == other.a2 && a3 == other.a3 && m0 == other.m0 && m1 == other.m1 && m2 == other.m2;
    }

private:
    void setCore (double newG, double newK, double a1Value) noexcept
    {
        g = newG;
        k = newK;
        a1 = a1Value;
        a2 = g * a1;
        a3 = g * a2;
    }

    void setMix (double mix0, double mix1, double mix2) noexcept
    {
        m0 = mix0;
        m1 = mix1;
        m2 = mix2;
    }
};

// Inline: the per-sample modulation path designs through it.
inline SvfCoefficients SvfCoefficients::designFromParts (BiquadResponse response, double g0, double q, double kOfQ,
                                                         double A, double sqrtA) noexcept
{
    auto g = g0;
    auto k = kOfQ;

    if (response == BiquadResponse::peak)
        k = 1.0 / (q * A);
    else if (response == BiquadResponse::lowShelf)
        g = g0 / sqrtA;
    else if (response == BiquadResponse::highShelf)
        g = g0 * sqrtA;

    SvfCoefficients c;
    c.setCore (g, k, 1.0 / (1.0 + g * (g + k)));

    switch (response)
    {
        case BiquadResponse::lowPass: c.setMix (0.0, 0.0, 1.0); break;
        case BiquadResponse::highPass: c.setMix (1.0, -k, -1.0); break;
        case BiquadResponse::bandPass: c.setMix (0.0, k, 0.0); break;
        case BiquadResponse::notch: c.setMix (1.0, -k, 0.0); break;
        case BiquadResponse::peak: c.setMix (1.0, k * (A * A - 1.0), 0.0); break;
        case BiquadResponse::lowShelf: c.setMix (1.0, k * (A - 1.0), A * A - 1.0); break;
        case BiquadResponse::highShelf:
        default: c.setMix (A * A, k * (1.0 - A) * A, 1.0 - A * A); break;
    }

    return c;
}

inline void SvfCoefficients::designPairFromParts (BiquadResponse response, double g, double kA, double kB,
                                                  SvfCoefficients& a, SvfCoefficients& b) noexcept
{
    double a1A, a1B;
    dividePair (1.0, 1.0 + g * (g + kA), 1.0, 1.0 + g * (g + kB), a1A, a1B);
    a.setCore (g, kA, a1A);
    b.setCore (g, kB, a1B);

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
    void setup (BiquadResponse newResponse, double newFrequency, double newSampleRate, double newQ,
                double newGainDb) noexcept;

    double processSample (double x) noexcept TESK_NONBLOCKING { return processSample (x, c); }

    /** Filters with another section's coefficients and this section's memory. */
    double processSample (double x, const SvfCoefficients& k) noexcept TESK_NONBLOCKING
    {
        const auto v3 = x - s2;
        const auto v1 = k.a1 * s1 + k.a2 * v3;
        const auto v2 = s2 + k.a2 * s1 + k.a3 * v3;
        s1 = 2.0 * v1 - s1;
        s2 = 2.0 * v2 - s2;
        return k.m0 * x + k.m1 * v1 + k.m2 * v2;
    }

    /** Takes coefficients designed elsewhere for these settings. */
    void setDesign (const SvfCoefficients& coefficients, BiquadResponse newResponse, double newFrequency,
                    double newSampleRate, double newQ, double newGainDb) noexcept
    {
        c = coefficients;
        response = newResponse;
        frequency = newFrequency;
        sampleRate = newSampleRate;
        q = newQ;
        gainDb = newGainDb;
    }

    /** Clears the filter memory. */
    void reset() noexcept { s1 = s2 = 0.0; }

    const SvfCoefficients& getCoefficients() const noexcept { return c; }
    double getMagnitude (double f) const noexcept { return c.toBiquad().getMagnitude (f, sampleRate); }

    BiquadResponse getResponse() const noexcept { return response; }
    double getFrequency() const noexcept { return frequency; }
    double getSampleRate() const noexcept { return sampleRate; }
    double getQ() const noexcept { return q; }
    double getGainDb() const noexcept { return gainDb; }

private:
    SvfCoefficients c;
    double s1 = 0.0, s2 = 0.0;
    BiquadResponse response = BiquadResponse::peak;
    double frequency = 1000.0, sampleRate = 44100.0, q = 0.7071067811865476, gainDb = 0.0;
};
