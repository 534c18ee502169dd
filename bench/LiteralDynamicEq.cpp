/*
 * Runs a per-sample reference model of the dynamic EQ: for each sample it picks a detector input,
 * follows an envelope and a slower programme level, turns them into a movement, moves frequency, Q
 * or gain between its minimum and nominal value, and redesigns and runs the filter bands. The
 * constructor designs the bands and turns attack, release and programme times into one-pole
 * coefficients. process calls stageMovement, design and filter in that order for every sample, and
 * the envelope level, programme level and segment accumulator carry from call to call alongside
 * each section's two integrator states.
 */
#include "LiteralDynamicEq.h"

#include <algorithm>
#include <cmath>

namespace
{
// Choice index to shape: 0 high pass, 1 low shelf, 2 band pass, 3 peak, 4 notch, 5 high shelf, 6 low pass.
bool isFourthOrder (int type)
{
    // The shapes built as two cascaded sections; the others use section a alone.
    return type == 0 || type == 2 || type == 4 || type == 6;
}

double timeCoefficient (double ms, double rate)
{
    // The coefficient that leaves 1 % of a step after ms: 10 ms at 48 kHz is 480 samples, giving
    // about 0.9905; zero ms gives 0 so the level jumps straight to its target.
    return ms == 0.0 ? 0.0 : std::pow (0.01, 1.0 / (ms * rate * 0.001));
}

float decibelsToGain (float db)
{
    // Anything at or below -100 dB is silence; -6 dB gives about 0.501.
    return db > -100.0f ? std::pow (10.0f, db * 0.05f) : 0.0f;
}
} // namespace

LiteralDynamicEq::LiteralDynamicEq (const Settings& s, double rate)
    : settings (s)
    , sampleRate (rate)
{
    // Live and right start from the same settings; modEq is a separate band for the detector path.
    live.type = right.type = s.type;
    live.frequency = right.frequency = s.frequency;
    live.q = right.q = s.q;
    live.gainDb = right.gainDb = s.gainDb;
    design (live);
    design (right);

    modEq.type = s.modType;
    modEq.frequency = s.modFrequency;
    modEq.q = s.modQ;
    modEq.gainDb = s.modGainDb;
    design (modEq);

    // The rate passes through float precision before the coefficients are derived, as does the
    // segment rate below.
    const auto envelopeRate = (double) (float) rate;
    attackCoefficient = timeCoefficient (s.attackMs, envelopeRate);
    releaseCoefficient = timeCoefficient (s.releaseMs, envelopeRate);
    // The programme level steps once per 32 samples.
    const auto segmentRate = (double) (float) (rate / 32.0);
    // At 48 kHz there are 1500 segments a second, so 300 ms spans 450 segments.
    programmeRise = timeCoefficient (300.0, segmentRate);
    programmeFall = timeCoefficient (5000.0, segmentRate);
}

float LiteralDynamicEq::stageMovement (double envelopeLevel, double programmePower) const
{
    const auto& s = settings;

    if (s.thresholdMode == 0)
    {
        // In RMS mode the level is a power, so its square root gives an amplitude; inverse turns a
        // rising level into a falling movement, cubed.
        auto e = (float) (s.rms ? std::sqrt (envelopeLevel) : envelopeLevel);
        return s.inverse ? (1.0f - e) * (1.0f - e) * (1.0f - e) : e;
    }

    // Floored at 1e-30 so the log stays finite, at -300 dB.
    const auto power = std::max (s.rms ? envelopeLevel : envelopeLevel * envelopeLevel, 1.0e-30);
    auto thresholdDb = s.thresholdDb;

    if (s.thresholdMode == 2)
        thresholdDb += 10.0 * std::log10 (std::max (programmePower, 1.0e-7));

    const auto overDb = 10.0 * std::log10 (power) - thresholdDb;
    const auto d = s.inverse ? -overDb : overDb;
    const auto k = s.kneeDb;
    double beyond = 0.0;

    // A soft knee of width k: with k of 6 dB and d of 0, beyond is 9 / 12 = 0.75 dB, and at d of 3
    // it meets d itself; a zero knee gives 0 below the threshold and d above it.
    if (d >= k / 2.0)
        beyond = d;
    else if (d > -k / 2.0)
        beyond = (d + k / 2.0) * (d + k / 2.0) / (2.0 * k);

    // 6 dB beyond the threshold over a 12 dB range gives 0.5, and the movement is capped at 1.
    return (float) std::min (beyond / s.rangeDb, 1.0);
}

