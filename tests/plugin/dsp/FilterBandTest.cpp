/*
 * Tests the filter band against the cookbook design. It covers how a Q is split over the two
 * sections of the fourth-order types, magnitude curves reached by configuration and by audio-rate
 * modulation, and measured sine gains. It also checks bit-identical two-lane processing, name
 * lookup, memory across setting changes, stability, recovery from non-finite samples, and untorn
 * reads of the response while another thread reconfigures the band.
 */
#include "plugin/dsp/FilterBand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <iostream>
#include <limits>
#include <thread>

namespace
{
constexpr double fs = 48000.0;
constexpr double pi = 3.141592653589793;

double toDb (double magnitude)
{
    return 20.0 * std::log10 (magnitude);
}

/** Steady-state gain of a sine at frequency f through the band, from its RMS over
    a whole number of cycles (f a multiple of 10 Hz). */
double measuredGain (FilterBand& band, double f, double sampleRate)
{
    // One second lets the filter settle and a tenth of a second is then measured; at a multiple of
    // 10 Hz that tenth holds a whole number of cycles.
    const auto settle = (int) sampleRate;
    const auto measure = (int) sampleRate / 10;
    double sumOfSquares = 0.0;

    for (int i = 0; i < settle + measure; ++i)
    {
        const auto y = band.processSample (std::sin (2.0 * pi * f * i / sampleRate));

        if (i >= settle)
            sumOfSquares += y * y;
    }

    // A sine of amplitude A has a mean square of A²/2, so doubling before the root gives the
    // amplitude back: unity gain reads 1.
    return std::sqrt (2.0 * sumOfSquares / measure);
}
} // namespace

TEST (FilterBandTest, QSplitKeepsTheProductAndMatchesKnownPairs)
{
    struct Case
    {
        double q, qA, qB;
    };

    // The Q 0.707 pair is the fourth-order Butterworth pair, and at Q 0.5 both halves are 1/√2.
    // The Q 0.3 row shows section A held at 0.7071 while B takes 0.3 × √2 ≈ 0.4243, so the product
    // stays 0.3.
    for (const auto& c :
         { Case { 0.707, 0.541213, 1.306325 }, Case { 0.5, 0.707107, 0.707107 }, Case { 1.0, 0.517638, 1.931852 },
           Case { 15.0, 0.500069, 29.995832 }, Case { 0.3, 0.707107, 0.424264 } })
    {
        const auto [qA, qB] = FilterBand::splitQ (c.q);
        EXPECT_NEAR (qA, c.qA, 1e-6) << "Q " << c.q;
        EXPECT_NEAR (qB, c.qB, 1e-6) << "Q " << c.q;
        // The product must hold to 1e-12, which is far tighter than the tabulated pairs.
        EXPECT_NEAR (qA * qB, c.q, 1e-12) << "Q " << c.q;
    }
}

TEST (FilterBandTest, FourthOrderTypesUseTheSplitPair)
{
    // Each section realises one cookbook section at its share of the Q, whichever way
    // the band works the pair out; also after the Q moves at audio rate.
    const auto expectSection = [] (const Biquad& section, BiquadResponse response, double q)
    {
        Biquad reference;
        reference.setup (response, 1000.0, fs, q, 0.0);
        // The sections are compared as equivalent direct-form coefficients, so their internal form
        // does not affect the check.
        const auto mine = section.getCoefficients().toBiquad(), theirs = reference.getCoefficients().toBiquad();

        for (const auto& [a, b] : { std::pair { mine.b0, theirs.b0 },
                                    { mine.b1, theirs.b1 },
                                    { mine.b2, theirs.b2 },
                                    { mine.a1, theirs.a1 },
                                    { mine.a2, theirs.a2 } })
            EXPECT_NEAR (a, b, 1e-12) << "Q " << q;
    };

    FilterBand band;
    band.configure (FilterType::notch, fs, 1000.0, 0.3, 0.0);
    expectSection (band.getSectionA(), BiquadResponse::notch, 0.7071067811865476);
    // At Q 0.3 section A uses 1/√2 and section B uses 0.3 × √2, exactly as configure gives them.
    expectSection (band.getSectionB(), BiquadResponse::notch, 0.3 * 1.4142135623730951);

    for (const auto q : { 0.707, 1.0, 15.0 })
    {
        // The same split must follow when the Q arrives through modulation.
        band.modulate<BandSetting::q> (q);
        const auto [qA, qB] = FilterBand::splitQ (q);
        expectSection (band.getSectionA(), BiquadResponse::notch, qA);
        expectSection (band.getSectionB(), BiquadResponse::notch, qB);
    }

    band.setType (FilterType::peak);
    // Peak's section A carries the whole Q of 15 that was last set by modulation.
    expectSection (band.getSectionA(), BiquadResponse::peak, 15.0);
}

