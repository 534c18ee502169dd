#pragma once

#include "realtime/Nonblocking.h"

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
    double process (double x) noexcept REALTIME_NONBLOCKING
    {
        // Indexed rather than branched on: whether the level rises or falls is a coin
        // toss on noise. A coefficient of 0 gives x exactly, as the level is finite.
        level = x + coefficients[x >= level] * (level - x);
        return level;
    }

    /** The smoothing factor for a time in ms at a sample rate. */
    static double coefficientFor (double ms, double sampleRate) noexcept;

    double getLevel() const noexcept { return level; }
    double getAttackCoefficient() const noexcept { return coefficients[1]; }
    double getReleaseCoefficient() const noexcept { return coefficients[0]; }
    double getSampleRate() const noexcept { return sampleRate; }

private:
    double level = 0.0;
    double attackMs = 10.0;
    double releaseMs = 100.0;
    double coefficients[2] = { 0.0, 0.0 }; // release, attack
    double sampleRate = 44100.0;
};