void LiteralDynamicEq::design (Band& band) const
{
    const auto fourth = isFourthOrder (band.type);
    double qA = band.q, qB = band.q;

    // A fourth-order band splits Q into two sections; for Q of 0.7071 d is 22.5 degrees, giving
    // 0.541 and 1.307, the fourth-order Butterworth pair.
    if (fourth)
    {
        if (band.q < 0.5)
        {
            qA = 0.7071067811865476;
            qB = band.q * 1.4142135623730951;
        }
        else
        {
            constexpr auto degrees = 3.141592653589793 / 180.0;
            const auto d = 0.5 * std::acos (1.0 / (2.0 * band.q)) / degrees;
            qA = 1.0 / (2.0 * std::cos ((45.0 - d) * degrees));
            qB = 1.0 / (2.0 * std::cos ((45.0 + d) * degrees));
        }
    }

    // Capped below Nyquist so the tangent stays finite: 23 520 Hz at 48 kHz.
    const auto f = std::min (band.frequency, 0.49 * sampleRate);

    for (auto* section : { &band.a, &band.b })
    {
        // Trapezoidal state-variable section: prewarped frequency g, damping k, and the
        // mix of input, band-pass and low-pass outputs that gives each cookbook response.
        const auto q = section == &band.a ? qA : qB;
        // 2 kHz at 48 kHz gives g of about 0.1317.
        auto g = std::tan (3.141592653589793 * f / sampleRate);
        auto k = 1.0 / q;
        double m0, m1, m2;

        switch (band.type)
        {
            // Low pass takes v2, high pass x minus k v1 minus v2, band pass k v1, notch x minus k
            // v1.
            case 6: m0 = 0, m1 = 0, m2 = 1; break;
            case 0: m0 = 1, m1 = -k, m2 = -1; break;
            case 2: m0 = 0, m1 = k, m2 = 0; break;
            case 4: m0 = 1, m1 = -k, m2 = 0; break;
            case 3:
            {
                // A is the square root of the linear gain: 9 dB gives about 1.679, and dividing k
                // by A narrows a boost.
                const auto A = std::pow (10.0, band.gainDb / 40.0);
                k = 1.0 / (q * A);
                m0 = 1, m1 = k * (A * A - 1.0), m2 = 0;
                break;
            }
            case 1:
            {
                const auto A = std::pow (10.0, band.gainDb / 40.0);
                g = g / std::sqrt (A);
                m0 = 1, m1 = k * (A - 1.0), m2 = A * A - 1.0;
                break;
            }
            // Type 5, the high shelf, and any index not listed above.
            default:
            {
                const auto A = std::pow (10.0, band.gainDb / 40.0);
                g = g * std::sqrt (A);
                m0 = A * A, m1 = k * (1.0 - A) * A, m2 = 1.0 - A * A;
                break;
            }
        }

        // The coefficients of the trapezoidal solve, shared by every response; only the output mix
        // differs.
        section->a1 = 1.0 / (1.0 + g * (g + k));
        section->a2 = g * section->a1;
        section->a3 = g * section->a2;
        section->m0 = m0;
        section->m1 = m1;
        section->m2 = m2;
    }
}

double LiteralDynamicEq::filter (Band& band, double x) const
{
    const auto run = [] (Section& s, double in)
    {
        // v1 is the band-pass and v2 the low-pass output; each state then becomes twice its output
        // minus its old value.
        const auto v3 = in - s.s2;
        const auto v1 = s.a1 * s.s1 + s.a2 * v3;
        const auto v2 = s.s2 + s.a2 * s.s1 + s.a3 * v3;
        s.s1 = 2.0 * v1 - s.s1;
        s.s2 = 2.0 * v2 - s.s2;
        return s.m0 * in + s.m1 * v1 + s.m2 * v2;
    };

    auto y = run (band.a, x);
    return isFourthOrder (band.type) ? run (band.b, y) : y;
}