TEST (FilterBandTest, MagnitudesMatchTheDesign)
{
    struct Case
    {
        const char* what;
        FilterType type;
        double frequency, q, gainDb, probe, expected, tolerance;
    };

    const double sixDb = std::pow (10.0, 6.0 / 20.0);
    const double twelveDb = std::pow (10.0, 12.0 / 20.0);

    // The shelf probes at 10 Hz and 23.5 kHz only approach the shelf plateaus, which is why they
    // get a 0.01 tolerance; the notch's centre must be zero to within 1e-6.
    const Case cases[] = {
        { "peak +6 dB at its centre", FilterType::peak, 1000, 0.707, 6, 1000, sixDb, 1e-9 },
        { "peak 0 dB is flat", FilterType::peak, 1000, 0.707, 0, 137, 1.0, 1e-12 },
        { "peak 0 dB is flat high up", FilterType::peak, 1000, 4, 0, 15000, 1.0, 1e-12 },
        { "low pass -3.01 dB at the corner", FilterType::lowPass, 1000, 0.707, 0, 1000, 0.707, 1e-9 },
        { "high pass -3.01 dB at the corner", FilterType::highPass, 1000, 0.707, 0, 1000, 0.707, 1e-9 },
        { "band pass unity at the centre, Q 0.3", FilterType::bandPass, 2000, 0.3, 0, 2000, 1.0, 1e-9 },
        { "band pass unity at the centre, Q 10", FilterType::bandPass, 2000, 10, 0, 2000, 1.0, 1e-9 },
        { "notch nothing at the centre", FilterType::notch, 3000, 1, 0, 3000, 0.0, 1e-6 },
        { "low shelf +12 dB low down", FilterType::lowShelf, 1000, 0.707, 12, 10, twelveDb, 0.01 },
        { "low shelf unity near Nyquist", FilterType::lowShelf, 1000, 0.707, 12, 23500, 1.0, 0.01 },
        { "high shelf unity low down", FilterType::highShelf, 1000, 0.707, 12, 10, 1.0, 0.01 },
        { "high shelf +12 dB near Nyquist", FilterType::highShelf, 1000, 0.707, 12, 23500, twelveDb, 0.01 },
    };

    for (const auto& c : cases)
    {
        FilterBand band;
        band.configure (c.type, fs, c.frequency, c.q, c.gainDb);
        EXPECT_NEAR (band.getMagnitude (c.probe), c.expected, c.tolerance) << c.what;
    }
}

TEST (FilterBandTest, LowPassFallsTwentyFourDbPerOctave)
{
    FilterBand band;
    band.configure (FilterType::lowPass, fs, 1000.0, 0.707, 0.0);

    EXPECT_NEAR (toDb (band.getMagnitude (1000.0)), -3.01, 0.01);
    // Two sections give −24 dB per octave in the stop band; 2 kHz to 4 kHz is one octave, allowed
    // 1 dB either way.
    EXPECT_NEAR (toDb (band.getMagnitude (4000.0)) - toDb (band.getMagnitude (2000.0)), -24.0, 1.0);
}

