/*
 * Compares the fast tangent ratio and gain root with the standard library over dense grids of
 * their fitted ranges, and checks their exact values at zero and their fallbacks outside those
 * ranges.
 */
#include "plugin/dsp/DesignMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

// The fast design functions against the standard library, densely over the range the
// band uses them on, and their fallbacks outside it.

TEST (DesignMathTest, TangentRatioFollowsTheTangentUpToHalfTheSampleRate)
{
    double worst = 0.0;

    // x covers (0, maxTangentAngle] in 200000 steps; i starts at 1 so the relative error never
    // divides by tan(0).
    for (int i = 1; i <= 200000; ++i)
    {
        const auto x = DesignMath::maxTangentAngle * i / 200000.0;
        double s, c;
        DesignMath::tangentRatio (x, s, c);
        worst = std::max (worst, std::abs (s / c - std::tan (x)) / std::tan (x));
        ASSERT_GT (c, 0.0) << x;
    }

    EXPECT_LT (worst, 1.0e-14);

    for (const auto x : { -0.25, 1.56, 3.0 })
    {
        double s, c;
        DesignMath::tangentRatio (x, s, c);
        EXPECT_DOUBLE_EQ (s / c, std::tan (x)) << "outside the fitted range, " << x;
    }

    double s = 1.0, c = 1.0;
    DesignMath::tangentRatio (0.0, s, c);
    EXPECT_EQ (s, 0.0);
}

TEST (DesignMathTest, GainRootIsTheRootOfTheCookbookGainWithinAFewUlps)
{
    double worstUlps = 0.0;

    // From −18 to +18 dB in steps of 0.0001 dB, which is 360001 points.
    for (int i = -180000; i <= 180000; ++i)
    {
        const auto gainDb = i / 10000.0;
        const auto exact = std::pow (10.0, gainDb / 80.0);
        // One ulp here is the gap from the exact value to the next double above it.
        const auto ulp = std::nextafter (exact, 2.0 * exact) - exact;
        worstUlps = std::max (worstUlps, std::abs (DesignMath::gainRoot (gainDb) - exact) / ulp);
    }

    EXPECT_LE (worstUlps, 3.0);
    EXPECT_EQ (DesignMath::gainRoot (0.0), 1.0);

    for (const auto gainDb : { -40.0, 18.5, 60.0 })
        EXPECT_DOUBLE_EQ (DesignMath::gainRoot (gainDb), std::pow (10.0, gainDb / 80.0)) << gainDb;
}
