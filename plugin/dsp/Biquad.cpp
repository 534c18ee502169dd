/*
 * Designs second-order sections and reads their responses. design() gives the cookbook direct-form
 * coefficients, and getMagnitude() evaluates one such set at a frequency. toBiquad() turns a
 * state-variable section back into that direct form, so the same magnitude code can draw it.
 * Biquad::setup() designs through the state-variable form, prewarping the frequency with tan and
 * handing the gain factors to the shelves and the peak.
 */
#include "Biquad.h"

#include <cmath>

BiquadCoefficients BiquadCoefficients::design (BiquadResponse response, double f, double fs, double q,
                                               double gainDb) noexcept
{
    const auto w0 = 6.283185307179586 * f / fs;
    const auto c = std::cos (w0);
    const auto s = std::sin (w0);
    const auto alpha = s / (2.0 * q);
    // For +6 dB, A is 10^0.15 ≈ 1.41. For the four responses without gain, A stays 1 and gainDb
    // has no effect.
    const auto A = usesGain (response) ? std::pow (10.0, gainDb / 40.0) : 1.0;
    // This equals 2·√A·alpha and is read only by the shelves.
    const auto k = std::sqrt (A) * s / q;
    double b0, b1, b2, a0, a1, a2;

    switch (response)
    {
        case BiquadResponse::lowPass:
            b0 = (1.0 - c) / 2.0, b1 = 1.0 - c, b2 = (1.0 - c) / 2.0;
            a0 = 1.0 + alpha, a1 = -2.0 * c, a2 = 1.0 - alpha;
            break;
        case BiquadResponse::highPass:
            b0 = (1.0 + c) / 2.0, b1 = -(1.0 + c), b2 = (1.0 + c) / 2.0;
            a0 = 1.0 + alpha, a1 = -2.0 * c, a2 = 1.0 - alpha;
            break;
        case BiquadResponse::bandPass:
            b0 = alpha, b1 = 0.0, b2 = -alpha;
            a0 = 1.0 + alpha, a1 = -2.0 * c, a2 = 1.0 - alpha;
            break;
        case BiquadResponse::notch:
            b0 = 1.0, b1 = -2.0 * c, b2 = 1.0;
            a0 = 1.0 + alpha, a1 = -2.0 * c, a2 = 1.0 - alpha;
            break;
        case BiquadResponse::peak:
            b0 = 1.0 + alpha * A, b1 = -2.0 * c, b2 = 1.0 - alpha * A;
            a0 = 1.0 + alpha / A, a1 = -2.0 * c, a2 = 1.0 - alpha / A;
            break;
        case BiquadResponse::lowShelf:
            b0 = A * ((A + 1.0) - (A - 1.0) * c + k), b1 = 2.0 * A * ((A - 1.0) - (A + 1.0) * c);
            b2 = A * ((A + 1.0) - (A - 1.0) * c - k);
            a0 = (A + 1.0) + (A - 1.0) * c + k, a1 = -2.0 * ((A - 1.0) + (A + 1.0) * c);
            a2 = (A + 1.0) + (A - 1.0) * c - k;
            break;
        case BiquadResponse::highShelf:
        default:
            b0 = A * ((A + 1.0) + (A - 1.0) * c + k), b1 = -2.0 * A * ((A - 1.0) + (A + 1.0) * c);
            b2 = A * ((A + 1.0) + (A - 1.0) * c - k);
            a0 = (A + 1.0) - (A - 1.0) * c + k, a1 = 2.0 * ((A - 1.0) - (A + 1.0) * c);
            a2 = (A + 1.0) - (A - 1.0) * c - k;
            break;
    }

    // Dividing through by a0 leaves a0 implicitly 1, which is how BiquadCoefficients stores it.
    return { b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0 };
}

double BiquadCoefficients::getMagnitude (double f, double fs) const noexcept
{
    using Wide = long double;
    const Wide w = 6.283185307179586L * (Wide) f / (Wide) fs;
    const Wide cw = std::cos (w);
    const Wide c2w = std::cos (2.0L * w);

    const Wide B0 = b0, B1 = b1, B2 = b2, A1 = a1, A2 = a2;
    // These are the squared magnitudes of the numerator and denominator polynomials at e^{jw},
    // expanded into cos w and cos 2w terms. At a notch's centre the numerator is near zero and can
    // round below it, which makes the root NaN.
    const Wide numerator = B0 * B0 + B1 * B1 + B2 * B2 + 2.0L * (B0 * B1 + B1 * B2) * cw + 2.0L * B0 * B2 * c2w;
    const Wide denominator = 1.0L + A1 * A1 + A2 * A2 + 2.0L * (A1 + A1 * A2) * cw + 2.0L * A2 * c2w;
    const auto magnitude = (double) std::sqrt (numerator / denominator);

    return std::isnan (magnitude) ? 0.0 : magnitude;
}

BiquadCoefficients SvfCoefficients::toBiquad() const noexcept REALTIME_NONBLOCKING
{
    // m0 + (m1·s + m2) / (s² + k·s + 1) over one denominator, through the bilinear
    // transform s = (z − 1) / (g·(z + 1)).
    const auto g = gs / gc;
    // Over one denominator the numerator is m0·s² + (m0·k + m1)·s + (m0 + m2). Multiplying through
    // by g²·(z+1)² gives the coefficients below, with a0 as the denominator's z² term.
    const double n2 = m0, n1 = m0 * k + m1, n0 = m0 + m2;
    const auto gg = g * g;
    const auto a0 = 1.0 + g * k + gg;
    return { (n2 + n1 * g + n0 * gg) / a0, 2.0 * (n0 * gg - n2) / a0, (n2 - n1 * g + n0 * gg) / a0,
             2.0 * (gg - 1.0) / a0, (1.0 - g * k + gg) / a0 };
}

void Biquad::setup (BiquadResponse response, double frequency, double sampleRate, double q, double gainDb) noexcept
{
    const auto A = usesGain (response) ? std::pow (10.0, gainDb / 40.0) : 1.0;
    // Passes gs = tan(π·f/fs) with gc = 1, so at f = fs/4 the prewarped g is 1. Only the
    // coefficients are replaced, so a changed setting carries on from the current filter memory.
    c = SvfCoefficients::designFromParts (response, std::tan (3.141592653589793 * frequency / sampleRate), 1.0, q,
                                          1.0 / q, A, std::sqrt (A));
}