TEST (FilterBandTest, FilteredSinesHaveTheDesignedGain)
{
    struct Case
    {
        FilterType type;
        double gainDb, probe;
    };

    for (const auto& c : { Case { FilterType::peak, 6.0, 1000.0 }, Case { FilterType::lowPass, 0.0, 1000.0 },
                           Case { FilterType::lowPass, 0.0, 3000.0 }, Case { FilterType::highShelf, -9.0, 8000.0 },
                           Case { FilterType::bandPass, 0.0, 700.0 } })
    {
        FilterBand band;
        band.configure (c.type, fs, 1000.0, 0.707, c.gainDb);
        // The measured sine gain must match the band's own magnitude curve to 2e-3 absolute; every
        // probe is a multiple of 10 Hz, as measuredGain needs.
        EXPECT_NEAR (measuredGain (band, c.probe, fs), band.getMagnitude (c.probe), 2e-3)
            << "type " << (int) c.type << " at " << c.probe << " Hz";
    }
}

TEST (FilterBandTest, ModulatedDesignsMatchTheExactFormulasAcrossTheWholeRange)
{
    // Every type, 20 Hz to 20 kHz, Q 0.1 to 15 and ±18 dB at 22.05 to 192 kHz, reached
    // the way the modulator reaches them: the band's curve against the cookbook sections
    // designed with the library's sine, cosine and power.
    const FilterType types[] = { FilterType::highPass, FilterType::lowShelf,  FilterType::bandPass, FilterType::peak,
                                 FilterType::notch,    FilterType::highShelf, FilterType::lowPass };
    const BiquadResponse responses[]
        = { BiquadResponse::highPass, BiquadResponse::lowShelf,  BiquadResponse::bandPass, BiquadResponse::peak,
            BiquadResponse::notch,    BiquadResponse::highShelf, BiquadResponse::lowPass };
    double worstDb = 0.0;
    int compared = 0;

    // 7 types, 5 rates, 5 gains, 7 Qs, 31 frequencies and 25 probes give at most 949375 points;
    // after the skips, more than 100000 must still be compared.
    for (size_t t = 0; t < std::size (types); ++t)
        for (const auto rate : { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 })
        {
            FilterBand band;
            band.configure (types[t], rate, 1000.0, 0.707, 0.0);

            for (const auto gainDb : { -18.0, -5.5, 0.0, 7.25, 18.0 })
            {
                // Gain, then Q, then frequency are moved through modulate, which is the
                // modulator's path, rather than through configure.
                band.modulate<BandSetting::gain> (gainDb);

                for (const auto q : { 0.1, 0.35, 0.5, 0.707, 1.9, 6.0, 15.0 })
                {
                    band.modulate<BandSetting::q> (q);
                    // Fourth-order types are checked against two cookbook sections at the split
                    // Qs; the other types use one section at the full Q.
                    const auto [qA, qB]
                        = FilterBand::isFourthOrder (types[t]) ? FilterBand::splitQ (q) : std::pair { q, q };

                    for (int step = 0; step <= 30; ++step)
                    {
                        // Logarithmic steps from 20 Hz to 20 kHz: step 15 gives 20 × 1000^0.5 ≈
                        // 632 Hz.
                        const auto f = 20.0 * std::pow (1000.0, step / 30.0);
                        band.modulate<BandSetting::frequency> (f);
                        // Called after each modulation and before the curve below is read.
                        band.publishIfChanged();

                        // The reference is designed at the band's frequency ceiling for the rate,
                        // so a 20 kHz setting at 22.05 kHz is compared at that ceiling.
                        const auto designed = std::min (f, FilterBand::getMaxDesignFrequency (rate));
                        const auto a = BiquadCoefficients::design (responses[t], designed, rate, qA, gainDb);
                        const auto b = BiquadCoefficients::design (responses[t], designed, rate, qB, gainDb);

                        for (int probe = 0; probe <= 24; ++probe)
                        {
                            // Probes stop at 0.499 of the rate, which is about 11003 Hz at 22.05
                            // kHz, just under Nyquist.
                            const auto at = std::min (20.0 * std::pow (1000.0, probe / 24.0), 0.499 * rate);
                            auto exact = a.getMagnitude (at, rate);

                            if (FilterBand::isFourthOrder (types[t]))
                                exact *= b.getMagnitude (at, rate);

                            // Deep in a stop band or a notch both are rounding noise.
                            const auto mine = band.getMagnitude (at);

                            if (std::min (exact, mine) < 1.0e-5)
                                continue;

                            // Compared in dB, so the 0.01 bound is relative along the whole curve.
                            const auto difference = std::abs (toDb (mine) - toDb (exact));
                            worstDb = std::max (worstDb, difference);
                            ++compared;
                            // ASSERT stops at the first point over the bound, so the output shows
                            // only one failure.
                            ASSERT_LT (difference, 0.01) << "type " << (int) types[t] << ", " << f << " Hz at " << rate
                                                         << ", Q " << q << ", " << gainDb << " dB, probe " << at;
                        }
                    }
                }
            }
        }

    EXPECT_GT (compared, 100000);
    std::cout << "largest difference " << worstDb << " dB over " << compared << " points\n";
}

