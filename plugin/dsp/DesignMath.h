#pragma once

#include "DoublePair.h"
#include "ForceInline.h"

#include <cmath>

/**
    The transcendental parts of a filter design, in forms cheap enough to evaluate at
    every sample. Each is checked against the standard library over its whole range
    (DesignMathTest); outside that range they fall back to the library.
*/
namespace DesignMath
{
/** The largest angle tangentRatio() is fitted for: a design frequency of 0.49 fs. */
constexpr double maxTangentAngle = 1.5393804002589986;

/** The coefficients of u = x² in the tangent's numerator (over x) and denominator. */
constexpr double tangentNumerator[] = { -0.14285714285714285, 0.004678362573099415, -4.9142464003145115e-05,
                                        1.5600782223220672e-07, -7.273091945557423e-11 };
constexpr double tangentDenominator[] = { -0.47619047619047616, 0.03007518796992481, -0.0005503955968352253,
                                          3.2761642668763414e-06, -4.800240684067899e-09 };

/** 1 + c1·u + … + c5·u⁵ by Estrin's scheme: fewer dependent steps than Horner's, so the
    design's chain from envelope to coefficients stays short. The same steps for one
    angle's numerator and denominator side by side (a pair of coefficients) or for
    several angles at once. */
template <typename U, typename C>
ORVO_FORCE_INLINE auto tangentPolynomial (U u, C c1, C c2, C c3, C c4, C c5) noexcept
{
    const auto u2 = u * u, u4 = u2 * u2;
    return (1.0 + u * c1) + u2 * (c2 + u * c3) + u4 * (c4 + u * c5);
}

/** Sets s / c = tan x for 0 ≤ x ≤ maxTangentAngle, without a division: a rational
    approximation from the continued fraction of the tangent, within 1e-14 of it
    relative to its value. s and c share an unspecified positive scale. */
ORVO_FORCE_INLINE void tangentRatio (double x, double& s, double& c) noexcept
{
    if (! (x >= 0.0 && x <= maxTangentAngle))
    {
        s = std::tan (x);
        c = 1.0;
        return;
    }

    // Numerator and denominator side by side in the two lanes of a pair.
    const auto& n = tangentNumerator;
    const auto& d = tangentDenominator;
    const auto pq
        = tangentPolynomial (x * x, DoublePair::of (n[0], d[0]), DoublePair::of (n[1], d[1]),
                             DoublePair::of (n[2], d[2]), DoublePair::of (n[3], d[3]), DoublePair::of (n[4], d[4]));
    s = x * pq.lane0();
    c = pq.lane1();
}

/** The widest gain, in dB, gainRoot() is fitted for. */
constexpr double maxFittedGainDb = 18.0;

/** gainRoot()'s polynomial, for one gain or several side by side: only within
    ±maxFittedGainDb. */
template <typename Gain>
ORVO_FORCE_INLINE Gain gainRootPolynomial (Gain g) noexcept
{
    // Estrin's scheme: the same polynomial in fewer dependent steps than Horner's.
    const auto g2 = g * g, g4 = g2 * g2, g8 = g4 * g4;
    const auto c10 = 1.0 + g * 0.028782313662425566;
    const auto c32 = 0.00041421078988112484 + g * 3.973981625573672e-06;
    const auto c54 = 2.859509640899187e-08 + g * 1.6460660679842332e-10;
    const auto c76 = 7.89626497995521e-13 + g * 3.2467540589248585e-15;
    const auto c98 = 1.1681136521764865e-17 + g * 3.735604157802242e-20;
    const auto cba = 1.0751985687869227e-22 + g * 2.829143177556779e-25;
    const auto c12 = 6.7803592018280745e-28;
    return (c10 + g2 * c32) + g4 * (c54 + g2 * c76) + g8 * ((c98 + g2 * cba) + g4 * c12);
}

/** 10^(gainDb / 80), the square root of the cookbook's A, within 3 ulps for gains up to
    ±maxFittedGainDb (a polynomial in the gain); exactly 1 at 0 dB. */
ORVO_FORCE_INLINE double gainRoot (double gainDb) noexcept
{
    if (! (std::abs (gainDb) <= maxFittedGainDb))
        return std::pow (10.0, gainDb / 80.0);

    return gainRootPolynomial (gainDb);
}
} // namespace DesignMath
