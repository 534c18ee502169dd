/*
 * Tests the state-variable section against the cookbook biquad, comparing both its equivalent
 * direct-form coefficients and its output sample by sample; it also checks the magnitude's NaN
 * fallback and what reset clears.
 */
#include "plugin/dsp/Biquad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

// The state-variable section must realise exactly the cookbook transfer function: its
// equivalent coefficients match the formulas, and its output matches the formulas run
// as a direct-form difference equation.
TEST (BiquadTest, StaticSectionEqualsTheCookbookFormulas)
{
    const BiquadResponse responses[]
        = { BiquadResponse::lowPass, BiquadResponse::highPass, BiquadResponse::bandPass, BiquadResponse::notch,
            BiquadResponse::peak,    BiquadResponse::lowShelf, BiquadResponse::highShelf };

    // Seven responses, three frequency and rate pairs, three Qs and two gains make 126 cases; 20
    // Hz at 384 kHz and 15 kHz at 44.1 kHz lie near the ends of the normalised frequency range.
    for (const auto response : responses)
        for (const auto& [f, fs] : { std::pair { 20.0, 384000.0 }, { 1000.0, 48000.0 }, { 15000.0, 44100.0 } })
            for (const auto q : { 0.1, 0.707, 15.0 })
                for (const auto gainDb : { -18.0, 6.0 })
                {
                    SCOPED_TRACE (std::to_string ((int) response) + " " + std::to_string (f) + " Hz at "
                                  + std::to_string (fs) + ", Q " + std::to_string (q) + ", " + std::to_string (gainDb)
                                  + " dB");

                    Biquad section;
                    section.setup (response, f, fs, q, gainDb);
                    const auto c = BiquadCoefficients::design (response, f, fs, q, gainDb);
                    const auto equivalent = section.getCoefficients().toBiquad();

                    for (const auto& [mine, formula] : { std::pair { equivalent.b0, c.b0 },
                                                         { equivalent.b1, c.b1 },
                                                         { equivalent.b2, c.b2 },
                                                         { equivalent.a1, c.a1 },
                                                         { equivalent.a2, c.a2 } })
                        EXPECT_NEAR (mine, formula, 1e-9 * (1.0 + std::abs (formula)));

                    double x1 = 0, x2 = 0, y1 = 0, y2 = 0, largest = 0;

                    for (int i = 0; i < 4000; ++i)
                    {
                        // A sine plus a bounded pseudo-random term, ((i × 7919) mod 101 − 50) ×
                        // 0.004, which always lies between −0.2 and 0.2.
                        const auto x = std::sin (i * 0.37) * 0.5 + ((i * 7919) % 101 - 50) * 0.004;
                        const auto expected = c.b0 * x + c.b1 * x1 + c.b2 * x2 - c.a1 * y1 - c.a2 * y2;
                        // The history shifts only after the reference output is computed, so x1
                        // and y1 hold the previous sample.
                        x2 = x1, x1 = x, y2 = y1, y1 = expected;
                        largest = std::max (largest, std::abs (section.processSample (x) - expected));
                    }

                    EXPECT_LT (largest, 1e-7);
                }
}

TEST (BiquadTest, MagnitudeThatIsNotANumberCountsAsZero)
{
    BiquadCoefficients broken;
    broken.b0 = std::nan ("");
    // A NaN coefficient gives a magnitude of 0.0 rather than NaN.
    EXPECT_EQ (broken.getMagnitude (1000.0, 48000.0), 0.0);
}

TEST (BiquadTest, ResetClearsOnlyTheMemory)
{
    Biquad section;
    section.setup (BiquadResponse::lowPass, 1000.0, 48000.0, 0.707, 0.0);
    const auto first = section.processSample (1.0);
    section.processSample (0.5);

    // The second sample changed the memory; after reset the same first input must give the same
    // first output, which shows the coefficients survived.
    section.reset();
    EXPECT_EQ (section.processSample (1.0), first);
}