TEST (FilterBandTest, TwoChannelsAtOnceMatchEachFilteredAloneBitForBit)
{
    // Both lanes of a pair run the same operations as a single channel, so stereo
    // filtering equals two mono runs exactly, with the design moving every sample; and a
    // bad sample restarts only its own channel.
    for (const auto type : { FilterType::lowPass, FilterType::notch, FilterType::peak, FilterType::highShelf })
    {
        FilterBand stereo, partner, leftAlone, rightAlone;

        for (auto* band : { &stereo, &partner, &leftAlone, &rightAlone })
            band->configure (type, fs, 800.0, 2.0, 6.0);

        // The pair's memory spans both stereo bands, while each single-channel reference keeps its
        // own memory.
        auto pair = stereo.loadMemory (partner);
        auto left = leftAlone.loadMemory(), right = rightAlone.loadMemory();
        int mismatches = 0;

        for (int i = 0; i < 4000; ++i)
        {
            // The frequency sweeps from 50 Hz to 550 Hz and changes every sample, so the design
            // moves while both paths run.
            const auto f = 300.0 + 250.0 * std::sin (i * 0.01);
            stereo.modulate<BandSetting::frequency> (f);
            leftAlone.modulate<BandSetting::frequency> (f);

            auto l = std::sin (i * 0.3), r = 0.5 * std::cos (i * 0.7);

            // An infinite right sample at sample 2000 must restart lane 1 alone; lane 0 must still
            // match its reference.
            if (i == 2000)
                r = std::numeric_limits<double>::infinity();

            const auto y = stereo.process (DoublePair::of (l, r), pair);
            const auto yl = leftAlone.process (l, left), yr = leftAlone.process (r, right);
            // The comparison is exact: any difference in either lane counts as a mismatch.
            mismatches += y.lane0() != yl || y.lane1() != yr;

            if (i == 2000)
            {
                EXPECT_EQ (y.lane1(), 0.0) << "the bad channel restarts";
            }
        }

        EXPECT_EQ (mismatches, 0) << "type " << (int) type;
    }
}

TEST (FilterBandTest, NamesSelectTypesAndUnknownNamesMeanLowPass)
{
    struct Case
    {
        const char* name;
        FilterType type;
    };

    // Names must match exactly: lower-case "peak" and the empty name both fall back to low pass.
    for (const auto& c : { Case { "High pass", FilterType::highPass }, Case { "Low shelf", FilterType::lowShelf },
                           Case { "Band pass", FilterType::bandPass }, Case { "Peak", FilterType::peak },
                           Case { "Notch", FilterType::notch }, Case { "High shelf", FilterType::highShelf },
                           Case { "Low pass", FilterType::lowPass }, Case { "", FilterType::lowPass },
                           Case { "peak", FilterType::lowPass } })
        EXPECT_EQ (FilterBand::typeFromName (c.name), c.type) << '"' << c.name << '"';
}

