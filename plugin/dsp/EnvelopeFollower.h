#pragma once

#include "realtime/Nonblocking.h"

#include "DoublePair.h"

/**
    Peak follower with separate attack and release. A time is how long the level takes
    to cover 99 % of a step; 0 means the level jumps to the input at once.
*/
class EnvelopeFollower
{
public:
    EnvelopeFollower() noexcept;

    /** Keeps the level; the rate is stored at single precision, as hosts report it. */
    void prepare (double newSampleRate) noexcept;
    void setAttack (double ms) noexcept;
    void setRelease (double ms) noexcept;

    /** x is a detector level: finite and not negative. */
    ORVO_FORCE_INLINE double process (double x) noexcept REALTIME_NONBLOCKING
    {
        // Selected through a mask rather than a branch (whether the level rises or falls
        // is a coin toss on noise) or an indexed load, which would lengthen the chain
        // from one sample's level to the next. A coefficient of 0 gives x exactly, as
        // the level is finite.
#if ORVO_SSE2_LANES
        const auto rising = _mm_cmpge_sd (_mm_set_sd (x), _mm_set_sd (level));
        const auto c = _mm_cvtsd_f64 (_mm_or_pd (_mm_and_pd (rising, _mm_set_sd (coefficients[1])),
                                                 _mm_andnot_pd (rising, _mm_set_sd (coefficients[0]))));
#else
        const auto c = coefficients[x >= level];
#endif
        level = mulAdd (c, level - x, x);
        return level;
    }

    /** As process(), but the level holds while x is below gate × level, so that a slow
        measure does not sink through pauses. gate is below 1. */
    ORVO_FORCE_INLINE double processGated (double x, double gate) noexcept REALTIME_NONBLOCKING
    {
        const auto followed = mulAdd (coefficients[x >= level], level - x, x);
        level = x >= gate * level ? followed : level;
        return level;
    }

    /** The smoothing factor for a time in ms at a sample rate. */
    static double coefficientFor (double ms, double sampleRate) noexcept;

    double getLevel() const noexcept
    {
        return level;
    }
    double getAttackCoefficient() const noexcept
    {
        return coefficients[1];
    }
    double getReleaseCoefficient() const noexcept
    {
        return coefficients[0];
    }
    double getSampleRate() const noexcept
    {
        return sampleRate;
    }

private:
    double level = 0.0;
    double attackMs = 10.0;
    double releaseMs = 100.0;
    double coefficients[2] = { 0.0, 0.0 }; // release, attack
    double sampleRate = 44100.0;
};