void LiteralDynamicEq::process (float* left, float* rightChannel, const float* sidechain, int numSamples)
{
    const auto m = settings.minimumPercent / 100.0f;
    const auto makeup = decibelsToGain (settings.makeupGainDb);
    const auto output = decibelsToGain (settings.outputDb);

    for (int i = 0; i < numSamples; ++i)
    {
        float x = 0.0f;

        // With the sidechain on and no pointer the detector hears silence; otherwise stereo takes
        // the louder channel, right on a tie, and mono takes left.
        if (settings.sidechain)
            x = sidechain != nullptr ? sidechain[i] : 0.0f;
        else if (rightChannel == nullptr)
            x = left[i];
        else
            x = std::abs (rightChannel[i]) < std::abs (left[i]) ? left[i] : rightChannel[i];

        const auto staged = settings.thresholdMode != 0 || settings.rms;
        const auto ceiling = settings.thresholdMode != 0 ? 15.848931924611133 : 1.001;

        // The programme's segments of 32 samples of the stream: each sample is measured
        // against the level the segments before its own left.
        const auto programmeBefore = programme;

        // The programme level hears the detector input before modEq and makeup.
        if (staged)
        {
            const auto source = std::min ((double) std::abs (x), ceiling);
            segmentSum += source * source;

            if (++segmentFilled == 32)
            {
                const auto power = segmentSum / 32.0;

                // The programme level holds while a segment is 30 dB under it.
                if (power >= 0.001 * programme)
                    programme = power + (power >= programme ? programmeRise : programmeFall) * (programme - power);

                segmentSum = 0.0;
                segmentFilled = 0;
            }
        }

        if (settings.modEq)
            x = (float) filter (modEq, x);

        x *= makeup;
        auto detector = std::min ((double) std::abs (x), ceiling);

        if (settings.rms)
            detector *= detector;

        const auto coefficient = detector >= level ? attackCoefficient : releaseCoefficient;
        // A zero coefficient makes the level follow the detector exactly.
        level = coefficient == 0.0 ? detector : detector + coefficient * (level - detector);

        auto e = (float) level;

        if (staged)
            e = stageMovement (level, programmeBefore);
        else if (settings.inverse)
            e = (1.0f - e) * (1.0f - e) * (1.0f - e);

        float v = 0.0f;

        if (settings.destination == 0)
        {
            const auto nominal = (float) settings.frequency;
            const auto lo = m * (nominal - 20.0f);
            // e of 0 gives lo and 1 the nominal: with m 0.5 and nominal 2000 Hz, lo is 990 and e
            // of 0.5 gives 1495; m of 1 holds the nominal exactly.
            v = m == 1.0f ? nominal : std::clamp (lo + e * (nominal - lo), 20.0f, 20000.0f);
            live.frequency = right.frequency = v;
        }
        else if (settings.destination == 1)
        {
            const auto nominal = (float) settings.q;
            const auto lo = m * (nominal - 0.1f);
            v = m == 1.0f ? nominal : std::clamp (lo + e * (nominal - lo), 0.1f, 15.0f);
            live.q = right.q = v;
        }
        else
        {
            const auto nominal = (float) settings.gainDb;
            // Works on the magnitude and restores the sign: -9 dB with m 0.5 runs from 4.5 to 9,
            // then becomes -4.5 to -9.
            const auto a = std::abs (nominal);
            const auto lo = m * a;
            v = std::clamp (lo + e * (a - lo), 0.0f, 18.0f);
            v = m == 1.0f ? nominal : (nominal < 0.0f ? -v : v);
            live.gainDb = right.gainDb = v;
        }

        // Both bands are redesigned every sample, so the value just moved applies to this very
        // sample.
        design (live);
        design (right);

        if (rightChannel == nullptr)
        {
            // Mono uses the live band alone; right goes unused.
            left[i] = (float) filter (live, left[i]) * output;
            continue;
        }

        const auto l = left[i], r = rightChannel[i];

        // 0 filters mid and 1 side, 3 only left and 4 only right, with the right band; any other
        // value filters both channels on their own bands. Output gain applies only to what was
        // filtered.
        switch (settings.midSide)
        {
            case 0:
            case 1:
            {
                auto mid = (l + r) * 0.5f, side = (l - r) * 0.5f;

                if (settings.midSide == 0)
                    mid = (float) filter (live, mid) * output;
                else
                    side = (float) filter (live, side) * output;

                // Mid plus side gives left back and mid minus side gives right.
                left[i] = mid + side;
                rightChannel[i] = mid - side;
                break;
            }
            case 3: left[i] = (float) filter (live, l) * output; break;
            case 4: rightChannel[i] = (float) filter (right, r) * output; break;
            default:
                left[i] = (float) filter (live, l) * output;
                rightChannel[i] = (float) filter (right, r) * output;
                break;
        }
    }
}