TEST (FilterBandTest, SettingsChangeKeepsTheFilterMemory)
{
    FilterBand continued, fresh;
    continued.configure (FilterType::lowPass, fs, 500.0, 0.707, 0.0);
    fresh.configure (FilterType::lowPass, fs, 2000.0, 0.707, 0.0);

    // 64 samples of DC fill the 500 Hz filter's memory before the frequency changes.
    for (int i = 0; i < 64; ++i)
        continued.processSample (1.0);

    // This leaves the same design as fresh, which was configured at 2000 Hz from the start.
    continued.setFrequency (2000.0);

    // Same coefficients, different history: the outputs differ.
    EXPECT_NE (continued.processSample (1.0), fresh.processSample (1.0));
}

TEST (FilterBandTest, StaysStableAtLowSampleRatesWithTheHighestSettings)
{
    for (const auto rate : { 22050.0, 32000.0, 44100.0 })
    {
        for (auto type : { FilterType::highPass, FilterType::lowShelf, FilterType::bandPass, FilterType::peak,
                           FilterType::notch, FilterType::highShelf, FilterType::lowPass })
        {
            for (const auto q : { 0.1, 15.0 })
            {
                FilterBand band;
                // A 20 kHz corner lies above Nyquist at all three rates, and Q and gain sit at the
                // ends of their ranges.
                band.configure (type, rate, 20000.0, q, 18.0);

                double peak = 0.0;
                unsigned noise = 1;

                for (int i = 0; i < 20000; ++i)
                {
                    // A linear congruential generator: unsigned overflow wraps, and dividing by
                    // 2^32 then subtracting 0.5 gives noise in [−0.5, 0.5).
                    noise = noise * 1664525u + 1013904223u;
                    peak = std::max (peak, std::abs (band.processSample ((double) noise / 4294967296.0 - 0.5)));
                }

                // A peak below 100, from input never louder than 0.5, counts as stable.
                EXPECT_LT (peak, 100.0) << "rate " << rate << " type " << (int) type << " Q " << q;
            }
        }
    }
}

TEST (FilterBandTest, RecoversFromNonFiniteInput)
{
    for (const auto bad : { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
    {
        for (auto type : { FilterType::peak, FilterType::lowPass })
        {
            FilterBand band;
            band.configure (type, fs, 1000.0, 0.707, 6.0);

            band.processSample (0.5);
            // The non-finite sample comes out as 0.0, and the samples after it must be finite, so
            // the bad value does not stay in the memory.
            EXPECT_EQ (band.processSample (bad), 0.0);

            for (int i = 0; i < 16; ++i)
                EXPECT_TRUE (std::isfinite (band.processSample (0.25))) << "sample " << i;
        }
    }
}

TEST (FilterBandTest, ReadersNeverSeeATornResponse)
{
    FilterBand band;
    band.configure (FilterType::peak, fs, 1000.0, 0.707, 6.0);
    // These are the two designs the writer alternates between; every read must equal one of them
    // exactly.
    const auto peakResponse = band.getResponse();
    band.configure (FilterType::lowPass, fs, 5000.0, 3.0, 0.0);
    const auto lowPassResponse = band.getResponse();

    const auto same = [] (const FilterResponse& a, const FilterResponse& b)
    {
        // Compares the section count, the sample rate and both sections, so a mix of old and new
        // fields is caught.
        return a.numSections == b.numSections && a.sampleRate == b.sampleRate && a.sections[0] == b.sections[0]
               && a.sections[1] == b.sections[1];
    };

    ASSERT_FALSE (same (peakResponse, lowPassResponse));

    std::atomic<bool> done { false };
    std::thread writer (
        [&]
        {
            for (int i = 0; i < 200000; ++i)
            {
                if (i % 2 == 0)
                    band.configure (FilterType::peak, fs, 1000.0, 0.707, 6.0);
                else
                    band.configure (FilterType::lowPass, fs, 5000.0, 3.0, 0.0);
            }

            done = true;
        });

    int torn = 0;

    // Reads until the writer is done; a read that matches neither design counts as torn.
    while (! done)
    {
        const auto r = band.getResponse();

        if (! same (r, peakResponse) && ! same (r, lowPassResponse))
            ++torn;
    }

    writer.join();
    EXPECT_EQ (torn, 0);
}
